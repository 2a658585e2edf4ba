// The session context: program-wide values of the open session that every form and service reads.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"

#include <QDateTime>
#include <QString>

struct SessionContext
{
    static inline const QString ApplicationName = QStringLiteral("RIRIVODEROV");
    static inline const QString ProgramVersion = QStringLiteral("01.012");

    QString userCode;
    int companyNumber = 0;
    QString companyName;
    QString accountingAlias;
    QString serverKind; // "SQS", "IBS", "ACS" or other
    Login accountingLogin;
    Login generalLogin;

    // The working date, and the working year kept apart: it starts as the launcher's year even when
    // that differs from the date's year, and follows the calendar only once a day is chosen there.
    QDateTime workingDate;
    QString workingYear; // four digits
    quint16 workingYearNumber = 0;
    quint16 workingMonth = 0;
    quint16 workingDay = 0;

    QString databaseVersion;
    QString workstationName;
    QString workstationType;

    QString productTag;
    QString reportNotice;

    // Choosing a day in the calendar: the day becomes the working date and its year the working year.
    void chooseDay(const QDate& day)
    {
        workingDate = QDateTime(day, QTime(0, 0));
        workingYear = QString::number(day.year()).rightJustified(4, QLatin1Char('0'));
        workingYearNumber = quint16(day.year());
        workingMonth = quint16(day.month());
        workingDay = quint16(day.day());
    }
};
