// The asset record's rules on its card.
#include "SrcRirivoderov/assets/AssetRecord.h"

#include "SrcRirivoderov/assets/EntryTexts.h"
#include "SrcRirivoderov/data/AssetGateway.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>

namespace AssetRecord {

namespace {

// Called without an argument, this gives an empty error: a refusal the card signals with a beep
// only.
Expected<void> refused(const QString& message = {})
{
    return unexpected(message);
}

bool oneOf(const QString& text, const char* a, const char* b)
{
    return text == QLatin1String(a) || text == QLatin1String(b);
}

} // namespace

QString notADateMessage(const QString& text)
{
    return QStringLiteral("'%1' não é uma data válida").arg(text);
}

bool startYearValid(const QString& anoArranque)
{
    // The comparison is of text, not of numbers. An empty text or "0999" is refused, yet "999"
    // passes because '9' sorts after '1'.
    return QString::compare(anoArranque, QStringLiteral("1900"), Qt::CaseSensitive) >= 0;
}

Expected<void> design(const QString& text)
{
    if (text.isEmpty())
        return refused(QStringLiteral("Designação Inválida ..."));
    return {};
}

Expected<void> sigla(const QString& text)
{
    if (text.isEmpty())
        return refused(QStringLiteral("Siglaação Inválida ..."));
    return {};
}

Expected<void> units(const QString& text)
{
    const QString t = text.trimmed();
    // Only the exact text "0" counts as zero after trimming, so " 0 " is refused but "00" passes.
    if (t.isEmpty() || t == QLatin1String("0"))
        return refused();
    return {};
}

Expected<void> assetKind(const QString& text)
{
    // The match is exact and case-sensitive: "c" or "C " is refused.
    return oneOf(text, "C", "I") ? Expected<void>() : refused();
}

Expected<void> condition(const QString& text)
{
    return oneOf(text, "N", "U") ? Expected<void>() : refused();
}

Expected<void> yesNo(const QString& text)
{
    return oneOf(text, "S", "N") ? Expected<void>() : refused();
}

Expected<void> disposalValue(const QString& text, const QLocale& locale)
{
    const QString message = QStringLiteral("Valor de Alienação Inválido");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refused(message);
    bool ok = false;
    // A text the locale cannot parse is not refused here; only an empty text or one that parses to
    // 0 is refused, such as "0,00" under a Portuguese locale.
    const double value = locale.toDouble(trimmed, &ok);
    if (ok && value == 0)
        return refused(message);
    return {};
}

Expected<void> rate(double percent)
{
    // Both bounds are accepted, so 0 and 100 pass and 100.01 is refused.
    if (percent < 0 || percent > 100)
        return refused(QStringLiteral("Taxa Inválida ..."));
    return {};
}

Expected<std::optional<int>> code(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::optional<int>();
    const Expected<int> value = EntryTexts::wholeNumber(text);
    if (!value)
        return unexpected(value.error());
    return std::optional<int>(*value);
}

Expected<QDate> date(const QString& text)
{
    QString digits = text;
    // Removing the mask's separators, blanks and underscores makes an untouched "__/__/____" count
    // as empty rather than an error.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    if (digits.isEmpty())
        return QDate();
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    // Exactly three parts and a four-character year are needed. "15/3/2008" is accepted, while
    // "15/03/08" and "31/02/2008" (an invalid QDate) give the error.
    if (parts.size() == 3 && parts.at(2).trimmed().size() == 4) {
        bool okDay = false, okMonth = false, okYear = false;
        const int day = parts.at(0).trimmed().toInt(&okDay);
        const int month = parts.at(1).trimmed().toInt(&okMonth);
        const int year = parts.at(2).trimmed().toInt(&okYear);
        const QDate d(year, month, day);
        if (okDay && okMonth && okYear && d.isValid())
            return d;
    }
    return unexpected(notADateMessage(text));
}

int proposedCode(std::optional<int> lastCode)
{
    // A last code of 41 proposes 42.
    return lastCode ? *lastCode + 1 : 1;
}

QList<QPair<QString, QVariant>> newRecord(int codigo, const QDate& workingDate)
{
    const auto v = [](const char* s) { return QVariant(QString::fromLatin1(s)); };
    return {{QStringLiteral("CODIGO"), codigo},      {QStringLiteral("DESIGN"), QString()},
            {QStringLiteral("NROUNI"), 1},           {QStringLiteral("ESTADO"), v("N")},
            {QStringLiteral("ALIENADO"), v("N")},    {QStringLiteral("TOTREINT"), v("N")},
            {QStringLiteral("REAVALIAVEL"), v("S")}, {QStringLiteral("DATAABERTURA"), workingDate}};
}

std::optional<int> usefulLife(double taxaActual)
{
    // The negated test also rejects NaN, along with 0 and negative rates.
    if (!(taxaActual > 0))
        return std::nullopt;
    const double years = 100.0 / taxaActual;
    // A very small rate would overflow the column: 0.001 gives 100000 years, which is stored as
    // 32767.
    if (years >= double(std::numeric_limits<short>::max()))
        return std::numeric_limits<short>::max(); // VIDAUTIL is a small integer
    // The conversion truncates: 100 / 12.5 is 8, and 100 / 15 = 6.67 gives 6.
    return int(years);
}

Rates officialCodeLeft(bool inserting, const std::optional<OfficialCode>& found)
{
    Rates r;
    // An existing record gets a Rates with no member set, so nothing is written.
    if (!inserting)
        return r;
    // Both rates start at 0, so a code not found clears them while VIDAUTIL stays as typed.
    r.taxasAte89 = 0.0;
    r.taxaActual = 0.0;
    if (found) {
        r.taxasAte89 = found->taxaAte90;
        r.taxaActual = found->taxaActual;
        r.vidaUtil = usefulLife(found->taxaActual);
    }
    return r;
}

Rates officialCodePicked(const OfficialCode& picked)
{
    Rates r;
    // vidaUtil is left unset, so picking a code never changes VIDAUTIL.
    r.taxasAte89 = picked.taxaAte90;
    r.taxaActual = picked.taxaActual;
    return r;
}

Expected<QString> acquisitionYear(QSqlDatabase company, int codigo)
{
    AssetGateway gateway(std::move(company));
    const Expected<QDateTime> first = gateway.firstMovementDate(codigo);
    if (!first)
        return unexpected(first.error());
    // With no movement the date is invalid, and acquisitionYearOf turns it into an empty text.
    return acquisitionYearOf(first->date());
}

QString acquisitionYearOf(const QDate& first)
{
    if (!first.isValid())
        return QString();
    // A short year is padded with zeros: 850 gives "0850".
    return QString::number(first.year()).rightJustified(4, QLatin1Char('0'));
}

Expected<void> deletionAllowed(QSqlDatabase company, int codigo)
{
    AssetGateway gateway(std::move(company));
    const Expected<QDateTime> first = gateway.firstMovementDate(codigo);
    if (!first)
        return unexpected(first.error());
    // A valid earliest date means the asset has at least one movement.
    if (first->isValid())
        return refused(hasMovementsMessage());
    return {};
}

} // namespace AssetRecord
