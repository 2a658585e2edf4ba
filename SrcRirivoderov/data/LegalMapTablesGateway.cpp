// The legal maps' work tables: descriptors and statements.
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"

#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/TableWriter.h"

#include <array>

namespace {

// The three descriptors are built once, on the first call, in LegalMapTable's order, because
// columns() turns an enum value into an index into this array. Reordering either the list or the
// enum would pair each table with another table's columns and statements.
const std::array<TableColumns, 3>& descriptors()
{
    static const std::array<TableColumns, 3> list{TableColumns(Schema::table(QStringLiteral("IMBMAPALEG"))),
                                                  TableColumns(Schema::table(QStringLiteral("IMBMPLEGREAV"))),
                                                  TableColumns(Schema::table(QStringLiteral("IMBMAPADET")))};
    return list;
}

// The one-column list that both the delete and the select take as their condition, so each
// statement filters on UTIL alone, bound to the user given.
const QStringList User{QStringLiteral("UTIL")};

} // namespace

LegalMapTablesGateway::LegalMapTablesGateway(QSqlDatabase company)
    : TableGateway(std::move(company), descriptors())
{
}

const TableColumns& LegalMapTablesGateway::columns(LegalMapTable table)
{
    // at() throws std::out_of_range for a value cast outside the three enumerators instead of
    // reading past the array.
    return descriptors().at(std::size_t(table));
}

QString LegalMapTablesGateway::orderOf(LegalMapTable table)
{
    switch (table) {
    case LegalMapTable::IMBMAPALEG:
        return QStringLiteral("UTIL, CONTA");
    case LegalMapTable::IMBMPLEGREAV:
        return QStringLiteral("UTIL, CONTA, CODOFIC, INIUTIL, TOTREINT");
    case LegalMapTable::IMBMAPADET:
        return QStringLiteral("UTIL, CONTA, CODOFIC, TOTREINT, CODIGO");
    }
    // Reached only by a value outside the enumerators; the empty order is passed on to selectSql
    // as it is.
    return {};
}

QString LegalMapTablesGateway::clearUserSql(LegalMapTable table)
{
    return columns(table).deleteSql(User);
}

QString LegalMapTablesGateway::userRowsSql(LegalMapTable table)
{
    const TableColumns& c = columns(table);
    return c.selectSql(keyCondition(c, User), orderOf(table));
}

Expected<void> LegalMapTablesGateway::clearUser(LegalMapTable table, const QString& user)
{
    // The user is the statement's only bound value; the query handle itself is not needed once it
    // has run.
    Expected<QSqlQuery*> q = run(clearUserSql(table), {user});
    if (!q)
        return unexpected(q.error());
    return {};
}

Expected<std::vector<RowValues>> LegalMapTablesGateway::userRows(LegalMapTable table, const QString& user)
{
    return rows(columns(table), userRowsSql(table), {user});
}

Expected<void> LegalMapTablesGateway::clearUserMap(const QString& user)
{
    // Stops at the first table whose delete fails and returns that error. Tables already cleared
    // stay cleared unless the caller's transaction is rolled back.
    for (LegalMapTable table :
         {LegalMapTable::IMBMAPALEG, LegalMapTable::IMBMPLEGREAV, LegalMapTable::IMBMAPADET})
        if (const Expected<void> ok = clearUser(table, user); !ok)
            return ok;
    return {};
}

Expected<void> LegalMapTablesGateway::insertRows(LegalMapTable table, const std::vector<RowValues>& rows)
{
    // No rows: nothing is sent and no writer is built.
    if (rows.empty())
        return {};
    // Enough rows per statement to spare the server's round trips, few enough to stay under the engines'
    // limits on bound values (24 columns at most here).
    TableWriter writer(database(), columns(table), 40);
    for (const RowValues& row : rows)
        if (const Expected<void> ok = writer.add(row); !ok)
            return ok;
    // The result of flush is returned, so a failure of the last statement reaches the caller as
    // well as any failure from add.
    return writer.flush();
}
