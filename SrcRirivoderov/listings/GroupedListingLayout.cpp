// The grouped asset listings' shared layout.
#include "SrcRirivoderov/listings/GroupedListingLayout.h"

namespace GroupedListingLayout {

// Builds a fresh MapLayout on every call; only the print form, title and break differ between
// callers. The print form is read as Latin-1 and the title as UTF-8, so an accented title must be
// passed UTF-8 encoded.
MapLayout make(const char* printForm, const char* title, SelectionBreak breakBy)
{
    const Qt::Alignment Right = Qt::AlignRight, Centre = Qt::AlignHCenter;
    MapLayout l;
    l.printForm = QString::fromLatin1(printForm);
    l.title = QString::fromUtf8(title);
    // Landscape leaves room for the sixteen columns, whose widths sum to 273.
    l.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    // Each column gives its title, its field, its width, its format and alignment; columns without
    // a format print plain and left-aligned.
    l.columns = {
        {QStringLiteral("Código do Bem"), QStringLiteral("CODIGO"), 14, ValueFormat::Integer, -1, Right},
        {QStringLiteral("Designação do Bem"), QStringLiteral("DESIGN"), 64},
        {QStringLiteral("T.I"), QStringLiteral("TIPOIMOB"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("Und"), QStringLiteral("NROUNI"), 9, ValueFormat::Integer, -1, Right},
        {QStringLiteral("Est"), QStringLiteral("ESTADO"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("T.Rei"), QStringLiteral("TOTREINT"), 9, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("Alie."), QStringLiteral("ALIENADO"), 9, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("Rea"), QStringLiteral("REAVALIAVEL"), 7, ValueFormat::Plain, -1, Centre},
        {QStringLiteral("Fornecedor"), QStringLiteral("FORNEC"), 24},
        {QStringLiteral("C.Oficial"), QStringLiteral("CODOFIC"), 13, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("Suc."), QStringLiteral("SUCURSAL"), 9, ValueFormat::Integer, -1, Centre},
        {QStringLiteral("Ini.Útiliz."), QStringLiteral("INIUTIL"), 16, ValueFormat::Date, -1, Centre},
        // The rate in the amounts' digits, without the currency symbol.
        {QStringLiteral("Taxa (%)"), QStringLiteral("TAXAACTUAL"), 13, ValueFormat::Number, -1, Right},
        {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 26, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("Val.Líquido"), QStringLiteral("VALAREINT"), 26, ValueFormat::Currency, -1, Right,
         true},
        {QStringLiteral("Últ.Amortiz."), QStringLiteral("DATAULTAMOR"), 20, ValueFormat::Date, -1, Centre},
    };
    // The break decides the groups; each group starts on a new page and ends with the "Totais : "
    // line.
    l.breakBy = breakBy;
    l.groupTotalCaption = QStringLiteral("Totais : ");
    l.groupOnNewPage = true;
    // Each legend key is spelled exactly as one of the abbreviated column titles above, so
    // renaming a title means renaming its key here as well.
    l.legend = {{QStringLiteral("T.I"), QStringLiteral("Tipo de Ruvovovided")},
                {QStringLiteral("Und"), QStringLiteral("Nrº de Unidades")},
                {QStringLiteral("Est"), QStringLiteral("Estado dos Bens")},
                {QStringLiteral("T.Rei"), QStringLiteral("Totalmente Reintegrados?")},
                {QStringLiteral("Alie."), QStringLiteral("Alienado?")},
                {QStringLiteral("Rea"), QStringLiteral("Bens Reavaliáveis")}};
    l.legendColumnMm = 52;
    return l;
}

} // namespace GroupedListingLayout
