// The print layout of map 32.1 for intangible assets ("Mapa 32.2"): map 32.1's layout with its own title.
#include "SrcRirivoderov/legalmaps/IMBPR045.h"

#include "SrcRirivoderov/legalmaps/IMBPR044.h"

const LegalMapLayout& TIMBFPR045::definition()
{
    static const LegalMapLayout layout =
        TIMBFPR044::map32_1(LegalMap::Map32_1Intangible, QStringLiteral("RIRIVODEROV INCORPÓREO"));
    return layout;
}
