// The rates form TIMBF002 "Taxas de Amortização e Reavaliações": IMBTAXAS, codes 1 to 999.
#pragma once

#include "SrcRirivoderov/tables/ui/ReferenceTableForm.h"

class TIMBF002 : public ReferenceTableForm
{
    Q_OBJECT
public:
    TIMBF002(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
};
