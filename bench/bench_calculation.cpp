// Benchmark: Simulação of the year over a generated company, against a floor measured in the same run.
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/CompanyGenerator.h"
#include "bench/common/ProcessMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

// Sizes: RUVO_BENCH_SIZES (comma-separated asset counts, default 1000,10000,100000). SQLite always;
// PostgreSQL too when RUVO_BENCH_PG holds "host=... port=... user=... password=...". Each size is measured
// RUVO_BENCH_REPETITIONS times (default 3) on a company generated afresh, and the medians are reported: on a
// shared virtual machine a single measurement can be off by half.
//
// For each size: a company with 10 years of history and 2 movements per asset is generated; then, timed:
//   floor   reading the same records, marks, movements and history rows, and writing what a first run
//           writes, with statements prepared once, each run per row, in one transaction: per asset one year
//           row inserted, one update of the record's six figure columns (with the values read, so the run
//           that follows starts from the same company) and one mark inserted (the rows inserted are then
//           removed again);
//   first   Simulação of the working year (the year's rows do not exist yet);
//   second  the same Simulação again (nothing changed but the year's rows): assets are settled from the
//           marks the first run left;
//   third   the same again, and once more with every asset computed (marks not used), for comparison.
// Reported: first/floor, second/first, assets and history rows per second, and the peak resident memory
// during the first Simulação.
//
// Profiling: with RUVO_BENCH_PERF_CTL naming the control fifo of `perf record --control fifo:CTL,ACK -D -1`
// (and RUVO_BENCH_PERF_ACK its acknowledgement fifo), only the first Simulação of each size is recorded.

namespace {

const int kWorkingYear = 2024;

// Resets the peak resident size so that VmHWM measures what follows.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Turns perf's recording on or off around the measured run, when a profile is being taken.
void perfControl(const char* command)
{
    if (!qEnvironmentVariableIsSet("RUVO_BENCH_PERF_CTL"))
        return;
    QFile ctl(qEnvironmentVariable("RUVO_BENCH_PERF_CTL"));
    if (ctl.open(QIODevice::WriteOnly)) {
        ctl.write(command);
        ctl.write("\n");
        ctl.close();
    }
    QFile ack(qEnvironmentVariable("RUVO_BENCH_PERF_ACK"));
    if (ack.open(QIODevice::ReadOnly))
        ack.readLine();
}

// The record columns the floor writes back, and where they are in what it reads.
const QStringList& floorRecordColumns()
{
    static const QStringList c{QStringLiteral("VALORACTUAL"), QStringLiteral("VALAMORACUM"),
                               QStringLiteral("VALAREINT"),   QStringLiteral("TOTREINT"),
                               QStringLiteral("SUMUL_EXERC"), QStringLiteral("SUMUL_VALLIQ")};
    return c;
}

// The floor: the same rows read; one year row, one record update and one mark written per asset, each by a
// statement prepared once and run per row, in one transaction. Returns the rows read.
qint64 floorPass(QSqlDatabase db, QString* error)
{
    qint64 values = 0, rows = 0;
    // What a run reads, in the order it reads it.
    const QString selects[] = {
        AssetGateway::loadedRecords().selectSql({}, QStringLiteral("CODIGO")),
        AssetGateway::marks().selectSql({}, QStringLiteral("CODIGO")),
        AssetGateway::loadedMovements().selectSql({}, QStringLiteral("CODIGO, DATA, DOCNRO")),
        AssetGateway::history().selectSql({}, QStringLiteral("CODIGO, ANO, DETAIL"))};
    // The record columns written back, per asset in code order.
    std::vector<int> codes;
    std::vector<QVariant> recordValues;
    std::vector<int> recordAt;
    for (const QString& name : floorRecordColumns())
        recordAt.push_back(AssetGateway::loadedRecords().indexOf(name));
    bool recordsRead = false;
    for (const QString& sql : selects) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return -1;
        }
        const int n = q.record().count();
        while (q.next()) {
            ++rows;
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
                ++values;
            }
            if (!recordsRead) {
                codes.push_back(q.value(0).toInt());
                for (int at : recordAt)
                    recordValues.push_back(q.value(at));
            }
        }
        recordsRead = true;
    }
    db.transaction();
    {
        QSqlQuery ins(db), upd(db), mark(db);
        // A yearly row's columns, bound by position in this order.
        static const TableColumns row(AssetGateway::history().table(),
                                      {QStringLiteral("CODIGO"), QStringLiteral("ANO"),
                                       QStringLiteral("DETAIL"), QStringLiteral("NORMLEG"),
                                       QStringLiteral("EXERC_TAXA"), QStringLiteral("EXERC_VALOR"),
                                       QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ"),
                                       QStringLiteral("VALORACTUAL"), QStringLiteral("DUODECIMOS")});
        static const TableColumns record(AssetGateway::records().table(),
                                         floorRecordColumns() + QStringList{QStringLiteral("CODIGO")});
        ins.prepare(row.insertSql());
        upd.prepare(record.updateSql({QStringLiteral("CODIGO")}));
        mark.prepare(AssetGateway::marks().insertSql());
        const int columns = int(floorRecordColumns().size());
        const QString stamp = QStringLiteral("R1;S;9999;0;9999;5;*");
        for (size_t i = 0; i < codes.size(); ++i) {
            const int codigo = codes[i];
            ins.bindValue(0, codigo);
            ins.bindValue(1, QStringLiteral("9999"));
            ins.bindValue(2, 999);
            ins.bindValue(3, 0);
            ins.bindValue(4, 10.0);
            ins.bindValue(5, 100.0 + codigo);
            ins.bindValue(6, 200.0 + codigo);
            ins.bindValue(7, 300.0 + codigo);
            ins.bindValue(8, 400.0 + codigo);
            ins.bindValue(9, 0);
            for (int c = 0; c < columns; ++c)
                upd.bindValue(c, recordValues[i * size_t(columns) + size_t(c)]);
            upd.bindValue(columns, codigo);
            // A mark of the size a run writes: the stamp and the record's eleven columns as text.
            mark.bindValue(0, codigo);
            mark.bindValue(1, stamp);
            mark.bindValue(2, QStringLiteral("7.5;%1.25;%2.5;%3.75;%4.5;'N;@1703980800000;~;@1396310400000;"
                                             "%5.12;%6.34")
                                  .arg(codigo + 1000)
                                  .arg(codigo + 900)
                                  .arg(codigo + 300)
                                  .arg(codigo + 600)
                                  .arg(codigo % 1000)
                                  .arg(codigo + 555));
            mark.bindValue(3, QStringLiteral(";;;;;;@1735603200000;;;;"));
            for (QSqlQuery* q : {&ins, &upd, &mark}) {
                if (!q->exec()) {
                    *error = q->lastError().text();
                    db.rollback();
                    return -1;
                }
            }
        }
    }
    db.commit();
    benchmark::DoNotOptimize(values);
    return rows;
}

void removeFloorRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE ANO = '9999'").arg(AssetGateway::history().tableName()));
    q.exec();
    q.exec(QStringLiteral("DELETE FROM %1").arg(AssetGateway::marks().tableName()));
}

void Simulacao(benchmark::State& state, bool postgres)
{
    const int assets = int(state.range(0));
    for (auto _ : state) {
        bench::BenchDatabase database(postgres ? bench::Engine::Postgres : bench::Engine::Sqlite,
                                      QStringLiteral("bench_calc_%1_%2").arg(postgres).arg(assets));
        if (!database.ok()) {
            state.SkipWithError(qPrintable(QStringLiteral("database not reachable: ") + database.error()));
            return;
        }
        QSqlDatabase db = database.db();
        bench::CompanyShape shape;
        shape.assets = assets;
        shape.workingYear = kWorkingYear;
        QString error;
        QElapsedTimer t;
        t.start();
        if (const Expected<void> made = bench::CompanyGenerator::generate(db, shape); !made) {
            state.SkipWithError(qPrintable(made.error()));
            return;
        }
        const double generateMs = double(t.elapsed());

        t.restart();
        const qint64 rowsRead = floorPass(db, &error);
        const double floorMs = double(t.nsecsElapsed()) / 1e6;
        if (rowsRead < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        removeFloorRows(db);

        SessionContext session;
        session.chooseDay(QDate(kWorkingYear, 12, 31));
        AssetSelection selection(AssetSelection::Variant::CalculationRun);
        selection.applyDefaults(session);

        resetPeakMemory();
        const double rssBefore = statusMegabytes("VmRSS");
        double firstMs = 0, secondMs = 0;
        int inserted = 0;
        {
            CalculationRun run(db, session, selection);
            perfControl("enable");
            t.restart();
            const CalculationRun::Outcome first = run.simulacao(QString::number(kWorkingYear), 0, false);
            firstMs = double(t.nsecsElapsed()) / 1e6;
            perfControl("disable");
            if (first != CalculationRun::Outcome::Done) {
                state.SkipWithError(qPrintable(run.lastError()));
                return;
            }
            inserted = run.writeCounts().rowsInserted;
        }
        const double peak = statusMegabytes("VmHWM");
        int secondWrites = 0, secondSettled = 0, thirdSettled = 0;
        double thirdMs = 0, computedMs = 0;
        for (int pass = 2; pass <= 4; ++pass) {
            CalculationRun run(db, session, selection);
            run.setUseMarks(pass != 4);
            t.restart();
            if (run.simulacao(QString::number(kWorkingYear), 0, false) != CalculationRun::Outcome::Done) {
                state.SkipWithError(qPrintable(run.lastError()));
                return;
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (pass == 2) {
                secondMs = ms;
                const auto& c = run.writeCounts();
                secondWrites = c.rowsInserted + c.rowsDeleted + c.rowsUpdated;
                secondSettled = run.assetsSettled();
            } else if (pass == 3) {
                thirdMs = ms;
                thirdSettled = run.assetsSettled();
            } else {
                computedMs = ms;
            }
        }
        state.SetIterationTime(firstMs / 1000.0);
        state.counters["floor_ms"] = floorMs;
        state.counters["first_ms"] = firstMs;
        state.counters["second_ms"] = secondMs;
        state.counters["first/floor"] = firstMs / floorMs;
        state.counters["second/first"] = secondMs / firstMs;
        state.counters["third_ms"] = thirdMs;
        state.counters["computed_ms"] = computedMs;
        state.counters["assets/s"] = assets / (firstMs / 1000.0);
        state.counters["rows_read/s"] = double(rowsRead) / (firstMs / 1000.0);
        state.counters["peak_MB"] = peak;
        state.counters["run_MB"] = peak - rssBefore;
        std::printf("%s %d assets: generated in %.0f ms; %lld rows read by the floor; %d year rows inserted; "
                    "second run rewrote %d history rows and settled %d assets from their marks, third run "
                    "settled %d; a run computing every asset took %.0f ms\n",
                    postgres ? "PostgreSQL" : "SQLite", assets, generateMs, qlonglong(rowsRead), inserted,
                    secondWrites, secondSettled, thirdSettled, computedMs);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{1000, 10000, 100000};
    if (qEnvironmentVariableIsSet("RUVO_BENCH_SIZES")) {
        sizes.clear();
        for (const QString& s :
             qEnvironmentVariable("RUVO_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << s.trimmed().toInt();
    }
    const int repetitions = qEnvironmentVariableIsSet("RUVO_BENCH_REPETITIONS")
                                ? std::max(1, qEnvironmentVariableIntValue("RUVO_BENCH_REPETITIONS"))
                                : 3;
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true}) {
        if (postgres && !bench::postgresConfigured())
            continue;
        for (int n : sizes) {
            benchmark::RegisterBenchmark(postgres ? "Simulacao/PostgreSQL" : "Simulacao/SQLite",
                                         [postgres](benchmark::State& s) { Simulacao(s, postgres); })
                ->Arg(n)
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly(repetitions > 1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
