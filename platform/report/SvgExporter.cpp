// Writes a laid-out report as SVG drawings.
#include "platform/report/SvgExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageFileNames.h"
#include "platform/report/PageRenderer.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

Expected<QStringList> SvgExporter::write(const LaidOutReport& report, const QString& path)
{
    // At 96 dpi a millimetre is about 3.78 px, so a page 210 mm wide becomes 794 px.
    constexpr double Dpi = 96.0;
    const double pxPerMm = Dpi / 25.4;
    const QSizeF mm = report.page.sizeMm();
    const QSize px(int(std::lround(mm.width() * pxPerMm)), int(std::lround(mm.height() * pxPerMm)));
    QStringList files;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString name = PageFileNames::forPage(path, i, report.pageCount());
        // Drawn in memory, then written whole (the generator does not report a failed write).
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        QSvgGenerator gen;
        gen.setOutputDevice(&svg);
        gen.setSize(px);
        // The view box matches the pixel size, so one SVG unit is one pixel and the renderer
        // scales millimetres with pxPerMm.
        gen.setViewBox(QRect(QPoint(0, 0), px));
        gen.setResolution(int(Dpi));
        gen.setTitle(report.title);
        QPainter painter;
        if (!painter.begin(&gen))
            return ExportFile::cannotWrite(name);
        PageRenderer(report).draw(painter, i, pxPerMm);
        if (!painter.end())
            return ExportFile::cannotWrite(name);
        // The first failure stops the export. Pages saved before it are not removed, and they are
        // not returned.
        if (const Expected<void> written = ExportFile::save(name, svg.data()); !written)
            return unexpected(written.error());
        files.append(name);
    }
    return files;
}
