// Draws laid-out pages on any QPainter: screen, printer, PDF, PNG or SVG.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <vector>

class QPainter;

class PageRenderer
{
public:
    explicit PageRenderer(const LaidOutReport& report) : m_report(report) {}

    // Draws page pageIndex with its top-left corner at originPx, pxPerMm device pixels per millimetre.
    // Paints the sheet white first when paper is true.
    void draw(QPainter& painter, int pageIndex, double pxPerMm, QPointF originPx = QPointF(0, 0),
              bool paper = true) const;

    // Fonts of one style, and the advances of the glyphs drawn so far, kept from page to page.
    struct StyleFonts
    {
        bool ready = false;
        QFont font;
        QRawFont raw;
        std::vector<float> advances; // by glyph index; negative until known
    };

private:
    StyleFonts& fontsOf(int style) const;

    const LaidOutReport& m_report;
    mutable std::vector<StyleFonts> m_fonts;
};
