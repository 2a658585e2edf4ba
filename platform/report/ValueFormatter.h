// Printed forms of amounts, numbers, integers and dates in one locale (Portuguese unless chosen otherwise).
#pragma once

#include "platform/report/ValueFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

class ValueFormatter
{
public:
    ValueFormatter(); // pt_PT
    explicit ValueFormatter(const QLocale& locale);
    // A locale by name ("pt_PT", "en_US"); an empty or unknown name gives pt_PT.
    static ValueFormatter forLocaleName(const QString& name);

    const QLocale& locale() const { return m_locale; }
    int currencyDecimals() const { return m_currencyDecimals; }

    // The amount rounded from its first 18 significant digits, halves away from zero, to decimals places
    // (the locale's currency decimals when -1), grouped by thousands, with the currency symbol.
    QString currency(double value, int decimals = -1) const;
    // As currency, without the symbol.
    QString number(double value, int decimals = -1) const;
    // Shortest form up to 15 significant digits, no grouping ("12,5").
    QString general(double value) const;
    QString integer(qlonglong value) const;
    QString shortDate(const QDate& date) const;
    QString dateTime(const QDateTime& dt) const;
    QString shortDateFormat() const { return m_dateFormat; }

    // Any value in the given format; null values give an empty text.
    QString format(const QVariant& value, ValueFormat f, int decimals = -1) const;
    // The number behind a value when it has one (numbers and numeric texts).
    static bool toNumber(const QVariant& value, double* out);
    static QDate toDate(const QVariant& value);
    static QDateTime toDateTime(const QVariant& value);

private:
    QString digits(double value, int decimals, bool* negative) const;
    QString grouped(const QString& plain) const;

    QLocale m_locale;
    int m_currencyDecimals = 2;
    QString m_prefix; // currency symbol and spacing before the number
    QString m_suffix; // or after it
    QString m_dateFormat;
    QString m_timeFormat;
};
