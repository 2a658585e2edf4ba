// Page 2 of the asset card: the movement list and its entry fields.
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"

#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/SqlDialect.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fields' captions, in tab order.
const char* const Captions[7] = {"Data : ",        "Doc.Nº : ",       "Tipo Movimento : ", "Diário : ",
                                 "Val.Liquido : ", "Val.Iva.Ded. : ", "Val.Iva.N.Ded. : "};
// Index i in Captions and EditNames is the field MovementField(i); pressChange's loop and the
// tab-order loop both rely on this order.
const char* const EditNames[7] = {"EditData",       "EditDocNro",    "EditTipoMov",   "EditDiario",
                                  "EditValLiquido", "EditValIvaDed", "EditValIvaNDed"};

// These four fields form the row's key, and pressChange disables them because a row's key cannot
// change.
bool isKeyField(MovementField f)
{
    return f == MovementField::Date || f == MovementField::Document || f == MovementField::Type ||
           f == MovementField::Journal;
}

} // namespace

// The entry is built first because the grid, the navigator and the fields all work on its
// movements dataset. The setup hands the entry the company, the working date and year, the
// difference percentage, the dialogs, and a callback that tells the host its master record
// changed.
AssetMovementsPage::AssetMovementsPage(AssetCardHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("AssetMovementsPage"));
    AppContext& ctx = host.context();
    DataSet* movements = &ctx.modules->files.IMOBAQUIS;
    AcquisitionEntrySetup setup;
    setup.movements = movements;
    setup.company = ctx.accounting();
    setup.workingDate = ctx.session.workingDate.date();
    setup.workingYear = ctx.session.workingYear;
    setup.difPerc = host.difPerc();
    setup.dialogs = host.form().dialogs();
    setup.masterChanged = [this] { m_host.masterChanged(); };
    // The entry is a child of the page, so Qt deletes it along with the page.
    m_entry = new AcquisitionEntry(std::move(setup), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_bar = new FormButtonBar(this);
    m_bar->setObjectName(QStringLiteral("MovementsToolBar"));
    m_insert = m_bar->addCustomButton(QStringLiteral("Inserir"), QStringLiteral("Inserir"));
    m_insert->setObjectName(QStringLiteral("BotInserirAqui"));
    m_change = m_bar->addCustomButton(QStringLiteral("Alterar"), QStringLiteral("Alterar"));
    m_change->setObjectName(QStringLiteral("BotAlterarAqui"));
    m_delete = m_bar->addCustomButton(QStringLiteral("Eliminar"), QStringLiteral("Eliminar"));
    m_delete->setObjectName(QStringLiteral("BotEliminarAqui"));
    m_cancel = m_bar->addCustomButton(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    m_cancel->setObjectName(QStringLiteral("BotCancelarAqui"));
    // The navigator works on the same movements dataset as the grid, so both move the same current
    // row.
    m_navigator = new DataNavigator(movements, this);
    m_navigator->setObjectName(QStringLiteral("MovementsNavigator"));
    m_bar->addWidget(m_navigator);
    layout->addWidget(m_bar);

    m_grid = new DataGrid(movements, this);
    m_grid->setObjectName(QStringLiteral("MovementsGrid"));
    const SqlDialect& dialect = SqlDialect::of(ctx.accounting());
    const ValueFormatter money = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    // A null amount shows as empty rather than as zero.
    auto currency = [money](const QVariant& v) {
        return v.isNull() ? QString() : money.currency(v.toDouble());
    };
    // A value the dialect cannot turn into a valid date shows as empty; a valid one shows as
    // day/month/four-digit year.
    auto day = [&dialect](const QVariant& v) {
        const QDateTime d = dialect.toDateTime(v);
        return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    m_grid->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), false, day},
                        {QStringLiteral("DOCNRO"), QStringLiteral("Docum Nº")},
                        {QStringLiteral("DIARIO"), QStringLiteral("Diário")},
                        {QStringLiteral("CODDES"), QStringLiteral("Tip.Mov.")},
                        {QStringLiteral("CODDESCRI"), QStringLiteral("Descrição Movimento")},
                        {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Líquido"), false, currency},
                        {QStringLiteral("VALIVADED"), QStringLiteral("Val.Iva.Ded."), false, currency},
                        {QStringLiteral("VALIVANDED"), QStringLiteral("Val.Iva.N.Ded"), false, currency}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is built for each request and deleted once exec returns, so its enabled entries
    // always match the list focus at that moment.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = createListMenu();
        menu->exec(m_grid->viewport()->mapToGlobal(pos));
        delete menu;
    });
    // The page filters the grid's keys in eventFilter, where Ins, F1 and Del become the commands.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    // This order is required: buildFields needs m_grid for the tab order, registerFields needs the
    // built edits and captions, and fitColumns needs the columns set above.
    buildFields();
    registerFields();
    fitColumns();

    connect(m_insert, &QToolButton::clicked, this, &AssetMovementsPage::pressInsert);
    connect(m_change, &QToolButton::clicked, this, &AssetMovementsPage::pressChange);
    connect(m_delete, &QToolButton::clicked, this, &AssetMovementsPage::pressDelete);
    connect(m_cancel, &QToolButton::clicked, this, &AssetMovementsPage::pressCancel);
    connect(m_entry, &AcquisitionEntry::rowShown, this, &AssetMovementsPage::showRow);
    connect(m_entry, &AcquisitionEntry::changed, this, &AssetMovementsPage::showState);

    setFieldsEnabled(false);
    showState();
}

void AssetMovementsPage::buildFields()
{
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 6, 0, 0);
    fields->setHorizontalSpacing(6);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < 7; ++i) {
        m_captions[size_t(i)] = new QLabel(QString::fromUtf8(Captions[i]), this);
        m_edits[size_t(i)] = new QLineEdit(this);
        m_edits[size_t(i)]->setObjectName(QLatin1String(EditNames[i]));
        m_captions[size_t(i)]->setBuddy(m_edits[size_t(i)]);
    }
    QLineEdit* date = edit(MovementField::Date);
    // In the mask, the day and month each need two digits, the year takes up to four optional
    // digits, and blanks show as underscores.
    date->setInputMask(QStringLiteral("00/00/9999;_"));
    date->setFixedWidth(digit * 12);
    edit(MovementField::Document)->setFixedWidth(digit * 12);
    edit(MovementField::Type)->setFixedWidth(digit * 8);
    edit(MovementField::Journal)->setMaxLength(3);
    edit(MovementField::Journal)->setFixedWidth(digit * 6);
    for (MovementField f :
         {MovementField::Net, MovementField::VatDeductible, MovementField::VatNonDeductible})
        edit(f)->setFixedWidth(digit * 16);
    m_typeName = new QLabel(this);
    m_typeName->setObjectName(QStringLiteral("LabelTipoMov"));
    m_typeName->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);

    auto put = [&](MovementField f, int row, int column) {
        fields->addWidget(caption(f), row, column, Qt::AlignLeft | Qt::AlignVCenter);
        fields->addWidget(edit(f), row, column + 1, Qt::AlignLeft);
    };
    put(MovementField::Date, 0, 0);
    put(MovementField::Document, 0, 2);
    // Type's edit and its name label share a box spanning grid columns 1 to 3, so Journal sits in
    // columns 4 and 5 on the same row.
    fields->addWidget(caption(MovementField::Type), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* type = new QHBoxLayout;
    type->addWidget(edit(MovementField::Type));
    type->addWidget(m_typeName, 1);
    fields->addLayout(type, 1, 1, 1, 3);
    put(MovementField::Journal, 1, 4);
    put(MovementField::Net, 2, 0);
    put(MovementField::VatDeductible, 2, 2);
    put(MovementField::VatNonDeductible, 2, 4);
    fields->setColumnStretch(6, 1);
    // layout() is the vertical layout created in the constructor, so buildFields must run after
    // the constructor has set it.
    static_cast<QVBoxLayout*>(layout())->addLayout(fields);

    // Tab order runs from the grid through the seven edits in field order.
    QWidget* previous = m_grid;
    for (QLineEdit* e : m_edits) {
        setTabOrder(previous, e);
        previous = e;
    }
    // Only Date, Document and Type get the key filter and a context menu, so F7 cancels only from
    // these three edits and Ins looks up only from Type.
    for (MovementField f : {MovementField::Date, MovementField::Document, MovementField::Type}) {
        edit(f)->installEventFilter(this);
        edit(f)->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit(f), &QWidget::customContextMenuRequested, this, [this, f](const QPoint& pos) {
            QMenu* menu = createFieldMenu(f);
            menu->exec(edit(f)->mapToGlobal(pos));
            delete menu;
        });
    }
}

// The fields' enter and leave handling on the card: captions, hints and the checks of each field.
void AssetMovementsPage::registerFields()
{
    BaseForm& form = m_host.form();
    auto leaveWith = [](bool accepted) { return accepted ? LeaveStep::Proceed : LeaveStep::Stay; };
    // The fields' checks are those of a row being typed; otherwise a field is just left.
    auto typing = [this] { return m_entry->inserting() || m_entry->changing(); };
    auto setup = [this](MovementField f, FieldKind kind, const QString& hint = {}) {
        FieldSetup s;
        s.caption = caption(f);
        s.kind = kind;
        s.hint = hint;
        return s;
    };

    FieldSetup date = setup(MovementField::Date, FieldKind::Text);
    // When a row is not being typed, leaving is never checked; otherwise leaveDate's answer
    // decides whether the focus stays.
    date.onLeave = [this, leaveWith, typing](const QString& text) {
        return typing() ? leaveWith(m_entry->leaveDate(text)) : LeaveStep::Proceed;
    };
    form.addField(edit(MovementField::Date), date);

    FieldSetup document = setup(MovementField::Document, FieldKind::WholeNumber);
    document.onLeave = [this, leaveWith, typing](const QString& text) {
        return typing() ? leaveWith(m_entry->leaveDocument(text)) : LeaveStep::Proceed;
    };
    form.addField(edit(MovementField::Document), document);

    FieldSetup type = setup(MovementField::Type, FieldKind::WholeNumber, typeHint());
    // leaveType fills found; the name label then shows the found type's name, or is cleared when
    // no type was found.
    type.onLeave = [this, typing](const QString& text) {
        if (!typing())
            return LeaveStep::Proceed;
        std::optional<MovementType> found;
        if (!m_entry->leaveType(text, &found))
            return LeaveStep::Stay;
        m_typeName->setText(found ? found->nome : QString());
        return LeaveStep::Proceed;
    };
    form.addField(edit(MovementField::Type), type);

    // Journal has no leave check and shares Type's hint.
    form.addField(edit(MovementField::Journal), setup(MovementField::Journal, FieldKind::Text, typeHint()));

    FieldSetup net = setup(MovementField::Net, FieldKind::Amount);
    net.onLeave = [this, leaveWith, typing](const QString& text) {
        return typing() ? leaveWith(m_entry->leaveNet(text)) : LeaveStep::Proceed;
    };
    form.addField(edit(MovementField::Net), net);

    form.addField(edit(MovementField::VatDeductible), setup(MovementField::VatDeductible, FieldKind::Amount));

    FieldSetup last = setup(MovementField::VatNonDeductible, FieldKind::Amount);
    // Leaving the last field writes the row. write returns the first field it rejected: if that is
    // this field the focus stays; otherwise the focus moves to the rejected field and Moved tells
    // the form it was moved. On success the fields are cleared and the list takes the focus.
    last.onLeave = [this, typing](const QString&) {
        if (!typing())
            return LeaveStep::Proceed;
        if (const std::optional<MovementField> failed = m_entry->write(typed())) {
            if (*failed == MovementField::VatNonDeductible)
                return LeaveStep::Stay;
            edit(*failed)->setFocus(Qt::OtherFocusReason);
            return LeaveStep::Moved;
        }
        clearFields();
        m_grid->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    };
    form.addField(edit(MovementField::VatNonDeductible), last);

    // The list's enter and leave steps keep m_listFocused in step with the list's focus, and the
    // list commands check that flag.
    form.setEnterStep(m_grid, [this] { listEntered(); });
    form.setLeaveStep(m_grid, [this] {
        listLeft();
        return LeaveStep::Proceed;
    });
}

void AssetMovementsPage::fitColumns()
{
    // Columns first fit their current contents, then get minimums so an empty or short list still
    // has room: the date gets 11 digit widths for its ten characters.
    m_grid->resizeColumnsToContents();
    const QFontMetrics fm = m_grid->fontMetrics();
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    // Room for a date, a document number and amounts in the millions whatever the rows hold now.
    m_grid->setColumnWidth(0, std::max(m_grid->columnWidth(0), digit * 11));
    m_grid->setColumnWidth(1, std::max(m_grid->columnWidth(1), digit * 9));
    m_grid->setColumnWidth(4, std::max(m_grid->columnWidth(4), fm.horizontalAdvance(QLatin1Char('M')) * 16));
    for (int c = 5; c < 8; ++c)
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), digit * 15));
}

// ---------------------------------------------------------------------------------------------------
// The card's calls

void AssetMovementsPage::enterPage()
{
    // The difference percentage is read again on each entry into the page, so the entry always
    // uses the host's current value.
    m_entry->setDifPerc(m_host.difPerc());
    setFieldsEnabled(false);
    // If opening fails, the error is shown, and the columns are still fitted and the list still
    // takes the focus.
    if (Expected<void> opened = m_entry->open(m_host.currentAsset()); !opened)
        m_host.form().dialogs()->error(opened.error());
    fitColumns();
    focusList();
}

void AssetMovementsPage::assetChanged()
{
    m_entry->setDifPerc(m_host.difPerc());
    setFieldsEnabled(false);
    if (Expected<void> opened = m_entry->assetChanged(m_host.currentAsset()); !opened)
        m_host.form().dialogs()->error(opened.error());
    // Only the fields are refreshed for the new asset; the focus is not moved.
    showRow();
}

// ---------------------------------------------------------------------------------------------------
// The list

// The focus into the list; when it is there already the list's entry runs all the same.
void AssetMovementsPage::focusList()
{
    // Focusing a list that already has the focus would not run its enter step, so listEntered is
    // called directly.
    if (m_grid->hasFocus())
        listEntered();
    else
        m_host.form().focusWithoutChecks(m_grid);
}

void AssetMovementsPage::listEntered()
{
    // Entering the list disables the fields and lets the entry do its own step for entering the
    // list before the buttons are refreshed.
    m_listFocused = true;
    setFieldsEnabled(false);
    m_entry->enterList();
    showState();
}

void AssetMovementsPage::listLeft()
{
    m_listFocused = false;
    showState();
}

void AssetMovementsPage::showState()
{
    const bool mayInsert = m_host.mayInsert();
    const bool mayDelete = m_host.mayDelete();
    // Alterar and Cancelar follow the insert right and Eliminar the delete right; the list focus
    // decides which of them are enabled.
    m_insert->setVisible(mayInsert);
    m_change->setVisible(mayInsert);
    m_cancel->setVisible(mayInsert);
    m_delete->setVisible(mayDelete);
    m_navigator->setEnabled(m_listFocused);
    m_insert->setEnabled(m_listFocused);
    m_change->setEnabled(m_listFocused);
    m_delete->setEnabled(m_listFocused);
}

void AssetMovementsPage::showRow()
{
    showFields(m_entry->shown());
}

void AssetMovementsPage::showFields(const MovementFields& f)
{
    edit(MovementField::Date)->setText(f.date);
    edit(MovementField::Document)->setText(f.document);
    edit(MovementField::Type)->setText(f.type);
    m_typeName->setText(f.typeName);
    edit(MovementField::Journal)->setText(f.journal);
    edit(MovementField::Net)->setText(f.net);
    edit(MovementField::VatDeductible)->setText(f.vatDeductible);
    edit(MovementField::VatNonDeductible)->setText(f.vatNonDeductible);
}

void AssetMovementsPage::clearFields()
{
    MovementFields empty;
    // Every field is blanked except the date, which takes the entry's empty value so the masked
    // edit shows a consistent blank.
    empty.date = AcquisitionEntry::emptyDate();
    showFields(empty);
}

void AssetMovementsPage::setFieldsEnabled(bool enabled)
{
    for (QLineEdit* e : m_edits)
        e->setEnabled(enabled);
}

MovementFields AssetMovementsPage::typed() const
{
    MovementFields f;
    f.date = edit(MovementField::Date)->text();
    f.document = edit(MovementField::Document)->text();
    f.type = edit(MovementField::Type)->text();
    // The type name is read back from its label, so a typed row carries the name shown by the last
    // lookup or leave check.
    f.typeName = m_typeName->text();
    f.journal = edit(MovementField::Journal)->text();
    f.net = edit(MovementField::Net)->text();
    f.vatDeductible = edit(MovementField::VatDeductible)->text();
    f.vatNonDeductible = edit(MovementField::VatNonDeductible)->text();
    return f;
}

// ---------------------------------------------------------------------------------------------------
// Commands

void AssetMovementsPage::pressInsert()
{
    // A command is refused without the right or while a field, not the list, has the focus.
    if (!m_host.mayInsert() || !m_listFocused)
        return;
    // The fields are enabled before startInsert and disabled again if it refuses, which leaves the
    // list as it was.
    setFieldsEnabled(true);
    m_host.showPage(PageIndex);
    if (!m_entry->startInsert()) {
        setFieldsEnabled(false);
        return;
    }
    clearFields();
    edit(MovementField::Date)->setFocus(Qt::OtherFocusReason);
}

void AssetMovementsPage::pressChange()
{
    if (!m_host.mayInsert() || !m_listFocused)
        return;
    // When startChange refuses, the fields stay disabled and nothing is shown.
    if (!m_entry->startChange())
        return;
    setFieldsEnabled(true);
    // The key of the row cannot change.
    for (int i = 0; i < 7; ++i) {
        if (isKeyField(MovementField(i)))
            m_edits[size_t(i)]->setEnabled(false);
    }
    showFields(m_entry->shown());
    // Net is the first field that is still editable once the key fields are disabled.
    edit(MovementField::Net)->setFocus(Qt::OtherFocusReason);
}

void AssetMovementsPage::pressDelete()
{
    if (!m_host.mayDelete() || !m_listFocused)
        return;
    m_entry->remove();
    // The fields are refreshed from whatever row the entry shows after the removal.
    showRow();
    // The list keeps the focus (the buttons never take it); coming back to it is not a new entry, which
    // would apply a refused deletion a second time.
    if (!m_grid->hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
}

void AssetMovementsPage::pressCancel()
{
    // Cancelar needs only the insert right and not the list focus, because it is pressed from
    // inside the fields.
    if (!m_host.mayInsert())
        return;
    m_host.showPage(PageIndex);
    m_entry->cancel();
    m_delete->setEnabled(true);
    // Cancelar is the way out of a field with an invalid value: its check does not run.
    focusList();
}

void AssetMovementsPage::lookupType()
{
    QLineEdit* type = edit(MovementField::Type);
    // A disabled Type edit means no row is being typed, so there is nothing to look up.
    if (!type->isEnabled())
        return;
    DataSet& types = m_host.context().modules->tabelas.PARDES;
    // The types table is opened on first use; if opening fails, the error is shown and the lookup
    // is abandoned.
    if (!types.isOpen()) {
        if (Expected<void> opened = types.open(); !opened) {
            m_host.form().dialogs()->error(opened.error());
            return;
        }
    }
    const LookupSetup lookup{&types,
                             {{QStringLiteral("NRO"), QStringLiteral("Tipo Movim.")},
                              {QStringLiteral("NOME"), QStringLiteral("Descrição")},
                              {QStringLiteral("DIARIO"), QStringLiteral("Diário")}},
                             QStringLiteral("NRO")};
    {
        // The dialog lives in its own scope, so it is destroyed before the table's current row is
        // read.
        LookupDialog dialog(lookup, &m_host.form());
        dialog.setObjectName(QStringLiteral("LookupTipoMov"));
        dialog.exec();
        // Confirmed or not, the type the window ended on goes into the fields.
        type->setText(dialog.keyText());
    }
    // The types table's current row supplies the name and the journal; when the table has no
    // current row, both are cleared.
    const bool onRow = types.currentRow() >= 0;
    m_typeName->setText(onRow ? types.value(QStringLiteral("NOME")).toString() : QString());
    edit(MovementField::Journal)
        ->setText(onRow ? types.value(QStringLiteral("DIARIO")).toString() : QString());
    // The card window is reactivated and the focus returns to Type, so Type's leave check runs on
    // the chosen code when the user moves on.
    m_host.form().activateWindow();
    type->setFocus(Qt::OtherFocusReason);
}

QMenu* AssetMovementsPage::createListMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MovementsListMenu"));
    // Entries the rights forbid are left out entirely, while the rest are disabled unless the list
    // has the focus.
    auto add = [&](const QString& text, Qt::Key key, void (AssetMovementsPage::*slot)(), bool shown) {
        if (!shown)
            return;
        QAction* a = menu->addAction(text, this, slot);
        a->setShortcut(QKeySequence(key));
        // A widget shortcut does not fire from elsewhere, so the page's key filter stays the only
        // place these keys run a command.
        a->setShortcutContext(Qt::WidgetShortcut); // the page's own keys run the command
        a->setEnabled(m_listFocused);
    };
    add(QStringLiteral("Inserir"), Qt::Key_Insert, &AssetMovementsPage::pressInsert, m_host.mayInsert());
    add(QStringLiteral("Alterar"), Qt::Key_F1, &AssetMovementsPage::pressChange, m_host.mayInsert());
    add(QStringLiteral("Eliminar"), Qt::Key_Delete, &AssetMovementsPage::pressDelete, m_host.mayDelete());
    return menu;
}

QMenu* AssetMovementsPage::createFieldMenu(MovementField field)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MovementsFieldMenu"));
    // Only Type's menu offers the lookup, shown with Ins as its key.
    if (field == MovementField::Type) {
        QAction* find =
            menu->addAction(QStringLiteral("Procurar Tipo Movimento"), this, &AssetMovementsPage::lookupType);
        find->setShortcut(QKeySequence(Qt::Key_Insert));
        find->setShortcutContext(Qt::WidgetShortcut);
    }
    // Menus are made only for Date, Document and Type, so with the insert right each of them gets
    // Cancelar with F7.
    if (m_host.mayInsert() && field != MovementField::Journal && isKeyField(field)) {
        QAction* cancel = menu->addAction(QStringLiteral("Cancelar"), this, &AssetMovementsPage::pressCancel);
        cancel->setShortcut(QKeySequence(Qt::Key_F7));
        cancel->setShortcutContext(Qt::WidgetShortcut);
    }
    return menu;
}

bool AssetMovementsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes to the default filter.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad flag, such as Shift or Ctrl, leaves the key to its normal
    // handling.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // On the list, Ins, F1 and Del run insert, change and delete, each still guarded by rights and
    // list focus.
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
        pressCancel();
        return true;
    } else if (key->key() == Qt::Key_Insert && watched == edit(MovementField::Type)) {
        lookupType();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
