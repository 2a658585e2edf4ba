// The management map window TIMBF034: the shared window on the map "Mapa de Reavaliações".
#include "SrcRirivoderov/maps/ui/IMBP034.h"

TIMBF034::TIMBF034(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : ManagementMapWindow(ManagementMap::Revaluations, ctx, dialogs, parent, std::move(terminate))
{
}
