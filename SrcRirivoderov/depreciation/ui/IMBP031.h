// The calculation window TIMBF031 "Cálculo e Simulação de Amortizações": selection, grid, pages of the
// current asset, and the run's actions with their gauge.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "platform/forms/ui/BaseForm.h"

#include <QElapsedTimer>
#include <memory>

class AppContext;
class DataGrid;
class DataNavigator;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// Contract:
// - The first activation fills the rate list, sets the year to the working year, shows the selection
//   dialog (its defaults and query), then runs the showing pass with the totals and the count.
// - "&Processar" (shown with the right to process "Calculo de Amortizacoes") hands the action to the
//   calculation run, which checks the year, asks for confirmation and takes every asset through its steps;
//   the grid then shows the selection read again, with the count and the totals.
// - The run works on this thread. Between two steps, at most once every paintInterval() ms, its progress
//   moves the gauge, names the asset in the first status panel and lets the window take its events: it
//   repaints, and "&Parar" (the only control enabled while a pass runs) stops the run before the next
//   asset, the assets done kept. A stopped run says so; a failed one has said why through Dialogs; either
//   way the grid, count and totals show what is stored.
// - The year goes from the start year of the general parameters to 9999, so that the working year is
//   always reachable; only the working year is processed.
// - Closing puts the shared asset set's query back to every asset.
class TIMBF031 : public BaseForm
{
    Q_OBJECT
public:
    TIMBF031(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
    ~TIMBF031() override;

    AssetSelection& selection() { return m_selection; }
    QSpinBox* yearEdit() const { return m_year; }
    QSpinBox* monthsEdit() const { return m_months; }
    QRadioButton* actionButton(CalculationRun::Action a) const;
    QCheckBox* rebuildOnly() const { return m_rebuildOnly; }
    DataGrid* grid() const { return m_grid; }
    QLabel* countLabel() const { return m_count; }
    QLabel* totalExercicio() const { return m_totalExercicio; }
    QLabel* totalValorLiquido() const { return m_totalValorLiquido; }
    QProgressBar* gauge() const { return m_gauge; }
    QTabWidget* pages() const { return m_pages; }
    QToolButton* processButton() const { return m_process; }
    QToolButton* selectButton() const { return m_select; }
    QToolButton* closeButton() const { return m_close; }
    QToolButton* stopButton() const { return m_stop; }
    bool running() const { return m_running; }
    QList<double> rates() const { return m_rates; }

    // How often a pass lets the window paint and take input, in ms (50 unless set; 0: at every step).
    int paintInterval() const { return m_paintInterval; }
    void setPaintInterval(int ms) { m_paintInterval = ms; }

    void BotProcessaClick();
    void BotSelectClick();
    // "&Parar": the run stops before its next asset.
    void BotPararClick();
    // Saves the asset record being edited in the grid (the rate), as leaving the column does.
    Expected<void> saveRecord();

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;
    void done(int result) override;

private:
    void showSelection(bool first);
    void showingPass();
    // The grid read again on the selection; the totals from the run's grid, read again unless fresh.
    void showGrid(bool totalsFresh);
    void showTotals();
    void onProgress(const CalculationRun::Progress& p);
    // While a pass runs only "&Parar" takes input.
    void setRunning(bool running);
    // Re-reads the data set of a page of the current asset when it is chosen.
    void refreshPage(int index);
    Expected<void> reopenSelection();

    AppContext& m_ctx;
    AssetSelection m_selection{SelectionVariant::CalculationRun};
    std::unique_ptr<CalculationRun> m_run;
    bool m_firstDone = false;
    bool m_running = false;
    int m_paintInterval = 50;
    QElapsedTimer m_paintClock; // since the progress was last painted
    int m_shownPass = -1;       // the gauge's colour now
    QList<double> m_rates;

    QToolButton* m_process = nullptr;
    QToolButton* m_select = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_stop = nullptr;
    QGroupBox* m_settings = nullptr;
    DataNavigator* m_navigator = nullptr;
    QSpinBox* m_year = nullptr;
    QSpinBox* m_months = nullptr;
    QRadioButton* m_actions[3] = {};
    QCheckBox* m_rebuildOnly = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_totalExercicio = nullptr;
    QLabel* m_totalValorLiquido = nullptr;
    QProgressBar* m_gauge = nullptr;
    QTabWidget* m_pages = nullptr;
};
