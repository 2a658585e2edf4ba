// The legal map window TIMBF043 "Mapa 33.18".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF043 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF043(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
