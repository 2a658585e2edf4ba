// Font metrics for layout and drawing, independent of the output device.
#pragma once

#include "platform/report/PrimitiveStyle.h"

#include <QFont>
#include <QHash>
#include <QString>

// Fonts are sized in hundredths of a millimetre, so that text measures the same on screen, paper and PDF.
class TextMeasure
{
public:
    static constexpr double UnitsPerMm = 100.0;

    static QFont font(const PrimitiveStyle& style);
    // Height of text wrapped at widthMm, in millimetres.
    double wrappedHeightMm(const PrimitiveStyle& style, const QString& text, double widthMm);
    double widthMm(const PrimitiveStyle& style, const QString& text);
    double lineHeightMm(const PrimitiveStyle& style);

private:
    const QFont& cached(const PrimitiveStyle& style);
    QHash<PrimitiveStyle, QFont> m_fonts;
};
