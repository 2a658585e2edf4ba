// The reference tables' gateway: their descriptors and statements.
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"

#include "SrcRirivoderov/data/Schema.h"

#include <QSqlQuery>
#include <array>

namespace {

// Built once, in ReferenceTable's order: columns() indexes this array by the enum's value, so the
// two lists must name the same tables in the same order.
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

// The rows of a statement that reads a code and its name, as names by code.
template <class Code> Expected<QHash<Code, QString>> namesByCode(Expected<QSqlQuery*> q)
{
    // A failed statement passes its error through unchanged and nothing is read.
    if (!q)
        return unexpected(q.error());
    QHash<Code, QString> out;
    // Column 0, converted to Code, is the key and column 1 is the name. When a code repeats, the
    // last name read wins, because QHash::insert replaces the earlier entry.
    while ((*q)->next())
        out.insert((*q)->value(0).value<Code>(), (*q)->value(1).toString());
    (*q)->finish();
    return out;
}

} // namespace

ReferenceTablesGateway::ReferenceTablesGateway(QSqlDatabase company)
    : TableGateway(std::move(company), descriptors())
{
}

const TableColumns& ReferenceTablesGateway::columns(ReferenceTable table)
{
    // at() throws std::out_of_range for a value outside the eight enumerators.
    return descriptors().at(std::size_t(table));
}

QString ReferenceTablesGateway::ratesSql()
{
    // A TAXA-only descriptor of IMBTAXAS, kept across calls. The list it feeds carries rates by
    // position in CODIGO order; the codes themselves are not returned.
    static const TableColumns rate(Schema::table(QStringLiteral("IMBTAXAS")), {QStringLiteral("TAXA")});
    return rate.selectSql({}, QStringLiteral("CODIGO"));
}

Expected<std::optional<RowValues>> ReferenceTablesGateway::find(ReferenceTable table, const QVariantList& key)
{
    // Forwards to the base lookup with this table's full descriptor, so the row found carries
    // every column.
    return TableGateway::find(columns(table), key);
}

Expected<QList<double>> ReferenceTablesGateway::rates()
{
    // No bound values: the statement reads every row of IMBTAXAS.
    Expected<QSqlQuery*> q = run(ratesSql());
    if (!q)
        return unexpected(q.error());
    QList<double> list;
    while ((*q)->next())
        list << (*q)->value(0).toDouble();
    (*q)->finish();
    return list;
}

Expected<QHash<QString, QString>>
ReferenceTablesGateway::accountNames(const QString& year, const QString& first, const QString& last)
{
    // Descriptor and statement are built on the first call and reused. Bound values are year,
    // first and last, in that order. The bounds compare as text: from "21" to "22" takes "21",
    // "2111" and "22" but not "2211".
    static const TableColumns names(Schema::table(QStringLiteral("PLANOIDENT")),
                                    {QStringLiteral("CONTA"), QStringLiteral("NOME")});
    static const QString sql =
        names.selectSql(QStringLiteral("ANO = ? AND CONTA >= ? AND CONTA <= ?"), QStringLiteral("CONTA"));
    return namesByCode<QString>(run(sql, {year, first, last}));
}

Expected<QHash<QString, QString>> ReferenceTablesGateway::accountNamesOfType(const QString& year,
                                                                             const QString& first,
                                                                             const QString& last,
                                                                             const QString& type)
{
    // The same read as accountNames, with TIPO equal to the given type as a fourth bound value.
    static const TableColumns names(Schema::table(QStringLiteral("PLANOIDENT")),
                                    {QStringLiteral("CONTA"), QStringLiteral("NOME")});
    static const QString sql = names.selectSql(
        QStringLiteral("ANO = ? AND CONTA >= ? AND CONTA <= ? AND TIPO = ?"), QStringLiteral("CONTA"));
    return namesByCode<QString>(run(sql, {year, first, last, type}));
}

Expected<QHash<QString, QString>> ReferenceTablesGateway::costCentreNames(const QString& year)
{
    static const TableColumns names(Schema::table(QStringLiteral("CCUSTO")),
                                    {QStringLiteral("CODIGO"), QStringLiteral("DESIGN")});
    // Filtered by year only; CCUSTO's CODIGO is text, so the keys are QString.
    static const QString sql = names.selectSql(QStringLiteral("ANO = ?"), QStringLiteral("CODIGO"));
    return namesByCode<QString>(run(sql, {year}));
}

Expected<QHash<int, QString>> ReferenceTablesGateway::officialCodeNames()
{
    static const TableColumns names(Schema::table(QStringLiteral("IMBCODOFIC")),
                                    {QStringLiteral("CODIGO"), QStringLiteral("DESIGN")});
    static const QString sql = names.selectSql({}, QStringLiteral("CODIGO"));
    // IMBCODOFIC's CODIGO is an integer column, so column 0 is converted to int for the keys.
    return namesByCode<int>(run(sql));
}

Expected<QHash<int, QString>> ReferenceTablesGateway::branchNames()
{
    static const TableColumns names(Schema::table(QStringLiteral("IMBSUCURSAL")),
                                    {QStringLiteral("CODIGO"), QStringLiteral("DESIGN")});
    static const QString sql = names.selectSql({}, QStringLiteral("CODIGO"));
    // The same read as officialCodeNames, over IMBSUCURSAL.
    return namesByCode<int>(run(sql));
}
