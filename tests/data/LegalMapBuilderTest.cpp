// The legal maps' builds on the hand-made company: every line, entry and heading of each map as worked out by
// hand, the messages, the refusals, and the users' rows kept apart on both engines.
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "tests/support/LegalMapCompany.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using T = LegalMapTable;

// One expected IMBMPLEGREAV line. The text fields are compared as strings, so an empty string here
// means the line's value reads back as empty text.
struct ExpectedLine
{
    const char* conta;
    int codofic;
    const char* totreint;
    const char* iniutil;
    const char* designacao;
    const char* anoaqui;
    int anosprev;
    double taxa;
    int iniutilmes;                // -1: NULL (maps other than 32.1)
    std::map<int, double> amounts; // VALORnn that are not 0
};

// Everything one map's build should leave for the user in the three work tables, plus the messages
// the build returns.
struct MapCase
{
    LegalMap map;
    std::vector<ExpectedLine> lines;
    std::vector<int> entries; // asset codes, in the entries' order
    QStringList headings;
    std::vector<int> nullColumns; // VALORnn the map's insert does not list
    QStringList messages;
};

const QString Reint = QStringLiteral("ELEMENTOS REINTEGRADOS");

// Hand-worked expectations for each map, built with year "2024" on the LegalMapCompany data. For
// each case, lines, entries and headings are listed in the order the gateway reads them back.
std::vector<MapCase> cases()
{
    // The message expected from the tangible 32.1 map for asset 7, whose grouping account is
    // missing from the working year's chart.
    const QString missing7 = QStringLiteral("Conta de Agrupamento Contabililístico Inex no bem Nº : 7");
    return {
        {LegalMap::Map32_1Tangible,
         {
             // 3 (last row 2019) and 4 (2023 row with net value 0): 300 + 400 on every filled column.
             {"4231", 2375, "S", "", "ELEMENTOS REINTEGRADOS", "", 4, 0, 1, {{6, 700}, {8, 700}, {11, 700}}},
             // 1 and 2 on one line: 1's designation, years and month; 2's rate.
             {"4231",
              2375,
              "N",
              "2020",
              "Torno CNC",
              "2020",
              8,
              20,
              3,
              {{6, 3000}, {8, 1300}, {10, 525}, {11, 1825}}},
             // 12 starts in 2025 but was acquired in 2024: the tangible map filters on ANOAQUI.
             {"4231", 2375, "N", "2025", "Empilhador", "2024", 5, 20, 2, {{6, 3000}}},
             {"4299", 2375, "N", "2021", "Balança", "2021", 10, 10, 6, {{6, 150}, {10, 15}, {11, 45}}},
         },
         {1, 2, 12, 3, 4, 6, 7},
         {QStringLiteral("4231"), QStringLiteral("4241")},
         {9, 16},
         {missing7}},
        {LegalMap::Map32_1Intangible,
         {{"4231", 3010, "N", "2021", "Trespasse", "2021", 0, 0, 9, {{6, 900}}}},
         {9, 10},
         {QStringLiteral("4231")},
         {9, 16},
         {}},
        {LegalMap::Map33_6,
         {
             {"4231",
              2010,
              "N",
              "1980",
              "Pavilhão fabril",
              "1980",
              50,
              8,
              -1,
              {{5, 5000},
               {6, 5800},
               {7, 6000},
               {8, 7000},
               {10, 2500.46},
               {12, 500},
               {13, 3000},
               {14, 2000},
               {15, 400}}},
             // 24: no yearly row in 1990, VALAREINT 100 lets it in; no 2024 row: "S", record's figures,
             // nothing contained; 21's "24/82" does not reach its column (7).
             {"4241",
              3010,
              "S",
              "",
              "ELEMENTOS REINTEGRADOS",
              "",
              20,
              0,
              -1,
              {{5, 1000}, {8, 1200}, {13, 900}, {14, 100}}},
         },
         {21, 24},
         {QStringLiteral("4231"), QStringLiteral("4241")},
         {},
         {}},
        {LegalMap::Map33_15,
         {
             // 35: rate 0, so "S"; contained depreciation 0.
             {"4231",
              2010,
              "S",
              "",
              "ELEMENTOS REINTEGRADOS",
              "",
              10,
              0,
              -1,
              {{5, 200}, {8, 250}, {13, 150}, {14, 50}}},
             // 31: two "264/92" rows (VALAQUI twice), a 2024 row split in two.
             {"4231",
              2010,
              "N",
              "2000",
              "Linha de montagem",
              "1990",
              10,
              8,
              -1,
              {{5, 2000}, {7, 1100}, {8, 3100}, {10, 600}, {12, 100}, {13, 1350}, {14, 650}, {15, 80}}},
             // 33: its second "264/92" row has net value 0: nothing after the first row's amounts.
             {"4241", 9999, "N", "2001", "Compressor", "1991", 20, 5, -1, {{5, 400}, {8, 900}}},
         },
         {31, 35, 33},
         {QStringLiteral("4231"), QStringLiteral("4241")},
         {9, 11, 16},
         {}},
        {LegalMap::Map33_17,
         {
             {"4231",
              2375,
              "N",
              "1990",
              "Gerador",
              "1990",
              10,
              10,
              -1,
              {{5, 2000}, {6, 3000}, {11, 2000}, {13, 300}, {14, 2300}, {15, 700}}},
             // 43: net value 0.004 rounds to 0; no 2024 row: record's figures, unrounded.
             {"4241",
              2375,
              "S",
              "",
              "ELEMENTOS REINTEGRADOS",
              "",
              10,
              0,
              -1,
              {{5, 500}, {6, 600}, {14, 499.996}, {15, 0.004}}},
         },
         {41, 43},
         {QStringLiteral("4231"), QStringLiteral("4241")},
         {},
         {}},
        {LegalMap::Map33_18,
         {{"4231",
           2375,
           "N",
           "1988",
           "Ponte rolante",
           "1988",
           10,
           7.5,
           -1,
           {{5, 2000}, {6, 2500}, {7, 4000}, {10, 200}, {11, 1500}, {12, 500}, {15, 150}}}},
         {42},
         {QStringLiteral("4231")},
         {},
         {}},
    };
}

// Each backend gets its own copy of the hand-made company.
class LegalMapBuilderTest : public ::testing::TestWithParam<Backend>
{
protected:
    // A new builder is made for every call, with the user and working year fixed at construction.
    // The year passed to build is text and is checked by the builder, as the refusals test shows.
    Expected<LegalMapBuilder::Outcome> build(LegalMap map, const QString& user = LegalMapCompany::User,
                                             const QString& year = QStringLiteral("2024"))
    {
        LegalMapBuilder builder(company.db(), user, LegalMapCompany::WorkingYear);
        return builder.build(map, year);
    }

    // Reads one user's rows in the gateway's order. On a read failure it records the failure and
    // returns an empty list, so the caller's size checks fail instead of dereferencing an error.
    std::vector<RowValues> rowsOf(T table, const QString& user = LegalMapCompany::User)
    {
        LegalMapTablesGateway g(company.db());
        auto rows = g.userRows(table, user);
        EXPECT_TRUE(rows) << rows.error().toStdString();
        return rows ? *rows : std::vector<RowValues>{};
    }

    LegalMapCompany company{GetParam()};
};

TEST_P(LegalMapBuilderTest, EachMapWritesTheLinesEntriesAndHeadingsWorkedOutByHand)
{
    // All maps are built in turn on the same data and user. Each build must replace the previous
    // map's rows, or earlier headings and entries would pile up and the comparisons would fail.
    for (const MapCase& c : cases()) {
        SCOPED_TRACE(LegalMaps::info(c.map).key.toStdString());
        const auto outcome = build(c.map);
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        // The count of assets the outcome reports must equal the number of IMBMAPADET entries.
        EXPECT_EQ(outcome->assetsWritten, int(c.entries.size()));
        EXPECT_EQ(outcome->messages, c.messages);

        QStringList headings;
        for (const RowValues& h : rowsOf(T::IMBMAPALEG))
            headings << h.value(QStringLiteral("CONTA")).toString();
        EXPECT_EQ(headings, c.headings);

        // Entries come back by account, code, flag and asset code.
        std::vector<int> entries;
        for (const RowValues& e : rowsOf(T::IMBMAPADET))
            entries.push_back(e.value(QStringLiteral("CODIGO")).toInt());
        EXPECT_EQ(entries, c.entries);

        // The size is asserted first so the loop never indexes past either list.
        const std::vector<RowValues> lines = rowsOf(T::IMBMPLEGREAV);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const RowValues& l = lines[i];
            const ExpectedLine& x = c.lines[i];
            EXPECT_EQ(l.value(QStringLiteral("CONTA")).toString(), QString::fromUtf8(x.conta));
            EXPECT_EQ(l.value(QStringLiteral("CODOFIC")).toInt(), x.codofic);
            EXPECT_EQ(l.value(QStringLiteral("TOTREINT")).toString(), QString::fromUtf8(x.totreint));
            EXPECT_EQ(l.value(QStringLiteral("INIUTIL")).toString(), QString::fromUtf8(x.iniutil));
            EXPECT_EQ(l.value(QStringLiteral("DESIGNACAO")).toString(), QString::fromUtf8(x.designacao));
            EXPECT_EQ(l.value(QStringLiteral("ANOAQUI")).toString(), QString::fromUtf8(x.anoaqui));
            EXPECT_EQ(l.value(QStringLiteral("ANOSPREV")).toInt(), x.anosprev);
            EXPECT_DOUBLE_EQ(l.value(QStringLiteral("TAXA")).toDouble(), x.taxa);
            // On every map TAXAACUM is written as 0, while TAXAACUMANO stays NULL.
            EXPECT_EQ(l.value(QStringLiteral("TAXAACUM")).toDouble(), 0.0);
            EXPECT_TRUE(l.value(QStringLiteral("TAXAACUMANO")).isNull());
            if (x.iniutilmes < 0)
                EXPECT_TRUE(l.value(QStringLiteral("INIUTILMES")).isNull());
            else
                EXPECT_EQ(l.value(QStringLiteral("INIUTILMES")).toInt(), x.iniutilmes);
            // The width-2, zero-padded arg turns 5 into "VALOR05" and 12 into "VALOR12", covering
            // VALOR05 to VALOR16.
            for (int col = 5; col <= 16; ++col) {
                const QVariant v = l.value(QStringLiteral("VALOR%1").arg(col, 2, 10, QLatin1Char('0')));
                SCOPED_TRACE(col);
                // Columns the map's insert leaves out must be NULL. For both 32.1 maps these are
                // VALOR09 and VALOR16.
                if (std::find(c.nullColumns.begin(), c.nullColumns.end(), col) != c.nullColumns.end()) {
                    EXPECT_TRUE(v.isNull());
                    continue;
                }
                // Every other column must hold a value; one absent from amounts is expected to be
                // 0. The 1e-9 tolerance absorbs binary rounding of values such as 2500.46 and
                // 499.996.
                ASSERT_FALSE(v.isNull());
                const auto it = x.amounts.find(col);
                EXPECT_NEAR(v.toDouble(), it == x.amounts.end() ? 0.0 : it->second, 1e-9);
            }
        }
    }
}

TEST_P(LegalMapBuilderTest, RefusalsLeaveNoRowsOfTheUser)
{
    // A first map, so that there are rows to lose.
    ASSERT_TRUE(succeeded(build(LegalMap::Map33_6)));
    // prepare alters the company's data before the build. An empty message means the error only
    // has to contain the rejected year's text.
    struct Refusal
    {
        const char* why;
        std::function<void()> prepare;
        LegalMap map;
        QString year;
        QString message;
    };
    // The prepare steps are not undone, so each refusal also sees the deletions of the ones before
    // it.
    const std::vector<Refusal> refusals{
        {"year not a number", [] {}, LegalMap::Map33_6, QStringLiteral("20x4"), QString()},
        {"year before 1900", [] {}, LegalMap::Map33_6, QStringLiteral("1899"), QString()},
        {"no intangible asset left",
         [this] { company.exec(QStringLiteral("DELETE FROM IMBIMOBMAS WHERE TIPOIMOB = 'I'")); },
         LegalMap::Map32_1Intangible, QStringLiteral("2024"),
         QStringLiteral("Não foram encontrados bens para este Mapa")},
        {"no general parameters", [this] { company.exec(QStringLiteral("DELETE FROM IMBPARGER")); },
         LegalMap::Map33_6, QStringLiteral("2024"), QStringLiteral("Parâmetros Gerais Inexistentes ...")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.why);
        r.prepare();
        const auto outcome = build(r.map, LegalMapCompany::User, r.year);
        // Every refusal must come back as an error, not as an outcome.
        ASSERT_FALSE(outcome);
        if (!r.message.isEmpty())
            EXPECT_EQ(outcome.error(), r.message);
        else
            EXPECT_TRUE(outcome.error().contains(r.year)) << outcome.error().toStdString();
    }
    // Checked once after all refusals: the rows of the earlier 33.6 build are gone from all three
    // tables.
    for (T t : {T::IMBMAPALEG, T::IMBMPLEGREAV, T::IMBMAPADET})
        EXPECT_TRUE(rowsOf(t).empty());
}

TEST(LegalMapYear, AcceptsFourDigitYearsUpTo9999)
{
    // The cases show the rules: surrounding spaces are trimmed; the range is 1900 to 9999; "0999"
    // and five digits are refused; empty, signed, lettered and full-width digit text is refused. 0
    // marks a refused case.
    const std::pair<const char*, int> cases[] = {
        {"1900", 1900}, {"2024", 2024}, {"2021", 2021}, {"9999", 9999}, {" 2024 ", 2024}, {"1899", 0},
        {"0999", 0},    {"", 0},        {"20245", 0},   {"-200", 0},    {"abcd", 0},      {"２０２４", 0},
    };
    for (const auto& [text, year] : cases) {
        SCOPED_TRACE(text);
        const Expected<int> y = LegalMaps::mapYear(QString::fromUtf8(text));
        if (year)
            EXPECT_EQ(y.value(), year);
        else
            EXPECT_FALSE(y);
    }
}

// The map's year is 2023, but grouping accounts are still looked up in the 2024 working year's
// chart, so asset 7 is reported as missing.
TEST_P(LegalMapBuilderTest, AMapBuiltForAnotherYearStillTakesTheAccountsOfTheWorkingYear)
{
    // In 2023, asset 7's account 4299 exists in the chart of that year, but the working year is 2024.
    const auto outcome = build(LegalMap::Map32_1Tangible, LegalMapCompany::User, QStringLiteral("2023"));
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_TRUE(outcome->messages.contains(
        QStringLiteral("Conta de Agrupamento Contabililístico Inex no bem Nº : 7")));
}

TEST_P(LegalMapBuilderTest, UsersNeverSeeOrClearEachOthersRows)
{
    ASSERT_TRUE(succeeded(build(LegalMap::Map33_6, LegalMapCompany::OtherUser)));
    const size_t otherLines = rowsOf(T::IMBMPLEGREAV, LegalMapCompany::OtherUser).size();
    // 33.6 writes two lines, matching its case in cases().
    ASSERT_EQ(otherLines, 2u);
    // Every map built by the first user, each replacing the one before, leaves the other's rows alone.
    for (const LegalMapInfo& m : LegalMaps::all()) {
        SCOPED_TRACE(m.key.toStdString());
        ASSERT_TRUE(succeeded(build(m.map)));
        EXPECT_EQ(rowsOf(T::IMBMPLEGREAV, LegalMapCompany::OtherUser).size(), otherLines);
        EXPECT_EQ(rowsOf(T::IMBMAPADET, LegalMapCompany::OtherUser).size(), 2u);
    }
    // The first user's rows hold only the last map: 33.18 built after all the others leaves its one line.
    ASSERT_TRUE(succeeded(build(LegalMap::Map33_18)));
    EXPECT_EQ(rowsOf(T::IMBMPLEGREAV).size(), 1u);
}

// Two threads build at the same time, each on its own connection.
TEST_P(LegalMapBuilderTest, TwoUsersBuildingAtOnceGetTheirOwnMaps)
{
    // Each user on a connection of its own, in its own thread, building its map several times.
    auto run = [this](QString connection, QString user, LegalMap map, bool* ok) {
        {
            // Each thread needs its own named connection. The inner block destroys db before
            // removeDatabase, so no handle to the connection is still alive when it is removed.
            QSqlDatabase db = company.database().connectAgain(connection);
            *ok = true;
            // Each thread builds five times and stops at its first failure. Its flag is read only
            // after join.
            for (int i = 0; i < 5 && *ok; ++i) {
                LegalMapBuilder builder(db, user, LegalMapCompany::WorkingYear);
                *ok = builder.build(map, QStringLiteral("2024")).has_value();
            }
        }
        QSqlDatabase::removeDatabase(connection);
    };
    bool okA = false, okB = false;
    std::thread a(run, QStringLiteral("lm-a"), LegalMapCompany::User, LegalMap::Map33_15, &okA);
    std::thread b(run, QStringLiteral("lm-b"), LegalMapCompany::OtherUser, LegalMap::Map32_1Tangible, &okB);
    a.join();
    b.join();
    ASSERT_TRUE(okA);
    ASSERT_TRUE(okB);
    // The entry counts match a single build (3 for 33.15, 7 for tangible 32.1), so five repeated
    // builds replaced the rows rather than adding to them.
    EXPECT_EQ(rowsOf(T::IMBMAPADET, LegalMapCompany::User).size(), 3u);
    EXPECT_EQ(rowsOf(T::IMBMAPADET, LegalMapCompany::OtherUser).size(), 7u);
}

TEST_P(LegalMapBuilderTest, ProgressCountsEveryAssetReadAndCancelLeavesNoRows)
{
    std::vector<int> done;
    FillControl control;
    // Called once per asset read, each time with a total of 18. The tangible map reads 18 assets
    // even though only 7 become entries.
    control.progress = [&](const FillProgress& p) {
        done.push_back(p.done);
        EXPECT_EQ(p.total, 18); // the tangible assets not disposed
    };
    LegalMapBuilder builder(company.db(), LegalMapCompany::User, LegalMapCompany::WorkingYear);
    ASSERT_TRUE(succeeded(builder.build(LegalMap::Map32_1Tangible, QStringLiteral("2024"), control)));
    // 18 calls in all, and the last one reports 18 assets done.
    ASSERT_EQ(done.size(), 18u);
    EXPECT_EQ(done.back(), 18);

    int asked = 0;
    control.progress = {};
    // asked counts the calls, so the check asks to stop from its fourth call onwards.
    control.cancelRequested = [&] { return ++asked > 3; };
    const auto cancelled = builder.build(LegalMap::Map32_1Tangible, QStringLiteral("2024"), control);
    // A cancelled build is not an error: the Expected holds an outcome whose result is Cancelled.
    ASSERT_TRUE(cancelled) << cancelled.error().toStdString();
    EXPECT_EQ(cancelled->result, FillResult::Cancelled);
    // Nothing is left, not even the rows of the complete build just before.
    for (T t : {T::IMBMAPALEG, T::IMBMPLEGREAV, T::IMBMAPADET})
        EXPECT_TRUE(rowsOf(t).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, LegalMapBuilderTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
