// The kinds of band a report is made of, in the order a page uses them.
#pragma once

#include <QString>

enum class BandKind
{
    PageHeader,      // top of every page, the first included
    Child,           // under the page header on every page
    ColumnHeader,    // column captions on every page
    GroupHeader,     // when a group key changes
    Detail,          // once per row of the report's data
    SubDetailHeader, // before the rows of a sub-detail of one master row
    SubDetail,       // once per row of a sub-detail
    SubDetailFooter, // after the rows of a sub-detail
    GroupFooter,     // after the last row of a group
    Summary,         // once, after the last row
    PageFooter       // bottom of every page, the last included
};

// Stable names used by the structured exports (XML element attributes, CSV markers).
inline QString bandKindName(BandKind k)
{
    switch (k) {
    case BandKind::PageHeader:
        return QStringLiteral("pageHeader");
    case BandKind::Child:
        return QStringLiteral("child");
    case BandKind::ColumnHeader:
        return QStringLiteral("columnHeader");
    case BandKind::GroupHeader:
        return QStringLiteral("groupHeader");
    case BandKind::Detail:
        return QStringLiteral("detail");
    case BandKind::SubDetailHeader:
        return QStringLiteral("subDetailHeader");
    case BandKind::SubDetail:
        return QStringLiteral("subDetail");
    case BandKind::SubDetailFooter:
        return QStringLiteral("subDetailFooter");
    case BandKind::GroupFooter:
        return QStringLiteral("groupFooter");
    case BandKind::Summary:
        return QStringLiteral("summary");
    case BandKind::PageFooter:
        return QStringLiteral("pageFooter");
    }
    return {};
}

// Bands that repeat on every page rather than carry the report's lines.
inline bool isPageFurniture(BandKind k)
{
    return k == BandKind::PageHeader || k == BandKind::Child || k == BandKind::ColumnHeader ||
           k == BandKind::PageFooter;
}
