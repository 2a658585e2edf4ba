// A management map's window: options, year fields, list columns, selection and print of one of the four maps.
#include "SrcRirivoderov/maps/ui/ManagementMapWindow.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/data/SqlDialect.h"
#include "platform/forms/ui/DataGrid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHash>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Column = DataSetModel::Column;

// The list of each map: the depreciation map's grid titles its code column with the field's name.
QList<Column> columnsOf(ManagementMap map, const SqlDialect& dialect)
{
    // These four columns are shared by several maps. Each map's list below adds its code column,
    // and some add a map-specific column.
    const Column design{QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")};
    const Column tipo{QStringLiteral("TIPOIMOB"), QStringLiteral("T.Imob")};
    const Column totReint{QStringLiteral("TOTREINT"), QStringLiteral("T.Reint?")};
    const Column alienado{QStringLiteral("ALIENADO"), QStringLiteral("Alien?")};
    const SqlDialect* d = &dialect; // dialects live as long as the program
    switch (map) {
    case ManagementMap::Depreciation:
        // Only the depreciation map titles the code column with the field name itself.
        return {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}, design, tipo, totReint, alienado};
    case ManagementMap::Acquisitions:
        return {{QStringLiteral("CODIGO"), QStringLiteral("Código Bem")},
                design,
                tipo,
                totReint,
                {QStringLiteral("ANOAQUI"), QStringLiteral("Ano Aquisição")}};
    // The revaluations list starts with the account column, and it has no acquisition-year or
    // disposal-date column.
    case ManagementMap::Revaluations:
        return {{QStringLiteral("AGRUPACONTA"), QStringLiteral("Conta")},
                {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                design,
                tipo,
                totReint,
                alienado};
    case ManagementMap::Disposals:
        return {
            {QStringLiteral("CODIGO"), QStringLiteral("Código Bem")},
            design,
            tipo,
            totReint,
            {QStringLiteral("DATALIENA"), QStringLiteral("Data Alienação"), false, [d](const QVariant& v) {
                 const QDateTime t = d->toDateTime(v);
                 return t.isValid() ? t.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
             }}};
    }
    // This is reached only by a value outside the four maps, which gives an empty list.
    return {};
}

// This runs before the base window is built, so it uses only the map and the context, never
// members of the window.
CriteriaPrintSetup setupOf(ManagementMap map, const AppContext& ctx)
{
    const ManagementMapInfo& info = ManagementMaps::info(map);
    CriteriaPrintSetup s;
    s.form = info.window;
    s.caption = info.caption;
    s.variant = SelectionVariant::Map;
    if (map == ManagementMap::Disposals)
        s.dropped = {SelectionField::Alienado};
    s.columns = columnsOf(map, SqlDialect::of(ctx.accounting()));
    for (const DataSetModel::Column& c : s.columns) {
        // The table is built once, on the first call, and shared by every map. It holds character
        // widths for the columns it names.
        static const QHash<QString, int> chars{{QStringLiteral("CODIGO"), 9},
                                               {QStringLiteral("AGRUPACONTA"), 12},
                                               {QStringLiteral("ANOAQUI"), 4},
                                               {QStringLiteral("DATALIENA"), 10}};
        // Columns missing from the table get 1. For example, the acquisitions list gives CODIGO 9,
        // DESIGN 1, TIPOIMOB 1, TOTREINT 1, ANOAQUI 4.
        s.columnChars.append(chars.value(c.field, 1));
    }
    // The revaluations map lists its own join of records and revaluation rows.
    s.ownList = map == ManagementMap::Revaluations;
    return s;
}

} // namespace

ManagementMapWindow::ManagementMapWindow(ManagementMap map, AppContext& ctx, Dialogs* dialogs,
                                         QWidget* parent, std::function<void()> terminate)
    : CriteriaPrintWindow(setupOf(map, ctx), ctx, dialogs, parent, std::move(terminate)), m_map(map)
{
    // Each button's id is the enum value, which lets options() turn checkedId() straight back into
    // a SelectionOrder.
    QList<Choice> orders{
        {QStringLiteral("Ordem Númerica"), QStringLiteral("RadioNumerica"), int(SelectionOrder::Numeric)},
        {QStringLiteral("Ordem Alfabética"), QStringLiteral("RadioAlfabetica"),
         int(SelectionOrder::Alphabetic)}};
    if (map == ManagementMap::Depreciation)
        orders.append({QStringLiteral("Código Ofical"), QStringLiteral("RadioCodOficial"),
                       int(SelectionOrder::OfficialCode)});
    m_order = addChoices(orders, true);
    // Maps without a break get no break group, so m_break stays nullptr. options() and
    // breakButton() test for that.
    if (ManagementMaps::info(map).hasBreak())
        m_break = addChoices({{QStringLiteral("Quebra por C.Custo"), QStringLiteral("RadioQuebraCCusto"),
                               int(SelectionBreak::CostCentre)},
                              {QStringLiteral("Quebra por Conta"), QStringLiteral("RadioQuebraConta"),
                               int(SelectionBreak::Account)}},
                             true);

    switch (map) {
    case ManagementMap::Depreciation:
        m_year = addOptionField(QStringLiteral("Exercício de : "), QStringLiteral("Edit_Exerc_Ano"), 5);
        break;
    case ManagementMap::Acquisitions:
    case ManagementMap::Revaluations:
        // The "from" field is checked on its own text only.
        m_acquisitionFrom = addOptionField(QStringLiteral("C/ Ano Aquisição de : "),
                                           QStringLiteral("Edit_AnoAqui1"), 5, [this](const QString& text) {
                                               return leaveYear(m_acquisitionFrom,
                                                                ManagementMaps::leaveAcquisitionFrom(text));
                                           });
        m_acquisitionTo = addOptionField(
            QStringLiteral("Até  : "), QStringLiteral("Edit_AnoAqui2"), 5, [this](const QString& text) {
                // The "to" check reads the "from" field's text at the moment the field is left, so
                // the order of the two years is checked against what is typed there now.
                return leaveYear(m_acquisitionTo,
                                 ManagementMaps::leaveAcquisitionTo(m_acquisitionFrom->text(), text));
            });
        break;
    case ManagementMap::Disposals:
        m_disposalYear =
            addOptionField(QStringLiteral("C/ Ano Alienação de : "), QStringLiteral("Edit_AnoAliena"), 5,
                           [this](const QString& text) {
                               return leaveYear(m_disposalYear, ManagementMaps::leaveDisposalYear(text));
                           });
        break;
    }
    optionsLayout()->addStretch(1);

    // Enter goes from the last criterion to the map's own fields, then to the list.
    QWidget* previous = criteriaPanel()->field(SelectionField::Alienado);
    if (map == ManagementMap::Disposals)
        previous = criteriaPanel()->field(SelectionField::TotReint);
    // The fields this map lacks are null and are skipped, so the chain links only the map's own
    // year fields, in this order.
    for (QWidget* w : {static_cast<QWidget*>(m_year), static_cast<QWidget*>(m_acquisitionFrom),
                       static_cast<QWidget*>(m_acquisitionTo), static_cast<QWidget*>(m_disposalYear)}) {
        if (!w)
            continue;
        setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, grid());
}

QAbstractButton* ManagementMapWindow::orderButton(SelectionOrder order) const
{
    // m_order always exists. For an order this map lacks, QButtonGroup::button returns nullptr;
    // for example, OfficialCode outside the depreciation map.
    return m_order->button(int(order));
}

QAbstractButton* ManagementMapWindow::breakButton(SelectionBreak breakBy) const
{
    return m_break ? m_break->button(int(breakBy)) : nullptr;
}

// The defaults must name an order, and a break where the map has one, for which this window made a
// button, because the returned buttons are used directly.
void ManagementMapWindow::putDefaultOptions()
{
    const MapOptions defaults = MapOptions::defaults(m_map, context().session);
    orderButton(defaults.order)->setChecked(true);
    if (m_break)
        breakButton(defaults.breakBy)->setChecked(true);
    if (m_year)
        m_year->setText(defaults.year);
    // The two acquisition fields are always created together, so testing one of them covers both.
    if (m_acquisitionFrom) {
        m_acquisitionFrom->setText(defaults.acquisitionFrom);
        m_acquisitionTo->setText(defaults.acquisitionTo);
    }
    if (m_disposalYear)
        m_disposalYear->setText(defaults.disposalYear);
}

MapOptions ManagementMapWindow::options() const
{
    MapOptions o;
    o.criteria = selection().criteria();
    // This assumes a button is checked, which putDefaultOptions does on first activation. With
    // none checked, checkedId() is -1.
    o.order = SelectionOrder(m_order->checkedId());
    // The revaluations map has no break group, so it always reads as None, which is the break its
    // catalogue entry and its print use.
    o.breakBy = m_break ? SelectionBreak(m_break->checkedId()) : SelectionBreak::None;
    if (m_year)
        o.year = m_year->text();
    if (m_acquisitionFrom) {
        o.acquisitionFrom = m_acquisitionFrom->text();
        o.acquisitionTo = m_acquisitionTo->text();
    }
    if (m_disposalYear)
        o.disposalYear = m_disposalYear->text();
    return o;
}

CriteriaPrintWindow::ListQuery ManagementMapWindow::listQuery() const
{
    // The statement is rebuilt from the window's current state each time, so a new order, break or
    // year applies on the next run.
    const MapOptions o = options();
    const SqlDialect& dialect = SqlDialect::of(context().accounting());
    return {MapSelection::listStatement(m_map, o, dialect), MapSelection::parameters(m_map, o, dialect)};
}

LeaveStep ManagementMapWindow::leaveYear(QLineEdit* field, const MapYearCheck& check)
{
    if (!check.accepted()) {
        refuse(check.message);
        // When the check points at the "from" year, focus moves there, unless the field being left
        // is that field. For example, leaving "Até  : " with such a refusal returns Moved, with
        // focus on the "from" field.
        if (check.focusFrom && field != m_acquisitionFrom) {
            m_acquisitionFrom->setFocus(Qt::OtherFocusReason);
            return LeaveStep::Moved;
        }
        return LeaveStep::Stay;
    }
    // A taken year reruns the selection only when its check asks for it, and only once setUpDone()
    // is true.
    if (check.runQuery && setUpDone())
        runSelection();
    return LeaveStep::Proceed;
}

QLineEdit* ManagementMapWindow::refusedYearField(const MapOptions& o) const
{
    switch (m_map) {
    case ManagementMap::Depreciation:
        return m_year;
    case ManagementMap::Acquisitions:
    case ManagementMap::Revaluations: {
        // This repeats the leave checks in their on-screen order: a refused "from" year wins, and
        // otherwise the "to" check's focusFrom picks between the two fields.
        if (!ManagementMaps::leaveAcquisitionFrom(o.acquisitionFrom).accepted())
            return m_acquisitionFrom;
        const MapYearCheck to = ManagementMaps::leaveAcquisitionTo(o.acquisitionFrom, o.acquisitionTo);
        return to.focusFrom ? m_acquisitionFrom : m_acquisitionTo;
    }
    case ManagementMap::Disposals:
        return m_disposalYear;
    }
    return nullptr;
}

std::optional<LaidOutReport> ManagementMapWindow::printReport()
{
    const MapOptions o = options();
    // The years are checked before any read, so a refused year prints nothing and touches no
    // table.
    if (const Expected<void> years = o.checkYears(m_map); !years) {
        refuse(years.error());
        if (QLineEdit* field = refusedYearField(o))
            focusWithoutChecks(field);
        return std::nullopt;
    }
    // Errors from reading or laying out the map go to the error dialog, while year refusals above
    // go through refuse().
    Expected<LaidOutReport> report = ManagementMapPrint::print(context(), m_map, o);
    if (!report) {
        dialogs()->error(report.error());
        return std::nullopt;
    }
    return std::move(*report);
}
