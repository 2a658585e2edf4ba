// The kinds of item a band holds.
#pragma once

enum class ItemKind
{
    Text,         // a fixed or callback-set text (a label)
    Field,        // a value of the band's current row
    VerticalText, // text written top to bottom
    Line,         // a straight line from the rect's top-left to its bottom-right (horizontal or vertical)
    Box,          // a rectangle outline, optionally filled
    Shade,        // a filled area without outline
    Image         // a picture scaled into its rect, keeping its proportions
};
