// The legal norms form TIMBF005 "Normativos Legais": IMBNORMATIVOS by revaluation year, then code.
#pragma once

#include "SrcRirivoderov/tables/ui/ReferenceTableForm.h"

class TIMBF005 : public ReferenceTableForm
{
    Q_OBJECT
public:
    TIMBF005(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
};
