// The criteria-and-print window: rights, first-activation set-up, criteria panel, options, list, preview.
#include "SrcRirivoderov/assets/ui/CriteriaPrintWindow.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/report/ui/ReportPreview.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shown by openData when the general parameters have no row with REGISTO 1; the window then stays
// open with no lookups and no list.
const QString NoParameters = QStringLiteral("Parâmetros Gerais Inexistentes ...");

} // namespace

// Builds the controls only: the button bar, the criteria panel beside the options group, then the
// list grid. No data is opened here; openData does that on the first activation. An empty
// terminate is replaced by one that leaves the event loops with code 0, so rightsCheck can call
// m_terminate without a check.
CriteriaPrintWindow::CriteriaPrintWindow(const CriteriaPrintSetup& setup, AppContext& ctx, Dialogs* dialogs,
                                         QWidget* parent, std::function<void()> terminate)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_setup(setup), m_ctx(ctx),
      m_terminate(terminate ? std::move(terminate) : [] { QCoreApplication::exit(0); }),
      m_selection(setup.variant)
{
    setObjectName(setup.form);
    setWindowTitle(setup.caption);
    // Criteria hints in the first panel, the product tag in the second.
    setHintPanel(HintPanel::First);

    TDTFILES& files = ctx.modules->files;
    // With ownList the window gets a data set of its own on the accounting database, which it owns
    // and closes. Otherwise the list is the shared IMOBMAS set, whose statement closeData puts
    // back to every asset.
    if (setup.ownList) {
        m_ownList = std::make_unique<DataSet>();
        m_ownList->setDatabase(ctx.accounting());
        m_list = m_ownList.get();
    } else {
        m_list = &files.IMOBMAS;
    }

    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    m_print = m_buttons->addCustomButton(QStringLiteral("&Imprimir"), QStringLiteral("Imprimir Relatório"));
    m_print->setObjectName(QStringLiteral("BotPrint"));
    m_print->hide(); // until the rights check shows it
    m_close = m_buttons->addButton(StandardButton::Close);
    m_close->setObjectName(QStringLiteral("BotTerminar"));
    // The navigator and the grid both work on m_list, so they move over the same rows whichever
    // set it is.
    m_navigator = new DataNavigator(m_list, m_buttons);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_buttons->addWidget(m_navigator);
    body()->addWidget(m_buttons);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    // An own list gives the panel no master and no details. With the shared set, the acquisitions
    // and history sets are opened after it.
    m_panel = new AssetSelectionPanel(
        *this, ctx, m_selection, setup.ownList ? nullptr : &files.IMOBMAS,
        setup.ownList ? QList<DataSet*>{} : QList<DataSet*>{&files.IMOBAQUIS, &files.IMOBREINT}, this);
    // Running the panel's query goes through reopenList, so the statement and its values come from
    // this window's listQuery().
    m_panel->setQueryRunner([this] { return reopenList(); });
    // The criteria the setup drops are taken off the panel before it is laid into the window.
    for (SelectionField f : setup.dropped)
        m_panel->dropCriterion(f);
    top->addWidget(m_panel, 0, Qt::AlignTop);

    m_options = new QGroupBox(QStringLiteral("Opções de Listagem"), this);
    m_options->setObjectName(QStringLiteral("GroupOpcoes"));
    m_optionsLayout = new QVBoxLayout(m_options);
    top->addWidget(m_options, 1, Qt::AlignTop);
    body()->addLayout(top);

    m_grid = new DataGrid(m_list, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(setup.columns);
    // Each column as wide as its title or the characters its values take; the designation takes the rest.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < setup.columns.size(); ++c) {
        const DataSetModel::Column& column = setup.columns.at(c);
        const int title = m_grid->horizontalHeader()->fontMetrics().horizontalAdvance(
            column.title.isEmpty() ? column.field : column.title);
        // The width is the larger of title + 20 and chars × digit width + 12. For example, a 60 px
        // title and 8 chars at 7 px give max(80, 68) = 80. A column with no entry in columnChars
        // counts 0 chars, so only its title decides.
        m_grid->setColumnWidth(c, std::max(title + 20, digit * setup.columnChars.value(c) + 12));
        // Only the DESIGN column stretches; the others keep the width set above.
        if (column.field == QLatin1String("DESIGN"))
            m_grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }
    // Tab leaves the grid for the next control instead of moving between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The column titles and four lines at least: at 150 % on a 1366x768 screen the window still fits.
    m_grid->setMinimumHeight(m_grid->verticalHeader()->defaultSectionSize() * 5 + 2 * m_grid->frameWidth() +
                             4);
    body()->addWidget(m_grid, 1);

    connect(m_print, &QToolButton::clicked, this, &CriteriaPrintWindow::BotPrintClick);
    connect(m_close, &QToolButton::clicked, this, &QDialog::close);
}

CriteriaPrintWindow::~CriteriaPrintWindow()
{
    // The grid and the navigator go before the window's own list does.
    delete m_grid;
    m_grid = nullptr;
    // The navigator goes with the bar that holds it. Both go here because m_ownList, a member, is
    // destroyed before the base class deletes the child widgets.
    delete m_buttons;
    m_buttons = nullptr;
}

QButtonGroup* CriteriaPrintWindow::addChoices(const QList<Choice>& choices, bool rerun)
{
    // The group is parented to the window, and each radio gets its Choice id so idClicked reports
    // it.
    auto* group = new QButtonGroup(this);
    // One choice under the other, a gap between groups: the panel stays narrow beside the criteria.
    if (m_optionsLayout->count() > 0)
        m_optionsLayout->addSpacing(fontMetrics().height() / 2);
    // The radios are created in the order given and stacked in that order.
    for (const Choice& c : choices) {
        auto* radio = new QRadioButton(c.caption, m_options);
        radio->setObjectName(c.objectName);
        group->addButton(radio, c.id);
        m_optionsLayout->addWidget(radio);
    }
    if (rerun)
        connect(group, &QButtonGroup::idClicked, this, [this] {
            // m_setUpDone is true only from a successful parameters check in openData until
            // closeData. A choice clicked before set-up, or after a refusal, runs no query.
            if (m_setUpDone)
                runSelection();
        });
    return group;
}

QLineEdit* CriteriaPrintWindow::addOptionField(const QString& caption, const QString& objectName, int digits,
                                               std::function<LeaveStep(const QString&)> onLeave)
{
    // The grid of option fields is made on the first call, after a half-line gap. Its column 2
    // takes the spare width, so captions and fields stay at the left.
    if (!m_optionFields) {
        m_optionsLayout->addSpacing(fontMetrics().height() / 2);
        m_optionFields = new QGridLayout;
        m_optionFields->setColumnStretch(2, 1);
        m_optionsLayout->addLayout(m_optionFields);
    }
    // Each new option field takes the row after those in use, caption in column 0 and field in
    // column 1.
    const int row = m_optionFields->rowCount();
    auto* label = new QLabel(caption, m_options);
    auto* edit = new QLineEdit(m_options);
    edit->setObjectName(objectName);
    // The field is as wide as digits zeros plus 14 px; for example, 6 digits at 7 px give 56 px.
    edit->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits + 14);
    // The buddy lets the caption's shortcut put the focus on the field.
    label->setBuddy(edit);
    m_optionFields->addWidget(label, row, 0);
    m_optionFields->addWidget(edit, row, 1);
    FieldSetup field;
    field.caption = label;
    field.onLeave = std::move(onLeave);
    // Registered like the form's other fields, so Enter moves on from it and onLeave decides
    // whether the focus may go.
    addField(edit, field);
    return edit;
}

void CriteriaPrintWindow::refuse(const QString& message)
{
    dialogs()->beep();
    dialogs()->information(message);
}

void CriteriaPrintWindow::rightsCheck()
{
    // A refused window does nothing on later activations, so the close and the termination are
    // queued once.
    if (m_refused)
        return;
    const AccessRights rights =
        AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session);
    m_rights = rights.formRights(m_setup.form);
    if (m_rights.terminate) {
        // No access: the window goes and the application ends, without a message.
        m_refused = true;
        // Deferred to the event loop, so the window is rejected and the application ended only
        // after the activation that asked has returned.
        QTimer::singleShot(0, this, [this] {
            reject();
            m_terminate();
        });
        return;
    }
    // Imprimir shows only with the IMPRIMIR right; otherwise it stays hidden as the constructor
    // left it.
    m_print->setVisible(m_rights.imprimir);
}

Expected<void> CriteriaPrintWindow::openData()
{
    // After a refusal, openData opens nothing and reports success.
    if (m_refused)
        return {};
    // The options' defaults go in first, then the criteria's defaults.
    putDefaultOptions();
    m_panel->applyDefaults();

    TDTTABELAS& t = m_ctx.modules->tabelas;
    if (Expected<void> opened = t.IMBPARGER.open(); !opened)
        return opened;
    // With the row missing, m_setUpDone stays false, so BotPrintClick and the rerun of choices do
    // nothing afterwards.
    if (!t.IMBPARGER.locate({{QStringLiteral("REGISTO"), 1}})) {
        // The window stays open, without lookups and without a list.
        refuse(NoParameters);
        return {};
    }
    // The cost centres statement takes the working year as WAno before it is opened.
    t.CCUSTO.setParam(QStringLiteral("WAno"), m_ctx.session.workingYear);
    // The first set that fails to open ends openData with its error; the sets opened before it
    // stay open until closeData.
    for (DataSet* set : {&t.CODOFIC, &t.SUCURSAL, &t.CCUSTO})
        if (Expected<void> opened = set->open(); !opened)
            return opened;
    // Set before the first query, so a failing query still leaves printing and reruns available.
    m_setUpDone = true;
    return m_panel->runQuery();
}

void CriteriaPrintWindow::focusStart()
{
    m_panel->firstField()->setFocus(Qt::OtherFocusReason);
}

// Closes the details, then the list; puts in the new statement and its named values; opens the
// list, then the details. A failure returns at once and leaves the later sets closed.
Expected<void> CriteriaPrintWindow::reopenList()
{
    const ListQuery query = listQuery();
    const QList<DataSet*> details =
        m_setup.ownList ? QList<DataSet*>{}
                        : QList<DataSet*>{&m_ctx.modules->files.IMOBAQUIS, &m_ctx.modules->files.IMOBREINT};
    for (DataSet* d : details)
        d->close();
    m_list->close();
    m_list->setSql(query.sql);
    // The values are set after the statement is replaced, each by its name without the colon.
    for (const auto& [name, value] : query.parameters)
        m_list->setParam(name, value);
    if (Expected<void> opened = m_list->open(); !opened)
        return opened;
    for (DataSet* d : details)
        if (Expected<void> opened = d->open(); !opened)
            return opened;
    return {};
}

void CriteriaPrintWindow::runSelection()
{
    // Goes through the panel, so a failure lands on the error display instead of being returned.
    m_panel->runQueryShown();
}

void CriteriaPrintWindow::BotPrintClick()
{
    // Does nothing before set-up or after a refusal, even if the button is visible.
    if (m_refused || !m_setUpDone)
        return;
    std::optional<LaidOutReport> report = printReport();
    // No report means printReport refused and has already shown its message and focused its field.
    if (!report)
        return;
    // The preview takes the report and runs modal over this window.
    ReportPreview preview(std::move(*report), this);
    preview.exec();
}

void CriteriaPrintWindow::closeData()
{
    TDTTABELAS& t = m_ctx.modules->tabelas;
    TDTFILES& files = m_ctx.modules->files;
    // The lookups and the general parameters close whether or not openData got as far as opening
    // them.
    for (DataSet* set : {&t.CODOFIC, &t.SUCURSAL, &t.CCUSTO, &t.IMBPARGER})
        set->close();
    if (m_ownList)
        m_ownList->close();
    // Every form that rewrote the shared asset query puts it back.
    files.IMOBAQUIS.close();
    // The shared set's details close before it. Its statement goes back to every asset while it is
    // closed, so the next form that opens it lists all assets.
    files.IMOBREINT.close();
    files.IMOBMAS.close();
    files.IMOBMAS.setSql(TDTFILES::AllAssets);
    // From here, reruns and printing are off until a new set-up.
    m_setUpDone = false;
}

void CriteriaPrintWindow::done(int result)
{
    // done may run more than once; the data is closed only the first time. Events are disabled
    // first, so no field handler runs while the sets close.
    if (!m_closed) {
        m_closed = true;
        DisableEvents();
        closeData();
    }
    BaseForm::done(result);
}

void CriteriaPrintWindow::showEvent(QShowEvent* event)
{
    // WA_Resized is unset only until something sizes the window, so a size the user chose is kept
    // on later shows.
    if (!testAttribute(Qt::WA_Resized)) {
        // As large as the controls ask, wide enough for the longest hint beside the product tag in the status
        // bar, with room for a few more lines of the list; never smaller than the layout's minimum, and else
        // no larger than the screen leaves room for.
        QSize size = sizeHint();
        // At least the widest hint plus 280 px, which leaves room for the product tag's panel in
        // the status bar.
        size.setWidth(std::max(size.width(), m_panel->widestHint() + 280));
        // Five more rows than the layout asks for.
        size.setHeight(size.height() + m_grid->verticalHeader()->defaultSectionSize() * 5);
        // Bounded to 92 % of the screen's free area; for example, 1366 × 728 free gives at most
        // 1257 × 670.
        if (const QScreen* s = screen())
            size = size.boundedTo(s->availableGeometry().size() * 0.92);
        // The layout's minimum wins over the screen bound.
        resize(size.expandedTo(minimumSizeHint()));
    }
    BaseForm::showEvent(event);
}
