// Print layout of map 32.1 for tangible assets ("Mapa 32.1").
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"

class TIMBFPR044
{
public:
    static const LegalMapLayout& definition();
    // The layout both maps 32.1 share, for map with its third title (TIMBFPR045 is the intangible one).
    static LegalMapLayout map32_1(LegalMap map, const QString& kindTitle);
    // The map as the user's work tables hold it, for the map year.
    static Expected<LaidOutReport> print(const AppContext& ctx, const QString& year)
    {
        return definition().print(ctx, year);
    }
};
