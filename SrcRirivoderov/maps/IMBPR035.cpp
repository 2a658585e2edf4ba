// The disposals map's print layouts and lines.
#include "SrcRirivoderov/maps/IMBPR035.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/data/SqlDialect.h"

#include <QHash>
#include <algorithm>

namespace {

const Qt::Alignment Right = Qt::AlignRight, Centre = Qt::AlignHCenter;

// Starts from the default landscape A4 page, then sets the left and right margins to 15 mm each.
MapLayout layout(const char* form, const char* title, SelectionBreak breakBy)
{
    MapLayout l;
    l.printForm = QString::fromLatin1(form);
    l.title = QString::fromUtf8(title);
    l.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    l.page.marginsMm.setLeft(15);
    l.page.marginsMm.setRight(15);
    l.columns = {
        {QStringLiteral("Código"), QStringLiteral("CODIGO"), 14, ValueFormat::Integer, -1, Right},
        {QStringLiteral("Designação"), QStringLiteral("DESIGN"), 66},
        {QStringLiteral("T.I."), QStringLiteral("TIPOIMOB"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("T.Rei."), QStringLiteral("TOTREINT"), 9, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("C.Oficial"), QStringLiteral("CODOFIC"), 14, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("Dt.Alien."), QStringLiteral("DATALIENA"), 17, ValueFormat::Date, -1, Centre},
        {QStringLiteral("Valor Alienação"), QStringLiteral("VALORALIENA"), 28, ValueFormat::Currency, -1,
         Right, true},
        {QStringLiteral("Amortiz. Acumul."), QStringLiteral("ACUM_VALOR"), 28, ValueFormat::Currency, -1,
         Right, true},
        {QStringLiteral("Valor Líquido"), QStringLiteral("ACUM_VALLIQ"), 28, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 28, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("(+/-) Valia"), QStringLiteral("VALIA"), 28, ValueFormat::Currency, -1, Right, true},
    };
    l.breakBy = breakBy;
    return l;
}

// A yearly row of a disposed asset.
struct YearRow
{
    // ANO is kept as an int so that it can be compared with the year of the disposal date.
    int ano;
    double acumValor, acumValLiq, valorActual;
};

} // namespace

const MapLayout& TIMBFPR035::definition()
{
    // Built once on the first call and kept for the rest of the run.
    static const MapLayout l = layout("TIMBFPR035", "Mapa de Alienações do Ano : ", SelectionBreak::Account);
    return l;
}

const MapLayout& TIMBFPR035A::definition()
{
    static const MapLayout l =
        layout("TIMBFPR035A", "Mapa de Alienações por C.Custo do Ano : ", SelectionBreak::CostCentre);
    return l;
}

Expected<TableDataSource> TIMBFPR035::read(QSqlDatabase company, const MapOptions& options)
{
    const ManagementMap map = ManagementMap::Disposals;
    if (const Expected<void> years = options.checkYears(map); !years)
        return unexpected(years.error());
    const SqlCondition selection = MapSelection::records(map, options, SqlDialect::of(company));
    AssetGateway assets(company);

    // The records in the map's order, then the yearly rows of their codes.
    enum Record
    {
        // The positions must match the order of the names in recordColumns, because at reads by
        // position.
        MCodigo,
        MDesign,
        MTipoImob,
        MTotReint,
        MCodOfic,
        MDataAliena,
        MValorAliena,
        MAgrupaConta,
        MCCusto
    };
    static const TableColumns recordColumns(
        AssetGateway::records().table(),
        {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("TIPOIMOB"),
         QStringLiteral("TOTREINT"), QStringLiteral("CODOFIC"), QStringLiteral("DATALIENA"),
         QStringLiteral("VALORALIENA"), QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    // The records come back in the map's order, together with the codes that are used to fetch
    // their yearly rows.
    Expected<MapSelection::MapRecords> read =
        MapSelection::readRecords(assets, recordColumns, selection, options);
    if (!read)
        return unexpected(read.error());
    const std::vector<QVariantList>& records = read->records;
    const std::vector<int>& codes = read->codes;

    enum Row
    {
        RCodigo,
        RAno,
        RAcumValor,
        RAcumValLiq,
        RValorActual
    };
    static const TableColumns rowColumns(AssetGateway::history().table(),
                                         {QStringLiteral("CODIGO"), QStringLiteral("ANO"),
                                          QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ"),
                                          QStringLiteral("VALORACTUAL")});
    // Each disposed asset's yearly rows, by ANO and DETAIL.
    QHash<int, std::vector<YearRow>> yearRows;
    if (const Expected<void> ok = assets.readHistoryOfCodes(
            rowColumns, codes, MapSelection::historyRows(map, options),
            [&](const RowValues& r) {
                // operator[] creates a code's empty vector on its first row. ANO is trimmed before
                // toInt, so " 2020" reads as 2020, and text that is not a number reads as 0.
                yearRows[r.valueAt(RCodigo).toInt()].push_back(
                    {r.valueAt(RAno).toString().trimmed().toInt(), r.valueAt(RAcumValor).toDouble(),
                     r.valueAt(RAcumValLiq).toDouble(), r.valueAt(RValorActual).toDouble()});
            });
        !ok)
        return unexpected(ok.error());

    // The values passed to addRow follow these names one for one; VALIA is the only computed
    // field.
    TableDataSource lines({QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("TIPOIMOB"),
                           QStringLiteral("TOTREINT"), QStringLiteral("CODOFIC"), QStringLiteral("DATALIENA"),
                           QStringLiteral("VALORALIENA"), QStringLiteral("ACUM_VALOR"),
                           QStringLiteral("ACUM_VALLIQ"), QStringLiteral("VALORACTUAL"),
                           QStringLiteral("VALIA"), QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    lines.reserve(int(records.size()));
    for (const QVariantList& m : records) {
        const double valorAliena = m.at(MValorAliena).toDouble();
        const int year = m.at(MDataAliena).toDateTime().date().year();
        // The last yearly row of the disposal's year gives the figures; none leaves them at 0.
        YearRow figures{year, 0, 0, 0};
        // Later matches overwrite earlier ones, so the last row of that year wins. Rows come by
        // ANO and then DETAIL, so for example DETAIL 1 and DETAIL 3 of the disposal year leave the
        // DETAIL 3 figures.
        for (const YearRow& r : yearRows.value(m.at(MCodigo).toInt()))
            if (r.ano == year)
                figures = r;
        // VALIA is the disposal value less the net value: 5000 less 3200 gives 1800, and 2000 less
        // 3200 gives -1200. Without a row for the year, VALIA is the whole disposal value.
        lines.addRow({m.at(MCodigo), m.at(MDesign), m.at(MTipoImob), m.at(MTotReint), m.at(MCodOfic),
                      m.at(MDataAliena), valorAliena, figures.acumValor, figures.acumValLiq,
                      figures.valorActual, valorAliena - figures.acumValLiq, m.at(MAgrupaConta),
                      m.at(MCCusto)});
    }
    // The lines follow the order of the records, that is, the map's order.
    return lines;
}
