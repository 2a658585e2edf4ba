// Print layouts of the depreciation map: TIMBFPR032 (grouped by account) and TIMBFPR032A (grouped by cost
// centre), with the map's lines as both print them.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class TIMBFPR032
{
public:
    static const MapLayout& definition();
    // One line per selected asset: the record's current value, and the rate, months, year's depreciation,
    // accumulated depreciation and net value of its first yearly row of the map year (lower DETAIL), or
    // the record's rate, accumulated depreciation and net value with 0 months and 0 for the year when it
    // has none. The selection's records in the map's order, then their rows of the year (by lists of codes
    // when few).
    static Expected<TableDataSource> read(QSqlDatabase company, const MapOptions& options);
};

class TIMBFPR032A
{
public:
    static const MapLayout& definition();
};
