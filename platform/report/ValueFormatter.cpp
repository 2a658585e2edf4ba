// Printed forms of amounts, numbers, integers and dates.
#include "platform/report/ValueFormatter.h"

#include <QByteArray>
#include <charconv>
#include <cmath>

namespace {

// Digits of the locale's currency pattern: what stands before the first digit and after the last one.
void currencyPattern(const QLocale& l, QString* prefix, QString* suffix, int* decimals)
{
    // Formats 1.0 in the locale's currency and splits the result around its digits. For "1,00 €"
    // the prefix is empty, the suffix is " €" and decimals is 3 - 1 = 2.
    const QString s = l.toCurrencyString(1.0);
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isDigit()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // When the text has no digit at all, the fallback is no prefix, the symbol after a space, and
    // two decimals.
    if (first < 0) {
        *prefix = QString();
        *suffix = QStringLiteral(" ") + l.currencySymbol();
        *decimals = 2;
        return;
    }
    *prefix = s.left(first);
    *suffix = s.mid(last + 1);
    // The search starts at the first digit so that a matching character in the prefix is not
    // taken. A point that is not between digits means zero decimals.
    const int point = s.indexOf(l.decimalPoint(), first);
    *decimals = (point > first && point < last) ? last - point : 0;
}

} // namespace

// The default locale is Portuguese (Portugal).
ValueFormatter::ValueFormatter() : ValueFormatter(QLocale(QLocale::Portuguese, QLocale::Portugal)) {}

ValueFormatter::ValueFormatter(const QLocale& locale) : m_locale(locale)
{
    currencyPattern(m_locale, &m_prefix, &m_suffix, &m_currencyDecimals);
    // Asset dates span more than a century: a two-digit year is widened to four.
    m_dateFormat = m_locale.dateFormat(QLocale::ShortFormat);
    // Only a format lacking "yyyy" is widened, so "dd/MM/yy" becomes "dd/MM/yyyy".
    if (!m_dateFormat.contains(QLatin1String("yyyy")))
        m_dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    m_timeFormat = m_locale.timeFormat(QLocale::ShortFormat);
    // When the short time format lacks seconds, they are added after the minutes, so "HH:mm"
    // becomes "HH:mm:ss".
    if (!m_timeFormat.contains(QLatin1String("ss")))
        m_timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
}

ValueFormatter ValueFormatter::forLocaleName(const QString& name)
{
    // Blank names, and names that Qt resolves to the C locale, fall back to the default formatter.
    if (name.trimmed().isEmpty())
        return ValueFormatter();
    const QLocale l(name.trimmed());
    if (l.language() == QLocale::C)
        return ValueFormatter();
    return ValueFormatter(l);
}

// Plain digits of |value| rounded at decimals places: "1234.50" style with '.' as point, no grouping.
// The value is first written with 18 significant digits and then rounded as decimal text, halves away
// from zero, so 2.675 (stored as 2.67499999...) gives 2.67 and 1.125 gives 1.13.
QString ValueFormatter::digits(double value, int decimals, bool* negative) const
{
    *negative = false;
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[40];
    // Scientific notation with 17 decimals gives 18 significant digits, so 1234.5 becomes
    // "1.23450000000000000e+03". Skipping index 1, the point, leaves the digit string d; the
    // exponent follows 'e'.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    const QByteArray e(buffer, int(written.ptr - buffer));
    const int ePos = e.indexOf('e');
    QByteArray d;
    d.append(e.at(0));
    d.append(e.mid(2, ePos - 2));
    const int exponent = e.mid(ePos + 1).toInt();
    // An exponent of 3 gives point 4, so with 2 decimals keep is 6 and the kept digits are
    // "123450".
    int point = exponent + 1; // digits before the decimal point
    const int keep = point + decimals;
    // A keep below zero means the value is under a tenth of the last decimal place, so it rounds
    // to zero.
    if (keep < 0) {
        d = QByteArray("0");
        point = 1;
    } else if (keep < d.size()) {
        // Only the first dropped digit decides. A carry turns trailing 9s into 0s, and past the
        // first digit it prepends a 1 and moves the point. For example, 9.96 with 1 decimal
        // truncates to "99" and becomes "100" with point 2, which gives 10.0.
        const bool up = d.at(keep) >= '5';
        d.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.at(i) == '9') {
                d[i] = '0';
                --i;
            }
            if (i >= 0)
                d[i] = char(d.at(i) + 1);
            else {
                d.prepend('1');
                ++point;
            }
        }
    } else {
        d.append(QByteArray(keep - d.size(), '0'));
    }
    QByteArray intPart, fracPart;
    // A point at or below zero means the value is under 1, so zeros go before the digits. For
    // 0.006 with 2 decimals the carry gives d "1" and point -1, and the result is "0" and "01".
    if (point <= 0) {
        intPart = "0";
        fracPart = QByteArray(-point, '0') + d;
    } else {
        intPart = d.left(point);
        fracPart = d.mid(point);
    }
    fracPart = fracPart.left(decimals);
    if (fracPart.size() < decimals)
        fracPart.append(QByteArray(decimals - fracPart.size(), '0'));
    while (intPart.size() > 1 && intPart.at(0) == '0')
        intPart.remove(0, 1);
    // The sign is kept only when the rounded digits are not all zeros, so -0.001 at two decimals
    // prints as 0.00 with no sign.
    const bool zero = intPart.count('0') == intPart.size() && fracPart.count('0') == fracPart.size();
    *negative = value < 0 && !zero;
    QString out = QString::fromLatin1(intPart);
    if (decimals > 0)
        out += QLatin1Char('.') + QString::fromLatin1(fracPart);
    return out;
}

QString ValueFormatter::grouped(const QString& plain) const
{
    // The input is digits() output, with '.' as the point and no sign. Groups of three are counted
    // from the right of the integer part, so "1234567.50" becomes 1.234.567,50 in a locale that
    // groups with '.' and uses ',' as the point.
    const int point = plain.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? plain : plain.left(point);
    QString out;
    out.reserve(plain.size() + plain.size() / 3 + 2);
    const QString group = m_locale.groupSeparator();
    for (int i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            out += group;
        out += intPart.at(i);
    }
    if (point >= 0)
        out += m_locale.decimalPoint() + plain.mid(point + 1);
    return out;
}

QString ValueFormatter::currency(double value, int decimals) const
{
    bool negative = false;
    // A negative decimals means the currency's own count. The sign goes before the prefix.
    const QString d = digits(value, decimals < 0 ? m_currencyDecimals : decimals, &negative);
    return (negative ? m_locale.negativeSign() : QString()) + m_prefix + grouped(d) + m_suffix;
}

QString ValueFormatter::number(double value, int decimals) const
{
    bool negative = false;
    // When decimals is negative, number() also falls back to the currency's count of decimals.
    const QString d = digits(value, decimals < 0 ? m_currencyDecimals : decimals, &negative);
    return (negative ? m_locale.negativeSign() : QString()) + grouped(d);
}

QString ValueFormatter::general(double value) const
{
    QLocale l = m_locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Uses 15 significant digits, so 0.1 + 0.2 prints as 0.3 rather than with a trailing 4.
    return l.toString(value, 'g', 15);
}

QString ValueFormatter::integer(qlonglong value) const
{
    return QString::number(value);
}

QString ValueFormatter::shortDate(const QDate& date) const
{
    return date.isValid() ? date.toString(m_dateFormat) : QString();
}

QString ValueFormatter::dateTime(const QDateTime& dt) const
{
    if (!dt.isValid())
        return QString();
    return dt.date().toString(m_dateFormat) + QLatin1Char(' ') + m_locale.toString(dt.time(), m_timeFormat);
}

bool ValueFormatter::toNumber(const QVariant& value, double* out)
{
    // Only numeric types, and strings or byte arrays that parse as a number, count. Any other type
    // gives false and leaves *out unchanged.
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        *out = value.toDouble();
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok)
            *out = v;
        return ok;
    }
    default:
        return false;
    }
}

QDateTime ValueFormatter::toDateTime(const QVariant& value)
{
    // A QDate becomes midnight of that day. Strings are tried as ISO with milliseconds, then plain
    // ISO, then their first ten characters as an ISO date.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        // A string that starts with an ISO date and is followed by other text still yields that
        // date at midnight.
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QDate ValueFormatter::toDate(const QVariant& value)
{
    return toDateTime(value).date();
}

QString ValueFormatter::format(const QVariant& value, ValueFormat f, int decimals) const
{
    // Null or invalid values print as empty text, whatever the format.
    if (!value.isValid() || value.isNull())
        return QString();
    double n = 0;
    switch (f) {
    case ValueFormat::Plain:
        if (value.typeId() == QMetaType::QDate)
            return shortDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // A date-time at exactly midnight prints as the date alone.
            return dt.time() == QTime(0, 0) ? shortDate(dt.date()) : dateTime(dt);
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return general(value.toDouble());
        return value.toString();
    case ValueFormat::Currency:
        // Values that do not convert to a number print as their plain string.
        return toNumber(value, &n) ? currency(n, decimals) : value.toString();
    case ValueFormat::Number:
        return toNumber(value, &n) ? number(n, decimals) : value.toString();
    case ValueFormat::General:
        return toNumber(value, &n) ? general(n) : value.toString();
    case ValueFormat::Integer:
        // The value is rounded half away from zero before printing, so 2.5 prints as 3.
        return toNumber(value, &n) ? integer(qlonglong(std::llround(n))) : value.toString();
    case ValueFormat::Date:
        // Values that cannot be read as a date give an invalid date, which prints as empty text.
        return shortDate(toDate(value));
    case ValueFormat::DateTime:
        return dateTime(toDateTime(value));
    }
    return value.toString();
}
