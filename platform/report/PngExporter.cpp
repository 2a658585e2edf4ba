// Writes a laid-out report as PNG pictures.
#include "platform/report/PngExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageFileNames.h"
#include "platform/report/PageRenderer.h"

#include <QPainter>
#include <cmath>

QImage PngExporter::renderPage(const LaidOutReport& report, int pageIndex, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    const QSizeF mm = report.page.sizeMm();
    // The size is rounded up so the picture covers the whole sheet: A4 portrait at 150 dpi is 210
    // × 5.906 ≈ 1240.2 → 1241 by 297 × 5.906 ≈ 1753.9 → 1754 pixels.
    QImage img(int(std::ceil(mm.width() * pxPerMm)), int(std::ceil(mm.height() * pxPerMm)),
               QImage::Format_RGB32);
    // Stores the resolution in the file: 150 dpi / 0.0254 ≈ 5905.5, rounded to 5906 dots per
    // metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    img.fill(Qt::white);
    QPainter painter(&img);
    PageRenderer(report).draw(painter, pageIndex, pxPerMm);
    painter.end();
    return img;
}

Expected<QStringList> PngExporter::write(const LaidOutReport& report, const QString& path, double dpi)
{
    QStringList files;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString name = PageFileNames::forPage(path, i, report.pageCount());
        // Stops at the first page that fails to save; pages saved before it stay on disk but the
        // caller gets only the error.
        if (!renderPage(report, i, dpi).save(name, "PNG"))
            return ExportFile::cannotWrite(name);
        files.append(name);
    }
    return files;
}
