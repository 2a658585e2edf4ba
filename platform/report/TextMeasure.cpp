// Font metrics for layout and drawing.
#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <cmath>

QFont TextMeasure::font(const PrimitiveStyle& style)
{
    QFont f(style.fontFamily);
    // Points to hundredths of a millimetre.
    f.setPixelSize(std::max(1, int(std::lround(style.fontSize * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" stays two letters, so text read back from a PDF (search, copy, pdftotext) is the
    // text that was printed. Latin text needs no shaping, and drawing is faster without it.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

const QFont& TextMeasure::cached(const PrimitiveStyle& style)
{
    auto it = m_fonts.find(style);
    if (it == m_fonts.end())
        it = m_fonts.insert(style, font(style));
    return it.value();
}

double TextMeasure::wrappedHeightMm(const PrimitiveStyle& style, const QString& text, double widthMm)
{
    const QFontMetricsF fm(cached(style));
    const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * UnitsPerMm, 1e9), Qt::TextWordWrap, text);
    return r.height() / UnitsPerMm;
}

double TextMeasure::widthMm(const PrimitiveStyle& style, const QString& text)
{
    return QFontMetricsF(cached(style)).horizontalAdvance(text) / UnitsPerMm;
}

double TextMeasure::lineHeightMm(const PrimitiveStyle& style)
{
    return QFontMetricsF(cached(style)).height() / UnitsPerMm;
}
