// The texts of a laid-out page grouped into visual lines, for the line-oriented exports (text, RTF).
#pragma once

#include "platform/report/LaidOutPage.h"

#include <vector>

class PageLines
{
public:
    struct Line
    {
        double yMm = 0;                          // centre of the line
        std::vector<const PagePrimitive*> texts; // left to right
    };

    // Texts whose vertical centres lie within a millimetre of each other share a line.
    static std::vector<Line> of(const LaidOutPage& page);
};
