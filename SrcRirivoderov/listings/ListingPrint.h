// The asset listing printed: its options checked, the chosen report's data read from the company database
// and laid out by its print form, on the open session or on a database with a frame given.
#pragma once

#include "SrcRirivoderov/listings/ListingOptions.h"
#include "SrcRirivoderov/maps/MapLayout.h"
#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QSqlDatabase>

class AppContext;

namespace ListingPrint {

// What the listing window's first activation looks for: the general parameters' row REGISTO = 1. Fails
// with "Parâmetros Gerais Inexistentes ..." when it is missing (nothing can be listed then).
Expected<void> checkParameters(QSqlDatabase company);

// What the page header prints: the order in force ("Numérica" or "Alfabética") and every criterion.
MapLayout::Heading headingOf(const ListingOptions& options);

// Checks the options, reads the chosen report's data (names of workingYear) and lays it out with the frame,
// whose group names are those of the options' break. Fails with the message to show.
Expected<LaidOutReport> print(QSqlDatabase company, const ListingOptions& options,
                              const MapLayout::Frame& frame, const QString& workingYear);
// The same on the open session: its company database, frame and working year.
Expected<LaidOutReport> print(const AppContext& ctx, const ListingOptions& options);

} // namespace ListingPrint
