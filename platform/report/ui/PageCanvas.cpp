// The widget that shows one laid-out page.
#include "platform/report/ui/PageCanvas.h"

#include "platform/report/PageRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

PageCanvas::PageCanvas(const LaidOutReport& report, QWidget* parent) : QWidget(parent), m_report(report)
{
    // paintEvent fills its whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With a fixed size the scroll area keeps the canvas at sizeHint, so the zoom sets the
    // scrolled area.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double PageCanvas::pixelsPerMm() const
{
    // At 96 dpi and zoom 1.0 this is 96 / 25.4, about 3.78 pixels per millimetre.
    return m_zoom * logicalDpiX() / 25.4;
}

double PageCanvas::zoomForWidth(int width) const
{
    const double mm = m_report.page.sizeMm().width();
    // The desk on both sides is taken off first; e.g. A4 at 210 mm and 96 dpi in 818 pixels gives
    // (818 − 24) / 793.7, about 1.0. Never below 0.05.
    return std::max(0.05, (width - 2.0 * Desk) / (mm * logicalDpiX() / 25.4));
}

double PageCanvas::zoomForPage(const QSize& area) const
{
    const QSizeF mm = m_report.page.sizeMm();
    const double byWidth = (area.width() - 2.0 * Desk) / (mm.width() * logicalDpiX() / 25.4);
    const double byHeight = (area.height() - 2.0 * Desk) / (mm.height() * logicalDpiY() / 25.4);
    // The smaller of the two zooms makes the whole sheet fit.
    return std::max(0.05, std::min(byWidth, byHeight));
}

void PageCanvas::setPage(int index)
{
    m_page = index;
    update();
}

void PageCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.05, 8.0);
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PageCanvas::sizeHint() const
{
    const QSizeF mm = m_report.page.sizeMm();
    const double px = pixelsPerMm();
    return QSize(int(std::ceil(mm.width() * px)) + 2 * Desk, int(std::ceil(mm.height() * px)) + 2 * Desk);
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    // A page index out of range leaves only the grey desk.
    if (m_page < 0 || m_page >= m_report.pageCount())
        return;
    const QSizeF mm = m_report.page.sizeMm();
    const double px = pixelsPerMm();
    const QRectF sheet(Desk, Desk, mm.width() * px, mm.height() * px);
    // A darker rectangle offset 3 pixels down and right, drawn before the page.
    painter.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
    PageRenderer(m_report).draw(painter, m_page, px, sheet.topLeft());
}
