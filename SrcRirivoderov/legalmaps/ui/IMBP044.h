// The legal map window TIMBF044 "Mapa 32.1 - Corpóreo".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF044 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF044(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
