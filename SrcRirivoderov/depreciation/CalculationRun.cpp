// The calculation and simulation run.
#include "SrcRirivoderov/depreciation/CalculationRun.h"

#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/depreciation/CalculationMark.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/DatabaseLock.h"
#include "platform/data/Dialogs.h"
#include "platform/data/SqlCondition.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// A transaction is closed after this long, so that a long run commits as it goes.
const qint64 batchMilliseconds = 2000;

} // namespace

// The store writes through the same connection as the run's own statements. The general parameters
// are read once, here, so the tolerance and the minimum year stay fixed for the object's life.
CalculationRun::CalculationRun(QSqlDatabase accounting, const SessionContext& session,
                               AssetSelection& selection, Dialogs* dialogs)
    : m_db(accounting), m_session(session), m_selection(selection), m_dialogs(dialogs), m_store(accounting)
{
    // The assets' year rows and record updates go many to a statement, before each batch's marks.
    m_store.setQueuedWrites(true);
    readGeneralParameters();
}

void CalculationRun::readGeneralParameters()
{
    // A company without the row runs with no tolerance and the widest year range. A failed read stops every
    // action with the database's message before anything is written: a tolerance taken as 0 by mistake
    // would change figures.
    const Expected<GeneralParameters> read = ParametersGateway::read(m_db);
    // The error is only recorded here. runOverSelection() checks it first, so every action fails
    // with it before selecting or writing anything.
    m_parametersError = read ? QString() : read.error();
    const GeneralParameters p = read.value_or(GeneralParameters{});
    m_engine.setDifPerc(p.difPerc);
    bool ok = false;
    const int start = p.anoArranque.toInt(&ok);
    // An ANOARRANQUE of "2005" gives 2005. "1850", an empty text or a non-numeric text gives 1900.
    m_minimumYear = ok && start >= 1900 ? start : 1900;
}

QString CalculationRun::yearRangeError(const QString& year) const
{
    bool ok = false;
    const int y = year.toInt(&ok);
    // With a minimum year of 2005, the inputs "2004", "05" and "20x5" all return the message. The
    // upper bound is MaximumYear, inclusive.
    if (year.size() != 4 || !ok || y < m_minimumYear || y > MaximumYear)
        return QStringLiteral("O Exercício deve ser um ano de %1 a %2.").arg(m_minimumYear).arg(MaximumYear);
    return {};
}

CalculationRun::Outcome CalculationRun::processar(Action action, const QString& year, int months,
                                                  bool rebuildOnly)
{
    // The year must be the session's working year. This is checked before any confirmation is
    // asked.
    if (year != m_session.workingYear) {
        if (m_dialogs) {
            m_dialogs->beep();
            m_dialogs->information(InvalidYearMessage);
        }
        return Outcome::InvalidYear;
    }
    // Visualizar runs without asking. Simulacao and Eliminacao ask first and return Declined on
    // refusal. Without dialogs, they proceed unasked.
    switch (action) {
    case Action::Visualizar:
        return visualizar(year);
    case Action::Simulacao:
        if (m_dialogs && !m_dialogs->confirm(ConfirmSimulation))
            return Outcome::Declined;
        return simulacao(year, months, rebuildOnly);
    case Action::Eliminacao:
        if (m_dialogs && !m_dialogs->confirm(ConfirmElimination))
            return Outcome::Declined;
        return eliminacao(year);
    }
    return Outcome::Done;
}

// m_cancel is cleared first so that a cancel left from an earlier run does not stop this one. The
// action runs while lock, the value take() returned, is still in scope.
CalculationRun::Outcome CalculationRun::exclusively(const std::function<Outcome()>& action)
{
    m_cancel = false;
    const auto waiting = [this]() {
        if (!m_progress)
            return;
        Progress p;
        p.status = WaitingMessage;
        p.waiting = true;
        m_progress(p);
    };
    DatabaseLock::Wait w;
    w.wait = m_waitForOtherRuns;
    w.onWaiting = waiting;
    // Each poll while waiting reports the waiting state again. Setting m_cancel makes the wait
    // give up.
    w.stopWaiting = [&]() {
        waiting();
        return m_cancel.load();
    };
    const auto lock = DatabaseLock::take(m_db, CompanyWriterLock, w);
    if (!lock)
        return fail(lock.error());
    // No lock was obtained. If the user cancelled the wait, the run ends as Cancelled with no
    // message. Otherwise it fails with BusyMessage.
    if (!lock->has_value()) {
        if (!m_cancel.load())
            return fail(BusyMessage);
        endRun();
        return Outcome::Cancelled;
    }
    return action();
}

CalculationRun::Outcome CalculationRun::visualizar(const QString& year)
{
    return exclusively([&]() {
        // The movements are not read, and only the year's rows are needed, because simulaImobMas
        // only reads the year's last row.
        AssetGateway::Scope scope;
        scope.movements = false;
        scope.onlyYear = year;
        const Outcome o = runOverSelection(
            scope, [&](AssetState& asset, int done, int total) { simulaImobMas(asset, year, done, total); });
        return o == Outcome::Done ? showResult() : o;
    });
}

CalculationRun::Outcome CalculationRun::simulacao(const QString& year, int months, bool rebuildOnly)
{
    return exclusively([&]() {
        // Every asset meeting the other criteria is rebuilt, fully depreciated or not; the year is computed
        // and shown for those not fully depreciated after the rebuild, and shown only while they stay so.
        m_selection.criteria().totReint = QStringLiteral("A");
        // The grid in code order is made from the assets as the run leaves them, instead of reading every
        // record again; other orders read it back.
        const bool gridFromRun = !rebuildOnly && m_selection.orderBy() == QLatin1String("CODIGO");
        AssetGateway::Scope scope;
        scope.shownColumns = gridFromRun;
        QList<GridRow> gridRows;
        // An empty stamp turns marks off. This happens when marks are not wanted, when only
        // rebuilding, or when the store has no marks.
        const QString markStamp = m_useMarks && !rebuildOnly && m_store.marksAvailable()
                                      ? CalculationMarks::stamp(year, months, m_session.workingYear,
                                                                m_engine.difPerc(), m_selection.criteria())
                                      : QString();
        const Outcome o = runOverSelection(
            scope,
            [&](AssetState& asset, int done, int total) {
                reconstroiValores(asset, done, total);
                const QString notFullyDepreciated = QStringLiteral("N");
                if (rebuildOnly || !stillSelected(asset, notFullyDepreciated))
                    return;
                simulaAmortizacoes(asset, year, months, done, total);
                if (stillSelected(asset, notFullyDepreciated))
                    simulaImobMas(asset, year, done, total);
            },
            markStamp, gridFromRun ? &gridRows : nullptr);
        m_selection.criteria().totReint = QStringLiteral("N");
        if (o != Outcome::Done || rebuildOnly)
            return o;
        if (!gridFromRun)
            return showResult();
        m_grid = std::move(gridRows);
        calculaTotais();
        return Outcome::Done;
    });
}

CalculationRun::Outcome CalculationRun::eliminacao(const QString& year)
{
    return exclusively([&]() {
        // The year's yearly rows of each selected asset go in the same transaction as that asset's rebuild:
        // no asset keeps rows removed without being rebuilt, and no asset outside the selection loses any.
        const Outcome o =
            runOverSelection(AssetGateway::Scope{}, [&](AssetState& asset, int done, int total) {
                // The year's rows with NORMLEG below 1 are removed first, so the rebuild sees the
                // asset without them. The figures are then filled in only while the asset still
                // meets the criteria's TOTREINT.
                deleteSimulaAno(asset, year); // DeleteAno, for this asset
                reconstroiValores(asset, done, total);
                if (stillSelected(asset, m_selection.criteria().totReint))
                    simulaImobMas(asset, year, done, total);
            });
        return o == Outcome::Done ? showResult() : o;
    });
}

CalculationRun::Outcome CalculationRun::showResult()
{
    if (!loadGrid())
        return fail(m_error);
    calculaTotais();
    return Outcome::Done;
}

void CalculationRun::reconstroiValores(AssetState& asset, int done, int total)
{
    report(Progress::Pass::Rebuild, u"Aquisição - Bem Nº : %1", asset.codigo, done, total);
    DepreciationEngine::updateImobAqui(asset, m_engine.calculaAqui(asset));
    report(Progress::Pass::Rebuild, u"Reintegrações - Bem Nº : %1", asset.codigo, done, total);
    m_engine.calculaReint(asset, true, m_session.workingYear);
}

void CalculationRun::simulaAmortizacoes(AssetState& asset, const QString& year, int months, int done,
                                        int total)
{
    report(Progress::Pass::Simulation, u"A Processar o Bem : %1", asset.codigo, done, total);
    // Assets with a rate of 0 or less keep whatever rows of the year they have.
    if (!(asset.taxaActual.value_or(0) > 0))
        return;
    // The year's rows are removed before simulaReint builds them again, so running the simulation
    // twice does not duplicate them.
    deleteSimulaAno(asset, year);
    const YearRowResult r = m_engine.simulaReint(asset, year.toInt(), months, m_session.workingYear);
    // m_messaged is set even when no dialog can be shown. markFor() then refuses a mark for this
    // asset. Rehearsals never show the dialog.
    if (r.status == YearRowResult::Status::InvalidYear) {
        m_messaged = true;
        if (m_dialogs && !m_rehearsing) {
            m_dialogs->beep();
            m_dialogs->information(r.message);
        }
    }
}

void CalculationRun::simulaImobMas(AssetState& asset, const QString& year, int done, int total)
{
    report(Progress::Pass::Preparation, u"A processar o bem Nº : %1", asset.codigo, done, total);
    // UpdateImobMas: the figures shown for the year, rounded to cents.
    const HistoryRow* last = readAmortizacao(asset, year);
    // These figures come from the year's last row, since rows are kept in ANO, DETAIL order. With
    // no such row, both figures are 0.
    asset.sumulExerc = last ? round2(last->exercValor.value_or(0)) : 0.0;
    asset.sumulValLiq = last ? round2(last->acumValLiq.value_or(0)) : 0.0;
}

const HistoryRow* CalculationRun::readAmortizacao(const AssetState& asset, const QString& year)
{
    const HistoryRow* last = nullptr;
    for (const HistoryRow& r : asset.rows) { // in ANO, DETAIL order
        // This uses the same filter as deleteSimulaAno, so the rows read are exactly the ones a
        // simulation replaces.
        if (r.ano == year && r.normLeg < 1)
            last = &r;
    }
    return last;
}

void CalculationRun::deleteSimulaAno(AssetState& asset, const QString& year)
{
    asset.rows.erase(std::remove_if(asset.rows.begin(), asset.rows.end(),
                                    [&](const HistoryRow& r) { return r.ano == year && r.normLeg < 1; }),
                     asset.rows.end());
}

bool CalculationRun::stillSelected(const AssetState& asset, const QString& totReint) const
{
    // Of the columns the criteria compare, the engine writes only TOTREINT and TAXAACTUAL: the asset met the
    // others when it was read.
    const SelectionCriteria& c = m_selection.criteria();
    // "A" accepts any TOTREINT. Any other value needs an exact match, so a NULL TOTREINT does not
    // match "N".
    if (totReint != QLatin1String("A") && asset.totReint != totReint)
        return false;
    // The bounds are inclusive: with a range of 10 to 20, a rate of 20 passes, while 20.5 or a
    // NULL rate fails.
    if (c.ranges && (!asset.taxaActual || *asset.taxaActual < c.taxaFrom || *asset.taxaActual > c.taxaTo))
        return false;
    return true;
}

CalculationRun::Outcome
CalculationRun::runOverSelection(const AssetGateway::Scope& scope,
                                 const std::function<void(AssetState&, int, int)>& steps,
                                 const QString& markStamp, QList<GridRow>* gridRows)
{
    m_assetsSettled = 0;
    if (!m_parametersError.isEmpty())
        return fail(m_parametersError);
    const Expected<std::vector<int>> selected = m_store.selectCodes(m_selection.condition(m_db));
    if (!selected)
        return fail(selected.error());
    const std::vector<int>& codes = *selected;
    const int total = int(codes.size());
    ConnectionSetup::growPageCacheFor(m_db, total);
    if (gridRows)
        gridRows->reserve(total);
    int done = 0;
    std::vector<AssetState> window;
    // The assets of the window whose mark holds, their codes and record columns as the run leaves them (in
    // code order, as the window reads them), and those of them it changes, as read and as left.
    std::vector<AssetState> settled;
    size_t settledAt = 0;
    std::vector<std::pair<AssetState, AssetState>> settledChanges;
    // The codes are processed in windows of m_windowSize. For example, 2500 codes in windows of
    // 1000 give windows [0,1000), [1000,2000) and [2000,2500), each bounded by its first and last
    // code.
    for (size_t start = 0; start < codes.size(); start += size_t(m_windowSize)) {
        const size_t end = std::min(codes.size(), start + size_t(m_windowSize));
        AssetGateway::Scope windowScope = scope;
        windowScope.codeFrom = codes[start];
        windowScope.codeTo = codes[end - 1];
        windowScope.selectedCodes = std::span<const int>(codes.data() + start, end - start);
        // The settled entries belong to one window. settledAt walks them in the order
        // detailsWanted appended them, which is the window's order.
        settled.clear();
        settledAt = 0;
        if (!markStamp.isEmpty()) {
            windowScope.marks = true;
            windowScope.markStamp = markStamp;
            // Returning false tells the load that the mark holds, so the asset's movements and
            // history are skipped. Its entry in settled is kept only in that case.
            windowScope.detailsWanted = [&](const AssetState& a) {
                settled.emplace_back();
                if (CalculationMarks::settle(a, markStamp, &settled.back()))
                    return false;
                settled.pop_back();
                return true;
            };
        }
        if (const Expected<void> loaded = m_store.load(m_selection.condition(m_db), windowScope, &window);
            !loaded)
            return fail(loaded.error());
        for (AssetState& asset : window) {
            // Cancelling is checked before each asset. Pending settled changes are written and the
            // open batch is committed first, so the assets already handled stay written.
            if (m_cancel.load()) {
                if (!writeSettled(&settledChanges) || !finishBatch())
                    return fail(m_error);
                endRun();
                return Outcome::Cancelled;
            }
            if (!asset.detailsRead) {
                // Its mark holds: the run leaves it as the mark says, without computing it.
                report(Progress::Pass::Preparation, u"A processar o bem Nº : %1", asset.codigo, ++done,
                       total);
                ++m_assetsSettled;
                AssetState& after = settled[settledAt++];
                Q_ASSERT(after.codigo == asset.codigo);
                if (gridRows) {
                    after.design = asset.design;
                    after.tipoImob = asset.tipoImob;
                    addGridRow(after, gridRows);
                }
                // The window's element is read afresh next time: its values can move.
                if (changedRecordColumns(asset, after) != 0)
                    settledChanges.emplace_back(std::move(asset), std::move(after));
                continue;
            }
            // The copy taken before the steps is what writeAsset() compares against and what the
            // mark is built from.
            const AssetState before = asset;
            m_messaged = false;
            steps(asset, ++done, total);
            std::optional<CalculationMark> mark;
            if (!markStamp.isEmpty())
                mark = markFor(before, asset, steps, markStamp);
            if (!writeAsset(before, asset, mark ? &*mark : nullptr))
                return fail(m_error);
            if (gridRows)
                addGridRow(asset, gridRows);
        }
        // At the end of each window, the settled changes and the pending marks are written. The
        // transaction itself can stay open into the next window until a batch limit or the final
        // finishBatch().
        if (!writeSettled(&settledChanges) || !writeMarks())
            return fail(m_error);
    }
    if (!finishBatch())
        return fail(m_error);
    endRun();
    return Outcome::Done;
}

std::optional<CalculationMark>
CalculationRun::markFor(const AssetState& before, const AssetState& after,
                        const std::function<void(AssetState&, int, int)>& steps, const QString& stamp)
{
    // No mark is made when a message was given, or when TOTREINT contains the image separator ';'.
    if (m_messaged || !CalculationMarks::representable(after))
        return std::nullopt;
    // Steps depend on the asset's values only: an asset they left unchanged stays so.
    if (!AssetGateway::differs(before, after))
        return CalculationMarks::make(stamp, after, after);
    std::optional<CalculationMark> mark;
    // While rehearsing, progress and dialogs are muted, and the steps run with done and total set
    // to 0 on copies, never on the asset itself.
    m_rehearsing = true;
    AssetState again = after;
    steps(again, 0, 0);
    // A second run must rebuild the same rows. If it also leaves the record unchanged, the mark
    // has no change image. If it moves the record, a third run must leave it where the second run
    // put it. The mark then records the change from after to again.
    if (!m_messaged && again.rows == after.rows) {
        if (!AssetGateway::differs(after, again)) {
            mark = CalculationMarks::make(stamp, after, after);
        } else if (CalculationMarks::representable(again)) {
            // The run again moves the record only (the rebuild now sees the year's row): it must then stay.
            AssetState third = again;
            steps(third, 0, 0);
            if (!m_messaged && !AssetGateway::differs(again, third))
                mark = CalculationMarks::make(stamp, after, again);
        }
    }
    m_rehearsing = false;
    return mark;
}

void CalculationRun::addGridRow(const AssetState& asset, QList<GridRow>* rows) const
{
    // Only assets that are still not fully depreciated and within the rate range reach the grid,
    // as in the read-back grid.
    if (!stillSelected(asset, QStringLiteral("N")))
        return;
    // As loadGrid reads them: a NULL figure shows as 0.
    GridRow r;
    r.codigo = asset.codigo;
    r.design = asset.design;
    r.tipoImob = asset.tipoImob;
    r.taxaActual = asset.taxaActual;
    r.sumulExerc = asset.sumulExerc.value_or(0);
    r.sumulValLiq = asset.sumulValLiq.value_or(0);
    rows->push_back(std::move(r));
}

void CalculationRun::calculaTotais()
{
    // With two rows whose year figures are 100.50 and 200.25, count is 2 and exercicio is 300.75.
    m_totals = Totals{};
    m_totals.count = int(m_grid.size());
    for (const GridRow& r : m_grid) {
        m_totals.exercicio += r.sumulExerc;
        m_totals.valorLiquido += r.sumulValLiq;
    }
}

bool CalculationRun::loadGrid()
{
    m_grid.clear();
    // The column list is built once and shared by every later call.
    static const TableColumns columns(AssetGateway::records().table(),
                                      {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"),
                                       QStringLiteral("TIPOIMOB"), QStringLiteral("TAXAACTUAL"),
                                       QStringLiteral("SUMUL_EXERC"), QStringLiteral("SUMUL_VALLIQ")});
    const SqlCondition selection = m_selection.condition(m_db);
    return succeeded(
        m_store.readRecords(columns, &selection, m_selection.orderBy(), [&](const RowValues& row) {
            GridRow r;
            r.codigo = row.value(QStringLiteral("CODIGO")).toInt();
            r.design = row.value(QStringLiteral("DESIGN")).toString();
            r.tipoImob = row.value(QStringLiteral("TIPOIMOB")).toString();
            const QVariant taxa = row.value(QStringLiteral("TAXAACTUAL"));
            if (!taxa.isNull())
                r.taxaActual = taxa.toDouble();
            r.sumulExerc = row.value(QStringLiteral("SUMUL_EXERC")).toDouble();
            r.sumulValLiq = row.value(QStringLiteral("SUMUL_VALLIQ")).toDouble();
            m_grid.push_back(r);
        }));
}

Expected<void> CalculationRun::simulateCompanyYear(QSqlDatabase accounting, const QString& year, int months)
{
    // The run gets a session with only the year set and the whole company selected, and no dialogs
    // are passed. simulacao() is called directly, so neither the year check nor the confirmation
    // applies.
    SessionContext session;
    session.workingYear = year;
    session.workingYearNumber = quint16(year.toInt());
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    selection.setCriteria(AssetSelection::everyAsset());
    CalculationRun run(accounting, session, selection);
    if (run.simulacao(year, months, false) != Outcome::Done)
        return unexpected(run.lastError());
    return {};
}

void CalculationRun::report(Progress::Pass pass, QStringView status, int codigo, int done, int total)
{
    if (!m_progress || m_rehearsing)
        return;
    Progress p;
    p.pass = pass;
    p.status = status.toString().arg(codigo);
    p.done = done;
    p.total = total;
    // Integer percent: done 3 of total 8 gives 300 / 8 = 37. The qint64 keeps done * 100 from
    // overflowing an int.
    p.percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
    m_progress(p);
}

void CalculationRun::endRun()
{
    if (!m_progress)
        return;
    Progress p;
    p.visible = false;
    m_progress(p);
}

bool CalculationRun::writeAsset(const AssetState& before, const AssetState& after,
                                const CalculationMark* mark)
{
    const bool changes = AssetGateway::differs(before, after);
    const bool rowsKept = before.rows == after.rows; // the asset's mark row, if any, is still there
    // A stored mark counts as kept only when the history rows are unchanged and its stamp, record
    // and change image all equal the new mark.
    const bool markKept = mark && before.mark.present && rowsKept && before.mark.stamp == mark->stamp &&
                          before.mark.record == mark->record && before.mark.finalRecord == mark->finalRecord;
    // Nothing to write: no column or row changed, and the mark is either absent or identical to
    // the stored one.
    if (!changes && (!mark || markKept))
        return true;
    if (!beginBatch())
        return false;
    if (changes && !succeeded(m_store.write(before, after))) {
        abandonBatch();
        return false;
    }
    // Marks go in together, before the batch is committed.
    if (mark && !markKept) {
        m_pendingMarks.emplace_back(after.codigo, *mark);
        // A stored mark is listed for replacement only when the rows are unchanged. With changed
        // rows, the stored mark is taken as no longer there.
        if (before.mark.present && rowsKept)
            m_replacedMarks.push_back(after.codigo);
    }
    // The batch commits after m_batchSize assets or two seconds, whichever comes first.
    if (++m_inBatch >= m_batchSize || m_batchTimer.elapsed() >= batchMilliseconds)
        return finishBatch();
    return true;
}

bool CalculationRun::writeSettled(std::vector<std::pair<AssetState, AssetState>>* changes)
{
    if (changes->empty())
        return true;
    if (!beginBatch())
        return false;
    const bool ok = succeeded(m_store.writeRecords(*changes));
    // Each settled change counts toward the batch size like a computed asset.
    m_inBatch += int(changes->size());
    changes->clear();
    if (!ok) {
        abandonBatch();
        return false;
    }
    if (m_inBatch >= m_batchSize || m_batchTimer.elapsed() >= batchMilliseconds)
        return finishBatch();
    return true;
}

bool CalculationRun::beginBatch()
{
    // A transaction is opened only when none is open, and the timer starts with it. Later writes
    // join the open transaction.
    if (m_inTransaction)
        return true;
    if (!succeeded(m_store.begin()))
        return false;
    m_inTransaction = true;
    m_inBatch = 0;
    m_batchTimer.start();
    return true;
}

bool CalculationRun::writeMarks()
{
    if (m_pendingMarks.empty()) {
        // With no marks pending, the store's queued writes are still flushed, so that they go out
        // before the commit.
        if (succeeded(m_store.flush()))
            return true;
        abandonBatch();
        return false;
    }
    if (!succeeded(m_store.writeMarks(m_pendingMarks, m_replacedMarks))) {
        abandonBatch();
        return false;
    }
    m_pendingMarks.clear();
    m_replacedMarks.clear();
    return true;
}

bool CalculationRun::finishBatch()
{
    if (!m_inTransaction)
        return true;
    // The marks and queued writes go out inside the transaction. If this fails, the batch has
    // already been rolled back.
    if (!writeMarks())
        return false;
    m_inTransaction = false;
    m_inBatch = 0;
    if (!succeeded(m_store.commit()))
        return false;
    // A short write of another program (a session opening, a form) queued behind this batch goes first.
    WriteTurn::pass(m_db);
    return true;
}

void CalculationRun::abandonBatch()
{
    if (m_inTransaction)
        m_store.rollback();
    m_inTransaction = false;
    // Pending marks are dropped with the rollback, so no later batch writes a mark whose record
    // and rows were not written.
    m_pendingMarks.clear();
    m_replacedMarks.clear();
}

bool CalculationRun::succeeded(const Expected<void>& step)
{
    // The message is kept in m_error for fail() and lastError().
    if (!step)
        m_error = step.error();
    return bool(step);
}

CalculationRun::Outcome CalculationRun::fail(const QString& message)
{
    // The open batch is rolled back before the message is shown, and the progress display is
    // hidden.
    abandonBatch();
    m_error = message;
    if (m_dialogs)
        m_dialogs->error(message);
    endRun();
    return Outcome::Failed;
}
