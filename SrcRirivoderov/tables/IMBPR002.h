// Print form of the rates table (IMBTAXAS): "Taxas de Amortização e Reavaliações".
#pragma once

#include "SrcRirivoderov/tables/ReferenceTableReport.h"

class TIMBFPR002
{
public:
    // Columns "Código", "Taxa (%)"; one line per rate in code order.
    static const ReferenceTableReport& definition();
    static Expected<LaidOutReport> print(const AppContext& ctx) { return definition().print(ctx); }
};
