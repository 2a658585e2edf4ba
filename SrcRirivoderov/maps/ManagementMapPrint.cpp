// A management map printed: the four maps' print units joined to the shared layout.
#include "SrcRirivoderov/maps/ManagementMapPrint.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/maps/IMBPR032.h"
#include "SrcRirivoderov/maps/IMBPR033.h"
#include "SrcRirivoderov/maps/IMBPR034.h"
#include "SrcRirivoderov/maps/IMBPR035.h"
#include "SrcRirivoderov/maps/MapSelection.h"

namespace ManagementMapPrint {

const MapLayout& layoutOf(ManagementMap map, SelectionBreak breakBy)
{
    // Only CostCentre picks the "A" form; Account and None both take the account form.
    const bool costCentre = breakBy == SelectionBreak::CostCentre;
    switch (map) {
    case ManagementMap::Depreciation:
        return costCentre ? TIMBFPR032A::definition() : TIMBFPR032::definition();
    case ManagementMap::Acquisitions:
        return costCentre ? TIMBFPR033A::definition() : TIMBFPR033::definition();
    case ManagementMap::Revaluations:
        // The revaluations map has a single form, so breakBy is ignored here; checkListing refuses
        // any break but None for it before printing.
        return TIMBFPR034::definition();
    case ManagementMap::Disposals:
        return costCentre ? TIMBFPR035A::definition() : TIMBFPR035::definition();
    }
    // Reached only by an enum value outside the four cases.
    return TIMBFPR032::definition();
}

Expected<TableDataSource> read(QSqlDatabase company, ManagementMap map, const MapOptions& options)
{
    switch (map) {
    case ManagementMap::Depreciation:
        return TIMBFPR032::read(company, options);
    case ManagementMap::Acquisitions:
        return TIMBFPR033::read(company, options);
    case ManagementMap::Revaluations:
        return TIMBFPR034::read(company, options);
    case ManagementMap::Disposals:
        return TIMBFPR035::read(company, options);
    }
    // Reached only by an enum value outside the four cases; the message is empty.
    return unexpected(QString());
}

MapLayout::Heading headingOf(ManagementMap map, const MapOptions& options)
{
    MapLayout::Heading h;
    switch (map) {
    case ManagementMap::Depreciation:
        h.titleValue = options.year;
        break;
    case ManagementMap::Acquisitions:
        // E.g. from "2020" and to "2024" print "2020 a 2024" after the title.
        h.titleValue = options.acquisitionFrom + QStringLiteral(" a ") + options.acquisitionTo;
        break;
    case ManagementMap::Revaluations:
        // No title value, so build prints the title alone, although these options carry an
        // acquisition range.
        break;
    case ManagementMap::Disposals:
        h.titleValue = options.disposalYear;
        break;
    }
    h.orderCaption = SelectionEcho::orderCaption(options.order);
    h.echo = MapSelection::echo(map, options);
    return h;
}

Expected<LaidOutReport> print(QSqlDatabase company, ManagementMap map, const MapOptions& options,
                              const MapLayout::Frame& frame)
{
    // The checks run before read, so a refused listing or year never queries the company database.
    if (const Expected<void> listing = options.checkListing(map); !listing)
        return unexpected(listing.error());
    if (const Expected<void> years = options.checkYears(map); !years)
        return unexpected(years.error());
    // A database error comes back as the message to show.
    const Expected<TableDataSource> lines = read(company, map, options);
    if (!lines)
        return unexpected(lines.error());
    return layoutOf(map, options.breakBy).layOut(frame, headingOf(map, options), *lines);
}

Expected<LaidOutReport> print(const AppContext& ctx, ManagementMap map, const MapOptions& options)
{
    // The same checks run before frameOf, which queries user rights and group names, so refused
    // options cost no query. The inner print repeats them for callers that supply their own frame.
    if (const Expected<void> listing = options.checkListing(map); !listing)
        return unexpected(listing.error());
    if (const Expected<void> years = options.checkYears(map); !years)
        return unexpected(years.error());
    const Expected<MapLayout::Frame> frame = MapLayout::frameOf(ctx, options.breakBy);
    if (!frame)
        return unexpected(frame.error());
    // The lines are read from the same accounting database that gave the frame its group names.
    return print(ctx.accounting(), map, options, *frame);
}

} // namespace ManagementMapPrint
