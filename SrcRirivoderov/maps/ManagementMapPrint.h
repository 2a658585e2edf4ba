// A management map printed: its options checked, its lines read set-based from the company database and
// laid out by the print form of its break, on the open session or on a database with a frame given.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/report/TableDataSource.h"

#include <QSqlDatabase>

class AppContext;

namespace ManagementMapPrint {

// The print form of a map for a break: the account form, the cost-centre form, or the revaluations map's
// only form.
const MapLayout& layoutOf(ManagementMap map, SelectionBreak breakBy);

// The map's lines as its print forms print them (its print unit's read).
Expected<TableDataSource> read(QSqlDatabase company, ManagementMap map, const MapOptions& options);

// What the page header prints of the options: the title's year(s), the order in force and the echo.
MapLayout::Heading headingOf(ManagementMap map, const MapOptions& options);

// Checks the options (listing and years, before any query), reads the lines and lays them out with the
// frame. Fails with the message to show.
Expected<LaidOutReport> print(QSqlDatabase company, ManagementMap map, const MapOptions& options,
                              const MapLayout::Frame& frame);
// The same on the open session: its company database and frame, the group names of the working year.
Expected<LaidOutReport> print(const AppContext& ctx, ManagementMap map, const MapOptions& options);

} // namespace ManagementMapPrint
