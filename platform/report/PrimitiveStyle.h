// The look shared by many page primitives: font, colours and pen, kept once per report.
#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

struct PrimitiveStyle
{
    QString fontFamily;
    double fontSize = 8.0; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    double penWidthMm = 0.2;
    QColor penColor = Qt::black;
    QColor fillColor; // invalid: none

    bool operator==(const PrimitiveStyle& o) const
    {
        return fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold && italic == o.italic &&
               color == o.color && penWidthMm == o.penWidthMm && penColor == o.penColor &&
               fillColor == o.fillColor;
    }
};

inline size_t qHash(const PrimitiveStyle& s, size_t seed = 0)
{
    return qHashMulti(seed, s.fontFamily, s.fontSize, s.bold, s.italic, s.color.rgba(), s.penWidthMm,
                      s.penColor.rgba(), s.fillColor.isValid() ? s.fillColor.rgba() : 0u);
}
