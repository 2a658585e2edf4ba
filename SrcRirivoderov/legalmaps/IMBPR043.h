// Print layout of map 33.18 ("Mapa 33.18").
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"

class TIMBFPR043
{
public:
    static const LegalMapLayout& definition();
    // The map as the user's work tables hold it, for the map year.
    static Expected<LaidOutReport> print(const AppContext& ctx, const QString& year)
    {
        return definition().print(ctx, year);
    }
};
