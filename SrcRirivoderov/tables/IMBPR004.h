// Print form of the branches table (IMBSUCURSAL): "Sucursais".
#pragma once

#include "SrcRirivoderov/tables/ReferenceTableReport.h"

class TIMBFPR004
{
public:
    // Columns "Código", "Designação"; one line per branch in code order.
    static const ReferenceTableReport& definition();
    static Expected<LaidOutReport> print(const AppContext& ctx) { return definition().print(ctx); }
};
