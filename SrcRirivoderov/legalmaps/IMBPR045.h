// Print layout of map 32.1 for intangible assets ("Mapa 32.2").
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"

class TIMBFPR045
{
public:
    static const LegalMapLayout& definition();
    // The map as the user's work tables hold it, for the map year.
    static Expected<LaidOutReport> print(const AppContext& ctx, const QString& year)
    {
        return definition().print(ctx, year);
    }
};
