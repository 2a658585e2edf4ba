// Writes a laid-out report as a PDF file.
#include "platform/report/PdfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageRenderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
// PageSetup offers only A4 and Letter, so any paper other than A4 gets Letter.
QPageSize pageSizeOf(const PageSetup& page)
{
    return QPageSize(page.paper == PageSetup::Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
}
} // namespace

Expected<void> PdfExporter::write(const LaidOutReport& report, const QString& path)
{
    // Drawn in memory, then written whole: the PDF writer does not report a failed write itself.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Ruvovovided"));
        writer.setTitle(report.title);
        // At 600 dots per inch, the renderer gets 600 / 25.4 ≈ 23.62 device pixels per millimetre.
        writer.setResolution(600);
        // Zero margins put the page origin at the sheet's corner, because the primitives already
        // carry the report's margins in their coordinates.
        const QPageLayout layout(pageSizeOf(report.page),
                                 report.page.orientation == PageSetup::Orientation::Landscape
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0));
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer))
            return ExportFile::cannotWrite(path);
        const PageRenderer renderer(report);
        const double pxPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            // The writer already holds a first page when painting begins, so a new page is opened
            // only before each later one.
            if (i > 0)
                writer.newPage();
            renderer.draw(painter, i, pxPerMm);
        }
        // end() finishes the PDF into the buffer, and only after it succeeds are the bytes handed
        // to ExportFile::save.
        if (!painter.end())
            return ExportFile::cannotWrite(path);
    }
    return ExportFile::save(path, pdf.data());
}
