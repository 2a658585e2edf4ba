// Print layout of the asset listing grouped by cost centre, TIMBFPR023B; its lines are TIMBFPR023A's.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"

class TIMBFPR023B
{
public:
    static const MapLayout& definition();
};
