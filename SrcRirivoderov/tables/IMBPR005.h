// Print form of the legal norms table (IMBNORMATIVOS): "Normativos Legais".
#pragma once

#include "SrcRirivoderov/tables/ReferenceTableReport.h"

class TIMBFPR005
{
public:
    // Columns "Código", "Coeficiente", "Ano", "Decreto Lei"; by revaluation year, then code.
    static const ReferenceTableReport& definition();
    static Expected<LaidOutReport> print(const AppContext& ctx) { return definition().print(ctx); }
};
