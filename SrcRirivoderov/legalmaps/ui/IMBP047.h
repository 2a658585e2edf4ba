// The legal map window TIMBF047 "Modelo 32 (DR 25/2009)".
#pragma once

#include "SrcRirivoderov/legalmaps/ui/LegalMapWindow.h"

class TIMBF047 : public LegalMapWindow
{
    Q_OBJECT
public:
    TIMBF047(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});
};
