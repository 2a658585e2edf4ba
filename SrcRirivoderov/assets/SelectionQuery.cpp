// The selection's conditions and bindings, both made from the table of terms, and its ordering.
#include "SrcRirivoderov/assets/SelectionQuery.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"
#include "platform/data/SqlDialect.h"

#include <QSqlQuery>
#include <QStringList>
#include <type_traits>

namespace {

const SelectionTerm::FlagEquals* flagOf(const SelectionTerm& term)
{
    return std::get_if<SelectionTerm::FlagEquals>(&term.comparison);
}

// Ranges apply unless the criteria are for the whole company; a flag unless it is "A".
bool applies(const SelectionTerm& term, const SelectionCriteria& c)
{
    // A flag applies whatever ranges says. For example, Alienados "N" adds ALIENADO = :WAlienado
    // even in a pass over the whole company, while "A" adds nothing.
    if (const SelectionTerm::FlagEquals* flag = flagOf(term))
        return c.*flag->letter != QLatin1String("A");
    // Every range stands or falls with the one ranges switch. everyAsset() turns it off, so each
    // range is skipped there.
    return c.ranges;
}

// A flag's placeholder, or a range's start (end false) or end (end true).
QString placeholder(const SelectionTerm& term, bool end = false)
{
    const QString name = QLatin1String(term.placeholder);
    if (flagOf(term))
        return name;
    // A range's one base name gives two placeholders, for example ":WTaxa" gives ":WTaxa1" for the
    // start and ":WTaxa2" for the end.
    return name + (end ? QLatin1Char('2') : QLatin1Char('1'));
}

QVariant boundValue(int v, const SqlDialect&)
{
    return v;
}

QVariant boundValue(double v, const SqlDialect&)
{
    return v;
}

// Texts bind as text, also when empty (an empty "from" is the empty string, not NULL).
QVariant boundValue(const QString& v, const SqlDialect&)
{
    // The default fornecFrom and ccustoFrom are null QStrings. Bound as NULL, FORNEC >= :WFornec1
    // would be unknown for every row and select nothing. Bound as "", it compares as text.
    return v.isNull() ? QString(QLatin1String("")) : v;
}

QVariant boundValue(const QDate& v, const SqlDialect& dialect)
{
    // The dialect turns the day into the form its database stores. For example, the default start
    // of use of 1 Jan 1900 goes through dayValue before binding.
    return dialect.dayValue(v);
}

} // namespace

QString SelectionQuery::where(const SelectionCriteria& criteria, const QString& qualifier)
{
    QStringList conditions;
    // Every range before the flags, as the terms come.
    for (const SelectionTerm& term : SelectionTerms::all()) {
        // where() and parameters() skip exactly the same terms with the same test. This keeps
        // every placeholder in the text matched by one bound value.
        if (!applies(term, criteria))
            continue;
        const QString column = qualifier + QLatin1String(term.column);
        if (flagOf(term)) {
            // For example, with the inquiry's defaults the flags give only ALIENADO = :WAlienado,
            // because the other four are "A".
            conditions << column + QStringLiteral(" = ") + placeholder(term);
        } else {
            // Both ends are inclusive. CODIGO from 0 to 999999999 becomes CODIGO >= :WImbNro1 and
            // CODIGO <= :WImbNro2.
            conditions << column + QStringLiteral(" >= ") + placeholder(term, false);
            conditions << column + QStringLiteral(" <= ") + placeholder(term, true);
        }
    }
    if (conditions.isEmpty())
        return QStringLiteral("1 = 1");
    // When no term applies, the caller's "Where %1" still gets a condition, "1 = 1", so the
    // statement stays well formed.
    return conditions.join(QStringLiteral(" and "));
}

QList<QPair<QString, QVariant>> SelectionQuery::parameters(const SelectionCriteria& criteria,
                                                           const SqlDialect& dialect)
{
    QList<QPair<QString, QVariant>> values;
    for (const SelectionTerm& term : SelectionTerms::all()) {
        if (!applies(term, criteria))
            continue;
        std::visit(
            [&](const auto& comparison) {
                if constexpr (std::is_same_v<std::decay_t<decltype(comparison)>, SelectionTerm::FlagEquals>) {
                    // A flag binds its stored letter, such as "N", under its single placeholder.
                    values.append({placeholder(term), criteria.*comparison.letter});
                } else {
                    // A range binds its start and end with the converters above, in the same order
                    // where() wrote them.
                    values.append({placeholder(term, false), boundValue(criteria.*comparison.from, dialect)});
                    values.append({placeholder(term, true), boundValue(criteria.*comparison.to, dialect)});
                }
            },
            term.comparison);
    }
    // The placeholders are kept with their colon so they match where() letter for letter. The
    // names here drop it, and bind() puts it back.
    for (auto& [name, value] : values)
        name = name.mid(1); // without the colon
    return values;
}

void SelectionQuery::bind(QSqlQuery& query, const SelectionCriteria& criteria, const SqlDialect& dialect)
{
    // Each name gets its colon again, so the query sees the placeholders exactly as where() wrote
    // them.
    for (const auto& [name, value] : parameters(criteria, dialect))
        query.bindValue(QLatin1Char(':') + name, value);
}

QString SelectionQuery::statement(const SelectionCriteria& criteria, const QString& orderBy)
{
    // The ordering goes in as given, unchecked, so callers pass orderBy()'s result. The columns
    // here are left unqualified.
    return QStringLiteral("Select * From IMBIMOBMAS Where %1 Order By %2").arg(where(criteria), orderBy);
}

QString SelectionQuery::assetListSql(SelectionOrder order)
{
    // Any order other than Alphabetic, including OfficialCode, lists by CODIGO.
    return order == SelectionOrder::Alphabetic
               ? QStringLiteral("Select CODIGO, DESIGN From IMBIMOBMAS Order By DESIGN, CODIGO")
               : QStringLiteral("Select CODIGO, DESIGN From IMBIMOBMAS Order By CODIGO");
}

QString SelectionQuery::supplierListSql()
{
    // Only :WAno is left to bind, with the working year. The account bounds are fixed text
    // compared as text.
    return QStringLiteral("Select CONTA, NOME From PLANOIDENT Where ANO = :WAno and CONTA >= '22' and "
                          "CONTA <= '26999999999999' and TIPO = 'L' Order By NOME, CONTA");
}

QString SelectionQuery::groupingAccountListSql()
{
    return QStringLiteral("Select CONTA, NOME From PLANOIDENT Where ANO = :WAno and CONTA >= '42' and "
                          "CONTA <= '49999999999999' and TIPO = 'I' Order By CONTA");
}

SqlCondition SelectionQuery::condition(const SelectionCriteria& criteria, const QSqlDatabase& db)
{
    // The dialect is held by pointer, so the bind lambda stays valid after this call returns.
    const SqlDialect* dialect = &SqlDialect::of(db); // dialects live as long as the program
    // Both lambdas capture the criteria by value. Changes the caller makes afterwards reach
    // neither the condition text nor the bound values.
    return {[criteria](const QString& qualifier) { return where(criteria, qualifier); },
            [criteria, dialect](QSqlQuery& query) { bind(query, criteria, *dialect); }};
}

QString SelectionQuery::orderBy(SelectionBreak breakBy, SelectionOrder order)
{
    // For example, orderBy(Account, Alphabetic) gives "AGRUPACONTA, DESIGN", and orderBy(None,
    // Numeric) gives "CODIGO".
    QString second;
    switch (order) {
    case SelectionOrder::Numeric:
        second = QStringLiteral("CODIGO");
        break;
    case SelectionOrder::Alphabetic:
        second = QStringLiteral("DESIGN");
        break;
    case SelectionOrder::OfficialCode:
        second = QStringLiteral("CODOFIC");
        break;
    }
    switch (breakBy) {
    case SelectionBreak::None:
        return second;
    case SelectionBreak::Account:
        return QStringLiteral("AGRUPACONTA, ") + second;
    case SelectionBreak::CostCentre:
        return QStringLiteral("CCUSTO, ") + second;
    }
    // A break value outside the three enumerators gives the second key alone.
    return second;
}
