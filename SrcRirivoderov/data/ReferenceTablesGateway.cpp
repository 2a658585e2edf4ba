// The reference tables' gateway: their descriptors and statements.
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"

#include "SrcRirivoderov/data/Schema.h"

#include <QSqlQuery>
#include <array>

namespace {

const std::array<TableColumns, 8>& descriptors()
{
    static const std::array<TableColumns, 8> all{
        TableColumns(Schema::table(QStringLiteral("IMBTAXAS"))),
        TableColumns(Schema::table(QStringLiteral("IMBCODOFIC"))),
        TableColumns(Schema::table(QStringLiteral("IMBSUCURSAL"))),
        TableColumns(Schema::table(QStringLiteral("IMBNORMATIVOS"))),
        TableColumns(Schema::table(QStringLiteral("IMBDECLEI"))),
        TableColumns(Schema::table(QStringLiteral("PLANOIDENT"))),
        TableColumns(Schema::table(QStringLiteral("CCUSTO"))),
        TableColumns(Schema::table(QStringLiteral("CNTPARDES"))),
    };
    return all;
}

} // namespace

ReferenceTablesGateway::ReferenceTablesGateway(QSqlDatabase company)
    : TableGateway(std::move(company), descriptors())
{
}

const TableColumns& ReferenceTablesGateway::columns(ReferenceTable table)
{
    return descriptors().at(std::size_t(table));
}

QString ReferenceTablesGateway::ratesSql()
{
    static const TableColumns rate(Schema::table(QStringLiteral("IMBTAXAS")), {QStringLiteral("TAXA")});
    return rate.selectSql({}, QStringLiteral("CODIGO"));
}

Expected<std::optional<RowValues>> ReferenceTablesGateway::find(ReferenceTable table, const QVariantList& key)
{
    return TableGateway::find(columns(table), key);
}

Expected<QList<double>> ReferenceTablesGateway::rates()
{
    Expected<QSqlQuery*> q = run(ratesSql());
    if (!q)
        return unexpected(q.error());
    QList<double> list;
    while ((*q)->next())
        list << (*q)->value(0).toDouble();
    (*q)->finish();
    return list;
}
