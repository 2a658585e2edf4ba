// The print layout of map 33.17 ("Mapa 33.17"): titles, columns and total line.
#include "SrcRirivoderov/legalmaps/IMBPR042.h"

// Builds the description of map 33.17 once and returns the same read-only layout on every call. It
// sets three title lines, the code and designation rules, a total taken from one column's sum, its
// caption, and sixteen columns numbered (1) to (16) in print order. Each Amount column carries a
// valor key equal to its printed number, which is how the total formula finds its sum. Unlike map
// 33.15, designations follow the Stored rule and the last-page caption flag is left at its
// default.
const LegalMapLayout& TIMBFPR042::definition()
{
    // Initialised on the first call only, thread-safely by the language rules; the lambda runs
    // once per program and every later call reuses its result.
    static const LegalMapLayout layout = [] {
        using K = LegalMapColumn::Kind;
        LegalMapLayout l;
        l.map = LegalMap::Map33_17;
        l.titles = QStringList{QStringLiteral("Elementos do Activo Ruvovovided corpóreo reavaliados"),
                               QStringLiteral("ao abrigo do Decreto lei 31/98 de 11 Fevereiro, quando"),
                               QStringLiteral("TOTALMENTE REINTEGRADOS")};
        l.codeRule = LegalMapLayout::CodeRule::Plain;
        l.designationRule = LegalMapLayout::DesignationRule::Stored;
        // Only the sum under key 13 counts: with column (13) summing 500.00 the printed total is
        // 500.00, and a missing key yields 0.0 from QHash::value, so the total is then 0.00.
        l.total = [](const QHash<int, double>& t) { return t.value(13); };
        l.totalCaption =
            QStringLiteral("Aumento das reintegrações resultante da reavaliação [ Total da coluna (13) ]  (a "
                           "preencher apenas no último mapa de cada Exercício");
        // Widths are in millimetres; the sixteen columns add up to 239 mm, narrower than map
        // 33.15's 273.5 mm, so a width change here shifts every column to its right.
        l.columns.push_back(
            {.kind = K::Code,
             .widthMm = 10,
             .heading = QStringList{QStringLiteral("Cód."), QStringLiteral("Tabel"), QStringLiteral("Anex"),
                                    QStringLiteral("Dec."), QStringLiteral("Reg."), QStringLiteral("2/90")},
             .number = QStringLiteral("(1)")});
        l.columns.push_back(
            {.kind = K::Designation,
             .widthMm = 40,
             .heading = QStringList{QStringLiteral("Descrição"), QStringLiteral("os elementos do activo"),
                                    QStringLiteral("Ruvovovided corporeo")},
             .number = QStringLiteral("(2)")});
        // Columns (3) and (4) are centred here, and (3) is also printed vertically; both share the
        // span1 text "Ano".
        l.columns.push_back({.kind = K::AnoAqui,
                             .widthMm = 7,
                             .heading = QStringList{QStringLiteral("Aquisição")},
                             .number = QStringLiteral("(3)"),
                             .span1 = QStringLiteral("Ano"),
                             .vertical = true,
                             .centred = true});
        l.columns.push_back(
            {.kind = K::IniUtil,
             .widthMm = 7,
             .heading = QStringList{QStringLiteral("Ini"), QStringLiteral("cio"), QStringLiteral("Util")},
             .number = QStringLiteral("(4)"),
             .span1 = QStringLiteral("Ano"),
             .centred = true});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("De Aquisição"), QStringLiteral("ou da Última"),
                                    QStringLiteral("Reavaliação"), QStringLiteral("Efectuada")},
             .number = QStringLiteral("(5)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .valor = 5,
             .summed = true});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("Reavaliação ao"), QStringLiteral("Abrigo do "),
                                    QStringLiteral("Dec.Lei 31/98")},
             .number = QStringLiteral("(6)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .valor = 6,
             .summed = true});
        // Columns (7) to (9) are Blank kind at 6 mm each: they print a heading, a number and a
        // shared span1 but set no valor and are not summed.
        l.columns.push_back(
            {.kind = K::Blank,
             .widthMm = 6,
             .heading = QStringList{QStringLiteral("Dec."), QStringLiteral("até"), QStringLiteral("1996")},
             .number = QStringLiteral("(7)"),
             .span1 = QStringLiteral("Vida Últil")});
        l.columns.push_back({.kind = K::Blank,
                             .widthMm = 6,
                             .heading = QStringList{QStringLiteral("Es"), QStringLiteral("pe"),
                                                    QStringLiteral("ra"), QStringLiteral("da")},
                             .number = QStringLiteral("(8)"),
                             .span1 = QStringLiteral("Vida Últil")});
        l.columns.push_back(
            {.kind = K::Blank,
             .widthMm = 6,
             .heading = QStringList{QStringLiteral("T"), QStringLiteral("o"), QStringLiteral("t"),
                                    QStringLiteral("a"), QStringLiteral("l")},
             .number = QStringLiteral("(9)"),
             .span1 = QStringLiteral("Vida Últil")});
        // Column (10) is the only Expected column in this layout, 18 mm wide to hold its five
        // heading lines.
        l.columns.push_back(
            {.kind = K::Expected,
             .widthMm = 18,
             .heading = QStringList{QStringLiteral("Taxa média"), QStringLiteral("Nrº 2 do Art.4)"),
                                    QStringLiteral("Taxa Máxima"), QStringLiteral("Nrº 2 do Art.5)"),
                                    QStringLiteral("Dec.Lei /98")},
             .number = QStringLiteral("(10)")});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")},
             .number = QStringLiteral("(11)"),
             .span1 = QStringLiteral("Reintegrações actualizadas corrigidas"),
             .valor = 11,
             .summed = true});
        // The rate column (12) sets no valor and is not summed, so it sits between two summed
        // amount columns without a sum of its own.
        l.columns.push_back({.kind = K::Rate,
                             .widthMm = 8,
                             .heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("(%)")},
                             .number = QStringLiteral("(12)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas corrigidas"),
                             .span2 = QStringLiteral("Do exercício")});
        // Valor 13 is the key the total formula reads; change both together or the printed total
        // falls to 0.00.
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Valores")},
                             .number = QStringLiteral("(13)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas corrigidas"),
                             .span2 = QStringLiteral("Do exercício"),
                             .valor = 13,
                             .summed = true});
        // The numbers "(14)=(11)+(13)" and "(15)=(6)-(14)" are only printed labels; nothing in
        // this layout computes them, and each column still takes its own valor key, 14 and 15.
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Acumuladas")},
                             .number = QStringLiteral("(14)=(11)+(13)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas corrigidas"),
                             .valor = 14,
                             .summed = true});
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Activo"), QStringLiteral("ririvoderov"),
                                                    QStringLiteral("(Valores"), QStringLiteral("Líquidos)")},
                             .number = QStringLiteral("(15)=(6)-(14)"),
                             .valor = 15,
                             .summed = true});
        // The closing column (16) is Blank and not summed, as in map 33.15.
        l.columns.push_back({.kind = K::Blank,
                             .widthMm = 8,
                             .heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("Acumu"),
                                                    QStringLiteral("ladas")},
                             .number = QStringLiteral("(16)")});
        return l;
    }();
    // The reference points at the static, so it stays valid for the life of the program.
    return layout;
}
