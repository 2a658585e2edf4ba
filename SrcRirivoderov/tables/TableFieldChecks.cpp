// The checks of the reference-table forms' fields.
#include "SrcRirivoderov/tables/TableFieldChecks.h"

namespace TableFieldChecks {

namespace {

// Text compared as the tables compare it: code unit by code unit, no locale, no case folding.
bool below(const QString& text, const QString& bound)
{
    // QString::compare ranks by code unit values and ignores length, so below("200", "1900") is
    // false because '2' is above '1' at the first unit.
    return QString::compare(text, bound, Qt::CaseSensitive) < 0;
}

// Both ends are accepted: the text is refused only when it is strictly below first or strictly
// above last. Either side gets the same "Digite de first a last" message, e.g. "8" against
// "1".."7", or "" which is below "1".
std::optional<QString> textCodeBetween(const QString& text, const QString& first, const QString& last)
{
    if (below(text, first) || below(last, text))
        return QStringLiteral("Digite de %1 a %2").arg(first, last);
    return std::nullopt;
}

} // namespace

std::optional<QString> startYear(const QString& text)
{
    // An empty text is below any non-empty bound, so it is refused. "2" passes because it is above
    // "1900" as text.
    if (below(text, QStringLiteral("1900")))
        return QStringLiteral("Ano de Arranque Inválido ...");
    return std::nullopt;
}

std::optional<QString> officialTable(const QString& text)
{
    return textCodeBetween(text, QStringLiteral("1"), QStringLiteral("2"));
}

std::optional<QString> officialDivision(const QString& text)
{
    return textCodeBetween(text, QStringLiteral("1"), QStringLiteral("7"));
}

std::optional<QString> officialGroup(const QString& text)
{
    return textCodeBetween(text, QStringLiteral("1"), QStringLiteral("6"));
}

std::optional<QString> decreeLaw(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Identificação Inválida");
    return std::nullopt;
}

std::optional<QString> coefficient(const QString& text, const QLocale& locale)
{
    // Spaces around the value are dropped before both the empty test and the conversion, so "   "
    // counts as empty.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Coeficiente Inválido");
    bool ok = false;
    // When the text does not parse, ok stays false and nothing is returned. Only a parsed zero,
    // such as "0" or "0,00" in a comma-decimal locale, is refused.
    const double value = locale.toDouble(trimmed, &ok);
    if (ok && value == 0)
        return QStringLiteral("Coeficiente Inválido");
    return std::nullopt;
}

std::optional<QString> revaluationYear(const QString& text)
{
    // The length test catches short texts that the text comparison accepts. "2" is above "1900" as
    // text but has 1 character, so it is refused.
    if (text.size() < 4 || below(text, QStringLiteral("1900")))
        return QStringLiteral("Ano Inválido ... <ENTER)");
    return std::nullopt;
}

} // namespace TableFieldChecks
