// Benchmark: the four management maps printed over a generated company (selection, layout and PDF), each
// against a floor measured in the same run.
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/CompanyGenerator.h"
#include "bench/common/PlainPdf.h"
#include "platform/base/LocalTime.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/ReportLayout.h"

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

// Sizes: RUVO_BENCH_SIZES (comma-separated asset counts, default 1000,10000,100000). SQLite always;
// PostgreSQL too when RUVO_BENCH_PG holds "host=... port=... user=... password=...". RUVO_BENCH_KEEP names a
// folder where each map's PDF and its floor's are kept (reint.pdf, reint-floor.pdf).
//
// For each size: a company with 10 years of history up to the year before the working year, one asset in
// three revalued, one in fifty disposed of in that year, its grouping accounts in the chart and its cost
// centres in the table of the working year. Then for each map with its window's defaults (grouping accounts
// from "42", the generator's; acquisition years from "1900"), the depreciation and disposals maps for the
// year before the working year:
//   print   the map's selection (records and history rows, with every criterion), its layout into pages
//           (groups, partial and general sums) and the pages written as PDF;
//   floor   the same records and rows read with plain queries (only the conditions that choose them, the
//           same order), and the same pages written with QPdfWriter directly (bench::writePlainPdf).
// Reported per map: lines, pages, print and floor in milliseconds with their parts, and print/floor.

namespace {

const int kWorkingYear = 2024;
QString g_dir; // where the PDF files go

// The rows a plain query selects, every value touched; -1 on an error.
qint64 readAll(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return -1;
    }
    const int n = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            benchmark::DoNotOptimize(v);
        }
    }
    return rows;
}

// The floor's queries of a map: the same columns and rows in the same order, with only the conditions that
// choose them.
QStringList floorQueries(ManagementMap map, const QString& yearBefore)
{
    switch (map) {
    case ManagementMap::Depreciation:
        return {
            QStringLiteral("SELECT CODIGO, DESIGN, INIUTIL, TIPOIMOB, TOTREINT, CODOFIC, VALORACTUAL, "
                           "TAXAACTUAL, VALAMORACUM, VALAREINT, AGRUPACONTA, CCUSTO FROM IMBIMOBMAS WHERE "
                           "ALIENADO = 'N' ORDER BY AGRUPACONTA, CODOFIC, CODIGO"),
            QStringLiteral("SELECT d.CODIGO, d.EXERC_TAXA, d.DUODECIMOS, d.EXERC_VALOR, d.ACUM_VALOR, "
                           "d.ACUM_VALLIQ FROM IMBIMOBREINT d JOIN IMBIMOBMAS m ON m.CODIGO = d.CODIGO WHERE "
                           "m.ALIENADO = 'N' AND d.ANO = '%1' AND d.NORMLEG < 1 ORDER BY d.CODIGO, d.ANO, "
                           "d.DETAIL")
                .arg(yearBefore)};
    case ManagementMap::Acquisitions:
        return {QStringLiteral(
                    "SELECT CODIGO, DESIGN, TIPOIMOB, TOTREINT, CODOFIC, ANOAQUI, VALAQUI, VALORACTUAL, "
                    "AGRUPACONTA, CCUSTO FROM IMBIMOBMAS WHERE ALIENADO = 'N' AND ANOAQUI >= '1900' AND "
                    "ANOAQUI <= '%1' ORDER BY AGRUPACONTA, CODIGO")
                    .arg(kWorkingYear)};
    case ManagementMap::Revaluations:
        return {QStringLiteral(
            "SELECT m.AGRUPACONTA, m.CODIGO, m.DESIGN, m.TIPOIMOB, m.TOTREINT, m.CODOFIC, "
            "m.ESTADO, m.ALIENADO, m.SUCURSAL, m.ANOAQUI, d.ANO, d.NORMLEG, d.NORMLEG_DESCRI, "
            "d.EXERC_TAXA, d.EXERC_VALOR, d.VALORACTUAL, d.ACUM_VALOR, d.ACUM_VALLIQ, "
            "d.EXERC_NEWTAXA FROM IMBIMOBMAS m JOIN IMBIMOBREINT d ON d.CODIGO = m.CODIGO WHERE "
            "m.ALIENADO = 'N' AND d.NORMLEG > 0 ORDER BY m.AGRUPACONTA, m.CODIGO, d.ANO, "
            "d.DETAIL")};
    case ManagementMap::Disposals:
        return {
            QStringLiteral(
                "SELECT d.CODIGO, d.ANO, d.ACUM_VALOR, d.ACUM_VALLIQ, d.VALORACTUAL FROM IMBIMOBREINT "
                "d JOIN IMBIMOBMAS m ON m.CODIGO = d.CODIGO WHERE m.ALIENADO = 'S' AND d.NORMLEG = 0 "
                "ORDER BY d.CODIGO, d.ANO, d.DETAIL"),
            QStringLiteral("SELECT CODIGO, DESIGN, TIPOIMOB, TOTREINT, CODOFIC, DATALIENA, VALORALIENA, "
                           "AGRUPACONTA, CCUSTO FROM IMBIMOBMAS WHERE ALIENADO = 'S' ORDER BY AGRUPACONTA, "
                           "CODIGO")};
    }
    return {};
}

void Print(benchmark::State& state, bool postgres)
{
    const int assets = int(state.range(0));
    const QString engineName = postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    for (auto _ : state) {
        bench::BenchDatabase database(postgres ? bench::Engine::Postgres : bench::Engine::Sqlite,
                                      QStringLiteral("bench_mgmtmaps_%1_%2").arg(postgres).arg(assets));
        if (!database.ok()) {
            state.SkipWithError(qPrintable(QStringLiteral("database not reachable: ") + database.error()));
            return;
        }
        QSqlDatabase db = database.db();
        bench::CompanyShape shape;
        shape.assets = assets;
        shape.workingYear = kWorkingYear;
        shape.revaluationEvery = 3;
        shape.disposedEvery = 50;
        QElapsedTimer t;
        t.start();
        if (const Expected<void> made = bench::CompanyGenerator::generate(db, shape); !made) {
            state.SkipWithError(qPrintable(made.error()));
            return;
        }
        const QString year = QString::number(kWorkingYear);
        {
            ReferenceTablesGateway reference(db);
            for (int a = 1; a <= 7; ++a) {
                RowValues row = reference.newRow(ReferenceTable::PLANOIDENT);
                row.set("ANO", year)
                    .set("CONTA", QStringLiteral("42%1").arg(a))
                    .set("NOME", QStringLiteral("Conta %1").arg(a));
                if (const Expected<void> ok = reference.insert(row); !ok) {
                    state.SkipWithError(qPrintable(ok.error()));
                    return;
                }
            }
            for (int c = 100; c < 120; ++c) {
                RowValues row = reference.newRow(ReferenceTable::CCUSTO);
                row.set("ANO", year)
                    .set("CODIGO", QString::number(c))
                    .set("DESIGN", QStringLiteral("Centro %1").arg(c));
                if (const Expected<void> ok = reference.insert(row); !ok) {
                    state.SkipWithError(qPrintable(ok.error()));
                    return;
                }
            }
        }
        std::printf("%s %d assets: generated in %.0f ms\n", qPrintable(engineName), assets,
                    double(t.elapsed()));

        SessionContext session;
        session.chooseDay(QDate(kWorkingYear, 12, 31));
        const QString yearBefore = QString::number(kWorkingYear - 1);
        double totalMs = 0;
        for (const ManagementMapInfo& info : ManagementMaps::all()) {
            MapOptions options = MapOptions::defaults(info.map, session);
            options.criteria.quebraFrom = QStringLiteral("42");
            options.year = yearBefore;
            options.disposalYear = yearBefore;
            options.acquisitionFrom = QStringLiteral("1900"); // every generated asset was acquired before
            MapLayout::Frame frame;
            frame.companyName = QStringLiteral("Empresa de Ensaio, Lda.");
            frame.reportNotice = QStringLiteral("Processado por computador");
            frame.printedAt = QDateTime(QDate(kWorkingYear, 12, 31), QTime(12, 0));
            if (Expected<QHash<QString, QString>> names = ReferenceTablesGateway(db).accountNames(
                    year, QStringLiteral("42"), QStringLiteral("99999999999999"));
                names)
                frame.groupNames = *names;

            // The print as the window does it, timed in its parts: selection, layout, PDF.
            const QString pdf = g_dir + QStringLiteral("/map.pdf");
            t.restart();
            const Expected<TableDataSource> lines = ManagementMapPrint::read(db, info.map, options);
            if (!lines) {
                state.SkipWithError(qPrintable(lines.error()));
                return;
            }
            const double readMs = double(t.nsecsElapsed()) / 1e6;
            const LaidOutReport laid =
                ManagementMapPrint::layoutOf(info.map, options.breakBy)
                    .layOut(frame, ManagementMapPrint::headingOf(info.map, options), *lines);
            const double layoutMs = double(t.nsecsElapsed()) / 1e6 - readMs;
            if (const Expected<void> written = PdfExporter::write(laid, pdf); !written) {
                state.SkipWithError(qPrintable(written.error()));
                return;
            }
            const double printMs = double(t.nsecsElapsed()) / 1e6;
            totalMs += printMs;

            // The floor: plain queries, then the same pages drawn directly.
            QString error;
            t.restart();
            qint64 floorRows = 0;
            for (const QString& sql : floorQueries(info.map, yearBefore)) {
                const qint64 n = readAll(db, sql, &error);
                if (n < 0) {
                    state.SkipWithError(qPrintable(error));
                    return;
                }
                floorRows += n;
            }
            const double floorReadMs = double(t.nsecsElapsed()) / 1e6;
            if (!bench::writePlainPdf(g_dir + QStringLiteral("/floor.pdf"), laid)) {
                state.SkipWithError("floor PDF not written");
                return;
            }
            const double floorMs = double(t.nsecsElapsed()) / 1e6;

            const std::string key = info.key.toStdString();
            state.counters[key + "_ms"] = printMs;
            state.counters[key + "/floor"] = printMs / floorMs;
            std::printf(
                "%s %d assets, map %-5s: %d lines, %d pages; print %7.0f ms (selection %.0f, layout %.0f, "
                "PDF %.0f), floor %7.0f ms (queries %.0f, %lld rows; PDF %.0f), print/floor %.2f\n",
                qPrintable(engineName), assets, qPrintable(info.key), lines->rowCount(), laid.pageCount(),
                printMs, readMs, layoutMs, printMs - readMs - layoutMs, floorMs, floorReadMs,
                qlonglong(floorRows), floorMs - floorReadMs, printMs / floorMs);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("RUVO_BENCH_KEEP")) {
                const QString keep = qEnvironmentVariable("RUVO_BENCH_KEEP") + QLatin1Char('/') + info.key;
                QFile::remove(keep + QStringLiteral(".pdf"));
                QFile::remove(keep + QStringLiteral("-floor.pdf"));
                QFile::copy(pdf, keep + QStringLiteral(".pdf"));
                QFile::copy(g_dir + QStringLiteral("/floor.pdf"), keep + QStringLiteral("-floor.pdf"));
            }
        }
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
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true}) {
        if (postgres && !bench::postgresConfigured())
            continue;
        for (int n : sizes) {
            benchmark::RegisterBenchmark(postgres ? "ManagementMaps/PostgreSQL" : "ManagementMaps/SQLite",
                                         [postgres](benchmark::State& s) { Print(s, postgres); })
                ->Arg(n)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
