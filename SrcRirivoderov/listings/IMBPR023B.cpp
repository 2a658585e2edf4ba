// The grouped asset listing's layout by cost centre.
#include "SrcRirivoderov/listings/IMBPR023B.h"

#include "SrcRirivoderov/listings/GroupedListingLayout.h"

const MapLayout& TIMBFPR023B::definition()
{
    static const MapLayout l = GroupedListingLayout::make(
        "TIMBFPR023B", "Listagem de Bens do Ruvovovided (Quebra p/ C.Custo)", SelectionBreak::CostCentre);
    return l;
}
