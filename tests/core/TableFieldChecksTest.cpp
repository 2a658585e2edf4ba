// The reference-table field checks: which texts each refuses and with which message.
#include "SrcRirivoderov/tables/TableFieldChecks.h"
#include "tests/support/PrintQt.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Check = std::function<std::optional<QString>(const QString&)>;

struct Case
{
    const char* field;
    Check check;
    const char* text;
    const char* message; // nullptr: accepted
};

void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Every case runs inside one test body, so the trace attaches the field and the text (for
        // example ANOREAV "199") to any failure and shows which row broke.
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // The text is read as UTF-8 because the expected messages hold accented letters such as
        // "Inválido", and a Latin-1 read would not match them.
        const std::optional<QString> got = c.check(QString::fromUtf8(c.text));
        // A message means the text must be refused with exactly that wording. If the check accepts
        // instead, the "<aceite>" placeholder takes the place of the missing value, so the
        // mismatch shows in the output.
        if (c.message)
            EXPECT_EQ(got.value_or(QStringLiteral("<aceite>")), QString::fromUtf8(c.message));
        else
            EXPECT_FALSE(got.has_value()) << got->toStdString();
    }
}

// Both year checks compare the typed text with "1900" as a string, not as a number. startYear
// accepts anything that sorts at or above "1900": "2" passes and " 2008" fails. revaluationYear
// also refuses the shorter texts "199" and "2", while the four-character "19A0" passes.
TEST(TableFieldChecks, YearsAreComparedAsText)
{
    using namespace TableFieldChecks;
    // Each refusal is checked against its whole message, so any change of wording in the check,
    // down to the closing characters, fails these cases.
    const char* startRefused = "Ano de Arranque Inválido ...";
    const char* yearRefused = "Ano Inválido ... <ENTER)";
    runCases({
        {"ANOARRANQUE", startYear, "1900", nullptr},
        {"ANOARRANQUE", startYear, "2008", nullptr},
        {"ANOARRANQUE", startYear, "19A0", nullptr}, // 'A' sorts after '0'
        {"ANOARRANQUE", startYear, "2", nullptr},    // one character, but above "1900" as text
        {"ANOARRANQUE", startYear, "1899", startRefused},
        {"ANOARRANQUE", startYear, "", startRefused},
        {"ANOARRANQUE", startYear, "0999", startRefused},
        {"ANOARRANQUE", startYear, " 2008", startRefused}, // a blank sorts first
        {"ANOREAV", revaluationYear, "2001", nullptr},
        {"ANOREAV", revaluationYear, "1900", nullptr},
        {"ANOREAV", revaluationYear, "19A0", nullptr},
        {"ANOREAV", revaluationYear, "199", yearRefused}, // three characters
        {"ANOREAV", revaluationYear, "2", yearRefused},   // above "1900" as text, but too short
        {"ANOREAV", revaluationYear, "1899", yearRefused},
        {"ANOREAV", revaluationYear, "", yearRefused},
    });
}

// Each code is accepted when it sorts between its two bounds as text. With bounds "1" and "7",
// "10" passes because "1" <= "10" <= "7". "7A" fails because it sorts after "7", and the empty
// text fails because it sorts before "1".
TEST(TableFieldChecks, OfficialTextCodesLieBetweenTheirBoundsAsText)
{
    using namespace TableFieldChecks;
    runCases({
        {"CODTAB", officialTable, "1", nullptr},
        {"CODTAB", officialTable, "2", nullptr},
        {"CODTAB", officialTable, "3", "Digite de 1 a 2"},
        {"CODTAB", officialTable, "0", "Digite de 1 a 2"},
        {"CODTAB", officialTable, "", "Digite de 1 a 2"},
        {"CODTAB", officialTable, "A", "Digite de 1 a 2"},
        {"CODDIV", officialDivision, "1", nullptr},
        {"CODDIV", officialDivision, "7", nullptr},
        {"CODDIV", officialDivision, "10", nullptr}, // between "1" and "7" as text
        {"CODDIV", officialDivision, "8", "Digite de 1 a 7"},
        {"CODDIV", officialDivision, "", "Digite de 1 a 7"},
        {"CODDIV", officialDivision, "7A", "Digite de 1 a 7"},
        {"CODGRP", officialGroup, "6", nullptr},
        {"CODGRP", officialGroup, "1", nullptr},
        {"CODGRP", officialGroup, "7", "Digite de 1 a 6"},
        {"CODGRP", officialGroup, "", "Digite de 1 a 6"},
    });
}

// decreeLaw refuses only the empty identification among these cases. coefficient refuses zero in
// every written form and blank text.
TEST(TableFieldChecks, DecreeAndCoefficientOfANorm)
{
    using namespace TableFieldChecks;
    // With the Portuguese locale the comma is the decimal separator, so "1,05" reads as one point
    // zero five.
    const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    // coefficient takes a locale, so a lambda binds pt to fit the one-argument Check type. The
    // lambda captures pt by reference, which holds because pt outlives runCases in this body.
    const Check coefficientPt = [&pt](const QString& t) { return coefficient(t, pt); };
    runCases({
        {"DECLEI", decreeLaw, "264/92", nullptr},
        {"DECLEI", decreeLaw, "", "Identificação Inválida"},
        {"COEFIC", coefficientPt, "1,05", nullptr},
        {"COEFIC", coefficientPt, "-1,5", nullptr}, // a negative coefficient is accepted
        {"COEFIC", coefficientPt, "0", "Coeficiente Inválido"},
        {"COEFIC", coefficientPt, "0,000", "Coeficiente Inválido"},
        {"COEFIC", coefficientPt, "-0", "Coeficiente Inválido"},
        {"COEFIC", coefficientPt, "", "Coeficiente Inválido"},
        {"COEFIC", coefficientPt, "  ", "Coeficiente Inválido"},
        {"COEFIC", coefficientPt, "abc", nullptr}, // the field's conversion error refuses it first
    });
}

} // namespace
