// Each caller's selection criteria and the check of them all at once.
#include "SrcRirivoderov/assets/SelectionCriteria.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"
#include "SrcRirivoderov/data/SessionContext.h"

#include <type_traits>

SelectionCriteria SelectionCriteria::defaults(SelectionVariant variant, const SessionContext& session)
{
    SelectionCriteria c;
    const QDate workingDate = session.workingDate.date();
    // Every variant starts with the start-of-use upper bound at the working date.
    c.iniUtilTo = workingDate;
    switch (variant) {
    case SelectionVariant::Inquiry:
        break;
    case SelectionVariant::CalculationRun:
        c.totReint = QStringLiteral("N");
        // The calculation run takes the whole working year, up to its last day; an invalid working
        // date gives a null date.
        c.iniUtilTo = workingDate.isValid() ? QDate(workingDate.year(), 12, 31) : QDate();
        break;
    case SelectionVariant::Listing:
        c.fornecTo = QStringLiteral("27999999999999999999");
        c.quebraFrom = QStringLiteral("43");
        break;
    case SelectionVariant::Map:
        c.quebraFrom = QStringLiteral("43");
        break;
    }
    return c;
}

SelectionCriteria SelectionCriteria::everyAsset()
{
    SelectionCriteria c;
    c.ranges = false;
    c.alienado = QStringLiteral("A");
    return c;
}

QStringList SelectionCriteria::validate() const
{
    QStringList faults;
    // Each term is checked, and every fault is collected in SelectionTerms::all() order instead of
    // stopping at the first; an empty list means all criteria pass.
    for (const SelectionTerm& term : SelectionTerms::all()) {
        // "Do Bem Nº : " names the field as "Do Bem Nº".
        const QString name = SelectionTerms::caption(term.from).trimmed().chopped(2).trimmed();
        std::visit(
            [&](const auto& comparison) {
                using Comparison = std::decay_t<decltype(comparison)>;
                if constexpr (std::is_same_v<Comparison, SelectionTerm::FlagEquals>) {
                    // A flag term's value must be one of its two letters or A, and the message
                    // names both letters.
                    if (!SelectionTerms::takes(comparison, this->*comparison.letter))
                        faults << QStringLiteral("\"%1\" aceita %2, %3 ou A.")
                                      .arg(name, QChar::fromLatin1(comparison.letters[0]),
                                           QChar::fromLatin1(comparison.letters[1]));
                } else {
                    // Date ranges are checked for empty or invalid dates first; such a term gets
                    // one fixed message and skips the order check.
                    if constexpr (std::is_same_v<Comparison, SelectionTerm::Between<QDate>>) {
                        // The start-of-use dates are the only dates; an empty one is a fault of its own.
                        if (!(this->*comparison.from).isValid() || !(this->*comparison.to).isValid()) {
                            faults << QStringLiteral("Datas de início de utilização inválidas.");
                            return;
                        }
                    }
                    // Every other range, and a date range with both dates valid, is a fault when
                    // its start is above its end.
                    if (SelectionTerms::reversed(*this, comparison))
                        faults << QStringLiteral(
                                      "Limites inválidos em \"%1\": o início é maior do que o fim.")
                                      .arg(name);
                }
            },
            term.comparison);
    }
    return faults;
}
