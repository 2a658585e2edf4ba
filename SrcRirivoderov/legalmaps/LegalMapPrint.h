// A legal map on the open session: its work tables filled for a map year, then laid out.
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMap.h"
#include "SrcRirivoderov/reports/WorkTableFill.h"
#include "platform/report/LaidOutReport.h"

class AppContext;

namespace LegalMapPrint {

// Builds the map into the session user's work tables (accounts of the session's working year; a Modelo 32
// for scope, with the installation's settings); the build's messages go to the session's dialogs, with a
// beep, as they arise.
Expected<FillResult> fill(const AppContext& ctx, LegalMap map, const QString& year,
                          const FillControl& control, const Modelo32Scope& scope = {});
// Lays the map out from the user's work tables, for the map year (and Modelo 32's scope) printed in its
// header.
Expected<LaidOutReport> layOut(const AppContext& ctx, LegalMap map, const QString& year,
                               const Modelo32Scope& scope = {});

} // namespace LegalMapPrint
