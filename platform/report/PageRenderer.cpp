// Draws laid-out pages on a QPainter.
#include "platform/report/PageRenderer.h"

#include "platform/report/TextMeasure.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <cmath>
#include <functional>
#include <vector>

namespace {
constexpr double U = TextMeasure::UnitsPerMm;

QRectF units(const PagePrimitive& p)
{
    return QRectF(p.x * U, p.y * U, p.w * U, p.h * U);
}

// Single-line texts placed from the font's own glyphs and advances, without Qt's text layout (report texts
// are short lines of Latin script), and gathered into one glyph run per style and baseline: a row of
// twenty amounts goes to the paint engine as one call. Several times cheaper than drawText on PDF and
// raster devices.
class GlyphBatch
{
public:
    using FontsOf = std::function<PageRenderer::StyleFonts&(int)>;
    using SetColor = std::function<void(const QColor&)>;

    GlyphBatch(QPainter& painter, FontsOf fonts, SetColor setColor, const LaidOutReport& report)
        : m_painter(painter), m_fontsOf(std::move(fonts)), m_setColor(std::move(setColor)), m_report(report)
    {
    }
    ~GlyphBatch() { flush(); }

    // Adds one text; false when the font lacks one of its characters (the caller then uses drawText,
    // which finds a fallback font), or when insideOnly and the text would reach out of r (the caller then
    // clips it).
    bool add(int style, const QRectF& r, Qt::Alignment a, const QString& text, bool insideOnly = false)
    {
        PageRenderer::StyleFonts& f = m_fontsOf(style);
        m_glyphs = f.raw.glyphIndexesForString(text);
        if (m_glyphs.isEmpty() || m_glyphs.size() != text.size())
            return false;
        m_advances.resize(m_glyphs.size());
        double width = 0;
        for (qsizetype i = 0; i < m_glyphs.size(); ++i) {
            const quint32 g = m_glyphs.at(i);
            if (g == 0)
                return false;
            if (g >= f.advances.size())
                f.advances.resize(size_t(g) + 64, -1.0f);
            if (f.advances[g] < 0)
                f.advances[g] = float(f.raw.advancesForGlyphIndexes(QList<quint32>{g}).value(0).x());
            m_advances[size_t(i)] = f.advances[g];
            width += f.advances[g];
        }
        double left = r.left();
        if (a & Qt::AlignRight)
            left = r.right() - width;
        else if (a & Qt::AlignHCenter)
            left = r.left() + (r.width() - width) / 2;
        const double ascent = f.raw.ascent(), descent = f.raw.descent();
        double baseline = r.top() + ascent;
        if (a & Qt::AlignBottom)
            baseline = r.bottom() - descent;
        else if (a & Qt::AlignVCenter)
            baseline = r.top() + (r.height() - (ascent + descent)) / 2 + ascent;
        if (insideOnly && (left < r.left() - 0.5 || left + width > r.right() + 0.5 ||
                           baseline - ascent < r.top() - 0.5 || baseline + descent > r.bottom() + 0.5))
            return false;
        if (style != m_style || std::fabs(baseline - m_baseline) > 0.5)
            flush();
        m_style = style;
        m_baseline = baseline;
        // Blank glyphs only move the pen: they are left out (their advance kept), sparing the PDF writer a
        // positioned glyph each; readers infer word breaks from the gap, as they do for most producers.
        double x = left;
        for (qsizetype i = 0; i < m_glyphs.size(); ++i) {
            const ushort c = text.at(i).unicode();
            if (c != ' ' && c != 0x00A0 && c != 0x202F) {
                m_runGlyphs.append(m_glyphs.at(i));
                m_runPositions.append(QPointF(x, 0));
            }
            x += m_advances[size_t(i)];
        }
        return true;
    }

    void flush()
    {
        if (m_runGlyphs.isEmpty())
            return;
        m_setColor(m_report.styles[size_t(m_style)].color);
        QGlyphRun run;
        run.setRawFont(m_fontsOf(m_style).raw);
        run.setGlyphIndexes(m_runGlyphs);
        run.setPositions(m_runPositions);
        m_painter.drawGlyphRun(QPointF(0, m_baseline), run);
        m_runGlyphs.clear();
        m_runPositions.clear();
    }

private:
    QPainter& m_painter;
    FontsOf m_fontsOf;
    SetColor m_setColor;
    const LaidOutReport& m_report;
    int m_style = -1;
    double m_baseline = 0;
    QList<quint32> m_glyphs;
    std::vector<float> m_advances;
    QList<quint32> m_runGlyphs;
    QList<QPointF> m_runPositions;
};

} // namespace

PageRenderer::StyleFonts& PageRenderer::fontsOf(int style) const
{
    if (m_fonts.size() != m_report.styles.size())
        m_fonts.assign(m_report.styles.size(), StyleFonts());
    StyleFonts& f = m_fonts[size_t(style)];
    if (!f.ready) {
        f.font = TextMeasure::font(m_report.styles[size_t(style)]);
        f.raw = QRawFont::fromFont(f.font);
        f.ready = true;
    }
    return f;
}

void PageRenderer::draw(QPainter& painter, int pageIndex, double pxPerMm, QPointF originPx, bool paper) const
{
    if (pageIndex < 0 || pageIndex >= m_report.pageCount())
        return;
    const LaidOutPage& page = m_report.pages[size_t(pageIndex)];
    painter.save();
    painter.translate(originPx);
    // Page coordinates are hundredths of a millimetre from here on; fonts are sized in the same unit.
    painter.scale(pxPerMm / U, pxPerMm / U);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (paper) {
        const QSizeF s = m_report.page.sizeMm();
        painter.fillRect(QRectF(0, 0, s.width() * U, s.height() * U), Qt::white);
    }

    // Glyph runs keep their text only where the engine draws them as text (PDF) or as pixels (raster);
    // others (SVG) would turn them into outlines, so they get ordinary text.
    const QPaintEngine* engine = painter.paintEngine();
    const bool glyphRuns =
        engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::Raster);
    // One pen for texts, lines and boxes: texts change only its colour, lines and boxes only its colour and
    // width (flat caps suit lines, mitre joins boxes). QPainter ignores setting an equal pen, so a run of
    // black texts and rules costs the paint engine no state change; a pen per primitive made PDF writers
    // repeat the whole line state before every rule.
    QPen pen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const auto setColor = [&](const QColor& c) {
        pen.setColor(c);
        painter.setPen(pen);
    };
    const auto setRule = [&](const QColor& c, double width) {
        pen.setColor(c);
        pen.setWidthF(width);
        painter.setPen(pen);
    };
    auto useFont = [&](int style) {
        painter.setFont(fontsOf(style).font);
        setColor(m_report.styles[size_t(style)].color);
    };
    const auto fonts = [this](int style) -> StyleFonts& { return fontsOf(style); };
    GlyphBatch batch(painter, fonts, setColor, m_report);

    for (const PagePrimitive& p : page.primitives) {
        const PrimitiveStyle& st = m_report.styles[p.style];
        const QRectF r = units(p);
        const Qt::Alignment align = Qt::Alignment(int(p.alignment));
        const bool plainLine =
            glyphRuns && !p.has(PagePrimitive::WordWrap) && !p.text.contains(QLatin1Char('\n'));
        // A clipped text that lies inside its rectangle needs no clip.
        if (p.kind == PagePrimitive::Kind::Text && plainLine &&
            batch.add(p.style, r, align, p.text, p.has(PagePrimitive::Clip)))
            continue;
        batch.flush();
        switch (p.kind) {
        case PagePrimitive::Kind::Text: {
            useFont(p.style);
            int flags = int(p.alignment);
            if (p.has(PagePrimitive::WordWrap))
                flags |= Qt::TextWordWrap;
            if (p.has(PagePrimitive::Clip)) {
                painter.save();
                painter.setClipRect(r, Qt::IntersectClip);
                GlyphBatch clipped(painter, fonts, setColor, m_report);
                if (!plainLine || !clipped.add(p.style, r, align, p.text))
                    painter.drawText(r, flags, p.text);
                clipped.flush();
                painter.restore();
            } else {
                painter.drawText(r, flags | Qt::TextDontClip, p.text);
            }
            break;
        }
        case PagePrimitive::Kind::VerticalText: {
            useFont(p.style);
            // Turned a quarter clockwise: reads top to bottom.
            painter.save();
            painter.translate(r.right(), r.top());
            painter.rotate(90);
            painter.drawText(QRectF(0, 0, r.height(), r.width()), int(p.alignment) | Qt::TextDontClip,
                             p.text);
            painter.restore();
            break;
        }
        case PagePrimitive::Kind::StackedText: {
            useFont(p.style);
            QString stacked;
            for (qsizetype i = 0; i < p.text.size(); ++i) {
                if (i > 0)
                    stacked += QLatin1Char('\n');
                stacked += p.text.at(i);
            }
            painter.drawText(r, int(p.alignment) | Qt::TextDontClip, stacked);
            break;
        }
        case PagePrimitive::Kind::Line: {
            setRule(st.penColor, st.penWidthMm * U);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PagePrimitive::Kind::Box: {
            setRule(st.penColor, st.penWidthMm * U);
            painter.setBrush(st.fillColor.isValid() ? QBrush(st.fillColor) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PagePrimitive::Kind::Shade:
            painter.fillRect(r, st.fillColor.isValid() ? st.fillColor : QColor(Qt::lightGray));
            break;
        case PagePrimitive::Kind::Image: {
            const QImage& img = m_report.images[size_t(p.image)];
            const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            const QRectF target(r.left() + (r.width() - s.width()) / 2,
                                r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
            painter.drawImage(target, img);
            break;
        }
        }
    }
    batch.flush();
    painter.restore();
}
