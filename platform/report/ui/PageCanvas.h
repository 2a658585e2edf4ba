// The widget that shows one laid-out page at a zoom, on a grey desk.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QWidget>

class PageCanvas : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Desk = 12; // pixels of desk around the sheet

    explicit PageCanvas(const LaidOutReport& report, QWidget* parent = nullptr);

    void setPage(int index);
    int page() const { return m_page; }
    // 1.0 draws the page at its real size on this screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pixelsPerMm() const;
    // The zoom at which the sheet fills width (or width and height) pixels, desk included.
    double zoomForWidth(int width) const;
    double zoomForPage(const QSize& area) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LaidOutReport& m_report;
    int m_page = 0;
    double m_zoom = 1.0;
};
