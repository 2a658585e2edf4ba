// Page 4 of the asset card: the cost-centre shares and their total.
#include "SrcRirivoderov/assets/ui/AssetCostCentresPage.h"

#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// The page shows and commands, and the cost-share entry holds the editing. The entry is given the
// shares set, the company's accounting, the working year and the form's dialogs. The page repaints
// when the entry signals rowShown, nameChanged, totalChanged and changed.
AssetCostCentresPage::AssetCostCentresPage(AssetCardHost& host, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("AssetCostCentresPage"));
    AppContext& ctx = host.context();
    // The grid, the navigator and the entry all work on this one shared IMOBCCUSTO set of the
    // files module.
    DataSet* shares = &ctx.modules->files.IMOBCCUSTO;
    CostShareEntrySetup setup;
    setup.shares = shares;
    setup.company = ctx.accounting();
    setup.workingYear = ctx.session.workingYear;
    setup.dialogs = host.form().dialogs();
    m_entry = new CostShareEntry(std::move(setup), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_bar = new FormButtonBar(this);
    m_bar->setObjectName(QStringLiteral("CostCentresToolBar"));
    m_insert = m_bar->addCustomButton(QStringLiteral("Inserir"), QStringLiteral("Inserir"));
    m_insert->setObjectName(QStringLiteral("BotInserirCCusto"));
    m_change = m_bar->addCustomButton(QStringLiteral("Alterar"), QStringLiteral("Alterar"));
    m_change->setObjectName(QStringLiteral("BotAlterarCCusto"));
    m_delete = m_bar->addCustomButton(QStringLiteral("Eliminar"), QStringLiteral("Eliminar"));
    m_delete->setObjectName(QStringLiteral("BotEliminarCCusto"));
    m_cancel = m_bar->addCustomButton(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    m_cancel->setObjectName(QStringLiteral("BotCancelarCCusto"));
    m_navigator = new DataNavigator(shares, this);
    m_navigator->setObjectName(QStringLiteral("CostCentresNavigator"));
    m_bar->addWidget(m_navigator);
    layout->addWidget(m_bar);

    m_grid = new DataGrid(shares, this);
    m_grid->setObjectName(QStringLiteral("CostCentresGrid"));
    auto percent = [](const QVariant& v) {
        // A null share shows as blank rather than 0. Others use the general number form of the
        // current locale.
        return v.isNull() ? QString() : ValueFormatter(QLocale()).general(v.toDouble());
    };
    m_grid->setColumns({{QStringLiteral("CCUSTO"), QStringLiteral("C.Custo")},
                        {QStringLiteral("DESIGN"), QStringLiteral("Designação do C.Custo")},
                        {QStringLiteral("PERC"), QStringLiteral("(%)"), false, percent}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew on each request, so its items follow the current rights and list
    // focus. It is deleted once exec() returns.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = createListMenu();
        menu->exec(m_grid->viewport()->mapToGlobal(pos));
        delete menu;
    });
    // The grid's Insert, F1 and Delete keys are taken in eventFilter, so they run the page's
    // commands.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    // This order is needed: buildFields() adds its row to the layout made above, registerFields()
    // needs its edits, and fitColumns() needs the grid's columns.
    buildFields();
    registerFields();
    fitColumns();

    connect(m_insert, &QToolButton::clicked, this, &AssetCostCentresPage::pressInsert);
    connect(m_change, &QToolButton::clicked, this, &AssetCostCentresPage::pressChange);
    connect(m_delete, &QToolButton::clicked, this, &AssetCostCentresPage::pressDelete);
    connect(m_cancel, &QToolButton::clicked, this, &AssetCostCentresPage::pressCancel);
    connect(m_entry, &CostShareEntry::rowShown, this, &AssetCostCentresPage::showRow);
    connect(m_entry, &CostShareEntry::nameChanged, this, [this] { m_name->setText(m_entry->name()); });
    connect(m_entry, &CostShareEntry::totalChanged, this, &AssetCostCentresPage::showTotal);
    connect(m_entry, &CostShareEntry::changed, this, &AssetCostCentresPage::showState);

    // The edits stay disabled until Inserir or Alterar enables them.
    setFieldsEnabled(false);
    showTotal();
    showState();
}

void AssetCostCentresPage::buildFields()
{
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 6, 0, 0);
    fields->setHorizontalSpacing(6);
    // Widths are set in digits of the page's font: C.Custo 14, (%) 10 and the total 10.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_codeCaption = new QLabel(QStringLiteral("C.Custo : "), this);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("EditCCusto"));
    m_code->setFixedWidth(digit * 14);
    m_codeCaption->setBuddy(m_code);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LabelCCusto"));
    m_name->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    m_percentCaption = new QLabel(QStringLiteral("(%) : "), this);
    m_percent = new QLineEdit(this);
    m_percent->setObjectName(QStringLiteral("EditPerc"));
    m_percent->setFixedWidth(digit * 10);
    m_percentCaption->setBuddy(m_percent);
    auto* totalCaption = new QLabel(QStringLiteral("Total (%)"), this);
    totalCaption->setObjectName(QStringLiteral("LabelTotalCaption"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LabelTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setMinimumWidth(digit * 10);
    m_total->setFrameShape(QFrame::Panel);
    m_total->setFrameShadow(QFrame::Sunken);

    fields->addWidget(m_codeCaption, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    fields->addWidget(m_code, 0, 1, Qt::AlignLeft);
    fields->addWidget(m_name, 0, 2, 1, 2);
    fields->addWidget(m_percentCaption, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    fields->addWidget(m_percent, 1, 1, Qt::AlignLeft);
    fields->addWidget(totalCaption, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(m_total, 1, 3, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);
    // layout() is the QVBoxLayout the constructor made, so the cast holds. The field row goes
    // below the grid.
    static_cast<QVBoxLayout*>(layout())->addLayout(fields);

    // Tab runs from the list to C.Custo to (%).
    setTabOrder(m_grid, m_code);
    setTabOrder(m_code, m_percent);
    // Both edits send F7 and Insert through eventFilter and get the field menu.
    for (QLineEdit* e : {m_code, m_percent}) {
        e->installEventFilter(this);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& pos) {
            QMenu* menu = createFieldMenu();
            menu->exec(e->mapToGlobal(pos));
            delete menu;
        });
    }
}

void AssetCostCentresPage::registerFields()
{
    BaseForm& form = m_host.form();
    FieldSetup code;
    code.caption = m_codeCaption;
    code.onLeave = [this](const QString& text) {
        // The code is checked only while inserting. Leaving it at other times goes on unchecked.
        if (!m_entry->inserting())
            return LeaveStep::Proceed;
        // A code the entry refuses keeps the focus in C.Custo.
        return m_entry->leaveCode(text) ? LeaveStep::Proceed : LeaveStep::Stay;
    };
    form.addField(m_code, code);

    FieldSetup percent;
    percent.caption = m_percentCaption;
    percent.kind = FieldKind::Number;
    percent.onLeave = [this](const QString& text) {
        // (%) is checked only during an insert or a change.
        if (!m_entry->inserting() && !m_entry->changing())
            return LeaveStep::Proceed;
        // A refused share keeps the focus in (%).
        if (!m_entry->leavePercent(text))
            return LeaveStep::Stay;
        // An accepted share empties the fields and hands the focus back to the list. Moved tells
        // the form the page has moved the focus itself.
        clearFields();
        m_grid->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    };
    form.addField(m_percent, percent);

    // The list's enter and leave steps set m_listFocused, which enables the buttons, the navigator
    // and the menu items.
    form.setEnterStep(m_grid, [this] { listEntered(); });
    form.setLeaveStep(m_grid, [this] {
        listLeft();
        return LeaveStep::Proceed;
    });
}

void AssetCostCentresPage::fitColumns()
{
    m_grid->resizeColumnsToContents();
    const QFontMetrics fm = m_grid->fontMetrics();
    // After fitting to contents, C.Custo is kept at least 11 digits wide and the designation at
    // least 20 "M" widths.
    m_grid->setColumnWidth(0, std::max(m_grid->columnWidth(0), fm.horizontalAdvance(QLatin1Char('0')) * 11));
    m_grid->setColumnWidth(1, std::max(m_grid->columnWidth(1), fm.horizontalAdvance(QLatin1Char('M')) * 20));
}

// ---------------------------------------------------------------------------------------------------
// The card's calls

void AssetCostCentresPage::enterPage()
{
    setFieldsEnabled(false);
    // A failed open is shown as an error, and the page still focuses the list.
    if (Expected<void> opened = m_entry->open(m_host.currentAsset()); !opened)
        m_host.form().dialogs()->error(opened.error());
    fitColumns();
    focusList();
}

void AssetCostCentresPage::assetChanged()
{
    setFieldsEnabled(false);
    // A change of asset reloads the entry but leaves the focus where it is, and only repaints the
    // row.
    if (Expected<void> opened = m_entry->assetChanged(m_host.currentAsset()); !opened)
        m_host.form().dialogs()->error(opened.error());
    showRow();
}

// ---------------------------------------------------------------------------------------------------
// The list

// The focus into the list; when it is there already the list's entry runs all the same.
void AssetCostCentresPage::focusList()
{
    if (m_grid->hasFocus())
        listEntered();
    else
        m_host.form().focusWithoutChecks(m_grid);
}

void AssetCostCentresPage::listEntered()
{
    // The flag is set before showState() so the commands enable. Entering the list also ends any
    // open editing of the fields.
    m_listFocused = true;
    setFieldsEnabled(false);
    m_entry->enterList();
    showState();
}

void AssetCostCentresPage::listLeft()
{
    m_listFocused = false;
    showState();
}

void AssetCostCentresPage::showState()
{
    // Alterar and Cancelar follow the insert right, and Eliminar the delete right. The three
    // commands and the navigator are usable only while the list has the focus.
    const bool mayInsert = m_host.mayInsert();
    m_insert->setVisible(mayInsert);
    m_change->setVisible(mayInsert);
    m_cancel->setVisible(mayInsert);
    m_delete->setVisible(m_host.mayDelete());
    m_navigator->setEnabled(m_listFocused);
    m_insert->setEnabled(m_listFocused);
    m_change->setEnabled(m_listFocused);
    m_delete->setEnabled(m_listFocused);
}

void AssetCostCentresPage::showRow()
{
    const CostShareFields f = m_entry->shown();
    m_code->setText(f.code);
    m_name->setText(f.name);
    m_percent->setText(f.percent);
}

void AssetCostCentresPage::showTotal()
{
    // The entry formats its own total; this page only shows the text.
    m_total->setText(CostShareEntry::totalText(m_entry->total()));
}

void AssetCostCentresPage::clearFields()
{
    m_code->clear();
    m_name->clear();
    m_percent->clear();
}

void AssetCostCentresPage::setFieldsEnabled(bool enabled)
{
    m_code->setEnabled(enabled);
    m_percent->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------------
// Commands

void AssetCostCentresPage::pressInsert()
{
    // The keys and the menu call this too, so both the right and the list focus are checked here.
    if (!m_host.mayInsert() || !m_listFocused)
        return;
    // The fields are enabled before the entry starts the insert. If startInsert() refuses, they
    // are disabled again and the row shown stays as it was.
    setFieldsEnabled(true);
    m_host.showPage(PageIndex);
    if (!m_entry->startInsert()) {
        setFieldsEnabled(false);
        return;
    }
    clearFields();
    m_code->setFocus(Qt::OtherFocusReason);
}

void AssetCostCentresPage::pressChange()
{
    if (!m_host.mayInsert() || !m_listFocused)
        return;
    // A refused change leaves the fields disabled.
    if (!m_entry->startChange())
        return;
    setFieldsEnabled(true);
    m_code->setEnabled(false); // the cost centre is the row's key
    // The edits are refilled from the current row, so (%) starts from the stored share.
    showRow();
    m_percent->setFocus(Qt::OtherFocusReason);
}

void AssetCostCentresPage::pressDelete()
{
    if (!m_host.mayDelete() || !m_listFocused)
        return;
    // The deletion's result is not checked. showRow() repaints whichever row the entry then shows.
    m_entry->remove();
    showRow();
    // The list keeps the focus (the buttons never take it); coming back to it is not a new entry, which
    // would apply a refused deletion a second time.
    if (!m_grid->hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
}

void AssetCostCentresPage::pressCancel()
{
    // Only the insert right is checked, not the list focus, because Cancelar is run from inside
    // the fields.
    if (!m_host.mayInsert())
        return;
    m_host.showPage(PageIndex);
    // The entry drops the pending insert or change. Leaving through focusList() then skips the
    // check of the field being left.
    m_entry->cancel();
    m_delete->setEnabled(true);
    // Cancelar is the way out of a field with an invalid value: its check does not run.
    focusList();
}

void AssetCostCentresPage::lookupCostCentre()
{
    // Lookup works only while C.Custo is enabled, during an insert. During a change the key is
    // disabled, so Insert in (%) does nothing.
    if (!m_code->isEnabled())
        return;
    DataSet& centres = m_host.context().modules->tabelas.CCUSTO;
    // The CCUSTO table is opened on first use and left open for later lookups.
    if (!centres.isOpen()) {
        if (Expected<void> opened = centres.open(); !opened) {
            m_host.form().dialogs()->error(opened.error());
            return;
        }
    }
    const LookupSetup lookup{&centres,
                             {{QStringLiteral("CODIGO"), QStringLiteral("CC Nº")},
                              {QStringLiteral("DESIGN"), QStringLiteral("Centro de Custo")}},
                             QStringLiteral("CODIGO")};
    QString chosen;
    {
        // The dialog is scoped so it is gone, and its key already read, before the card gets the
        // focus back.
        LookupDialog dialog(lookup, &m_host.form());
        dialog.setObjectName(QStringLiteral("LookupCCusto"));
        dialog.exec();
        // Confirmed or not, the cost centre the window ended on goes into the field.
        chosen = dialog.keyText();
    }
    m_code->setText(chosen);
    // After the modal window, the card's window is made active again before the focus moves.
    m_host.form().activateWindow();
    m_entry->lookupPicked(chosen);
    // Back to C.Custo, whose leaving checks the code; coming from (%) writes nothing.
    m_host.form().focusWithoutChecks(m_code);
}

QMenu* AssetCostCentresPage::createListMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CostCentresListMenu"));
    // A command the user has no right to is left out of the menu, not just disabled.
    auto add = [&](const QString& text, Qt::Key key, void (AssetCostCentresPage::*slot)(), bool shown) {
        if (!shown)
            return;
        QAction* a = menu->addAction(text, this, slot);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetShortcut); // the page's own keys run the command
        // As with the buttons, the items work only while the list has the focus.
        a->setEnabled(m_listFocused);
    };
    add(QStringLiteral("Inserir"), Qt::Key_Insert, &AssetCostCentresPage::pressInsert, m_host.mayInsert());
    add(QStringLiteral("Alterar"), Qt::Key_F1, &AssetCostCentresPage::pressChange, m_host.mayInsert());
    add(QStringLiteral("Eliminar"), Qt::Key_Delete, &AssetCostCentresPage::pressDelete, m_host.mayDelete());
    return menu;
}

QMenu* AssetCostCentresPage::createFieldMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CostCentresFieldMenu"));
    QAction* find = menu->addAction(QStringLiteral("Procurar Centro de Custo"), this,
                                    &AssetCostCentresPage::lookupCostCentre);
    // In a field, Insert means lookup; in the list it means Inserir.
    find->setShortcut(QKeySequence(Qt::Key_Insert));
    find->setShortcutContext(Qt::WidgetShortcut);
    if (m_host.mayInsert()) {
        QAction* cancel =
            menu->addAction(QStringLiteral("Cancelar"), this, &AssetCostCentresPage::pressCancel);
        cancel->setShortcut(QKeySequence(Qt::Key_F7));
        cancel->setShortcutContext(Qt::WidgetShortcut);
    }
    return menu;
}

bool AssetCostCentresPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only keys without modifiers are taken, the keypad's excepted. Shift+Insert, for example,
    // goes on to the edit.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // On the grid these three keys are consumed even when the command then refuses.
    if (watched == m_grid) {
        switch (key->key()) {
        case Qt::Key_Insert:
            pressInsert();
            return true;
        case Qt::Key_F1:
            pressChange();
            return true;
        case Qt::Key_Delete:
            pressDelete();
            return true;
        default:
            break;
        }
    } else if (key->key() == Qt::Key_F7) {
        // F7 in either edit runs Cancelar. The key is consumed even without the insert right, when
        // pressCancel() does nothing.
        pressCancel();
        return true;
    } else if (key->key() == Qt::Key_Insert) {
        // Insert in either edit opens the cost-centre lookup instead of reaching the edit.
        lookupCostCentre();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
