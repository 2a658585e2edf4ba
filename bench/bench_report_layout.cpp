// Benchmark: laying out and writing a 2,000-page legal-map-like report as PDF, against writing the same
// number of pages of plain text lines with QPdfWriter directly.
#include "bench/common/LegalMapLikeReport.h"
#include "bench/common/ProcessMemory.h"
#include "bench/common/RecordingReporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/ReportLayout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

// Floor: the same number of A4 landscape pages, each with as many lines of plain text as the report's
// pages hold, every line one drawText of the same text a summary line prints (its code, designation, years
// and sixteen amounts), prepared beforehand.
QStringList g_floorLines;

void PlainPdfLines(benchmark::State& state)
{
    // The lines are released after the first run (below); a repetition has none left to draw.
    if (g_floorLines.isEmpty()) {
        state.SkipWithError("floor lines already released: run without repetitions");
        return;
    }
    for (auto _ : state) {
        QPdfWriter w(g_dir + QStringLiteral("/floor.pdf"));
        w.setResolution(600);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        QPainter p(&w);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(46); // about 5.5 points at 600 dpi
        p.setFont(f);
        qsizetype next = 0;
        for (int page = 0; page < g_pages; ++page) {
            if (page > 0)
                w.newPage();
            for (int l = 0; l < g_linesPerPage; ++l) {
                p.drawText(QPointF(200, 1000 + l * 94), g_floorLines.at(next));
                next = (next + 1) % g_floorLines.size();
            }
        }
        p.end();
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(g_pages), benchmark::Counter::kIsIterationInvariantRate);
    g_floorLines.clear(); // the peak memory printed at the end is the report's
    g_floorLines.squeeze();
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
        g_floorLines = full.textLines();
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
