// Print form of the legal norms table.
#include "SrcRirivoderov/tables/IMBPR005.h"

// Lines sort by ANOREAV then CODIGO, although Ano is the third column printed. Decreto Lei takes
// the default format and alignment of ReferenceColumn.
const ReferenceTableReport& TIMBFPR005::definition()
{
    static const ReferenceTableReport r{
        QStringLiteral("Normativos Legais"),
        QStringLiteral("IMBNORMATIVOS"),
        {QStringLiteral("ANOREAV"), QStringLiteral("CODIGO")},
        {
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, ValueFormat::Integer},
            {QStringLiteral("Coeficiente"), QStringLiteral("COEFIC"), 25, ValueFormat::General, -1,
             Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("Ano"), QStringLiteral("ANOREAV"), 15, ValueFormat::Plain, -1,
             Qt::AlignHCenter | Qt::AlignVCenter},
            {QStringLiteral("Decreto Lei"), QStringLiteral("DECLEI"), 30},
        }};
    return r;
}
