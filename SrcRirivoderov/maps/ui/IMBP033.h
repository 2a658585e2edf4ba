// The management map window TIMBF033 "Mapa de Aquisições".
#pragma once

#include "SrcRirivoderov/maps/ui/ManagementMapWindow.h"

class TIMBF033 : public ManagementMapWindow
{
    Q_OBJECT
public:
    TIMBF033(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
