// Paper, orientation and margins of a report page, in millimetres.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

struct PageSetup
{
    enum class Paper
    {
        A4,
        Letter
    };
    enum class Orientation
    {
        Portrait,
        Landscape
    };

    Paper paper = Paper::Letter;
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};

    static PageSetup make(Paper p, Orientation o, double margin)
    {
        PageSetup s;
        s.paper = p;
        s.orientation = o;
        s.marginsMm = QMarginsF(margin, margin, margin, margin);
        return s;
    }

    // The whole sheet in millimetres, turned for landscape.
    QSizeF sizeMm() const
    {
        const QSizeF portrait = paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
        return orientation == Orientation::Portrait ? portrait : portrait.transposed();
    }

    // The printable area inside the margins, in page coordinates.
    QRectF bodyMm() const { return QRectF(QPointF(0, 0), sizeMm()).marginsRemoved(marginsMm); }
};
