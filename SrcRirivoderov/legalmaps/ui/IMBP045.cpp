// The legal map window TIMBF045: the shared window on map "32.1 - Incorpóreo".
#include "SrcRirivoderov/legalmaps/ui/IMBP045.h"

TIMBF045::TIMBF045(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Map32_1Intangible, ctx, dialogs, parent, std::move(terminate))
{
}
