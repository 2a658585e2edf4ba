// The users window of the administration program.
#include "admin/ui/imbputil001.h"

#include "SrcRirivoderov/shell/ui/ErrForm.h"
#include "admin/UserAdmin.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What "Palavra Passe :" shows for a stored password: the stored text is a hash, so its length says nothing.
const QString StoredPasswordMask = QStringLiteral("********");

} // namespace

// Builds the users window: a button bar, a grid over the users data set, and below it a code line
// and one line per detail column, all driven by a UserMaintenance that holds the rules. Each
// editor is registered with the base form through addField or bindField with its leave step. The
// code and password editors are left unbound and handled by their own steps, while the others are
// bound to the data set's columns. UserMaintenance's changed signal enables the buttons and the
// code field, codeShown fills the code field, and row changes refresh the password mask. Closing
// writes the cache once through done.
TIMBFUTIL001::TIMBFUTIL001(const FormEnvironment& env, AdminContext& ctx, QWidget* parent,
                           std::function<QDateTime()> clock)
    : BaseForm(env, parent)
{
    setObjectName(QStringLiteral("TIMBFUTIL001"));
    setWindowTitle(Caption);
    // UserMaintenance holds the data set and the rules of every step; this window maps its flags
    // and focus answers onto widgets.
    m_users = new UserMaintenance(ctx.accounting(), ctx.hashCost(), dialogs(), std::move(clock), this);
    m_users->dataSet()->setUpdateErrorHandler(makeUpdateErrorHandler(this));

    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    for (StandardButton b :
         {StandardButton::Insert, StandardButton::Cancel, StandardButton::Delete, StandardButton::Close})
        m_buttons->addButton(b);
    body()->addWidget(m_buttons);

    m_grid = new DataGrid(m_users->dataSet(), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({{QStringLiteral("NRO"), QStringLiteral("Utilizador")},
                        {QStringLiteral("TITULO"), QStringLiteral("Título")},
                        {QStringLiteral("NOM"), QStringLiteral("Nome do Utilizador")},
                        {QStringLiteral("SUPUTIL"), QStringLiteral("Super Util.")}});
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    body()->addWidget(m_grid, 1);

    // Widths are multiples of the advance of 'M', so they follow the font; the code field is at
    // most 12 of them wide.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 6, 0, 0);
    fields->setHorizontalSpacing(8);
    int row = 0;
    // A line with several editors, such as Morada with MORADA and MORADA1, gets one label whose
    // buddy is the first editor, with the editors laid side by side at equal stretch.
    auto addLine = [&](const QString& caption, QList<QLineEdit*> editors) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(editors.first());
        fields->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (editors.size() == 1) {
            fields->addWidget(editors.first(), row, 1);
        } else {
            auto* line = new QHBoxLayout;
            for (QLineEdit* e : editors)
                line->addWidget(e, 1);
            fields->addLayout(line, row, 1);
        }
        ++row;
        return label;
    };
    // m_edits maps each column to its editor, and the binding loop below finds the column again
    // with key(). A length of zero or less leaves the editor unlimited.
    auto makeEdit = [&](const QString& column, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit_") + column);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        m_edits.insert(column, e);
        return e;
    };

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit_Codigo"));
    // The code editor is outside m_edits and never bound: its text comes only from codeShown.
    m_code->setMaxLength(15);
    m_code->setMaximumWidth(digit * 12);
    QLabel* codeCaption = addLine(QStringLiteral("Utilizador :"), {m_code});
    struct Detail
    {
        QString caption;
        QStringList columns;
        int maxLength;
        FieldKind kind;
    };
    const QList<Detail> details{
        {QStringLiteral("Nome :"), {QStringLiteral("NOM")}, 30, FieldKind::Text},
        {QStringLiteral("Título :"), {QStringLiteral("TITULO")}, 10, FieldKind::Text},
        {QStringLiteral("Morada :"),
         {QStringLiteral("MORADA"), QStringLiteral("MORADA1")},
         30,
         FieldKind::Text},
        {QStringLiteral("Localidade :"), {QStringLiteral("LOCALIDADE")}, 30, FieldKind::Text},
        {QStringLiteral("Telefone :"), {QStringLiteral("TELEFONE")}, 18, FieldKind::Text},
        {QStringLiteral("Fax :"), {QStringLiteral("TELFAX")}, 18, FieldKind::Text},
        {QStringLiteral("Palavra Passe :"), {QStringLiteral("PASSWOR")}, 30, FieldKind::UpperText},
        {QStringLiteral("Super Utilizador :"), {QStringLiteral("SUPUTIL")}, 1, FieldKind::Flag}};
    // Each detail editor is paired with its line's label in display order, which sets both the tab
    // order and the order of registration.
    QList<QPair<QLabel*, QLineEdit*>> bound;
    for (const Detail& d : details) {
        QList<QLineEdit*> editors;
        for (const QString& c : d.columns)
            editors << makeEdit(c, d.maxLength);
        QLabel* caption = addLine(d.caption, editors);
        for (QLineEdit* e : editors)
            bound.append({caption, e});
    }
    fields->setColumnStretch(1, 1);
    body()->addLayout(fields);
    QLineEdit* password = edit(QStringLiteral("PASSWOR"));
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 163; }"));
    password->setMaximumWidth(digit * 16);
    edit(QStringLiteral("SUPUTIL"))->setMaximumWidth(digit * 3);
    for (const char* narrow : {"TITULO", "TELEFONE", "TELFAX"})
        edit(QLatin1String(narrow))->setMaximumWidth(digit * 16);

    // Tab order: grid, code, then the fields top to bottom.
    QWidget* previous = m_grid;
    setTabOrder(previous, m_code);
    previous = m_code;
    for (const auto& [caption, e] : bound) {
        setTabOrder(previous, e);
        previous = e;
    }

    FieldSetup code;
    code.caption = codeCaption;
    code.onLeave = [this](const QString& text) {
        // Accepted on a new row sends the focus to Nome, Accepted otherwise lets it move on, Stay
        // keeps it, and BackToGrid returns it to the grid.
        switch (m_users->leaveCode(text)) {
        case UserMaintenance::CodeOutcome::Accepted:
            if (m_users->inserting()) {
                moveFocus(UserMaintenance::Focus::Name);
                return LeaveStep::Moved;
            }
            return LeaveStep::Proceed;
        case UserMaintenance::CodeOutcome::Stay:
            return LeaveStep::Stay;
        case UserMaintenance::CodeOutcome::BackToGrid:
            moveFocus(UserMaintenance::Focus::Grid);
            return LeaveStep::Moved;
        }
        return LeaveStep::Proceed;
    };
    addField(m_code, code);
    for (const auto& [caption, e] : bound) {
        const QString column = m_edits.key(e);
        // Every editor was made from a detail, so the search always finds one; both MORADA editors
        // share the Morada detail's kind.
        const Detail& d = *std::find_if(details.begin(), details.end(),
                                        [&](const Detail& x) { return x.columns.contains(column); });
        FieldSetup f;
        f.caption = caption;
        f.kind = d.kind;
        if (column == QLatin1String("PASSWOR")) {
            // Not bound: the column holds a hash, which is never shown nor typed over.
            f.onLeave = [this](const QString& text) {
                // With nothing typed since the row was shown, a non-empty field holds only the
                // mask and passes unchanged; an empty one beeps and keeps the focus.
                if (!m_passwordTyped) {
                    if (!text.isEmpty())
                        return LeaveStep::Proceed;
                    dialogs()->beep();
                    return LeaveStep::Stay;
                }
                if (!m_users->leavePassword(text))
                    return LeaveStep::Stay;
                // Cleared after the hash is written so that leaving again does not hash the same
                // text a second time.
                m_passwordTyped = false;
                return LeaveStep::Proceed;
            };
            addField(e, f);
            // textEdited fires only on user edits, so the mask set by showPassword never counts as
            // typed.
            connect(e, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
            continue;
        }
        if (column == QLatin1String("SUPUTIL"))
            f.check = checkFrom(&UserAdmin::checkSupervisorFlag);
        bindField(e, m_users->dataSet(), column, f);
    }

    setEnterStep(m_grid, [this] { m_users->enterGrid(); });
    setLeaveStep(m_grid, [this] {
        m_users->leaveGrid();
        // The code field is off now unless a new row is typed: the focus that went there goes on to "Nome :".
        if (!m_code->isEnabled() && (QApplication::focusWidget() == m_code || !QApplication::focusWidget())) {
            moveFocus(UserMaintenance::Focus::Name);
            return LeaveStep::Moved;
        }
        return LeaveStep::Proceed;
    });

    connect(m_users, &UserMaintenance::changed, this, &TIMBFUTIL001::showState);
    // The code field follows UserMaintenance, not a data set binding.
    connect(m_users, &UserMaintenance::codeShown, m_code, &QLineEdit::setText);
    // A new current row or a reload refreshes the mask and clears the typed flag.
    connect(m_users->dataSet(), &DataSet::currentChanged, this, &TIMBFUTIL001::showPassword);
    connect(m_users->dataSet(), &DataSet::rowsReset, this, &TIMBFUTIL001::showPassword);
    connect(button(StandardButton::Insert), &QToolButton::clicked, this,
            [this] { moveFocus(m_users->insert()); });
    connect(button(StandardButton::Cancel), &QToolButton::clicked, this, [this] {
        m_users->cancel();
        // The field is refreshed from the row after cancelling, which drops any typed password.
        showPassword();
        // Cancelar is the way out of a field with an invalid value: its check does not run.
        focusWithoutChecks(m_grid);
    });
    connect(button(StandardButton::Delete), &QToolButton::clicked, this, [this] {
        // The result is not used: the focus goes back to the grid whether or not a user was
        // deleted.
        m_users->remove();
        m_grid->setFocus(Qt::OtherFocusReason);
    });
    connect(button(StandardButton::Close), &QToolButton::clicked, this, &QDialog::close);
    showState();
    resize(760, 560);
}

QToolButton* TIMBFUTIL001::button(StandardButton which) const
{
    return m_buttons->button(which);
}

Expected<void> TIMBFUTIL001::openData()
{
    Expected<void> opened = m_users->open();
    // Column widths are fitted to the rows first read.
    m_grid->resizeColumnsToContents();
    showPassword();
    return opened;
}

void TIMBFUTIL001::focusStart()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBFUTIL001::showState()
{
    button(StandardButton::Insert)->setEnabled(m_users->insertEnabled());
    button(StandardButton::Close)->setEnabled(m_users->closeEnabled());
    button(StandardButton::Delete)->setEnabled(m_users->deleteEnabled());
    m_code->setEnabled(m_users->codeEnabled());
}

void TIMBFUTIL001::showPassword()
{
    // Any non-empty PASSWOR gives the same mask and an empty one gives an empty field, so the
    // field shows only whether a hash exists.
    const bool stored = !m_users->dataSet()->value(QStringLiteral("PASSWOR")).toString().isEmpty();
    edit(QStringLiteral("PASSWOR"))->setText(stored ? StoredPasswordMask : QString());
    m_passwordTyped = false;
}

void TIMBFUTIL001::moveFocus(UserMaintenance::Focus focus)
{
    switch (focus) {
    case UserMaintenance::Focus::Unchanged:
        return;
    case UserMaintenance::Focus::Grid:
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    case UserMaintenance::Focus::Code:
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    case UserMaintenance::Focus::Name:
        // Name means the NOM editor, the first line under the code.
        edit(QStringLiteral("NOM"))->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TIMBFUTIL001::done(int result)
{
    // m_closed makes a second call skip the closing steps, so the cache is written once; a failure
    // is reported and the dialog still ends.
    if (!m_closed) {
        m_closed = true;
        DisableEvents();
        if (Expected<void> closed = m_users->close(); !closed)
            dialogs()->error(closed.error());
    }
    BaseForm::done(result);
}
