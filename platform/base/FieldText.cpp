// Field texts: conversion of numbers and the rounding of amounts on their decimal expansion.
#include "platform/base/FieldText.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace FieldText {

QString notANumberMessage(const QString& text)
{
    return QStringLiteral("'%1' não é um número válido").arg(text);
}

QString notAWholeNumberMessage(const QString& text)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(text);
}

Expected<double> parseNumber(const QString& text, const QLocale& locale)
{
    // Works on a copy so the caller's locale keeps its options; with group separators rejected, a
    // text holding the locale's thousands separator fails instead of being read with the separator
    // skipped.
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return unexpected(notANumberMessage(text));
    return value;
}

Expected<qint64> parseWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Plain base-10 reading with no locale: a decimal such as "1,5", a group separator or a value
    // outside the qint64 range leaves ok false.
    const qint64 value = t.toLongLong(&ok, 10);
    if (!ok)
        return unexpected(notAWholeNumberMessage(text));
    return value;
}

QString amountText(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // 15 significant digits in scientific form (d.dddddddddddddde±XX), then rounded at the second
    // decimal on those digits, so that 1.005 (binary 1.00499999...) gives 1.01.
    char buf[40];
    // Worked case: 1.005 is stored just below itself, but printed to 15 significant digits it
    // reads "1.00500000000000e+00"; the digits become "100500000000000" and the exponent 0, so
    // keep is 3 and the fourth digit '5' rounds "100" up to "101", written as 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    }
    const int exponent = std::atoi(p + 1);
    // The value is 0.<digits> x 10^(exponent + 1): keep the digits up to the second decimal.
    const int keep = exponent + 1 + 2;
    std::string kept;
    if (keep >= int(digits.size())) {
        kept = digits + std::string(size_t(keep - int(digits.size())), '0');
    } else if (keep >= 0) {
        kept = digits.substr(0, size_t(keep));
        if (digits[size_t(keep)] >= '5') {
            int i = keep - 1;
            // The carry runs through trailing nines: 9.995 keeps "999", all three turn to '0' and
            // a leading '1' makes "1000", that is 10.00.
            while (i >= 0 && kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
                --i;
            }
            if (i >= 0)
                ++kept[size_t(i)];
            else
                kept.insert(kept.begin(), '1');
        }
    }
    // kept holds the rounded value in hundredths.
    while (kept.size() < 3)
        kept.insert(kept.begin(), '0');
    const size_t firstNonZero = kept.find_first_not_of('0');
    const bool zero = firstNonZero == std::string::npos;
    std::string whole = kept.substr(0, kept.size() - 2);
    // Leading zeros of the whole part go, but one digit always stays: kept "005" for 0.05 leaves
    // whole "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    const QString sign = (value < 0 && !zero) ? locale.negativeSign() : QString();
    return sign + QString::fromStdString(whole) + locale.decimalPoint() +
           QString::fromStdString(kept.substr(kept.size() - 2));
}

Expected<QString> roundAmountText(const QString& text, const QLocale& locale)
{
    if (text.trimmed().isEmpty())
        return QString();
    const Expected<double> value = parseNumber(text, locale);
    if (!value)
        return unexpected(value.error());
    return amountText(*value, locale);
}

QString flagText(const QString& text)
{
    return text.toUpper();
}

} // namespace FieldText
