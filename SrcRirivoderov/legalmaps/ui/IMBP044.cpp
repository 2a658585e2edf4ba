// The legal map window TIMBF044: the shared window on map "32.1 - Corpóreo".
#include "SrcRirivoderov/legalmaps/ui/IMBP044.h"

TIMBF044::TIMBF044(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map32_1Tangible, ctx, dialogs, parent, std::move(terminate))
{
}
