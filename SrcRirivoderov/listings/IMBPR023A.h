// Print layout of the asset listing grouped by report-grouping account, TIMBFPR023A, with the lines both
// grouped listings print.
#pragma once

#include "SrcRirivoderov/listings/ListingOptions.h"
#include "SrcRirivoderov/maps/MapLayout.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class TIMBFPR023A
{
public:
    static const MapLayout& definition();
    // One line per selected asset in the listing's order: the columns of the grouped listings with
    // AGRUPACONTA and CCUSTO, amounts as numbers (a missing amount counts as 0). One query.
    static Expected<TableDataSource> read(QSqlDatabase company, const ListingOptions& options);
};
