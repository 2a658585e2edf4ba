// What a management map's window holds when it prints: the selection criteria, the listing options and the
// map's own year fields, with each map's defaults.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "SrcRirivoderov/maps/ManagementMap.h"

#include <QString>

struct SessionContext;

struct MapOptions
{
    SelectionCriteria criteria; // the disposals map has no "Alienados? : ": its flag is left out
    SelectionBreak breakBy = SelectionBreak::Account; // None only for the revaluations map
    SelectionOrder order = SelectionOrder::Numeric;   // OfficialCode only for the depreciation map
    QString year;                                     // depreciation: "Exercício de : "
    QString acquisitionFrom, acquisitionTo; // acquisitions, revaluations: "C/ Ano Aquisição de : "
    QString disposalYear;                   // disposals: "C/ Ano Alienação de : "

    // A map window's first activation: the maps' criteria, the map's options, its years from the session.
    static MapOptions defaults(ManagementMap map, const SessionContext& session);

    // The year fields as printing checks them, before any query runs: the depreciation year, both
    // acquisition years and their order, or the disposal year. Fails with the message the field shows.
    Expected<void> checkYears(ManagementMap map) const;
    // The options the map takes: a break for maps with one, the official-code order only on the
    // depreciation map. Fails with a message naming the option.
    Expected<void> checkListing(ManagementMap map) const;
};
