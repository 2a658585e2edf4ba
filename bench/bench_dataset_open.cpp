// Benchmark: opening a DataSet over a wide asset table, against a plain forward-only read of the same rows.
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/ProcessMemory.h"
#include "bench/common/RecordingReporter.h"
#include "bench/common/WideAssetTable.h"
#include "platform/base/LocalTime.h"
#include "platform/data/DataSet.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

// Rows: RUVO_BENCH_ROWS, 100,000 by default. Prints the ratio of the two and the process's peak resident
// memory (VmHWM), which includes one data set held open.

namespace {

const QString kConnection = QStringLiteral("bench_dataset");
// Both benchmarks and the held-open measurement run this one select, so their times and memory
// compare the same rows in the same CODIGO order.
const QString kSelect = AssetGateway::records().selectSql({}, QStringLiteral("CODIGO"));
// main() sets this before the table is generated. DataSetOpen compares rowCount() against it, so
// it must equal the number of rows generated.
int g_rows = 100000;

// Floor: what any reader pays, every value of every row fetched into a QVariant.
void PlainRead(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    qint64 values = 0;
    for (auto _ : state) {
        // A new forward-only query on each iteration re-executes the select every time, and the
        // driver need not keep rows it has already passed.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(kSelect)) {
            state.SkipWithError("select failed");
            break;
        }
        // The column count is read once per execution, so the inner loop fetches every column of
        // every row. For example, 100,000 rows times n columns values are fetched per pass.
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
                ++values;
            }
        }
    }
    // An iteration-invariant rate is multiplied by the iteration count and divided by the elapsed
    // time. For example, 100,000 rows read in 50 ms per iteration gives 2,000,000 rows/s.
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
        (void)ds->setUpdateTable(QStringLiteral("IMBIMOBMAS"), {QStringLiteral("CODIGO")});
        // A short open, for example a table generated with a different count, is reported as an
        // error rather than timed.
        if (!ds->open() || ds->rowCount() != g_rows) {
            state.SkipWithError("open failed");
            break;
        }
        // Destroying the data set frees every row it holds. Pausing the timer keeps that cost out
        // of the open's time.
        state.PauseTiming(); // closing is not part of opening
        ds.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    QCoreApplication app(argc, argv);
    // qEnvironmentVariableIntValue yields 0 for a value that is not a number, so a malformed
    // setting means 0 rows.
    g_rows = qEnvironmentVariableIsSet("RUVO_BENCH_ROWS") ? qEnvironmentVariableIntValue("RUVO_BENCH_ROWS")
                                                          : 100000;

    bench::BenchDatabase database(bench::Engine::Sqlite, kConnection);
    if (!database.ok()) {
        std::fprintf(stderr, "cannot open the SQLite file: %s\n", qPrintable(database.error()));
        return 1;
    }
    {
        if (const Expected<void> made = bench::createWideAssetTable(database.db(), g_rows); !made) {
            std::fprintf(stderr, "generator: %s\n", qPrintable(made.error()));
            return 1;
        }
    }
    std::printf("%d rows of %lld columns generated; resident %.0f MB\n", g_rows,
                qlonglong(Schema::table(QStringLiteral("IMBIMOBMAS")).columns.size()),
                statusMegabytes("VmRSS"));

    // One data set held open, measured before anything else has grown the heap.
    {
        // The difference of the resident sizes before and after the open is attributed to the data
        // set. It is freed when this block ends, before any benchmark runs.
        const double before = statusMegabytes("VmRSS");
        DataSet ds;
        ds.setConnectionName(kConnection);
        ds.setSql(kSelect);
        if (const Expected<void> opened = ds.open(); !opened) {
            std::fprintf(stderr, "open: %s\n", qPrintable(opened.error()));
            return 1;
        }
        const double open = statusMegabytes("VmRSS");
        std::printf("resident with %d rows open: %.0f MB (the data set holds %.0f MB)\n\n", ds.rowCount(),
                    open, open - before);
    }

    benchmark::Initialize(&argc, argv);
    // The suffix puts the row count into each benchmark's name. The same name is then used to look
    // up that benchmark's recorded times.
    const std::string suffix = "/" + std::to_string(g_rows);
    benchmark::RegisterBenchmark(("PlainRead" + suffix).c_str(), PlainRead)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("DataSetOpen" + suffix).c_str(), DataSetOpen)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const bench::RecordingReporter::Times* floor = reporter.find("PlainRead" + suffix);
    const bench::RecordingReporter::Times* open = reporter.find("DataSetOpen" + suffix);
    // A result is missing if a benchmark was filtered out. The zero checks stop the ratio dividing
    // by zero.
    if (floor && open && floor->real > 0 && floor->cpu > 0) {
        std::printf("\nDataSet open / plain read: %.2fx real time (%.0f ms against %.0f ms), %.2fx CPU time "
                    "(%.0f ms against %.0f ms); target: within 2x\n",
                    open->real / floor->real, open->real, floor->real, open->cpu / floor->cpu, open->cpu,
                    floor->cpu);
    }
    // VmHWM is the peak for the whole process, so it also covers table generation and the data set
    // held open earlier.
    std::printf("peak resident (VmHWM): %.0f MB (target: under 300 MB)\n", statusMegabytes("VmHWM"));
    return 0;
}
