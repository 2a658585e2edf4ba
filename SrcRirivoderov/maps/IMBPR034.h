// Print layout of the revaluations map, TIMBFPR034, with the map's lines: one per revaluation row.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class TIMBFPR034
{
public:
    static const MapLayout& definition();
    // One line per revaluation row (NORMLEG above 0) of a selected asset whose ANOAQUI lies in the
    // acquisition years: year, decree, coefficient, increase and revalued gross value. By account, then
    // code or designation as ordered, an asset's rows by year. One query joining records and rows.
    static Expected<TableDataSource> read(QSqlDatabase company, const MapOptions& options);
};
