// The checks on leaving a criteria field, made from the table of terms.
#include "SrcRirivoderov/assets/SelectionFieldCheck.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"
#include "platform/base/Expected.h"

#include <QStringList>
#include <cmath>
#include <type_traits>

namespace {

// A field's text as the value of its criterion, or the message of the error display.
template <class T> Expected<T> converted(const QString& text);

// Empty is 0.
template <> Expected<int> converted<int>(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return unexpected(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return v;
}

// Decimal comma or point; empty is 0.
template <> Expected<double> converted<double>(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "nan" and "inf" read as numbers but compare with no rate.
    if (!ok || !std::isfinite(v))
        return unexpected(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return v;
}

template <> Expected<QDate> converted<QDate>(const QString& text)
{
    const QDate d = SelectionFields::parseDate(text);
    if (!d.isValid())
        return unexpected(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

// Texts are stored as typed.
template <> Expected<QString> converted<QString>(const QString& text)
{
    return text;
}

} // namespace

QDate SelectionFields::parseDate(const QString& text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char('/'));
    if (parts.size() == 3) {
        bool okD = false, okM = false, okY = false;
        const int d = parts[0].trimmed().toInt(&okD);
        const int m = parts[1].trimmed().toInt(&okM);
        const QString yearText = parts[2].trimmed();
        const int y = yearText.toInt(&okY);
        if (okD && okM && okY && yearText.size() == 4)
            return QDate(y, m, d); // invalid when the day or month is out of range
        return {};
    }
    return QDate::fromString(t, Qt::ISODate);
}

SelectionFieldCheck SelectionFields::leave(SelectionField field, const QString& text,
                                           SelectionCriteria& criteria, SelectionVariant variant)
{
    SelectionFieldCheck check;
    check.text = text;
    const SelectionTerm& term = SelectionTerms::of(field);
    std::visit(
        [&](const auto& comparison) {
            if constexpr (std::is_same_v<std::decay_t<decltype(comparison)>, SelectionTerm::FlagEquals>) {
                // Upper case, one of the two letters or "A"; anything else beeps and keeps the focus.
                const QString upper = text.trimmed().toUpper();
                check.text = upper;
                if (!SelectionTerms::takes(comparison, upper)) {
                    check.accepted = false;
                    check.beep = true;
                    check.focus = field;
                    return;
                }
                criteria.*comparison.letter = upper;
                check.runQuery = true;
            } else {
                using Value = std::remove_cvref_t<decltype(criteria.*comparison.from)>;
                Expected<Value> value = converted<Value>(text);
                if (!value) {
                    check.accepted = false;
                    check.message = value.error();
                    check.focus = field;
                    return;
                }
                // Leaving a range's start only stores it; leaving its end checks the two and runs the query.
                if (field == term.from) {
                    criteria.*comparison.from = std::move(*value);
                    return;
                }
                criteria.*comparison.to = std::move(*value);
                if (SelectionTerms::reversed(criteria, comparison)) {
                    check.beep = true; // no message: the focus goes back to the start
                    check.focus = term.from;
                    return;
                }
                check.runQuery = true;
            }
        },
        term.comparison);

    // The run's dialog does not take a lower rate of 0: a beep and the focus back, no message.
    if (field == SelectionField::TaxaFrom && check.accepted && variant == SelectionVariant::CalculationRun &&
        criteria.taxaFrom == 0) {
        check.beep = true;
        check.focus = field;
    }
    return check;
}
