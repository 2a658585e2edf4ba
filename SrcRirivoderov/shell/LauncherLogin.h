// The launcher's log-in: checks the password typed for a row's user and company and leaves a ticket in the
// row.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "platform/base/Expected.h"

#include <QDateTime>
#include <QString>

// What a log-in dialog shows of the workstation's row: who logs in, where and on which day.
struct LoginPrompt
{
    QString user;
    int company = 0;
    QString companyName; // empty when the general database does not know the company
    QDate date;
};

class LauncherLogin
{
public:
    // The workstation's row as a log-in dialog shows it (an empty prompt when there is no row).
    static Expected<LoginPrompt> prompt(const InstallationConfig& config, const QString& workstation);

    // Reaches the row's company and its accounting database as the session opening does, checks typed
    // against the user's stored hash and, when it matches, writes the row with a fresh single-use ticket
    // (issued at now) in PASSWOR. ctx holds the installation's configuration and its connected general
    // database; its session values and accounting connection are filled on the way. Any refusal (the
    // opening's messages, "Palavra-passe Inválida" among them) leaves the row as it was.
    static Expected<void> logIn(AppContext& ctx, LauncherEntry row, const QString& typed,
                                const QDateTime& now = QDateTime::currentDateTimeUtc());
};
