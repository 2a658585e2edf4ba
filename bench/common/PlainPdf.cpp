// The plain PDF floor shared by the report benchmarks.
#include "bench/common/PlainPdf.h"

#include "platform/report/LaidOutReport.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <functional>

namespace bench {

namespace {

// Converts millimetres to device pixels at the writer's 600 dpi, with 25.4 mm to the inch: 10 mm
// becomes about 236 pixels.
constexpr double PxPerMm = 600 / 25.4;

// Opens an A4 landscape PDF at 600 dpi, draws count pages with drawPage, closes it.
bool writePages(const QString& path, int count, const std::function<void(QPainter&, int)>& drawPage)
{
    QPdfWriter w(path);
    // The painter draws in device pixels at this resolution, so the font size, the fixed offsets
    // and PxPerMm below all assume 600.
    w.setResolution(600);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&w))
        return false;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(46); // about 5.5 points at 600 dpi
    p.setFont(f);
    for (int page = 0; page < count; ++page) {
        // A new page is started only before each page after the first, so count pages give exactly
        // count pages.
        if (page > 0)
            w.newPage();
        drawPage(p, page);
    }
    // The result of end() is returned, so a failure while finishing the file also gives false.
    return p.end();
}

} // namespace

bool writePlainPdf(const QString& path, const std::vector<QStringList>& pages)
{
    return writePages(path, int(pages.size()), [&pages](QPainter& p, int page) {
        // Lines start 300 pixels (about 12.7 mm) from the top, 200 pixels from the left, and each
        // line steps down 94 pixels, about 4 mm.
        qreal y = 300;
        for (const QString& line : pages[size_t(page)]) {
            p.drawText(QPointF(200, y), line);
            y += 94;
            if (y > 4800) // a page holds about 48 lines; more wrap to the top again
                y = 300;
        }
    });
}

bool writePlainPdf(const QString& path, const LaidOutReport& report)
{
    return writePages(path, report.pageCount(), [&report](QPainter& p, int page) {
        for (const PagePrimitive& prim : report.pages[size_t(page)].primitives) {
            const QRectF r(prim.x * PxPerMm, prim.y * PxPerMm, prim.w * PxPerMm, prim.h * PxPerMm);
            switch (prim.kind) {
            case PagePrimitive::Kind::Text:
            case PagePrimitive::Kind::VerticalText:
            case PagePrimitive::Kind::StackedText:
                // Text of every kind is drawn unrotated and unstacked, with its baseline at the
                // box's lower left.
                p.drawText(QPointF(r.left(), r.bottom()), prim.text);
                break;
            case PagePrimitive::Kind::Line:
                // A line is the box's diagonal, so a horizontal one has zero height and a vertical
                // one zero width.
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case PagePrimitive::Kind::Box:
                p.drawRect(r);
                break;
            case PagePrimitive::Kind::Shade:
                p.fillRect(r, Qt::lightGray);
                break;
            case PagePrimitive::Kind::Image:
                break;
            }
        }
    });
}

} // namespace bench
