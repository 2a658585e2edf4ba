// The management map window TIMBF034 "Mapa de Reavaliações".
#pragma once

#include "SrcRirivoderov/maps/ui/ManagementMapWindow.h"

class TIMBF034 : public ManagementMapWindow
{
    Q_OBJECT
public:
    TIMBF034(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
