// The texts of the asset card's unbound entry fields read as numbers and dates, and values written back.
#pragma once

#include "platform/base/Expected.h"

#include <QDate>
#include <QLocale>
#include <QString>

// Numbers are read by the form kit's own field conversions (FieldText), so a message is the same wherever a
// text is read.
namespace EntryTexts {

// "'abc' não é um número válido".
Expected<double> number(const QString& text, const QLocale& locale = QLocale());
// "'1,5' não é um número inteiro válido"; also a whole number beyond what an integer column holds.
Expected<int> wholeNumber(const QString& text);
// A date typed as dd/mm/yyyy; "'31/02/2008' não é uma data válida".
Expected<QDate> date(const QString& text);

// The amount rounded to cents with 2 decimals and no grouping ("1000,00"), as an amount field shows it.
QString amount(double value, const QLocale& locale = QLocale());
// A number in its shortest form up to 15 significant digits, no grouping ("12,5", "60").
QString plainNumber(double value, const QLocale& locale = QLocale());
// dd/mm/yyyy.
QString dateText(const QDate& date);

} // namespace EntryTexts
