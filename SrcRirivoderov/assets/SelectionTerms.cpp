// The table of the selection's terms.
#include "SrcRirivoderov/assets/SelectionTerms.h"

#include <QtGlobal>

namespace {

using C = SelectionCriteria;
using F = SelectionField;
// Each row of the table below holds, in order: the column, the criteria it compares, the
// placeholder, the from and to fields, the dialog caption, the echo caption and the echo line. A
// flag names its one field twice.
template <class T> using Between = SelectionTerm::Between<T>;
using FlagEquals = SelectionTerm::FlagEquals;

// The report header echoes Tot. Reint. before Estado; everything else in tab order.
const SelectionTerm terms[] = {
    {"CODIGO", Between<int>{&C::codigoFrom, &C::codigoTo}, ":WImbNro", F::CodigoFrom, F::CodigoTo,
     "Do Bem Nº : ", "Do Bem Nº :", 0},
    {"CODOFIC", Between<int>{&C::codOficFrom, &C::codOficTo}, ":WCodOfic", F::CodOficFrom, F::CodOficTo,
     "Cod.Oficiais : ", "Do Cod.Ofic. :", 1},
    {"SUCURSAL", Between<int>{&C::sucursalFrom, &C::sucursalTo}, ":WSucursal", F::SucursalFrom, F::SucursalTo,
     "Sucursal : ", "Da Sucursal :", 2},
    {"FORNEC", Between<QString>{&C::fornecFrom, &C::fornecTo}, ":WFornec", F::FornecFrom, F::FornecTo,
     "Fornecedor : ", "Do Fornec. :", 3},
    {"CCUSTO", Between<QString>{&C::ccustoFrom, &C::ccustoTo}, ":WCCusto", F::CCustoFrom, F::CCustoTo,
     "C.Custo : ", "Do C.Custo :", 4},
    {"INIUTIL", Between<QDate>{&C::iniUtilFrom, &C::iniUtilTo}, ":WIniUtil", F::IniUtilFrom, F::IniUtilTo,
     "Inicio Util.de  : ", "Inicio Util. de : ", 5},
    {"TAXAACTUAL", Between<double>{&C::taxaFrom, &C::taxaTo}, ":WTaxa", F::TaxaFrom, F::TaxaTo,
     "Lim.Taxas  : ", "Taxa de : ", 6},
    {"AGRUPACONTA", Between<QString>{&C::quebraFrom, &C::quebraTo}, ":WQuebra", F::QuebraFrom, F::QuebraTo,
     "Quebra ? : ", "Conta Quebra de : ", 7},
    {"TIPOIMOB", FlagEquals{&C::tipoImob, "CI"}, ":WTipoImob", F::TipoImob, F::TipoImob,
     "Tipo Imob? : ", "Tipo Imob. : ", 8},
    {"REAVALIAVEL", FlagEquals{&C::reavaliavel, "SN"}, ":WReavaliavel", F::Reavaliavel, F::Reavaliavel,
     "Reavaliaveis? : ", "Reavaliáveis : ", 9},
    {"ESTADO", FlagEquals{&C::estado, "NU"}, ":WEstado", F::Estado, F::Estado, "Estado? : ", "Estado : ", 11},
    {"TOTREINT", FlagEquals{&C::totReint, "SN"}, ":WTotReint", F::TotReint, F::TotReint,
     "Tot. Reint.? : ", "Tot.Reinteg(s) : ", 10},
    {"ALIENADO", FlagEquals{&C::alienado, "SN"}, ":WAlienado", F::Alienado, F::Alienado,
     "Alienados? : ", "Alienados : ", 12},
};

} // namespace

// The 13 terms come in tab order, ranges before flags. where() and parameters() follow this order,
// and the echo reorders only through echoLine.
std::span<const SelectionTerm> SelectionTerms::all()
{
    // The array turns into a span over the static table, which lives as long as the program.
    return terms;
}

const SelectionTerm& SelectionTerms::of(SelectionField field)
{
    // A linear search over the 13 rows. Both ends of a range find the same term, so TaxaFrom and
    // TaxaTo both give TAXAACTUAL.
    for (const SelectionTerm& t : terms) {
        if (t.from == field || t.to == field)
            return t;
    }
    // This asserts when a field has no term.
    Q_ASSERT_X(false, "SelectionTerms::of", "a field without its term");
    // Where assertions are compiled out, a field with no term gets the CODIGO term instead.
    return terms[0];
}

QString SelectionTerms::caption(SelectionField field)
{
    // The captions are UTF-8 literals, so "Do Bem Nº : " keeps its "º".
    return QString::fromUtf8(of(field).caption);
}

bool SelectionTerms::takes(const SelectionTerm::FlagEquals& flag, const QString& value)
{
    // The size test refuses "" and two-letter text before the lookup. For Estado ("NU"), "U" and
    // "A" pass and "S" is refused. The match is case sensitive, so leave() upper-cases the text
    // first.
    return value.size() == 1 &&
           (value == QLatin1String("A") || QString::fromLatin1(flag.letters).contains(value));
}
