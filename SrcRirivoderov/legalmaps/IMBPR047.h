// Print layout of Modelo 32 ("Mapa de Depreciações e Amortizações").
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"

class TIMBFPR047
{
public:
    static const LegalMapLayout& definition();
    // The map as the user's work tables hold it, for the map year, nature and method.
    static Expected<LaidOutReport> print(const AppContext& ctx, const QString& year,
                                         const Modelo32Scope& scope)
    {
        return definition().print(ctx, year, scope);
    }
};
