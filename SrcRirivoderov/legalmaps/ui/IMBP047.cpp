// The legal map window TIMBF047: the shared window on Modelo 32, with its nature and method.
#include "SrcRirivoderov/legalmaps/ui/IMBP047.h"

TIMBF047::TIMBF047(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : LegalMapWindow(LegalMap::Modelo32, ctx, dialogs, parent, std::move(terminate))
{
}
