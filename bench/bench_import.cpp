// Benchmark: the import of an asset register (checked, written, recomputed) against a floor measured in the
// same run.
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "bench/common/BenchDatabase.h"
#include "bench/common/ProcessMemory.h"
#include "platform/base/LocalTime.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/sheets/CsvReader.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/ZipPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <string>
#include <xlsxwriter.h>

// Sizes: RUVO_BENCH_SIZES (comma-separated asset counts, default 1000,100000). SQLite always; PostgreSQL
// too when RUVO_BENCH_PG is set. The register (16 record columns, one movement of 6 columns per asset) is
// written once per size (by this program in a process of its own) to a temporary folder as CSV (texts,
// decimal commas, day/month/year dates) and as .xlsx (the export's three headings above the titles, typed
// numbers and dates). For each engine, file kind and size, timed on a new company each:
//   floor   the files' bytes read: CSV read and decoded, .xlsx unpacked and its shared strings and worksheet
//           tokenised, no cells made; then the same asset rows and one movement per asset inserted with
//           prepared statements in one transaction, nothing checked or computed;
//   import  the files read row by row, every row checked as the card checks it, written in one transaction
//           and every asset recalculated by the card's recalculation.
// With RUVO_BENCH_WHOLE set, each file is read whole into sheets (readSheets) before the check instead.
// Reported: both times, the import's CPU time, import/floor, and the peak resident size during the import
// (VmHWM, reset before it) beside the resident size before it.

namespace {

const QString Year = QStringLiteral("2024");

Expected<void> exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return unexpected(q.lastError().text());
    return {};
}

// The tables the card's checks look into.
Expected<void> prepareCompany(QSqlDatabase db)
{
    if (Expected<void> made = SchemaSteps::createCompany(db); !made)
        return made;
    for (const char* sql :
         {"INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES ('2024', '423', 'Equipamento', 'I'), "
          "('2024', '4231', 'Máquinas', 'L'), ('2024', '6423', 'Amortizações', 'L'), ('2024', '2211', "
          "'Zeta', "
          "'L')",
          "INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES ('CC01', 'Produção', '2024', 'L')",
          "INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES (2375, 'Computadores', 25, "
          "33.33)",
          "INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede')",
          "INSERT INTO CNTPARDES (NRO, NOME, DIARIO, ANO) VALUES (7, 'Compras', 'COM', '2024')"}) {
        if (Expected<void> done = exec(db, QString::fromUtf8(sql)); !done)
            return done;
    }
    return {};
}

const QStringList AssetTitles{"Código do Bem", "DESIGN",   "SIGLA",    "FORNEC",     "TIPOIMOB",    "ESTADO",
                              "CODOFIC",       "INIUTIL",  "SUCURSAL", "CCUSTO",     "AGRUPACONTA", "POCAQUI",
                              "POCAMORDEB",    "ALIENADO", "TOTREINT", "REAVALIAVEL"};
const QStringList MovementTitles{"CODIGO", "DATA", "CODDES", "DIARIO", "DOCNRO", "VALLIQUIDO"};
// The headings the card's export writes above the titles.
const QStringList Headings{"Empresa Demo", "BDE Alias: ", "Tabela: Fichas do Ruvovovided"};

QDate boughtOn(int i)
{
    return QDate(2015, 1, 1).addDays(i % 3000);
}

// One asset's cells: texts, or (typed) numbers and a date where .xlsx types them.
QVariantList assetCells(int i, bool typed)
{
    const QString code = QString::number(i);
    const QDate bought = boughtOn(i);
    return {typed ? QVariant(i) : QVariant(code),
            QStringLiteral("Equipamento %1").arg(i),
            QStringLiteral("E%1").arg(i),
            QStringLiteral("2211"),
            QStringLiteral("C"),
            QStringLiteral("N"),
            typed ? QVariant(2375) : QVariant(QStringLiteral("2375")),
            typed ? QVariant(bought) : QVariant(bought.toString(QStringLiteral("dd/MM/yyyy"))),
            typed ? QVariant(1) : QVariant(QStringLiteral("1")),
            QStringLiteral("CC01"),
            QStringLiteral("423"),
            QStringLiteral("4231"),
            QStringLiteral("6423"),
            QStringLiteral("N"),
            QStringLiteral("N"),
            QStringLiteral("S")};
}

QVariantList movementCells(int i, bool typed)
{
    const QDate bought = boughtOn(i);
    if (typed)
        return {i, bought, 7, QStringLiteral("COM"), i, 1000.5 + i % 5000};
    return {QString::number(i),  bought.toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("7"), QStringLiteral("COM"),
            QString::number(i),  QStringLiteral("%1,50").arg(1000 + i % 5000)};
}

// The register as a CSV file: semicolons, decimal commas, day/month/year dates, no headings.
bool writeCsv(const QString& path, const QStringList& titles, int rows, QVariantList (*cells)(int, bool))
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(titles.join(u';').toUtf8() + "\r\n");
    for (int i = 1; i <= rows; ++i) {
        QStringList line;
        for (const QVariant& v : cells(i, false))
            line << v.toString();
        f.write(line.join(u';').toUtf8() + "\r\n");
    }
    return f.error() == QFileDevice::NoError;
}

// The register as .xlsx, as the card's export writes it: three headings, the titles, typed cells.
bool writeXlsx(const QString& path, const QStringList& titles, int rows, QVariantList (*cells)(int, bool))
{
    lxw_workbook_options options{LXW_FALSE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Folha1");
    lxw_row_t r = 0;
    for (const QString& h : Headings)
        worksheet_write_string(sheet, r++, 0, h.toUtf8().constData(), nullptr);
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(sheet, r, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);
    for (int i = 1; i <= rows; ++i) {
        ++r;
        const QVariantList values = cells(i, true);
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& v = values.at(c);
            if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, lxw_col_t(c), &dt, dateFormat);
            } else if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(sheet, r, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            } else {
                worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

struct Files
{
    QString assets, movements;
};

// The reading floor: the files' bytes read and decoded (CSV) or unpacked and tokenised (.xlsx: the shared
// strings and the worksheet), no cells made.
Expected<void> readFloor(const Files& files, bool xlsx)
{
    for (const QString& path : {files.assets, files.movements}) {
        if (!xlsx) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return unexpected(QStringLiteral("cannot open %1").arg(path));
            const QString text = CsvReader::decode(f.readAll());
            benchmark::DoNotOptimize(text.size());
            continue;
        }
        ZipPackage zip(path, QFileInfo(path).fileName(), SheetLimits{});
        if (Expected<void> opened = zip.open(); !opened)
            return opened;
        qint64 tokens = 0;
        for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            auto xml = zip.openXml(QString::fromLatin1(part));
            if (!xml)
                return unexpected(xml.error());
            while ((*xml)->next())
                ++tokens;
            if (Expected<void> done = (*xml)->result(); !done)
                return done;
        }
        benchmark::DoNotOptimize(tokens);
    }
    return {};
}

// The floor: the same rows bound and inserted, one transaction, no checks and no engine.
Expected<void> floorPass(QSqlDatabase db, int assets)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    if (!db.transaction())
        return unexpected(db.lastError().text());
    QSqlQuery rec(db), mov(db);
    rec.prepare(AssetGateway::records().insertSql());
    mov.prepare(AssetGateway::movements().insertSql());
    const TableColumns& rc = AssetGateway::records();
    for (int i = 1; i <= assets; ++i) {
        const QDate bought = QDate(2015, 1, 1).addDays(i % 3000);
        for (int c = 0; c < rc.size(); ++c)
            rec.bindValue(c, QVariant());
        rec.bindValue(rc.at("CODIGO"), i);
        rec.bindValue(rc.at("DESIGN"), QStringLiteral("Equipamento %1").arg(i));
        rec.bindValue(rc.at("SIGLA"), QStringLiteral("E%1").arg(i));
        rec.bindValue(rc.at("FORNEC"), QStringLiteral("2211"));
        rec.bindValue(rc.at("TIPOIMOB"), QStringLiteral("C"));
        rec.bindValue(rc.at("CODOFIC"), 2375);
        rec.bindValue(rc.at("INIUTIL"), dialect.dayValue(bought));
        rec.bindValue(rc.at("SUCURSAL"), 1);
        rec.bindValue(rc.at("CCUSTO"), QStringLiteral("CC01"));
        rec.bindValue(rc.at("AGRUPACONTA"), QStringLiteral("423"));
        if (!rec.exec()) {
            db.rollback();
            return unexpected(rec.lastError().text());
        }
        const QVariantList m{i,
                             dialect.dayValue(bought),
                             7,
                             QStringLiteral("COM"),
                             i,
                             QStringLiteral("Compras"),
                             1000.5 + i % 5000,
                             0.0,
                             0.0};
        for (int c = 0; c < m.size(); ++c)
            mov.bindValue(c, m.at(c));
        if (!mov.exec()) {
            db.rollback();
            return unexpected(mov.lastError().text());
        }
    }
    if (!db.commit())
        return unexpected(db.lastError().text());
    return {};
}

// The files of each size, written once.
QTemporaryDir* g_dir = nullptr;
QHash<std::pair<int, bool>, Files> g_files;
// RUVO_BENCH_WHOLE: each file read whole into sheets before the check, for comparison.
bool g_whole = false;

// Writes a size's two files; run in a process of its own (this program with --write), so that what writing
// them takes (libxlsxwriter keeps a workbook in memory) is not in the import's resident size.
int writeFiles(const QString& assetsPath, const QString& movementsPath, int assets, bool xlsx)
{
    const auto write = xlsx ? writeXlsx : writeCsv;
    return write(assetsPath, AssetTitles, assets, assetCells) &&
                   write(movementsPath, MovementTitles, assets, movementCells)
               ? 0
               : 1;
}

Expected<Files> filesOf(int assets, bool xlsx)
{
    if (const auto it = g_files.constFind({assets, xlsx}); it != g_files.cend())
        return *it;
    const QString ext = xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const Files files{g_dir->filePath(QStringLiteral("bens-%1.%2").arg(assets).arg(ext)),
                      g_dir->filePath(QStringLiteral("mov-%1.%2").arg(assets).arg(ext))};
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--write"), files.assets, files.movements, QString::number(assets),
                           xlsx ? QStringLiteral("1") : QStringLiteral("0")}) != 0)
        return unexpected(QStringLiteral("cannot write the files"));
    g_files.insert({assets, xlsx}, files);
    return files;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resets the peak resident size so that VmHWM measures what follows (memory freed by an earlier run given
// back first, or it would count as resident).
void resetPeakMemory()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void Import(benchmark::State& state, bool postgres, bool xlsx)
{
    const int assets = int(state.range(0));
    const bench::Engine engine = postgres ? bench::Engine::Postgres : bench::Engine::Sqlite;
    const Expected<Files> files = filesOf(assets, xlsx);
    if (!files) {
        state.SkipWithError(qPrintable(files.error()));
        return;
    }
    for (auto _ : state) {
        double floorMs = 0, readFloorMs = 0, importMs = 0, checkMs = 0, insertedMs = 0, importCpuMs = 0;
        double rssBefore = 0, checkPeak = 0, peak = 0;
        {
            bench::BenchDatabase database(engine, QStringLiteral("bench_import_floor_%1").arg(assets));
            if (!database.ok() || !prepareCompany(database.db())) {
                state.SkipWithError("database not reachable");
                return;
            }
            QElapsedTimer t;
            t.start();
            if (const Expected<void> read = readFloor(*files, xlsx); !read) {
                state.SkipWithError(qPrintable(read.error()));
                return;
            }
            readFloorMs = double(t.nsecsElapsed()) / 1e6;
            if (const Expected<void> done = floorPass(database.db(), assets); !done) {
                state.SkipWithError(qPrintable(done.error()));
                return;
            }
            floorMs = double(t.nsecsElapsed()) / 1e6;
        }
        {
            bench::BenchDatabase database(engine, QStringLiteral("bench_import_%1").arg(assets));
            QSqlDatabase db = database.db();
            if (!database.ok() || !prepareCompany(db)) {
                state.SkipWithError("database not reachable");
                return;
            }
            DataSet codOfic, sucursal, ccusto;
            for (auto [set, sql] :
                 {std::pair{&codOfic, "SELECT * FROM IMBCODOFIC ORDER BY CODIGO"},
                  std::pair{&sucursal, "SELECT * FROM IMBSUCURSAL ORDER BY CODIGO"},
                  std::pair{&ccusto, "SELECT * FROM CCUSTO WHERE ANO = :WAno AND TIPO = 'L' "
                                     "ORDER BY CODIGO"}}) {
                set->setDatabase(db);
                set->setSql(QString::fromLatin1(sql));
            }
            ccusto.setParam(QStringLiteral("WAno"), Year);
            AssetCardLookups lookups(db, Year, codOfic, sucursal, ccusto);
            resetPeakMemory();
            rssBefore = statusMegabytes("VmRSS");
            const double cpuStart = cpuMs();
            QElapsedTimer t;
            t.start();
            for (DataSet* set : {&codOfic, &sucursal, &ccusto})
                (void)set->open();
            (void)lookups.openAccounts();
            AssetImport import({db, Year, QDate(2024, 12, 31), 0, &lookups});
            // When the recalculation begins, from the progress the import reports.
            import.setProgressHandler([&](const AssetImport::Progress& p) {
                if (p.percent >= 60 && insertedMs == 0)
                    insertedMs = double(t.nsecsElapsed()) / 1e6;
        });
        ImportSource assetSource = ImportSource::fromFile(files->assets);
        ImportSource movementSource = ImportSource::fromFile(files->movements);
        if (g_whole) {
            for (ImportSource* source : {&assetSource, &movementSource}) {
                Expected<QList<Sheet>> sheets = readSheets(source->path);
                if (!sheets) {
                    state.SkipWithError(qPrintable(sheets.error()));
                    return;
                }
                source->sheet = std::move(sheets->first());
                source->path.clear();
            }
        }
        const Expected<void> checked = import.check(assetSource, movementSource);
        if (!checked || !import.refusals().isEmpty()) {
            state.SkipWithError(checked ? qPrintable(import.refusals().first().message)
                                        : qPrintable(checked.error()));
            return;
        }
        if (import.assetCount() != assets || import.movementCount() != assets) {
            state.SkipWithError("wrong row count");
            return;
        }
        checkMs = double(t.nsecsElapsed()) / 1e6;
        checkPeak = statusMegabytes("VmHWM");
        if (const Expected<void> written = import.write(); !written) {
            state.SkipWithError(qPrintable(written.error()));
            return;
        }
        importMs = double(t.nsecsElapsed()) / 1e6;
        importCpuMs = cpuMs() - cpuStart;
        peak = statusMegabytes("VmHWM");
    }
    std::printf("%s %s %d assets with a movement each: floor %.0f ms (reading %.0f ms), import %.0f ms "
                "(read and checked %.0f ms, inserted %.0f ms, recalculated %.0f ms; CPU %.0f ms), "
                "import/floor %.1f; resident %.0f MB before, peak %.0f MB (%.0f MB by the end of the "
                "check)\n",
                postgres ? "PostgreSQL" : "SQLite", xlsx ? ".xlsx" : "CSV", assets, floorMs, readFloorMs,
                importMs, checkMs, insertedMs - checkMs, importMs - insertedMs, importCpuMs,
                importMs / floorMs, rssBefore, peak, checkPeak);
    std::fflush(stdout);
    state.SetIterationTime(importMs / 1000.0);
    state.counters["floor_ms"] = floorMs;
    state.counters["import_ms"] = importMs;
    state.counters["import_cpu_ms"] = importCpuMs;
    state.counters["import/floor"] = importMs / floorMs;
    state.counters["peak_MB"] = peak;
}
} // namespace

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    QCoreApplication app(argc, argv);
    if (argc == 6 && std::string(argv[1]) == "--write")
        return writeFiles(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          std::atoi(argv[4]), std::string(argv[5]) == "1");
    QList<int> sizes{1000, 100000};
    if (qEnvironmentVariableIsSet("RUVO_BENCH_SIZES")) {
        sizes.clear();
        for (const QString& s :
             qEnvironmentVariable("RUVO_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << s.trimmed().toInt();
    }
    QTemporaryDir dir;
    g_dir = &dir;
    g_whole = qEnvironmentVariableIsSet("RUVO_BENCH_WHOLE");
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true}) {
        if (postgres && !bench::postgresConfigured())
            continue;
        for (bool xlsx : {false, true}) {
            for (int n : sizes) {
                const std::string name =
                    std::string("Import/") + (postgres ? "PostgreSQL" : "SQLite") + (xlsx ? "/xlsx" : "/csv");
                benchmark::RegisterBenchmark(
                    name.c_str(), [postgres, xlsx](benchmark::State& s) { Import(s, postgres, xlsx); })
                    ->Arg(n)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
