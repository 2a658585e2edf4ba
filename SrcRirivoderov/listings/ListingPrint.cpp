// The asset listing's three reports joined to their print forms.
#include "SrcRirivoderov/listings/ListingPrint.h"

#include "SrcRirivoderov/assets/SelectionEcho.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/listings/IMBPR023.h"
#include "SrcRirivoderov/listings/IMBPR023A.h"
#include "SrcRirivoderov/listings/IMBPR023B.h"

namespace ListingPrint {

// This keeps two cases apart. A failed query passes on its own error, while a query that finds no
// row fails with the fixed message.
Expected<void> checkParameters(QSqlDatabase company)
{
    const Expected<bool> found = ParametersGateway::registo1Exists(company);
    if (!found)
        return unexpected(found.error());
    if (!*found)
        return unexpected(QStringLiteral("Parâmetros Gerais Inexistentes ..."));
    return {};
}

MapLayout::Heading headingOf(const ListingOptions& options)
{
    MapLayout::Heading h;
    h.orderCaption = SelectionEcho::orderCaption(options.order);
    h.echo = SelectionEcho::lines(options.criteria);
    return h;
}

Expected<LaidOutReport> print(QSqlDatabase company, const ListingOptions& options,
                              const MapLayout::Frame& frame, const QString& workingYear)
{
    // Options are checked before the heading is built or anything is read, so rejected options
    // never query the database.
    if (const Expected<void> ok = options.check(); !ok)
        return unexpected(ok.error());
    const MapLayout::Heading heading = headingOf(options);
    // The complete listing is read with the working year's names and moved into layOut.
    if (options.report() == ListingReport::Complete) {
        Expected<CompleteListing> listing = TIMBFPR023::read(company, options, workingYear);
        if (!listing)
            return unexpected(listing.error());
        return TIMBFPR023::layOut(frame, heading, std::move(*listing));
    }
    // Both simple reports read the same lines through TIMBFPR023A::read. Only the layout chosen
    // below differs.
    const Expected<TableDataSource> lines = TIMBFPR023A::read(company, options);
    if (!lines)
        return unexpected(lines.error());
    // report() gives CostCentre only when the break is CostCentre. Every other simple listing uses
    // the account layout.
    const MapLayout& layout =
        options.report() == ListingReport::CostCentre ? TIMBFPR023B::definition() : TIMBFPR023A::definition();
    return layout.layOut(frame, heading, *lines);
}

Expected<LaidOutReport> print(const AppContext& ctx, const ListingOptions& options)
{
    // This check runs before frameOf, so rejected options fail before any frame is built. The
    // other print overload checks them again.
    if (const Expected<void> ok = options.check(); !ok)
        return unexpected(ok.error());
    // The complete listing's frame is asked with SelectionBreak::None. The simple listings' frames
    // are asked with their own break, so the group names match the lines' grouping.
    const Expected<MapLayout::Frame> frame = MapLayout::frameOf(
        ctx, options.report() == ListingReport::Complete ? SelectionBreak::None : options.breakBy);
    if (!frame)
        return unexpected(frame.error());
    return print(ctx.accounting(), options, *frame, ctx.session.workingYear);
}

} // namespace ListingPrint
