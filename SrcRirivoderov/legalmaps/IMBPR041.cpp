// The print layout of map 33.15 ("Mapa 33.15"): titles, columns and total line.
#include "SrcRirivoderov/legalmaps/IMBPR041.h"

// Builds the column and title description of map 33.15 once and gives every caller the same
// read-only layout. The lambda fills a LegalMapLayout in print order: four title lines, the code
// and designation rules, a total formula over the per-column sums, its caption, and sixteen
// columns numbered (1) to (16). Each Amount column carries a valor key equal to its printed
// number, and the total formula reads the sums by those keys. Nothing here reads data; the layout
// only describes how stored values are placed on the page.
const LegalMapLayout& TIMBFPR041::definition()
{
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe; later calls return the same object, so callers never get a fresh
    // copy to change.
    static const LegalMapLayout layout = [] {
        using K = LegalMapColumn::Kind;
        LegalMapLayout l;
        l.map = LegalMap::Map33_15;
        l.titles = QStringList{QStringLiteral("Elementos do Activo Ruvovovided corpóreo reavaliados"),
                               QStringLiteral("ao abrigo do Decreto lei 264/92 de 24 Novembro"),
                               QStringLiteral("NÃO TOTALMENTE REINTEGRADOS"),
                               QStringLiteral("RIRIVODEROV CORPÓREO")};
        l.codeRule = LegalMapLayout::CodeRule::Plain;
        l.designationRule = LegalMapLayout::DesignationRule::OfficialOrMessage;
        // The sums are keyed by valor, and QHash::value gives 0.0 for a missing key: with column
        // (12) summing 1000.00 and (15) summing 250.00 the total is 750.00, and with no sum under
        // 15 it is just 1000.00.
        l.total = [](const QHash<int, double>& t) { return t.value(12) - t.value(15); };
        l.totalCaption =
            QStringLiteral("Aumento das reintegrações resultante da reavaliação [Total da coluna (12) - "
                           "Total da coluna (15)] (a preencher apenas no último mapa de cada exercício)");
        // Set only in this layout; the map 33.17 layout leaves the flag at its default.
        l.captionWhiteButOnLastPage = true;
        // Widths are in millimetres and the sixteen columns add up to 273.5 mm, so widening one
        // column widens the printed row by the same amount unless another is narrowed.
        l.columns.push_back(
            {.kind = K::Code,
             .widthMm = 10,
             .heading = QStringList{QStringLiteral("Cód."), QStringLiteral("Tabel"), QStringLiteral("Anex"),
                                    QStringLiteral("Dec."), QStringLiteral("Reg."), QStringLiteral("2/90")},
             .number = QStringLiteral("(1)")});
        l.columns.push_back(
            {.kind = K::Designation,
             .widthMm = 42,
             .heading = QStringList{QStringLiteral("Descrição"), QStringLiteral("os elementos do activo"),
                                    QStringLiteral("Ruvovovided corporeo")},
             .number = QStringLiteral("(2)")});
        // The only column in this layout printed with vertical = true; columns (3) and (4) share
        // the span1 text "Ano".
        l.columns.push_back({.kind = K::AnoAqui,
                             .widthMm = 7,
                             .heading = QStringList{QStringLiteral("Aquisição")},
                             .number = QStringLiteral("(3)"),
                             .span1 = QStringLiteral("Ano"),
                             .vertical = true});
        l.columns.push_back(
            {.kind = K::IniUtil,
             .widthMm = 7,
             .heading = QStringList{QStringLiteral("Ini"), QStringLiteral("cio"), QStringLiteral("Util")},
             .number = QStringLiteral("(4)"),
             .span1 = QStringLiteral("Ano")});
        // Columns (5) to (8) repeat the same span1 text, and (6) to (8) also the same span2; every
        // Amount column sets valor equal to its printed number and summed = true.
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("De Aquisição"), QStringLiteral("Dec.Lei 264/92")},
             .number = QStringLiteral("(5)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .valor = 5,
             .summed = true});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("Dec.Lei 126/77"), QStringLiteral("ou Port. 20258")},
             .number = QStringLiteral("(6)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .span2 = QStringLiteral("De reavaliação"),
             .valor = 6,
             .summed = true});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("Dec.Lei 430/78"), QStringLiteral("ao 49/91")},
             .number = QStringLiteral("(7)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .span2 = QStringLiteral("De reavaliação"),
             .valor = 7,
             .summed = true});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("Dec.Lei 264/92"), QStringLiteral("ou Port. 20258")},
             .number = QStringLiteral("(8)"),
             .span1 = QStringLiteral("Valores do Activo Ruvovovided"),
             .span2 = QStringLiteral("De reavaliação"),
             .valor = 8,
             .summed = true});
        // Column (9) is of kind Expected and sets neither valor nor summed, so the total formula
        // has no key for it.
        l.columns.push_back(
            {.kind = K::Expected,
             .widthMm = 7,
             .heading = QStringList{QStringLiteral("Nro."), QStringLiteral("anos"), QStringLiteral("Util"),
                                    QStringLiteral("espe"), QStringLiteral("rada")},
             .number = QStringLiteral("(9)")});
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")},
             .number = QStringLiteral("(10)"),
             .span1 = QStringLiteral("Reintegrações actualizadas"),
             .valor = 10,
             .summed = true});
        // The rate column (11) sets no valor and is not summed, unlike the amount columns on
        // either side of it.
        l.columns.push_back({.kind = K::Rate,
                             .widthMm = 8,
                             .heading = QStringList{QStringLiteral("Taxa")},
                             .number = QStringLiteral("(11)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas"),
                             .span2 = QStringLiteral("Do exercício")});
        // Valor 12 is the key the total formula subtracts from; if this valor changes, the lambda
        // above must change with it.
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Valores")},
                             .number = QStringLiteral("(12)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas"),
                             .span2 = QStringLiteral("Do exercício"),
                             .valor = 12,
                             .summed = true});
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Acumuladas")},
                             .number = QStringLiteral("(13)"),
                             .span1 = QStringLiteral("Reintegrações actualizadas"),
                             .span2 = QStringLiteral("Do exercício"),
                             .valor = 13,
                             .summed = true});
        l.columns.push_back({.kind = K::Amount,
                             .widthMm = 20.5,
                             .heading = QStringList{QStringLiteral("Activo"), QStringLiteral("ririvoderov"),
                                                    QStringLiteral("(Valores"), QStringLiteral("Líquidos)")},
                             .number = QStringLiteral("(14)"),
                             .valor = 14,
                             .summed = true});
        // Valor 15 is the key the total formula subtracts; its five heading lines stack under the
        // number "(15)".
        l.columns.push_back(
            {.kind = K::Amount,
             .widthMm = 20.5,
             .heading = QStringList{QStringLiteral("Reintegrações"), QStringLiteral("Contidas"),
                                    QStringLiteral("na coluna (12)"), QStringLiteral("que são custo"),
                                    QStringLiteral("na totalidade")},
             .number = QStringLiteral("(15)"),
             .valor = 15,
             .summed = true});
        // The last column (16) is Blank kind: it prints a heading and number but sets no valor and
        // is not summed.
        l.columns.push_back({.kind = K::Blank,
                             .widthMm = 8,
                             .heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("Acumu"),
                                                    QStringLiteral("ladas")},
                             .number = QStringLiteral("(16)")});
        return l;
    }();
    // The reference points at the static, so it stays valid until the program ends.
    return layout;
}
