// The criteria echo, made from the table of terms.
#include "SrcRirivoderov/assets/SelectionEcho.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"

#include <QLocale>
#include <type_traits>

namespace {

QString echoed(int v)
{
    return QString::number(v);
}

QString echoed(double v)
{
    // Rates print in the Portuguese form, with up to 15 significant digits and a decimal comma, so
    // 12.5 echoes as "12,5".
    return QLocale(QLocale::Portuguese, QLocale::Portugal).toString(v, 'g', 15);
}

QString echoed(const QString& v)
{
    return v;
}

QString echoed(const QDate& v)
{
    // A null date echoes as empty text. The start-of-use "to" date is one such date, since it is
    // left unset unless defaults() sets it.
    return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QList<SelectionEchoLine> SelectionEcho::lines(const SelectionCriteria& criteria)
{
    const auto terms = SelectionTerms::all();
    // The list is sized to the number of terms and filled by each term's echoLine, not by table
    // order. Each echoLine must therefore be an index from 0 to the term count less one, used by
    // one term only; otherwise a line stays blank.
    QList<SelectionEchoLine> lines(qsizetype(terms.size()));
    for (const SelectionTerm& term : terms) {
        SelectionEchoLine& line = lines[term.echoLine];
        line.caption = QString::fromUtf8(term.echoCaption);
        std::visit(
            [&](const auto& comparison) {
                if constexpr (std::is_same_v<std::decay_t<decltype(comparison)>, SelectionTerm::FlagEquals>) {
                    // A flag echoes its letter as stored, for example "N" for Alienados, and its
                    // "to" stays empty.
                    line.from = criteria.*comparison.letter;
                } else {
                    line.from = echoed(criteria.*comparison.from);
                    line.to = echoed(criteria.*comparison.to);
                }
            },
            term.comparison);
    }
    return lines;
}

QString SelectionEcho::orderCaption(SelectionOrder order)
{
    switch (order) {
    case SelectionOrder::Numeric:
        return QStringLiteral("Numérica");
    case SelectionOrder::Alphabetic:
        return QStringLiteral("Alfabética");
    case SelectionOrder::OfficialCode:
        return QStringLiteral("Código Oficial");
    }
    return {};
}
