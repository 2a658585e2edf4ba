// The cost-centre page's steps over the shares set.
#include "SrcRirivoderov/assets/CostShareEntry.h"

#include "SrcRirivoderov/assets/EntryTexts.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"
#include "platform/report/ValueFormatter.h"

namespace {

const QString CODIGO = QStringLiteral("CODIGO");
const QString CCUSTO = QStringLiteral("CCUSTO");
const QString DESIGN = QStringLiteral("DESIGN");
const QString PERC = QStringLiteral("PERC");

// The most a cost-centre code of a share holds.
constexpr int CodeLength = 10;

} // namespace

bool CostShareEntry::warns(double total)
{
    return round2(total) > 100;
}

std::optional<QString> CostShareEntry::percentRefusal(double value)
{
    if (value == 0)
        return invalidPercentMessage();
    return std::nullopt;
}

QString CostShareEntry::totalText(double total)
{
    return ValueFormatter(QLocale()).number(total, 2);
}

CostShareEntry::CostShareEntry(CostShareEntrySetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_dialogs(m_setup.dialogs)
{
    DataSet* ds = m_setup.shares;
    connect(ds, &DataSet::currentChanged, this, &CostShareEntry::showRow);
    connect(ds, &DataSet::rowsReset, this, &CostShareEntry::showRow);
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row == m_setup.shares->currentRow())
            showRow();
    });
}

void CostShareEntry::notify()
{
    emit changed();
}

void CostShareEntry::setName(const QString& name)
{
    m_name = name;
    emit nameChanged();
}

// The fields follow the current row, except while a row is being typed; the row's code is remembered.
void CostShareEntry::showRow()
{
    if (m_inserting || m_changing)
        return;
    const DataSet* ds = m_setup.shares;
    if (ds->currentRow() >= 0)
        m_code = ds->value(CCUSTO).toString();
    m_name = ds->value(DESIGN).toString();
    emit rowShown();
    emit nameChanged();
}

bool CostShareEntry::fail(const QString& message)
{
    m_dialogs->beep();
    m_dialogs->information(message);
    return false;
}

bool CostShareEntry::error(const QString& message)
{
    m_dialogs->error(message);
    return false;
}

Expected<std::optional<CostCentre>> CostShareEntry::costCentre(const QString& code) const
{
    return costCentre(m_setup.company, m_setup.workingYear, code);
}

Expected<std::optional<CostCentre>> CostShareEntry::costCentre(const QSqlDatabase& company,
                                                               const QString& year, const QString& code)
{
    if (code.isEmpty())
        return std::optional<CostCentre>();
    ReferenceTablesGateway gateway(company);
    const Expected<std::optional<RowValues>> row = gateway.find(ReferenceTable::CCUSTO, {year, code});
    if (!row)
        return unexpected(row.error());
    // The card's cost centres are the year's detail centres only.
    if (!*row || (*row)->value(QStringLiteral("TIPO")).toString() != QLatin1String("L"))
        return std::optional<CostCentre>();
    return std::optional<CostCentre>(CostCentre{code, (*row)->value(DESIGN).toString()});
}

CostShareFields CostShareEntry::shown() const
{
    const DataSet* ds = m_setup.shares;
    CostShareFields f;
    if (ds->currentRow() < 0)
        return f;
    f.code = ds->value(CCUSTO).toString();
    f.name = ds->value(DESIGN).toString();
    const QVariant perc = ds->value(PERC);
    f.percent = perc.isNull() ? QString() : EntryTexts::plainNumber(perc.toDouble());
    return f;
}

// ---------------------------------------------------------------------------------------------------
// Entering the page and the list

Expected<void> CostShareEntry::reopen(int codigo)
{
    DataSet* ds = m_setup.shares;
    m_codigo = codigo;
    m_inserting = m_changing = m_keySet = false;
    // Closing drops a row started and not written; the cache of written rows stays. A detail of the master
    // set takes the code from the master's row; a set of its own from the parameter.
    ds->close();
    ds->setParam(CODIGO, codigo);
    Expected<void> opened = ds->open();
    ds->last();
    showRow();
    return opened;
}

Expected<void> CostShareEntry::open(int codigo)
{
    m_cancelling = true;
    Expected<void> opened = reopen(codigo);
    notify();
    return opened;
}

Expected<void> CostShareEntry::assetChanged(int codigo)
{
    Expected<void> opened = reopen(codigo);
    addUp();
    notify();
    return opened;
}

void CostShareEntry::addUp()
{
    const DataSet* ds = m_setup.shares;
    double total = 0;
    for (int r = 0; r < ds->rowCount(); ++r)
        total += ds->value(r, PERC).toDouble();
    m_total = total;
    emit totalChanged();
}

void CostShareEntry::enterList()
{
    DataSet* ds = m_setup.shares;
    // Only a written row is saved (writing posts it): one left before it was written is dropped.
    if (ds->isEditing())
        ds->cancel();
    m_inserting = m_changing = m_keySet = false;
    if (!m_cancelling && ds->updatesPending()) {
        if (Expected<void> applied = ds->applyUpdates(); !applied)
            m_dialogs->error(applied.error());
    }
    addUp();
    if (warns(m_total))
        fail(wrongTotalMessage());
    m_cancelling = false;
    ds->locate({{CODIGO, m_codigo}, {CCUSTO, m_code}});
    showRow();
    notify();
}

// ---------------------------------------------------------------------------------------------------
// Typing a row

bool CostShareEntry::startInsert()
{
    if (m_codigo <= 0) {
        m_dialogs->beep();
        return false;
    }
    DataSet* ds = m_setup.shares;
    if (ds->isEditing())
        ds->cancel();
    m_inserting = true;
    m_changing = false;
    m_cancelling = false; // a Cancelar whose list entry never came is over
    m_keySet = false;
    if (Expected<void> started = ds->append(); !started) {
        m_inserting = false;
        error(started.error());
        notify();
        return false;
    }
    setName(QString());
    notify();
    return true;
}

bool CostShareEntry::startChange()
{
    DataSet* ds = m_setup.shares;
    if (ds->currentRow() < 0 || ds->isEditing())
        return false;
    showRow(); // the row's code and name, as the fields show them
    if (Expected<void> editing = ds->edit(); !editing)
        return error(editing.error());
    m_changing = true;
    m_inserting = false;
    m_cancelling = false;
    notify();
    return true;
}

bool CostShareEntry::hasShare(const QString& code) const
{
    const DataSet* ds = m_setup.shares;
    const int newRow = ds->state() == DataSet::State::Insert ? ds->currentRow() : -1;
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (r != newRow && ds->value(r, CCUSTO).toString() == code)
            return true;
    }
    return false;
}

bool CostShareEntry::leaveCode(const QString& text)
{
    setName(QString());
    const QString code = text.left(CodeLength);
    const Expected<std::optional<CostCentre>> centre = costCentre(code);
    if (!centre)
        return error(centre.error());
    if (!*centre)
        return fail(unknownCentreMessage());
    setName((*centre)->design);
    if (!m_inserting)
        return true;
    if (hasShare(code))
        return fail(duplicateMessage());
    // The new row again, holding the cost centre.
    DataSet* ds = m_setup.shares;
    if (ds->state() == DataSet::State::Insert)
        ds->cancel();
    Expected<void> set = ds->append();
    if (set)
        set = ds->setValue(CODIGO, m_codigo);
    if (set)
        set = ds->setValue(CCUSTO, code);
    if (!set)
        return error(set.error());
    m_code = code;
    m_keySet = true;
    return true;
}

bool CostShareEntry::lookupPicked(const QString& code)
{
    const Expected<std::optional<CostCentre>> centre = costCentre(code.left(CodeLength));
    if (!centre)
        return error(centre.error());
    if (!*centre) {
        setName(QString());
        return fail(lookupUnknownMessage() + code);
    }
    setName((*centre)->design);
    return true;
}

bool CostShareEntry::leavePercent(const QString& text)
{
    if (!m_inserting && !m_changing)
        return true;
    double value = 0;
    if (!text.trimmed().isEmpty()) {
        const Expected<double> typed = EntryTexts::number(text);
        if (!typed)
            return error(typed.error());
        value = *typed;
    }
    if (const std::optional<QString> refused = percentRefusal(value))
        return fail(*refused);
    DataSet* ds = m_setup.shares;
    if (m_inserting && !m_keySet) {
        // The cost centre was never accepted: there is no row to write.
        m_dialogs->beep();
        return false;
    }
    Expected<void> set;
    // A changed row keeps its cost centre: only a new row takes the code entered.
    if (m_inserting)
        set = ds->setValue(CCUSTO, m_code);
    if (set)
        set = ds->setValue(DESIGN, m_name.isNull() ? QStringLiteral("") : m_name);
    if (set)
        set = ds->setValue(PERC, value);
    if (set)
        set = ds->post();
    if (!set)
        return error(set.error());
    m_cancelling = false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Deleting and cancelling

bool CostShareEntry::remove()
{
    DataSet* ds = m_setup.shares;
    if (ds->currentRow() < 0 || ds->isEditing())
        return false;
    if (!m_dialogs->confirm(deleteConfirmation()))
        return false;
    if (Expected<void> removed = ds->remove(); !removed)
        return error(removed.error());
    const Expected<void> applied = ds->applyUpdates();
    // The total follows the deletion (no warning: that comes with entering the list).
    addUp();
    if (!applied)
        return error(applied.error());
    return true;
}

void CostShareEntry::cancel()
{
    m_cancelling = true;
    m_inserting = m_changing = m_keySet = false;
    m_setup.shares->cancel();
    showRow();
    notify();
}
