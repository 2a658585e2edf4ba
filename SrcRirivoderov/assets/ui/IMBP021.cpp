// The asset card: record list, fields of pages 0 and 1, panels, commands and the steps that save the record.
#include "SrcRirivoderov/assets/ui/IMBP021.h"

#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/assets/AssetPhoto.h"
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/ui/AssetCostCentresPage.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "SrcRirivoderov/assets/ui/AssetMasterLayout.h"
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"
#include "SrcRirivoderov/assets/ui/AssetPhotoPanel.h"
#include "SrcRirivoderov/assets/ui/DateBinding.h"
#include "SrcRirivoderov/assets/ui/EventHook.h"
#include "SrcRirivoderov/assets/ui/ImportReportWindow.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "SrcRirivoderov/tables/ui/IMBP003.h"
#include "SrcRirivoderov/tables/ui/IMBP004.h"
#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataFieldLink.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Lookup = AssetCardLookups::Field;
using Order = AssetCardLookups::SearchOrder;

// The asset number column. edit() and caption() match it in any case and answer with the code
// editor, which is not in m_fields.
const QString Codigo = QStringLiteral("CODIGO");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// These two columns are bound through DateBinding instead of a field link, and are converted on
// every leave, even while cancelling.
bool isDate(const QString& column)
{
    return column == QLatin1String("INIUTIL") || column == QLatin1String("DATALIENA");
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Building

TIMBF021::TIMBF021(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_ctx(ctx),
      m_exportFolder(QDir::tempPath()), m_exportOpener(&GridToSpreadsheet::openWithDesktop)
{
    // The constructor builds every control but opens no data; openData does that.
    setObjectName(QStringLiteral("TIMBF021"));
    setWindowTitle(QStringLiteral("Abertura de Bens"));
    setHintPanel(HintPanel::First);
    TDTTABELAS& t = ctx.modules->tabelas;
    // The lookups work on the accounting database and working year, with the official codes,
    // branches and cost centres sets.
    m_lookups = std::make_unique<AssetCardLookups>(ctx.accounting(), ctx.session.workingYear, t.CODOFIC,
                                                   t.SUCURSAL, t.CCUSTO);

    // The order matters. The page builders fill m_fields, which setUpFieldSteps and setTabOrders
    // walk, and addDetailPages needs m_pages and m_pageHooks from the loop below.
    buildToolBar();
    body()->addWidget(buildTop());
    body()->addWidget(buildMiddle());
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    // The tab bar takes the focus only by a click, so Tab never stops on it.
    m_notebook->tabBar()->setFocusPolicy(Qt::ClickFocus);
    m_notebook->addTab(buildPage0(), QStringLiteral("Identificação"));
    m_notebook->addTab(buildPage1(), QStringLiteral("Acum.Inic./Contabilidade"));
    // Pages 2 to 4 start as empty containers with zero-margin layouts; plugPage later puts each
    // detail page into its container.
    for (const char* title : {"Val. Aquisição", "Amortiz./Reavaliações", "Distribuição C.Custo"}) {
        auto* container = new QWidget;
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        m_notebook->addTab(container, QString::fromUtf8(title));
    }
    for (int i = 0; i < m_notebook->count(); ++i) {
        // Pages are panels: the form's colour, on which the captions' colours show.
        QWidget* pageWidget = m_notebook->widget(i);
        QPalette pal = pageWidget->palette();
        pal.setColor(QPalette::Window, FormColors::background());
        pageWidget->setPalette(pal);
        pageWidget->setAutoFillBackground(true);
        m_pages.append(pageWidget);
        // m_pageHooks runs in step with m_pages, with one empty entry per page until plugPage
        // fills it.
        m_pageHooks.append(PageHooks{});
    }
    body()->addWidget(m_notebook, 1);
    buildExportGrid();
    setUpFieldSteps();
    setTabOrders();
    addDetailPages();

    // Choosing a tab runs that page's enterPage hook, if it has one; pages 0 and 1 have none.
    connect(m_notebook, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_pageHooks.size() && m_pageHooks.at(index).enterPage)
            m_pageHooks.at(index).enterPage();
    });
    // A tab is changed only once the field being left let the focus go (the tab bar takes it on the press).
    m_notebook->tabBar()->installEventFilter(new EventHook(this, [this](QObject*, QEvent* e) {
        // The press is swallowed unless the tab bar holds the focus by then, so a field whose
        // leave step kept the focus also keeps its page.
        return e->type() == QEvent::MouseButtonPress && !m_notebook->tabBar()->hasFocus();
    }));
    // Ctrl+Tab and its kin would hide the field being edited before it is left.
    m_notebook->installEventFilter(new EventHook(this, [](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl with Tab, Backtab, PageUp or PageDown is swallowed; every other key goes on to the
        // notebook.
        return (k->modifiers() & Qt::ControlModifier) &&
               (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
                k->key() == Qt::Key_PageDown);
    }));

    DataSet& ds = master();
    // The value and date panels follow every move, row change, state change and reset of the
    // master set.
    for (auto signal : {&DataSet::currentChanged, &DataSet::rowChanged})
        connect(&ds, signal, this, [this] { refreshRecordPanels(); });
    connect(&ds, &DataSet::stateChanged, this, [this] { refreshRecordPanels(); });
    connect(&ds, &DataSet::rowsReset, this, [this] { refreshRecordPanels(); });
    connect(&ds, &DataSet::currentChanged, this, [this] {
        // The whole record is shown on a move only while the data is open. It is not shown during
        // an insertion, whose blank state pressInsert sets, nor during reread, which shows the
        // record once it has found it.
        if (m_dataOpen && !m_inserting && !m_rereading)
            showRecord();
    });

    // Until the data is open: no names, totals at 0; cancelling stays on until the list is first entered.
    clearNames();
    setSums(0, 0, 0);
    m_notebook->setCurrentIndex(0);
    resize(1260, 780);
}

TIMBF021::~TIMBF021() = default;

void TIMBF021::buildToolBar()
{
    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    // Each command's button is kept in m_commands under its Command value; button() gives null for
    // a command never added.
    m_commands.insert(int(Command::Inserir), m_buttons->addButton(StandardButton::Insert));
    m_commands.insert(int(Command::Cancelar), m_buttons->addButton(StandardButton::Cancel));
    m_commands.insert(int(Command::Eliminar), m_buttons->addButton(StandardButton::Delete));
    const auto custom = [this](Command c, const char* caption, const char* hint, const char* name) {
        QToolButton* b = m_buttons->addCustomButton(QString::fromUtf8(caption), QString::fromUtf8(hint));
        b->setObjectName(QLatin1String(name));
        m_commands.insert(int(c), b);
        return b;
    };
    custom(Command::Numer, "&Numer", "Busca Numérica", "BotNumer");
    custom(Command::Alfab, "&Alfab.", "Busca Alfabética", "BotAlfab");
    custom(Command::Exportar, "Exportar para Excel", "Exportar para Excel", "BotExcel");
    custom(Command::Importar, "Importar", "Importar fichas de bens de uma folha de cálculo", "BotImportar");
    m_commands.insert(int(Command::Terminar), m_buttons->addButton(StandardButton::Close));
    body()->addWidget(m_buttons);

    connect(button(Command::Inserir), &QToolButton::clicked, this, &TIMBF021::pressInsert);
    connect(button(Command::Cancelar), &QToolButton::clicked, this, &TIMBF021::pressCancel);
    connect(button(Command::Eliminar), &QToolButton::clicked, this, &TIMBF021::pressDelete);
    // Terminar closes through QDialog::close, so done() runs and closes the data.
    connect(button(Command::Terminar), &QToolButton::clicked, this, &QDialog::close);
    // Numer and Alfab act only while the list has the focus; search checks this.
    connect(button(Command::Numer), &QToolButton::clicked, this, [this] { search(Order::ByCode); });
    connect(button(Command::Alfab), &QToolButton::clicked, this, [this] { search(Order::ByName); });
    connect(button(Command::Exportar), &QToolButton::clicked, this, &TIMBF021::exportToSpreadsheet);
    connect(button(Command::Importar), &QToolButton::clicked, this, &TIMBF021::importRegister);
}

QWidget* TIMBF021::buildTop()
{
    auto* top = new QWidget(this);
    // The layout builder hands back the code caption and editor, and passes each field it lays out
    // to bindRecordField.
    AssetMasterLayout::buildTop(top, &m_codeCaption, &m_codeEdit,
                                [this](AssetMasterLayout::Field& f) { bindRecordField(f); });
    return top;
}

QWidget* TIMBF021::buildMiddle()
{
    auto* middle = new QWidget(this);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);

    // The record list with its navigator.
    auto* listSide = new QVBoxLayout;
    DataSet* ds = &master();
    // The grid asks for a search in an order, as the Numer and Alfab buttons do.
    m_grid = AssetMasterLayout::buildRecordList(ds, middle, [this](Order order) { search(order); });
    listSide->addWidget(m_grid, 1);
    m_navigator = new DataNavigator(ds, middle);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    listSide->addWidget(m_navigator, 0, Qt::AlignLeft);
    row->addLayout(listSide, 1);

    // Value panels: the movements' sums, the record's accumulated values and its dates.
    const auto addValues = [this](QGridLayout* grid, int column,
                                  const QList<QPair<const char*, const char*>>& items, bool currency) {
        // Every value label goes into m_panelValues under its column name; setSums and
        // refreshRecordPanels set them through that key.
        AssetMasterLayout::addValues(grid, column, items, currency, m_panelValues);
    };
    auto* values = AssetMasterLayout::panel(middle);
    values->setObjectName(QStringLiteral("PanelValores"));
    auto* valueGrid = new QGridLayout(values);
    valueGrid->setVerticalSpacing(3);
    // This column shows the sums of the asset's movements, set by setSums and not read from the
    // record.
    addValues(valueGrid, 0,
              {{"VALLIQUIDO", "Valor Liquido : "},
               {"VALIVADED", "IVA Dedutível : "},
               {"VALIVANDED", "IVA não Ded.: "}},
              true);
    valueGrid->setRowStretch(5, 1);
    // This column shows the record's own accumulated values, which refreshRecordPanels reads from
    // the master set.
    addValues(valueGrid, 2,
              {{"VALRESIDUAL", "Val. Residual : "},
               {"VALAQUI", "Tot. Aquisição : "},
               {"VALAMORACUM", "Amort. Acum. : "},
               {"VALORACTUAL", "Valor Actual : "},
               {"VALAREINT", "Val. p/ Reint. : "}},
              true);
    valueGrid->setHorizontalSpacing(6);
    auto* dates = AssetMasterLayout::panel(middle);
    dates->setObjectName(QStringLiteral("PanelDatas"));
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->setVerticalSpacing(3);
    // The record's dates, shown as day/month/year by refreshRecordPanels.
    addValues(dateGrid, 0,
              {{"DATAABERTURA", "Data Abertura : "},
               {"DATAULTAQUI", "Últ.Aqui .: "},
               {"DATAULTAMOR", "Últ.Amort. : "},
               {"DATAULTREAV", "Últ.Reav. : "}},
              false);
    dateGrid->setRowStretch(4, 1);
    auto* panels = new QVBoxLayout;
    panels->addWidget(values);
    panels->addWidget(dates);
    panels->addStretch(1);
    row->addLayout(panels);

    auto* photo = new QFrame(middle);
    photo->setObjectName(QStringLiteral("PhotoPanel"));
    photo->setFrameShape(QFrame::StyledPanel);
    photo->setFrameShadow(QFrame::Sunken);
    // The photograph panel keeps a fixed 230 px width; the record list takes the width that is
    // left.
    photo->setFixedWidth(230);
    m_photoContainer = photo;
    auto* photoLayout = new QVBoxLayout(m_photoContainer);
    photoLayout->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_photoContainer);
    // The middle is at least 260 px high, or sixteen lines if the font is larger; for example, 18
    // px lines give 288.
    middle->setFixedHeight(std::max(260, fontMetrics().height() * 16));
    return middle;
}

void TIMBF021::bindRecordField(AssetMasterLayout::Field& laid)
{
    // The layout's description is copied into m_fields; added refers to that copy, which the steps
    // below work on.
    Field f;
    f.column = laid.column;
    f.page = laid.page;
    f.caption = laid.caption;
    f.editor = laid.editor;
    f.name = laid.name;
    f.lookup = laid.lookup;
    m_fields.push_back(f);
    Field& added = m_fields.back();

    const QString column = laid.column;
    FieldSetup setup;
    setup.caption = added.caption;
    setup.hint = laid.hint;
    setup.kind = laid.kind;
    // The leave step finds the field again by column each time instead of holding the element. If
    // the column is not found, the step proceeds.
    setup.onLeave = [this, column](const QString& text) {
        Field* fld = field(column);
        return fld ? leaveField(*fld, text) : LeaveStep::Proceed;
    };
    // Date columns get a DateBinding and are only registered as fields; every other column is
    // bound through a link that writes typed text.
    if (isDate(column)) {
        if (column == QLatin1String("INIUTIL"))
            added.editor->setInputMask(QStringLiteral("99/99/9999"));
        added.dateBinding = new DateBinding(added.editor, &master(), column);
        addField(added.editor, setup);
    } else {
        // The link is kept so openFieldLookup can write a picked key through it.
        added.link = bindField(added.editor, &master(), column, setup);
    }
}

QWidget* TIMBF021::buildPage0()
{
    const AssetMasterLayout::Page0 built =
        AssetMasterLayout::buildPage0([this](AssetMasterLayout::Field& f) { bindRecordField(f); });
    // Beside the official code and the branch, the buttons of their tables.
    QWidget* page = built.page;
    // The table buttons take no focus, so Tab never stops on them. They are kept in m_commands, so
    // disableAll turns them off as well.
    const auto tableButton = [this, page](Command c, const char* caption, const char* name) {
        auto* b = new QToolButton(page);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(caption));
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        m_commands.insert(int(c), b);
        // Each button opens its reference table's form and then reopens the lookup set.
        connect(b, &QToolButton::clicked, this, [this, c] { openReferenceTable(c); });
        return b;
    };
    // The buttons sit in column 3 of the coded fields' grid, at rows 1 and 2.
    built.coded->addWidget(
        tableButton(Command::CodigosOficiais, "Abertura de Códigos Oficiais", "BotCodOfic"), 1, 3);
    built.coded->addWidget(tableButton(Command::Sucursais, "Abertura de Sucursais", "BotSucursal"), 2, 3,
                           Qt::AlignLeft);
    return page;
}

QWidget* TIMBF021::buildPage1()
{
    return AssetMasterLayout::buildPage1(AssetMasterLayout::cardAccounts(),
                                         [this](AssetMasterLayout::Field& f) { bindRecordField(f); });
}

void TIMBF021::buildExportGrid()
{
    // The export grid shows the master set with every export column. It stays hidden, and only
    // exportToSpreadsheet reads it.
    m_exportGrid = new DataGrid(&master(), this);
    m_exportGrid->setObjectName(QStringLiteral("DBGridExcel"));
    QList<DataSetModel::Column> columns;
    for (const AssetExportColumns::Column& c : AssetExportColumns::all())
        columns.append({c.field, c.title});
    m_exportGrid->setColumns(columns);
    m_exportGrid->setFocusPolicy(Qt::NoFocus);
    m_exportGrid->hide();
}

void TIMBF021::setUpFieldSteps()
{
    // The record list and the code are fields of the form: their hints and leave steps.
    FieldSetup list;
    list.hint = QStringLiteral("Teclas <INS> Procura Numérica, <CTRL+INS> Procura Alfabética");
    // Leaving the list puts the record into editing; entering it again, through the enter step,
    // saves it.
    list.onLeave = [this](const QString&) { return leaveList(); };
    addField(m_grid, list);
    setEnterStep(m_grid, [this] { enterList(); });

    FieldSetup code;
    code.caption = m_codeCaption;
    code.hint = QStringLiteral("Tecla <INS> Procurar Contabilidade ...");
    // The code is typed as a whole number.
    code.kind = FieldKind::WholeNumber;
    code.onLeave = [this](const QString& text) { return leaveCode(text); };
    addField(m_codeEdit, code);

    // Entering Alienado opens its date and value for typing.
    if (Field* sold = field(QStringLiteral("ALIENADO"))) {
        setEnterStep(sold->editor, [this] {
            for (const char* c : {"DATALIENA", "VALORALIENA"})
                if (Field* f = field(QLatin1String(c)))
                    f->editor->setEnabled(true);
        });
    }

    // Ins and the field menu "Procurar Bem" open the lookup of a coded field.
    for (Field& f : m_fields) {
        // Only fields with a lookup get the Ins key and the extra menu entry.
        if (!f.lookup)
            continue;
        const QString column = f.column;
        QLineEdit* editor = f.editor;
        // The hook is parented to the form and sees key presses before the editor does.
        editor->installEventFilter(new EventHook(this, [this, column](QObject*, QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            // Only a bare Ins, or Ins from the numeric keypad, opens the lookup. With Shift, Ctrl
            // or any other modifier, the key goes on to the editor.
            if (k->key() != Qt::Key_Insert || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            if (Field* fld = field(column))
                openFieldLookup(*fld);
            // The key is swallowed even when the column is no longer found.
            return true;
        }));
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, column, editor](const QPoint& pos) {
                    // The editor's standard menu plus one entry. The unique_ptr deletes the menu
                    // once exec returns.
                    std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
                    menu->addSeparator();
                    QAction* find = menu->addAction(QStringLiteral("Procurar Bem"));
                    find->setObjectName(QStringLiteral("LookupAction"));
                    connect(find, &QAction::triggered, this, [this, column] {
                        if (Field* fld = field(column))
                            openFieldLookup(*fld);
                    });
                    menu->exec(editor->mapToGlobal(pos));
                });
    }
}

void TIMBF021::setTabOrders()
{
    // The tab order runs from the list to the code, then through each field in the order the
    // builders added them.
    QWidget* previous = m_grid;
    setTabOrder(previous, m_codeEdit);
    previous = m_codeEdit;
    for (const Field& f : m_fields) {
        setTabOrder(previous, f.editor);
        previous = f.editor;
    }
}

void TIMBF021::addDetailPages()
{
    // Pages 2 to 4, each built on this card as its AssetCardHost.
    auto* movements = new AssetMovementsPage(*this);
    // Each detail page gets two hooks: enterPage, run when its tab is chosen, and assetChanged,
    // run by runAssetChanged whenever another asset is shown.
    plugPage(AssetMovementsPage::PageIndex, movements,
             {[movements] { movements->enterPage(); }, [movements] { movements->assetChanged(); }});
    auto* history = new AssetHistoryPage(*this);
    plugPage(AssetHistoryPage::PageIndex, history,
             {[history] { history->enterPage(); }, [history] { history->assetChanged(); }});
    auto* shares = new AssetCostCentresPage(*this);
    plugPage(AssetCostCentresPage::PageIndex, shares,
             {[shares] { shares->enterPage(); }, [shares] { shares->assetChanged(); }});
    // The photograph beside the panels.
    m_photoPanel = new AssetPhotoPanel(*this);
    // The photograph is redrawn through m_showPhoto by showRecord and pressInsert.
    plugPhotoPanel(m_photoPanel, [panel = m_photoPanel] { panel->showPhoto(); });
}

void TIMBF021::plugPage(int index, QWidget* pageWidget, PageHooks hooks)
{
    // Only pages 2 onward take a plugged page. Pages 0 and 1 hold the record's fields, and an
    // index past the last page is ignored.
    if (index < 2 || index >= m_pages.size())
        return;
    // The page goes into the zero-margin layout its container got in the constructor.
    m_pages.at(index)->layout()->addWidget(pageWidget);
    m_pageHooks[index] = std::move(hooks);
}

void TIMBF021::plugPhotoPanel(QWidget* panelWidget, std::function<void()> showPhoto)
{
    m_photoContainer->layout()->addWidget(panelWidget);
    m_showPhoto = std::move(showPhoto);
}

// ---------------------------------------------------------------------------------------------------
// Accessors

QToolButton* TIMBF021::button(Command command) const
{
    // Null for a command that has no button.
    return m_commands.value(int(command));
}

QLineEdit* TIMBF021::edit(const QString& column) const
{
    // The code is matched first, in any case, because it has no entry in m_fields.
    if (column.compare(Codigo, Qt::CaseInsensitive) == 0)
        return m_codeEdit;
    const Field* f = field(column);
    return f ? f->editor : nullptr;
}

QLabel* TIMBF021::caption(const QString& column) const
{
    if (column.compare(Codigo, Qt::CaseInsensitive) == 0)
        return m_codeCaption;
    const Field* f = field(column);
    return f ? f->caption : nullptr;
}

QLabel* TIMBF021::nameLabel(const QString& column) const
{
    const Field* f = field(column);
    return f ? f->name : nullptr;
}

QLabel* TIMBF021::panelValue(const QString& name) const
{
    // Keys are stored upper case, so the name may be given in any case.
    return m_panelValues.value(name.toUpper());
}

QWidget* TIMBF021::page(int index) const
{
    return m_pages.value(index);
}

TIMBF021::Field* TIMBF021::field(const QString& column)
{
    // A linear search that ignores case. The first field with the column wins; null if there is
    // none.
    for (Field& f : m_fields) {
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const TIMBF021::Field* TIMBF021::field(const QString& column) const
{
    // The const form reuses the search and hands back a const pointer.
    return const_cast<TIMBF021*>(this)->field(column);
}

TIMBF021::Field* TIMBF021::fieldOf(const QLineEdit* editor)
{
    // Matched by editor pointer; null for an editor that is not a record field.
    for (Field& f : m_fields) {
        if (f.editor == editor)
            return &f;
    }
    return nullptr;
}

QLabel* TIMBF021::statusPanel(int index) const
{
    // The status label is found by object name, e.g. index 0 gives "StatusPanel0"; null if the
    // status bar holds no such label.
    return statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index));
}

void TIMBF021::setSpreadsheetTarget(const QString& folder, GridToSpreadsheet::Opener open)
{
    m_exportFolder = folder;
    m_exportOpener = std::move(open);
}

void TIMBF021::setImportFiles(FilePicker open, FilePicker save, DetailPicker details)
{
    m_importOpen = std::move(open);
    m_importSave = std::move(save);
    // A null details picker is replaced by one giving an empty path, so an import then reads the
    // main file alone.
    m_importDetails = details ? std::move(details) : [](QWidget*, const QString&) { return QString(); };
}

DataSet& TIMBF021::master()
{
    // The card works on the shared asset set.
    return m_ctx.modules->files.IMOBMAS;
}

// ---------------------------------------------------------------------------------------------------
// Opening and closing

void TIMBF021::rightsCheck()
{
    // The rights come from the session's application details, asked for the card's own form name.
    const AccessRights rights =
        AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session);
    const FormRights mine = rights.formRights(QStringLiteral("TIMBF021"));
    // The inserir right shows Inserir, Cancelar and Importar; eliminar shows Eliminar.
    m_mayInsert = mine.inserir;
    m_mayDelete = mine.eliminar;
    m_mayScan = mine.scanner;
    button(Command::Inserir)->setVisible(m_mayInsert);
    button(Command::Cancelar)->setVisible(m_mayInsert);
    button(Command::Importar)->setVisible(m_mayInsert);
    button(Command::Eliminar)->setVisible(m_mayDelete);
    if (m_photoPanel)
        m_photoPanel->applyRights();
    const QString tables = QStringLiteral("Tabelas");
    // The table buttons need the data open and the Tabelas menu entry enabled. openData calls this
    // again once the data is open.
    button(Command::CodigosOficiais)
        ->setEnabled(m_dataOpen && rights.menuEnabled(tables, QStringLiteral("Codigos Oficiais")));
    button(Command::Sucursais)
        ->setEnabled(m_dataOpen && rights.menuEnabled(tables, QStringLiteral("Sucursais")));
}

Expected<void> TIMBF021::openData()
{
    TDTTABELAS& t = m_ctx.modules->tabelas;
    TDTFILES& files = m_ctx.modules->files;
    // The parameters open first, because the refusals below read their row.
    if (Expected<void> opened = t.IMBPARGER.open(); !opened)
        return opened;
    // A refusal beeps, shows its message, turns off everything but Terminar, and returns success,
    // so the window stays open only to be closed.
    const auto refuse = [this](const QString& message) {
        dialogs()->beep();
        dialogs()->information(message);
        disableAll();
        return Expected<void>();
    };
    if (!t.IMBPARGER.locate({{QStringLiteral("REGISTO"), 1}}))
        return refuse(AssetRecord::missingParametersMessage());
    // DIFPERC feeds the recalculation and the import; PATHFOTO is the folder pressDelete removes
    // photographs from.
    m_difPerc = t.IMBPARGER.value(QStringLiteral("DIFPERC")).toDouble();
    m_photoFolder = t.IMBPARGER.value(QStringLiteral("PATHFOTO")).toString().trimmed();
    if (!AssetRecord::startYearValid(t.IMBPARGER.value(QStringLiteral("ANOARRANQUE")).toString().trimmed()))
        return refuse(AssetRecord::invalidStartYearMessage());

    const QString year = m_ctx.session.workingYear;
    // Both year-bound sets take WAno before they open.
    t.CCUSTO.setParam(QStringLiteral("WAno"), year);
    t.PARDES.setParam(QStringLiteral("WAno"), year);
    // The statement is put back to every asset before opening, so the card lists all assets
    // whatever the shared set last held.
    files.IMOBMAS.setSql(TDTFILES::AllAssets);
    // The master opens before its acquisitions and history. The first failure returns its error
    // and leaves the earlier sets open.
    for (DataSet* set : {&t.CODOFIC, &t.NORMATIVOS, &t.SUCURSAL, &files.IMOBMAS, &files.IMOBAQUIS,
                         &files.IMOBREINT, &t.CCUSTO, &t.PARDES}) {
        if (Expected<void> opened = set->open(); !opened)
            return opened;
    }
    if (Expected<void> opened = m_lookups->openAccounts(); !opened)
        return opened;
    // m_dataOpen is set before rightsCheck, so the table buttons can come on, and before
    // showRecord, which returns while it is false.
    m_dataOpen = true;
    rightsCheck(); // the table buttons wait for the data
    showRecord();
    return {};
}

void TIMBF021::disableAll()
{
    // Every command is turned off, then Terminar back on, leaving closing as the only action.
    for (QToolButton* b : m_commands)
        b->setEnabled(false);
    button(Command::Terminar)->setEnabled(true);
    m_navigator->setEnabled(false);
    m_grid->setEnabled(false);
    m_codeEdit->setEnabled(false);
    m_notebook->setEnabled(false);
    m_photoContainer->setEnabled(false);
    for (const Field& f : m_fields)
        f.editor->setEnabled(false);
}

void TIMBF021::focusStart()
{
    // The list gets the focus only once the data is open; after a refusal no start focus is set
    // here.
    if (m_dataOpen)
        m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBF021::done(int result)
{
    // done may be called more than once; the data is closed only the first time.
    if (!m_closed) {
        m_closed = true;
        // Events are disabled first, so no leave or enter step runs while the sets close.
        DisableEvents();
        TDTTABELAS& t = m_ctx.modules->tabelas;
        TDTFILES& files = m_ctx.modules->files;
        if (m_dataOpen) {
            m_dataOpen = false;
            // What was not saved by coming back to the list goes with the sets.
            files.IMOBMAS.cancel();
            // cancel ends the row being edited or inserted; cancelUpdates drops writes that were
            // cached but not applied.
            files.IMOBMAS.cancelUpdates();
            // The details close before the master.
            for (DataSet* set : {&t.CODOFIC, &t.NORMATIVOS, &t.SUCURSAL, &t.CCUSTO, &t.PARDES,
                                 &files.IMOBAQUIS, &files.IMOBREINT, &files.IMOBMAS})
                set->close();
            m_lookups->closeAccounts();
        }
        // IMBPARGER closes even when openData stopped at a refusal, since it was opened first
        // there.
        t.IMBPARGER.close();
    }
    BaseForm::done(result);
}

// ---------------------------------------------------------------------------------------------------
// Showing the record

void TIMBF021::showRecord()
{
    // Does nothing while the data is closed or during an insertion.
    if (!m_dataOpen || m_inserting)
        return;
    DataSet& ds = master();
    // m_asset is the current code, or 0 with no row; the pages read it through runAssetChanged.
    m_asset = ds.currentRow() >= 0 ? ds.value(Codigo).toInt() : 0;
    if (m_asset != 0) {
        AssetRecalculation recalculation(m_ctx.accounting(), m_ctx.session.workingYear, m_difPerc);
        // The movements' sums come from AssetRecalculation. On a failure the error is shown and
        // the panels keep the sums they had.
        const Expected<AcquisitionTotals> totals = recalculation.totals(m_asset);
        if (totals)
            setSums(totals->sumLiquido, totals->sumIvaDed, totals->sumIvaNDed);
        else
            dialogs()->error(totals.error());
    } else {
        setSums(0, 0, 0);
    }
    clearNames();
    // The open acquisitions and history sets move to their last row.
    for (DataSet* detail : {&m_ctx.modules->files.IMOBAQUIS, &m_ctx.modules->files.IMOBREINT})
        if (detail->isOpen())
            detail->last();
    // The code editor shows the record's code, or nothing when there is no row.
    m_codeEdit->setText(ds.currentRow() >= 0 ? ds.value(Codigo).toString() : QString());
    if (m_showPhoto)
        m_showPhoto();
    for (Field& f : m_fields) {
        // Each coded field with a name label shows the name its lookup gives for the stored value.
        if (f.lookup && f.name)
            f.name->setText(m_lookups->nameOf(*f.lookup, ds.value(f.column)));
    }
    refreshRecordPanels();
    // The pages are told last, once the record's own fields are shown.
    runAssetChanged();
}

void TIMBF021::runAssetChanged()
{
    for (const PageHooks& h : m_pageHooks)
        if (h.assetChanged)
            h.assetChanged();
}

void TIMBF021::refreshRecordPanels()
{
    const DataSet& ds = master();
    // Amounts are formatted in the configured currency locale.
    const ValueFormatter format = ValueFormatter::forLocaleName(m_ctx.config.currencyLocale);
    for (const char* key : {"VALRESIDUAL", "VALAQUI", "VALAMORACUM", "VALORACTUAL", "VALAREINT"}) {
        const QVariant v = ds.value(QLatin1String(key));
        double n = 0;
        // A null value, or one that is not a number, shows empty instead of 0.
        m_panelValues.value(QLatin1String(key))
            ->setText(!v.isNull() && ValueFormatter::toNumber(v, &n) ? format.currency(n) : QString());
    }
    for (const char* key : {"DATAABERTURA", "DATAULTAQUI", "DATAULTAMOR", "DATAULTREAV"}) {
        // A missing or invalid date shows empty.
        const QDate d = ValueFormatter::toDate(ds.value(QLatin1String(key)));
        m_panelValues.value(QLatin1String(key))->setText(d.isValid() ? d.toString(DateFormat) : QString());
    }
}

void TIMBF021::setSums(double liquido, double ivaDed, double ivaNDed)
{
    const ValueFormatter format = ValueFormatter::forLocaleName(m_ctx.config.currencyLocale);
    // The three movement sums, each formatted as currency; the constructor and pressInsert put
    // zeros here.
    m_panelValues.value(QStringLiteral("VALLIQUIDO"))->setText(format.currency(liquido));
    m_panelValues.value(QStringLiteral("VALIVADED"))->setText(format.currency(ivaDed));
    m_panelValues.value(QStringLiteral("VALIVANDED"))->setText(format.currency(ivaNDed));
}

void TIMBF021::clearNames()
{
    for (Field& f : m_fields)
        if (f.name)
            f.name->clear();
}

// ---------------------------------------------------------------------------------------------------
// The record list: leaving it edits, entering it saves

void TIMBF021::setListButtons(bool enabled)
{
    // The navigator and the list's commands go on and off together, so Terminar is off too while a
    // record is edited.
    m_navigator->setEnabled(enabled);
    for (Command c : {Command::Inserir, Command::Eliminar, Command::Terminar, Command::Numer, Command::Alfab})
        button(c)->setEnabled(enabled);
}

LeaveStep TIMBF021::leaveList()
{
    // Before the data is open, the list may be left freely.
    if (!m_dataOpen)
        return LeaveStep::Proceed;
    // During an insertion the row already exists from pressInsert's append, so only the list's
    // commands and the photograph go off.
    if (m_inserting) {
        setListButtons(false);
        m_photoContainer->setEnabled(false);
        return LeaveStep::Proceed;
    }
    DataSet& ds = master();
    // A list with no rows, or whose current code is 0, cannot be edited, so the focus stays.
    if (ds.currentRow() < 0 || ds.value(Codigo).toInt() == 0) {
        dialogs()->beep(); // an empty table: there is nothing to change
        return LeaveStep::Stay;
    }
    // A failure to start editing is shown, but the focus still goes.
    if (Expected<void> editing = ds.edit(); !editing)
        dialogs()->error(editing.error());
    m_codeEdit->setEnabled(false);
    // The code is remembered so that save can find the record again after rereading.
    m_remembered = ds.value(Codigo);
    setListButtons(false);
    return LeaveStep::Proceed;
}

void TIMBF021::enterList()
{
    if (!m_dataOpen)
        return;
    // A cancel skips saving; the flag is read here, before it is cleared below.
    const bool saving = !m_cancelling;
    // Inserting is cleared before save, so the showRecord inside reread is not skipped.
    m_inserting = false;
    if (saving)
        save();
    setListButtons(true);
    m_photoContainer->setEnabled(true);
    m_codeEdit->setEnabled(false);
    m_cancelling = false;
    // Without a save there is no reread, so the record is shown here.
    if (!saving)
        showRecord();
}

void TIMBF021::save()
{
    DataSet& ds = master();
    // An inserted row without a code is dropped before anything is posted.
    if (ds.state() == DataSet::State::Insert && ds.value(Codigo).isNull())
        ds.cancel(); // a new record whose code was never accepted
    // Any current row with a code gets ANOAQUI from its acquisitions and is posted.
    if (ds.currentRow() >= 0 && !ds.value(Codigo).isNull()) {
        const Expected<QString> year =
            AssetRecord::acquisitionYear(m_ctx.accounting(), ds.value(Codigo).toInt());
        Expected<void> written = ds.isEditing() ? Expected<void>() : ds.edit();
        // ANOAQUI is written only when the year was found. The row is still posted when the year
        // failed, and each failure is shown.
        if (written && year)
            written = ds.setValue(QStringLiteral("ANOAQUI"), *year);
        if (written)
            written = ds.post();
        if (!year)
            dialogs()->error(year.error());
        if (!written)
            dialogs()->error(written.error());
    }
    // A refused write has been through the update-error handler and stays cached for the next save.
    if (Expected<void> applied = ds.applyUpdates(); !applied)
        dialogs()->error(applied.error());
    // Reread and placed back on the code remembered when the list was left or the code accepted.
    reread(m_remembered);
}

void TIMBF021::reread(const QVariant& codigo)
{
    DataSet& ds = master();
    m_rereading = true; // the rows passed on the way are not shown
    // Closing and opening again loads the rows anew after the applied updates.
    ds.close();
    if (Expected<void> opened = ds.open(); !opened)
        dialogs()->error(opened.error());
    // An invalid QVariant, as pressDelete passes, skips the locate, and the set stays on the row
    // it opened at.
    if (codigo.isValid())
        ds.locate({{Codigo, codigo}});
    m_rereading = false;
    // The record is shown once, at the row found.
    showRecord();
}

// ---------------------------------------------------------------------------------------------------
// Inserir, Código, Cancelar, Eliminar

void TIMBF021::pressInsert()
{
    if (!m_dataOpen)
        return;
    DataSet& ds = master();
    // An insertion starts on page 0 with the code editor enabled.
    showPage(0);
    m_codeEdit->setEnabled(true);
    m_inserting = true;
    // Any pending edit or insertion is cancelled before the last row is read.
    ds.cancel();
    ds.last();
    // The last row's code, or nullopt for an empty list, is handed to proposedCode.
    const std::optional<int> last =
        ds.currentRow() >= 0 ? std::optional<int>(ds.value(Codigo).toInt()) : std::nullopt;
    // This empty row is cancelled again in leaveCode once a code is accepted.
    if (Expected<void> started = ds.append(); !started)
        dialogs()->error(started.error());
    m_codeEdit->setText(QString::number(AssetRecord::proposedCode(last)));
    if (m_showPhoto)
        m_showPhoto();
    clearNames();
    setSums(0, 0, 0);
    m_codeEdit->setFocus(Qt::OtherFocusReason);
}

LeaveStep TIMBF021::leaveCode(const QString& text)
{
    // Only an insertion checks the code; a cancel lets it go unchecked.
    if (!m_inserting || m_cancelling)
        return LeaveStep::Proceed;
    // Eliminar stays off during the insertion; pressCancel turns it back on.
    button(Command::Eliminar)->setEnabled(false);
    const Expected<std::optional<int>> code = AssetRecord::code(text);
    // Text that is not a number goes to the error display, and the focus stays.
    if (!code) {
        dialogs()->error(code.error());
        return LeaveStep::Stay;
    }
    // An empty code beeps and keeps the focus.
    if (!*code) {
        dialogs()->beep();
        return LeaveStep::Stay;
    }
    DataSet& ds = master();
    ds.cancel(); // the empty row Inserir started
    // A code already used ends the insertion. m_cancelling makes enterList skip saving and show
    // the record locate made current.
    if (ds.locate({{Codigo, **code}})) {
        dialogs()->beep();
        dialogs()->information(AssetRecord::existingCodeMessage());
        // The insertion ends; the list comes back on the record that has the code, saving nothing.
        m_inserting = false;
        // The code stays in m_remembered for the reread of a later save.
        m_cancelling = true;
        m_remembered = **code;
        m_grid->setFocus(Qt::OtherFocusReason);
        // Moved tells the form that the focus has already gone to the list.
        return LeaveStep::Moved;
    }
    // A fresh row takes the new record's values, built from the code and the working date. The
    // first failing write stops the loop, and the focus stays.
    Expected<void> started = ds.append();
    for (const auto& [column, value] : AssetRecord::newRecord(**code, m_ctx.session.workingDate.date())) {
        if (!started)
            break;
        started = ds.setValue(column, value);
    }
    if (!started) {
        dialogs()->error(started.error());
        return LeaveStep::Stay;
    }
    // The disposal fields start disabled; entering Alienado turns them on.
    for (const char* c : {"DATALIENA", "VALORALIENA"})
        field(QLatin1String(c))->editor->setEnabled(false);
    m_remembered = **code;
    m_asset = **code;
    // m_asset is the new code, so the pages follow the asset being inserted.
    runAssetChanged();
    return LeaveStep::Proceed;
}

void TIMBF021::pressCancel()
{
    if (!m_dataOpen)
        return;
    showPage(0);
    // m_cancelling lets every field except the dates go without checks while the focus returns to
    // the list.
    m_cancelling = true;
    m_inserting = false;
    // The pending insertion or edit is discarded.
    master().cancel();
    button(Command::Eliminar)->setEnabled(true);
    if (m_grid->hasFocus())
        enterList(); // already in the list: nothing to skip
    else
        focusWithoutChecks(m_grid);
}

void TIMBF021::pressDelete()
{
    DataSet& ds = master();
    // Does nothing with no row or no code.
    if (!m_dataOpen || ds.currentRow() < 0 || ds.value(Codigo).isNull())
        return;
    const int codigo = ds.value(Codigo).toInt();
    // A refusal because of movements is an information message; any other failure goes to the
    // error display. Both end without deleting.
    if (Expected<void> allowed = AssetRecord::deletionAllowed(m_ctx.accounting(), codigo); !allowed) {
        if (allowed.error() == AssetRecord::hasMovementsMessage()) {
            dialogs()->beep();
            dialogs()->information(allowed.error());
        } else {
            dialogs()->error(allowed.error());
        }
        return;
    }
    // A confirmation that is refused deletes nothing.
    if (!dialogs()->confirm(AssetRecord::deleteConfirmation()))
        return;
    // The photograph file is removed first. A failure is shown, but the record is still deleted.
    if (Expected<void> removed =
            AssetPhoto(m_photoFolder).remove(ds.value(QStringLiteral("NOMEFOTO")).toString());
        !removed)
        dialogs()->error(removed.error());
    clearNames();
    if (Expected<void> deleted = ds.remove(); !deleted)
        dialogs()->error(deleted.error());
    // The deletion is applied at once, then the set is reread from its first row.
    if (Expected<void> applied = ds.applyUpdates(); !applied)
        dialogs()->error(applied.error());
    reread(QVariant());
    m_grid->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------------
// Field steps

LeaveStep TIMBF021::refuse(const Field& f, const QString& message)
{
    dialogs()->beep();
    // An empty message only beeps.
    if (!message.isEmpty())
        dialogs()->information(message);
    // The field's page is shown so the field keeping the focus can be seen; a negative page means
    // the field is on no page.
    if (f.page >= 0)
        showPage(f.page);
    return LeaveStep::Stay;
}

LeaveStep TIMBF021::conversionError(const Field& f, const QString& message)
{
    // A conversion failure uses the error display instead of an information message.
    dialogs()->error(message);
    if (f.page >= 0)
        showPage(f.page);
    return LeaveStep::Stay;
}

Expected<void> TIMBF021::setMasterValue(const QString& column, const QVariant& value)
{
    DataSet& ds = master();
    // With no current row, nothing is written and success is returned.
    if (ds.currentRow() < 0)
        return {};
    // Editing starts only if the set is not already editing.
    Expected<void> written = ds.isEditing() ? Expected<void>() : ds.edit();
    if (written)
        written = ds.setValue(column, value);
    return written;
}

void TIMBF021::applyRates(const AssetRecord::Rates& rates)
{
    const QList<QPair<QString, QVariant>> values{
        {QStringLiteral("TAXASATE89"), rates.taxasAte89 ? QVariant(*rates.taxasAte89) : QVariant()},
        {QStringLiteral("TAXAACTUAL"), rates.taxaActual ? QVariant(*rates.taxaActual) : QVariant()},
        {QStringLiteral("VIDAUTIL"), rates.vidaUtil ? QVariant(*rates.vidaUtil) : QVariant()}};
    for (const auto& [column, value] : values) {
        // A rate the record rules left empty keeps its column as it is.
        if (!value.isValid())
            continue;
        if (Expected<void> written = setMasterValue(column, value); !written) {
            dialogs()->error(written.error());
            // The first failed write is shown and stops the rest.
            return;
        }
    }
}

LeaveStep TIMBF021::leaveField(Field& f, const QString& text)
{
    const QString& c = f.column;
    // The checks run in this order: dates; then the cancel, which skips the rest; then the columns
    // with their own steps; then coded fields; then the plain value checks.
    if (isDate(c)) {
        // The date converts whenever the field is left, cancelling or not.
        const Expected<QDate> d = AssetRecord::date(text);
        if (!d)
            return conversionError(f, d.error());
        // The DateBinding writes only if the text was typed.
        if (Expected<void> written = static_cast<DateBinding*>(f.dateBinding)->commit(*d); !written)
            return conversionError(f, written.error());
        return LeaveStep::Proceed;
    }
    // While cancelling, every field but the dates goes unchecked.
    if (m_cancelling)
        return LeaveStep::Proceed;
    if (c == QLatin1String("DESIGN") || c == QLatin1String("SIGLA"))
        return leaveTopField(f, text);
    if (c == QLatin1String("CODOFIC"))
        return leaveOfficialCode(f, text);
    if (f.lookup)
        return leaveCoded(f, text);
    // A passed check proceeds; a failed one beeps with its message, shows the page and keeps the
    // focus.
    const auto verdict = [&](const Expected<void>& v) {
        return v ? LeaveStep::Proceed : refuse(f, v.error());
    };
    if (c == QLatin1String("NROUNI")) {
        // The unit count must first convert to a whole number; only then is the units check run.
        if (const Expected<std::optional<int>> n = AssetRecord::code(text); !n)
            return conversionError(f, n.error());
        return verdict(AssetRecord::units(text));
    }
    if (c == QLatin1String("VIDAUTIL") || c == QLatin1String("UTILPREVISTA")) {
        const Expected<std::optional<int>> n = AssetRecord::code(text);
        if (!n)
            return conversionError(f, n.error());
        // These columns are small integers. For example, 40000 is refused as not a whole number,
        // while -5 passes; an empty field, nullopt, passes too.
        if (*n && (**n < -32768 || **n > 32767)) // small integer columns
            return conversionError(f, FieldText::notAWholeNumberMessage(text));
        return LeaveStep::Proceed;
    }
    if (c == QLatin1String("TIPOIMOB"))
        return verdict(AssetRecord::assetKind(text));
    if (c == QLatin1String("ESTADO"))
        return verdict(AssetRecord::condition(text));
    if (c == QLatin1String("TOTREINT") || c == QLatin1String("REAVALIAVEL"))
        return verdict(AssetRecord::yesNo(text));
    if (c == QLatin1String("ALIENADO")) {
        if (Expected<void> v = AssetRecord::yesNo(text); !v)
            return refuse(f, v.error());
        // Only an exact "N" clears the disposal; any other accepted answer proceeds with the
        // fields as they are.
        if (text != QLatin1String("N"))
            return LeaveStep::Proceed;
        // Not disposed of: no date, no value, and the disposal fields are skipped.
        Expected<void> written = setMasterValue(QStringLiteral("DATALIENA"), QVariant());
        if (written)
            written = setMasterValue(QStringLiteral("VALORALIENA"), 0.0);
        if (!written)
            dialogs()->error(written.error());
        for (const char* d : {"DATALIENA", "VALORALIENA"})
            field(QLatin1String(d))->editor->setEnabled(false);
        // The focus goes straight to VALRESIDUAL, past the disabled disposal fields.
        field(QStringLiteral("VALRESIDUAL"))->editor->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    }
    if (c == QLatin1String("VALORALIENA"))
        return verdict(AssetRecord::disposalValue(text));
    // Leaving OBSERV2 goes on to AGRUPACONTA on page 1.
    if (c == QLatin1String("OBSERV2")) {
        showPage(1);
        field(QStringLiteral("AGRUPACONTA"))->editor->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    }
    return LeaveStep::Proceed;
}

LeaveStep TIMBF021::leaveTopField(const Field& f, const QString& text)
{
    // DESIGN and SIGLA each have their own check; a refusal shows page 0.
    const Expected<void> v =
        f.column == QLatin1String("DESIGN") ? AssetRecord::design(text) : AssetRecord::sigla(text);
    if (!v) {
        showPage(0);
        return refuse(f, v.error());
    }
    // Leaving it always shows page 0; a field of another page that Enter reached gives way to page 0's first.
    QWidget* target = QApplication::focusWidget();
    // The widget Enter reached counts as on another page when it is inside the notebook but not
    // inside page 0.
    const bool onOtherPage =
        target && m_notebook->isAncestorOf(target) && !m_pages.at(0)->isAncestorOf(target);
    showPage(0);
    if (onOtherPage) {
        // The first enabled page-0 field in m_fields order takes the focus.
        for (const Field& first : m_fields) {
            if (first.page == 0 && first.editor->isEnabled()) {
                first.editor->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return LeaveStep::Moved;
    }
    return LeaveStep::Proceed;
}

LeaveStep TIMBF021::leaveCoded(Field& f, const QString& text)
{
    const Lookup lookup = *f.lookup;
    // A branch must be a whole number before it is looked up.
    if (lookup == Lookup::SUCURSAL) {
        if (const Expected<std::optional<int>> n = AssetRecord::code(text); !n)
            return conversionError(f, n.error());
    }
    // check gives the name, or the refusal message.
    const Expected<QString> name = m_lookups->check(lookup, text);
    if (!name)
        return refuse(f, name.error());
    // A blank supplier writes an empty string to its column.
    if (lookup == Lookup::FORNEC && text.trimmed().isEmpty()) {
        if (Expected<void> written = setMasterValue(f.column, QString()); !written)
            dialogs()->error(written.error());
    }
    if (f.name)
        f.name->setText(*name);
    return LeaveStep::Proceed;
}

LeaveStep TIMBF021::leaveOfficialCode(Field& f, const QString& text)
{
    // The official code must convert before anything else happens.
    const Expected<std::optional<int>> code = AssetRecord::code(text);
    if (!code)
        return conversionError(f, code.error());
    // While inserting, the rates start again from 0.
    applyRates(AssetRecord::officialCodeLeft(m_inserting, std::nullopt));
    f.name->clear();
    // A code not found, nullopt, proceeds with the name empty and the rates as set just above.
    const Expected<std::optional<AssetRecord::OfficialCode>> found = m_lookups->checkOfficialCode(text);
    if (!found)
        return refuse(f, found.error());
    if (!*found)
        return LeaveStep::Proceed;
    f.name->setText((*found)->design);
    // A code that is found shows its designation and sets the rates that follow from it.
    applyRates(AssetRecord::officialCodeLeft(m_inserting, *found));
    return LeaveStep::Proceed;
}

void TIMBF021::openFieldLookup(Field& f)
{
    // Does nothing before the data is open, on a field without a lookup, or on a disabled field.
    if (!m_dataOpen || !f.lookup || !f.editor->isEnabled())
        return;
    const Lookup lookup = *f.lookup;
    DataSet& list = m_lookups->listOf(lookup);
    // The lookup list is opened on first use and stays open.
    if (!list.isOpen()) {
        if (Expected<void> opened = list.open(); !opened) {
            dialogs()->error(opened.error());
            return;
        }
    }
    QLineEdit* editor = f.editor;
    const QString column = f.column;
    QString key;
    {
        LookupDialog dialog(
            LookupSetup{&list, AssetCardLookups::lookupColumns(lookup), AssetCardLookups::keyField(lookup)},
            this);
        dialog.exec();
        // Confirmed or not, the key of the row the window ended on goes into the field.
        key = dialog.keyText();
    }
    activateWindow();
    // The field is found again by column after the dialog; if it is gone, nothing more happens.
    Field* again = field(column);
    if (!again)
        return;
    editor->setText(key);
    // textTyped lets the link write the key into the record as if it had been typed.
    if (again->link)
        again->link->textTyped();
    editor->setFocus(Qt::OtherFocusReason);
    // Looked up again as on leaving: a row that is not there beeps and says so with the code.
    std::optional<QString> name;
    // Official codes and branches must be nonzero whole numbers. A found official code also
    // applies the rates picked from it.
    if (lookup == Lookup::CODOFIC || lookup == Lookup::SUCURSAL) {
        const Expected<std::optional<int>> code = AssetRecord::code(key);
        if (code && *code && **code != 0) {
            if (lookup == Lookup::CODOFIC) {
                if (const std::optional<AssetRecord::OfficialCode> c = m_lookups->officialCode(**code)) {
                    name = c->design;
                    applyRates(AssetRecord::officialCodePicked(*c));
                }
            } else if (Expected<QString> n = m_lookups->check(lookup, key)) {
                name = *n;
            }
        }
    } else if (!key.isEmpty()) {
        if (Expected<QString> n = m_lookups->check(lookup, key))
            name = *n;
    }
    // With no name: beep, the failure message with the key, and the focus back on the field.
    if (!name) {
        dialogs()->beep();
        dialogs()->information(AssetCardLookups::pickFailure(lookup, key));
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (again->name)
        again->name->setText(*name);
}

// ---------------------------------------------------------------------------------------------------
// Searches, export, reference tables

void TIMBF021::search(Order order)
{
    // A search runs only from the list, with the data open.
    if (!m_dataOpen || !m_grid->hasFocus())
        return;
    if (Expected<void> opened = m_lookups->openSearch(order); !opened) {
        dialogs()->error(opened.error());
        return;
    }
    DataSet& ds = master();
    // The search set is placed on the current asset, so the dialog starts there.
    if (ds.currentRow() >= 0)
        m_lookups->search.locate({{Codigo, ds.value(Codigo)}});
    QString key;
    {
        LookupDialog dialog(LookupSetup{&m_lookups->search, AssetCardLookups::searchColumns(order), Codigo},
                            this);
        dialog.exec();
        key = dialog.keyText();
    }
    activateWindow();
    // A key that converts to a code moves the master to it; an empty or bad key leaves the row as
    // it was.
    if (const Expected<std::optional<int>> code = AssetRecord::code(key); code && *code)
        ds.locate({{Codigo, **code}});
    // The search set closes after each search; openSearch reopens it in the chosen order.
    m_lookups->search.close();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBF021::exportToSpreadsheet()
{
    QLabel* hint = statusPanel(0);
    hint->setText(QStringLiteral("Exportação para Excel em Curso, aguarde por favor ..."));
    // Repainted now, so the text shows before the export holds the window.
    hint->repaint();
    // The headings are the company name, the accounting alias and the table's title.
    const GridExport::Headings headings{m_ctx.session.companyName,
                                        QStringLiteral("BDE Alias: ") + m_ctx.session.accountingAlias,
                                        QStringLiteral("Tabela: Fichas do Ruvovovided")};
    // The export reads the hidden grid, with the asset table's schema for the columns. Its result
    // is kept in m_lastExport.
    m_lastExport = GridToSpreadsheet::exportGrid(*m_exportGrid, headings, *dialogs(),
                                                 &Schema::table(QStringLiteral("IMBIMOBMAS")), m_exportFolder,
                                                 m_exportOpener);
    hint->clear();
}

void TIMBF021::importRegister()
{
    // An import needs the data open and the inserir right, as the button's visibility does.
    if (!m_dataOpen || !m_mayInsert)
        return;
    const QString filter = QStringLiteral("Folhas de Cálculo (*.csv *.xlsx *.ods);;Todos (*)");
    // The main file comes from the picker given to setImportFiles, or else from a file dialog; an
    // empty path ends the import.
    const QString path =
        m_importOpen ? m_importOpen(this)
                     : QFileDialog::getOpenFileName(this, QStringLiteral("Importar"), QString(), filter);
    if (path.isEmpty())
        return;
    DetailPicker detail = m_importDetails;
    if (!detail)
        detail = [&filter](QWidget* parent, const QString& caption) {
            return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        };
    // The detail files are asked for in turn: movements, history, cost-centre shares. An empty
    // answer leaves that file out.
    const QString movementsPath = detail(this, movementsCaption());
    const QString historyPath = detail(this, historyCaption());
    const QString sharesPath = detail(this, sharesCaption());
    QLabel* hint = statusPanel(0);
    const auto show = [hint](const QString& text) {
        hint->setText(text);
        hint->repaint();
    };
    show(QStringLiteral("Importação em Curso, aguarde por favor ..."));
    // The chosen files, each read row by row as the check goes.
    const auto source = [](const QString& file) {
        // An empty path gives no source, so check reads that file as absent.
        return file.isEmpty() ? std::nullopt : std::optional<ImportSource>(ImportSource::fromFile(file));
    };
    // The import works with the accounting database, the working year and date, DIFPERC and the
    // card's lookups.
    AssetImport import({m_ctx.accounting(), m_ctx.session.workingYear, m_ctx.session.workingDate.date(),
                        m_difPerc, m_lookups.get()});
    import.setProgressHandler([&](const AssetImport::Progress& p) {
        // The status shows the step followed by its percent; for example, 40 gives the status then
        // "40%".
        show(QStringLiteral("%1 %2%").arg(p.status).arg(p.percent));
    // Events are processed without user input, so the status repaints but nothing can be clicked
    // during the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
});
// Every chosen file is checked before anything is written; a failure goes to the error display.
const Expected<void> checked = import.check(ImportSource::fromFile(path), source(movementsPath),
                                            source(historyPath), source(sharesPath));
if (!checked) {
    hint->clear();
    dialogs()->error(checked.error());
    return;
}
// Any refused row stops the import: nothing is written, and the refusals go to the report window,
// which can save them.
if (!import.refusals().isEmpty()) {
    hint->clear();
    dialogs()->beep();
    FilePicker save = m_importSave;
    if (!save)
        save = [](QWidget* parent) {
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Guardar"), QString(),
                                                QStringLiteral("Excel (*.xlsx)"));
        };
    ImportReportWindow report(import.refusals(), m_ctx.session.companyName, dialogs(), save, this);
    // m_importReport points at the window only while it is open.
    m_importReport = &report;
    report.exec();
    m_importReport = nullptr;
    return;
}
// Writing starts only after a check with no refusals.
const Expected<void> written = import.write();
hint->clear();
if (!written) {
    dialogs()->error(written.error());
    return;
}
// masterChanged rereads the list at the current asset, so the imported records show.
masterChanged();
dialogs()->information(QStringLiteral("Importação concluída: %1 bem(ns).").arg(import.assetCount()));
m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBF021::openReferenceTable(Command which)
{
    if (!m_dataOpen)
        return;
    TDTTABELAS& t = m_ctx.modules->tabelas;
    DataSet* set = nullptr;
    // Official codes open their form; any other command opens the branches form.
    if (which == Command::CodigosOficiais) {
        TIMBF003 form(m_ctx, dialogs(), this);
        form.exec();
        set = &t.CODOFIC;
    } else {
        TIMBF004 form(m_ctx, dialogs(), this);
        form.exec();
        set = &t.SUCURSAL;
    }
    // The card is made the active window again after the modal form.
    activateWindow();
    // The table form closed its set: the lookup set is opened again with what it now holds.
    set->close();
    // A failure to reopen the lookup set is shown; the card carries on.
    if (Expected<void> opened = set->open(); !opened)
        dialogs()->error(opened.error());
}

// ---------------------------------------------------------------------------------------------------
// AssetCardHost

void TIMBF021::showPage(int index)
{
    // An index outside the notebook is ignored.
    if (index >= 0 && index < m_notebook->count())
        m_notebook->setCurrentIndex(index);
}

void TIMBF021::masterChanged()
{
    if (!m_dataOpen)
        return;
    // The pending edit is discarded and the list reread at m_asset, so what a page wrote shows in
    // the card.
    master().cancel();
    reread(m_asset);
}

bool TIMBF021::applyMaster()
{
    DataSet& ds = master();
    // The row is posted only if it is being edited, then the updates are applied. A failure is
    // shown, and the result tells whether both went through.
    Expected<void> applied = ds.isEditing() ? ds.post() : Expected<void>();
    if (applied)
        applied = ds.applyUpdates();
    if (!applied)
        dialogs()->error(applied.error());
    return applied.has_value();
}
