// The legal map window TIMBF045 "Mapa 32.1 - Incorpóreo".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF045 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF045(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
