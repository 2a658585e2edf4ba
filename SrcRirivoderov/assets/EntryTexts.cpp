// The entry fields' texts read and written.
#include "SrcRirivoderov/assets/EntryTexts.h"

#include "SrcRirivoderov/assets/SelectionFieldCheck.h"
#include "SrcRirivoderov/data/Money.h"
#include "platform/base/FieldText.h"

#include <limits>

namespace EntryTexts {

// The text goes straight to the form kit's conversion, so a bad number gets the same message here
// as in any bound field.
Expected<double> number(const QString& text, const QLocale& locale)
{
    return FieldText::parseNumber(text, locale);
}

Expected<int> wholeNumber(const QString& text)
{
    const Expected<qint64> value = FieldText::parseWholeNumber(text);
    // A parse failure is passed on with FieldText's own message unchanged.
    if (!value)
        return unexpected(value.error());
    // A text such as "3000000000" parses as qint64 but is above the int maximum of 2147483647, so
    // it is refused with the same not-a-whole-number message.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return unexpected(FieldText::notAWholeNumberMessage(text));
    return int(*value);
}

Expected<QDate> date(const QString& text)
{
    // Only the typed form: an ISO text is not what the field's mask lets through.
    const QDate d = text.contains(QLatin1Char('/')) ? SelectionFields::parseDate(text) : QDate();
    // A text without '/' leaves d as a default QDate, which is invalid, so it gets the same
    // message as an impossible day.
    if (!d.isValid())
        return unexpected(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

QString amount(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const double rounded = round2(value);
    // A result of -0.0 compares equal to 0 and is replaced by 0.0, so the field never shows a
    // minus sign before zero.
    return plain.toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString plainNumber(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // 'g' with 15 significant digits drops trailing zeros, so 12.5 gives "12,5" and 60 gives "60"
    // in a comma-decimal locale.
    return plain.toString(value, 'g', 15);
}

QString dateText(const QDate& date)
{
    // An invalid date gives an empty text.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace EntryTexts
