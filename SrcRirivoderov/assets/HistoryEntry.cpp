// The history entry's steps over the asset's history set.
#include "SrcRirivoderov/assets/HistoryEntry.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"

#include <algorithm>
#include <limits>

namespace {

// Key column names shared by reading rows, setting a new row's key and locating the saved entry.
const QString kCodigo = QStringLiteral("CODIGO");
const QString kAno = QStringLiteral("ANO");
const QString kDetail = QStringLiteral("DETAIL");

// Years are texts compared code unit by code unit, as the tables compare them.
bool textBelow(const QString& a, const QString& b)
{
    // Because the comparison is by code units, "999" counts as above "1989" ('9' > '1'), and
    // "1990" counts as above "1989".
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

std::optional<double> optionalNumber(const QVariant& v)
{
    // A NULL or missing column becomes nullopt, so an empty rate shows as an empty field rather
    // than 0.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Rules

HistoryEntry::MasterRates HistoryEntry::MasterRates::of(const DataSet& master)
{
    MasterRates m;
    m.taxasAte89 = master.value(QStringLiteral("TAXASATE89")).toDouble();
    m.taxaActual = master.value(QStringLiteral("TAXAACTUAL")).toDouble();
    m.quoMin = master.value(QStringLiteral("QUOMIN")).toDouble();
    m.valAReint = master.value(QStringLiteral("VALAREINT")).toDouble();
    return m;
}

int HistoryEntry::nextDetail(const std::vector<int>& details)
{
    // Gaps are not reused: details {1, 3, 2} give 4, and an empty list gives 1.
    return details.empty() ? 1 : *std::max_element(details.begin(), details.end()) + 1;
}

double HistoryEntry::defaultRate(const QString& year, const MasterRates& master)
{
    // Only a year strictly above "1989" gets TAXAACTUAL; "1989" itself gets TAXASATE89.
    return textBelow(QStringLiteral("1989"), year) ? master.taxaActual : master.taxasAte89;
}

std::optional<QString> HistoryEntry::checkMinimumRate(std::optional<double> rate, double quoMin)
{
    // With QUOMIN 5, an empty rate (read as 0) or 4.9 is refused and 5 passes; a QUOMIN of 0 or
    // below disables the check.
    if (quoMin > 0 && quoMin > rate.value_or(0))
        return belowMinimumRateMessage();
    return std::nullopt;
}

std::optional<QString> HistoryEntry::checkMonths(int duodecimos)
{
    // 0 passes as the whole year; -1 and 13 are refused.
    if (duodecimos != 0 && (duodecimos < 1 || duodecimos > 12))
        return monthsMessage();
    return std::nullopt;
}

std::optional<QString> HistoryEntry::checkFullyDepreciated(int detail, double valAReint)
{
    // Only an asset with exactly 0 left to depreciate is refused, and entry number 1 always
    // passes.
    if (valAReint == 0 && detail > 1)
        return fullyDepreciatedMessage();
    return std::nullopt;
}

QVariantMap HistoryEntry::writtenValues(const Fields& f, int detail)
{
    return {{kDetail, detail},
            {QStringLiteral("NORMLEG"), f.normLeg.value_or(0)},
            // A depreciation row has no norm text: NULL, as the calculation run leaves its yearly rows.
            {QStringLiteral("NORMLEG_DESCRI"),
             f.normLabel.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(f.normLabel)},
            {QStringLiteral("EXERC_TAXA"), f.rate.value_or(0)},
            {QStringLiteral("DUODECIMOS"), f.duodecimos},
            {QStringLiteral("EXERC_NEWTAXA"), f.newRate.value_or(0)}};
}

// ---------------------------------------------------------------------------------------------------
// State

HistoryEntry::HistoryEntry(DataSet& history, DataSet& master, QSqlDatabase company, Dialogs& dialogs,
                           const QString& workingYear, Hooks hooks)
    : m_history(history), m_master(master), m_db(std::move(company)), m_dialogs(dialogs),
      m_workingYear(workingYear), m_hooks(std::move(hooks))
{
}

void HistoryEntry::reopen()
{
    // Closing drops a pending row that was not written; posted changes stay in the cache.
    m_history.close();
    // An open failure is reported but the reset below still runs, leaving browse mode with nothing
    // pending.
    if (Expected<void> opened = m_history.open(); !opened)
        m_dialogs.error(opened.error());
    m_history.last();
    m_mode = Mode::Browse;
    m_inserting = false;
    m_written = false;
}

HistoryEntry::Fields HistoryEntry::rowFields(int row) const
{
    Fields f;
    // A row out of range, including currentRow() -1 on an empty set, gives default Fields with
    // every field empty.
    if (row < 0 || row >= m_history.rowCount())
        return f;
    f.ano = m_history.value(row, kAno).toString();
    f.detail = m_history.value(row, kDetail).toInt();
    const QVariant normLeg = m_history.value(row, QStringLiteral("NORMLEG"));
    if (!normLeg.isNull())
        f.normLeg = normLeg.toLongLong();
    f.normLabel = m_history.value(row, QStringLiteral("NORMLEG_DESCRI")).toString();
    f.rate = optionalNumber(m_history.value(row, QStringLiteral("EXERC_TAXA")));
    f.duodecimos = m_history.value(row, QStringLiteral("DUODECIMOS")).toInt();
    f.newRate = optionalNumber(m_history.value(row, QStringLiteral("EXERC_NEWTAXA")));
    return f;
}

HistoryEntry::Fields HistoryEntry::showCurrent()
{
    const Fields f = rowFields(m_history.currentRow());
    // With no current row the remembered year and number keep their earlier values.
    if (m_history.currentRow() >= 0) {
        m_year = f.ano;
        m_detail = f.detail;
    }
    return f;
}

HistoryEntry::Focus HistoryEntry::refuse(const QString& message, bool cancels)
{
    m_dialogs.beep();
    m_dialogs.information(message);
    // A cancelling refusal drops the pending entry and sends the focus to the list; otherwise the
    // focus stays in the field.
    return cancels ? cancel() : Focus::Stay;
}

// ---------------------------------------------------------------------------------------------------
// Steps

HistoryEntry::Focus HistoryEntry::enterPage()
{
    reopen();
    // Set after reopen so that the list entry that follows saves nothing, because enterList saves
    // only when not cancelling.
    m_cancelling = true;
    return Focus::List;
}

HistoryEntry::Focus HistoryEntry::insert(Fields& f)
{
    if (m_hooks.showPage)
        m_hooks.showPage();
    // Drops anything pending before appending, so only one new row is open at a time.
    m_history.cancel();
    m_inserting = true;
    if (Expected<void> started = m_history.append(); !started) {
        m_dialogs.error(started.error());
        // If the row cannot be started, the whole step is cancelled and the focus goes to the
        // list.
        return cancel();
    }
    m_mode = Mode::Insert;
    m_cancelling = false;
    m_year.clear();
    m_detail = 0;
    // The fields start empty; the row gets its key values only in leaveYear.
    f = Fields{};
    return Focus::Year;
}

HistoryEntry::Focus HistoryEntry::change(Fields& f)
{
    // Only a row whose ANO is the working year can be changed; any other row cancels with a
    // message.
    if (m_history.value(kAno).toString() != m_workingYear)
        return refuse(changeYearMessage(), true);
    if (Expected<void> started = m_history.edit(); !started) {
        m_dialogs.error(started.error());
        return cancel();
    }
    // The fields are read back from the row once edit mode has started.
    f = showCurrent();
    m_mode = Mode::Change;
    m_inserting = false;
    m_cancelling = false;
    return Focus::NewRate;
}

HistoryEntry::Focus HistoryEntry::remove(Fields& f)
{
    if (m_history.value(kAno).toString() != m_workingYear)
        return refuse(deleteYearMessage(), true);
    // Declining leaves the row untouched and returns to the list.
    if (!m_dialogs.confirm(deleteConfirmation()))
        return Focus::List;
    f = Fields{};
    if (Expected<void> removed = m_history.remove(); !removed) {
        m_dialogs.error(removed.error());
        return Focus::List;
    }
    // Deletion saves at once, with recalculation but without totals; the set moves to its last row
    // only when the apply succeeded.
    if (save(false))
        m_history.last();
    return Focus::List;
}

HistoryEntry::Focus HistoryEntry::cancel()
{
    if (m_hooks.showPage)
        m_hooks.showPage();
    m_cancelling = true;
    m_inserting = false;
    m_written = false;
    m_history.cancel();
    m_mode = Mode::Browse;
    return Focus::List;
}

HistoryEntry::Focus HistoryEntry::leaveYear(Fields& f)
{
    // Outside an insert, or while cancelling, leaving Ano checks nothing and the focus moves on.
    if (m_cancelling || m_mode != Mode::Insert)
        return Focus::Proceed;
    // Only the first four characters count, and they must equal the working year before any other
    // check.
    const QString year = f.ano.left(4);
    if (year != m_workingYear)
        return refuse(wrongYearMessage(), true);
    if (year.size() < 4 || textBelow(year, QStringLiteral("1900")))
        return refuse(invalidYearMessage(), false);

    // The rows of every year count, but not the row being entered.
    std::vector<int> details;
    // The pending insert row's DETAIL is still empty, so that row is left out of the numbering.
    const int pending = m_history.state() == DataSet::State::Insert ? m_history.currentRow() : -1;
    for (int r = 0; r < m_history.rowCount(); ++r) {
        if (r != pending)
            details.push_back(m_history.value(r, kDetail).toInt());
    }
    // For example, rows numbered 1 and 2 in earlier years give this entry number 3, whatever its
    // year.
    const int detail = nextDetail(details);
    m_detail = detail;
    f.detail = detail;

    // Another session may have entered that row since the list was read.
    const Expected<bool> exists = rowExists(year, detail);
    // A failed query keeps the focus in Ano and appends nothing.
    if (!exists) {
        m_dialogs.error(exists.error());
        return Focus::Stay;
    }
    if (*exists)
        return refuse(existingRowMessage(), false);

    // The row begun by insert() is dropped and a fresh one appended to take CODIGO, ANO and
    // DETAIL.
    m_history.cancel();
    if (Expected<void> started = m_history.append(); !started) {
        m_dialogs.error(started.error());
        return cancel();
    }
    (void)m_history.setValue(kCodigo, m_asset);
    (void)m_history.setValue(kAno, year);
    (void)m_history.setValue(kDetail, detail);
    m_year = year;
    // Taxa is proposed from the master's rates for that year.
    f.rate = defaultRate(year, MasterRates::of(m_master));
    return Focus::Proceed;
}

Expected<bool> HistoryEntry::rowExists(const QString& year, int detail) const
{
    // Existence is checked in the database, not the cache, so rows from other sessions are seen.
    AssetGateway gateway(m_db);
    return gateway.historyRowExists(m_asset, year, detail);
}

Expected<std::optional<HistoryEntry::Norm>> HistoryEntry::findNorm(qint64 code)
{
    // IMBNORMATIVOS.CODIGO is a small integer: a code outside it is no norm.
    if (code < std::numeric_limits<qint16>::min() || code > std::numeric_limits<qint16>::max())
        return std::optional<Norm>();
    ReferenceTablesGateway gateway(m_db);
    // A found norm supplies COEFIC as the rate and DECLEI as the label; no row gives an empty
    // optional, kept apart from a query failure.
    const Expected<std::optional<RowValues>> row = gateway.find(ReferenceTable::IMBNORMATIVOS, {int(code)});
    if (!row)
        return unexpected(row.error());
    if (!*row)
        return std::optional<Norm>();
    return std::optional<Norm>(Norm{(*row)->value(QStringLiteral("COEFIC")).toDouble(),
                                    (*row)->value(QStringLiteral("DECLEI")).toString()});
}

HistoryEntry::Focus HistoryEntry::leaveNorm(Fields& f)
{
    // In browse mode or while cancelling, leaving the field checks nothing.
    if (m_cancelling || m_mode == Mode::Browse)
        return Focus::Proceed;
    // The label is cleared first, so a refused or empty norm never keeps the text of an earlier
    // one.
    f.normLabel.clear();
    // An empty norm means a depreciation entry; m_detail comes from leaveYear or, when changing,
    // from showCurrent.
    if (!f.normLeg) {
        if (std::optional<QString> refused =
                checkFullyDepreciated(m_detail, MasterRates::of(m_master).valAReint))
            return refuse(*refused, true);
        return Focus::Rate;
    }
    // A code of 0 is refused, but the entry stays open for correction.
    if (*f.normLeg == 0)
        return refuse(invalidNormMessage(), false);
    const Expected<std::optional<Norm>> norm = findNorm(*f.normLeg);
    if (!norm) {
        m_dialogs.error(norm.error());
        return Focus::Stay;
    }
    if (!*norm)
        return refuse(missingNormMessage(), false);
    // A revaluation entry takes the norm's coefficient as its rate and moves on to Nova Taxa.
    f.rate = (*norm)->coefic;
    f.normLabel = (*norm)->declei;
    return Focus::NewRate;
}

HistoryEntry::Focus HistoryEntry::chooseNorm(const QString& code, Fields& f)
{
    bool ok = false;
    // Text that is not a number counts as a norm not found, and the message repeats the code as it
    // was given.
    const qint64 number = code.trimmed().toLongLong(&ok);
    Expected<std::optional<Norm>> norm = ok ? findNorm(number) : std::optional<Norm>();
    if (!norm) {
        m_dialogs.error(norm.error());
        return Focus::Stay;
    }
    if (!*norm) {
        m_dialogs.beep();
        m_dialogs.information(missingChosenNormMessage(code));
        return Focus::Stay;
    }
    f.normLeg = number;
    f.normLabel = (*norm)->declei;
    f.rate = (*norm)->coefic;
    // The focus stays in every case; the page shows the filled fields.
    return Focus::Stay;
}

HistoryEntry::Focus HistoryEntry::leaveRate(Fields& f)
{
    if (m_cancelling || m_mode == Mode::Browse)
        return Focus::Proceed;
    // A revaluation entry (norm other than 0) is written on leaving Taxa; a depreciation entry
    // loses its new rate, has its minimum checked and goes on to Duodecimos.
    if (f.normLeg && *f.normLeg != 0)
        return write(f);
    f.newRate.reset();
    if (std::optional<QString> refused = checkMinimumRate(f.rate, MasterRates::of(m_master).quoMin))
        return refuse(*refused, false);
    return Focus::Proceed;
}

HistoryEntry::Focus HistoryEntry::leaveMonths(Fields& f)
{
    if (m_cancelling || m_mode == Mode::Browse)
        return Focus::Proceed;
    if (std::optional<QString> refused = checkMonths(f.duodecimos))
        return refuse(*refused, false);
    // A depreciation entry is written once its months pass.
    return write(f);
}

HistoryEntry::Focus HistoryEntry::write(Fields& f)
{
    // All six columns are set on every write; a failed post keeps the focus so the user can
    // correct the entry.
    const QVariantMap values = writtenValues(f, m_detail);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        (void)m_history.setValue(it.key(), it.value());
    if (Expected<void> posted = m_history.post(); !posted) {
        m_dialogs.error(posted.error());
        return Focus::Stay;
    }
    f = Fields{};
    m_cancelling = false;
    // The post only reaches the cache; this flag makes the next list entry apply it.
    m_written = true;
    return Focus::List;
}

void HistoryEntry::enterList()
{
    // This is read before the resets below clear m_cancelling.
    const bool saving = !m_cancelling && m_written;
    // The entry to show afterwards; the re-read moves through other rows, which the page shows.
    const QString year = m_year;
    const int detail = m_detail;
    // An entry left before it was written (the list entered from one of its fields) is dropped rather than
    // posted half-filled by the next move in the list.
    if (m_history.isEditing())
        m_history.cancel();
    m_cancelling = false;
    m_inserting = false;
    m_mode = Mode::Browse;
    // Nothing is relocated when there was nothing to save or the apply failed.
    if (!saving || !save(true))
        return;
    m_history.last();
    // The set goes to its last row, then is located on the entry by asset, year and number.
    m_history.locate({{kCodigo, m_asset}, {kAno, year}, {kDetail, detail}});
}

bool HistoryEntry::save(bool withTotals)
{
    // A refused row has been through the data set's update-error handler; the cache stays as it was and the
    // asset is not recalculated.
    if (Expected<void> applied = m_history.applyUpdates(); !applied) {
        // m_written stays set, so a later list entry that is not cancelling tries the apply again.
        m_dialogs.error(applied.error());
        return false;
    }
    m_written = false;
    // Each hook is optional; an empty function is skipped.
    if (m_hooks.recalculate) {
        // A failed recalculation is only reported; the save still counts as done, because the
        // apply already succeeded.
        if (Expected<void> recalculated = m_hooks.recalculate(m_asset, withTotals); !recalculated)
            m_dialogs.error(recalculated.error());
    }
    if (m_hooks.masterChanged)
        m_hooks.masterChanged();
    // The set is read again after the recalculation, and the result is true even if this open
    // fails.
    if (Expected<void> opened = m_history.open(); !opened)
        m_dialogs.error(opened.error());
    return true;
}
