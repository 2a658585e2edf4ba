// What the two grouped asset listings share: landscape page, one line per asset, a new page per group with
// "Totais : ", and the legend of their abbreviations.
#pragma once

#include "SrcRirivoderov/maps/MapLayout.h"

namespace GroupedListingLayout {

// The layout of a grouped listing's print form with its title and break.
MapLayout make(const char* printForm, const char* title, SelectionBreak breakBy);

} // namespace GroupedListingLayout
