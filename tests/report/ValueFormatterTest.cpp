// Printed forms of amounts, numbers and dates in the Portuguese locale and in a chosen one.
#include "platform/report/ValueFormatter.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

namespace {

// Expected texts are written with '_' for the locale's group separator and '~' for a no-break space.
QString expand(const char* s, const QLocale& l)
{
    QString out = QString::fromUtf8(s);
    out.replace(QLatin1Char('_'), l.groupSeparator());
    out.replace(QLatin1Char('~'), QChar(0x00A0));
    return out;
}

struct CurrencyCase
{
    double value;
    int decimals;
    const char* expected;
};

class PortugueseCurrency : public ::testing::TestWithParam<CurrencyCase>
{
};

TEST_P(PortugueseCurrency, Formats)
{
    const ValueFormatter f;
    const CurrencyCase& c = GetParam();
    const QString got = f.currency(c.value, c.decimals);
    // The symbol stands after the amount, separated by a space of the locale's choosing.
    ASSERT_TRUE(got.endsWith(QStringLiteral("€"))) << got.toStdString();
    QString number = got.chopped(1);
    while (number.endsWith(QLatin1Char(' ')) || number.endsWith(QChar(0x00A0)) ||
           number.endsWith(QChar(0x202F)))
        number.chop(1);
    EXPECT_EQ(number, expand(c.expected, f.locale())) << got.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, PortugueseCurrency,
    ::testing::Values(CurrencyCase{0.0, -1, "0,00"}, CurrencyCase{1234567.891, -1, "1_234_567,89"},
                      CurrencyCase{999.995, -1, "1_000,00"}, // carries into a new group
                      CurrencyCase{0.125, -1, "0,13"},       // exact half: away from zero
                      CurrencyCase{-0.125, -1, "-0,13"},
                      CurrencyCase{2.675, -1, "2,67"},  // the stored double is below the half
                      CurrencyCase{-0.004, -1, "0,00"}, // no negative zero
                      CurrencyCase{-1500, -1, "-1_500,00"}, CurrencyCase{12.5, 0, "13"},
                      CurrencyCase{123456789012345.67, -1, "123_456_789_012_345,67"},
                      CurrencyCase{0.000001, 4, "0,0000"}, CurrencyCase{99.99999, 3, "100,000"}));

TEST(ValueFormatter, PortugueseIsTheDefaultAndTwoDecimalsOfEuro)
{
    const ValueFormatter f;
    EXPECT_EQ(f.locale().language(), QLocale::Portuguese);
    EXPECT_EQ(f.locale().territory(), QLocale::Portugal);
    EXPECT_EQ(f.currencyDecimals(), 2);
    EXPECT_EQ(f.number(1234.5), expand("1_234,50", f.locale()));
    EXPECT_EQ(f.general(12.5), "12,5");
    EXPECT_EQ(f.general(10), "10");
    EXPECT_EQ(f.integer(1234), "1234");
}

TEST(ValueFormatter, ASettingChoosesAnotherLocale)
{
    const ValueFormatter us = ValueFormatter::forLocaleName("en_US");
    EXPECT_EQ(us.currency(1234.5), "$1,234.50");
    EXPECT_EQ(us.currency(-1234.5), "-$1,234.50");
    const ValueFormatter yen = ValueFormatter::forLocaleName("ja_JP");
    EXPECT_EQ(yen.currencyDecimals(), 0);
    EXPECT_TRUE(yen.currency(1234.5).endsWith("1,235")) << yen.currency(1234.5).toStdString();
    // Empty and unknown names fall back to Portuguese.
    EXPECT_EQ(ValueFormatter::forLocaleName("").locale().language(), QLocale::Portuguese);
    EXPECT_EQ(ValueFormatter::forLocaleName("xx_nowhere").locale().language(), QLocale::Portuguese);
}

TEST(ValueFormatter, DatesUseTheShortFormatWithFourDigitYears)
{
    const ValueFormatter f;
    EXPECT_EQ(f.shortDate(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(f.shortDate(QDate(1899, 12, 30)), "30/12/1899");
    EXPECT_EQ(f.dateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "05/03/2024 14:07:09");
    EXPECT_EQ(f.shortDate(QDate()), "");
}

TEST(ValueFormatter, FormatsVariantsAsStoredByTheDatabases)
{
    const ValueFormatter f;
    struct Case
    {
        QVariant value;
        ValueFormat format;
        QString expected;
    };
    const Case cases[] = {
        {QVariant(), ValueFormat::Currency, ""},
        {QVariant(QMetaType(QMetaType::Double)), ValueFormat::Currency, ""}, // NULL column
        {QString("2024-03-05"), ValueFormat::Date, "05/03/2024"},            // SQLite text date
        {QString("2024-03-05T00:00:00"), ValueFormat::Date, "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), ValueFormat::Plain, "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 30)), ValueFormat::DateTime, "05/03/2024 09:30:00"},
        {QString("12.5"), ValueFormat::General, "12,5"}, // numeric text
        {7.6, ValueFormat::Integer, "8"},
        {QString("00123"), ValueFormat::Plain, "00123"}, // codes stay as typed
        {QString("n/a"), ValueFormat::Currency, "n/a"},  // not a number: as it is
        {1500, ValueFormat::Number, expand("1_500,00", f.locale())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.format(c.value, c.format), c.expected) << c.value.toString().toStdString();
}

} // namespace
