// Print form of the official codes table.
#include "SrcRirivoderov/tables/IMBPR003.h"

// Seven columns take 14+86+11+11+15+23+21 = 181 mm, plus six gaps of 2 mm, for 193 mm in all. Only
// Designação wraps; the rest clip.
const ReferenceTableReport& TIMBFPR003::definition()
{
    // The alignments are read only while building the static, on the first call.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    static const ReferenceTableReport r{
        QStringLiteral("Códigos Oficiais"),
        QStringLiteral("IMBCODOFIC"),
        {QStringLiteral("CODIGO")},
        {
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 14, ValueFormat::Integer},
            {QStringLiteral("Designação"), QStringLiteral("DESIGN"), 86, ValueFormat::Plain, -1,
             Qt::AlignLeft | Qt::AlignVCenter, true},
            {QStringLiteral("C.Tab"), QStringLiteral("CODTAB"), 11, ValueFormat::Plain, -1, centre},
            {QStringLiteral("C.Div"), QStringLiteral("CODDIV"), 11, ValueFormat::Plain, -1, centre},
            {QStringLiteral("C.Grupo"), QStringLiteral("CODGRP"), 15, ValueFormat::Plain, -1, centre},
            {QStringLiteral("Taxa até 1990"), QStringLiteral("TAXAATE90"), 23, ValueFormat::Number, 2, right},
            {QStringLiteral("Taxa Actual"), QStringLiteral("TAXAACTUAL"), 21, ValueFormat::Number, 2, right},
        }};
    return r;
}
