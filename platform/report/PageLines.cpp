// The texts of a laid-out page grouped into visual lines.
#include "platform/report/PageLines.h"

#include <algorithm>

std::vector<PageLines::Line> PageLines::of(const LaidOutPage& page)
{
    // Millimetres. A line's yMm stays at its first text's centre, so the texts are compared with
    // that centre. For example, centres 10.0, 10.8 and 11.5 give two lines: 11.5 is 1.5 mm below
    // 10.0.
    constexpr double Tolerance = 1.0;
    std::vector<const PagePrimitive*> texts;
    for (const PagePrimitive& p : page.primitives)
        if (p.isText() && !p.text.isEmpty())
            texts.push_back(&p);
    auto centre = [](const PagePrimitive* p) {
        // Turned texts count from their top, where they start.
        if (p->kind != PagePrimitive::Kind::Text)
            return double(p->y) + 1.5;
        return double(p->y) + double(p->h) / 2;
    };
    // A stable sort keeps the primitives' own order for equal centres, and again for equal x
    // within a line below.
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const PagePrimitive* a, const PagePrimitive* b) { return centre(a) < centre(b); });
    std::vector<Line> lines;
    for (const PagePrimitive* p : texts) {
        const double c = centre(p);
        if (lines.empty() || c - lines.back().yMm > Tolerance) {
            Line l;
            l.yMm = c;
            lines.push_back(l);
        }
        lines.back().texts.push_back(p);
    }
    for (Line& l : lines)
        std::stable_sort(l.texts.begin(), l.texts.end(),
                         [](const PagePrimitive* a, const PagePrimitive* b) { return a->x < b->x; });
    return lines;
}
