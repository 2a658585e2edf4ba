// Tests of the selection criteria checked all at once: the message of each fault, their order, the defaults.
#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "tests/support/PrintQt.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a session whose working date is set through chooseDay. The second test shows that the
// defaults take their start-of-use end from that date, so a session with no chosen day yields
// defaults that fail validation.
SessionContext sessionOn(const QDate& day)
{
    SessionContext s;
    s.chooseDay(day);
    return s;
}

// Each case starts from fresh Inquiry defaults for 15 June 2021 and applies one change. It then
// compares the whole list from validate, so a missing message, an extra one or a wrong order fails
// the case just as a wrong text does.
TEST(SelectionCriteriaValidate, EachFaultHasItsMessageInTabOrder)
{
    // One template serves every reversed range, with %1 filled by the range's caption. The
    // captions in the cases must therefore match what validate inserts, character for character.
    const QString reversed = QStringLiteral("Limites inválidos em \"%1\": o início é maior do que o fim.");
    struct Case
    {
        const char* name;
        std::function<void(SelectionCriteria&)> change;
        QStringList faults;
    } cases[] = {
        {"sound", [](SelectionCriteria&) {}, {}},
        {"equal ends",
         [](SelectionCriteria& c) {
             // Equal ends are sound: a range is reported only when its start is greater than its
             // end, not when the two are equal.
             c.codigoFrom = c.codigoTo = 10;
             c.taxaFrom = c.taxaTo = 12.5;
             c.quebraFrom = c.quebraTo = QStringLiteral("42");
             c.iniUtilFrom = c.iniUtilTo;
         },
         {}},
        {"codes",
         [](SelectionCriteria& c) {
             c.codigoFrom = 10;
             c.codigoTo = 9;
         },
         {reversed.arg(QStringLiteral("Do Bem Nº"))}},
        {"official codes",
         [](SelectionCriteria& c) {
             c.codOficFrom = 7;
             c.codOficTo = 6;
         },
         {reversed.arg(QStringLiteral("Cod.Oficiais"))}},
        {"branches",
         [](SelectionCriteria& c) {
             c.sucursalFrom = 2;
             c.sucursalTo = 1;
         },
         {reversed.arg(QStringLiteral("Sucursal"))}},
        {"suppliers as text",
         [](SelectionCriteria& c) {
             // As text "3" is greater than "22110", because '3' > '2' at the first character, even
             // though 3 < 22110 as numbers.
             c.fornecFrom = "3";
             c.fornecTo = "22110";
         },
         {reversed.arg(QStringLiteral("Fornecedor"))}},
        // Texts compare by character code: "a" comes after "B".
        {"cost centres, case counts",
         [](SelectionCriteria& c) {
             c.ccustoFrom = "a";
             c.ccustoTo = "B";
         },
         {reversed.arg(QStringLiteral("C.Custo"))}},
        {"cost centres, upper before lower",
         [](SelectionCriteria& c) {
             c.ccustoFrom = "B";
             c.ccustoTo = "a";
         },
         {}},
        {"start of use",
         [](SelectionCriteria& c) { c.iniUtilFrom = c.iniUtilTo.addDays(1); },
         {reversed.arg(QStringLiteral("Inicio Util.de"))}},
        {"no start-of-use end",
         [](SelectionCriteria& c) { c.iniUtilTo = QDate(); },
         {QStringLiteral("Datas de início de utilização inválidas.")}},
        {"no start-of-use start",
         [](SelectionCriteria& c) { c.iniUtilFrom = QDate(); },
         {QStringLiteral("Datas de início de utilização inválidas.")}},
        {"rates",
         [](SelectionCriteria& c) {
             // Rates compare as numbers, so a start only 0.01 above the end is already reported.
             c.taxaFrom = 10;
             c.taxaTo = 9.99;
         },
         {reversed.arg(QStringLiteral("Lim.Taxas"))}},
        {"accounts as text",
         [](SelectionCriteria& c) {
             // "5" > "42" as text, which is why this range counts as reversed although 5 < 42 as
             // numbers.
             c.quebraFrom = "5";
             c.quebraTo = "42";
         },
         {reversed.arg(QStringLiteral("Quebra ?"))}},
        {"type",
         [](SelectionCriteria& c) { c.tipoImob = "S"; },
         {QStringLiteral("\"Tipo Imob?\" aceita C, I ou A.")}},
        {"revaluable",
         [](SelectionCriteria& c) { c.reavaliavel = "U"; },
         {QStringLiteral("\"Reavaliaveis?\" aceita S, N ou A.")}},
        {"state",
         [](SelectionCriteria& c) { c.estado = "S"; },
         {QStringLiteral("\"Estado?\" aceita N, U ou A.")}},
        {"fully depreciated, empty",
         [](SelectionCriteria& c) { c.totReint = ""; },
         {QStringLiteral("\"Tot. Reint.?\" aceita S, N ou A.")}},
        {"disposed, two letters",
         [](SelectionCriteria& c) { c.alienado = "SN"; },
         {QStringLiteral("\"Alienados?\" aceita S, N ou A.")}},
        // Only leaving the field upper-cases a letter; criteria given at once are taken as they are.
        {"disposed, lower case",
         [](SelectionCriteria& c) { c.alienado = "n"; },
         {QStringLiteral("\"Alienados?\" aceita S, N ou A.")}},
        {"several, in tab order",
         [](SelectionCriteria& c) {
             // The fields are changed in the reverse of the expected order. The expected list
             // follows tab order (code, supplier, state, fully depreciated), not the order of
             // assignment.
             c.totReint = "X";
             c.estado = "X";
             c.fornecFrom = "9";
             // The expected code message shows that the default code end lies below 1000000000, so
             // this start alone reverses the range.
             c.codigoFrom = 1000000000;
         },
         {reversed.arg(QStringLiteral("Do Bem Nº")), reversed.arg(QStringLiteral("Fornecedor")),
          QStringLiteral("\"Estado?\" aceita N, U ou A."),
          QStringLiteral("\"Tot. Reint.?\" aceita S, N ou A.")}},
        // A pass over the whole company does not apply its ranges, yet they are checked.
        {"ranges that do not apply",
         [](SelectionCriteria& c) {
             // With ranges off, the range bounds are not used for selection, yet validate still
             // reports the reversed branch range below.
             c.ranges = false;
             c.sucursalFrom = 1000000;
         },
         {reversed.arg(QStringLiteral("Sucursal"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New defaults for each case, so one case's change never carries into the next.
        SelectionCriteria criteria =
            SelectionCriteria::defaults(SelectionVariant::Inquiry, sessionOn(QDate(2021, 6, 15)));
        c.change(criteria);
        // QStringList equality checks both content and order of the messages.
        EXPECT_EQ(criteria.validate(), c.faults);
    }
}

// Every variant's defaults pass validation once a day is chosen. The same defaults built from an
// empty session fail only on the start-of-use dates.
TEST(SelectionCriteriaValidate, EveryCallersDefaultsAreSoundOnceTheWorkingDateIsKnown)
{
    for (SelectionVariant v : {SelectionVariant::Inquiry, SelectionVariant::CalculationRun,
                               SelectionVariant::Listing, SelectionVariant::Map}) {
        // The variant is traced as its integer value so a failure names which default set broke.
        SCOPED_TRACE(int(v));
        EXPECT_EQ(SelectionCriteria::defaults(v, sessionOn(QDate(2021, 6, 15))).validate(), QStringList());
        // Before a session there is no working date, hence no start-of-use end.
        EXPECT_EQ(SelectionCriteria::defaults(v, SessionContext()).validate(),
                  QStringList{QStringLiteral("Datas de início de utilização inválidas.")});
    }
}

} // namespace
