// The asset listing's options: the window's first activation, the report each choice prints, and the
// ordering of the selected assets that each break and order ask for.
#include "SrcRirivoderov/listings/ListingOptions.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

namespace {

// Tests ListingOptions for the asset listing without a database: the first-activation defaults,
// how each report maps to a kind, a break, a print form and a lookup key, and the ORDER BY clause
// and statement built from the break and the order. Every case builds its SessionContext through
// this helper, whose chosen day becomes the latest start-of-use date in the selection criteria.
SessionContext sessionOn(const QDate& day)
{
    SessionContext s;
    s.chooseDay(day);
    return s;
}

TEST(ListingOptions, FirstActivationListsSimplyByAccountInNumberOrderWithTheListingsCriteria)
{
    const SessionContext s = sessionOn(QDate(2021, 6, 15));
    const ListingOptions o = ListingOptions::defaults(s);
    EXPECT_EQ(o.order, SelectionOrder::Numeric);
    EXPECT_EQ(o.kind, ListingKind::Simple);
    EXPECT_EQ(o.breakBy, SelectionBreak::Account);
    EXPECT_FALSE(o.photograph);
    // The report is derived from the kind and the break: simple with an account break gives the
    // Account report.
    EXPECT_EQ(o.report(), ListingReport::Account);
    EXPECT_TRUE(o.check());
    // The listing's own defaults: suppliers to "27999999999999999999", grouping accounts from "43".
    EXPECT_EQ(o.criteria, SelectionCriteria::defaults(SelectionVariant::Listing, s));
    EXPECT_EQ(o.criteria.fornecTo, "27999999999999999999");
    EXPECT_EQ(o.criteria.quebraFrom, "43");
    // The start-of-use upper bound is the session's chosen day.
    EXPECT_EQ(o.criteria.iniUtilTo, QDate(2021, 6, 15));
}

TEST(ListingOptions, EachReportHasItsFormKeyAndOptions)
{
    const SessionContext s = sessionOn(QDate(2021, 6, 15));
    const struct
    {
        ListingReport report;
        const char* form;
        const char* key;
        ListingKind kind;
        SelectionBreak breakBy;
    } cases[] = {
        {ListingReport::Complete, "TIMBFPR023", "complete", ListingKind::Complete, SelectionBreak::Account},
        {ListingReport::Account, "TIMBFPR023A", "account", ListingKind::Simple, SelectionBreak::Account},
        {ListingReport::CostCentre, "TIMBFPR023B", "costcentre", ListingKind::Simple,
         SelectionBreak::CostCentre},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ListingOptions o = ListingOptions::forReport(c.report, s);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.breakBy, c.breakBy);
        EXPECT_EQ(o.report(), c.report);
        EXPECT_EQ(AssetListing::printForm(c.report), c.form);
        // Keys are written in lower case and looked up in upper case, so byKey ignores letter
        // case.
        EXPECT_EQ(AssetListing::byKey(QString::fromLatin1(c.key).toUpper()), c.report);
    }
    // An unknown key gives no report at all, not a default one.
    EXPECT_EQ(AssetListing::byKey("alien"), std::nullopt);
    // The complete listing keeps its break: it still orders the rows.
    ListingOptions complete = ListingOptions::forReport(ListingReport::Complete, s);
    // For the complete kind the break does not change the report, but orderBy() still follows it.
    // Without a qualifier the columns are bare: "CCUSTO, CODIGO".
    complete.breakBy = SelectionBreak::CostCentre;
    EXPECT_EQ(complete.report(), ListingReport::Complete);
    EXPECT_EQ(complete.orderBy(), "CCUSTO, CODIGO");
}

TEST(ListingOptions, OrdersByTheBreakColumnThenByNumberOrName)
{
    const struct
    {
        SelectionBreak breakBy;
        SelectionOrder order;
        const char* orderBy;
    } cases[] = {
        {SelectionBreak::Account, SelectionOrder::Numeric, "m.AGRUPACONTA, m.CODIGO"},
        {SelectionBreak::Account, SelectionOrder::Alphabetic, "m.AGRUPACONTA, m.DESIGN, m.CODIGO"},
        {SelectionBreak::CostCentre, SelectionOrder::Numeric, "m.CCUSTO, m.CODIGO"},
        {SelectionBreak::CostCentre, SelectionOrder::Alphabetic, "m.CCUSTO, m.DESIGN, m.CODIGO"},
    };
    // One options value reused for every case: only the break and the order are changed, so the
    // rest stays at the defaults.
    ListingOptions o = ListingOptions::defaults(sessionOn(QDate(2021, 6, 15)));
    for (const auto& c : cases) {
        o.breakBy = c.breakBy;
        o.order = c.order;
        // The qualifier is put in front of every column, and CODIGO always comes last to break
        // ties. For example, cost centre with alphabetic order gives "m.CCUSTO, m.DESIGN,
        // m.CODIGO".
        EXPECT_EQ(o.orderBy(QStringLiteral("m.")), c.orderBy);
        // The statement uses the unqualified ordering, so it reads the asset table without an
        // alias.
        EXPECT_TRUE(o.statement().endsWith(QStringLiteral(" Order By ") + o.orderBy()))
            << o.statement().toStdString();
        EXPECT_TRUE(o.statement().startsWith("Select * From IMBIMOBMAS Where "))
            << o.statement().toStdString();
    }
    // What the listing has no choice for.
    o.order = SelectionOrder::OfficialCode;
    // The official-code order is a maps-only choice, and the listing's check refuses it.
    EXPECT_FALSE(o.check());
    o.order = SelectionOrder::Alphabetic;
    o.breakBy = SelectionBreak::None;
    // The listing needs a break, so having none fails the check even with a valid order.
    EXPECT_FALSE(o.check());
}

} // namespace
