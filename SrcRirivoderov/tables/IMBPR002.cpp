// Print form of the rates table.
#include "SrcRirivoderov/tables/IMBPR002.h"

// The definition is built once, on the first call, and shared afterwards. Code takes 20 mm at x 0;
// the rate takes 25 mm from x 22, right-aligned with 2 decimals. Lines follow CODIGO.
const ReferenceTableReport& TIMBFPR002::definition()
{
    static const ReferenceTableReport r{
        QStringLiteral("Taxas de Amortização e Reavaliações"),
        QStringLiteral("IMBTAXAS"),
        {QStringLiteral("CODIGO")},
        {
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 20, ValueFormat::Integer},
            {QStringLiteral("Taxa (%)"), QStringLiteral("TAXA"), 25, ValueFormat::Number, 2,
             Qt::AlignRight | Qt::AlignVCenter},
        }};
    return r;
}
