// The print layout of map 32.1 ("Mapa 32.1"): titles, columns and total line; the tangible and the
// intangible map differ only in their third title.
#include "SrcRirivoderov/legalmaps/IMBPR044.h"

// Returns a fresh layout by value on each call. TIMBFPR044 and TIMBFPR045 each call it once from a
// static local, so both maps get the same fifteen columns and differ only in map and in the third
// title line.
LegalMapLayout TIMBFPR044::map32_1(LegalMap map, const QString& kindTitle)
{
    using K = LegalMapColumn::Kind;
    LegalMapLayout l;
    l.map = map;
    // kindTitle becomes the last of the three title lines, and it is the only title text that
    // differs between the tangible and intangible maps.
    l.titles = QStringList{QStringLiteral("Elementos do activo não reavaliados"),
                           QStringLiteral("( incluindo os em estado de uso )"), kindTitle};
    l.codeRule = LegalMapLayout::CodeRule::ZeroPadded;
    l.designationRule = LegalMapLayout::DesignationRule::OfficialOrTerrenos;
    // Column widths in print order are 10+50+8+8+6+20.5+7+20.5+9+20.5+20.5+10+8+20.5+20.5 = 239
    // mm. Widening one column widens the whole table by the same amount unless another column
    // shrinks.
    l.columns.push_back(
        {.kind = K::Code,
         .widthMm = 10,
         .heading = QStringList{QStringLiteral("Cód."), QStringLiteral("Tabel"), QStringLiteral("Anex"),
                                QStringLiteral("Dec."), QStringLiteral("Reg."), QStringLiteral("2/90")},
         .number = QStringLiteral("(1)")});
    l.columns.push_back(
        {.kind = K::Designation,
         .widthMm = 50,
         .heading = QStringList{QStringLiteral("Descrição do Activo"), QStringLiteral("Ruvovovided")},
         .number = QStringLiteral("(2)")});
    // Only column (3) is vertical. Columns (3) and (4) are centred and column (5) is not.
    l.columns.push_back({.kind = K::AnoAqui,
                         .widthMm = 8,
                         .heading = QStringList{QStringLiteral("Aquisição")},
                         .number = QStringLiteral("(3)"),
                         .span1 = QStringLiteral("D a t a"),
                         .vertical = true,
                         .centred = true});
    l.columns.push_back({.kind = K::IniUtil,
                         .widthMm = 8,
                         .heading = QStringList{QStringLiteral("Ano")},
                         .number = QStringLiteral("(4)"),
                         .span1 = QStringLiteral("Inicio Util."),
                         .centred = true});
    l.columns.push_back({.kind = K::Month,
                         .widthMm = 6,
                         .heading = QStringList{QStringLiteral("Mês")},
                         .number = QStringLiteral("(5)"),
                         .span1 = QStringLiteral("Inicio Util.")});
    // Each Amount column's valor equals the number in its label: (6), (8), (10) and (11). All four
    // are summed. The Expected column (7) and the Rate column (9) carry no valor and are not
    // summed.
    l.columns.push_back({.kind = K::Amount,
                         .widthMm = 20.5,
                         .heading = QStringList{QStringLiteral("Valor"), QStringLiteral("Aquisição")},
                         .number = QStringLiteral("(6)"),
                         .valor = 6,
                         .summed = true});
    l.columns.push_back(
        {.kind = K::Expected,
         .widthMm = 7,
         .heading = QStringList{QStringLiteral("Anos"), QStringLiteral("Util"), QStringLiteral("Prev")},
         .number = QStringLiteral("(7)")});
    // Columns (8) to (11) repeat the identical span1 text, and (9) and (10) repeat the identical
    // span2. A change to one of these strings has to be made on every column that shares it.
    l.columns.push_back(
        {.kind = K::Amount,
         .widthMm = 20.5,
         .heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")},
         .number = QStringLiteral("(8)"),
         .span1 = QStringLiteral("Reintegrações actualizadas"),
         .valor = 8,
         .summed = true});
    l.columns.push_back({.kind = K::Rate,
                         .widthMm = 9,
                         .heading = QStringList{QStringLiteral("Taxa")},
                         .number = QStringLiteral("(9)"),
                         .span1 = QStringLiteral("Reintegrações actualizadas"),
                         .span2 = QStringLiteral("Do exercício")});
    l.columns.push_back({.kind = K::Amount,
                         .widthMm = 20.5,
                         .heading = QStringList{QStringLiteral("Valores")},
                         .number = QStringLiteral("(10)"),
                         .span1 = QStringLiteral("Reintegrações actualizadas"),
                         .span2 = QStringLiteral("Do exercício"),
                         .valor = 10,
                         .summed = true});
    l.columns.push_back({.kind = K::Amount,
                         .widthMm = 20.5,
                         .heading = QStringList{QStringLiteral("Acumuladas")},
                         .number = QStringLiteral("(11)"),
                         .span1 = QStringLiteral("Reintegrações actualizadas"),
                         .valor = 11,
                         .summed = true});
    // Columns (12) to the last are Blank. They have headings but no valor and no summed flag.
    l.columns.push_back(
        {.kind = K::Blank,
         .widthMm = 10,
         .heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("Perd."), QStringLiteral("Acum.")},
         .number = QStringLiteral("(12)")});
    l.columns.push_back({.kind = K::Blank,
                         .widthMm = 8,
                         .heading = QStringList{QStringLiteral("Ano")},
                         .number = QStringLiteral("(13)"),
                         .span1 = QStringLiteral("Mais Valias")});
    l.columns.push_back({.kind = K::Blank,
                         .widthMm = 20.5,
                         .heading = QStringList{QStringLiteral("Montante")},
                         .number = QStringLiteral("(14)"),
                         .span1 = QStringLiteral("Mais Valias")});
    // This last column is the only one without a number string.
    l.columns.push_back(
        {.kind = K::Blank,
         .widthMm = 20.5,
         .heading = QStringList{QStringLiteral("Reintegrações"), QStringLiteral("e Amortizações"),
                                QStringLiteral("não aceites")}});
    // Unlike map 33.6, this layout sets no total or totalCaption.
    return l;
}

const LegalMapLayout& TIMBFPR044::definition()
{
    static const LegalMapLayout layout =
        map32_1(LegalMap::Map32_1Tangible, QStringLiteral("RIRIVODEROV CORPÓREO"));
    return layout;
}
