// Print form of the official codes table (IMBCODOFIC): "Códigos Oficiais".
#pragma once

#include "SrcRirivoderov/tables/ReferenceTableReport.h"

class TIMBFPR003
{
public:
    // Columns "Código", "Designação", "C.Tab", "C.Div", "C.Grupo", "Taxa até 1990", "Taxa Actual".
    static const ReferenceTableReport& definition();
    static Expected<LaidOutReport> print(const AppContext& ctx) { return definition().print(ctx); }
};
