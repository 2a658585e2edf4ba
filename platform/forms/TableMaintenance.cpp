// The table-maintenance pattern's steps over the data set.
#include "platform/forms/TableMaintenance.h"

#include "platform/base/FieldText.h"

TableMaintenance::TableMaintenance(TableMaintenanceSetup setup, Dialogs* dialogs, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_dialogs(dialogs)
{
    DataSet* ds = m_setup.dataSet;
    // The handler is installed only when the setup provides one.
    if (m_setup.updateErrorHandler)
        ds->setUpdateErrorHandler(m_setup.updateErrorHandler);
    connect(ds, &DataSet::currentChanged, this, &TableMaintenance::showCurrentCode);
    connect(ds, &DataSet::rowsReset, this, &TableMaintenance::showCurrentCode);
    // A change to any other row leaves the shown code alone.
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row == m_setup.dataSet->currentRow())
            showCurrentCode();
    });
}

Expected<void> TableMaintenance::open()
{
    // The code field is refreshed even when opening fails, and the open's own result is returned.
    Expected<void> opened = m_setup.dataSet->open();
    showCurrentCode();
    return opened;
}

void TableMaintenance::notify()
{
    emit changed();
}

void TableMaintenance::setShownCode(const QString& text)
{
    m_shownCode = text;
    emit codeShown(text);
}

// The code field follows the current row, except while a new row is being typed.
void TableMaintenance::showCurrentCode()
{
    // While a new row is typed, moves of the current row must not overwrite the proposed or typed
    // code.
    if (m_inserting)
        return;
    const QVariant code = m_setup.dataSet->value(m_setup.codeField);
    const QString text = code.isNull() ? QString() : code.toString();
    // codeShown is emitted only when the text actually differs.
    if (text != m_shownCode)
        setShownCode(text);
}

void TableMaintenance::applyAndReopen()
{
    DataSet* ds = m_setup.dataSet;
    // Apply and reopen errors are shown but not returned, and the reopen runs even after a failed
    // apply.
    if (Expected<void> applied = ds->applyUpdates(); !applied)
        m_dialogs->error(applied.error());
    ds->close();
    if (Expected<void> opened = ds->open(); !opened)
        m_dialogs->error(opened.error());
}

void TableMaintenance::enterGrid()
{
    DataSet* ds = m_setup.dataSet;
    m_gridButtons = true;
    m_delete = true;
    m_codeEnabled = false;
    m_inserting = false;
    // A new row whose code was never accepted is dropped. One with an accepted code goes into the
    // apply.
    if (ds->state() == DataSet::State::Insert && !m_codeAccepted)
        ds->cancel();
    m_codeAccepted = false;
    applyAndReopen();
    // Until leaveGrid has remembered a code, the reopened data set stays wherever open() leaves
    // it.
    if (m_remembered.isValid())
        ds->locate({{m_setup.codeField, m_remembered}});
    showCurrentCode();
    notify();
}

TableMaintenance::Focus TableMaintenance::leaveGrid()
{
    m_gridButtons = false;
    m_delete = false;
    // While inserting, the new row is left untouched and the focus is not moved.
    if (m_inserting) {
        notify();
        return Focus::Unchanged;
    }
    DataSet* ds = m_setup.dataSet;
    // Every later field change edits this row; it is written when the user comes back to the grid or closes.
    if (ds->currentRow() >= 0) {
        if (Expected<void> editing = ds->edit(); !editing)
            m_dialogs->error(editing.error());
    }
    m_codeEnabled = false;
    // enterGrid relocates to this code after reopening.
    m_remembered = ds->value(m_setup.codeField);
    notify();
    return Focus::FirstDetail;
}

TableMaintenance::Focus TableMaintenance::insert()
{
    DataSet* ds = m_setup.dataSet;
    QString proposal;
    if (m_setup.proposeNextCode) {
        ds->last();
        const QVariant lastCode = ds->value(m_setup.codeField);
        // The proposal relies on the statement being ordered by code: a last code of 41 proposes
        // 42, and a null code proposes minCode. The proposal is not checked against maxCode here.
        const qint64 next = lastCode.isNull() ? m_setup.minCode : lastCode.toLongLong() + 1;
        proposal = QString::number(next);
    }
    if (Expected<void> started = ds->append(); !started) {
        m_dialogs->error(started.error());
        return Focus::Unchanged;
    }
    m_codeEnabled = true;
    m_inserting = true;
    m_codeAccepted = false;
    setShownCode(proposal);
    notify();
    return Focus::Code;
}

bool TableMaintenance::codeExists(qint64 code) const
{
    const DataSet* ds = m_setup.dataSet;
    // The pending new row is skipped so that it never matches itself.
    const int newRow = ds->state() == DataSet::State::Insert ? ds->currentRow() : -1;
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (r == newRow)
            continue;
        const QVariant v = ds->value(r, m_setup.codeField);
        bool ok = false;
        // A value that does not convert to a whole number never counts as a match.
        if (!v.isNull() && v.toLongLong(&ok) == code && ok)
            return true;
    }
    return false;
}

TableMaintenance::CodeOutcome TableMaintenance::leaveCode(const QString& text)
{
    if (!m_inserting)
        return CodeOutcome::Accepted;
    m_delete = false;
    notify();
    const bool columnOnly = m_setup.codeLimits == CodeLimits::ColumnOnly;
    // Under Range an empty code only beeps. Under ColumnOnly it falls through to the parse, whose
    // error is shown.
    if (text.trimmed().isEmpty() && !columnOnly) {
        m_dialogs->beep();
        return CodeOutcome::Stay;
    }
    const Expected<qint64> code = FieldText::parseWholeNumber(text);
    if (!code) {
        m_dialogs->error(code.error());
        return CodeOutcome::Stay;
    }
    // With the default range 1..999, "1000" gets the conversion message under ColumnOnly, but a
    // beep and invalidCodeMessage under Range.
    if (columnOnly && (*code < m_setup.minCode || *code > m_setup.maxCode)) {
        m_dialogs->error(FieldText::notAWholeNumberMessage(text));
        return CodeOutcome::Stay;
    }
    if (*code < m_setup.minCode || *code > m_setup.maxCode) {
        m_dialogs->beep();
        m_dialogs->information(invalidCodeMessage());
        return CodeOutcome::Stay;
    }
    DataSet* ds = m_setup.dataSet;
    if (codeExists(*code)) {
        m_dialogs->beep();
        m_dialogs->information(existingCodeMessage());
        // A duplicate abandons the insertion altogether and returns to the grid on the current
        // row.
        m_inserting = false;
        m_codeAccepted = false;
        ds->cancel();
        showCurrentCode();
        notify();
        return CodeOutcome::BackToGrid;
    }
    // A new row again, holding the typed code.
    if (ds->state() == DataSet::State::Insert)
        ds->cancel();
    // The row begun by insert() is replaced by a fresh one that receives the parsed code.
    if (Expected<void> started = ds->append(); !started) {
        m_dialogs->error(started.error());
        return CodeOutcome::Stay;
    }
    if (Expected<void> set = ds->setValue(m_setup.codeField, *code); !set) {
        m_dialogs->error(set.error());
        return CodeOutcome::Stay;
    }
    // With this flag set, enterGrid and close keep the row instead of cancelling it.
    m_codeAccepted = true;
    return CodeOutcome::Accepted;
}

TableMaintenance::Focus TableMaintenance::cancel()
{
    m_inserting = false;
    m_codeAccepted = false;
    m_setup.dataSet->cancel();
    // Only Eliminar is re-enabled; the grid buttons keep their state.
    m_delete = true;
    showCurrentCode();
    notify();
    return Focus::Grid;
}

bool TableMaintenance::remove()
{
    DataSet* ds = m_setup.dataSet;
    if (ds->currentRow() < 0)
        return false;
    // Answering No leaves the data set untouched.
    if (!m_dialogs->confirm(deleteConfirmation()))
        return false;
    if (Expected<void> removed = ds->remove(); !removed) {
        m_dialogs->error(removed.error());
        return false;
    }
    // A deletion reaches the database at once rather than waiting for grid entry or close.
    applyAndReopen();
    showCurrentCode();
    notify();
    return true;
}

Expected<void> TableMaintenance::close()
{
    DataSet* ds = m_setup.dataSet;
    // Like enterGrid, a new row without an accepted code is dropped. The data set is closed even
    // when the apply fails.
    if (ds->state() == DataSet::State::Insert && !m_codeAccepted)
        ds->cancel();
    m_inserting = false;
    Expected<void> applied = ds->applyUpdates();
    ds->close();
    return applied;
}
