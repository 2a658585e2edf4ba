// The company database's users, rights and session rows: descriptors and statements.
#include "SrcRirivoderov/data/UserRightsGateway.h"

#include "SrcRirivoderov/data/Schema.h"

#include <QSqlQuery>
#include <array>

namespace {

TableColumns all(const char* table)
{
    return TableColumns(Schema::table(QLatin1String(table)));
}

TableColumns some(const char* table, const QStringList& names)
{
    return TableColumns(Schema::table(QLatin1String(table)), names);
}

const std::array<TableColumns, 5>& descriptors()
{
    static const std::array<TableColumns, 5> list{all("IMBUTILIZADORES"), all("APLICACAOCAP"),
                                                  all("APLICACAOMST"), all("APLICACAODET"),
                                                  all("IMBPARAMTMP")};
    return list;
}

const QString Application = QStringLiteral("APLICACAO");

} // namespace

UserRightsGateway::UserRightsGateway(QSqlDatabase company) : TableGateway(std::move(company), descriptors())
{
}

const TableColumns& UserRightsGateway::columns(UserRightsTable table)
{
    return descriptors().at(std::size_t(table));
}

QString UserRightsGateway::passwordSql()
{
    static const TableColumns password = some("IMBUTILIZADORES", {QStringLiteral("PASSWOR")});
    return password.selectSql(keyCondition(password));
}

QString UserRightsGateway::setPasswordSql()
{
    static const TableColumns password = some("IMBUTILIZADORES", {QStringLiteral("PASSWOR")});
    return password.updateSql();
}

QString UserRightsGateway::countProgramSql()
{
    const TableColumns& mst = columns(UserRightsTable::APLICACAOMST);
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(mst.tableName(), keyCondition(mst));
}

QString UserRightsGateway::rightsSql()
{
    const TableColumns& det = columns(UserRightsTable::APLICACAODET);
    return det.selectSql(keyCondition(det, {Application, QStringLiteral("UTIL"), QStringLiteral("EMPNRO")}));
}

QString UserRightsGateway::sessionRowSql()
{
    const TableColumns& session = columns(UserRightsTable::IMBPARAMTMP);
    return session.selectSql(keyCondition(session, {QStringLiteral("UTIL"), Application}));
}

Expected<std::optional<QString>> UserRightsGateway::password(const QString& user)
{
    Expected<QSqlQuery*> q = run(passwordSql(), {user});
    if (!q)
        return unexpected(q.error());
    std::optional<QString> stored;
    if ((*q)->next())
        stored = (*q)->value(0).toString();
    (*q)->finish();
    return stored;
}

Expected<bool> UserRightsGateway::setPassword(const QString& user, const QString& stored)
{
    Expected<QSqlQuery*> q = run(setPasswordSql(), {stored, user});
    if (!q)
        return unexpected(q.error());
    return (*q)->numRowsAffected() > 0;
}

Expected<bool> UserRightsGateway::hasProgram(const QString& application, const QString& chapter,
                                             const QString& program)
{
    const Expected<int> n = number(countProgramSql(), {application, chapter, program});
    if (!n)
        return unexpected(n.error());
    return *n > 0;
}

Expected<void> UserRightsGateway::addProgram(const QString& application, const QString& chapter,
                                             const QString& program)
{
    RowValues row = newRow(UserRightsTable::APLICACAOMST);
    row.set("APLICACAO", application).set("CAPITULO", chapter).set("PROGRAMA", program);
    return insert(row);
}

Expected<std::vector<RowValues>> UserRightsGateway::rights(const QString& application, const QString& user,
                                                           int company)
{
    return rows(columns(UserRightsTable::APLICACAODET), rightsSql(), {application, user, company});
}

Expected<std::optional<RowValues>> UserRightsGateway::sessionRow(const QString& user,
                                                                 const QString& application)
{
    return firstRow(columns(UserRightsTable::IMBPARAMTMP), sessionRowSql(), {user, application});
}
