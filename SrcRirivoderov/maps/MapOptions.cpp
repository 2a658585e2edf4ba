// The management maps' options: defaults and the checks made before printing.
#include "SrcRirivoderov/maps/MapOptions.h"

#include "SrcRirivoderov/data/SessionContext.h"

MapOptions MapOptions::defaults(ManagementMap map, const SessionContext& session)
{
    MapOptions o;
    // The criteria defaults of the map variant for this session; the switch then sets only the
    // map's own fields.
    o.criteria = SelectionCriteria::defaults(SelectionVariant::Map, session);
    switch (map) {
    case ManagementMap::Depreciation:
        // Only this map defaults to order by official code; checkListing refuses that order for
        // the other maps.
        o.order = SelectionOrder::OfficialCode;
        o.year = session.workingYear;
        break;
    case ManagementMap::Acquisitions:
        o.acquisitionFrom = session.workingYear;
        o.acquisitionTo = session.workingYear;
        break;
    case ManagementMap::Revaluations:
        // Revaluations has no cost-centre form, so it must print without a break, as checkListing
        // requires. Its range starts at "1900", the lowest text checkYear takes.
        o.breakBy = SelectionBreak::None;
        o.acquisitionFrom = QStringLiteral("1900");
        o.acquisitionTo = session.workingYear;
        break;
    case ManagementMap::Disposals:
        o.disposalYear = session.workingYear;
        break;
    }
    return o;
}

Expected<void> MapOptions::checkYears(ManagementMap map) const
{
    // The same checks the windows make on leaving their fields, so options set elsewhere are
    // refused with the same messages.
    switch (map) {
    case ManagementMap::Depreciation:
        if (const Expected<int> y = ManagementMaps::mapYear(year); !y)
            return unexpected(y.error());
        return {};
    case ManagementMap::Acquisitions:
    case ManagementMap::Revaluations: {
        // From is checked on its own first, so a bad from reports an invalid year rather than an
        // invalid range.
        if (const MapYearCheck c = ManagementMaps::leaveAcquisitionFrom(acquisitionFrom); !c.accepted())
            return unexpected(c.message);
        if (const MapYearCheck c = ManagementMaps::leaveAcquisitionTo(acquisitionFrom, acquisitionTo);
            !c.accepted())
            return unexpected(c.message);
        return {};
    }
    case ManagementMap::Disposals:
        if (const Expected<int> y = ManagementMaps::disposalYear(disposalYear); !y)
            return unexpected(y.error());
        return {};
    }
    return {};
}

Expected<void> MapOptions::checkListing(ManagementMap map) const
{
    const ManagementMapInfo& info = ManagementMaps::info(map);
    // Refuses a map with a break that has none, or a map without a break that has one.
    // Depreciation with None gives true == true and is refused. Revaluations with None gives false
    // == true and passes, and with Account gives false == false and is refused.
    if (info.hasBreak() == (breakBy == SelectionBreak::None))
        return unexpected(
            info.hasBreak()
                ? QStringLiteral("O %1 agrupa por conta ou por centro de custo.").arg(info.caption)
                : QStringLiteral("O %1 não tem quebra.").arg(info.caption));
    if (order == SelectionOrder::OfficialCode && map != ManagementMap::Depreciation)
        return unexpected(QStringLiteral("O %1 não tem a ordem por código oficial.").arg(info.caption));
    return {};
}
