// The management maps' year checks, each map's defaults and listing options, and their selection's ordering
// and echo: what the map windows will call, without a database.
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

namespace {

// Tests the management maps' rules that need no database: the year field checks and what leaving
// each year field does, every map's default options, which listing options each map refuses, the
// ORDER BY each break and order give, and the criteria echo. Year checks return either a value or
// one of these two messages, and the leave functions return a MapYearCheck. Its message, focusFrom
// and runQuery say what the window shows, where the focus goes, and whether the selection is run
// again.
const QString InvalidYear = QStringLiteral("Ano Inválido ... <ENTER)");
const QString InvalidRange = QStringLiteral("Limites Anual Inválido ... <ENTER)");

TEST(ManagementMapYears, AYearFieldTakesFourCharactersFrom1900AsText)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"2005", true},  {"1900", true},   {"19ab", true}, // not lower than "1900" as text
        {"20055", true}, {"1899", false},  {"99", false},  // only the first four count
        {"", false},     {" 2005", false}, {"0999", false},
    };
    // Only the first four characters are compared, as text, with "1900". "19ab" passes because 'a'
    // sorts after '0', "20055" is judged as "2005", and " 2005", "0999" and "99" sort below
    // "1900".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Expected<void> r = ManagementMaps::checkYear(QString::fromLatin1(c.text));
        EXPECT_EQ(r.has_value(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(r.error(), InvalidYear);
        }
    }
}

TEST(ManagementMapYears, LeavingTheAcquisitionYears)
{
    // "from": its own check only, never a run of the selection.
    EXPECT_EQ(ManagementMaps::leaveAcquisitionFrom(QStringLiteral("1899")).message, InvalidYear);
    // A valid "from" year is accepted, but only leaving "to" runs the selection.
    const MapYearCheck fromOk = ManagementMaps::leaveAcquisitionFrom(QStringLiteral("2005"));
    EXPECT_TRUE(fromOk.accepted());
    EXPECT_FALSE(fromOk.runQuery);

    // Both years are compared as text. "19ab" to "2004" is in order, while "2005" to "19ab" is
    // not, because "19ab" sorts first. When the range is reversed the focus goes back to "from".
    // When "to" alone is invalid, the year message wins and the focus stays.
    const struct
    {
        const char* from;
        const char* to;
        QString message;
        bool focusFrom, runQuery;
    } cases[] = {
        {"2005", "2005", {}, false, true},
        {"2005", "2006", {}, false, true},
        {"2006", "2005", InvalidRange, true, false}, // the focus goes back to "from"
        {"2005", "99", InvalidYear, false, false},   // the focus stays in "to"
        {"19ab", "2004", {}, false, true},
        {"2005", "19ab", InvalidRange, true, false}, // compared as text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        // "to" is checked on its own first, then against "from", which gives the different
        // messages in the table.
        const MapYearCheck r =
            ManagementMaps::leaveAcquisitionTo(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focusFrom, c.focusFrom);
        EXPECT_EQ(r.runQuery, c.runQuery);
    }
}

TEST(ManagementMapYears, TheDisposalYearMustBeANumberAndTheMapYearFourDigits)
{
    const struct
    {
        const char* text;
        int disposal; // 0: refused
        int map;      // 0: refused
    } cases[] = {
        {"2024", 2024, 2024}, {"1900", 1900, 1900}, {"19ab", 0, 0},      {"20x8", 0, 0},
        {"1899", 0, 0},       {"", 0, 0},           {"20245", 20245, 0},
    };
    // The disposal year must parse as a number of at least 1900, with any number of digits, so
    // 20245 is taken. The map year also needs exactly four digits. "19ab" and "20x8" are refused
    // by both checks, unlike the text check above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const Expected<int> disposal = ManagementMaps::disposalYear(text);
        EXPECT_EQ(disposal.value_or(0), c.disposal);
        const MapYearCheck leave = ManagementMaps::leaveDisposalYear(text);
        // Leaving the disposal field runs the selection exactly when the year is accepted, and
        // shows the message otherwise.
        EXPECT_EQ(leave.runQuery, c.disposal != 0);
        EXPECT_EQ(leave.message, c.disposal ? QString() : InvalidYear);
        const Expected<int> map = ManagementMaps::mapYear(text);
        EXPECT_EQ(map.value_or(0), c.map);
        if (!map) {
            EXPECT_EQ(map.error(), InvalidYear);
        }
    }
}

TEST(ManagementMapOptions, EachMapStartsWithItsWindowsDefaults)
{
    SessionContext session;
    // With the day 2024-06-30, every year default below that reads "2024" comes from the chosen
    // day.
    session.chooseDay(QDate(2024, 6, 30));
    const struct
    {
        ManagementMap map;
        SelectionBreak breakBy;
        SelectionOrder order;
        const char* year;
        const char* from;
        const char* to;
        const char* disposal;
    } cases[] = {
        {ManagementMap::Depreciation, SelectionBreak::Account, SelectionOrder::OfficialCode, "2024", "", "",
         ""},
        {ManagementMap::Acquisitions, SelectionBreak::Account, SelectionOrder::Numeric, "", "2024", "2024",
         ""},
        {ManagementMap::Revaluations, SelectionBreak::None, SelectionOrder::Numeric, "", "1900", "2024", ""},
        {ManagementMap::Disposals, SelectionBreak::Account, SelectionOrder::Numeric, "", "", "", "2024"},
    };
    for (const auto& c : cases) {
        const MapOptions o = MapOptions::defaults(c.map, session);
        SCOPED_TRACE(ManagementMaps::info(c.map).key.toStdString());
        EXPECT_EQ(o.breakBy, c.breakBy);
        EXPECT_EQ(o.order, c.order);
        EXPECT_EQ(o.year, QString::fromLatin1(c.year));
        EXPECT_EQ(o.acquisitionFrom, QString::fromLatin1(c.from));
        EXPECT_EQ(o.acquisitionTo, QString::fromLatin1(c.to));
        EXPECT_EQ(o.disposalYear, QString::fromLatin1(c.disposal));
        // The maps' criteria: the report-grouping accounts from "43", start of use up to the working date.
        EXPECT_EQ(o.criteria.quebraFrom, "43");
        EXPECT_EQ(o.criteria.iniUtilTo, QDate(2024, 6, 30));
        // Every map's defaults must pass both checks, so a map window can run at once.
        EXPECT_TRUE(o.checkYears(c.map));
        EXPECT_TRUE(o.checkListing(c.map));
    }
}

TEST(ManagementMapOptions, ListingOptionsAMapDoesNotHaveAreRefused)
{
    SessionContext session;
    session.chooseDay(QDate(2024, 6, 30));
    // Revaluations accepts no break but its own none, and Depreciation needs one.
    MapOptions reav = MapOptions::defaults(ManagementMap::Revaluations, session);
    reav.breakBy = SelectionBreak::CostCentre;
    EXPECT_FALSE(reav.checkListing(ManagementMap::Revaluations));
    MapOptions reint = MapOptions::defaults(ManagementMap::Depreciation, session);
    reint.breakBy = SelectionBreak::None;
    EXPECT_FALSE(reint.checkListing(ManagementMap::Depreciation));
    // The official-code order is refused by every map except Depreciation, the one whose default
    // uses it.
    for (ManagementMap map :
         {ManagementMap::Acquisitions, ManagementMap::Revaluations, ManagementMap::Disposals}) {
        MapOptions o = MapOptions::defaults(map, session);
        o.order = SelectionOrder::OfficialCode;
        EXPECT_FALSE(o.checkListing(map)) << ManagementMaps::info(map).key.toStdString();
    }
}

TEST(ManagementMapSelection, OrdersByBreakThenOrderWithTheCodeBreakingTies)
{
    const struct
    {
        SelectionBreak breakBy;
        SelectionOrder order;
        const char* qualifier;
        const char* expected;
    } cases[] = {
        {SelectionBreak::Account, SelectionOrder::Numeric, "", "AGRUPACONTA, CODIGO"},
        {SelectionBreak::Account, SelectionOrder::Alphabetic, "", "AGRUPACONTA, DESIGN, CODIGO"},
        {SelectionBreak::Account, SelectionOrder::OfficialCode, "", "AGRUPACONTA, CODOFIC, CODIGO"},
        {SelectionBreak::CostCentre, SelectionOrder::Numeric, "", "CCUSTO, CODIGO"},
        {SelectionBreak::CostCentre, SelectionOrder::Alphabetic, "", "CCUSTO, DESIGN, CODIGO"},
        // The revaluations map has no break and still lists by account.
        {SelectionBreak::None, SelectionOrder::Alphabetic, "m.", "m.AGRUPACONTA, m.DESIGN, m.CODIGO"},
    };
    // The break column comes first, then DESIGN for alphabetic or CODOFIC for official code, then
    // CODIGO as the final tiebreak. With no break the account column is still used.
    for (const auto& c : cases) {
        // Default-constructed options are enough, since the ordering reads only the break and the
        // order.
        MapOptions o;
        o.breakBy = c.breakBy;
        o.order = c.order;
        EXPECT_EQ(MapSelection::orderBy(o, QString::fromLatin1(c.qualifier)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(ManagementMapSelection, TheDisposalsMapEchoesEveryCriterionButDisposed)
{
    SessionContext session;
    session.chooseDay(QDate(2024, 6, 30));
    // Every map's defaults give 13 echo lines, except Disposals, which has 12 because its
    // "Alienados : " line is left out.
    for (const ManagementMapInfo& info : ManagementMaps::all()) {
        const MapOptions o = MapOptions::defaults(info.map, session);
        QStringList captions;
        for (const SelectionEchoLine& l : MapSelection::echo(info.map, o))
            captions << l.caption;
        const bool disposals = info.map == ManagementMap::Disposals;
        EXPECT_EQ(captions.size(), disposals ? 12 : 13) << info.key.toStdString();
        EXPECT_EQ(captions.contains(QStringLiteral("Alienados : ")), !disposals) << info.key.toStdString();
    }
}

} // namespace
