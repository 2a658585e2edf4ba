// The management map window TIMBF035: the shared window on the map "Mapa de Alienações".
#include "SrcRirivoderov/maps/ui/IMBP035.h"

TIMBF035::TIMBF035(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : ManagementMapWindow(ManagementMap::Disposals, ctx, dialogs, parent, std::move(terminate))
{
}
