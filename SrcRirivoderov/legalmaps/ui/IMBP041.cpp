// The legal map window TIMBF041: the shared window on map "33.15".
#include "SrcRirivoderov/legalmaps/ui/IMBP041.h"

TIMBF041::TIMBF041(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map33_15, ctx, dialogs, parent, std::move(terminate))
{
}
