// The management map window TIMBF033: the shared window on the map "Mapa de Aquisições".
#include "SrcRirivoderov/maps/ui/IMBP033.h"

TIMBF033::TIMBF033(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : ManagementMapWindow(ManagementMap::Acquisitions, ctx, dialogs, parent, std::move(terminate))
{
}
