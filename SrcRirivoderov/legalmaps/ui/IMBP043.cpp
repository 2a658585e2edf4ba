// The legal map window TIMBF043: the shared window on map "33.18".
#include "SrcRirivoderov/legalmaps/ui/IMBP043.h"

TIMBF043::TIMBF043(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map33_18, ctx, dialogs, parent, std::move(terminate))
{
}
