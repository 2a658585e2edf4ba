// The asset listing's options: defaults, check and ordering.
#include "SrcRirivoderov/listings/ListingOptions.h"

#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/maps/MapSelection.h"

// Only the criteria depend on the session. Order, kind, break and photograph keep their member
// defaults: Numeric, Simple, Account and false.
ListingOptions ListingOptions::defaults(const SessionContext& session)
{
    ListingOptions o;
    o.criteria = SelectionCriteria::defaults(SelectionVariant::Listing, session);
    return o;
}

ListingOptions ListingOptions::forReport(ListingReport report, const SessionContext& session)
{
    ListingOptions o = defaults(session);
    // The Account case adds nothing, because the defaults already break by account. Complete also
    // leaves breakBy at Account.
    switch (report) {
    case ListingReport::Complete:
        o.kind = ListingKind::Complete;
        break;
    case ListingReport::Account:
        break;
    case ListingReport::CostCentre:
        o.breakBy = SelectionBreak::CostCentre;
        break;
    }
    return o;
}

// Kind is tested first, so a complete listing maps to Complete whatever breakBy holds. Otherwise
// any break other than CostCentre gives Account, for example None.
ListingReport ListingOptions::report() const
{
    if (kind == ListingKind::Complete)
        return ListingReport::Complete;
    return breakBy == SelectionBreak::CostCentre ? ListingReport::CostCentre : ListingReport::Account;
}

// Order is checked before break. When both are wrong, only the order's message is returned.
Expected<void> ListingOptions::check() const
{
    if (order == SelectionOrder::OfficialCode)
        return unexpected(QStringLiteral("A Listagem de Bens ordena por número ou alfabeticamente."));
    if (breakBy == SelectionBreak::None)
        return unexpected(QStringLiteral("A Listagem de Bens agrupa por conta ou por centro de custo."));
    return {};
}

QString ListingOptions::orderBy(const QString& qualifier) const
{
    return MapSelection::orderBy(breakBy, order, qualifier);
}

// The ordering is built unqualified, through orderBy's default empty qualifier.
QString ListingOptions::statement() const
{
    return SelectionQuery::statement(criteria, orderBy());
}
