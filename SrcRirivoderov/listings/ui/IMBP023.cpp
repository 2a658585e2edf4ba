// The asset listing window TIMBF023: its options, list, extra lookups and print of the three reports.
#include "SrcRirivoderov/listings/ui/IMBP023.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "SrcRirivoderov/listings/ListingPrint.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// The window shows the listing's list columns. columnChars gets exactly one entry per column, in
// the same order: 9 for CODIGO and 1 for every other field.
CriteriaPrintSetup listingSetup()
{
    CriteriaPrintSetup s;
    s.form = AssetListing::Window;
    s.caption = AssetListing::Caption;
    s.variant = SelectionVariant::Listing;
    s.columns = AssetListing::listColumns();
    for (const DataSetModel::Column& c : s.columns)
        s.columnChars.append(c.field == QLatin1String("CODIGO") ? 9 : 1);
    return s;
}

} // namespace

TIMBF023::TIMBF023(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : CriteriaPrintWindow(listingSetup(), ctx, dialogs, parent, std::move(terminate))
{
    // Each choice's id is the enum value as an int. This lets options() cast checkedId() straight
    // back, and lets the button lookups below find a button by enum.
    m_order = addChoices(
        {{QStringLiteral("Ordem Númerica"), QStringLiteral("RadioNumerica"), int(SelectionOrder::Numeric)},
         {QStringLiteral("Ordem Alfabética"), QStringLiteral("RadioAlfabetica"),
          int(SelectionOrder::Alphabetic)}},
        true);
    m_kind = addChoices(
        {{QStringLiteral("Listagem Simples"), QStringLiteral("RadioSimples"), int(ListingKind::Simple)},
         {QStringLiteral("Listagem Completa"), QStringLiteral("RadioCompleta"), int(ListingKind::Complete)}},
        false);
    m_break = addChoices({{QStringLiteral("Quebra por Conta"), QStringLiteral("RadioQuebraConta"),
                           int(SelectionBreak::Account)},
                          {QStringLiteral("Quebra por C.Custo"), QStringLiteral("RadioQuebraCCusto"),
                           int(SelectionBreak::CostCentre)}},
                         true);
    // The photograph checkbox comes after the three choice groups, with half a text line of space
    // above it. The stretch keeps the options packed at the top of the panel.
    optionsLayout()->addSpacing(fontMetrics().height() / 2);
    m_photograph = new QCheckBox(QStringLiteral("Imprime Fotografia?"), optionsPanel());
    m_photograph->setObjectName(QStringLiteral("CheckFotografia"));
    optionsLayout()->addWidget(m_photograph);
    optionsLayout()->addStretch(1);
}

// QButtonGroup::button returns nullptr for an id with no button; SelectionOrder::OfficialCode, for
// instance, has none. The defaults used by putDefaultOptions are all values that have buttons.
QAbstractButton* TIMBF023::orderButton(SelectionOrder order) const
{
    return m_order->button(int(order));
}

QAbstractButton* TIMBF023::kindButton(ListingKind kind) const
{
    return m_kind->button(int(kind));
}

QAbstractButton* TIMBF023::breakButton(SelectionBreak breakBy) const
{
    return m_break->button(int(breakBy));
}

// Criteria come from the selection panel. Order, kind and break are the checked buttons' ids cast
// back to their enums.
ListingOptions TIMBF023::options() const
{
    ListingOptions o;
    o.criteria = selection().criteria();
    o.order = SelectionOrder(m_order->checkedId());
    o.kind = ListingKind(m_kind->checkedId());
    o.breakBy = SelectionBreak(m_break->checkedId());
    o.photograph = m_photograph->isChecked();
    return o;
}

// The window's defaults are taken from ListingOptions::defaults, so the window starts with the
// same options the print forms assume.
void TIMBF023::putDefaultOptions()
{
    const ListingOptions defaults = ListingOptions::defaults(context().session);
    orderButton(defaults.order)->setChecked(true);
    kindButton(defaults.kind)->setChecked(true);
    breakButton(defaults.breakBy)->setChecked(true);
    m_photograph->setChecked(defaults.photograph);
}

// The list query is built from the current options, so the list follows the chosen order and
// break. Parameters are bound in the accounting database's SQL dialect.
CriteriaPrintWindow::ListQuery TIMBF023::listQuery() const
{
    const ListingOptions o = options();
    return {o.statement(), SelectionQuery::parameters(o.criteria, SqlDialect::of(context().accounting()))};
}

// Failures, option checks included, are shown in an error dialog. std::nullopt then means there is
// nothing to preview.
std::optional<LaidOutReport> TIMBF023::printReport()
{
    Expected<LaidOutReport> report = ListingPrint::print(context(), options());
    if (!report) {
        dialogs()->error(report.error());
        return std::nullopt;
    }
    return std::move(*report);
}

// When the base open fails or setup is not done, its result is returned and PARDES is left
// untouched. Otherwise PARDES is closed first, so reopening it picks up WAno as the session's
// working year.
Expected<void> TIMBF023::openData()
{
    if (Expected<void> opened = CriteriaPrintWindow::openData(); !opened || !setUpDone())
        return opened;
    DataSet& pardes = context().modules->tabelas.PARDES;
    pardes.close();
    pardes.setParam(QStringLiteral("WAno"), context().session.workingYear);
    return pardes.open();
}

// PARDES is closed before the base class finishes, undoing what openData opened.
void TIMBF023::done(int result)
{
    context().modules->tabelas.PARDES.close();
    CriteriaPrintWindow::done(result);
}
