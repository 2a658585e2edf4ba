// Writes a laid-out report as SVG drawings.
#include "platform/report/SvgExporter.h"

#include "platform/report/PageFileNames.h"
#include "platform/report/PageRenderer.h"

#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

bool SvgExporter::write(const LaidOutReport& report, const QString& path, QStringList* files, QString* error)
{
    constexpr double Dpi = 96.0;
    const double pxPerMm = Dpi / 25.4;
    const QSizeF mm = report.page.sizeMm();
    const QSize px(int(std::lround(mm.width() * pxPerMm)), int(std::lround(mm.height() * pxPerMm)));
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
        if (!painter.begin(&gen)) {
            if (error)
                *error = QStringLiteral("Não foi possível escrever o ficheiro %1").arg(name);
            return false;
        }
        PageRenderer(report).draw(painter, i, pxPerMm);
        if (!painter.end() || !QFile::exists(name)) {
            if (error)
                *error = QStringLiteral("Não foi possível escrever o ficheiro %1").arg(name);
            return false;
        }
        if (files)
            files->append(name);
    }
    return true;
}
