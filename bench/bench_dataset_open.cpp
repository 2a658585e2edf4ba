// Benchmark: opening a DataSet over a wide asset table, against a plain forward-only read of the same rows.
#include "bench/common/ProcessMemory.h"
#include "bench/common/WideAssetTable.h"
#include "data/DataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// Rows: RUVO_BENCH_ROWS, 100,000 by default. Prints the ratio of the two and the process's peak resident
// memory (VmHWM), which includes one data set held open.

namespace {

const QString kConnection = QStringLiteral("bench_dataset");
const QString kSelect = QStringLiteral("SELECT * FROM IMBIMOBMAS ORDER BY CODIGO");
int g_rows = 100000;

// Floor: what any reader pays, every value of every row fetched into a QVariant.
void PlainRead(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    qint64 values = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(kSelect)) {
            state.SkipWithError("select failed");
            break;
        }
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
                ++values;
            }
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
    benchmark::DoNotOptimize(values);
}

void DataSetOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto ds = std::make_unique<DataSet>();
        ds->setConnectionName(kConnection);
        ds->setSql(kSelect);
        ds->setUpdateTable(QStringLiteral("IMBIMOBMAS"), {QStringLiteral("CODIGO")});
        if (!ds->open() || ds->rowCount() != g_rows) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming(); // closing is not part of opening
        ds.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

// Console output as usual, and each benchmark's times kept for the ratio (keyed by the name before "/").
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            times[name.substr(0, name.find('/'))] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> times; // real, CPU
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_rows = qEnvironmentVariableIsSet("RUVO_BENCH_ROWS") ? qEnvironmentVariableIntValue("RUVO_BENCH_ROWS")
                                                          : 100000;

    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sqlite")));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open the SQLite file\n");
            return 1;
        }
        QString error;
        if (!bench::createWideAssetTable(db, QStringLiteral("IMBIMOBMAS"), g_rows, &error)) {
            std::fprintf(stderr, "generator: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("%d rows of %lld columns generated; resident %.0f MB\n", g_rows,
                qlonglong(bench::wideAssetColumns().size()), statusMegabytes("VmRSS"));

    // One data set held open, measured before anything else has grown the heap.
    {
        const double before = statusMegabytes("VmRSS");
        DataSet ds;
        ds.setConnectionName(kConnection);
        ds.setSql(kSelect);
        if (!ds.open()) {
            std::fprintf(stderr, "open: %s\n", qPrintable(ds.lastError()));
            return 1;
        }
        const double open = statusMegabytes("VmRSS");
        std::printf("resident with %d rows open: %.0f MB (the data set holds %.0f MB)\n\n", ds.rowCount(),
                    open, open - before);
    }

    benchmark::Initialize(&argc, argv);
    const std::string suffix = "/" + std::to_string(g_rows);
    benchmark::RegisterBenchmark(("PlainRead" + suffix).c_str(), PlainRead)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("DataSetOpen" + suffix).c_str(), DataSetOpen)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto floor = reporter.times.find("PlainRead");
    const auto open = reporter.times.find("DataSetOpen");
    if (floor != reporter.times.end() && open != reporter.times.end() && floor->second.first > 0 &&
        floor->second.second > 0) {
        std::printf("\nDataSet open / plain read: %.2fx real time (%.0f ms against %.0f ms), %.2fx CPU time "
                    "(%.0f ms against %.0f ms); target: within 2x\n",
                    open->second.first / floor->second.first, open->second.first, floor->second.first,
                    open->second.second / floor->second.second, open->second.second, floor->second.second);
    }
    std::printf("peak resident (VmHWM): %.0f MB (target: under 300 MB)\n", statusMegabytes("VmHWM"));
    QSqlDatabase::removeDatabase(kConnection);
    return 0;
}
