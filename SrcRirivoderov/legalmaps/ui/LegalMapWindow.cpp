// The legal maps' parameter window: year, rights, first-activation set-up, build with gauge and grid,
// preview.
#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapEntriesModel.h"
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"
#include "platform/data/TransactionGuard.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/report/ui/ReportPreview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Shown with a beep by showMessage when the general parameters row is missing; openData then
// returns success but leaves the work rows uncleared, the grid unloaded and m_setUpDone false.
const QString NoParameters = QStringLiteral("Parâmetros Gerais Inexistentes ...");

// The form guarding the map: the one of the rights table with the map's program in chapter "Mapas Legais".
QString formOf(const LegalMapInfo& info)
{
    // Returns the form of the first entry whose chapter and program both match; when none matches
    // the empty string becomes the window's object name, and rightsCheck then asks formRights for
    // that empty name.
    for (const GuardedProgram& p : AccessRights::programs())
        if (p.chapter == LegalMaps::Chapter && p.program == info.program)
            return p.form;
    return {};
}

QString yearText(int year)
{
    // Pads on the left with zeros to four characters, e.g. 987 becomes "0987"; the only caller
    // passes the year spin box's value, whose range of 1900 to 9999 already gives four digits,
    // e.g. 2009 stays "2009".
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

} // namespace

// Builds the whole window once: button bar, options row, grid, tab order and size; data is loaded
// later by openData. An empty terminate is replaced by one that leaves the event loops with code
// 0, so m_terminate can always be called.
LegalMapWindow::LegalMapWindow(LegalMap map, AppContext& ctx, Dialogs* dialogs, QWidget* parent,
                               std::function<void()> terminate)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_map(map), m_ctx(ctx),
      m_terminate(terminate ? std::move(terminate) : [] { QCoreApplication::exit(0); })
{
    const LegalMapInfo& info = LegalMaps::info(map);
    // rightsCheck looks the rights up by objectName(), so the form name must be set here, before
    // any activation.
    setObjectName(formOf(info));
    setWindowTitle(info.caption);
    setHintPanel(HintPanel::None);

    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    m_print = m_buttons->addCustomButton(QStringLiteral("&Imprimir"), QStringLiteral("Imprimir Relatório"));
    m_print->setObjectName(QStringLiteral("BotPrint"));
    m_print->hide(); // until the rights check shows it
    m_close = m_buttons->addButton(StandardButton::Close);
    m_close->setObjectName(QStringLiteral("BotTerminar"));
    body()->addWidget(m_buttons);

    auto* options = new QGroupBox(QStringLiteral("Opções de Listagem"), this);
    auto* optionsRow = new QHBoxLayout(options);
    auto* yearCaption = new QLabel(QStringLiteral("Exercício de : "), options);
    m_year = new QSpinBox(options);
    m_year->setObjectName(QStringLiteral("Edit_Exerc_Ano"));
    m_year->setRange(1900, 9999);
    // Room for five '0' digits plus a 40-pixel margin, so a four-digit year is never cut off.
    m_year->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
    yearCaption->setBuddy(m_year);
    optionsRow->addWidget(yearCaption);
    optionsRow->addWidget(m_year);
    // Only Modelo 32 creates the nature and method boxes; on every other map m_nature and m_method
    // stay null, and modelo32Scope and the tab order check for that.
    if (map == LegalMap::Modelo32) {
        optionsRow->addSpacing(12);
        auto* natureCaption = new QLabel(QStringLiteral("Natureza : "), options);
        m_nature = new QComboBox(options);
        m_nature->setObjectName(QStringLiteral("ComboNatureza"));
        for (Modelo32Nature n : Modelo32::natures())
            m_nature->addItem(Modelo32::caption(n), int(n));
        natureCaption->setBuddy(m_nature);
        optionsRow->addWidget(natureCaption);
        optionsRow->addWidget(m_nature);
        optionsRow->addSpacing(12);
        auto* methodCaption = new QLabel(QStringLiteral("Método : "), options);
        m_method = new QComboBox(options);
        m_method->setObjectName(QStringLiteral("ComboMetodo"));
        for (Modelo32Method m : Modelo32::methods())
            m_method->addItem(Modelo32::caption(m), int(m));
        // Preselects the method stored in the installation's settings file; a key that methodByKey
        // does not recognise falls back to StraightLine.
        const Modelo32Method installed = Modelo32::methodByKey(Modelo32Settings::read(ctx.config.path).method)
                                             .value_or(Modelo32Method::StraightLine);
        m_method->setCurrentIndex(m_method->findData(int(installed)));
        methodCaption->setBuddy(m_method);
        optionsRow->addWidget(methodCaption);
        optionsRow->addWidget(m_method);
    }
    optionsRow->addSpacing(24);
    m_gaugeCaption = new QLabel(QStringLiteral("Cálculo"), options);
    optionsRow->addWidget(m_gaugeCaption);
    m_gauge = new QProgressBar(options);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setTextVisible(true);
    m_gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #808080; background: white; "
                                          "text-align: center; } "
                                          "QProgressBar::chunk { background-color: red; }"));
    m_gauge->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The gauge keeps its room while hidden, so the panel does not jump when a build starts.
    QSizePolicy keep = m_gauge->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_gauge->setSizePolicy(keep);
    // Hidden until BotPrintClick shows it for a build.
    m_gauge->hide();
    optionsRow->addWidget(m_gauge, 1);
    body()->addWidget(options);

    m_entries = new LegalMapEntriesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_entries);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Single-row selection and no editing: the grid only displays the entries the build makes.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->verticalHeader()->setMinimumWidth(14);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: black; "
                                         "border: 1px solid #a0a0a0; padding: 2px; } "
                                         "QTableCornerButton::section { background-color: %1; "
                                         "border: 1px solid #a0a0a0; }")
                              .arg(FormColors::gridFixed().name()));
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in '0' digits, each column getting digit * n + 12 pixels, e.g. with a
    // 7-pixel digit the sixth column is 7 * 36 + 12 = 264. The array is sized by ColumnCount, so a
    // column without its own initializer gets 0 digits and only 12 pixels.
    const int widths[LegalMapEntriesModel::ColumnCount] = {8, 14, 9, 7, 8, 36, 8};
    for (int c = 0; c < LegalMapEntriesModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, digit * widths[c] + 12);
    // Designacao stretches to take whatever width is left, so its fixed width above is a minimum
    // only while the grid is narrower.
    m_grid->horizontalHeader()->setSectionResizeMode(LegalMapEntriesModel::Designacao, QHeaderView::Stretch);
    body()->addWidget(m_grid, 1);

    // A non-null m_nature means the Modelo 32 boxes exist, and focus then passes year, nature,
    // method, grid.
    if (m_nature) {
        setTabOrder(m_year, m_nature);
        setTabOrder(m_nature, m_method);
        setTabOrder(m_method, m_grid);
    } else {
        setTabOrder(m_year, m_grid);
    }
    connect(m_print, &QToolButton::clicked, this, &LegalMapWindow::BotPrintClick);
    connect(m_close, &QToolButton::clicked, this, &QDialog::close);

    // Wide enough for the grid's columns, never wider or taller than the screen leaves room for.
    int width = 80;
    // The width is 80 plus the column widths set above, e.g. columns totalling 600 pixels give
    // 680; the height is 30 text lines.
    for (int c = 0; c < LegalMapEntriesModel::ColumnCount; ++c)
        width += m_grid->columnWidth(c);
    QSize size(width, fontMetrics().height() * 30);
    // A window with no screen yet keeps the unbounded size; otherwise each side is cut to 90% of
    // the available screen.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 0.9);
    resize(size);
}

LegalMapWindow::~LegalMapWindow() = default;

// Fills each part of the scope from its combo box's item data; on maps other than Modelo 32 the
// scope keeps its default-constructed fields.
Modelo32Scope LegalMapWindow::modelo32Scope() const
{
    Modelo32Scope scope;
    if (m_nature)
        scope.nature = Modelo32Nature(m_nature->currentData().toInt());
    if (m_method)
        scope.method = Modelo32Method(m_method->currentData().toInt());
    return scope;
}

void LegalMapWindow::rightsCheck()
{
    // Runs on every activation; once access was refused it does nothing more, so the queued
    // termination is scheduled only once.
    if (m_refused)
        return;
    AccessRights rights;
    if (m_ctx.modules) {
        // With loaded data modules the session's rights rows are used; without them the rows are
        // read from the accounting database, and a read error is shown while the default
        // AccessRights answers formRights.
        rights = AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session);
    } else if (Expected<AccessRights> loaded = AccessRights::load(m_ctx.accounting(), m_ctx.session);
               loaded) {
        rights = *loaded;
    } else {
        dialogs()->error(loaded.error());
    }
    m_rights = rights.formRights(objectName());
    if (m_rights.terminate) {
        // No access: the window goes and the application ends, without a message.
        m_refused = true;
        // A zero-delay timer runs reject and terminate from the event loop after this activation
        // has returned, not inside it.
        QTimer::singleShot(0, this, [this] {
            reject();
            m_terminate();
        });
        return;
    }
    // Repeated on each check, so the button's visibility always follows the latest imprimir right.
    m_print->setVisible(m_rights.imprimir);
}

Expected<void> LegalMapWindow::openData()
{
    if (m_refused)
        return {};
    // A working year that is not a number gives 0, outside the range, so the spin box then keeps
    // its current value.
    const int working = m_ctx.session.workingYear.toInt();
    if (working >= m_year->minimum() && working <= m_year->maximum())
        m_year->setValue(working);

    QSqlDatabase db = m_ctx.accounting();
    const Expected<bool> parameters = ParametersGateway::registo1Exists(db);
    // A failed read is returned as an error; a read that succeeds but finds no row is not an
    // error, and is handled below.
    if (!parameters)
        return unexpected(parameters.error());
    if (!*parameters) {
        // The window stays open, without its set-up.
        showMessage(NoParameters);
        return {};
    }

    // A map left by an earlier opening of any legal map window is never shown.
    LegalMapTablesGateway tables(db);
    // The delete runs in its own transaction; if it cannot begin, that failure is returned and
    // nothing is deleted.
    TransactionGuard guard(db);
    if (!guard.begun())
        return guard.begun();
    if (Expected<void> cleared = tables.clearUserMap(m_ctx.session.userCode); !cleared)
        return cleared;
    if (Expected<void> committed = guard.commit(); !committed)
        return committed;
    // The grid is loaded only after the commit, so it reads the table with the user's rows already
    // gone.
    if (Expected<void> loaded = m_entries->load(db, m_ctx.session.userCode); !loaded)
        return loaded;
    // Set only when the delete, the commit and the load all succeeded; any early return leaves it
    // false.
    m_setUpDone = true;
    return {};
}

void LegalMapWindow::focusStart()
{
    m_year->setFocus(Qt::OtherFocusReason);
    // Selecting the text makes the first keystroke replace the whole year.
    m_year->selectAll();
}

void LegalMapWindow::showMessage(const QString& message)
{
    // The beep always comes before the message; the build's notifications and the print's messages
    // also come through here.
    dialogs()->beep();
    dialogs()->information(message);
}

void LegalMapWindow::BotPrintClick()
{
    // The build runs on this thread and pumps events from its progress callback, so a click
    // delivered meanwhile returns at once; a refused window never builds.
    if (m_building || m_refused)
        return;
    m_building = true;
    // Commits text typed but not yet accepted by the spin box, so value() is the year the user
    // sees.
    m_year->interpretText();
    const QString year = yearText(m_year->value());
    const QString user = m_ctx.session.userCode;
    QSqlDatabase db = m_ctx.accounting();

    // The builder gets both the session's working year and, through build, the year chosen here.
    LegalMapBuilder builder(db, user, m_ctx.session.workingYear);
    builder.setNotify([this](const QString& message) { showMessage(message); });
    builder.setModelo32(modelo32Scope(), Modelo32Settings::read(m_ctx.config.path));
    // The grid is emptied first; during the build each progress call makes it follow the builder's
    // entries.
    m_entries->clear();
    m_gauge->show();
    m_gauge->setValue(0);
    FillControl control;
    // Percentage as done * 100 / total in 64 bits, so large counts cannot overflow, e.g. 37 of 150
    // gives 24; a total of 0 shows 0. The callback holds builder by reference, which stays valid
    // because build is called within this method.
    control.progress = [this, &builder](const FillProgress& p) {
        m_entries->follow(builder.entries());
        m_gauge->setValue(p.total > 0 ? int(qint64(p.done) * 100 / p.total) : 0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const Expected<LegalMapBuilder::Outcome> built = builder.build(m_map, year, control);
    m_gauge->hide();
    // The grid shows what the table holds now (nothing after a build that failed).
    if (Expected<void> loaded = m_entries->load(db, user); !loaded)
        dialogs()->error(loaded.error());
    // Cleared before the preview opens, so the flag covers only the build and the reload.
    m_building = false;

    if (!built) {
        // The build's own messages were shown as they arose; anything else is an error.
        if (!builder.messages().contains(built.error()))
            dialogs()->error(built.error());
        return;
    }
    // A build that ended in any result other than Completed stops here, with no preview and no
    // further message from this method.
    if (built->result != FillResult::Completed)
        return;

    Expected<LegalMapLayout::Frame> frame = LegalMapLayout::frameOf(m_ctx);
    if (!frame) {
        dialogs()->error(frame.error());
        return;
    }
    // Read again from the combos, which could not change during the build because user input was
    // held back.
    frame->modelo32 = modelo32Scope();
    Expected<LaidOutReport> report = LegalMapLayouts::of(m_map).print(
        db, user, year, *frame, [this](const QString& message) { showMessage(message); });
    if (!report) {
        dialogs()->error(report.error());
        return;
    }
    ReportPreview preview(std::move(*report), this);
    // Modal over this window; the method returns only when the preview is closed.
    preview.exec();
}
