// The steps of the users window over its data set.
#include "admin/UserMaintenance.h"

#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

namespace {
// Carries out the users window's steps on one data set of user rows keyed by NRO, with no widgets:
// each step sets the button and code-field flags, emits changed() for the window to redraw, and
// codeShown() carries the code field's text. A new row passes through insert() and then
// leaveCode(), which checks the code against the database and against the unwritten cache before
// appending the row again with the code and the clock's time. The cache reaches the database
// through applyUpdates() on entering the grid, before a deletion and on close; errors go to the
// given Dialogs.
const QString Code = QStringLiteral("NRO");
}

UserMaintenance::UserMaintenance(QSqlDatabase company, PasswordHash::Cost cost, Dialogs* dialogs,
                                 std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_db(std::move(company)), m_cost(cost), m_dialogs(dialogs), m_clock(std::move(clock))
{
    // An empty std::function would throw when leaveCode calls it, so the clock falls back to the
    // current time.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    m_util.setDatabase(m_db);
    m_util.setSql(UserRightsGateway::usersByCodeSql());
    (void)m_util.setUpdateTable(QStringLiteral("IMBUTILIZADORES"), {Code});
    // A move of the current row and a full reload both refresh the code field.
    connect(&m_util, &DataSet::currentChanged, this, &UserMaintenance::showCurrentCode);
    connect(&m_util, &DataSet::rowsReset, this, &UserMaintenance::showCurrentCode);
}

Expected<void> UserMaintenance::open()
{
    m_inserting = false;
    Expected<void> opened = m_util.open();
    showCurrentCode();
    return opened;
}

void UserMaintenance::setShownCode(const QString& text)
{
    m_shownCode = text;
    emit codeShown(text);
}

// The code field mirrors the current row, except while a new row is typed.
void UserMaintenance::showCurrentCode()
{
    if (m_inserting)
        return;
    const QVariant code = m_util.value(Code);
    const QString text = code.isNull() ? QString() : code.toString();
    if (text != m_shownCode)
        setShownCode(text);
}

void UserMaintenance::applyAndReopen()
{
    // Apply failures are reported, but the reopen still runs, so the grid is read again from the
    // database either way.
    if (Expected<void> applied = m_util.applyUpdates(); !applied)
        m_dialogs->error(applied.error());
    m_util.close();
    if (Expected<void> opened = m_util.open(); !opened)
        m_dialogs->error(opened.error());
}

void UserMaintenance::enterGrid()
{
    m_insert = m_delete = m_close = m_codeEnabled = true;
    // A new row whose code was never accepted is dropped before applying; one with an accepted
    // code is kept.
    if (m_util.state() == DataSet::State::Insert && !m_codeAccepted)
        m_util.cancel();
    m_inserting = false;
    m_codeAccepted = false;
    applyAndReopen();
    m_util.first();
    showCurrentCode();
    emit changed();
}

void UserMaintenance::leaveGrid()
{
    m_insert = m_delete = m_close = false;
    if (!m_inserting) {
        m_codeEnabled = false;
        if (m_util.currentRow() >= 0) {
            if (Expected<void> editing = m_util.edit(); !editing)
                m_dialogs->error(editing.error());
        }
    }
    emit changed();
}

UserMaintenance::Focus UserMaintenance::insert()
{
    if (Expected<void> started = m_util.append(); !started) {
        m_dialogs->error(started.error());
        return Focus::Unchanged;
    }
    m_inserting = true;
    m_codeAccepted = false;
    m_insert = false;
    m_codeEnabled = true;
    // Cleared directly because showCurrentCode returns early while m_inserting is set.
    setShownCode(QString());
    emit changed();
    return Focus::Code;
}

// A code among the rows read or added and not yet written, other than the new row itself.
bool UserMaintenance::pendingCode(const QString& code) const
{
    // The row being inserted is skipped so its own code cannot match itself. Example: rows A and
    // B, plus a new row at index 2 already holding B; row 1 matches, so the result is true.
    const int newRow = m_util.state() == DataSet::State::Insert ? m_util.currentRow() : -1;
    for (int r = 0; r < m_util.rowCount(); ++r)
        if (r != newRow && m_util.value(r, Code).toString() == code)
            return true;
    return false;
}

UserMaintenance::CodeOutcome UserMaintenance::leaveCode(const QString& text)
{
    if (!m_inserting)
        return CodeOutcome::Accepted;
    // Delete stays off for the rest of the insertion; only enterGrid turns it back on.
    m_delete = false;
    emit changed();
    const Expected<UserAdmin::CodeCheck> checked = UserAdmin::checkNewCode(m_db, text);
    if (!checked) {
        m_dialogs->error(checked.error());
        return CodeOutcome::Stay;
    }
    if (*checked == UserAdmin::CodeCheck::Empty) {
        m_dialogs->beep();
        return CodeOutcome::Stay;
    }
    // A code already in the table, or one read or added in the cache but not yet written, drops
    // the new row and shows the current row's code again.
    if (*checked == UserAdmin::CodeCheck::Exists || pendingCode(text)) {
        m_dialogs->beep();
        m_dialogs->information(UserAdmin::UserExists);
        m_util.cancel();
        m_inserting = false;
        m_codeAccepted = false;
        showCurrentCode();
        emit changed();
        return CodeOutcome::BackToGrid;
    }
    // A new row again, holding the code as typed and the moment it was accepted.
    if (m_util.state() == DataSet::State::Insert)
        m_util.cancel();
    // The cancel just above drops the row from insert() or an earlier accepted code, so only one
    // new row exists at a time.
    if (Expected<void> started = m_util.append(); !started) {
        m_dialogs->error(started.error());
        return CodeOutcome::Stay;
    }
    // If either setValue fails, m_codeAccepted stays false, so leaving the grid or closing drops
    // the half-filled row.
    for (const auto& [field, value] :
         {std::pair{Code, QVariant(text)}, std::pair{QStringLiteral("DATABERT"), QVariant(m_clock())}}) {
        if (Expected<void> set = m_util.setValue(field, value); !set) {
            m_dialogs->error(set.error());
            return CodeOutcome::Stay;
        }
    }
    m_codeAccepted = true;
    return CodeOutcome::Accepted;
}

bool UserMaintenance::leavePassword(const QString& typed)
{
    if (typed.isEmpty()) {
        m_dialogs->beep();
        return false;
    }
    const Expected<QString> stored = UserAdmin::storedPassword(typed, m_cost);
    if (!stored) {
        m_dialogs->error(stored.error());
        return false;
    }
    // A row that is not already editing is put into edit first, so the hash lands on the current
    // row.
    if (!m_util.isEditing()) {
        if (Expected<void> editing = m_util.edit(); !editing) {
            m_dialogs->error(editing.error());
            return false;
        }
    }
    if (Expected<void> set = m_util.setValue(QStringLiteral("PASSWOR"), *stored); !set) {
        m_dialogs->error(set.error());
        return false;
    }
    return true;
}

UserMaintenance::Focus UserMaintenance::cancel()
{
    m_insert = true;
    m_inserting = false;
    m_codeAccepted = false;
    m_util.cancel();
    m_codeEnabled = true;
    showCurrentCode();
    emit changed();
    return Focus::Grid;
}

bool UserMaintenance::remove()
{
    if (m_util.currentRow() < 0 || m_util.state() == DataSet::State::Insert)
        return false;
    if (!m_dialogs->confirm(UserAdmin::DeleteConfirmation))
        return false;
    const QString code = m_util.value(Code).toString();
    // What waits in the cache first, so the deletion meets the table as the grid shows it.
    m_util.cancel();
    if (Expected<void> applied = m_util.applyUpdates(); !applied) {
        m_dialogs->error(applied.error());
        return false;
    }
    // The deletion runs on the database by code, outside the data set, so the data set is closed
    // and reopened afterwards even when the deletion fails.
    const Expected<void> removed = UserAdmin::remove(m_db, code);
    if (!removed)
        m_dialogs->error(removed.error());
    m_util.close();
    if (Expected<void> opened = m_util.open(); !opened)
        m_dialogs->error(opened.error());
    showCurrentCode();
    emit changed();
    return bool(removed);
}

Expected<void> UserMaintenance::close()
{
    if (m_util.state() == DataSet::State::Insert && !m_codeAccepted)
        m_util.cancel();
    m_inserting = false;
    // An edit in progress is posted first; if posting fails, that result is returned at once and
    // the data set stays open.
    if (m_util.isEditing()) {
        if (Expected<void> posted = m_util.post(); !posted)
            return posted;
    }
    Expected<void> applied = m_util.applyUpdates();
    m_util.close();
    return applied;
}
