// The general database's users, rights and session rows: descriptors and statements.
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"

#include "SrcRirivoderov/data/Schema.h"

#include <QSqlQuery>
#include <array>

namespace {

// Looks up a table's schema entry by its plain name; every descriptor in this file is built from
// one of these entries.
const SchemaTable& table(const char* name)
{
    return Schema::table(QLatin1String(name));
}

// Holds one full descriptor per GeneralUserRightsTable, in the enum's order, because columns()
// indexes this array by the enum's value. A new enum entry needs a descriptor at the same position
// and a larger array size, or at() throws std::out_of_range. The static is built once on first
// use, so each descriptor keeps one address for the rest of the run.
const std::array<TableColumns, 4>& descriptors()
{
    static const std::array<TableColumns, 4> list{
        TableColumns(table("EMPRESAS")), TableColumns(table("PARAMUTIL")),
        TableColumns(table("UTILPASSWORD")), TableColumns(table("SOD_APLICACAODET"))};
    return list;
}

const TableColumns& empresas()
{
    return GeneralUserRightsGateway::columns(GeneralUserRightsTable::EMPRESAS);
}

const TableColumns& paramUtil()
{
    return GeneralUserRightsGateway::columns(GeneralUserRightsTable::PARAMUTIL);
}

} // namespace

GeneralUserRightsGateway::GeneralUserRightsGateway(QSqlDatabase general)
    : TableGateway(std::move(general), descriptors())
{
}

const TableColumns& GeneralUserRightsGateway::columns(GeneralUserRightsTable t)
{
    return descriptors().at(std::size_t(t));
}

// These are column subsets for reads. The replace methods assert by address that a row's
// descriptor is the full one from descriptors(), so a row built on one of these subsets fails that
// check.
const TableColumns& GeneralUserRightsGateway::companyAccess()
{
    static const TableColumns c(table("EMPRESAS"), {QStringLiteral("NOME"), QStringLiteral("BDCONTAB"),
                                                    QStringLiteral("BDSIGLACONTAB")});
    return c;
}

const TableColumns& GeneralUserRightsGateway::launcherEntry()
{
    static const TableColumns c(table("PARAMUTIL"),
                                {QStringLiteral("UTIL"), QStringLiteral("EMPNRO"), QStringLiteral("ANO"),
                                 QStringLiteral("DATA"), QStringLiteral("PASSWOR")});
    return c;
}

const TableColumns& GeneralUserRightsGateway::databaseLogin()
{
    static const TableColumns c(table("UTILPASSWORD"),
                                {QStringLiteral("BDUSERNAME"), QStringLiteral("BDPASSWORD")});
    return c;
}

QString GeneralUserRightsGateway::companySql()
{
    return findSql(companyAccess());
}

QString GeneralUserRightsGateway::countCompanySql()
{
    // Counts instead of selecting, so hasCompany learns presence without fetching columns; the
    // condition is bound with the company number alone.
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
        .arg(empresas().tableName(), keyCondition(empresas()));
}

QString GeneralUserRightsGateway::deleteCompanySql()
{
    return empresas().deleteSql();
}

QString GeneralUserRightsGateway::launcherRowSql()
{
    return findSql(launcherEntry());
}

QString GeneralUserRightsGateway::consumeLauncherTicketSql()
{
    static const TableColumns password(table("PARAMUTIL"), {QStringLiteral("PASSWOR")});
    // The added condition turns the update into a compare-and-set. The row changes only while
    // PASSWOR still equals the value the caller read, so two sessions racing for one ticket cannot
    // both succeed.
    return password.updateSql() + QStringLiteral(" AND PASSWOR = ?");
}

QString GeneralUserRightsGateway::databaseLoginSql()
{
    return findSql(databaseLogin());
}

Expected<std::optional<RowValues>> GeneralUserRightsGateway::company(int number)
{
    return firstRow(companyAccess(), companySql(), {number});
}

Expected<bool> GeneralUserRightsGateway::hasCompany(int number)
{
    // Any count above zero reads as present. A failed query passes its error up instead of being
    // read as absent.
    const Expected<int> n = TableGateway::number(countCompanySql(), {number});
    if (!n)
        return unexpected(n.error());
    return *n > 0;
}

Expected<void> GeneralUserRightsGateway::deleteCompany(int number)
{
    // Only a failure to run is reported. Rows affected are not checked, so a number with no row
    // still returns success.
    Expected<QSqlQuery*> q = run(deleteCompanySql(), {number});
    if (!q)
        return unexpected(q.error());
    return {};
}

Expected<std::optional<RowValues>> GeneralUserRightsGateway::launcherRow(const QString& application,
                                                                         const QString& workstation)
{
    return firstRow(launcherEntry(), launcherRowSql(), {application, workstation});
}

Expected<bool> GeneralUserRightsGateway::consumeLauncherTicket(const QString& application,
                                                               const QString& workstation,
                                                               const QString& value)
{
    // With an empty value, the compare-and-set condition could match a row that is already blanked
    // and report a success that took nothing.
    if (value.isEmpty()) // a blank row has nothing to take
        return false;
    Expected<QSqlQuery*> q =
        run(consumeLauncherTicketSql(), {QString(QLatin1String("")), application, workstation, value});
    if (!q)
        return unexpected(q.error());
    // Exactly one changed row means this call took the ticket. Zero means the row is gone or its
    // PASSWOR no longer equals value, for example because another session blanked it first.
    return (*q)->numRowsAffected() == 1;
}

Expected<void> GeneralUserRightsGateway::replaceLauncherRow(const RowValues& row)
{
    // Compares addresses, so the row must come from newRow(GeneralUserRightsTable::PARAMUTIL); a
    // row on launcherEntry() covers the same table but fails.
    Q_ASSERT(&row.columns() == &paramUtil());
    return replace(row);
}

Expected<std::optional<RowValues>> GeneralUserRightsGateway::databaseLoginOf(const QString& user, int company)
{
    return firstRow(databaseLogin(), databaseLoginSql(), {user, company});
}

Expected<void> GeneralUserRightsGateway::replaceDatabaseLogin(const RowValues& row)
{
    Q_ASSERT(&row.columns() == &columns(GeneralUserRightsTable::UTILPASSWORD));
    return replace(row);
}

QString GeneralUserRightsGateway::companiesSql()
{
    return empresas().selectSql({}, QStringLiteral("EMPNRO"));
}

QString GeneralUserRightsGateway::countSuiteGrantSql()
{
    const TableColumns& sod = columns(GeneralUserRightsTable::SOD_APLICACAODET);
    // UTIL is left out of the condition on purpose, so a grant held by any user of the company
    // counts.
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
        .arg(sod.tableName(), keyCondition(sod, {QStringLiteral("EMPNRO"), QStringLiteral("APLICACAO"),
                                                 QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA")}));
}

Expected<bool> GeneralUserRightsGateway::hasSuiteGrant(int company, const QString& application,
                                                       const QString& chapter, const QString& program)
{
    const Expected<int> n =
        TableGateway::number(countSuiteGrantSql(), {company, application, chapter, program});
    if (!n)
        return unexpected(n.error());
    return *n > 0;
}

Expected<void> GeneralUserRightsGateway::addSuiteGrant(int company, const QString& user,
                                                       const QString& application, const QString& chapter,
                                                       const QString& program)
{
    // Starts from every SOD_APLICACAODET column, so the row passes insert's descriptor; columns
    // not set here keep whatever newRow gives them.
    RowValues row = newRow(GeneralUserRightsTable::SOD_APLICACAODET);
    row.set("EMPNRO", company)
        .set("UTIL", user)
        .set("APLICACAO", application)
        .set("CAPITULO", chapter)
        .set("PROGRAMA", program);
    return insert(row);
}
