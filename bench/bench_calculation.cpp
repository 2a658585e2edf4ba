// Benchmark: Simulação of the year over a generated company, against a floor measured in the same run.
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/CompanyGenerator.h"
#include "bench/common/ProcessMemory.h"
#include "platform/base/LocalTime.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/SqlDialect.h"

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
// shared virtual machine a single measurement can be off by half. The SQLite database is opened with the
// programs' own connection settings (ConnectionSetup: write-ahead log, page cache).
//
// For each size: a company with 10 years of history and 2 movements per asset is generated; then, timed:
//   floor   reading what a run reads (every record's loaded columns, every mark, movement and history row,
//           each value fetched) and writing what a first run writes, in one transaction: per asset one
//           year row inserted, one update of the record's six figure columns (with the values read, so
//           the run that follows starts from the same company) and one mark inserted, batched as the run
//           batches them: 100 assets per statement (multi-row INSERT for year rows and marks, one UPDATE
//           from a table of values through SqlDialect::updateFromValuesSql for the records), each
//           statement prepared once for its number of rows (the rows inserted are then removed again);
//   first   Simulação of the working year (the year's rows do not exist yet);
//   second  the same Simulação again (nothing changed but the year's rows): assets are settled from the
//           marks the first run left;
//   third   the same again, and once more with every asset computed (marks not used), for comparison.
// Reported: first/floor, second/first, assets and history rows per second, and the peak resident memory
// during the first Simulação.
//
// Profiling: with RUVO_BENCH_PERF_CTL naming the control fifo of `perf record --control fifo:CTL,ACK -D -1`
// (and RUVO_BENCH_PERF_ACK its acknowledgement fifo), only the first Simulação of each size is recorded, or
// the second or third one when RUVO_BENCH_PERF_RUN is "second" or "third".

namespace {

const int kWorkingYear = 2024;

// Resets the peak resident size so that VmHWM measures what follows.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Turns perf's recording on or off around the measured run (pass 1 = the first Simulação), when a
// profile of that run is being taken.
void perfControl(int pass, const char* command)
{
    if (!qEnvironmentVariableIsSet("RUVO_BENCH_PERF_CTL"))
        return;
    const QString which = qEnvironmentVariable("RUVO_BENCH_PERF_RUN");
    const int recorded = which == QLatin1String("second") ? 2 : which == QLatin1String("third") ? 3 : 1;
    if (pass != recorded)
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

// A NULL of the column's type, as the run binds the columns a year row leaves empty.
QVariant nullOf(const ColumnDef& c)
{
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::NText:
    case ColumnType::NChar:
        return QVariant(QMetaType::fromType<QString>());
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return QVariant(QMetaType::fromType<int>());
    default:
        return QVariant(QMetaType::fromType<double>());
    }
}

// The floor: the same rows read; one year row, one record update and one mark written per asset, the way
// the run writes them: 100 assets' year rows per multi-row INSERT, their record updates in one UPDATE from a
// table of values (SqlDialect::updateFromValuesSql), their marks per multi-row INSERT, each statement
// prepared once for its number of rows, all in one transaction. Returns the rows read.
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
    const TableColumns& history = AssetGateway::history();
    const TableColumns& marks = AssetGateway::marks();
    const int rowColumns = history.size(), markColumns = marks.size();
    const int hCodigo = history.at("CODIGO"), hAno = history.at("ANO"), hDetail = history.at("DETAIL"),
              hNormLeg = history.at("NORMLEG"), hTaxa = history.at("EXERC_TAXA"),
              hExerc = history.at("EXERC_VALOR"), hAcum = history.at("ACUM_VALOR"),
              hLiq = history.at("ACUM_VALLIQ"), hActual = history.at("VALORACTUAL"),
              hDuo = history.at("DUODECIMOS");
    const int kCodigo = marks.at("CODIGO"), kStamp = marks.at("ASSINATURA"), kRecord = marks.at("FICHA"),
              kFinal = marks.at("FICHA_FINAL");
    const int columns = int(floorRecordColumns().size());
    const QString stamp = QStringLiteral("R1;S;9999;0;9999;5;*");
    const QString finalRecord = QStringLiteral(";;;;;;@1735603200000;;;;");
    const int perStatement = 100;
    // The three statements for a batch of n assets, prepared once per n (the last batch may be shorter).
    struct Statements
    {
        int n = 0;
        std::unique_ptr<QSqlQuery> rows, records, marks;
    };
    Statements full, tail;
    const auto prepared = [&](int n) -> Statements* {
        Statements& s = n == perStatement ? full : tail;
        if (s.n == n)
            return &s;
        s.n = n;
        s.rows = std::make_unique<QSqlQuery>(db);
        s.records = std::make_unique<QSqlQuery>(db);
        s.marks = std::make_unique<QSqlQuery>(db);
        const QString update = SqlDialect::of(db).updateFromValuesSql(
            AssetGateway::records().table(), QStringLiteral("CODIGO"), floorRecordColumns(), n);
        if (update.isEmpty() || !s.rows->prepare(history.insertSql(n)) || !s.records->prepare(update) ||
            !s.marks->prepare(marks.insertSql(n)))
            return nullptr;
        return &s;
    };
    db.transaction();
    for (size_t start = 0; start < codes.size(); start += perStatement) {
        const size_t end = std::min(codes.size(), start + perStatement);
        Statements* s = prepared(int(end - start));
        if (!s) {
            *error = QStringLiteral("the floor's statements could not be prepared");
            db.rollback();
            return -1;
        }
        int recordPos = 0;
        for (size_t i = start; i < end; ++i) {
            const int codigo = codes[i];
            const int rowBase = int(i - start) * rowColumns;
            for (int c = 0; c < rowColumns; ++c)
                s->rows->bindValue(rowBase + c, nullOf(history.column(c)));
            s->rows->bindValue(rowBase + hCodigo, codigo);
            s->rows->bindValue(rowBase + hAno, QStringLiteral("9999"));
            s->rows->bindValue(rowBase + hDetail, 999);
            s->rows->bindValue(rowBase + hNormLeg, 0);
            s->rows->bindValue(rowBase + hTaxa, 10.0);
            s->rows->bindValue(rowBase + hExerc, 100.0 + codigo);
            s->rows->bindValue(rowBase + hAcum, 200.0 + codigo);
            s->rows->bindValue(rowBase + hLiq, 300.0 + codigo);
            s->rows->bindValue(rowBase + hActual, 400.0 + codigo);
            s->rows->bindValue(rowBase + hDuo, 0);
            // The record's six columns with the values read, so that the run that follows starts from the
            // same company.
            s->records->bindValue(recordPos++, codigo);
            for (int c = 0; c < columns; ++c)
                s->records->bindValue(recordPos++, recordValues[i * size_t(columns) + size_t(c)]);
            // A mark of the size a run writes: the stamp, the two digests of the record (32 hex digits each)
            // and the change a run again makes.
            const QString digest = QString::number(quint64(codigo) * 0x9E3779B97F4A7C15ull, 16)
                                       .rightJustified(32, QLatin1Char('0'));
            const int markBase = int(i - start) * markColumns;
            s->marks->bindValue(markBase + kCodigo, codigo);
            s->marks->bindValue(markBase + kStamp, stamp);
            s->marks->bindValue(markBase + kRecord, digest + QLatin1Char(';') + digest);
            s->marks->bindValue(markBase + kFinal, finalRecord);
        }
        // In the run's order: the year rows and records (whose triggers clear marks), then the marks.
        for (QSqlQuery* q : {s->rows.get(), s->records.get(), s->marks.get()}) {
            if (!q->exec()) {
                *error = q->lastError().text();
                db.rollback();
                return -1;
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

        // The floor with the page cache a run grows for this many assets.
        ConnectionSetup::growPageCacheFor(db, assets);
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
            perfControl(1, "enable");
            t.restart();
            const CalculationRun::Outcome first = run.simulacao(QString::number(kWorkingYear), 0, false);
            firstMs = double(t.nsecsElapsed()) / 1e6;
            perfControl(1, "disable");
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
            perfControl(pass, "enable");
            t.restart();
            const CalculationRun::Outcome outcome = run.simulacao(QString::number(kWorkingYear), 0, false);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            perfControl(pass, "disable");
            if (outcome != CalculationRun::Outcome::Done) {
                state.SkipWithError(qPrintable(run.lastError()));
                return;
            }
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
    LocalTime::readZoneOnce();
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
