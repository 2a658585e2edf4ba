// Field texts as forms read and write them: numbers, whole numbers, amounts rounded to cents, flags.
#pragma once

#include "platform/base/Expected.h"

#include <QLocale>
#include <QString>

namespace FieldText {

// The conversion error of a text that is not a number: "'abc' não é um número válido".
QString notANumberMessage(const QString& text);
// The conversion error of a text that is not a whole number: "'1,5' não é um número inteiro válido".
QString notAWholeNumberMessage(const QString& text);

// A number typed in the locale's notation (decimal separator, no group separators, optional sign and
// exponent); leading and trailing blanks are ignored. Fails with the conversion error.
Expected<double> parseNumber(const QString& text, const QLocale& locale = QLocale());
// A whole number (optional sign, digits). Fails with the conversion error.
Expected<qint64> parseWholeNumber(const QString& text);

// The value with 2 decimals in fixed notation, rounded on its 15 significant digits with halves away from
// zero (1.005 gives "1.01", 2.675 "2.68", -0.125 "-0.13"), with the locale's decimal separator and no
// grouping.
QString amountText(double value, const QLocale& locale = QLocale());
// What an amount field holds after it is left: the typed number written with 2 decimals; an empty text
// stays empty. Fails with the conversion error.
Expected<QString> roundAmountText(const QString& text, const QLocale& locale = QLocale());

// A flag's or an upper-case text field's text as stored: upper case.
QString flagText(const QString& text);

} // namespace FieldText
