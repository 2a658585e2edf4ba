// The asset card's history page: list, navigator, buttons, entry fields and the norm lookup.
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"

#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/DataFieldLink.h"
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
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Focus = HistoryEntry::Focus;

// Duodecimos: the arrows go from 0 to 12; two digits may be typed, so that the check on leaving the field
// answers a value above 12.
class MonthSpinBox : public QSpinBox
{
public:
    // The range stays 0 to 99 so that a typed value such as 15 is kept as typed, and the field's
    // leave check sees 15 rather than a value already cut to 12.
    explicit MonthSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(0, 99); }

    // The arrow keys and wheel clamp the result to 0–12. From 11, two steps up give clamp(13, 0,
    // 12) = 12. From a typed 40, one step down gives clamp(39, 0, 12) = 12.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, 0, 12)); }

protected:
    // The arrows are enabled against the 0–12 band, not the 0–99 range. At 12 only down is
    // enabled; at a typed 20 up is disabled and down still works; at 0 only up is enabled.
    StepEnabled stepEnabled() const override
    {
        StepEnabled s = StepNone;
        if (value() > 0)
            s |= StepDownEnabled;
        if (value() < 12)
            s |= StepUpEnabled;
        return s;
    }
};

// An empty optional gives an empty field. A value is formatted the way the form formats Number
// fields, so readFields can parse it back.
QString numberText(std::optional<double> v)
{
    return v ? DataFieldLink::textOf(QVariant(*v), FieldKind::Number) : QString();
}

// Blank or whitespace-only text reads as no value. Text that FieldText cannot parse also reads as
// no value, so an unreadable rate reaches HistoryEntry as empty, not as zero.
std::optional<double> numberOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const Expected<double> v = FieldText::parseNumber(text);
    return v ? std::optional<double>(*v) : std::nullopt;
}

} // namespace

// Creates the HistoryEntry over the IMOBREINT data set first, because the button bar, grid and
// field setup below all talk to it. Then builds the widgets, registers the fields with the card's
// form, and wires buttons, menus and data-set signals.
AssetHistoryPage::AssetHistoryPage(AssetCardHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    AppContext& ctx = host.context();
    DataSet& history = ctx.modules->files.IMOBREINT;
    HistoryEntry::Hooks hooks;
    // A new AssetRecalculation is built on every call, so it uses the accounting, working year and
    // difPerc the card holds at that moment, not at construction.
    hooks.recalculate = [this](int codigo, bool withTotals) {
        AppContext& c = m_host.context();
        return AssetRecalculation(c.accounting(), c.session.workingYear, m_host.difPerc())
            .run(codigo, withTotals);
    };
    hooks.masterChanged = [this] { m_host.masterChanged(); };
    hooks.showPage = [this] { m_host.showPage(PageIndex); };
    // The page owns the entry. Its dialogs are the card form's dialogs, and its hooks call back
    // into the host card.
    m_entry = std::make_unique<HistoryEntry>(history, host.master(), ctx.accounting(), *host.form().dialogs(),
                                             ctx.session.workingYear, std::move(hooks));

    // The page wears the card's panel colour, which the field captions are painted in.
    QPalette pal = palette();
    // Fills the page with the form's background colour.
    pal.setColor(QPalette::Window, FormColors::background());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Buttons without accelerators: the card's own buttons carry the same letters.
    auto* bar = new FormButtonBar(this);
    // button() reads m_buttons by int(PageButton), so the Insert, Change, Delete, Cancel positions
    // here must keep the order the PageButton values index. The second string of each pair becomes
    // the object name.
    const QPair<const char*, const char*> buttons[4] = {{"Inserir", "BotInserir"},
                                                        {"Alterar", "BotAlterar"},
                                                        {"Eliminar", "BotEliminar"},
                                                        {"Cancelar", "BotCancelar"}};
    for (int i = 0; i < 4; ++i) {
        const QString caption = QString::fromUtf8(buttons[i].first);
        m_buttons[i] = bar->addCustomButton(caption, caption);
        m_buttons[i]->setObjectName(QLatin1String(buttons[i].second));
    }
    m_navigator = new DataNavigator(&history, this);
    m_navigator->setObjectName(QStringLiteral("Navigator"));
    bar->addWidget(m_navigator);
    layout->addWidget(bar);

    m_grid = new DataGrid(&history, this);
    m_grid->setObjectName(QStringLiteral("GridReint"));
    // The formatter is built once from the configured currency locale and copied into both column
    // lambdas.
    const ValueFormatter money = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    // Null or non-numeric cells show blank. A number is shown in currency form, while the rate
    // lambda below uses the general number form.
    const auto amount = [money](const QVariant& v) {
        double d = 0;
        return v.isNull() || !ValueFormatter::toNumber(v, &d) ? QString() : money.currency(d);
    };
    const auto rate = [money](const QVariant& v) {
        double d = 0;
        return v.isNull() || !ValueFormatter::toNumber(v, &d) ? QString() : money.general(d);
    };
    // The four money columns use the currency formatter. Taxa % and N.Taxa% use the general
    // formatter. The other columns show their values as they are.
    m_grid->setColumns({{QStringLiteral("ANO"), QStringLiteral("Ano")},
                        {QStringLiteral("DETAIL"), QStringLiteral("Det")},
                        {QStringLiteral("NORMLEG"), QStringLiteral("Cód.Lei")},
                        {QStringLiteral("EXERC_TAXA"), QStringLiteral("Taxa %"), false, rate},
                        {QStringLiteral("DUODECIMOS"), QStringLiteral("Duod.")},
                        {QStringLiteral("VALORACTUAL"), QStringLiteral("ValorActual"), false, amount},
                        {QStringLiteral("EXERC_VALOR"), QStringLiteral("Val.Exercício"), false, amount},
                        {QStringLiteral("ACUM_VALOR"), QStringLiteral("Amort. Acum."), false, amount},
                        {QStringLiteral("ACUM_VALLIQ"), QStringLiteral("Valor Líquido"), false, amount},
                        {QStringLiteral("NORMLEG_DESCRI"), QStringLiteral("Legislação")},
                        {QStringLiteral("EXERC_NEWTAXA"), QStringLiteral("N.Taxa%"), false, rate}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A fresh menu is built on each right click, so its entries reflect the current mode and
    // rights. The unique_ptr deletes it once exec returns.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(createListMenu());
        menu->exec(m_grid->viewport()->mapToGlobal(pos));
    });
    // The filter catches Ins, F1 and Del on the list; see eventFilter.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    // The entry fields: Ano and Lei a Aplicar on the left, the rates and months on the right.
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 4, 0, 0);
    fields->setHorizontalSpacing(8);
    // Fields are sized in digit widths of the page font. For example, Ano is 6 digits plus 12
    // pixels of frame, and a rate field is 10 digits plus 12.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each caption is recorded against its editor. caption() searches these pairs when the fields
    // are registered below, so a caption must be added before its field's setup is built.
    const auto addCaption = [&](QWidget* editor, const QString& text, int row, int column) {
        auto* label = new QLabel(text, this);
        label->setBuddy(editor);
        fields->addWidget(label, row, column, Qt::AlignLeft | Qt::AlignVCenter);
        m_captions.append({editor, label});
        return label;
    };
    const auto lineEdit = [&](const char* name, int digits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(digit * digits + 12);
        return e;
    };
    // The year takes at most four characters.
    m_year = lineEdit("Edit_Ano", 6);
    m_year->setMaxLength(4);
    m_norm = lineEdit("Edit_NormLeg", 7);
    m_newRate = lineEdit("Edit_NovaTaxa", 10);
    m_rate = lineEdit("Edit_Taxa", 10);
    m_months = new MonthSpinBox(this);
    m_months->setObjectName(QStringLiteral("Edit_Duodecimos"));
    m_months->setFixedWidth(digit * 4 + 40);
    m_detailLabel = new QLabel(this);
    m_detailLabel->setObjectName(QStringLiteral("LabelDetail"));
    m_detailLabel->setMinimumWidth(digit * 6);
    m_normLabel = new QLabel(this);
    m_normLabel->setObjectName(QStringLiteral("LabelNormLeg"));
    m_normLabel->setMinimumWidth(digit * 14);

    addCaption(m_year, QStringLiteral("Ano : "), 0, 0);
    fields->addWidget(m_year, 0, 1);
    fields->addWidget(m_detailLabel, 0, 2);
    addCaption(m_norm, QStringLiteral("Lei a Aplicar : "), 1, 0);
    fields->addWidget(m_norm, 1, 1);
    fields->addWidget(m_normLabel, 1, 2);
    addCaption(m_newRate, QStringLiteral("Nova Taxa (%) : "), 0, 4);
    fields->addWidget(m_newRate, 0, 5);
    addCaption(m_rate, QStringLiteral("Taxa (%) : "), 1, 4);
    fields->addWidget(m_rate, 1, 5);
    addCaption(m_months, QStringLiteral("Duodecimos : "), 2, 4);
    fields->addWidget(m_months, 2, 5);
    // Column 3 stays empty as a gap between the left and right groups. Column 6 takes all spare
    // width, so the fields keep to the left.
    fields->setColumnMinimumWidth(3, digit * 3);
    fields->setColumnStretch(6, 1);
    layout->addLayout(fields);

    // Tab runs from the list through Ano, Lei, Nova Taxa and Taxa to Duodecimos.
    setTabOrder(m_grid, m_year);
    setTabOrder(m_year, m_norm);
    setTabOrder(m_norm, m_newRate);
    setTabOrder(m_newRate, m_rate);
    setTabOrder(m_rate, m_months);

    // Each field's leave runs its step on the fields as they stand and shows what the step left.
    BaseForm& form = host.form();
    // Turns a HistoryEntry leave member into the form's leave callback. It reads all fields as
    // they stand, lets the step change them, writes them back, and turns the step's focus answer
    // into a LeaveStep through moveFocus.
    const auto step = [this](Focus (HistoryEntry::*leave)(HistoryEntry::Fields&)) {
        return [this, leave](const QString&) {
            HistoryEntry::Fields f = readFields();
            const Focus focus = ((*m_entry).*leave)(f);
            showFields(f);
            return moveFocus(focus);
        };
    };
    // The caption comes from m_captions, so it is null for an editor that addCaption never saw.
    const auto setup = [this](QWidget* editor, FieldKind kind, std::function<LeaveStep(const QString&)> leave,
                              const QString& hint = QString()) {
        FieldSetup s;
        s.caption = caption(editor);
        s.kind = kind;
        s.hint = hint;
        s.onLeave = std::move(leave);
        return s;
    };
    form.addField(m_year, setup(m_year, FieldKind::Text, step(&HistoryEntry::leaveYear)));
    form.addField(m_norm, setup(m_norm, FieldKind::WholeNumber, step(&HistoryEntry::leaveNorm)));
    // Nova Taxa has no step of its own: leaving it always proceeds.
    form.addField(m_newRate,
                  setup(m_newRate, FieldKind::Number, [](const QString&) { return LeaveStep::Proceed; }));
    form.addField(m_rate, setup(m_rate, FieldKind::Number, step(&HistoryEntry::leaveRate)));
    form.addField(m_months, setup(m_months, FieldKind::Text, step(&HistoryEntry::leaveMonths),
                                  HistoryEntry::monthsHint()));
    // Whenever the form moves the focus into the list, enterList runs the entry's list-entry step.
    form.setEnterStep(m_grid, [this] { enterList(); });

    // Only the four line edits get the F7/Ins filter and the field menu; the duodecimos spin box
    // gets neither.
    for (QLineEdit* e : {m_year, m_norm, m_newRate, m_rate}) {
        e->installEventFilter(this);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& pos) {
            std::unique_ptr<QMenu> menu(createFieldMenu(e));
            menu->exec(e->mapToGlobal(pos));
        });
    }

    connect(m_buttons[int(PageButton::Insert)], &QToolButton::clicked, this, &AssetHistoryPage::pressInsert);
    connect(m_buttons[int(PageButton::Change)], &QToolButton::clicked, this, &AssetHistoryPage::pressChange);
    connect(m_buttons[int(PageButton::Delete)], &QToolButton::clicked, this, &AssetHistoryPage::pressDelete);
    connect(m_buttons[int(PageButton::Cancel)], &QToolButton::clicked, this, &AssetHistoryPage::pressCancel);

    // While no entry is being typed, the fields follow the list's current row.
    connect(&history, &DataSet::currentChanged, this, [this] {
        if (!m_entry->inserting())
            showCurrent();
    });
    connect(&history, &DataSet::rowsReset, this, [this] {
        if (!m_entry->inserting())
            showCurrent();
    });
    // Sets the buttons and fields for the entry's starting mode before the page is first shown.
    showState();
}

AssetHistoryPage::~AssetHistoryPage() = default;

QToolButton* AssetHistoryPage::button(PageButton which) const
{
    return m_buttons[int(which)];
}

// A linear search over the recorded pairs; it returns nullptr for an editor that has no caption.
QLabel* AssetHistoryPage::caption(QWidget* field) const
{
    for (const auto& [editor, label] : m_captions) {
        if (editor == field)
            return label;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Fields and state

HistoryEntry::Fields AssetHistoryPage::readFields() const
{
    // Gathers the on-screen values into the shape that HistoryEntry's steps take and return.
    HistoryEntry::Fields f;
    f.ano = m_year->text();
    // A blank Lei, or one that is not a whole number, leaves normLeg empty.
    if (!m_norm->text().trimmed().isEmpty()) {
        if (const Expected<qint64> code = FieldText::parseWholeNumber(m_norm->text()))
            f.normLeg = *code;
    }
    f.normLabel = m_normLabel->text();
    f.newRate = numberOf(m_newRate->text());
    f.rate = numberOf(m_rate->text());
    f.duodecimos = m_months->value();
    // The detail number comes from m_shownDetail, not from the label, because the label shows
    // nothing for 0.
    f.detail = m_shownDetail;
    return f;
}

void AssetHistoryPage::showFields(const HistoryEntry::Fields& f)
{
    m_year->setText(f.ano);
    m_norm->setText(f.normLeg ? QString::number(*f.normLeg) : QString());
    m_normLabel->setText(f.normLabel);
    m_newRate->setText(numberText(f.newRate));
    m_rate->setText(numberText(f.rate));
    m_months->setValue(f.duodecimos);
    m_shownDetail = f.detail;
    // A detail of 0 or less shows a blank label; a detail of 3 shows "3".
    m_detailLabel->setText(f.detail > 0 ? QString::number(f.detail) : QString());
}

void AssetHistoryPage::showCurrent()
{
    showFields(m_entry->showCurrent());
}

void AssetHistoryPage::fitColumns()
{
    m_grid->resizeColumnsToContents();
}

// Visibility follows the host's rights, and enabling follows the entry's mode. Alterar and
// Cancelar are shown under the insert right, and Eliminar under the delete right.
void AssetHistoryPage::showState()
{
    const HistoryEntry::Mode mode = m_entry->mode();
    const bool browse = mode == HistoryEntry::Mode::Browse;
    const bool mayInsert = m_host.mayInsert();
    button(PageButton::Insert)->setVisible(mayInsert);
    button(PageButton::Change)->setVisible(mayInsert);
    button(PageButton::Cancel)->setVisible(mayInsert);
    button(PageButton::Delete)->setVisible(m_host.mayDelete());
    // The list's commands wait while an entry is being typed.
    for (PageButton b : {PageButton::Insert, PageButton::Change, PageButton::Delete})
        button(b)->setEnabled(browse);
    m_navigator->setEnabled(browse);
    // Ano can be typed only while inserting. Outside browsing, Lei, the rates and the months are
    // enabled, so a change can edit everything except the year.
    m_year->setEnabled(mode == HistoryEntry::Mode::Insert);
    for (QWidget* w : std::initializer_list<QWidget*>{m_norm, m_newRate, m_rate, m_months})
        w->setEnabled(!browse);
}

// Stay and Proceed are handed back to the form to act on. For a named field this method sets the
// focus itself and answers Moved, so the form does not move the focus a second time.
LeaveStep AssetHistoryPage::moveFocus(Focus focus)
{
    switch (focus) {
    case Focus::Stay:
        return LeaveStep::Stay;
    case Focus::Proceed:
        return LeaveStep::Proceed;
    case Focus::List:
        // Entering the list saves a written entry (or drops a cancelled one) and disables the fields.
        m_grid->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    case Focus::Year:
        m_year->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    case Focus::NewRate:
        m_newRate->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    case Focus::Rate:
        m_rate->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    }
    // Reached only for a value outside the listed cases; it lets the form proceed.
    return LeaveStep::Proceed;
}

// ---------------------------------------------------------------------------------------------------
// Page and list

void AssetHistoryPage::enterPage()
{
    // The asset must be set before the entry's enterPage, and the fields are then shown from the
    // row that step leaves current.
    m_entry->setAsset(m_host.currentAsset());
    m_entry->enterPage();
    showCurrent();
    showState();
    fitColumns();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void AssetHistoryPage::assetChanged()
{
    m_entry->setAsset(m_host.currentAsset());
    // reopen rather than enterPage: the shares are reloaded for the new asset without moving the
    // focus.
    m_entry->reopen();
    showCurrent();
    showState();
    fitColumns();
}

// Runs the entry's list step and then redraws from its result, so the list, fields and buttons
// match what that step saved or dropped.
void AssetHistoryPage::enterList()
{
    m_entry->enterList();
    showCurrent();
    showState();
    fitColumns();
}

void AssetHistoryPage::afterCancel()
{
    // The focus leaves the field before the fields are disabled: a disabled field would pass it on, checked.
    m_host.form().focusWithoutChecks(m_grid);
    showCurrent();
    showState();
}

// insert fills f with the new entry's starting values. Any answer other than Year means no entry
// was started, so the page returns to the list showing the current row.
void AssetHistoryPage::pressInsert()
{
    if (!m_host.mayInsert())
        return;
    HistoryEntry::Fields f;
    const Focus focus = m_entry->insert(f);
    showState();
    if (focus != Focus::Year) {
        afterCancel();
        return;
    }
    showFields(f);
    moveFocus(focus);
}

// Likewise, an answer other than NewRate means the change did not start.
void AssetHistoryPage::pressChange()
{
    if (!m_host.mayInsert())
        return;
    HistoryEntry::Fields f;
    const Focus focus = m_entry->change(f);
    showState();
    if (focus != Focus::NewRate) {
        afterCancel();
        return;
    }
    showFields(f);
    moveFocus(focus);
}

// After removal, the fields show whatever row the data set makes current, and the focus returns to
// the list.
void AssetHistoryPage::pressDelete()
{
    if (!m_host.mayDelete())
        return;
    HistoryEntry::Fields f;
    m_entry->remove(f);
    showCurrent();
    showState();
    fitColumns();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void AssetHistoryPage::pressCancel()
{
    // The same right that shows the button guards the F7 key and the menu entry.
    if (!m_host.mayInsert())
        return;
    m_entry->cancel();
    afterCancel();
}

void AssetHistoryPage::findNorm()
{
    // The lookup is offered only while Lei can be typed, that is, while inserting or changing.
    if (!m_norm->isEnabled())
        return;
    BaseForm& form = m_host.form();
    DataSet& norms = m_host.context().modules->tabelas.NORMATIVOS;
    // A table that was already open is left open afterwards; one this method opened is closed
    // again.
    const bool wasOpen = norms.isOpen();
    if (!wasOpen) {
        if (Expected<void> opened = norms.open(); !opened) {
            form.dialogs()->error(opened.error());
            return;
        }
    }
    const auto number = [](const QVariant& v) { return DataFieldLink::textOf(v, FieldKind::Number); };
    QString code;
    {
        // The dialog lives in this inner scope, so it is destroyed before the table it reads may
        // be closed below.
        LookupDialog dialog(
            LookupSetup{&norms,
                        {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                         {QStringLiteral("COEFIC"), QStringLiteral("Coeficiente"), false, number},
                         {QStringLiteral("DECLEI"), QStringLiteral("Dec.Lei Nº")},
                         {QStringLiteral("ANOREAV"), QStringLiteral("Ano Reav.")}},
                        QStringLiteral("CODIGO")},
            &form);
        dialog.exec();
        // Whatever key text the dialog reports is passed to chooseNorm, which fills Lei and its
        // description in f.
        code = dialog.keyText();
    }
    if (!wasOpen)
        norms.close();
    // The fields are read again after the dialog, so chooseNorm works on the values as they stand
    // now.
    HistoryEntry::Fields f = readFields();
    m_entry->chooseNorm(code, f);
    showFields(f);
    // Brings the card's window back to the front after the modal dialog, and puts the focus on
    // Lei.
    form.activateWindow();
    m_norm->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------------
// Menus and keys

QMenu* AssetHistoryPage::createListMenu()
{
    // Entries appear only under the matching right, and they are greyed outside Browse, just like
    // the buttons.
    auto* menu = new QMenu(this);
    const bool browse = m_entry->mode() == HistoryEntry::Mode::Browse;
    if (m_host.mayInsert()) {
        menu->addAction(QStringLiteral("Inserir\tIns"), this, &AssetHistoryPage::pressInsert)
            ->setEnabled(browse);
        menu->addAction(QStringLiteral("Alterar\tF1"), this, &AssetHistoryPage::pressChange)
            ->setEnabled(browse);
    }
    if (m_host.mayDelete())
        menu->addAction(QStringLiteral("Eliminar\tDel"), this, &AssetHistoryPage::pressDelete)
            ->setEnabled(browse);
    return menu;
}

QMenu* AssetHistoryPage::createFieldMenu(QLineEdit* field)
{
    // The field's usual edit menu, followed by the page's own entries.
    QMenu* menu = field->createStandardContextMenu();
    menu->addSeparator();
    if (m_host.mayInsert())
        menu->addAction(QStringLiteral("Cancelar\tF7"), this, &AssetHistoryPage::pressCancel);
    if (field == m_norm)
        menu->addAction(QStringLiteral("Procurar\tIns"), this, &AssetHistoryPage::findNorm);
    return menu;
}

bool AssetHistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only unmodified key presses are handled; the keypad flag is ignored, so keypad Ins and Del
    // count. Shift+Del, for example, passes through untouched.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    if (watched == m_grid) {
        const bool browse = m_entry->mode() == HistoryEntry::Mode::Browse;
        switch (key->key()) {
        case Qt::Key_Insert:
            if (browse)
                pressInsert();
            // The key is consumed even when it is not acted on, so Ins, F1 and Del never reach the
            // grid while an entry is being typed.
            return true;
        case Qt::Key_F1:
            if (browse)
                pressChange();
            return true;
        case Qt::Key_Delete:
            if (browse)
                pressDelete();
            return true;
        default:
            break;
        }
    } else if (key->key() == Qt::Key_F7) {
        pressCancel();
        return true;
    } else if (watched == m_norm && key->key() == Qt::Key_Insert) {
        findNorm();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
