// One thing drawn on a laid-out page: text, line, box, shaded area or image, in page millimetres.
#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>

struct PagePrimitive
{
    enum class Kind : std::uint8_t
    {
        Text,
        VerticalText,
        StackedText,
        Line,
        Box,
        Shade,
        Image
    };
    enum Flag : std::uint8_t
    {
        WordWrap = 1,
        Clip = 2,
        HasNumber = 4
    };

    Kind kind = Kind::Text;
    std::uint8_t flags = 0;
    std::uint16_t style = 0;          // index into LaidOutReport::styles
    std::int32_t name = -1;           // index into LaidOutReport::names (the item's name), -1 for none
    std::int32_t image = -1;          // index into LaidOutReport::images
    std::uint32_t alignment = 0;      // Qt::Alignment
    float x = 0, y = 0, w = 0, h = 0; // page millimetres
    QString text;
    double number = 0.0; // the amount behind the text, when HasNumber

    QRectF rect() const { return QRectF(x, y, w, h); }
    bool isText() const
    {
        return kind == Kind::Text || kind == Kind::VerticalText || kind == Kind::StackedText;
    }
    bool has(Flag f) const { return (flags & f) != 0; }
};
