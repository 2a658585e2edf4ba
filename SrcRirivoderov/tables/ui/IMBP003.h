// The official codes form TIMBF003 "Códigos Oficiais": IMBCODOFIC, codes 1 to 99999.
#pragma once

#include "SrcRirivoderov/tables/ui/ReferenceTableForm.h"

class TIMBF003 : public ReferenceTableForm
{
    Q_OBJECT
public:
    TIMBF003(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
};
