// The legal map window TIMBF041 "Mapa 33.15".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF041 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF041(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
