// The launcher's row of a workstation (PARAMUTIL): who logs in, to which company, on which date and year.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct LauncherEntry
{
    QString workstation;
    QString user;
    int company = 0;
    QString year;
    QDate date;
    QString password; // as typed; the session blanks it once read
};

class LauncherRow
{
public:
    static std::optional<LauncherEntry> read(QSqlDatabase general, const QString& workstation, QString* error);
    // Inserts or rewrites the workstation's row of this application.
    static bool write(QSqlDatabase general, const LauncherEntry& entry, QString* error);
};
