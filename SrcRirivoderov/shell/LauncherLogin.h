// The launcher's log-in: checks the password typed for a row's user and company and leaves a ticket in the
// row.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "platform/base/Expected.h"

#include <QDateTime>
#include <QString>

class LauncherLogin
{
public:
    // Reaches the row's company and its accounting database as the session opening does, checks typed
    // against the user's stored hash and, when it matches, writes the row with a fresh single-use ticket
    // (issued at now) in PASSWOR. ctx holds the installation's configuration and its connected general
    // database; its session values and accounting connection are filled on the way. Any refusal (the
    // opening's messages, "Palavra-passe Inválida" among them) leaves the row as it was.
    static Expected<void> logIn(AppContext& ctx, LauncherEntry row, const QString& typed,
                                const QDateTime& now = QDateTime::currentDateTimeUtc());
};
