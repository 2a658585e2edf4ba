// The branches form TIMBF004 "Sucursais": IMBSUCURSAL, codes 1 to 9999.
#pragma once

#include "SrcRirivoderov/tables/ui/ReferenceTableForm.h"

class TIMBF004 : public ReferenceTableForm
{
    Q_OBJECT
public:
    TIMBF004(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
};
