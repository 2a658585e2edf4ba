// The management map window TIMBF032: the shared window on the map "Mapa de Reintegrações".
#include "SrcRirivoderov/maps/ui/IMBP032.h"

TIMBF032::TIMBF032(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : ManagementMapWindow(ManagementMap::Depreciation, ctx, dialogs, parent, std::move(terminate))
{
}
