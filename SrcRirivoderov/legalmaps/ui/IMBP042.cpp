// The legal map window TIMBF042: the shared window on map "33.17".
#include "SrcRirivoderov/legalmaps/ui/IMBP042.h"

TIMBF042::TIMBF042(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map33_17, ctx, dialogs, parent, std::move(terminate))
{
}
