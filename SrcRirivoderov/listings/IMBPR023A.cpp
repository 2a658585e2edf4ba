// The grouped asset listing's layout by account and the lines of both grouped listings.
#include "SrcRirivoderov/listings/IMBPR023A.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/listings/GroupedListingLayout.h"

// The layout is built once, on the first call, and every later call returns that same object.
const MapLayout& TIMBFPR023A::definition()
{
    static const MapLayout l = GroupedListingLayout::make(
        "TIMBFPR023A", "Listagem de Bens do Ruvovovided (Quebra por Conta)", SelectionBreak::Account);
    return l;
}

Expected<TableDataSource> TIMBFPR023A::read(QSqlDatabase company, const ListingOptions& options)
{
    // The order of these names fixes the index at which each value sits in a row, and so the
    // line's column order. The list is built once and shared by every call.
    static const TableColumns recordColumns(
        AssetGateway::records().table(),
        {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("TIPOIMOB"),
         QStringLiteral("NROUNI"), QStringLiteral("ESTADO"), QStringLiteral("TOTREINT"),
         QStringLiteral("ALIENADO"), QStringLiteral("REAVALIAVEL"), QStringLiteral("FORNEC"),
         QStringLiteral("CODOFIC"), QStringLiteral("SUCURSAL"), QStringLiteral("INIUTIL"),
         QStringLiteral("TAXAACTUAL"), QStringLiteral("VALORACTUAL"), QStringLiteral("VALAREINT"),
         QStringLiteral("DATAULTAMOR"), QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    // These are the positions of the two amounts within recordColumns. They are looked up once,
    // and the lambda below compares them against each column index.
    static const int valorActual = recordColumns.at("VALORACTUAL"), valAReint = recordColumns.at("VALAREINT");
    const SqlCondition selection = SelectionQuery::condition(options.criteria, company);
    TableDataSource lines(recordColumns.names());
    AssetGateway assets(company);
    const Expected<void> ok =
        assets.readRecords(recordColumns, &selection, options.orderBy(), [&](const RowValues& m) {
            QVariantList values;
            values.reserve(recordColumns.size());
            for (int i = 0; i < recordColumns.size(); ++i)
                values << (i == valorActual || i == valAReint ? QVariant(m.valueAt(i).toDouble())
                                                              : m.valueAt(i));
            lines.addRow(values);
        });
    // When the read fails, only the error is returned, and lines added before the failure are
    // dropped.
    if (!ok)
        return unexpected(ok.error());
    return lines;
}
