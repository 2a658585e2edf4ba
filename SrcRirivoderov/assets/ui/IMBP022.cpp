// The asset inquiry: the card's layout read-only, its own account names, the selection and the counter.
#include "SrcRirivoderov/assets/ui/IMBP022.h"

#include "SrcRirivoderov/assets/AssetRecord.h"
#include "SrcRirivoderov/assets/ui/AssetCostCentresPage.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"
#include "SrcRirivoderov/assets/ui/AssetPhotoPanel.h"
#include "SrcRirivoderov/assets/ui/DateBinding.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataFieldLink.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Order = AssetCardLookups::SearchOrder;

// The master set's key column: searches locate by it, the code edit shows it, and its integer
// value is the asset number handed to the pages.
const QString Codigo = QStringLiteral("CODIGO");

// Only these two columns get a DateBinding in bindRecordField; every other field is bound through
// a DataFieldLink with the kind the layout gave it.
bool isDate(const QString& column)
{
    return column == QLatin1String("INIUTIL") || column == QLatin1String("DATALIENA");
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Building

TIMBF022::TIMBF022(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TIMBF022"));
    setWindowTitle(QStringLiteral("Consulta de Bens do Ruvovovided"));
    setHintPanel(HintPanel::First);
    TDTTABELAS& t = ctx.modules->tabelas;
    // The lookups serve the coded fields' names, the account names and the searches, all for the
    // session's working year.
    m_lookups = std::make_unique<AssetCardLookups>(ctx.accounting(), ctx.session.workingYear, t.CODOFIC,
                                                   t.SUCURSAL, t.CCUSTO, AssetCardLookups::Owner::Inquiry);

    // The order matters: buildTop and buildNotebook fill m_fields through bindRecordField, and the
    // tab-order chain below reads m_fields, so every field must be built before it. The notebook
    // gets stretch 1, so it takes any spare height.
    buildToolBar();
    body()->addWidget(buildTop());
    body()->addWidget(buildMiddle());
    buildNotebook();
    body()->addWidget(m_notebook, 1);

    // The record list is a field of the form for its hint; the fields follow it in tab order.
    FieldSetup list;
    list.hint = QStringLiteral("Teclas <INS> Procura Numérica, <CTRL+INS> Procura Alfabética");
    addField(m_grid, list);
    // The chain starts at the record list and follows m_fields in the order bindRecordField
    // appended them: the top row's fields first, then pages 0 and 1.
    QWidget* previous = m_grid;
    for (const Field& f : m_fields) {
        setTabOrder(previous, f.editor);
        previous = f.editor;
    }

    DataSet& ds = master();
    // A new current record redoes everything, names and detail pages included. A changed row or a
    // reset set only redraws the value and date panels. Until openData succeeds, showRecord
    // returns at once.
    connect(&ds, &DataSet::currentChanged, this, [this] { showRecord(); });
    connect(&ds, &DataSet::rowChanged, this, [this] { refreshPanels(); });
    connect(&ds, &DataSet::rowsReset, this, [this] { refreshPanels(); });

    // The inquiry always starts on the Identificação page.
    m_notebook->setCurrentIndex(0);
    resize(1260, 780);
}

TIMBF022::~TIMBF022() = default;

void TIMBF022::buildToolBar()
{
    auto* bar = new FormButtonBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    // Each custom button is registered in m_commands under its Command, so button() finds it.
    const auto custom = [this, bar](Command c, const char* caption, const char* hint, const char* name) {
        QToolButton* b = bar->addCustomButton(QString::fromUtf8(caption), QString::fromUtf8(hint));
        b->setObjectName(QLatin1String(name));
        m_commands.insert(int(c), b);
    };
    custom(Command::Seleccione, "&Seleccione", "Seleccione a sua Consulta", "BotSeleccione");
    custom(Command::Numer, "&Numer", "Busca Numérica", "BotNumer");
    custom(Command::Alfab, "&Alfab.", "Busca Alfabética", "BotAlfab");
    // Terminar is the bar's standard Close button and is registered like the others.
    m_commands.insert(int(Command::Terminar), bar->addButton(StandardButton::Close));
    body()->addWidget(bar);

    connect(button(Command::Seleccione), &QToolButton::clicked, this, &TIMBF022::pressSelect);
    connect(button(Command::Numer), &QToolButton::clicked, this, [this] { search(Order::ByCode); });
    connect(button(Command::Alfab), &QToolButton::clicked, this, [this] { search(Order::ByName); });
    connect(button(Command::Terminar), &QToolButton::clicked, this, &QDialog::close);
}

QWidget* TIMBF022::buildTop()
{
    auto* top = new QWidget(this);
    // The layout builds the code edit and the descriptions and calls bindRecordField for each
    // field it lays out. It returns the row so that the opening date can be added to its end.
    QHBoxLayout* row = AssetMasterLayout::buildTop(
        top, &m_codeCaption, &m_codeEdit, [this](AssetMasterLayout::Field& f) { bindRecordField(f); });
    // The opening date stands beside the descriptions.
    row->addSpacing(12);
    auto* caption = new QLabel(QStringLiteral("Data Abertura : "), top);
    QLabel* value = AssetMasterLayout::sunkenLabel(top, Qt::AlignCenter);
    value->setObjectName(QStringLiteral("ValueDATAABERTURA"));
    // The width fits a dd/MM/yyyy date plus 12 pixels of frame, so a date is not clipped.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("99/99/9999")) + 12);
    // Registered under the key refreshPanels reads; that method calls setText on each listed label
    // without a null check.
    m_panelValues.insert(QStringLiteral("DATAABERTURA"), value);
    row->addWidget(caption);
    row->addWidget(value);
    return top;
}

QWidget* TIMBF022::buildMiddle()
{
    auto* middle = new QWidget(this);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);

    auto* listSide = new QVBoxLayout;
    DataSet* ds = &master();
    // The list is bound to the master set and calls search with the order its keys ask for, the
    // same as the Numer and Alfab buttons.
    m_grid = AssetMasterLayout::buildRecordList(ds, middle, [this](Order order) { search(order); });
    listSide->addWidget(m_grid, 1);
    m_navigator = new DataNavigator(ds, middle);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    listSide->addWidget(m_navigator, 0, Qt::AlignLeft);
    row->addLayout(listSide, 1);

    // One value panel and the dates of the last movements.
    auto* values = AssetMasterLayout::panel(middle);
    values->setObjectName(QStringLiteral("PanelValores"));
    auto* valueGrid = new QGridLayout(values);
    valueGrid->setVerticalSpacing(3);
    // These five keys and the three date keys below are the ones refreshPanels fills; a key
    // missing here would leave it with no label.
    AssetMasterLayout::addValues(valueGrid, 0,
                                 {{"VALAQUI", "Val.Aquisição : "},
                                  {"VALRESIDUAL", "Val. Residual : "},
                                  {"VALAMORACUM", "Amort. Acum. : "},
                                  {"VALORACTUAL", "Val. Actual. : "},
                                  {"VALAREINT", "Val. p/ Reint. : "}},
                                 true, m_panelValues);
    auto* dates = AssetMasterLayout::panel(middle);
    dates->setObjectName(QStringLiteral("PanelDatas"));
    auto* dateGrid = new QGridLayout(dates);
    dateGrid->setVerticalSpacing(3);
    AssetMasterLayout::addValues(
        dateGrid, 0,
        {{"DATAULTAQUI", "Últ.Aqui .: "}, {"DATAULTAMOR", "Últ.Amort. : "}, {"DATAULTREAV", "Últ.Reav. : "}},
        false, m_panelValues);
    auto* panels = new QVBoxLayout;
    panels->addWidget(values);
    panels->addWidget(dates);
    panels->addStretch(1);
    row->addLayout(panels);

    auto* photo = new QFrame(middle);
    photo->setObjectName(QStringLiteral("PhotoPanel"));
    photo->setFrameShape(QFrame::StyledPanel);
    photo->setFrameShadow(QFrame::Sunken);
    photo->setFixedWidth(230);
    auto* photoLayout = new QVBoxLayout(photo);
    photoLayout->setContentsMargins(2, 2, 2, 2);
    // The photo panel reads the current asset through this host; showRecord asks it to show the
    // photograph again for each record.
    m_photoPanel = new AssetPhotoPanel(*this, photo);
    photoLayout->addWidget(m_photoPanel);
    row->addWidget(photo);
    // The height is at least 260 pixels or 16 text lines, whichever is greater. For example, a
    // line height of 18 gives 288.
    middle->setFixedHeight(std::max(260, fontMetrics().height() * 16));
    return middle;
}

void TIMBF022::buildNotebook()
{
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    // The tab bar takes focus only by a click, so tabbing from the list through the fields never
    // stops on it.
    m_notebook->tabBar()->setFocusPolicy(Qt::ClickFocus);
    const auto bind = [this](AssetMasterLayout::Field& f) { bindRecordField(f); };
    // These captions replace the layout's own for the listed columns.
    const AssetMasterLayout::Captions captions{
        {QStringLiteral("DATALIENA"), QStringLiteral("na data : ")},
        {QStringLiteral("VALORALIENA"), QStringLiteral("c/ o Valor : ")},
        {QStringLiteral("QUOMIN"), QStringLiteral("Quota Mínima : ")},
        {QStringLiteral("REAVALIAVEL"), QStringLiteral("Reavaliavel? : ")},
        {QStringLiteral("AGRUPACONTA"), QStringLiteral("Quebra em Reltórios : ")}};
    using Lookup = AssetCardLookups::Field;
    m_notebook->addTab(AssetMasterLayout::buildPage0(bind, captions).page, QStringLiteral("Identificação"));
    // Page 1 gets these four coded account fields; showRecord fills in their names.
    m_notebook->addTab(
        AssetMasterLayout::buildPage1(
            {Lookup::POCAQUI, Lookup::POCAMORCRE, Lookup::POCAMORDEB, Lookup::AGRUPACONTA}, bind, captions),
        QStringLiteral("Contabilidade"));

    // Pages 2 to 4: the card's detail pages on a host that grants nothing, so they only list.
    auto* movements = new AssetMovementsPage(*this);
    auto* history = new AssetHistoryPage(*this);
    auto* shares = new AssetCostCentresPage(*this);
    const QList<QPair<QWidget*, const char*>> details{{movements, "Valores de Aquisição"},
                                                      {history, "Amortiz./Reavaliações"},
                                                      {shares, "Distribuição por C.Custo"}};
    for (const auto& [detail, title] : details) {
        // The container has no parent until addTab puts it on the notebook.
        auto* container = new QWidget;
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(detail);
        m_notebook->addTab(container, QString::fromUtf8(title));
    }
    // Indexed by notebook page. Pages 0 and 1 get empty hooks, which the currentChanged handler
    // skips, because they need no reading of rows.
    m_enterPage = {{},
                   {},
                   [movements] { movements->enterPage(); },
                   [history] { history->enterPage(); },
                   [shares] { shares->enterPage(); }};
    // Run by showRecord for every record shown, so each detail page follows the current asset.
    m_assetChanged = {[movements] { movements->assetChanged(); }, [history] { history->assetChanged(); },
                      [shares] { shares->assetChanged(); }};
    // A Window colour only paints with autoFillBackground on. m_pages is filled in tab order, so
    // page(i) is notebook page i.
    for (int i = 0; i < m_notebook->count(); ++i) {
        QWidget* pageWidget = m_notebook->widget(i);
        QPalette pal = pageWidget->palette();
        pal.setColor(QPalette::Window, FormColors::background());
        pageWidget->setPalette(pal);
        pageWidget->setAutoFillBackground(true);
        m_pages.append(pageWidget);
    }
    // Changing page reads that page's rows of the current asset again.
    connect(m_notebook, &QTabWidget::currentChanged, this, [this](int index) {
        // No page reads anything before the data is open. An index of -1, which Qt sends when the
        // notebook has no current page, or a page without a hook, is skipped.
        if (m_dataOpen && index >= 0 && index < m_enterPage.size() && m_enterPage.at(index))
            m_enterPage.at(index)();
    });
}

void TIMBF022::bindRecordField(AssetMasterLayout::Field& laid)
{
    // Shown, never typed into: the editor is read-only and the form neither converts nor writes it when it is
    // left (no hint either: nothing is looked up here).
    laid.editor->setReadOnly(true);
    // The setup carries only the caption: no hint and no enter or leave steps, since nothing can
    // be typed.
    FieldSetup setup;
    setup.caption = laid.caption;
    addField(laid.editor, setup);
    if (isDate(laid.column))
        new DateBinding(laid.editor, &master(), laid.column);
    else
        new DataFieldLink(laid.editor, &master(), laid.column, laid.kind);
    // The append order is the tab order that the constructor chains.
    m_fields.append(Field{laid.column, laid.caption, laid.editor, laid.name, laid.lookup});
}

// ---------------------------------------------------------------------------------------------------
// Accessors

QToolButton* TIMBF022::button(Command command) const
{
    // An unregistered command gives nullptr.
    return m_commands.value(int(command));
}

const TIMBF022::Field* TIMBF022::field(const QString& column) const
{
    // Columns match regardless of case, and the first match wins. An unknown column gives nullptr,
    // which edit, caption and nameLabel pass on.
    for (const Field& f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QLineEdit* TIMBF022::edit(const QString& column) const
{
    // The code edit is not in m_fields, so CODIGO is answered from it directly.
    if (column.compare(Codigo, Qt::CaseInsensitive) == 0)
        return m_codeEdit;
    const Field* f = field(column);
    return f ? f->editor : nullptr;
}

QLabel* TIMBF022::caption(const QString& column) const
{
    if (column.compare(Codigo, Qt::CaseInsensitive) == 0)
        return m_codeCaption;
    const Field* f = field(column);
    return f ? f->caption : nullptr;
}

QLabel* TIMBF022::nameLabel(const QString& column) const
{
    const Field* f = field(column);
    return f ? f->name : nullptr;
}

QLabel* TIMBF022::panelValue(const QString& name) const
{
    // Keys are stored in upper case, so "valaqui" finds VALAQUI. An unknown name gives nullptr.
    return m_panelValues.value(name.toUpper());
}

QWidget* TIMBF022::page(int index) const
{
    // An index outside 0 to 4 gives nullptr.
    return m_pages.value(index);
}

DataSet& TIMBF022::master()
{
    // This is the shared IMOBMAS set of the data modules, not a copy. That is why done resets its
    // query for every other user.
    return m_ctx.modules->files.IMOBMAS;
}

void TIMBF022::showPage(int index)
{
    // An index outside the notebook is ignored.
    if (index >= 0 && index < m_notebook->count())
        m_notebook->setCurrentIndex(index);
}

void TIMBF022::masterChanged()
{
    showRecord();
}

// ---------------------------------------------------------------------------------------------------
// Activation and closing

void TIMBF022::rightsCheck()
{
    // Read on every activation although no command depends on them; the counter follows the rights.
    const AccessRights rights =
        AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session);
    // m_activations counts activations since opening; done resets it, and pressSelect uses the
    // value 1 to tell the first showing.
    m_rights = rights.formRights(QStringLiteral("TIMBF022"));
    ++m_activations;
}

Expected<void> TIMBF022::openData()
{
    TDTTABELAS& t = m_ctx.modules->tabelas;
    TDTFILES& files = m_ctx.modules->files;
    // The parameters are opened first. Their failure is returned as it is, and nothing else gets
    // opened.
    if (Expected<void> opened = t.IMBPARGER.open(); !opened)
        return opened;
    // Without the row, success is still returned, so the form stays open with m_dataOpen false.
    // showRecord, search, pressSelect and the page hooks then all do nothing.
    if (!t.IMBPARGER.locate({{QStringLiteral("REGISTO"), 1}})) {
        dialogs()->beep();
        dialogs()->information(AssetRecord::missingParametersMessage());
        // Nothing else is opened: the inquiry can only be closed.
        for (QToolButton* b : m_commands)
            b->setEnabled(false);
        button(Command::Terminar)->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{m_grid, m_navigator, m_notebook, m_photoPanel})
            w->setEnabled(false);
        return {};
    }
    // These two values are what the host interface hands to the pages and the photo panel as
    // difPerc and photoFolder.
    m_difPerc = t.IMBPARGER.value(QStringLiteral("DIFPERC")).toDouble();
    m_photoFolder = t.IMBPARGER.value(QStringLiteral("PATHFOTO")).toString().trimmed();

    // The master set keeps the query it holds: all assets, unless a selection is in force.
    t.CCUSTO.setParam(QStringLiteral("WAno"), m_ctx.session.workingYear);
    for (DataSet* set :
         {&t.CODOFIC, &t.SUCURSAL, &files.IMOBMAS, &files.IMOBAQUIS, &files.IMOBREINT, &t.CCUSTO}) {
        // A set another form already opened is left as it is, so the master keeps whatever query
        // it holds.
        if (set->isOpen())
            continue;
        if (Expected<void> opened = set->open(); !opened)
            return opened;
    }
    // m_dataOpen is set only after every set and the account queries opened. Until then done skips
    // the closing of the sets.
    if (Expected<void> opened = m_lookups->openAccounts(); !opened)
        return opened;
    m_dataOpen = true;
    // The first showing: fields, names, panels and detail pages for the record the master is on.
    showRecord();
    return {};
}

void TIMBF022::focusStart()
{
    // With the parameters missing, the focus is left where the base form puts it.
    if (m_dataOpen)
        focusList();
}

void TIMBF022::focusList()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

bool TIMBF022::event(QEvent* event)
{
    // The base handling runs first. The first activation is left to openData and focusStart, so
    // only later ones redo the record.
    const bool handled = BaseForm::event(event);
    // Coming back to the inquiry (from the selection dialog): the current record again, the focus in the
    // list.
    if (event->type() == QEvent::WindowActivate && activationCount() > 1 && m_dataOpen) {
        showRecord();
        focusList();
    }
    return handled;
}

void TIMBF022::done(int result)
{
    // m_closed makes a repeated done only reach the base class.
    if (!m_closed) {
        m_closed = true;
        m_activations = 0;
        DisableEvents();
        TDTTABELAS& t = m_ctx.modules->tabelas;
        TDTFILES& files = m_ctx.modules->files;
        if (m_dataOpen) {
            m_dataOpen = false; // the record is no longer followed
            for (DataSet* set :
                 {&t.CODOFIC, &t.SUCURSAL, &t.CCUSTO, &files.IMOBAQUIS, &files.IMOBREINT, &files.IMOBMAS})
                set->close();
            m_lookups->closeAccounts();
        }
        // The parameters are closed even when the data never opened, because openData opens them
        // before its check.
        t.IMBPARGER.close();
        // Every other user of the master set (the asset card among them) sees all assets again.
        files.IMOBMAS.setSql(TDTFILES::AllAssets);
    }
    BaseForm::done(result);
}

// ---------------------------------------------------------------------------------------------------
// Showing the record

void TIMBF022::showRecord()
{
    if (!m_dataOpen)
        return;
    // With the set closed or on no row, m_asset is 0, and the code edit and names are empty.
    const DataSet& ds = master();
    const bool onRow = ds.isOpen() && ds.currentRow() >= 0;
    m_asset = onRow ? ds.value(Codigo).toInt() : 0;
    // Every name is cleared first, so a coded field whose value finds no name shows nothing, not
    // the previous record's name.
    for (const Field& f : m_fields)
        if (f.name)
            f.name->clear();
    m_codeEdit->setText(onRow ? ds.value(Codigo).toString() : QString());
    // The photograph is asked for even without a row; the panel reads the current asset, which is
    // then 0.
    m_photoPanel->showPhoto();
    if (onRow) {
        for (const Field& f : m_fields)
            if (f.lookup && f.name)
                f.name->setText(m_lookups->nameOf(*f.lookup, ds.value(f.column)));
    }
    // Panels first, then each detail page is told about the new asset, in the order movements,
    // history, cost centres.
    refreshPanels();
    for (const auto& changed : m_assetChanged)
        changed();
}

void TIMBF022::refreshPanels()
{
    const DataSet& ds = master();
    const bool onRow = ds.isOpen() && ds.currentRow() >= 0;
    // Money is formatted by the configured currency locale.
    const ValueFormatter format = ValueFormatter::forLocaleName(m_ctx.config.currencyLocale);
    for (const char* key : {"VALAQUI", "VALRESIDUAL", "VALAMORACUM", "VALORACTUAL", "VALAREINT"}) {
        const QVariant v = onRow ? ds.value(QLatin1String(key)) : QVariant();
        double n = 0;
        // A null or non-numeric value gives an empty label rather than a zero. For example, a null
        // VALAQUI shows nothing, and 1234.5 shows format.currency(1234.5).
        m_panelValues.value(QLatin1String(key))
            ->setText(!v.isNull() && ValueFormatter::toNumber(v, &n) ? format.currency(n) : QString());
    }
    for (const char* key : {"DATAABERTURA", "DATAULTAQUI", "DATAULTAMOR", "DATAULTREAV"}) {
        // A null or invalid date leaves the label empty; otherwise it is written
        // day/month/four-digit year.
        const QDate d = onRow ? ValueFormatter::toDate(ds.value(QLatin1String(key))) : QDate();
        m_panelValues.value(QLatin1String(key))
            ->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TIMBF022::pressSelect()
{
    // With the parameters missing, the selection never opens.
    if (!m_dataOpen)
        return;
    {
        // The defaults on the first showing from this window (the counter is still 1), empty fields after.
        TIMBF022A dialog(m_ctx, m_selection,
                         TIMBF022A::startFor(SelectionVariant::Inquiry, m_activations == 1), dialogs(), this);
        dialog.exec();
    }
    // Activating again raises a WindowActivate, and event() then shows the current record and puts
    // the focus in the list.
    activateWindow();
}

void TIMBF022::search(Order order)
{
    if (!m_dataOpen)
        return;
    // The search set is opened for the chosen order each time; a failure is reported and nothing
    // moves.
    if (Expected<void> opened = m_lookups->openSearch(order); !opened) {
        dialogs()->error(opened.error());
        return;
    }
    DataSet& ds = master();
    // The search opens on the current asset when the master is on a row.
    if (ds.currentRow() >= 0)
        m_lookups->search.locate({{Codigo, ds.value(Codigo)}});
    QString key;
    {
        LookupDialog dialog(LookupSetup{&m_lookups->search, AssetCardLookups::searchColumns(order), Codigo},
                            this);
        dialog.exec();
        // The key is read while the dialog still exists.
        key = dialog.keyText();
    }
    activateWindow();
    // Among every record; one that the selection in force leaves out is not found and the list stays.
    if (const Expected<std::optional<int>> code = AssetRecord::code(key); code && *code)
        ds.locate({{Codigo, **code}});
    // The search set is closed after each search and reopened by the next one.
    m_lookups->search.close();
    focusList();
}
