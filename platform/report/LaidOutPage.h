// One laid-out page: its bands in print order and the primitives they hold.
#pragma once

#include "platform/report/PagePrimitive.h"
#include "platform/report/PlacedBand.h"

#include <vector>

struct LaidOutPage
{
    int number = 1;
    std::vector<PlacedBand> bands;
    std::vector<PagePrimitive> primitives;
};
