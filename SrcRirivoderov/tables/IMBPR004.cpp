// Print form of the branches table.
#include "SrcRirivoderov/tables/IMBPR004.h"

// Code takes 20 mm. The designation takes 80 mm from x 22 to x 102, top-aligned and wrapping.
// Lines follow CODIGO.
const ReferenceTableReport& TIMBFPR004::definition()
{
    static const ReferenceTableReport r{
        QStringLiteral("Sucursais"),
        QStringLiteral("IMBSUCURSAL"),
        {QStringLiteral("CODIGO")},
        {
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, ValueFormat::Integer},
            {QStringLiteral("Designação"), QStringLiteral("DESIGN"), 80, ValueFormat::Plain, -1,
             Qt::AlignLeft | Qt::AlignVCenter, true},
        }};
    return r;
}
