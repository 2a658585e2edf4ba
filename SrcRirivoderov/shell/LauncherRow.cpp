// Reading and writing the launcher's row of a workstation, through the general database's gateway.
#include "SrcRirivoderov/shell/LauncherRow.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/SessionContext.h"

#include <QSqlError>

namespace {

bool failed(const QString& databaseText, QString* error)
{
    if (error)
        *error = QStringLiteral("Erro de acesso à base de dados geral: %1").arg(databaseText.simplified());
    return false;
}

} // namespace

std::optional<LauncherEntry> LauncherRow::read(QSqlDatabase general, const QString& workstation, QString* error)
{
    GeneralUserRightsGateway gateway(general);
    const auto row = gateway.launcherRow(SessionContext::ApplicationName, workstation.left(WorkstationWidth));
    if (!row) {
        failed(row.error(), error);
        return std::nullopt;
    }
    if (!row->has_value())
        return std::nullopt;
    const RowValues& v = **row;
    LauncherEntry e;
    e.workstation = workstation;
    e.user = v.value(QStringLiteral("UTIL")).toString();
    e.company = v.value(QStringLiteral("EMPNRO")).toInt();
    e.year = v.value(QStringLiteral("ANO")).toString();
    e.date = v.value(QStringLiteral("DATA")).toDateTime().date();
    e.password = v.value(QStringLiteral("PASSWOR")).toString();
    return e;
}

bool LauncherRow::clearPassword(QSqlDatabase general, const QString& workstation, QString* error)
{
    GeneralUserRightsGateway gateway(general);
    const Expected<void> done =
        gateway.clearLauncherPassword(SessionContext::ApplicationName, workstation.left(WorkstationWidth));
    return done || failed(done.error(), error);
}

bool LauncherRow::write(QSqlDatabase general, const LauncherEntry& e, QString* error)
{
    if (!general.transaction()) {
        if (error)
            *error = QStringLiteral("Erro de acesso à base de dados geral: %1").arg(general.lastError().text());
        return false;
    }
    if (!writeInTransaction(general, e, error)) {
        general.rollback();
        return false;
    }
    return general.commit();
}

bool LauncherRow::writeInTransaction(QSqlDatabase general, const LauncherEntry& e, QString* error)
{
    GeneralUserRightsGateway gateway(general);
    RowValues row = gateway.newRow(GeneralUserRightsTable::PARAMUTIL);
    row.set("COMP_NAME", e.workstation.left(WorkstationWidth))
        .set("APLICACAO", SessionContext::ApplicationName)
        .set("UTIL", e.user.left(UserWidth))
        .set("EMPNRO", e.company)
        .set("ANO", e.year)
        .set("DATA", e.date)
        .set("PASSWOR", e.password.left(PasswordWidth));
    const Expected<void> done = gateway.replaceLauncherRow(row);
    return done || failed(done.error(), error);
}
