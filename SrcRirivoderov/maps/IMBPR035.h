// Print layouts of the disposals map: TIMBFPR035 (grouped by account) and TIMBFPR035A (grouped by cost
// centre), with the map's lines as both print them.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class TIMBFPR035
{
public:
    static const MapLayout& definition();
    // One line per selected asset disposed of (ALIENADO "S") in the disposal year: its disposal value
    // (VALORALIENA); the accumulated depreciation, net value and gross value of its last yearly row of the
    // year of its DATALIENA (0 without one); and the gain or loss, disposal value less net value. The
    // selection's records in the map's order, then their yearly rows (by lists of codes when few).
    static Expected<TableDataSource> read(QSqlDatabase company, const MapOptions& options);
};

class TIMBFPR035A
{
public:
    static const MapLayout& definition();
};
