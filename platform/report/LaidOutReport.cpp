// A report laid out into pages.
#include "platform/report/LaidOutReport.h"

// Collects the texts of every text primitive in stored order, including empty ones. An
// out-of-range page index gives an empty list.
QStringList LaidOutReport::pageTexts(int pageIndex) const
{
    QStringList out;
    if (pageIndex < 0 || pageIndex >= pageCount())
        return out;
    for (const PagePrimitive& p : pages[size_t(pageIndex)].primitives)
        if (p.isText())
            out << p.text;
    return out;
}
