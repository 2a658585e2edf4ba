// Benchmark: reading a 100,000-row, 44-column asset register as .xlsx and as CSV, each beside a floor.
#include "bench/common/ProcessMemory.h"
#include "platform/base/LocalTime.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/ZipPackage.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <xlsxwriter.h>

// Rows: RUVO_BENCH_ROWS, 100,000 by default; 44 columns: a code, 11 texts, 24 numbers with decimals and 8
// dates. Floors: for .xlsx, unpacking the worksheet and reading its XML tokens without making cells; for CSV,
// reading the file and decoding it. First each file is read once in a process of its own, for the memory a
// read takes (its peak resident size, VmHWM) and holds.

namespace {

// Used by every writer and by kindOf, whose ranges split the columns 1 + 11 + 24 + 8 = 44.
constexpr int kColumns = 44;
// Set in main before the files are written. check expects g_rows + 1 rows, because each file also
// has a header row.
int g_rows = 100000;
QString g_xlsx;
QString g_csv;

// The text holds non-ASCII characters, so both readers must decode UTF-8 rather than plain ASCII.
QString text(int row, int column)
{
    return QStringLiteral("Bem %1 descrição %2 €").arg(row).arg(column);
}

double number(int row, int column)
{
    // The result has two decimals and runs from 0 to 999.99. For example, row 1, column 12 gives
    // (37 + 132) % 100000 = 169, which is 1.69.
    return (row * 37 + column * 11) % 100000 / 100.0;
}

QDate date(int row, int column)
{
    // The date falls within 9000 days of 2000-01-01. For example, row 1, column 36 gives (1 +
    // 3492) % 9000 = 3493 days later.
    return QDate(2000, 1, 1).addDays((row + column * 97) % 9000);
}

// The column's kind: 0 the code, 1-11 texts, 12-35 numbers, 36-43 dates.
int kindOf(int column)
{
    // For example, column 11 gives 1, column 12 gives 2, column 35 gives 2 and column 36 gives 3.
    return column == 0 ? 0 : column < 12 ? 1 : column < 36 ? 2 : 3;
}

bool writeXlsx(const QString& path)
{
    lxw_workbook_options options{LXW_FALSE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Bens");
    // Row 0 is the header. Data rows run from 1 to g_rows, which matches the row count check
    // expects.
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), qPrintable(QStringLiteral("Coluna %1").arg(c)),
                               nullptr);
    for (int r = 1; r <= g_rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            switch (kindOf(c)) {
            case 0:
                // In the .xlsx file the code is stored as a number: the row index itself.
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), r, nullptr);
                break;
            case 1:
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text(r, c).toUtf8().constData(),
                                       nullptr);
                break;
            case 2:
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), number(r, c), nullptr);
                break;
            default: {
                const QDate d = date(r, c);
                // Only the date part is filled in. dateFormat makes the cell appear as a day
                // rather than a raw serial number.
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &dt, dateFormat);
            }
            }
        }
    }
    // The workbook is written to disk on close, so the write only succeeds if closing reports no
    // error.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringList cells;
    for (int c = 0; c < kColumns; ++c)
        cells << QStringLiteral("Coluna %1").arg(c);
    // The separator is a semicolon and each line ends in CRLF. The numbers below use decimal
    // commas, which would clash with a comma separator.
    f.write(cells.join(u';').toUtf8() + "\r\n");
    for (int r = 1; r <= g_rows; ++r) {
        cells.clear();
        for (int c = 0; c < kColumns; ++c) {
            switch (kindOf(c)) {
            case 0:
                cells << QString::number(r);
                break;
            case 1:
                // Texts are put in double quotes.
                cells << QLatin1Char('"') + text(r, c) + QLatin1Char('"');
                break;
            case 2:
                cells << QString::number(number(r, c), 'f', 2).replace(u'.', u',');
                break;
            default:
                cells << date(r, c).toString(QStringLiteral("dd/MM/yyyy"));
            }
        }
        f.write(cells.join(u';').toUtf8() + "\r\n");
    }
    return true;
}

// A read counts only if it gives exactly one sheet with g_rows + 1 rows. Otherwise the benchmark
// is marked as skipped with the reason.
void check(benchmark::State& state, const Expected<QList<Sheet>>& sheets)
{
    if (!sheets)
        state.SkipWithError(qPrintable(sheets.error()));
    else if (sheets->size() != 1 || sheets->at(0).rows.size() != g_rows + 1)
        state.SkipWithError("wrong row count");
}

// This is the .xlsx floor. It unpacks the shared strings and the worksheet and steps through their
// XML tokens without building any cell. The token count adds up across iterations.
void XlsxTokens(benchmark::State& state)
{
    qint64 tokens = 0;
    for (auto _ : state) {
        ZipPackage zip(g_xlsx, QStringLiteral("bench.xlsx"), SheetLimits{});
        if (!zip.open()) {
            state.SkipWithError("open failed");
            break;
        }
        for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            auto xml = zip.openXml(QString::fromLatin1(part));
            if (!xml) {
                state.SkipWithError("part missing");
                // Returning here, instead of breaking out of the loop, leaves the rows/s counter
                // unset.
                return;
            }
            while ((*xml)->next())
                ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
    // With kIsIterationInvariantRate, g_rows is multiplied by the iteration count and divided by
    // the elapsed time, which gives rows per second.
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

void XlsxRead(benchmark::State& state)
{
    for (auto _ : state) {
        // The same entry point reads both the .xlsx and the CSV file, so each Read benchmark is
        // measured against its own floor.
        const auto sheets = readSheets(g_xlsx);
        check(state, sheets);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

void CsvDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(g_csv);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("open failed");
            break;
        }
        // This is the CSV floor: the whole file is decoded from UTF-8 in one go, with no splitting
        // into rows or cells.
        const QString decoded = QString::fromUtf8(f.readAll());
        benchmark::DoNotOptimize(decoded.size());
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

void CsvRead(benchmark::State& state)
{
    for (auto _ : state) {
        const auto sheets = readSheets(g_csv);
        check(state, sheets);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(g_rows), benchmark::Counter::kIsIterationInvariantRate);
}

// Reads the file in a fresh process (this program with --read), whose peak resident size is then the read's.
void printPeak(const char* what, const QString& path)
{
    QProcess child;
    // The child is this same program in its --read mode. Because it is a fresh process, its peak
    // does not include the memory this process used to write the files.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
    // This waits with no timeout. The child's single output line already ends in a newline.
    child.waitForFinished(-1);
    std::printf("%s: %s", what, child.readAllStandardOutput().constData());
}

// The --read mode: one read of the file, its rows and the process's peak resident size.
int readOnce(const QString& path)
{
    // VmRSS is read once before the read and once while sheets is still alive, so the second value
    // includes the memory that holds the sheet.
    const double before = statusMegabytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const auto sheets = readSheets(path);
    const qint64 ms = timer.elapsed();
    if (!sheets) {
        std::printf("%s\n", qPrintable(sheets.error()));
        return 1;
    }
    std::printf("%lld rows in %lld ms; resident %.0f MB before, %.0f MB holding the sheet, peak %.0f MB\n",
                qlonglong(sheets->at(0).rows.size()), qlonglong(ms), before, statusMegabytes("VmRSS"),
                statusMegabytes("VmHWM"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    QCoreApplication app(argc, argv);
    // The --read mode is checked before anything else, so a child started by printPeak never
    // writes the files or runs the benchmarks.
    if (argc == 3 && std::string(argv[1]) == "--read")
        return readOnce(QString::fromLocal8Bit(argv[2]));
    // If the variable is set but not a number, qEnvironmentVariableIntValue returns 0, and the
    // files then hold only a header row.
    g_rows = qEnvironmentVariableIsSet("RUVO_BENCH_ROWS") ? qEnvironmentVariableIntValue("RUVO_BENCH_ROWS")
                                                          : 100000;
    // The files live in a temporary directory that is removed when main returns.
    QTemporaryDir dir;
    g_xlsx = dir.filePath(QStringLiteral("bens.xlsx"));
    g_csv = dir.filePath(QStringLiteral("bens.csv"));
    if (!writeXlsx(g_xlsx) || !writeCsv(g_csv)) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    std::printf("%d rows of %d columns: .xlsx %.1f MB, CSV %.1f MB\n", g_rows, kColumns,
                QFile(g_xlsx).size() / 1048576.0, QFile(g_csv).size() / 1048576.0);
    printPeak(".xlsx", g_xlsx);
    printPeak("CSV", g_csv);
    std::printf("\n");

    benchmark::Initialize(&argc, argv);
    const std::string suffix = "/" + std::to_string(g_rows);
    struct Program
    {
        const char* name;
        void (*run)(benchmark::State&);
    };
    // Each benchmark runs exactly twice.
    for (const Program& p : {Program{"XlsxTokens", XlsxTokens}, Program{"XlsxRead", XlsxRead},
                             Program{"CsvDecode", CsvDecode}, Program{"CsvRead", CsvRead}})
        benchmark::RegisterBenchmark((p.name + suffix).c_str(), p.run)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    benchmark::RunSpecifiedBenchmarks();
    // This peak belongs to this process, so it includes writing the files and every benchmark,
    // unlike the per-read peaks printed above.
    std::printf("peak resident (VmHWM): %.0f MB\n", statusMegabytes("VmHWM"));
    return 0;
}
