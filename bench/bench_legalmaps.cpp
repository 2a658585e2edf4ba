// Benchmark: the legal map builds (the six maps and Modelo 32 of tangible assets) over a generated company,
// each against a floor measured in the same run.
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/CompanyGenerator.h"
#include "bench/common/PlainPdf.h"
#include "platform/base/LocalTime.h"
#include "platform/report/PdfExporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

// RUVO_BENCH_KEEP names a folder where each map's PDF and its floor's are kept (32.1.pdf, 32.1-floor.pdf).
// Sizes: RUVO_BENCH_SIZES (comma-separated asset counts, default 1000,10000,100000). SQLite always;
// PostgreSQL too when RUVO_BENCH_PG holds "host=... port=... user=... password=...". Each size is measured
// RUVO_BENCH_REPETITIONS times (default 1) on a company generated afresh.
//
// For each size: a company with 10 years of history, one asset in three revalued ("264/92", "399-G/84",
// "31/98" in turn), its accounts in the chart of the working year. Then for each map, timed:
//   build   the map's whole build into the user's work tables (reads, computation, one transaction of
//   writes); floor   reading the same asset records and history rows with plain queries, and inserting as
//   many
//           work-table rows as the build wrote with prepared statements in one transaction.
// Reported per map: build and floor in milliseconds, build/floor, and the rows the build wrote.
// Then its print, timed:
//   print   laying the work tables out into pages (reads, bands, running totals) and writing them as PDF;
//   floor   writing the same pages with QPdfWriter directly: one drawText per text, one drawLine or drawRect
//           per line or box, one font.
// Reported per map: pages, print and floor in milliseconds, print/floor.

namespace {

const QString kYear = QStringLiteral("2024");
const QString kUser = QStringLiteral("BENCH");
QString g_dir; // where the PDF files go

// The type a map reads ("" for every type).
QString typeOf(LegalMap map)
{
    if (map == LegalMap::Map33_6 || map == LegalMap::Modelo32)
        return QString();
    return map == LegalMap::Map32_1Intangible ? QStringLiteral("I") : QStringLiteral("C");
}

// The floor of one map: its records and their history rows read, rows work-table rows inserted. Returns the
// rows read, -1 on an error.
qint64 floorPass(QSqlDatabase db, LegalMap map, int rows, QString* error)
{
    const QString type = typeOf(map);
    const QString where = QStringLiteral("m.ALIENADO = 'N'") +
                          (type.isEmpty() ? QString() : QStringLiteral(" AND m.TIPOIMOB = '%1'").arg(type));
    const QString selects[] = {
        QStringLiteral(
            "SELECT m.CODIGO, m.DESIGN, m.CODOFIC, m.ANOAQUI, m.UTILPREVISTA, m.INIUTIL, "
            "m.AGRUPACONTA, m.POCAQUI, m.ESTADO, m.NROUNI, m.TAXAACTUAL, m.VALAQUI, m.VALAMORACUM, "
            "m.VALORACTUAL, m.VALAREINT "
            "FROM IMBIMOBMAS m WHERE %1 ORDER BY m.CODIGO")
            .arg(where),
        QStringLiteral("SELECT d.* FROM IMBIMOBMAS m JOIN IMBIMOBREINT d ON d.CODIGO = m.CODIGO WHERE %1 "
                       "ORDER BY d.CODIGO, d.ANO, d.DETAIL")
            .arg(where)};
    qint64 read = 0;
    for (const QString& sql : selects) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return -1;
        }
        const int n = q.record().count();
        while (q.next()) {
            ++read;
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
        }
    }
    db.transaction();
    {
        QSqlQuery ins(db);
        ins.prepare(LegalMapTablesGateway::columns(LegalMapTable::IMBMAPADET).insertSql());
        for (int i = 0; i < rows; ++i) {
            ins.bindValue(0, QStringLiteral("FLOOR"));
            ins.bindValue(1, i);
            ins.bindValue(2, QStringLiteral("4211"));
            ins.bindValue(3, 2000 + i % 300);
            ins.bindValue(4, QStringLiteral("N"));
            ins.bindValue(5, QStringLiteral("2001"));
            ins.bindValue(6, QStringLiteral("Máquinas e aparelhagem nº %1").arg(i));
            ins.bindValue(7, QStringLiteral("2000"));
            ins.bindValue(8, 8);
            ins.bindValue(9, 12.5);
            if (!ins.exec()) {
                *error = ins.lastError().text();
                db.rollback();
                return -1;
            }
        }
    }
    db.commit();
    QSqlQuery clear(db);
    clear.exec(QStringLiteral("DELETE FROM IMBMAPADET WHERE UTIL = 'FLOOR'"));
    return read;
}

void Build(benchmark::State& state, bool postgres)
{
    const int assets = int(state.range(0));
    for (auto _ : state) {
        bench::BenchDatabase database(postgres ? bench::Engine::Postgres : bench::Engine::Sqlite,
                                      QStringLiteral("bench_maps_%1_%2").arg(postgres).arg(assets));
        if (!database.ok()) {
            state.SkipWithError(qPrintable(QStringLiteral("database not reachable: ") + database.error()));
            return;
        }
        QSqlDatabase db = database.db();
        bench::CompanyShape shape;
        shape.assets = assets;
        shape.workingYear = kYear.toInt();
        // One asset in three revalued, under the decrees the maps 33.x select.
        shape.revaluationEvery = 3;
        shape.revaluationDecrees = {QStringLiteral("264/92"), QStringLiteral("399-G/84"),
                                    QStringLiteral("31/98")};
        QElapsedTimer t;
        t.start();
        if (const Expected<void> made = bench::CompanyGenerator::generate(db, shape); !made) {
            state.SkipWithError(qPrintable(made.error()));
            return;
        }
        // The generator's grouping accounts, 421 to 427, in the chart of the working year.
        {
            ReferenceTablesGateway reference(db);
            for (int a = 1; a <= 7; ++a) {
                RowValues row = reference.newRow(ReferenceTable::PLANOIDENT);
                row.set("ANO", kYear)
                    .set("CONTA", QStringLiteral("42%1").arg(a))
                    .set("NOME", QStringLiteral("Conta %1").arg(a));
                if (const Expected<void> ok = reference.insert(row); !ok) {
                    state.SkipWithError(qPrintable(ok.error()));
                    return;
                }
            }
        }
        const double generateMs = double(t.elapsed());

        // What the maps print besides their work tables.
        LegalMapLayout::Frame frame;
        frame.companyName = QStringLiteral("Empresa de Ensaio, Lda.");
        frame.nif = QStringLiteral("500000000");
        frame.activity = QStringLiteral("Comércio por grosso");
        frame.cae = QStringLiteral("46900");
        frame.formatter = ValueFormatter::forLocaleName(QStringLiteral("pt_PT"));
        if (Expected<QHash<int, QString>> codes = ReferenceTablesGateway(db).officialCodeNames(); codes)
            frame.officialCodes = *codes;

        double totalMs = 0;
        for (const LegalMapInfo& m : LegalMaps::all()) {
            LegalMapBuilder builder(db, kUser, kYear);
            t.restart();
            const auto built = builder.build(m.map, kYear);
            const double buildMs = double(t.nsecsElapsed()) / 1e6;
            totalMs += buildMs;
            if (!built && built.error() != QStringLiteral("Não foram encontrados bens para este Mapa")) {
                state.SkipWithError(qPrintable(built.error()));
                return;
            }
            LegalMapTablesGateway tables(db);
            int written = 0;
            for (LegalMapTable table :
                 {LegalMapTable::IMBMAPALEG, LegalMapTable::IMBMPLEGREAV, LegalMapTable::IMBMAPADET})
                written += int(tables.userRows(table, kUser).value().size());

            QString error;
            t.restart();
            const qint64 read = floorPass(db, m.map, written, &error);
            const double floorMs = double(t.nsecsElapsed()) / 1e6;
            if (read < 0) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            const std::string key = m.key.toStdString();
            state.counters[key + "_ms"] = buildMs;
            state.counters[key + "/floor"] = buildMs / floorMs;
            std::printf(
                "%s %d assets, map %-5s: build %7.0f ms, floor %7.0f ms, build/floor %.2f; %lld rows read "
                "by the floor, %d work-table rows written\n",
                postgres ? "PostgreSQL" : "SQLite", assets, qPrintable(m.key), buildMs, floorMs,
                buildMs / floorMs, qlonglong(read), written);
            std::fflush(stdout);

            if (!built)
                continue; // nothing to print
            t.restart();
            const Expected<LaidOutReport> laid =
                LegalMapLayouts::of(m.map).print(db, kUser, kYear, frame, [](const QString&) {});
            if (!laid) {
                state.SkipWithError(qPrintable(laid.error()));
                return;
            }
            const double layoutMs = double(t.nsecsElapsed()) / 1e6;
            const QString pdf = g_dir + QStringLiteral("/map.pdf");
            if (const Expected<void> written = PdfExporter::write(*laid, pdf); !written) {
                state.SkipWithError(qPrintable(written.error()));
                return;
            }
            const double printMs = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            if (!bench::writePlainPdf(g_dir + QStringLiteral("/floor.pdf"), *laid)) {
                state.SkipWithError("floor PDF not written");
                return;
            }
            const double plainMs = double(t.nsecsElapsed()) / 1e6;
            state.counters[key + "_print/floor"] = printMs / plainMs;
            std::printf("%s %d assets, map %-5s: %d pages, print %7.0f ms (layout %.0f ms), floor %7.0f ms, "
                        "print/floor %.2f; files of %lld and %lld KB\n",
                        postgres ? "PostgreSQL" : "SQLite", assets, qPrintable(m.key), laid->pageCount(),
                        printMs, layoutMs, plainMs, printMs / plainMs, QFileInfo(pdf).size() / 1024,
                        QFileInfo(g_dir + QStringLiteral("/floor.pdf")).size() / 1024);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("RUVO_BENCH_KEEP")) { // a folder to keep the files in, to look at
                const QString keep = qEnvironmentVariable("RUVO_BENCH_KEEP") + QLatin1Char('/') + m.key;
                QFile::remove(keep + QStringLiteral(".pdf"));
                QFile::remove(keep + QStringLiteral("-floor.pdf"));
                QFile::copy(pdf, keep + QStringLiteral(".pdf"));
                QFile::copy(g_dir + QStringLiteral("/floor.pdf"), keep + QStringLiteral("-floor.pdf"));
            }
        }
        std::printf("%s %d assets: generated in %.0f ms\n", postgres ? "PostgreSQL" : "SQLite", assets,
                    generateMs);
        state.SetIterationTime(totalMs / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    QList<int> sizes{1000, 10000, 100000};
    if (qEnvironmentVariableIsSet("RUVO_BENCH_SIZES")) {
        sizes.clear();
        for (const QString& s :
             qEnvironmentVariable("RUVO_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << s.trimmed().toInt();
    }
    const int repetitions = qEnvironmentVariableIsSet("RUVO_BENCH_REPETITIONS")
                                ? std::max(1, qEnvironmentVariableIntValue("RUVO_BENCH_REPETITIONS"))
                                : 1;
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true}) {
        if (postgres && !bench::postgresConfigured())
            continue;
        for (int n : sizes) {
            benchmark::RegisterBenchmark(postgres ? "LegalMaps/PostgreSQL" : "LegalMaps/SQLite",
                                         [postgres](benchmark::State& s) { Build(s, postgres); })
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
