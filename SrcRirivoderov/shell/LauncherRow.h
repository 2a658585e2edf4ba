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
    QString ticket; // PASSWOR: the log-in's single-use ticket (LauncherTicket), blank once a session took it
};

class LauncherRow
{
public:
    // Widths of the row's text columns: longer values are cut to these when written.
    static constexpr int WorkstationWidth = 30;
    static constexpr int UserWidth = 10;
    static constexpr int PasswordWidth = 15;

    // The workstation's row, ticket included; an empty optional when there is no row, a failure only on a
    // database error.
    static Expected<std::optional<LauncherEntry>> read(QSqlDatabase general, const QString& workstation);
    // Blanks the workstation's PASSWOR if it still holds value, atomically: true when this call blanked it,
    // so of two sessions reading the same ticket only one can take it.
    static Expected<bool> consumeTicket(QSqlDatabase general, const QString& workstation,
                                        const QString& value);
    // Inserts or rewrites the workstation's row of this application; workstation, user and ticket are cut to
    // their column widths, so every database keeps the same text.
    static Expected<void> write(QSqlDatabase general, const LauncherEntry& entry);
    // The same inside the caller's open transaction.
    static Expected<void> writeInTransaction(QSqlDatabase general, const LauncherEntry& entry);
};
