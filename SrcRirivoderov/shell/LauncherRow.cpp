// Reading and writing the launcher's row of a workstation, through the general database's gateway.
#include "SrcRirivoderov/shell/LauncherRow.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/SessionContext.h"

#include <QSqlError>

namespace {

// Turns a gateway error into the general database's access message; simplified() collapses the
// driver's line breaks and runs of spaces, so the message stays on one line.
Unexpected failed(const QString& databaseText)
{
    return unexpected(
        QStringLiteral("Erro de acesso à base de dados geral: %1").arg(databaseText.simplified()));
}

} // namespace

Expected<std::optional<LauncherEntry>> LauncherRow::read(QSqlDatabase general, const QString& workstation)
{
    GeneralUserRightsGateway gateway(general);
    // The look-up key is cut to WorkstationWidth, the same cut writeInTransaction stores, so a
    // name longer than 30 characters still finds its row; the entry below keeps the full, uncut
    // name.
    const auto row = gateway.launcherRow(SessionContext::ApplicationName, workstation.left(WorkstationWidth));
    // There are three outcomes: a database error becomes a failure, a missing row an empty
    // optional, and a found row a filled entry.
    if (!row)
        return failed(row.error());
    if (!row->has_value())
        return std::optional<LauncherEntry>();
    const RowValues& v = **row;
    LauncherEntry e;
    e.workstation = workstation;
    e.user = v.value(QStringLiteral("UTIL")).toString();
    e.company = v.value(QStringLiteral("EMPNRO")).toInt();
    e.year = v.value(QStringLiteral("ANO")).toString();
    // DATA is read as a date-time and only its date part is kept.
    e.date = v.value(QStringLiteral("DATA")).toDateTime().date();
    e.ticket = v.value(QStringLiteral("PASSWOR")).toString();
    return std::optional<LauncherEntry>(std::move(e));
}

Expected<bool> LauncherRow::consumeTicket(QSqlDatabase general, const QString& workstation,
                                          const QString& value)
{
    GeneralUserRightsGateway gateway(general);
    const Expected<bool> done = gateway.consumeLauncherTicket(SessionContext::ApplicationName,
                                                              workstation.left(WorkstationWidth), value);
    // Only a database error becomes a failure; the gateway's false passes through unchanged and
    // means this call did not blank the ticket.
    if (!done)
        return failed(done.error());
    return *done;
}

Expected<void> LauncherRow::write(QSqlDatabase general, const LauncherEntry& e)
{
    if (!general.transaction())
        return unexpected(
            QStringLiteral("Erro de acesso à base de dados geral: %1").arg(general.lastError().text()));
    // A failed write is rolled back before its error is returned, so the connection is not left
    // inside an open transaction.
    if (Expected<void> written = writeInTransaction(general, e); !written) {
        general.rollback();
        return written;
    }
    if (!general.commit())
        return unexpected(
            QStringLiteral("Erro de acesso à base de dados geral: %1").arg(general.lastError().text()));
    return {};
}

Expected<void> LauncherRow::writeInTransaction(QSqlDatabase general, const LauncherEntry& e)
{
    GeneralUserRightsGateway gateway(general);
    RowValues row = gateway.newRow(GeneralUserRightsTable::PARAMUTIL);
    // Company, year and date are stored as given; only the three text columns that have a width
    // are cut.
    row.set("COMP_NAME", e.workstation.left(WorkstationWidth))
        .set("APLICACAO", SessionContext::ApplicationName)
        .set("UTIL", e.user.left(UserWidth))
        .set("EMPNRO", e.company)
        .set("ANO", e.year)
        .set("DATA", e.date)
        .set("PASSWOR", e.ticket.left(PasswordWidth));
    const Expected<void> done = gateway.replaceLauncherRow(row);
    if (!done)
        return failed(done.error());
    return {};
}
