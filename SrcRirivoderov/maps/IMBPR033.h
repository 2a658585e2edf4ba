// Print layouts of the acquisitions map: TIMBFPR033 (grouped by account) and TIMBFPR033A (grouped by cost
// centre), with the map's lines as both print them.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class TIMBFPR033
{
public:
    static const MapLayout& definition();
    // One line per selected asset whose ANOAQUI lies in the acquisition years (as text): its acquisition
    // value (VALAQUI) and current value (VALORACTUAL). One query.
    static Expected<TableDataSource> read(QSqlDatabase company, const MapOptions& options);
};

class TIMBFPR033A
{
public:
    static const MapLayout& definition();
};
