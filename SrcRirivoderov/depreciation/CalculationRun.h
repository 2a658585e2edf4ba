// The calculation and simulation run over a selection of assets: showing, computing and removing a
// year's depreciation, with the rebuild of the stored values, without any window.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class Dialogs;
struct SessionContext;

// A run reads the selected assets in windows of consecutive codes (records, movements and history rows of a
// window in three set-based queries), takes each asset through every step of the action in memory with the
// engine, and writes back only what changed, in transactions of whole assets. An asset is never left half
// done, a run stopped half-way keeps the assets done so far, and running an action again gives the same rows.
//
// The steps of an action are those of the form's passes (rebuild, computing pass, showing pass), taken per
// asset rather than pass after pass: the engine's figures of an asset depend only on that asset, and the
// criteria an earlier step can change (the record's TOTREINT and TAXAACTUAL) are checked on the asset as
// the step left it, which is what re-running the selection between the passes gives.
//
// A Simulação marks each asset it computed (CalculationMark.h) and passes over the assets whose mark holds:
// running it again reads only their records and writes only what the mark says a run changes.
//
// Runs on the calling thread; the progress handler is called at every step of every asset and may call
// cancel(), which stops the run between two assets.
class CalculationRun
{
public:
    enum class Action
    {
        Visualizar,
        Simulacao,
        Eliminacao
    };
    enum class Outcome
    {
        Done,
        InvalidYear, // the year is not the working year: nothing ran
        Declined,    // the confirmation was answered No: nothing ran
        Cancelled,   // stopped between two assets; the assets done so far stay done
        Failed       // a database error; what was committed stays
    };

    struct Progress
    {
        // The gauge's colour: black (showing), red (computing), yellow (rebuilding).
        enum class Pass
        {
            Preparation,
            Simulation,
            Rebuild
        };
        Pass pass = Pass::Preparation;
        QString status; // e.g. "A Processar o Bem : 17"; empty when the run ends
        int done = 0;   // assets done, counting the one in hand
        int total = 0;
        int percent = 0;      // integer part of done × 100 / total
        bool visible = true;  // false when the run ends (gauge hidden)
        bool waiting = false; // waiting for another workstation's run to end; status says so
    };

    // One line of the grid: the asset and its shown figures of the year.
    struct GridRow
    {
        int codigo = 0;
        QString design;
        QString tipoImob;
        std::optional<double> taxaActual;
        double sumulExerc = 0;
        double sumulValLiq = 0;
    };

    struct Totals
    {
        int count = 0;
        double exercicio = 0;    // Σ SUMUL_EXERC
        double valorLiquido = 0; // Σ SUMUL_VALLIQ
    };

    static inline const QString InvalidYearMessage =
        QStringLiteral("Ano inválido, altere a data de Menu ...");
    static inline const QString ConfirmSimulation =
        QStringLiteral("Simulação de Armotizações !!! Confirma ?");
    static inline const QString ConfirmElimination =
        QStringLiteral("Tem a certeza que deseja Eliminar !!! Confirma ?");
    // What a run stopped by the user between two assets leaves.
    static inline const QString CancelledMessage =
        QStringLiteral("Interrompido: os bens já processados ficam gravados.");
    static constexpr int MaximumYear = 9999;
    // Every action writes assets' figures: one at a time per company, whichever workstation runs it.
    static inline const QString WaitingMessage = QStringLiteral("a aguardar: cálculo em curso noutro posto");
    static inline const QString BusyMessage = QStringLiteral("Cálculo em curso noutro posto.");
    static constexpr int CompanyWriterLock = 1; // the key of the company's lock on asset figures

    // selection is the run's selection dialog state: Simulação leaves its "Tot. Reint." criterion at "N".
    // dialogs (optional) receives messages, beeps and confirmations; without it nothing is asked.
    CalculationRun(QSqlDatabase accounting, const SessionContext& session, AssetSelection& selection,
                   Dialogs* dialogs = nullptr);

    // Reads DIFPERC and the start year of the general parameters (done by the constructor).
    void readGeneralParameters();
    double difPerc() const { return m_engine.difPerc(); }
    void setDifPerc(double d) { m_engine.setDifPerc(d); }
    // The year field's range: ANOARRANQUE (1900 when unset) to 9999.
    int minimumYear() const { return m_minimumYear; }
    // Empty when the text is a year within the field's range, else the message to show.
    QString yearRangeError(const QString& year) const;

    void setProgressHandler(std::function<void(const Progress&)> handler) { m_progress = std::move(handler); }
    void cancel() { m_cancel = true; }
    // At most this many assets per transaction (a transaction is also closed after about two seconds).
    void setBatchSize(int n) { m_batchSize = n > 0 ? n : 1; }
    // Assets read per window.
    void setWindowSize(int n) { m_windowSize = n > 0 ? n : 1; }
    // Whether an action waits for another workstation's run to end (the default) or fails at once with
    // BusyMessage. While it waits the progress handler is called with waiting set and may cancel().
    void setWaitForOtherRuns(bool wait) { m_waitForOtherRuns = wait; }
    // Without marks every asset is read and computed, and no mark is written (on by default).
    void setUseMarks(bool use) { m_useMarks = use; }
    // Assets of the last run left as their marks said, without computing them.
    int assetsSettled() const { return m_assetsSettled; }

    // "Processar": the year must be the working year; Simulação and Eliminação ask for confirmation first.
    Outcome processar(Action action, const QString& year, int months = 0, bool rebuildOnly = false);

    // The actions without the year check and the confirmation.
    Outcome visualizar(const QString& year);
    Outcome simulacao(const QString& year, int months, bool rebuildOnly);
    Outcome eliminacao(const QString& year);

    // Re-reads the grid of the current selection (as the form does when its selection changes).
    bool loadGrid();
    // The count and the two totals over the grid, in its order.
    void calculaTotais();
    const QList<GridRow>& grid() const { return m_grid; }
    const Totals& totals() const { return m_totals; }
    QString lastError() const { return m_error; }
    const AssetGateway::Counts& writeCounts() const { return m_store.counts(); }

    // Simulação of year over every asset of the company, as a run with that working year would do it,
    // without confirmation: for building a history year by year.
    static Expected<void> simulateCompanyYear(QSqlDatabase accounting, const QString& year, int months);

private:
    // Runs action holding the company's lock on asset figures, taken first (waiting as set).
    Outcome exclusively(const std::function<Outcome()>& action);
    // After an action that ran to the end: the grid read back, and its totals.
    Outcome showResult();

    // The steps, on one asset.
    void reconstroiValores(AssetState& asset, int done, int total);
    void simulaAmortizacoes(AssetState& asset, const QString& year, int months, int done, int total);
    void simulaImobMas(AssetState& asset, const QString& year, int done, int total);
    static void deleteSimulaAno(AssetState& asset, const QString& year);
    // The asset's last yearly row of the year in DETAIL order, or none.
    static const HistoryRow* readAmortizacao(const AssetState& asset, const QString& year);
    // Whether the asset, as the steps left it, still meets the criteria the engine can change, with
    // totReint ("S", "N" or "A") as the "Tot. Reint." criterion.
    bool stillSelected(const AssetState& asset, const QString& totReint) const;

    // Takes every selected asset through steps, window by window; writes what changed. With a mark stamp,
    // assets whose mark holds are settled from it and the others are marked when they can be. With
    // gridRows (and the scope's shown columns), the grid's rows of the assets as the run leaves them.
    Outcome runOverSelection(const AssetGateway::Scope& scope,
                             const std::function<void(AssetState&, int done, int total)>& steps,
                             const QString& markStamp = {}, QList<GridRow>* gridRows = nullptr);
    // Appends the asset's grid row when the grid's selection (the criteria with "Tot. Reint." at "N")
    // chooses the asset as a Simulação leaves it: the criteria on other columns chose it for the run and
    // the run changes none of them.
    void addGridRow(const AssetState& asset, QList<GridRow>* rows) const;
    // The mark for an asset that steps took from before to after, when computing it again (quietly) shows
    // that a run again leaves it as the mark says; none otherwise.
    std::optional<CalculationMark> markFor(const AssetState& before, const AssetState& after,
                                           const std::function<void(AssetState&, int, int)>& steps,
                                           const QString& stamp);

    // status holds %1 for the asset's code; it is only made into text when someone is listening.
    void report(Progress::Pass pass, QStringView status, int codigo, int done, int total);
    void endRun();
    bool writeAsset(const AssetState& before, const AssetState& after, const CalculationMark* mark = nullptr);
    // Writes the record changes of assets settled from their marks (and empties the list).
    bool writeSettled(std::vector<std::pair<AssetState, AssetState>>* changes);
    // Opens the batch's transaction when none is open; finishBatch commits it.
    bool beginBatch();
    bool writeMarks();   // writes the marks of the open batch so far
    bool finishBatch();  // writes the batch's marks, then commits
    void abandonBatch(); // rolls back; the batch's marks are dropped
    // Keeps the step's message as the run's error when it failed.
    bool succeeded(const Expected<void>& step);
    Outcome fail(const QString& message);

    QSqlDatabase m_db;
    const SessionContext& m_session;
    AssetSelection& m_selection;
    Dialogs* m_dialogs;
    DepreciationEngine m_engine;
    AssetGateway m_store;
    int m_minimumYear = 1900;
    QString m_parametersError; // why the general parameters could not be read; empty when they were
    int m_batchSize = 100000;
    int m_windowSize = 2000;
    int m_inBatch = 0;
    bool m_useMarks = true;
    bool m_waitForOtherRuns = true;
    std::vector<std::pair<int, CalculationMark>> m_pendingMarks; // the open batch's marks
    std::vector<int> m_replacedMarks;                            // assets whose mark row they replace
    int m_assetsSettled = 0;
    bool m_inTransaction = false;
    QElapsedTimer m_batchTimer;
    std::atomic<bool> m_cancel{false};
    bool m_rehearsing = false; // computing an asset again for its mark: no progress, no messages
    bool m_messaged = false;   // a step had a message for the asset in hand
    std::function<void(const Progress&)> m_progress;
    QList<GridRow> m_grid;
    Totals m_totals;
    QString m_error;
};
