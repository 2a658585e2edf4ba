// Benchmark: Simulação of the working year through the calculation window against the same run as the
// command line makes it, on one installation's company.
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "SrcRirivoderov/depreciation/ui/IMBP031.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"
#include "platform/base/LocalTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

// The installation: RUVO_BENCH_CONFIG (an installation file, e.g. of `ruvovovided-cli demo --assets 100000`),
// its workstation's user proving who they are with RUVO_BENCH_PASSWORD (default "DEMO"). Each measured
// Simulação starts from the same state: the marks of earlier runs are removed first, so that every asset
// is computed, as on a first run of the year.
//
//   command line  what `ruvovovided-cli calc simulate --yes` does after opening its session: the run's
//                 default criteria, Simulação with a progress handler that draws nothing (output not a
//                 terminal), then the grid and totals read back;
//   window        "&Processar" with Simulação on the window opened on the same criteria: the same run,
//                 painted and taking input between steps, the shared asset set and the totals read again.
//
// Reported per repetition (RUVO_BENCH_REPETITIONS, default 3) and as medians: both times and window/cli,
// which should stay within 1.10.

namespace {

class QuietDialogs : public Dialogs
{
public:
    void beep() override {}
    void information(const QString& text) override { messages << text; }
    void error(const QString& text) override { messages << text; }
    bool confirm(const QString&) override { return true; }
    QStringList messages;
};

QuietDialogs g_dialogs;
std::unique_ptr<AppContext> g_ctx;

Expected<void> forgetMarks()
{
    QSqlQuery q(g_ctx->accounting());
    if (!q.exec(QStringLiteral("DELETE FROM IMBCALCMARCA")))
        return unexpected(q.lastError().text());
    return {};
}

// What the command line does after opening its session; returns the assets shown, or -1.
int cliSimulation(QString* error)
{
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    selection.applyDefaults(g_ctx->session);
    CalculationRun run(g_ctx->accounting(), g_ctx->session, selection, &g_dialogs);
    // As the command line's handler when standard error is not a terminal: a stop request checked, nothing
    // drawn.
    const bool interrupted = false;
    run.setProgressHandler([&](const CalculationRun::Progress& p) {
        if (interrupted)
            run.cancel();
        benchmark::DoNotOptimize(p.percent);
    });
    if (run.processar(CalculationRun::Action::Simulacao, g_ctx->session.workingYear) !=
        CalculationRun::Outcome::Done) {
        *error = run.lastError();
        return -1;
    }
    return run.totals().count;
}

// Each repetition runs the command line's Simulação and then the window's, back to back, so that both meet
// the same load of a shared machine; the time reported is the window's, with both and their ratio as
// counters.
void WindowAgainstCli(benchmark::State& state)
{
    // The window opens once (its selection dialog closed at once, on the run's defaults).
    QTimer closer;
    closer.setInterval(10);
    bool dialogClosed = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<TIMBF022A*>(QApplication::activeModalWidget())) {
            dialog->closeButton()->click();
            dialogClosed = true;
        }
    });
    closer.start();
    TIMBF031 window(*g_ctx, &g_dialogs);
    window.resize(1200, 760);
    window.show();
    window.activateWindow();
    QElapsedTimer clock;
    clock.start();
    // The showing pass after the dialog has ended when the event loop is back here.
    while (!dialogClosed || window.running())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    closer.stop();
    state.counters["open_ms"] = double(clock.elapsed());
    window.actionButton(CalculationRun::Action::Simulacao)->setChecked(true);
    for (auto _ : state) {
        QString error;
        if (const Expected<void> forgotten = forgetMarks(); !forgotten) {
            state.SkipWithError(qPrintable(forgotten.error()));
            return;
        }
        clock.restart();
        const int cliAssets = cliSimulation(&error);
        const double cliMs = double(clock.nsecsElapsed()) / 1e6;
        if (cliAssets < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (const Expected<void> forgotten = forgetMarks(); !forgotten) {
            state.SkipWithError(qPrintable(forgotten.error()));
            return;
        }
        clock.restart();
        window.BotProcessaClick();
        const double windowMs = double(clock.nsecsElapsed()) / 1e6;
        const int windowAssets = window.countLabel()->text().toInt();
        if (windowAssets != cliAssets || !g_dialogs.messages.isEmpty()) {
            state.SkipWithError("the window and the command line differ");
            return;
        }
        state.SetIterationTime(windowMs / 1000.0);
        state.counters["assets"] = windowAssets;
        state.counters["cli_ms"] = cliMs;
        state.counters["window_ms"] = windowMs;
        state.counters["window/cli"] = windowMs / cliMs;
    }
    window.close();
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString configPath = qEnvironmentVariable("RUVO_BENCH_CONFIG");
    if (configPath.isEmpty()) {
        std::fprintf(stderr, "RUVO_BENCH_CONFIG must name an installation file (ruvovovided-cli demo).\n");
        return 2;
    }
    const Expected<InstallationConfig> config = InstallationConfig::load(configPath);
    if (!config) {
        std::fprintf(stderr, "%s\n", qPrintable(config.error()));
        return 1;
    }
    const Expected<Workstation> ws =
        WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    if (!ws) {
        std::fprintf(stderr, "%s\n", qPrintable(ws.error()));
        return 1;
    }
    const QString password = qEnvironmentVariableIsSet("RUVO_BENCH_PASSWORD")
                                 ? qEnvironmentVariable("RUVO_BENCH_PASSWORD")
                                 : QStringLiteral("DEMO");
    SessionOpenResult opened = SessionOpener::open(*config, ws->name, ws->type, &g_dialogs, {}, {}, password);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.failure));
        return 1;
    }
    g_ctx = std::move(opened.context);
    const int repetitions = qEnvironmentVariableIsSet("RUVO_BENCH_REPETITIONS")
                                ? std::max(1, qEnvironmentVariableIntValue("RUVO_BENCH_REPETITIONS"))
                                : 3;
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Simulacao/WindowAgainstCli", WindowAgainstCli)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    if (!g_dialogs.messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(g_dialogs.messages.join(QLatin1Char('|'))));
    g_ctx.reset();
    return 0;
}
