// A table form over the table-maintenance steps.
#include "platform/forms/ui/TableMaintenanceForm.h"

#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/report/ui/ReportPreview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

// The constructor builds the button bar with the navigator, the grid, and a field grid (code
// first, then one row per detail). Only after every widget exists does it set the tab order, bind
// the fields and connect the maintenance signals.
TableMaintenanceForm::TableMaintenanceForm(const FormEnvironment& env, TableFormSetup setup, QWidget* parent)
    : BaseForm(env, parent), m_setup(std::move(setup))
{
    setWindowTitle(m_setup.title);
    DataSet* ds = m_setup.table.dataSet;
    // Created first, because the leave and enter steps and the connections below all call into it.
    m_maintenance = new TableMaintenance(m_setup.table, dialogs(), this);

    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    // The buttons appear in this order, and the navigator added next sits to their right.
    for (StandardButton b : {StandardButton::Insert, StandardButton::Cancel, StandardButton::Delete,
                             StandardButton::Print, StandardButton::Close})
        m_buttons->addButton(b);
    m_navigator = new DataNavigator(ds, this);
    m_navigator->setObjectName(QStringLiteral("Navigator"));
    m_buttons->addWidget(m_navigator);
    body()->addWidget(m_buttons);

    m_grid = new DataGrid(ds, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    if (!m_setup.gridColumns.isEmpty())
        m_grid->setColumns(m_setup.gridColumns);
    // The last column takes whatever width the grid has left.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    body()->addWidget(m_grid, 1);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 6, 0, 0);
    fields->setHorizontalSpacing(8);
    m_codeCaption = new QLabel(m_setup.codeCaption, this);
    m_codeEdit = new QLineEdit(this);
    m_codeEdit->setObjectName(QStringLiteral("EditCodigo"));
    // The code field is twelve digits wide and starts disabled; showState enables it when
    // codeEnabled allows.
    m_codeEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    m_codeEdit->setEnabled(false);
    // The buddy makes the caption's accelerator move the focus to the editor.
    m_codeCaption->setBuddy(m_codeEdit);
    fields->addWidget(m_codeCaption, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    fields->addWidget(m_codeEdit, 0, 1, Qt::AlignLeft);
    // Row 0 of the field grid holds the code, so details start at row 1.
    int row = 1;
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const DetailFieldSetup& d : m_setup.details) {
        auto* caption = new QLabel(d.caption, this);
        QWidget* editor = nullptr;
        bool wholeRow = false; // texts take the whole row; numbers, flags, codes and lists what they hold
        if (d.choices) {
            auto* choice = new QComboBox(this);
            // At least 8 characters wide: maxLength 3 gives 8, maxLength 20 gives 20.
            choice->setMinimumContentsLength(std::max(d.maxLength, 8));
            choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            editor = choice;
        } else {
            auto* edit = new QLineEdit(this);
            if (d.maxLength > 0)
                edit->setMaxLength(d.maxLength);
            // Flags get four digit widths. Upper text with maxLength 6 gets ten. Other non-text
            // kinds get eighteen. Text, and upper text without a length, fill the row.
            if (d.kind == FieldKind::Flag)
                edit->setMaximumWidth(digit * 4);
            else if (d.kind == FieldKind::UpperText && d.maxLength > 0)
                edit->setMaximumWidth(digit * (d.maxLength + 4));
            else if (d.kind != FieldKind::Text && d.kind != FieldKind::UpperText)
                edit->setMaximumWidth(digit * 18);
            else
                wholeRow = true;
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("Edit") + d.field);
        caption->setBuddy(editor);
        fields->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // With a note, the editor and note share a line. A sized editor is followed by a stretch
        // so the note sits right after it, while a whole-row editor takes the stretch itself.
        if (!d.note.isEmpty()) {
            auto* line = new QHBoxLayout;
            line->addWidget(editor, wholeRow ? 1 : 0);
            auto* note = new QLabel(d.note, this);
            note->setObjectName(QStringLiteral("Note") + d.field);
            line->addWidget(note);
            if (!wholeRow)
                line->addStretch(1);
            fields->addLayout(line, row, 1);
        } else if (wholeRow) {
            fields->addWidget(editor, row, 1);
        } else {
            fields->addWidget(editor, row, 1, Qt::AlignLeft);
        }
        ++row;
        // Captions and editors are appended in the order of m_setup.details, so index i means the
        // same field in all three lists; the lookup helpers and the binding loop rely on this.
        m_detailCaptions.append(caption);
        m_detailEditors.append(editor);
    }
    fields->setColumnStretch(1, 1);
    body()->addLayout(fields);

    // Tab order: grid, code, the detail fields.
    setTabOrder(m_grid, m_codeEdit);
    // Each detail editor follows the previous one in tab order, giving grid, code, then the
    // details in setup order.
    QWidget* previous = m_codeEdit;
    for (QWidget* e : m_detailEditors) {
        setTabOrder(previous, e);
        previous = e;
    }

    // Leaving the code field asks the maintenance for an outcome: Accepted lets the focus go on,
    // Stay keeps it, and BackToGrid moves the focus itself and reports Moved.
    FieldSetup code;
    code.caption = m_codeCaption;
    code.hint = m_setup.codeHint;
    code.onLeave = [this](const QString& text) {
        switch (m_maintenance->leaveCode(text)) {
        case TableMaintenance::CodeOutcome::Accepted:
            return LeaveStep::Proceed;
        case TableMaintenance::CodeOutcome::Stay:
            return LeaveStep::Stay;
        case TableMaintenance::CodeOutcome::BackToGrid:
            m_grid->setFocus(Qt::OtherFocusReason);
            return LeaveStep::Moved;
        }
        // Reached only for a value outside the three listed outcomes.
        return LeaveStep::Proceed;
    };
    addField(m_codeEdit, code);
    // Binds each detail to the editor built for it at the same index; a choice list binds its
    // combo box and skips the lookup step.
    for (int i = 0; i < m_setup.details.size(); ++i) {
        const DetailFieldSetup& d = m_setup.details.at(i);
        FieldSetup f;
        f.caption = m_detailCaptions.at(i);
        f.hint = d.hint;
        f.kind = d.kind;
        f.check = d.check;
        if (d.choices) {
            // For a detail with choices, the editor at i was created as a QComboBox above.
            bindChoice(static_cast<QComboBox*>(m_detailEditors.at(i)), ds, d.field, *d.choices, f);
            continue;
        }
        auto* edit = static_cast<QLineEdit*>(m_detailEditors.at(i));
        bindField(edit, ds, d.field, f);
        if (d.lookup)
            setLookup(edit, *d.lookup);
    }

    // Entering the grid runs enterGrid. On leaving, leaveGrid decides: Unchanged lets the focus go
    // where it was heading, and any other focus is moved to by the form, which reports Moved.
    setEnterStep(m_grid, [this] { m_maintenance->enterGrid(); });
    setLeaveStep(m_grid, [this] {
        const TableMaintenance::Focus focus = m_maintenance->leaveGrid();
        if (focus == TableMaintenance::Focus::Unchanged)
            return LeaveStep::Proceed;
        moveFocus(focus);
        return LeaveStep::Moved;
    });

    // Each change of the maintenance's state re-applies the button and code-field enabling, and
    // every code it shows is written into the code field.
    connect(m_maintenance, &TableMaintenance::changed, this, &TableMaintenanceForm::showState);
    connect(m_maintenance, &TableMaintenance::codeShown, m_codeEdit, &QLineEdit::setText);
    connect(button(StandardButton::Insert), &QToolButton::clicked, this, &TableMaintenanceForm::pressInsert);
    connect(button(StandardButton::Cancel), &QToolButton::clicked, this, &TableMaintenanceForm::pressCancel);
    connect(button(StandardButton::Delete), &QToolButton::clicked, this, &TableMaintenanceForm::pressDelete);
    connect(button(StandardButton::Print), &QToolButton::clicked, this, &TableMaintenanceForm::pressPrint);
    // QDialog::close ends the dialog, which runs done() and its cleanup.
    connect(button(StandardButton::Close), &QToolButton::clicked, this, &QDialog::close);
    // Sets the initial enabling before the form is shown.
    showState();
    resize(640, 480);
}

QToolButton* TableMaintenanceForm::button(StandardButton which) const
{
    return m_buttons->button(which);
}

// Field names match without regard to case and the first match wins; nullptr when no detail has
// that field.
QWidget* TableMaintenanceForm::detailEditor(const QString& field) const
{
    for (int i = 0; i < m_setup.details.size(); ++i) {
        if (m_setup.details.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_detailEditors.at(i);
    }
    return nullptr;
}

QLineEdit* TableMaintenanceForm::detailEdit(const QString& field) const
{
    // nullptr when the field's editor is a combo box.
    return qobject_cast<QLineEdit*>(detailEditor(field));
}

QComboBox* TableMaintenanceForm::detailChoice(const QString& field) const
{
    return qobject_cast<QComboBox*>(detailEditor(field));
}

QLabel* TableMaintenanceForm::detailCaption(const QString& field) const
{
    for (int i = 0; i < m_setup.details.size(); ++i) {
        if (m_setup.details.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_detailCaptions.at(i);
    }
    return nullptr;
}

void TableMaintenanceForm::rightsCheck()
{
    // With no rights callback, the rights are a default-constructed MaintenanceRights. Cancel is
    // shown only with the insert right, and Print needs both the print right and a report.
    m_rights = m_setup.rights ? m_setup.rights() : MaintenanceRights{};
    button(StandardButton::Insert)->setVisible(m_rights.insert);
    button(StandardButton::Cancel)->setVisible(m_rights.insert);
    button(StandardButton::Delete)->setVisible(m_rights.remove);
    button(StandardButton::Print)->setVisible(m_rights.print && bool(m_setup.report));
    // Without the insert right nothing below the grid can be changed.
    for (QWidget* e : m_detailEditors)
        e->setEnabled(m_rights.insert);
}

Expected<void> TableMaintenanceForm::openData()
{
    // Opens each choice list that is not yet open and records it, so done() closes only lists this
    // form opened. The first failure returns before the table itself is opened.
    for (const DetailFieldSetup& d : m_setup.details) {
        DataSet* list = d.choices ? d.choices->dataSet : nullptr;
        if (!list || list->isOpen())
            continue;
        if (Expected<void> opened = list->open(); !opened)
            return opened;
        m_openedChoices.append(list);
    }
    // The columns are fitted whether or not the table opened, and the open result is returned
    // after fitting.
    Expected<void> opened = m_maintenance->open();
    fitColumns();
    return opened;
}

// Columns as wide as what they show (long texts up to 30 wide letters), the form as wide as its grid allows.
void TableMaintenanceForm::fitColumns()
{
    m_grid->resizeColumnsToContents();
    // A column is capped at 30 widths of "M": with an "M" of 10 pixels, at 300 pixels.
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
    // The row header sized for four digits, the frame and a vertical scroll bar.
    int total = m_grid->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                4 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width() + 8;
    // Sums every column after capping; the cap changes the total, so it is applied inside the
    // loop.
    for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
        if (m_grid->columnWidth(c) > widest)
            m_grid->setColumnWidth(c, widest);
        total += m_grid->columnWidth(c);
    }
    const QMargins margins = body()->contentsMargins();
    // The form only grows, and never past 1300: a total of 900 plus margins of 10 and 10 makes
    // 920, while a total needing 1500 becomes 1300.
    const int wanted = total + margins.left() + margins.right();
    if (wanted > width())
        resize(std::min(wanted, 1300), height());
}

void TableMaintenanceForm::focusStart()
{
    // The form opens with the focus on the grid.
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TableMaintenanceForm::showState()
{
    const TableMaintenance& m = *m_maintenance;
    // Navigator, Insert, Print and Close all follow gridButtonsEnabled, Delete has its own test,
    // and Cancel's enabling is left as it is.
    m_navigator->setEnabled(m.gridButtonsEnabled());
    button(StandardButton::Insert)->setEnabled(m.gridButtonsEnabled());
    button(StandardButton::Print)->setEnabled(m.gridButtonsEnabled());
    button(StandardButton::Close)->setEnabled(m.gridButtonsEnabled());
    button(StandardButton::Delete)->setEnabled(m.deleteEnabled());
    m_codeEdit->setEnabled(m.codeEnabled());
}

void TableMaintenanceForm::moveFocus(TableMaintenance::Focus focus)
{
    // Maps the maintenance's answer to a widget; FirstDetail does nothing on a form without detail
    // fields.
    switch (focus) {
    case TableMaintenance::Focus::Unchanged:
        return;
    case TableMaintenance::Focus::Grid:
        m_grid->setFocus(Qt::OtherFocusReason);
        return;
    case TableMaintenance::Focus::Code:
        m_codeEdit->setFocus(Qt::OtherFocusReason);
        return;
    case TableMaintenance::Focus::FirstDetail:
        if (!m_detailEditors.isEmpty())
            m_detailEditors.first()->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TableMaintenanceForm::pressInsert()
{
    // The maintenance starts the insert and answers with where the focus goes next.
    moveFocus(m_maintenance->insert());
}

void TableMaintenanceForm::pressCancel()
{
    m_maintenance->cancel();
    // Cancelar is the way out of a field with an invalid value: its check does not run.
    focusWithoutChecks(m_grid);
}

void TableMaintenanceForm::pressDelete()
{
    // The focus returns to the grid whatever remove did.
    m_maintenance->remove();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TableMaintenanceForm::pressPrint()
{
    // Without a report builder, Print does nothing; a builder that fails shows its error instead
    // of a preview.
    if (!m_setup.report)
        return;
    Expected<LaidOutReport> report = m_setup.report();
    if (!report) {
        dialogs()->error(report.error());
        return;
    }
    // The preview takes the report and runs modally until the user closes it.
    ReportPreview preview(std::move(*report), this);
    preview.exec();
}

void TableMaintenanceForm::done(int result)
{
    // m_closed makes the cleanup run once even when done() is called again. DisableEvents runs
    // before the maintenance closes. A close error is shown but does not stop the dialog from
    // closing.
    if (!m_closed) {
        m_closed = true;
        DisableEvents();
        if (Expected<void> closed = m_maintenance->close(); !closed)
            dialogs()->error(closed.error());
        for (DataSet* list : m_openedChoices)
            list->close();
        m_openedChoices.clear();
    }
    BaseForm::done(result);
}
