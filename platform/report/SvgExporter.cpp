// Writes a laid-out report as SVG drawings.
#include "platform/report/SvgExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageFileNames.h"
#include "platform/report/PageRenderer.h"

#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

Expected<QStringList> SvgExporter::write(const LaidOutReport& report, const QString& path)
{
    constexpr double Dpi = 96.0;
    const double pxPerMm = Dpi / 25.4;
    const QSizeF mm = report.page.sizeMm();
    const QSize px(int(std::lround(mm.width() * pxPerMm)), int(std::lround(mm.height() * pxPerMm)));
    QStringList files;
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString name = PageFileNames::forPage(path, i, report.pageCount());
        // A file left from an earlier export must not pass for this one.
        QFile::remove(name);
        QSvgGenerator gen;
        gen.setFileName(name);
        gen.setSize(px);
        gen.setViewBox(QRect(QPoint(0, 0), px));
        gen.setResolution(int(Dpi));
        gen.setTitle(report.title);
        QPainter painter;
        if (!painter.begin(&gen))
            return ExportFile::cannotWrite(name);
        PageRenderer(report).draw(painter, i, pxPerMm);
        if (!painter.end() || !QFile::exists(name))
            return ExportFile::cannotWrite(name);
        files.append(name);
    }
    return files;
}
