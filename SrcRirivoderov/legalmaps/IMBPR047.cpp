// The print layout of Modelo 32: the form's header with its nature and method boxes, its sixteen columns,
// the sections' headings above their lines.
#include "SrcRirivoderov/legalmaps/IMBPR047.h"

#include "platform/report/TextMeasure.h"

namespace {

// One choice of the form's header: a small box, crossed when chosen, and its caption; returns where the next
// one starts.
double choice(ReportBand& header, const QString& name, double x, double y, const QString& caption,
              bool chosen)
{
    // side is the box's edge in mm, and size is the caption's font size. The width measurement
    // below uses the same size, so the measured width matches the printed label.
    const double side = 2.6, size = 6.2;
    // The box is drawn for every choice; only the X depends on chosen. The X label is named name +
    // "X" so that it never shares a name with the caption label.
    header.add(ReportItem::box(QRectF(x, y + 0.6, side, side), 0.15));
    if (chosen)
        header
            .add(ReportItem::label(name + QStringLiteral("X"), QRectF(x, y + 0.3, side, side + 0.4),
                                   QStringLiteral("X"), Qt::AlignCenter))
            .withBold()
            .withSize(6.5);
    // The caption is measured in DejaVu Sans at 6.2, plus 1 mm of margin, and the next choice
    // starts 2 mm after it. Example: a caption measuring 20 mm gives w = 21, so the return value
    // is x + 2.6 + 0.8 + 21 + 2 = x + 26.4.
    TextMeasure measure;
    PrimitiveStyle style;
    style.fontFamily = QStringLiteral("DejaVu Sans");
    style.fontSize = size;
    const double w = measure.widthMm(style, caption) + 1;
    header.add(ReportItem::label(name, QRectF(x + side + 0.8, y, w, 3.8), caption)).withSize(size);
    return x + side + 0.8 + w + 2;
}

// Draws three blocks side by side within 19 mm of height. A 68 mm box on the left holds the NIF
// and the period. The titles and the two choice rows sit between x = 71 and width - 32. A 30 mm
// box sits against the right edge.
void drawHeader(ReportBand& header, double width, const QString& year, const LegalMapLayout::Frame& frame)
{
    header.add(ReportItem::box(QRectF(0, 0, 68, 19)));
    header
        .add(ReportItem::label(QStringLiteral("QRLabelNifTitulo"), QRectF(1.5, 0.6, 65, 3.5),
                               QStringLiteral("N.º DE IDENTIFICAÇÃO FISCAL")))
        .withSize(6);
    header.add(ReportItem::label(QStringLiteral("QRLabelNif"), QRectF(1.5, 3.8, 65, 5), frame.nif))
        .withBold()
        .withSize(9)
        .clip = true;
    // This rule at 9.5 mm splits the left box into a NIF half and a period half.
    header.add(ReportItem::line(QRectF(0, 9.5, 68, 0), 0.15));
    header
        .add(ReportItem::label(QStringLiteral("QRLabelPeriodoTitulo"), QRectF(1.5, 10, 65, 3.5),
                               QStringLiteral("PERÍODO DE TRIBUTAÇÃO")))
        .withSize(6);
    // Both %1 markers take the same year, so the period always covers that whole calendar year.
    // The year is printed as it is passed in.
    header
        .add(ReportItem::label(QStringLiteral("QRLabelPeriodo"), QRectF(1.5, 13.5, 65, 5),
                               QStringLiteral("01/01/%1 a 31/12/%1").arg(year)))
        .withBold()
        .withSize(8.5);

    // left leaves 3 mm after the 68 mm box, and right leaves 2 mm before the right-hand box.
    // Example: for a width of 280, the titles get 248 - 71 = 177 mm.
    const double left = 71, right = width - 32;
    header
        .add(ReportItem::label(QStringLiteral("QRLabelTitulo1"), QRectF(left, 0, right - left, 5),
                               QStringLiteral("MAPA DE DEPRECIAÇÕES E AMORTIZAÇÕES"), Qt::AlignCenter))
        .withBold()
        .withSize(10);
    header
        .add(ReportItem::label(QStringLiteral("QRLabelFirma"), QRectF(left, 5, right - left, 4),
                               frame.companyName, Qt::AlignCenter))
        .withSize(7)
        .clip = true;
    header
        .add(ReportItem::label(QStringLiteral("QRLabelNatureza"), QRectF(left, 10, 36, 3.8),
                               QStringLiteral("NATUREZA DOS ACTIVOS:")))
        .withBold()
        .withSize(6.5);
    // Choices start 1 mm after the 36 mm label. x is threaded through choice so that each box
    // follows the previous caption, in the order of Modelo32::natures(). A box is crossed only
    // where n equals the frame's nature, so at most one box per row is crossed.
    double x = left + 37;
    for (Modelo32Nature n : Modelo32::natures())
        x = choice(header, QStringLiteral("QRLabelNatureza_") + Modelo32::key(n), x, 10, Modelo32::caption(n),
                   n == frame.modelo32.nature);
    header
        .add(ReportItem::label(QStringLiteral("QRLabelMetodo"), QRectF(left, 14.8, 36, 3.8),
                               QStringLiteral("MÉTODO UTILIZADO:")))
        .withBold()
        .withSize(6.5);
    // x is reset to the same start so the method boxes begin directly under the first nature box.
    x = left + 37;
    for (Modelo32Method m : Modelo32::methods())
        x = choice(header, QStringLiteral("QRLabelMetodo_") + Modelo32::key(m), x, 14.8, Modelo32::caption(m),
                   m == frame.modelo32.method);

    // The right-hand box is 30 mm wide and 19 mm tall, the same height as the left box.
    header.add(ReportItem::box(QRectF(width - 30, 0, 30, 19)));
    header
        .add(ReportItem::label(QStringLiteral("QRLabelIRC"), QRectF(width - 30, 1, 30, 6),
                               QStringLiteral("IRC"), Qt::AlignCenter))
        .withBold()
        .withSize(11);
    header
        .add(ReportItem::label(QStringLiteral("QRLabelMapa"), QRectF(width - 30, 9, 30, 7),
                               QStringLiteral("MODELO 32"), Qt::AlignCenter))
        .withBold()
        .withSize(11);
}

} // namespace

const LegalMapLayout& TIMBFPR047::definition()
{
    // The layout is built once, on the first call, and the same reference is returned afterwards.
    static const LegalMapLayout layout = [] {
        using K = LegalMapColumn::Kind;
        const QString activos = QStringLiteral("Activos");
        const QString gastos = QStringLiteral("Gastos fiscais");
        const QString inicio = QStringLiteral("Início de utilização");
        LegalMapLayout l;
        l.map = LegalMap::Modelo32;
        // Codes and designations print as stored, unlike maps 32.1 and 33.6, which apply
        // ZeroPadded or Plain and OfficialOrTerrenos.
        l.codeRule = LegalMapLayout::CodeRule::AsStored;
        l.designationRule = LegalMapLayout::DesignationRule::Stored;
        // drawHeader is installed as the form header; it takes the band, the width, the year and
        // the frame.
        l.formHeader = drawHeader;
        // A line's CONTA is its section's digit and its place: it prints under its section's heading.
        l.headingOf = [](const QString& conta) { return conta.left(1); };
        // Every amount column is 20.5 mm wide, summed and blankWhenNull, with number "(nn)" and
        // valor nn. Example: amount(12, ...) gives "(12)" and valor 12. span defaults to empty, so
        // (8), (15) and (16) have no group heading. onlyAboveZero is set only for (13) and (16).
        const auto amount = [](int nn, QStringList heading, QString span = {}, bool onlyAboveZero = false) {
            return LegalMapColumn{.kind = K::Amount,
                                  .widthMm = 20.5,
                                  .heading = std::move(heading),
                                  .number = QStringLiteral("(%1)").arg(nn),
                                  .span1 = std::move(span),
                                  .valor = nn,
                                  .summed = true,
                                  .onlyAboveZero = onlyAboveZero,
                                  .blankWhenNull = true};
        };
        // Widths add up to 280 mm across the sixteen columns.
        l.columns.push_back({.kind = K::Code,
                             .widthMm = 12,
                             .heading = QStringList{QStringLiteral("Código"), QStringLiteral("de acordo"),
                                                    QStringLiteral("com a"), QStringLiteral("tabela"),
                                                    QStringLiteral("anexa ao"), QStringLiteral("DR n.º"),
                                                    QStringLiteral("25/2009")},
                             .number = QStringLiteral("(1)")});
        l.columns.push_back(
            {.kind = K::Designation,
             .widthMm = 44,
             .heading = QStringList{QStringLiteral("Descrição dos elementos"), QStringLiteral("do activo")},
             .number = QStringLiteral("(2)")});
        // Month (3) comes before year (4) here, the reverse of map 32.1's Ano then Mês. Both
        // columns share the span1 inicio.
        l.columns.push_back({.kind = K::Month,
                             .widthMm = 10,
                             .heading = QStringList{QStringLiteral("Mês")},
                             .number = QStringLiteral("(3)"),
                             .span1 = inicio});
        l.columns.push_back({.kind = K::IniUtil,
                             .widthMm = 12,
                             .heading = QStringList{QStringLiteral("Ano")},
                             .number = QStringLiteral("(4)"),
                             .span1 = inicio,
                             .centred = true});
        l.columns.push_back(amount(
            5, {QStringLiteral("Valor"), QStringLiteral("contabilístico"), QStringLiteral("registado")},
            activos));
        l.columns.push_back(amount(6,
                                   {QStringLiteral("Valor de"), QStringLiteral("aquisição ou"),
                                    QStringLiteral("produção para"), QStringLiteral("efeitos fiscais")},
                                   activos));
        // Giving (7) the span1 activos puts (5) to (7) under "Activos", while (9) to (14) all fall
        // under "Gastos fiscais".
        l.columns.push_back({.kind = K::Expected,
                             .widthMm = 10,
                             .heading = QStringList{QStringLiteral("Número"), QStringLiteral("de anos"),
                                                    QStringLiteral("de utili-"), QStringLiteral("dade"),
                                                    QStringLiteral("esperada")},
                             .number = QStringLiteral("(7)"),
                             .span1 = activos});
        l.columns.push_back(amount(8, {QStringLiteral("Depreciações/"), QStringLiteral("amortizações e"),
                                       QStringLiteral("perdas por"), QStringLiteral("imparidade"),
                                       QStringLiteral("contabilizadas"), QStringLiteral("no período")}));
        l.columns.push_back(
            amount(9,
                   {QStringLiteral("Depreciações e"), QStringLiteral("amortizações"),
                    QStringLiteral("aceites em"), QStringLiteral("períodos"), QStringLiteral("anteriores")},
                   gastos));
        // Column (10) names no field, whereas (11) and (14) name VALOR11 and TAXAACUM. None of the
        // three Rate columns has a valor or is summed.
        l.columns.push_back({.kind = K::Rate,
                             .widthMm = 8,
                             .heading = QStringList{QStringLiteral("Taxa"), QStringLiteral("%")},
                             .number = QStringLiteral("(10)"),
                             .span1 = gastos});
        l.columns.push_back(
            {.kind = K::Rate,
             .widthMm = 10,
             .heading = QStringList{QStringLiteral("Taxa"), QStringLiteral("corrigida"), QStringLiteral("%")},
             .number = QStringLiteral("(11)"),
             .span1 = gastos,
             .field = QStringLiteral("VALOR11")});
        // The formula is only heading text; the value comes through valor 12.
        l.columns.push_back(amount(12,
                                   {QStringLiteral("Limite fiscal"), QStringLiteral("do período"),
                                    QStringLiteral("(12) = [(10) x (6)]"), QStringLiteral("ou [(6) - (9)]"),
                                    QStringLiteral("x (11)")},
                                   gastos));
        // This column is built as a named constant before it is pushed. It is one of the only two
        // columns with onlyAboveZero, the other being (16).
        const LegalMapColumn impairment =
            amount(13,
                   {QStringLiteral("Perdas por"), QStringLiteral("imparidade"), QStringLiteral("aceites no"),
                    QStringLiteral("período"), QStringLiteral("(art. 38.º"), QStringLiteral("CIRC)")},
                   gastos, true);
        l.columns.push_back(impairment);
        l.columns.push_back({.kind = K::Rate,
                             .widthMm = 10,
                             .heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("perdidas"),
                                                    QStringLiteral("acumu-"), QStringLiteral("ladas")},
                             .number = QStringLiteral("(14)"),
                             .span1 = gastos,
                             .field = QStringLiteral("TAXAACUM")});
        l.columns.push_back(amount(15, {QStringLiteral("Depreciações/"), QStringLiteral("amortizações e"),
                                        QStringLiteral("perdas por"), QStringLiteral("imparidade não"),
                                        QStringLiteral("aceites como"), QStringLiteral("gastos"),
                                        QStringLiteral("(15) = (8) -"), QStringLiteral("[(12) + (13)]")}));
        const LegalMapColumn recovered = amount(
            16,
            {QStringLiteral("Depreciações/"), QStringLiteral("amortizações e"), QStringLiteral("perdas por"),
             QStringLiteral("imparidade"), QStringLiteral("recuperadas"), QStringLiteral("no período")},
            {}, true);
        // The recovered column (16) ends the table and has no span heading.
        l.columns.push_back(recovered);
        return l;
    }();
    return layout;
}
