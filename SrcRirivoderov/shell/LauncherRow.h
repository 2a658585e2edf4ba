// The launcher's row of a workstation (PARAMUTIL): who logs in, to which company, on which date and year.
#pragma once

#include "platform/base/Expected.h"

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
    // Widths of the row's text columns: longer values are cut to these when written.
    static constexpr int WorkstationWidth = 30;
    static constexpr int UserWidth = 10;
    static constexpr int PasswordWidth = 15;

    // The workstation's row, typed password included; an empty optional when there is no row, a failure
    // only on a database error.
    static Expected<std::optional<LauncherEntry>> read(QSqlDatabase general, const QString& workstation);
    // Blanks the typed password of the workstation's row.
    static Expected<void> clearPassword(QSqlDatabase general, const QString& workstation);
    // Inserts or rewrites the workstation's row of this application; workstation, user and password are cut
    // to their column widths, so every database keeps the same text.
    static Expected<void> write(QSqlDatabase general, const LauncherEntry& entry);
    // The same inside the caller's open transaction.
    static Expected<void> writeInTransaction(QSqlDatabase general, const LauncherEntry& entry);
};
