// The legal maps' print layouts on the hand-made company: page header, lines, partials, carried totals and
// each map's total line, read back from the laid-out pages.
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "platform/report/TextMeasure.h"
#include "tests/support/LaidOutTexts.h"
#include "tests/support/LegalMapCompany.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

namespace {

// Fixture parameterised by database backend. Each test gets its own LegalMapCompany, and printed()
// runs the builder and the map's layout on it in a fixed order.
class LegalMapLayoutTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Runs the builder for the map and the year "2024" before printing on the same database, so
    // the print finds the map's tables filled. Messages from the print are appended to the list
    // only when one is given. A failed build, frame or print is recorded as a failed expectation
    // rather than an assertion. The test then goes on, and a failure in the frame or print yields
    // an empty report whose page-count check stops the case.
    LaidOutReport printed(LegalMap map, QStringList* messages = nullptr)
    {
        LegalMapBuilder builder(company.db(), LegalMapCompany::User, LegalMapCompany::WorkingYear);
        const auto built = builder.build(map, QStringLiteral("2024"));
        EXPECT_TRUE(built) << built.error().toStdString();
        const auto frame = LegalMapLayout::frameOf(company.ctx);
        EXPECT_TRUE(frame) << frame.error().toStdString();
        // Without a frame nothing can be laid out, so return an empty report here instead of
        // dereferencing the failed result.
        if (!frame)
            return {};
        const auto r =
            LegalMapLayouts::of(map).print(company.db(), LegalMapCompany::User, QStringLiteral("2024"),
                                           *frame, [messages](const QString& m) {
                                               // The pointer is captured by value; when it is null,
                                               // each message is dropped.
                                               if (messages)
                                                   *messages << m;
                                           });
        EXPECT_TRUE(r) << r.error().toStdString();
        // A failed print gives an empty report, which has no pages.
        return r ? *r : LaidOutReport{};
    }

    // Expected amounts go through the same currency formatter as the print, so the expectations
    // follow its separators and decimals without spelling them out.
    QString money(double v) const { return ValueFormatter().currency(v); }

    // One hand-made company per test, on the backend this instance of the suite was given.
    LegalMapCompany company{GetParam()};
};

TEST_P(LegalMapLayoutTest, EachMapPrintsItsHeaderLinesAndTotalsOnOnePage)
{
    struct Case
    {
        LegalMap map;
        QString title;                  // a title line
        QString number;                 // the map number at the top right
        std::vector<QStringList> lines; // code, designation, years, ... as printed, empty texts left out
        QString total;                  // the total value on the last page; empty: none printed
    };
    // The designation printed on the lines of fully depreciated elements, shared by the expected
    // lines of several maps.
    const QString reint = QStringLiteral("ELEMENTOS REINTEGRADOS");
    // One case per map. The third line of map 33.15 has one text fewer than its neighbours because
    // its blank designation is left out of the compared texts.
    const std::vector<Case> cases{
        {LegalMap::Map32_1Tangible,
         QStringLiteral("RIRIVODEROV CORPÓREO"),
         QStringLiteral("32.1"),
         // The month of the first asset is kept on the "S" line, but not printed: its start of use is empty.
         {{"2375", reint, money(700), "4", money(700), money(0), money(700)},
          {"2375", "Máquinas-ferramentas", "2020", "2020", "03", money(3000), "8", money(1300), "20",
           money(525), money(1825)},
          {"2375", "Máquinas-ferramentas", "2024", "2025", "02", money(3000), "5", money(0), "20", money(0),
           money(0)}},
         QString()},
        {LegalMap::Map32_1Intangible,
         QStringLiteral("RIRIVODEROV INCORPÓREO"),
         QStringLiteral("32.1"),
         {{"3010", "Trespasses", "2021", "2021", "09", money(900), money(0), money(0), money(0)}},
         QString()},
        {LegalMap::Map33_6,
         QStringLiteral("ao abrigo do Decreto Lei 399-G/84 de 28 de Dezembro"),
         QStringLiteral("33.6"),
         {{"2010", "Edifícios industriais", "1980", "1980", money(5000), money(5800), money(6000),
           money(7000), "50", money(2500.46), "8", money(500), money(3000), money(2000), money(400)},
          {"3010", reint, money(1000), money(0), money(0), money(1200), "20", money(0), money(0), money(900),
           money(100), money(0)}},
         money(100)},
        {LegalMap::Map33_15,
         QStringLiteral("ao abrigo do Decreto lei 264/92 de 24 Novembro"),
         QStringLiteral("33.15"),
         {{"2010", reint, money(200), money(0), money(0), money(250), "10", money(0), money(0), money(150),
           money(50), money(0)},
          {"2010", "Edifícios industriais", "1990", "2000", money(2000), money(0), money(1100), money(3100),
           "10", money(600), "8", money(100), money(1350), money(650), money(80)},
          // Code 9999 is not among the official codes: designation blank (and the message).
          {"9999", "1991", "2001", money(400), money(0), money(0), money(900), "20", money(0), "5", money(0),
           money(0), money(0), money(0)}},
         money(20)},
        {LegalMap::Map33_17,
         QStringLiteral("TOTALMENTE REINTEGRADOS"),
         QStringLiteral("33.17"),
         // The designation as stored.
         {{"2375", "Gerador", "1990", "1990", money(2000), money(3000), "10", money(2000), "10", money(300),
           money(2300), money(700)},
          {"2375", reint, money(500), money(600), "10", money(0), money(0), money(499.996), money(0.004)}},
         money(300)},
        {LegalMap::Map33_18,
         QStringLiteral("ao abrigo do Decreto lei 31/98 de 11 de Fevereiro"),
         QStringLiteral("33.18"),
         // Columns (13) and (14) are 0: printed only when above 0.
         {{"2375", "Máquinas-ferramentas", "1988", "1988", money(2000), money(2500), money(4000), "10", "7,5",
           money(200), money(1500), money(500), money(150)}},
         money(50)},
    };
    // For each map, check: a single page, the header texts, a zero carried row, the detail lines,
    // the closing caption and total, the messages, and a second run that matches the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(LegalMaps::info(c.map).key.toStdString());
        QStringList messages;
        const LaidOutReport r = printed(c.map, &messages);
        // The company's lines fit on one page for every map, so page 0 is also the last page.
        ASSERT_EQ(r.pageCount(), 1);
        // Header texts are checked by membership only: their order on the page is not asserted.
        const QStringList header = texts(r, 0, BandKind::PageHeader);
        for (const QString& t : {QStringLiteral("Firma : Metalúrgica do Vouga, S.A."), QStringLiteral("2024"),
                                 QStringLiteral("PEDIDO DE TRIBUTAÇÃO : 01/01/2024 a 31/12/2024"), c.title,
                                 QStringLiteral("Numero identificação fiscal : 500123456"),
                                 QStringLiteral("Activ.Principal : Metalomecânica ligeira"),
                                 QStringLiteral("Código C.A.E. : 25620"), QStringLiteral("I.R."), c.number,
                                 QStringLiteral("(1)"), QStringLiteral("(2)")})
            EXPECT_TRUE(header.contains(t)) << t.toStdString();
        // "Transporte ..." on the first page carries zeros.
        const QStringList carried = texts(r, 0, BandKind::Child);
        // The Child band holds the carried row. Its first text is the caption and every later text
        // is an amount, all zero on the first page because nothing came before.
        ASSERT_FALSE(carried.isEmpty());
        EXPECT_EQ(carried.first(), QStringLiteral("Transporte ..."));
        for (qsizetype i = 1; i < carried.size(); ++i)
            EXPECT_EQ(carried[i], money(0));

        // The line count is asserted first, so a missing or extra line stops the case before the
        // element-wise comparison.
        const std::vector<QStringList> lines = detailLines(r);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << i;

        // On the single, and so last, page the caption reads "Total ...". An empty expected total
        // means the map prints no total value.
        EXPECT_EQ(textOf(r, 0, QStringLiteral("QRLabelTransportar")), QStringLiteral("Total ..."));
        EXPECT_EQ(textOf(r, 0, QStringLiteral("QRLabelTotalValor")), c.total);
        // Only the 33.15 case holds code 9999, which is not an official code, so only it reports a
        // message.
        if (c.map == LegalMap::Map33_15)
            EXPECT_EQ(messages, QStringList{QStringLiteral("Código Oficial Inex : 9999")});
        else
            EXPECT_TRUE(messages.isEmpty());

        // A second print run starts its sums again.
        const LaidOutReport again = printed(c.map);
        // A second print without a message list. Identical page texts show the sums restart each
        // run; totals kept from the first run would change the carried row and the totals.
        EXPECT_EQ(again.pageTexts(0), r.pageTexts(0));
    }
}

// Account 4241 prints its heading and a partial of zeros even though its only line was filtered
// out.
TEST_P(LegalMapLayoutTest, AnAccountWithoutPrintedLinesShowsItsHeadingAndAZeroPartial)
{
    // Map 32.1 tangible: account 4241's only line (asset 6, acquired 2025) was filtered out; asset 7's line
    // has no heading and does not print, nor does it keep the last page from showing "Total ...".
    const LaidOutReport r = printed(LegalMap::Map32_1Tangible);
    ASSERT_EQ(r.pageCount(), 1);
    // Both accounts get a group header, even the one with no printed line.
    EXPECT_EQ(texts(r, 0, BandKind::GroupHeader), (QStringList{QStringLiteral("Equipamento básico"),
                                                               QStringLiteral("Equipamento de transporte")}));
    // Each group footer gives its caption and four amounts; the second footer's amounts are all
    // zero.
    const QStringList partials = texts(r, 0, BandKind::GroupFooter);
    const QStringList expected{
        QStringLiteral("Parcial ..."), money(6700), money(2000), money(525), money(2525),
        QStringLiteral("Parcial ..."), money(0),    money(0),    money(0),   money(0)};
    EXPECT_EQ(partials, expected);
    EXPECT_EQ(textOf(r, 0, QStringLiteral("QRLabelTransportar")), QStringLiteral("Total ..."));
    // The first footer text is skipped. The four amounts after it equal the first partial, because
    // the second partial adds zero to each (6700 + 0, 2000 + 0, and so on).
    EXPECT_EQ(texts(r, 0, BandKind::PageFooter).mid(1, 4),
              (QStringList{money(6700), money(2000), money(525), money(2525)}));
}

// Sixty lines under one account force several pages, so each page's carried-in and carried-out
// totals can be checked against the lines printed so far.
TEST_P(LegalMapLayoutTest, LongMapsCarryTheirTotalsFromPageToPage)
{
    // 60 lines of 10,00 in columns (12) and 1,00 in (15) of map 33.15 under one account: several pages.
    LegalMapTablesGateway tables(company.db());
    // The account heading row lets the lines print under a group of account 4231.
    RowValues heading = tables.newRow(LegalMapTable::IMBMAPALEG);
    heading.set("UTIL", LegalMapCompany::User)
        .set("CONTA", QStringLiteral("4231"))
        .set("DESIGNACAO", QStringLiteral("Equipamento"));
    ASSERT_TRUE(succeeded(tables.insert(heading)));
    const int count = 60;
    for (int i = 0; i < count; ++i) {
        RowValues l = tables.newRow(LegalMapTable::IMBMPLEGREAV);
        // Each line gets a different start-of-use year, 1950 up to 2009, and the same official
        // code 2010.
        l.set("UTIL", LegalMapCompany::User)
            .set("CONTA", QStringLiteral("4231"))
            .set("CODOFIC", 2010)
            .set("TOTREINT", QStringLiteral("N"))
            .set("INIUTIL", QString::number(1950 + i))
            .set("DESIGNACAO", QStringLiteral("x"));
        // VALOR05 to VALOR16 are all zeroed first; arg(c, 2, 10, '0') turns 5 into "VALOR05". Only
        // columns 12 and 15 then get values.
        for (int c = 5; c <= 16; ++c)
            l.set(QStringLiteral("VALOR%1").arg(c, 2, 10, QLatin1Char('0')), 0.0);
        l.set("VALOR12", 10.0).set("VALOR15", 1.0);
        ASSERT_TRUE(succeeded(tables.insert(l)));
    }
    const auto frame = LegalMapLayout::frameOf(company.ctx);
    ASSERT_TRUE(frame);
    // No build step and no message callback here: the rows were inserted into the map table
    // directly.
    const auto r = LegalMapLayouts::of(LegalMap::Map33_15)
                       .print(company.db(), LegalMapCompany::User, QStringLiteral("2024"), *frame);
    ASSERT_TRUE(r) << r.error().toStdString();
    // Sixty lines must overflow one page, or the carrying between pages would go untested.
    ASSERT_GE(r->pageCount(), 2);
    // Running count of SubDetail bands on the pages up to and including the current one.
    int printed = 0;
    for (int p = 0; p < r->pageCount(); ++p) {
        SCOPED_TRACE(p);
        const bool last = p == r->pageCount() - 1;
        // What the page before carried is what this one brings.
        const int before = printed;
        // Each inserted line prints as one SubDetail band; the bool adds 1 per such band.
        int onPage = 0;
        for (const PlacedBand& b : r->pages.at(size_t(p)).bands)
            onPage += b.kind == BandKind::SubDetail;
        printed += onPage;
        // t12 is what the page brings in and f12/f15 are the totals at its foot. For example, if
        // page 0 holds 25 lines, page 1's t12 is money(250) and page 0's f12 is money(250) as
        // well.
        EXPECT_EQ(textOf(*r, p, QStringLiteral("t12")), money(10.0 * before));
        EXPECT_EQ(textOf(*r, p, QStringLiteral("f12")), money(10.0 * printed));
        EXPECT_EQ(textOf(*r, p, QStringLiteral("f15")), money(1.0 * printed));
        EXPECT_EQ(textOf(*r, p, QStringLiteral("QRLabelTransportar")),
                  last ? QStringLiteral("Total ...") : QStringLiteral("A Transportar ..."));
        // The total value appears only on the last page, at 540 for the 60 lines. Every other page
        // leaves it empty.
        EXPECT_EQ(textOf(*r, p, QStringLiteral("QRLabelTotalValor")), last ? money(9.0 * count) : QString());
        // The caption is black on the last page only; on the others a white one stands in its place.
        EXPECT_EQ(named(*r, p, QStringLiteral("QRLabelTotalLinha")) != nullptr, last);
        // A white label stands on every page but the last; its colour is read from the report's
        // style table.
        const PagePrimitive* white = named(*r, p, QStringLiteral("QRLabelTotalLinhaBranca"));
        ASSERT_EQ(white != nullptr, !last);
        if (white) {
            EXPECT_EQ(r->styleOf(*white).color, QColor(Qt::white));
        }
    }
    // Every inserted line printed exactly once across all pages.
    EXPECT_EQ(printed, count);
}

// Checks that the widest amount the maps expect fits every amount column of every map.
TEST(LegalMapLayouts, ABoldTotalOfNinetyNineMillionFitsEveryAmountColumn)
{
    TextMeasure measure;
    PrimitiveStyle bold;
    bold.fontFamily = QStringLiteral("DejaVu Sans");
    bold.fontSize = 6.0;
    bold.bold = true;
    // The width in millimetres of 99 999 999,99 as formatted currency, bold, 6 pt DejaVu Sans.
    const double needed = measure.widthMm(bold, ValueFormatter().currency(99999999.99));
    for (const LegalMapInfo& m : LegalMaps::all()) {
        SCOPED_TRACE(m.key.toStdString());
        const LegalMapLayout& l = LegalMapLayouts::of(m.map);
        double width = 0;
        for (const LegalMapColumn& c : l.columns) {
            width += c.widthMm;
            if (c.kind == LegalMapColumn::Kind::Amount) {
                // Each amount column must leave at least 0.4 mm beside the widest amount.
                EXPECT_LE(needed, c.widthMm - 0.4) << c.number.toStdString();
            }
        }
        // The sum of all column widths must stay within 281 mm.
        EXPECT_LE(width, 281.0) << "the columns fit an A4 landscape page";
    }
}

TEST(LegalMapLayouts, CodesPrintByEachMapsRule)
{
    // The two rules differ only for zero: "0000" under one and "00" under the other. For 5, 999
    // and 1000 both give "05", "0999" and "1000".
    const std::pair<int, const char*> zeroPadded[] = {{0, "0000"}, {5, "05"}, {999, "0999"}, {1000, "1000"}};
    const std::pair<int, const char*> plain[] = {{0, "00"}, {5, "05"}, {999, "0999"}, {1000, "1000"}};
    for (const auto& [code, text] : zeroPadded) {
        EXPECT_EQ(LegalMapLayouts::of(LegalMap::Map32_1Tangible).codeText(code), QString::fromLatin1(text));
        EXPECT_EQ(LegalMapLayouts::of(LegalMap::Map33_18).codeText(code), QString::fromLatin1(text));
    }
    for (const auto& [code, text] : plain)
        for (LegalMap m : {LegalMap::Map33_6, LegalMap::Map33_15, LegalMap::Map33_17})
            EXPECT_EQ(LegalMapLayouts::of(m).codeText(code), QString::fromLatin1(text));
}

// The suite runs once per backend returned by testBackends(), each instance named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, LegalMapLayoutTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
