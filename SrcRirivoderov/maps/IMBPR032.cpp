// The depreciation map's print layouts and lines.
#include "SrcRirivoderov/maps/IMBPR032.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/data/SqlDialect.h"

#include <QHash>
#include <algorithm>

namespace {

const Qt::Alignment Right = Qt::AlignRight, Centre = Qt::AlignHCenter;

// The entries are in printed order, and each field name is one of the names of the lines that read
// returns; AGRUPACONTA and CCUSTO are in the lines but no column prints them.
std::vector<MapColumn> columns()
{
    return {
        {QStringLiteral("Código do Bem"), QStringLiteral("CODIGO"), 15, ValueFormat::Integer, -1, Right},
        {QStringLiteral("Designação do Bem"), QStringLiteral("DESIGN"), 85},
        {QStringLiteral("Ano Aquis."), QStringLiteral("ANOAQUIS"), 12, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("T.I"), QStringLiteral("TIPOIMOB"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("T.Rei"), QStringLiteral("TOTREINT"), 9, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("C.Oficial"), QStringLiteral("CODOFIC"), 14, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 28, ValueFormat::Currency, -1, Right,
         true},
        // The rate in the amounts' digits, without the currency symbol.
        {QStringLiteral("Taxa (%)"), QStringLiteral("TAXA"), 15, ValueFormat::Number, -1, Right},
        {QStringLiteral("Duodec."), QStringLiteral("DUODECIMOS"), 12, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("Amort. Exerc."), QStringLiteral("EXERC_VALOR"), 28, ValueFormat::Currency, 2, Right,
         true},
        {QStringLiteral("Amort. Acumul."), QStringLiteral("ACUM_VALOR"), 28, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("Val.Líquido"), QStringLiteral("ACUM_VALLIQ"), 28, ValueFormat::Currency, -1, Right,
         true},
    };
}

// The account form and the cost-centre form differ only in form name, title and break; both use
// the same A4 landscape page and the same columns.
MapLayout layout(const char* form, const char* title, SelectionBreak breakBy)
{
    MapLayout l;
    l.printForm = QString::fromLatin1(form);
    l.title = QString::fromUtf8(title);
    l.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    l.columns = columns();
    l.breakBy = breakBy;
    return l;
}

// The first yearly row of the map year of an asset.
struct YearRow
{
    // The values are kept as read and converted to numbers only when a line is built.
    QVariant taxa, duodecimos, exercValor, acumValor, acumValLiq;
};

} // namespace

const MapLayout& TIMBFPR032::definition()
{
    // A function-local static is built on the first call and kept for the whole run, so the
    // returned reference stays valid.
    static const MapLayout l =
        layout("TIMBFPR032", "Mapa de Reintegrações do Ano :", SelectionBreak::Account);
    return l;
}

const MapLayout& TIMBFPR032A::definition()
{
    static const MapLayout l =
        layout("TIMBFPR032A", "Mapa de Reintegrações por C.Custo do Ano : ", SelectionBreak::CostCentre);
    return l;
}

Expected<TableDataSource> TIMBFPR032::read(QSqlDatabase company, const MapOptions& options)
{
    const ManagementMap map = ManagementMap::Depreciation;
    // The years are checked before anything is read, so a bad year range returns its error without
    // any query being run.
    if (const Expected<void> years = options.checkYears(map); !years)
        return unexpected(years.error());
    const SqlCondition selection = MapSelection::records(map, options, SqlDialect::of(company));
    AssetGateway assets(company);

    // The records in the map's order, then the year's rows of their codes.
    enum Record
    {
        MCodigo,
        MDesign,
        MIniUtil,
        MTipoImob,
        MTotReint,
        MCodOfic,
        MValorActual,
        MTaxaActual,
        MValAmorAcum,
        MValAReint,
        MAgrupaConta,
        MCCusto
    };
    // valueAt and at read by position, so the Record enum must list these names in exactly this
    // order; inserting a name here means inserting it at the same place in the enum.
    static const TableColumns recordColumns(
        AssetGateway::records().table(),
        {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("INIUTIL"),
         QStringLiteral("TIPOIMOB"), QStringLiteral("TOTREINT"), QStringLiteral("CODOFIC"),
         QStringLiteral("VALORACTUAL"), QStringLiteral("TAXAACTUAL"), QStringLiteral("VALAMORACUM"),
         QStringLiteral("VALAREINT"), QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    // The records come back in the map's order, along with the list of their codes that is used to
    // fetch the yearly rows.
    Expected<MapSelection::MapRecords> read =
        MapSelection::readRecords(assets, recordColumns, selection, options);
    if (!read)
        return unexpected(read.error());
    const std::vector<QVariantList>& records = read->records;
    const std::vector<int>& codes = read->codes;

    enum Row
    {
        RCodigo,
        RExercTaxa,
        RDuodecimos,
        RExercValor,
        RAcumValor,
        RAcumValLiq
    };
    // The Row enum indexes these names by position, in the same way Record does for recordColumns.
    static const TableColumns rowColumns(AssetGateway::history().table(),
                                         {QStringLiteral("CODIGO"), QStringLiteral("EXERC_TAXA"),
                                          QStringLiteral("DUODECIMOS"), QStringLiteral("EXERC_VALOR"),
                                          QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ")});
    QHash<int, YearRow> yearRows;
    yearRows.reserve(qsizetype(codes.size()));
    // Rows come by ANO and DETAIL within an asset: the first is the one kept.
    if (const Expected<void> ok = assets.readHistoryOfCodes(
            rowColumns, codes, MapSelection::historyRows(map, options),
            [&](const RowValues& r) {
                const int codigo = r.valueAt(RCodigo).toInt();
                // For example, if code 7 has a row with DETAIL 1 and then one with DETAIL 2 in the
                // map year, only the DETAIL 1 figures are kept.
                if (yearRows.contains(codigo))
                    return;
                yearRows.insert(codigo,
                                YearRow{r.valueAt(RExercTaxa), r.valueAt(RDuodecimos), r.valueAt(RExercValor),
                                        r.valueAt(RAcumValor), r.valueAt(RAcumValLiq)});
            });
        !ok)
        return unexpected(ok.error());

    // The values passed to addRow below must follow these names one for one; AGRUPACONTA and
    // CCUSTO come last so the report can group by account or by cost centre.
    TableDataSource lines({QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("ANOAQUIS"),
                           QStringLiteral("TIPOIMOB"), QStringLiteral("TOTREINT"), QStringLiteral("CODOFIC"),
                           QStringLiteral("VALORACTUAL"), QStringLiteral("TAXA"),
                           QStringLiteral("DUODECIMOS"), QStringLiteral("EXERC_VALOR"),
                           QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ"),
                           QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    lines.reserve(int(records.size()));
    for (const QVariantList& m : records) {
        // The acquisition year is INIUTIL's year as text, for example 2015-03-01 gives "2015"; an
        // invalid or empty date leaves the cell null.
        const QDateTime iniUtil = m.at(MIniUtil).toDateTime();
        const QVariant anoAquis =
            iniUtil.isValid() ? QVariant(QString::number(iniUtil.date().year())) : QVariant();
        // The record's code is the key, the same key under which the yearly rows were stored.
        const auto found = yearRows.constFind(m.at(MCodigo).toInt());
        const bool hasRow = found != yearRows.constEnd();
        // Without a row of the year: the record's rate and figures, nothing depreciated that year.
        lines.addRow({m.at(MCodigo), m.at(MDesign), anoAquis, m.at(MTipoImob), m.at(MTotReint),
                      m.at(MCodOfic), m.at(MValorActual).toDouble(),
                      hasRow ? found->taxa.toDouble() : m.at(MTaxaActual).toDouble(),
                      hasRow ? found->duodecimos.toInt() : 0, hasRow ? found->exercValor.toDouble() : 0.0,
                      hasRow ? found->acumValor.toDouble() : m.at(MValAmorAcum).toDouble(),
                      hasRow ? found->acumValLiq.toDouble() : m.at(MValAReint).toDouble(), m.at(MAgrupaConta),
                      m.at(MCCusto)});
    }
    // The lines follow the order of the records, that is, the map's order.
    return lines;
}
