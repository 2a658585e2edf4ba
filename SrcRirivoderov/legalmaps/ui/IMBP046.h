// The legal map window TIMBF046 "Mapa 33.6".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF046 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF046(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
