// Field texts: number conversion, amounts rounded to cents on their 15 significant digits, colours.
#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"

#include <gtest/gtest.h>

namespace {

// Both locales are fixed so results do not depend on the machine's locale. The Portuguese one uses
// a decimal comma, and the C one a point.
const QLocale kPortuguese(QLocale::Portuguese, QLocale::Portugal);
const QLocale kC(QLocale::C);

TEST(FieldText, AmountsRoundHalvesAwayFromZeroOnTheirDecimalDigits)
{
    struct Case
    {
        double value;
        const char* portuguese;
        const char* c;
    };
    // std::round(x * 100) / 100 sees the binary values and gives 1.00, 2.67 and 1.00 for the first three.
    const Case cases[] = {
        {1.005, "1,01", "1.01"},
        {2.675, "2,68", "2.68"},
        {-0.125, "-0,13", "-0.13"},
        {-0.001, "0,00", "0.00"}, // no negative zero
        {0.0, "0,00", "0.00"},
        {12.345, "12,35", "12.35"},
        {999.995, "1000,00", "1000.00"}, // the carry reaches a new digit; no grouping
        {1234567.891, "1234567,89", "1234567.89"},
        {0.5, "0,50", "0.50"},
    };
    // Every value is checked in both locales. Only the decimal separator differs, and neither
    // output carries group separators.
    for (const Case& c : cases) {
        EXPECT_EQ(FieldText::amountText(c.value, kPortuguese), QString::fromUtf8(c.portuguese)) << c.value;
        EXPECT_EQ(FieldText::amountText(c.value, kC), QString::fromUtf8(c.c)) << c.value;
    }
}

// roundAmountText parses with the given locale and rounds to cents. It then returns the formatted
// text, or an error that quotes the typed input.
TEST(FieldText, AmountFieldTextIsConvertedAndWrittenBackOrRefused)
{
    struct Case
    {
        const char* typed;
        const char* result; // nullptr: refused
        const char* message;
    };
    // Surrounding spaces are trimmed, exponent notation is accepted, and an empty entry stays
    // empty instead of becoming 0,00.
    const Case cases[] = {
        {"12,345", "12,35", nullptr},
        {" 7 ", "7,00", nullptr},
        {"-3,5", "-3,50", nullptr},
        {"", "", nullptr},
        {"1e3", "1000,00", nullptr},
        {"abc", nullptr, "'abc' não é um número válido"},
        {"1.234,5", nullptr, "'1.234,5' não é um número válido"}, // no group separators
        {"12.5", nullptr, "'12.5' não é um número válido"},       // the locale's decimal comma only
    };
    for (const Case& c : cases) {
        const Expected<QString> r = FieldText::roundAmountText(QString::fromUtf8(c.typed), kPortuguese);
        // A null result marks an entry that must be refused.
        if (c.result) {
            // The error text is streamed so that an unexpected refusal shows its reason.
            ASSERT_TRUE(r.has_value()) << c.typed << ": " << r.error().toStdString();
            EXPECT_EQ(*r, QString::fromUtf8(c.result)) << c.typed;
        } else {
            ASSERT_FALSE(r.has_value()) << c.typed;
            EXPECT_EQ(r.error(), QString::fromUtf8(c.message));
        }
    }
}

TEST(FieldText, WholeNumbersRefuseFractionsAndText)
{
    // Whole numbers accept surrounding spaces and a minus sign. A decimal comma, letters, an empty
    // string or an inner space are refused with a message quoting the input.
    EXPECT_EQ(*FieldText::parseWholeNumber(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(*FieldText::parseWholeNumber(QStringLiteral("-7")), -7);
    for (const char* bad : {"1,5", "abc", "", "4 2"}) {
        const Expected<qint64> r = FieldText::parseWholeNumber(QString::fromUtf8(bad));
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error(),
                  QStringLiteral("'%1' não é um número inteiro válido").arg(QString::fromUtf8(bad)));
    }
    // parseNumber refuses "inf" even under the C locale, while a decimal comma parses under
    // Portuguese.
    EXPECT_FALSE(FieldText::parseNumber(QStringLiteral("inf"), kC).has_value());
    EXPECT_DOUBLE_EQ(*FieldText::parseNumber(QStringLiteral("2,25"), kPortuguese), 2.25);
}

TEST(FormColors, WindowsColourValuesAreBlueGreenRed)
{
    EXPECT_EQ(FormColors::background(), QColor(QStringLiteral("#AFCAE4")));
    EXPECT_EQ(FormColors::focusedCaption(), QColor(QStringLiteral("#FFFF80")));
    EXPECT_EQ(FormColors::warning(), QColor(QStringLiteral("#FF8080")));
    EXPECT_EQ(FormColors::gridFixed(), QColor(QStringLiteral("#E5E5E5")));
    // The integer given to fromWindowsColor is in blue-green-red byte order, as the test name
    // says, so the expected colour is not its plain hexadecimal reading.
    EXPECT_EQ(QColor(FormColors::fromWindowsColor(14461560)), QColor(QStringLiteral("#78AADC")));
}

} // namespace
