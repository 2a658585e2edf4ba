// Benchmark: laying out and writing a 2,000-page legal-map-like report as PDF, against writing the same
// number of pages of plain text lines with QPdfWriter directly.
#include "bench/common/LegalMapLikeReport.h"
#include "bench/common/PlainPdf.h"
#include "bench/common/ProcessMemory.h"
#include "bench/common/RecordingReporter.h"
#include "platform/base/LocalTime.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/ReportLayout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

// Pages: RUVO_BENCH_PAGES, 2,000 by default. Prints each step's seconds, the ratio to the floor and the
// process's peak resident memory (VmHWM).

namespace {

int g_pages = 2000;
int g_lines = 0;        // summary lines giving g_pages pages
int g_linesPerPage = 0; // text lines per page, for the floor
QString g_dir;

// Floor: the same number of pages, each with as many lines of plain text as the report's pages hold, every
// line one drawText of the same text a summary line prints (its code, designation, years and sixteen
// amounts), prepared beforehand.
std::vector<QStringList> g_floorPages;

void PlainPdfLines(benchmark::State& state)
{
    // The pages are released after the first run (below); a repetition has none left to draw.
    if (g_floorPages.empty()) {
        state.SkipWithError("floor pages already released: run without repetitions");
        return;
    }
    for (auto _ : state) {
        if (!bench::writePlainPdf(g_dir + QStringLiteral("/floor.pdf"), g_floorPages)) {
            state.SkipWithError("PDF not written");
            break;
        }
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(g_pages), benchmark::Counter::kIsIterationInvariantRate);
    g_floorPages = {}; // the peak memory printed at the end is the report's
}

void LayOut(benchmark::State& state)
{
    const bench::LegalMapLikeReport map(g_lines);
    int pages = 0;
    for (auto _ : state) {
        const LaidOutReport r = ReportLayout::layOut(map.report(), map.accounts());
        pages = r.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

void LayOutAndWritePdf(benchmark::State& state)
{
    const bench::LegalMapLikeReport map(g_lines);
    int pages = 0;
    for (auto _ : state) {
        const LaidOutReport r = ReportLayout::layOut(map.report(), map.accounts());
        pages = r.pageCount();
        if (!PdfExporter::write(r, g_dir + QStringLiteral("/map.pdf"))) {
            state.SkipWithError("PDF not written");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RUVO_BENCH_PAGES"))
        g_pages = qEnvironmentVariableIntValue("RUVO_BENCH_PAGES");
    QTemporaryDir dir;
    g_dir = dir.path();

    // How many lines give the wanted number of pages: lay a sample out and scale.
    {
        const bench::LegalMapLikeReport sample(3000);
        const LaidOutReport r = ReportLayout::layOut(sample.report(), sample.accounts());
        const double perPage = 3000.0 / std::max(1, r.pageCount() - 1);
        g_lines = int(perPage * g_pages);
        int textLines = 0;
        for (const PlacedBand& b : r.pages[1].bands)
            textLines += b.kind == BandKind::PageHeader ? 6 : 1;
        g_linesPerPage = textLines;
        const bench::LegalMapLikeReport full(g_lines);
        g_pages = ReportLayout::layOut(full.report(), full.accounts()).pageCount();
        const QStringList lines = full.textLines();
        qsizetype next = 0;
        for (int page = 0; page < g_pages; ++page) {
            QStringList texts;
            for (int l = 0; l < g_linesPerPage; ++l) {
                texts << lines.at(next);
                next = (next + 1) % lines.size();
            }
            g_floorPages.push_back(texts);
        }
        std::printf("%d summary lines lay out into %d pages (%d text lines a page for the floor)\n", g_lines,
                    g_pages, g_linesPerPage);
    }

    benchmark::Initialize(&argc, argv);
    const std::string suffix = "/" + std::to_string(g_pages) + "pages";
    benchmark::RegisterBenchmark(("PlainPdfLines" + suffix).c_str(), PlainPdfLines)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("LayOut" + suffix).c_str(), LayOut)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("LayOutAndWritePdf" + suffix).c_str(), LayOutAndWritePdf)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const bench::RecordingReporter::Times* floor = reporter.find("PlainPdfLines" + suffix);
    const bench::RecordingReporter::Times* layout = reporter.find("LayOut" + suffix);
    const bench::RecordingReporter::Times* full = reporter.find("LayOutAndWritePdf" + suffix);
    if (floor && full && floor->real > 0) {
        std::printf(
            "\nlay out + PDF: %.2f s (%.2f s of processor) for %d pages (target: under 10 s); layout alone "
            "%.2f s\n",
            full->real, full->cpu, g_pages, layout ? layout->real : 0.0);
        std::printf("floor, plain text lines with QPdfWriter: %.2f s (%.2f s of processor); ratio %.2fx\n",
                    floor->real, floor->cpu, full->real / floor->real);
    }
    std::printf("peak resident (VmHWM): %.0f MB (target: under 500 MB)\n", statusMegabytes("VmHWM"));
    return 0;
}
