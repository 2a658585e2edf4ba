// The revaluations map's print layout and lines.
#include "SrcRirivoderov/maps/IMBPR034.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/data/SqlDialect.h"

const MapLayout& TIMBFPR034::definition()
{
    // An immediately invoked lambda builds the single layout once, on the first call.
    static const MapLayout l = [] {
        const Qt::Alignment right = Qt::AlignRight, centre = Qt::AlignHCenter;
        MapLayout m;
        m.printForm = QStringLiteral("TIMBFPR034");
        m.title = QStringLiteral("Mapa de Reavaliações");
        m.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Portrait, 8);
        m.columns = {
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 14, ValueFormat::Integer, -1, right},
            {QStringLiteral("Designação"), QStringLiteral("DESIGN"), 62},
            {QStringLiteral("T.I."), QStringLiteral("TIPOIMOB"), 7, ValueFormat::Plain, -1, centre},
            {QStringLiteral("R.I."), QStringLiteral("TOTREINT"), 7, ValueFormat::Plain, -1, centre},
            {QStringLiteral("Ano Rea"), QStringLiteral("ANO"), 12, ValueFormat::Plain, -1, centre},
            {QStringLiteral("Decreto Lei"), QStringLiteral("NORMLEG_DESCRI"), 22},
            {QStringLiteral("Coef.(%)"), QStringLiteral("EXERC_TAXA"), 14, ValueFormat::General, -1, right},
            {QStringLiteral("Reavaliação"), QStringLiteral("EXERC_VALOR"), 28, ValueFormat::Currency, -1,
             right, true},
            {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 28, ValueFormat::Currency, -1,
             right},
        };
        // The map has no break, so every line falls in one group and totalCaption labels the total
        // over all of them.
        m.breakBy = SelectionBreak::None;
        m.totalCaption = QStringLiteral("Total bens Reavaliados : ");
        return m;
    }();
    return l;
}

Expected<TableDataSource> TIMBFPR034::read(QSqlDatabase company, const MapOptions& options)
{
    const ManagementMap map = ManagementMap::Revaluations;
    if (const Expected<void> years = options.checkYears(map); !years)
        return unexpected(years.error());
    const SqlCondition selection = MapSelection::records(map, options, SqlDialect::of(company));
    // Besides the printed fields, the lines also carry CODOFIC, ESTADO, ALIENADO, SUCURSAL and
    // ANOAQUI, which no column of the layout prints.
    static const TableColumns recordColumns(AssetGateway::records().table(),
                                            {QStringLiteral("AGRUPACONTA"), QStringLiteral("CODIGO"),
                                             QStringLiteral("DESIGN"), QStringLiteral("TIPOIMOB"),
                                             QStringLiteral("TOTREINT"), QStringLiteral("CODOFIC"),
                                             QStringLiteral("ESTADO"), QStringLiteral("ALIENADO"),
                                             QStringLiteral("SUCURSAL"), QStringLiteral("ANOAQUI")});
    // None of these names appears in recordColumns, so joining the two lists gives lines with
    // unique names.
    static const TableColumns rowColumns(
        AssetGateway::history().table(),
        {QStringLiteral("ANO"), QStringLiteral("NORMLEG"), QStringLiteral("NORMLEG_DESCRI"),
         QStringLiteral("EXERC_TAXA"), QStringLiteral("EXERC_VALOR"), QStringLiteral("VALORACTUAL"),
         QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ"), QStringLiteral("EXERC_NEWTAXA")});
    // The row's amounts as numbers; its VALORACTUAL (the revalued gross value) is the one printed.
    static const int exercValor = rowColumns.at("EXERC_VALOR"), valorActual = rowColumns.at("VALORACTUAL"),
                     acumValor = rowColumns.at("ACUM_VALOR"), acumValLiq = rowColumns.at("ACUM_VALLIQ");
    // Each line holds the record's values followed by the row's values, in the same order as these
    // names.
    TableDataSource lines(recordColumns.names() + rowColumns.names());
    AssetGateway assets(company);
    // The callback gets one record and one of its rows for each pair. The "m." prefix places the
    // map's order on the record side, and ANO then DETAIL order an asset's rows; for example, rows
    // from 1990 and 1988 print 1988 first.
    const Expected<void> ok = assets.readRecordsWithHistory(
        recordColumns, rowColumns, selection, MapSelection::historyRows(map, options),
        MapSelection::orderBy(options, QStringLiteral("m.")) + QStringLiteral(", d.ANO, d.DETAIL"),
        [&](const RowValues& m, const RowValues& d) {
            QVariantList values;
            values.reserve(recordColumns.size() + rowColumns.size());
            for (int i = 0; i < recordColumns.size(); ++i)
                values << m.valueAt(i);
            for (int i = 0; i < rowColumns.size(); ++i) {
                // The indexes are positions within rowColumns, not within the whole line, which is
                // why they are compared against i in this loop.
                const bool amount = i == exercValor || i == valorActual || i == acumValor || i == acumValLiq;
                values << (amount ? QVariant(d.valueAt(i).toDouble()) : d.valueAt(i));
            }
            lines.addRow(values);
        });
    // If the query fails, the partly filled lines are discarded and only the error is returned.
    if (!ok)
        return unexpected(ok.error());
    return lines;
}
