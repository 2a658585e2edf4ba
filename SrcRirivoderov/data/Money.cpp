// Amounts: rounding to cents.
#include "SrcRirivoderov/data/Money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The rounding on the decimal text: exact for every value, but slow (formatting and parsing).
double roundOnText(double value)
{
    // 15 significant digits in scientific form: d.dddddddddddddde±XX.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits.reserve(16);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    }
    const int exponent = std::atoi(p + 1);
    const bool negative = value < 0;

    // The value is 0.<digits> × 10^(exponent + 1); keep the digits up to the second decimal.
    const int keep = exponent + 1 + 2;
    if (keep >= int(digits.size())) {
        // No digit beyond the second decimal within 15 significant digits: the value as read back.
        const double readBack = std::strtod(buf, nullptr);
        return negative ? -readBack : readBack;
    }
    if (keep < 0)
        return 0.0;

    std::string kept = digits.substr(0, size_t(keep));
    if (digits[size_t(keep)] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[size_t(i)] == '9') {
            kept[size_t(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    // kept holds the digits of the rounded value with exactly two decimals: value = kept / 100.
    const std::string text = (negative ? "-" : "") + kept + "e-2";
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

double round2(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    // Fast path: below 1e9 the 15-digit text and the binary value, both times 100, differ by less than
    // 1e-3, so unless the hundredths' remainder lies that close to a half, both round the same way. The
    // integer number of cents divided by 100 is the double nearest to the rounded text, as strtod gives.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e9) {
        const double cents = magnitude * 100.0;
        const double whole = std::floor(cents);
        const double remainder = cents - whole;
        if (std::fabs(remainder - 0.5) > 1e-3) {
            const double rounded = (remainder > 0.5 ? whole + 1.0 : whole) / 100.0;
            if (rounded == 0.0)
                return 0.0;
            return value < 0 ? -rounded : rounded;
        }
    }
    return roundOnText(value);
}
