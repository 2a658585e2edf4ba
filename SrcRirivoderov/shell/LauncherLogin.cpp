// The launcher's log-in: the opening's company and user checks, then the row with a fresh ticket.
#include "SrcRirivoderov/shell/LauncherLogin.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/shell/LauncherTicket.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

// Steps run in the opening's order: company, accounting connection, then the user's password. The
// ticket is made only after all three pass. row is a copy, so the caller's entry is left
// unchanged.
Expected<void> LauncherLogin::logIn(AppContext& ctx, LauncherEntry row, const QString& typed,
                                    const QDateTime& now)
{
    if (const auto refused = SessionOpener::findCompany(ctx, row))
        return unexpected(refused->message);
    if (Expected<void> connected = TDTDATABASE().create(ctx); !connected)
        return connected;
    QString storedHash;
    // Besides verifying, the check keeps the hash it was given, so the ticket is issued against
    // the same stored hash that proved the password.
    const auto proves = [&](const QString& stored) -> Expected<bool> {
        storedHash = stored;
        return PasswordHash::verify(stored, typed);
    };
    if (const auto refused = SessionOpener::checkUser(ctx, proves))
        return unexpected(refused->message);
    row.ticket = LauncherTicket::issue(row, storedHash, now);
    // An empty ticket is a failure, and the row is not written.
    if (row.ticket.isEmpty())
        return unexpected(
            QStringLiteral("Não foi possível gerar o registo de entrada (biblioteca criptográfica)."));
    return LauncherRow::write(ctx.general(), row);
}

// With no row for the workstation, the prompt is empty, company 0. A company missing from the
// general database leaves companyName empty without an error; only a gateway failure is returned.
Expected<LoginPrompt> LauncherLogin::prompt(const InstallationConfig& config, const QString& workstation)
{
    ConnectionRegistry connections;
    if (const auto connected =
            connections.connect(LogicalDb::General, config.aliases, config.generalAlias, config.generalLogin);
        !connected)
        return unexpected(connected.error());
    QSqlDatabase general = connections.database(LogicalDb::General);
    const auto row = LauncherRow::read(general, workstation);
    if (!row)
        return unexpected(row.error());
    LoginPrompt p;
    if (!row->has_value())
        return p;
    p.user = (*row)->user;
    p.company = (*row)->company;
    p.date = (*row)->date;
    const auto company = GeneralUserRightsGateway(general).company(p.company);
    if (!company)
        return unexpected(company.error());
    if (company->has_value())
        p.companyName = (**company).value(QStringLiteral("NOME")).toString();
    return p;
}
