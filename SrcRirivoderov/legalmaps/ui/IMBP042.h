// The legal map window TIMBF042 "Mapa 33.17".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF042 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF042(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
