// The management map window TIMBF035 "Mapa de Alienações".
#pragma once

#include "SrcRirivoderov/maps/ui/ManagementMapWindow.h"

class TIMBF035 : public ManagementMapWindow
{
    Q_OBJECT
public:
    TIMBF035(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
