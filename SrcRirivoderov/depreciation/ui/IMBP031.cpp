// The calculation window: layout, rate drop-down, selection dialog, actions through the calculation run.
#include "SrcRirivoderov/depreciation/ui/IMBP031.h"

#include "SrcRirivoderov/assets/SelectionMasterSet.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/report/ValueFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {

// Indexes of the grid's columns, in the order the constructor gives them to setColumns. ColTaxa
// picks the column that gets the rate drop-down and ColDesign the column that stretches, so both
// lists must keep the same order.
enum GridColumn
{
    ColCodigo,
    ColDesign,
    ColTipo,
    ColTaxa,
    ColExercicio,
    ColLiquido
};

// A rate as a plain number in the workstation's notation ("12,5").
QString plainNumber(double v)
{
    // Uses 'g' with 15 significant digits, so a stored 12.5 shows as "12,5" with no trailing zeros
    // where the locale writes a decimal comma.
    return QLocale().toString(v, 'g', 15);
}

// A typed or chosen rate, in the workstation's notation or with a point.
std::optional<double> rateOf(QString text)
{
    // Tries the locale first. If the locale cannot read the text, every comma becomes a point and
    // the C-style parser tries again, so "12,5" and "12.5" can both give 12.5. Text that neither
    // reads, such as "abc", gives nullopt. The parameter is taken by value because replace changes
    // it.
    text = text.trimmed();
    bool ok = false;
    const double rate = QLocale().toDouble(text, &ok);
    if (ok)
        return rate;
    const double plain = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

// The "Taxa" cell: a drop-down of the rates table's rates (10 rows shown).
class RateDelegate : public QStyledItemDelegate
{
public:
    // m_rates points at the window's own list and is not owned. It is read each time an editor
    // opens, so rates loaded later by openData still show up.
    RateDelegate(const QList<double>* rates, QObject* parent) : QStyledItemDelegate(parent), m_rates(rates) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // Editable, so a rate that is not in the rates table can also be typed.
        combo->setEditable(true);
        combo->setMaxVisibleItems(10);
        for (double r : *m_rates)
            combo->addItem(plainNumber(r));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const QVariant rate = index.data(Qt::EditRole);
        // A null rate leaves the combo's text empty rather than showing 0.
        combo->setCurrentText(rate.isNull() ? QString() : plainNumber(rate.toDouble()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Text that rateOf cannot read leaves the cell's value as it was.
        if (const std::optional<double> rate = rateOf(static_cast<QComboBox*>(editor)->currentText()))
            model->setData(index, *rate, Qt::EditRole);
    }

private:
    const QList<double>* m_rates;
};

// A grid over a detail set of the current asset, read only.
DataGrid* pageGrid(DataSet* set, const QList<DataSetModel::Column>& columns, QWidget* parent)
{
    auto* grid = new DataGrid(set, parent);
    grid->setColumns(columns);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Style sheet for the progress gauge; %1 is the colour name of the chunk, the filled part.
QString gaugeStyle(const QString& colour)
{
    return QStringLiteral(
               "QProgressBar { border: 1px solid #808080; background: white; text-align: center; } "
               "QProgressBar::chunk { background-color: %1; }")
        .arg(colour);
}

} // namespace

TIMBF031::TIMBF031(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_ctx(ctx)
{
    // rightsCheck looks up the form's rights by this object name, so changing it changes which
    // rights apply.
    setObjectName(QStringLiteral("TIMBF031"));
    setWindowTitle(QStringLiteral("Cálculo e Simulação de Amortizações"));
    setHintPanel(HintPanel::First);
    TDTFILES& files = ctx.modules->files;
    const ValueFormatter money = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    const auto amount = [money](const QVariant& v) {
        return v.isNull() ? QString() : money.number(v.toDouble());
    };

    auto* buttons = new FormButtonBar(this);
    m_process = buttons->addCustomButton(QStringLiteral("&Processar"), QStringLiteral("Processar"));
    m_process->setObjectName(QStringLiteral("BotProcessa"));
    m_process->hide(); // until the rights check shows it
    m_select = buttons->addCustomButton(QStringLiteral("&Seleccione"), QStringLiteral("Selecção de Bens"));
    m_select->setObjectName(QStringLiteral("BotSelect"));
    m_close = buttons->addButton(StandardButton::Close);
    m_close->setObjectName(QStringLiteral("BotTerminar"));
    // Shown while a pass runs, the only button enabled then.
    m_stop = buttons->addCustomButton(QStringLiteral("&Parar"), QStringLiteral("Parar o Processamento"));
    m_stop->setObjectName(QStringLiteral("BotParar"));
    m_stop->hide();
    body()->addWidget(buttons);

    // Year, months, action and "Só Reconstrução".
    auto* settings = new QGroupBox(this);
    m_settings = settings;
    auto* row = new QHBoxLayout(settings);
    auto* yearCaption = new QLabel(QStringLiteral("Exercício de : "), settings);
    m_year = new QSpinBox(settings);
    m_year->setObjectName(QStringLiteral("Edit_Exerc_Ano"));
    // Years below 1900 cannot be entered. openData later raises the minimum to the run's start
    // year.
    m_year->setRange(1900, CalculationRun::MaximumYear);
    yearCaption->setBuddy(m_year);
    auto* monthsCaption = new QLabel(QStringLiteral("Duodecimos : "), settings);
    m_months = new QSpinBox(settings);
    m_months->setObjectName(QStringLiteral("Edit_RDuodecimos"));
    // Twelfths of a year, from 0 to 11.
    m_months->setRange(0, 11);
    monthsCaption->setBuddy(m_months);
    row->addWidget(yearCaption);
    row->addWidget(m_year);
    row->addSpacing(12);
    row->addWidget(monthsCaption);
    row->addWidget(m_months);
    row->addSpacing(12);
    // The order of these buttons must match the values of CalculationRun::Action. actionButton
    // indexes m_actions by the action's number, and BotProcessaClick reads index 1 as Simulacao
    // and index 2 as Eliminacao.
    const char* names[3] = {"RadVisualizar", "RadSimula", "RadElimina"};
    const QString captions[3] = {QStringLiteral("Visualizar"), QStringLiteral("Simulação"),
                                 QStringLiteral("Eliminação")};
    for (int i = 0; i < 3; ++i) {
        m_actions[i] = new QRadioButton(captions[i], settings);
        m_actions[i]->setObjectName(QString::fromLatin1(names[i]));
        row->addWidget(m_actions[i]);
    }
    // Visualizar is the default action.
    m_actions[0]->setChecked(true);
    row->addSpacing(12);
    m_rebuildOnly = new QCheckBox(QStringLiteral("Só Reconstrução"), settings);
    m_rebuildOnly->setObjectName(QStringLiteral("RadReconstroi"));
    row->addWidget(m_rebuildOnly);
    row->addStretch(1);
    body()->addWidget(settings);

    // The grid of the selected assets.
    m_grid = new DataGrid(&files.IMOBMAS, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Only TAXAACTUAL carries true, and it is the column the rate delegate edits. The two amount
    // columns are formatted with the currency locale's number format, and null amounts show blank.
    m_grid->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código Bem")},
                        {QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")},
                        {QStringLiteral("TIPOIMOB"), QStringLiteral("T.Imo")},
                        {QStringLiteral("TAXAACTUAL"), QStringLiteral("Taxa"), true},
                        {QStringLiteral("SUMUL_EXERC"), QStringLiteral("Amort.Exercício"), false, amount},
                        {QStringLiteral("SUMUL_VALLIQ"), QStringLiteral("Valor Líquido"), false, amount}});
    // Parented to the grid, so it is destroyed with the grid.
    auto* rateDelegate = new RateDelegate(&m_rates, m_grid);
    m_grid->setItemDelegateForColumn(ColTaxa, rateDelegate);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // Leaving the cell saves the asset record at once.
    connect(rateDelegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        // Posts the edited rate and applies it to the database. A failure is shown but the edit is
        // not undone.
        if (Expected<void> saved = saveRecord(); !saved)
            this->dialogs()->error(saved.error());
    });
    // Every size in the window is a multiple of the width of the digit '0', so the layout scales
    // with the font.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The amount columns as wide as the totals under them (18 characters).
    const int amountWidth = digit * 18 + 12;
    // Each column is a number of digits plus 12 pixels of padding; for example, the code column is
    // 10 digits plus 12.
    const int widths[6] = {digit * 10 + 12, digit * 34 + 12, digit * 5 + 12,
                           digit * 7 + 12,  amountWidth,     amountWidth};
    // Assumes exactly six columns, as set above.
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setSectionResizeMode(ColDesign, QHeaderView::Stretch);
    // Always there, so that the totals stay under their columns.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Under the grid: navigator, count and the totals beneath the amount columns.
    auto* foot = new QHBoxLayout;
    foot->setSpacing(0);
    m_navigator = new DataNavigator(&files.IMOBMAS, this);
    foot->addWidget(m_navigator);
    foot->addSpacing(12);
    foot->addWidget(new QLabel(QStringLiteral("Nº de Bens : "), this));
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("LabelNBens"));
    m_count->setMinimumWidth(digit * 8);
    foot->addWidget(m_count);
    foot->addStretch(1);
    foot->addWidget(new QLabel(QStringLiteral("Totais : "), this));
    foot->addSpacing(4);
    // Each total label gets amountWidth, the width of the amount column above it.
    for (QLabel** total : {&m_totalExercicio, &m_totalValorLiquido}) {
        *total = new QLabel(this);
        (*total)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*total)->setFixedWidth(amountWidth);
        (*total)->setFrameShape(QFrame::Panel);
        (*total)->setFrameShadow(QFrame::Sunken);
        foot->addWidget(*total);
    }
    // Leaves a gap as wide as the grid's vertical scroll bar and frames. Together with the scroll
    // bar that is always on, this keeps the two totals lined up under their columns.
    foot->addSpacing(m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth());
    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addLayout(foot);

    // Beside the grid: the gauge (shown during a pass) above the legend of its colours.
    auto* side = new QFrame(this);
    side->setFrameShape(QFrame::StyledPanel);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(8, 8, 8, 8);
    // Vertical, measuring percent (0 to 100).
    m_gauge = new QProgressBar(side);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setOrientation(Qt::Vertical);
    m_gauge->setRange(0, 100);
    m_gauge->setMinimumWidth(digit * 5);
    // The gauge keeps its space while hidden, so the side panel does not change size when a pass
    // shows or hides it.
    QSizePolicy keep = m_gauge->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_gauge->setSizePolicy(keep);
    m_gauge->hide();
    sideLayout->addWidget(m_gauge, 1, Qt::AlignHCenter);
    sideLayout->addSpacing(8);
    const std::pair<const char*, const char*> legend[4] = {{"black", "Preparação Base Dados"},
                                                           {"red", "Simulação Amortizações"},
                                                           {"yellow", "Reconstrucção Valores"},
                                                           {"blue", "Gravação Amortizações"}};
    for (const auto& [colour, text] : legend) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* swatch = new QLabel(side);
        swatch->setFixedSize(digit * 2, digit * 2);
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray;").arg(QString::fromLatin1(colour)));
        line->addWidget(swatch);
        // fromUtf8, because the captions contain accented letters.
        line->addWidget(new QLabel(QString::fromUtf8(text), side), 1);
        sideLayout->addLayout(line);
    }

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(side);
    body()->addLayout(middle, 3);

    // The current asset's pages.
    m_pages = new QTabWidget(this);
    m_pages->addTab(
        pageGrid(&files.IMOBAQUIS,
                 {{QStringLiteral("DATA"), QStringLiteral("Data")},
                  {QStringLiteral("CODDESCRI"), QStringLiteral("Descrição")},
                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Líquido"), false, amount},
                  {QStringLiteral("VALIVADED"), QStringLiteral("IVA Dedutível"), false, amount},
                  {QStringLiteral("VALIVANDED"), QStringLiteral("IVA não Dedutível"), false, amount}},
                 m_pages),
        QStringLiteral(" Valores Aquisição "));
    m_pages->addTab(pageGrid(&files.IMOBREINT,
                             {{QStringLiteral("ANO"), QStringLiteral("Ano")},
                              {QStringLiteral("EXERC_TAXA"), QStringLiteral("Tx %")},
                              {QStringLiteral("DUODECIMOS"), QStringLiteral("Duod.")},
                              {QStringLiteral("VALORACTUAL"), QStringLiteral("Valor Actual"), false, amount},
                              {QStringLiteral("EXERC_VALOR"), QStringLiteral("Exercicio"), false, amount},
                              {QStringLiteral("ACUM_VALOR"), QStringLiteral("Amort. Acum."), false, amount},
                              {QStringLiteral("ACUM_VALLIQ"), QStringLiteral("Valor Líquido"), false, amount},
                              {QStringLiteral("NORMLEG_DESCRI"), QStringLiteral("Legislação")}},
                             m_pages),
                    QStringLiteral(" Amortizações/Reavaliações "));
    m_pages->addTab(pageGrid(&files.IMOBCCUSTO,
                             {{QStringLiteral("CCUSTO"), QStringLiteral("C.Custo")},
                              {QStringLiteral("DESIGN"), QStringLiteral("Designação")},
                              {QStringLiteral("PERC"), QStringLiteral("%")}},
                             m_pages),
                    QStringLiteral(" Distribuição por C.Custo"));
    // Opens on the history page, the page BotProcessaClick also returns to.
    m_pages->setCurrentIndex(1);
    // Switching tabs reopens the detail set behind the new page.
    connect(m_pages, &QTabWidget::currentChanged, this, &TIMBF031::refreshPage);
    // The history page stands on the asset's last row.
    connect(&files.IMOBREINT, &DataSet::opened, this, [&files] { files.IMOBREINT.last(); });
    body()->addWidget(m_pages, 2);

    setTabOrder(m_year, m_months);
    setTabOrder(m_months, m_grid);
    connect(m_process, &QToolButton::clicked, this, &TIMBF031::BotProcessaClick);
    connect(m_select, &QToolButton::clicked, this, &TIMBF031::BotSelectClick);
    connect(m_stop, &QToolButton::clicked, this, &TIMBF031::BotPararClick);
    connect(m_close, &QToolButton::clicked, this, &QDialog::close);
    // Initial size in font units: 140 digits wide and 46 lines high.
    resize(digit * 140, fontMetrics().height() * 46);
}

TIMBF031::~TIMBF031() = default;

// Depends on m_actions being in the order of the Action values.
QRadioButton* TIMBF031::actionButton(CalculationRun::Action a) const
{
    return m_actions[int(a)];
}

// Processar stays hidden unless the user's rights for this form, found by its object name, grant
// processing.
void TIMBF031::rightsCheck()
{
    const AccessRights rights =
        AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session);
    m_process->setVisible(rights.formRights(objectName()).processar);
}

// Builds a new CalculationRun over the shared selection on every activation and routes its
// progress to onProgress. It opens any of the three reference tables that are not yet open and
// stops at the first failure. Only on the first activation after done does it load the rates, set
// the working year and schedule the selection dialog followed by a Visualizar pass.
Expected<void> TIMBF031::openData()
{
    m_run = std::make_unique<CalculationRun>(m_ctx.accounting(), m_ctx.session, m_selection, dialogs());
    m_run->setProgressHandler([this](const CalculationRun::Progress& p) { onProgress(p); });
    // From the start year on; the working year is always reachable.
    m_year->setMinimum(m_run->minimumYear());
    TDTTABELAS& tabelas = m_ctx.modules->tabelas;
    for (DataSet* d : {&tabelas.CODOFIC, &tabelas.SUCURSAL, &tabelas.CCUSTO})
        if (!d->isOpen())
            if (Expected<void> opened = d->open(); !opened)
                return opened;
    // done clears m_firstDone, so the next opening reloads the rates and asks for a selection
    // again.
    if (!m_firstDone) {
        m_firstDone = true;
        Expected<QList<double>> rates = ReferenceTablesGateway(m_ctx.accounting()).rates();
        if (!rates)
            return unexpected(rates.error());
        m_rates = *rates;
        // The working year is text; if it is not a number, toInt gives 0 and the spin box clamps
        // it to its minimum.
        m_year->setValue(m_ctx.session.workingYear.toInt());
        // The selection dialog is modal: it is shown once this activation has ended.
        QTimer::singleShot(0, this, [this] {
            showSelection(true);
            showingPass();
            m_grid->setFocus(Qt::OtherFocusReason);
        });
    }
    return {};
}

void TIMBF031::focusStart()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

// The dialog edits m_selection, which the run and reopenSelection both read. first picks the
// dialog's starting variant for the first showing.
void TIMBF031::showSelection(bool first)
{
    TIMBF022A dialog(m_ctx, m_selection, TIMBF022A::startFor(SelectionVariant::CalculationRun, first),
                     dialogs(), this);
    dialog.exec();
}

// Reopens the assets set on the current selection, along with its three detail sets.
Expected<void> TIMBF031::reopenSelection()
{
    TDTFILES& files = m_ctx.modules->files;
    return SelectionMasterSet::reopen(m_selection, files.IMOBMAS,
                                      {&files.IMOBAQUIS, &files.IMOBREINT, &files.IMOBCCUSTO});
}

// Runs a Visualizar pass for the year in the spin box, passed as four-digit text. The window is
// locked while it runs, and afterwards the grid and totals are refreshed.
void TIMBF031::showingPass()
{
    // There is no run before openData has built one.
    if (!m_run)
        return;
    setRunning(true);
    const CalculationRun::Outcome outcome =
        m_run->visualizar(QString::number(m_year->value()).rightJustified(4, QLatin1Char('0')));
    setRunning(false);
    if (outcome == CalculationRun::Outcome::Cancelled)
        dialogs()->information(CalculationRun::CancelledMessage);
    // A failure was told by the run.
    showGrid(outcome == CalculationRun::Outcome::Done);
}

// Reopens the grid on the selection. When the totals may be stale, meaning the pass did not
// finish, it reloads the run's grid and recomputes them. Either way the totals held by the run are
// shown; if the reload fails, its error is reported and the older totals stay.
void TIMBF031::showGrid(bool totalsFresh)
{
    if (Expected<void> opened = reopenSelection(); !opened)
        dialogs()->error(opened.error());
    if (!totalsFresh) {
        if (m_run->loadGrid())
            m_run->calculaTotais();
        else
            dialogs()->error(m_run->lastError());
    }
    showTotals();
}

void TIMBF031::showTotals()
{
    const ValueFormatter money = ValueFormatter::forLocaleName(m_ctx.config.currencyLocale);
    const CalculationRun::Totals& t = m_run->totals();
    m_count->setText(QString::number(t.count));
    // Right-justified to 18 characters, the same width as the label and the column above it.
    m_totalExercicio->setText(money.currency(t.exercicio).rightJustified(18));
    m_totalValorLiquido->setText(money.currency(t.valorLiquido).rightJustified(18));
    // Puts the grid on its first asset after every refresh.
    m_ctx.modules->files.IMOBMAS.first();
}

// While running, every control except Parar is disabled, so the buttons and closing cannot start
// another run inside a pass.
void TIMBF031::setRunning(bool running)
{
    m_running = running;
    for (QWidget* w : std::initializer_list<QWidget*>{m_settings, m_grid, m_navigator, m_pages, m_process,
                                                      m_select, m_close})
        w->setEnabled(!running);
    m_stop->setEnabled(running);
    m_stop->setVisible(running);
    // Reset so the first visible progress report sets the gauge colour, and an invalid clock lets
    // that report paint at once.
    m_shownPass = -1;
    m_paintClock.invalidate();
    // At the end of a run the gauge is hidden and the status text cleared.
    if (!running) {
        m_gauge->hide();
        setStatusText(0, QString());
    }
}

// Progress callback of the run, called inside processar or visualizar on the same thread.
void TIMBF031::onProgress(const CalculationRun::Progress& p)
{
    // The screen and the user's input are taken care of now and then, not at every step of every asset: a
    // pass over many assets spends its time on them. The end of a pass is always shown.
    if (p.visible && m_paintClock.isValid() && m_paintClock.elapsed() < m_paintInterval)
        return;
    m_paintClock.start();
    // A Simulação takes each asset through the rebuild, the computing and the showing in turn: the gauge
    // has the colour of the step in hand.
    const int pass = int(p.pass);
    if (p.visible && pass != m_shownPass) {
        static const char* colours[3] = {"black", "red", "yellow"};
        m_gauge->setStyleSheet(gaugeStyle(QString::fromLatin1(colours[pass])));
        m_shownPass = pass;
    }
    setStatusText(0, p.status);
    // The gauge is hidden while the run is waiting, even in a visible pass.
    m_gauge->setVisible(p.visible && !p.waiting);
    m_gauge->setValue(p.percent);
    // Paints, and lets "&Parar" be pressed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Reopens only the detail set of the chosen page, so it follows the current asset. It does nothing
// while a run is active, when the assets set is closed, or for an index outside the three pages,
// such as -1.
void TIMBF031::refreshPage(int index)
{
    TDTFILES& files = m_ctx.modules->files;
    DataSet* sets[3] = {&files.IMOBAQUIS, &files.IMOBREINT, &files.IMOBCCUSTO};
    if (index < 0 || index > 2 || m_running || !files.IMOBMAS.isOpen())
        return;
    sets[index]->close();
    if (Expected<void> opened = sets[index]->open(); !opened)
        dialogs()->error(opened.error());
}

// Posts an edit in progress and then applies pending updates. If nothing is pending it succeeds
// without writing, and it returns the first failure.
Expected<void> TIMBF031::saveRecord()
{
    DataSet& assets = m_ctx.modules->files.IMOBMAS;
    if (assets.isEditing())
        if (Expected<void> posted = assets.post(); !posted)
            return posted;
    if (!assets.updatesPending())
        return {};
    return assets.applyUpdates();
}

// The asset record is saved first, so the run reads the rate just typed into the grid.
void TIMBF031::BotProcessaClick()
{
    if (m_running || !m_run)
        return;
    if (Expected<void> saved = saveRecord(); !saved) {
        dialogs()->error(saved.error());
        return;
    }
    CalculationRun::Action action = CalculationRun::Action::Visualizar;
    if (m_actions[1]->isChecked())
        action = CalculationRun::Action::Simulacao;
    else if (m_actions[2]->isChecked())
        action = CalculationRun::Action::Eliminacao;
    // Commits a year still being typed in the spin box before its value is read.
    m_year->interpretText();
    const QString year = QString::number(m_year->value()).rightJustified(4, QLatin1Char('0'));
    const bool rebuildOnly = m_rebuildOnly->isChecked();

    // The outcome decides what follows. For InvalidYear the run has already told the user and
    // nothing is refreshed. Declined and Done refresh nothing more than the page and focus, and
    // Declined skips the grid. A cancellation is announced and then handled like Done and Failed.
    setRunning(true);
    const CalculationRun::Outcome outcome = m_run->processar(action, year, m_months->value(), rebuildOnly);
    setRunning(false);
    switch (outcome) {
    case CalculationRun::Outcome::InvalidYear: // said by the run; nothing changed
        return;
    case CalculationRun::Outcome::Declined:
        break;
    case CalculationRun::Outcome::Cancelled:
        dialogs()->information(CalculationRun::CancelledMessage);
        [[fallthrough]];
    case CalculationRun::Outcome::Done:
    case CalculationRun::Outcome::Failed: // said by the run
        // A rebuild alone leaves the grid's amounts and count as they were.
        if (!(action == CalculationRun::Action::Simulacao && rebuildOnly))
            showGrid(outcome == CalculationRun::Outcome::Done);
        break;
    }
    // Returns to the history page and the grid, except after an invalid year.
    m_pages->setCurrentIndex(1);
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBF031::BotSelectClick()
{
    if (m_running)
        return;
    showSelection(false);
    showingPass();
    m_grid->setFocus(Qt::OtherFocusReason);
}

// Only asks the run to stop; the pass ends at its own next check. Disabling Parar stops a second
// press.
void TIMBF031::BotPararClick()
{
    if (!m_running)
        return;
    m_run->cancel();
    m_stop->setEnabled(false);
}

// Refuses to close while a pass runs. Otherwise it closes the detail sets, the assets set and the
// reference tables, sets the assets set back to all assets, and clears m_firstDone so the next
// opening starts afresh.
void TIMBF031::done(int result)
{
    if (m_running)
        return;
    TDTFILES& files = m_ctx.modules->files;
    for (DataSet* d : {&files.IMOBAQUIS, &files.IMOBREINT, &files.IMOBCCUSTO, &files.IMOBMAS})
        d->close();
    files.IMOBMAS.setSql(TDTFILES::AllAssets);
    TDTTABELAS& tabelas = m_ctx.modules->tabelas;
    for (DataSet* d : {&tabelas.CODOFIC, &tabelas.SUCURSAL, &tabelas.CCUSTO})
        d->close();
    m_firstDone = false;
    BaseForm::done(result);
}
