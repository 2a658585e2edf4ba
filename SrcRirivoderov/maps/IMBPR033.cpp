// The acquisitions map's print layouts and lines.
#include "SrcRirivoderov/maps/IMBPR033.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/data/SqlDialect.h"

namespace {

const Qt::Alignment Right = Qt::AlignRight, Centre = Qt::AlignHCenter;

// Portrait A4 for both forms; only the form name, the title and the break differ.
MapLayout layout(const char* form, const char* title, SelectionBreak breakBy)
{
    MapLayout l;
    l.printForm = QString::fromLatin1(form);
    l.title = QString::fromUtf8(title);
    l.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Portrait, 8);
    l.columns = {
        {QStringLiteral("Código"), QStringLiteral("CODIGO"), 14, ValueFormat::Integer, -1, Right},
        {QStringLiteral("Designação"), QStringLiteral("DESIGN"), 82},
        {QStringLiteral("T.I."), QStringLiteral("TIPOIMOB"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("T.Rei."), QStringLiteral("TOTREINT"), 9, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("C.Oficial"), QStringLiteral("CODOFIC"), 14, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("A.Aqui"), QStringLiteral("ANOAQUI"), 12, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("Valor Aquisição"), QStringLiteral("VALAQUI"), 28, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 28, ValueFormat::Currency, -1, Right,
         true},
    };
    l.breakBy = breakBy;
    return l;
}

} // namespace

const MapLayout& TIMBFPR033::definition()
{
    // Built once on the first call and kept for the rest of the run.
    static const MapLayout l = layout("TIMBFPR033", "Mapa de Aquisições do Ano : ", SelectionBreak::Account);
    return l;
}

const MapLayout& TIMBFPR033A::definition()
{
    static const MapLayout l =
        layout("TIMBFPR033A", "Mapa de Aquisições por C.Custo do Ano : ", SelectionBreak::CostCentre);
    return l;
}

Expected<TableDataSource> TIMBFPR033::read(QSqlDatabase company, const MapOptions& options)
{
    // A failed year check returns before the selection is built or any query runs.
    if (const Expected<void> years = options.checkYears(ManagementMap::Acquisitions); !years)
        return unexpected(years.error());
    const SqlCondition selection =
        MapSelection::records(ManagementMap::Acquisitions, options, SqlDialect::of(company));
    // The lines are the records as selected, amounts as numbers (a missing amount counts as 0).
    static const TableColumns recordColumns(AssetGateway::records().table(),
                                            {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"),
                                             QStringLiteral("TIPOIMOB"), QStringLiteral("TOTREINT"),
                                             QStringLiteral("CODOFIC"), QStringLiteral("ANOAQUI"),
                                             QStringLiteral("VALAQUI"), QStringLiteral("VALORACTUAL"),
                                             QStringLiteral("AGRUPACONTA"), QStringLiteral("CCUSTO")});
    // The positions are looked up by name once; this is sound only because recordColumns is also
    // static and never changes.
    static const int valAqui = recordColumns.at("VALAQUI"), valorActual = recordColumns.at("VALORACTUAL");
    // The lines take exactly the record's names, so the values of each row can be added position
    // by position; AGRUPACONTA and CCUSTO are carried for the breaks even though no column prints
    // them.
    TableDataSource lines(recordColumns.names());
    AssetGateway assets(company);
    // The callback runs once per record, in the order MapSelection::orderBy gives, and each record
    // becomes one line as it arrives.
    const Expected<void> ok = assets.readRecords(
        recordColumns, &selection, MapSelection::orderBy(options), [&](const RowValues& m) {
            QVariantList values;
            values.reserve(recordColumns.size());
            for (int i = 0; i < recordColumns.size(); ++i)
                values << (i == valAqui || i == valorActual ? QVariant(m.valueAt(i).toDouble())
                                                            : m.valueAt(i));
            lines.addRow(values);
        });
    // On failure the lines built so far are thrown away and only the error is returned.
    if (!ok)
        return unexpected(ok.error());
    return lines;
}
