// The legal map window TIMBF046: the shared window on map "33.6".
#include "SrcRirivoderov/legalmaps/ui/IMBP046.h"

TIMBF046::TIMBF046(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map33_6, ctx, dialogs, parent, std::move(terminate))
{
}
