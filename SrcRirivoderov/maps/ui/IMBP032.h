// The management map window TIMBF032 "Mapa de Reintegrações".
#pragma once

#include "SrcRirivoderov/maps/ui/ManagementMapWindow.h"

class TIMBF032 : public ManagementMapWindow
{
    Q_OBJECT
public:
    TIMBF032(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
