// Tests of leaving a criteria field: which criterion takes the value, how typed text converts, what a
// refused value leaves behind.
#include "SrcRirivoderov/assets/SelectionFieldCheck.h"
#include "tests/support/PrintQt.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using F = SelectionField;

// Each case leaves one field on a default-constructed criteria. It builds the expected criteria by
// applying the lambda to another default one, so the equality check at the end proves that no
// other criterion moved.
TEST(SelectionFieldCheck, EachFieldStoresIntoItsOwnCriterion)
{
    // From the inquiry's member defaults, one field left; only the expected change may follow.
    struct Case
    {
        F field;
        const char* text;
        std::function<void(SelectionCriteria&)> expected;
        // Numbers and texts come back as typed; flags come back trimmed and upper-cased, as the
        // cases show.
        const char* shownText; // the field's text afterwards
        // In these cases each "To" field and each flag asks for the query to run, while each
        // "From" field does not.
        bool runQuery;
    } cases[] = {
        {F::CodigoFrom, "7", [](SelectionCriteria& c) { c.codigoFrom = 7; }, "7", false},
        {F::CodigoTo, " 12 ", [](SelectionCriteria& c) { c.codigoTo = 12; }, " 12 ", true},
        {F::CodigoTo, "", [](SelectionCriteria& c) { c.codigoTo = 0; }, "", true}, // empty is 0
        {F::CodOficFrom, "3", [](SelectionCriteria& c) { c.codOficFrom = 3; }, "3", false},
        {F::CodOficTo, "44", [](SelectionCriteria& c) { c.codOficTo = 44; }, "44", true},
        {F::SucursalFrom, "2", [](SelectionCriteria& c) { c.sucursalFrom = 2; }, "2", false},
        {F::SucursalTo, "9", [](SelectionCriteria& c) { c.sucursalTo = 9; }, "9", true},
        // Texts are kept as typed, spaces included.
        {F::FornecFrom, " 221", [](SelectionCriteria& c) { c.fornecFrom = " 221"; }, " 221", false},
        {F::FornecTo, "3", [](SelectionCriteria& c) { c.fornecTo = "3"; }, "3", true},
        {F::CCustoFrom, "100", [](SelectionCriteria& c) { c.ccustoFrom = "100"; }, "100", false},
        {F::CCustoTo, "200", [](SelectionCriteria& c) { c.ccustoTo = "200"; }, "200", true},
        {F::IniUtilFrom, "01/02/2003", [](SelectionCriteria& c) { c.iniUtilFrom = QDate(2003, 2, 1); },
         "01/02/2003", false},
        {F::IniUtilTo, "2021-06-15", [](SelectionCriteria& c) { c.iniUtilTo = QDate(2021, 6, 15); },
         "2021-06-15", true},
        {F::TaxaFrom, "12,5", [](SelectionCriteria& c) { c.taxaFrom = 12.5; }, "12,5", false},
        {F::TaxaTo, "33.3", [](SelectionCriteria& c) { c.taxaTo = 33.3; }, "33.3", true},
        {F::QuebraFrom, "43", [](SelectionCriteria& c) { c.quebraFrom = "43"; }, "43", false},
        {F::QuebraTo, "44", [](SelectionCriteria& c) { c.quebraTo = "44"; }, "44", true},
        // Flags are trimmed and upper-cased, and run the query at once.
        {F::TipoImob, " i ", [](SelectionCriteria& c) { c.tipoImob = "I"; }, "I", true},
        {F::Reavaliavel, "s", [](SelectionCriteria& c) { c.reavaliavel = "S"; }, "S", true},
        {F::Estado, "U", [](SelectionCriteria& c) { c.estado = "U"; }, "U", true},
        {F::TotReint, "n", [](SelectionCriteria& c) { c.totReint = "N"; }, "N", true},
        {F::Alienado, "a", [](SelectionCriteria& c) { c.alienado = "A"; }, "A", true},
    };
    for (const Case& c : cases) {
        // The trace names the field by its enum value and the text typed, since several cases
        // share a field.
        SCOPED_TRACE(testing::Message() << int(c.field) << " '" << c.text << "'");
        SelectionCriteria criteria;
        SelectionCriteria expected;
        c.expected(expected);
        const SelectionFieldCheck check =
            SelectionFields::leave(c.field, QString::fromUtf8(c.text), criteria, SelectionVariant::Inquiry);
        EXPECT_TRUE(check.accepted);
        EXPECT_FALSE(check.beep);
        EXPECT_FALSE(check.focus.has_value());
        EXPECT_TRUE(check.message.isEmpty());
        EXPECT_EQ(check.runQuery, c.runQuery);
        EXPECT_EQ(check.text, QString::fromUtf8(c.shownText));
        // Comparing whole criteria catches a value stored into the wrong member as well as a wrong
        // value.
        EXPECT_TRUE(criteria == expected);
    }
}

// Refused input must leave a default-constructed criteria untouched, keep the focus on the same
// field and never run the query.
TEST(SelectionFieldCheck, RefusedValuesLeaveTheCriteriaAsTheyWere)
{
    struct Case
    {
        F field;
        const char* text;
        // Conversion failures give a message and no beep; flag letters outside their set give a
        // beep and no message.
        const char* message; // empty: a beep only
    } cases[] = {
        {F::CodOficTo, "1.5", "'1.5' não é um valor inteiro válido"},
        {F::SucursalFrom, "12a", "'12a' não é um valor inteiro válido"},
        {F::CodigoTo, "99999999999", "'99999999999' não é um valor inteiro válido"}, // beyond an integer
        {F::TaxaFrom, "doze", "'doze' não é um valor numérico válido"},
        {F::TaxaTo, "1,2,3", "'1,2,3' não é um valor numérico válido"},
        {F::TaxaFrom, "nan", "'nan' não é um valor numérico válido"},
        {F::TaxaTo, "inf", "'inf' não é um valor numérico válido"},
        {F::TaxaTo, "-infinity", "'-infinity' não é um valor numérico válido"},
        {F::IniUtilTo, "29/02/2021", "'29/02/2021' não é uma data válida"},
        {F::IniUtilFrom, "2021-13-01", "'2021-13-01' não é uma data válida"},
        {F::IniUtilFrom, "01/01/21", "'01/01/21' não é uma data válida"},
        {F::TipoImob, "N", ""},
        {F::Reavaliavel, "AA", ""},
        {F::Estado, "s", ""},
        {F::Alienado, "C", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.field) << " '" << c.text << "'");
        SelectionCriteria criteria;
        const SelectionFieldCheck check =
            SelectionFields::leave(c.field, QString::fromUtf8(c.text), criteria, SelectionVariant::Inquiry);
        // An empty expected message marks a beep-only refusal, so the beep expectation is derived
        // from it.
        const bool beepOnly = *c.message == '\0';
        EXPECT_FALSE(check.accepted);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.beep, beepOnly);
        EXPECT_EQ(check.focus, c.field);
        EXPECT_FALSE(check.runQuery);
        // Nothing was written: the criteria still equal a fresh default one.
        EXPECT_TRUE(criteria == SelectionCriteria());
    }
}

// When a typed end falls before the start, the end is stored anyway, the field beeps, the focus
// moves to the start field and the query waits.
TEST(SelectionFieldCheck, AReversedEndIsStoredButSendsTheFocusToTheStart)
{
    // The end is taken (the dialog shows it), the focus goes to the start and the query waits.
    SelectionCriteria criteria;
    // An end preset first, so that leaving the start field with 02/01/2020 is accepted rather than
    // reported as reversed.
    criteria.iniUtilTo = QDate(2021, 6, 15);
    ASSERT_TRUE(SelectionFields::leave(F::IniUtilFrom, QStringLiteral("02/01/2020"), criteria,
                                       SelectionVariant::Inquiry)
                    .accepted);
    // 01/01/2020 is a day before the stored start of 02/01/2020, so this end reverses the range.
    const SelectionFieldCheck check = SelectionFields::leave(F::IniUtilTo, QStringLiteral("01/01/2020"),
                                                             criteria, SelectionVariant::Inquiry);
    EXPECT_TRUE(check.accepted);
    EXPECT_TRUE(check.beep);
    EXPECT_EQ(check.focus, F::IniUtilFrom);
    EXPECT_FALSE(check.runQuery);
    EXPECT_EQ(criteria.iniUtilTo, QDate(2020, 1, 1));
    // Storing the reversed end leaves exactly one fault for validate, the reversed start-of-use
    // range.
    EXPECT_EQ(criteria.validate().size(), 1);
}

} // namespace
