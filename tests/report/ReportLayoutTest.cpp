// Layout of band reports: which text lands on which page, running totals, groups, sub-details, empty data.
#include "platform/report/ReportLayout.h"
#include "platform/report/BandContext.h"
#include "platform/report/TableDataSource.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// Rows: CODE 1..n, NAME, AMOUNT = CODE, GRP = group letter for runs of groupSize rows.
std::shared_ptr<TableDataSource> rows(int n, int groupSize = 0)
{
    // The four column names are the fields that detail items, group keys and callbacks below look
    // up by name.
    auto t = std::make_shared<TableDataSource>(QStringList{"CODE", "NAME", "AMOUNT", "GRP"});
    for (int i = 1; i <= n; ++i) {
        // Rows are lettered in runs of groupSize: with groupSize 7, row 8 gives (8 - 1) / 7 = 1,
        // so 'B'. With groupSize 0 every row gets an empty key.
        const QString grp = groupSize > 0 ? QString(QChar('A' + (i - 1) / groupSize)) : QString();
        // AMOUNT equals CODE, so the sum of rows 1..n is n(n + 1) / 2, which the total checks rely
        // on.
        t->addRow({i, QStringLiteral("Linha %1").arg(i), double(i), grp});
    }
    return t;
}

// Every text primitive of one page, with its band kind and the number behind it.
struct Seen
{
    BandKind kind;
    QString name;
    QString text;
    double number;
    bool hasNumber;
};

// Walks the page's bands in placement order. Each band owns the slice [firstPrimitive,
// firstPrimitive + primitiveCount) of the page's flat primitive list, and only the text primitives
// from that slice are kept. at() throws std::out_of_range for a page index past the last page.
std::vector<Seen> seen(const LaidOutReport& r, int page)
{
    std::vector<Seen> out;
    const LaidOutPage& p = r.pages.at(size_t(page));
    for (const PlacedBand& b : p.bands)
        for (int i = 0; i < b.primitiveCount; ++i) {
            const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
            if (prim.isText())
                out.push_back(
                    {b.kind, r.nameOf(prim), prim.text, prim.number, prim.has(PagePrimitive::HasNumber)});
        }
    return out;
}

// Returns pointers into v, so v must outlive the result. The temporary vector in a call like
// named(seen(r, p), ...) lives only until the end of the full expression.
std::vector<const Seen*> named(const std::vector<Seen>& v, const QString& name)
{
    std::vector<const Seen*> out;
    for (const Seen& s : v)
        if (s.name == name)
            out.push_back(&s);
    return out;
}

// A legal-map-like ledger: title, child band carrying totals ("Transporte ..."), column header, detail,
// optional group with partials, summary, footer with "A Transportar ..." / "Total ...".
struct Ledger
{
    // Holds both the report design and the totals its callbacks update while a layout runs.
    Report report;
    double running = 0; // summed after each printed detail
    // Set to 0 by the group header, increased in the detail before-print and read by the group
    // footer. This gives one partial per group.
    double partial = 0;
    // Decremented once per detail before-print. It stays negative unless an onStart callback seeds
    // it with the row count, as one test below does.
    int remaining = 0;
    // Gets one entry for each printed page footer, in page order.
    std::vector<int> remainingAtFooter;

    // Declaring the copy constructor also keeps the implicit move constructor from being declared.
    // So a Ledger cannot be moved either, and the this pointers captured by the callbacks stay
    // valid.
    Ledger(const Ledger&) = delete; // callbacks hold this
    // groupNewPage only has an effect when grouped is true, because it sets the GRP group's
    // startNewPage.
    explicit Ledger(bool grouped, bool groupNewPage = false)
    {
        report.title = QStringLiteral("Razão de teste");
        // The tests below check that all primitives stay 10 mm inside the top and bottom edges.
        report.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Portrait, 10);
        ReportBand header(QStringLiteral("header"), 10);
        header
            .add(ReportItem::label(QStringLiteral("title"), QRectF(0, 0, 190, 8), report.title,
                                   Qt::AlignCenter))
            .withBold()
            .withSize(12);
        report.pageHeader = header;

        ReportBand child(QStringLiteral("carried"), 5);
        child.add(ReportItem::label(QStringLiteral("carriedCaption"), QRectF(0, 0, 60, 5), "Transporte ..."));
        child.add(ReportItem::label(QStringLiteral("carriedValue"), QRectF(150, 0, 40, 5), QString(),
                                    Qt::AlignRight | Qt::AlignVCenter));
        // When this runs at the top of a page, running holds only the amounts already printed on
        // earlier pages. The first page therefore shows 0.
        child.beforePrint = [this](BandContext& c) { c.setNumber(QStringLiteral("carriedValue"), running); };
        report.childBands.push_back(child);

        ReportBand columns(QStringLiteral("columns"), 6);
        columns.add(ReportItem::label(QStringLiteral("capCode"), QRectF(0, 0, 20, 6), "Código"));
        columns.add(ReportItem::label(QStringLiteral("capName"), QRectF(25, 0, 100, 6), "Designação"));
        columns.add(ReportItem::label(QStringLiteral("capAmount"), QRectF(150, 0, 40, 6), "Valor",
                                      Qt::AlignRight | Qt::AlignVCenter));
        report.columnHeader = columns;

        ReportBand detail(QStringLiteral("detail"), 5);
        detail.add(ReportItem::fieldItem(QStringLiteral("code"), QRectF(0, 0, 20, 5), "CODE"));
        detail.add(ReportItem::fieldItem(QStringLiteral("name"), QRectF(25, 0, 100, 5), "NAME"));
        detail.add(ReportItem::fieldItem(QStringLiteral("amount"), QRectF(150, 0, 40, 5), "AMOUNT",
                                         ValueFormat::Currency, Qt::AlignRight | Qt::AlignVCenter));
        // Runs once the row's page has been chosen. A row that does not fit is counted on the next
        // page, not on the one that overflowed.
        detail.beforePrint = [this](BandContext& c) {
            partial += c.value(QStringLiteral("AMOUNT")).toDouble();
            --remaining;
        };
        // The check on bandPrinted means running only grows for rows that actually reached the
        // page.
        detail.afterPrint = [this](BandContext& c) {
            if (c.bandPrinted())
                running += c.value(QStringLiteral("AMOUNT")).toDouble();
        };
        report.detail = detail;

        if (grouped) {
            ReportGroup g;
            g.keyField = QStringLiteral("GRP");
            g.startNewPage = groupNewPage;
            ReportBand gh(QStringLiteral("groupHeader"), 6);
            gh.add(ReportItem::fieldItem(QStringLiteral("groupKey"), QRectF(0, 0, 50, 6), "GRP")).withBold();
            // The header starts each group, so resetting partial here keeps one group's amounts
            // out of the next group's footer.
            gh.beforePrint = [this](BandContext&) { partial = 0; };
            g.header = gh;
            ReportBand gf(QStringLiteral("groupFooter"), 6);
            gf.add(ReportItem::label(QStringLiteral("partialCaption"), QRectF(0, 0, 60, 6), "Parcial ..."));
            gf.add(ReportItem::label(QStringLiteral("partialValue"), QRectF(150, 0, 40, 6), QString(),
                                     Qt::AlignRight | Qt::AlignVCenter));
            gf.beforePrint = [this](BandContext& c) { c.setNumber(QStringLiteral("partialValue"), partial); };
            g.footer = gf;
            report.groups.push_back(g);
        }

        ReportBand summary(QStringLiteral("summary"), 6);
        summary.add(
            ReportItem::label(QStringLiteral("summaryCaption"), QRectF(0, 0, 60, 6), "Totais Gerais : "));
        report.summary = summary;

        ReportBand footer(QStringLiteral("footer"), 12);
        footer.add(ReportItem::label(QStringLiteral("totalCaption"), QRectF(0, 0, 60, 5), QString()));
        footer.add(ReportItem::label(QStringLiteral("totalValue"), QRectF(150, 0, 40, 5), QString(),
                                     Qt::AlignRight | Qt::AlignVCenter));
        footer.add(ReportItem::label(QStringLiteral("page"), QRectF(150, 6, 40, 5), QString(),
                                     Qt::AlignRight | Qt::AlignVCenter));
        // The caption depends on whether this is the last page. running already includes every row
        // printed on this page, so the footer's value is what the next page's carried line will
        // show.
        footer.beforePrint = [this](BandContext& c) {
            c.setText(QStringLiteral("totalCaption"),
                      c.isLastPage() ? QStringLiteral("Total ...") : QStringLiteral("A Transportar ..."));
            c.setNumber(QStringLiteral("totalValue"), running);
            c.setText(QStringLiteral("page"), QStringLiteral("Página : %1").arg(c.pageNumber()));
            remainingAtFooter.push_back(remaining);
        };
        report.pageFooter = footer;
        // Clears all state at the start of each run, so one Ledger can be laid out several times.
        // The empty-data test relies on this.
        report.onStart = [this](BandContext&) {
            running = 0;
            partial = 0;
            remaining = 0;
            remainingAtFooter.clear();
        };
    }

    // data may be null or empty, and the design's printIfEmpty decides whether a frame page is
    // produced.
    LaidOutReport run(const ReportDataSource* data)
    {
        LaidOutReport r = ReportLayout::layOut(report, data);
        return r;
    }
};

TEST(ReportLayout, EveryRowLandsOnceInOrderAndPagesCarryHeaderAndFooter)
{
    Ledger ledger(false);
    auto data = rows(150);
    const LaidOutReport r = ledger.run(data.get());
    // 150 rows at 48 per page need at least four pages, so page breaks are certainly exercised.
    ASSERT_GT(r.pageCount(), 2);
    QStringList codes;
    for (int p = 0; p < r.pageCount(); ++p) {
        const auto texts = seen(r, p);
        ASSERT_EQ(named(texts, "title").size(), 1u) << "page " << p + 1;
        ASSERT_EQ(named(texts, "capName").size(), 1u) << "page " << p + 1;
        const auto page = named(texts, "page");
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page.front()->text, QStringLiteral("Página : %1").arg(p + 1));
        // Codes are gathered across all pages, so a row that is lost or printed twice at a break
        // makes the list differ from 1..150.
        for (const Seen* s : named(texts, "code"))
            codes << s->text;
        // Nothing is drawn below the bottom margin, nothing above the top one.
        for (const PagePrimitive& prim : r.pages[size_t(p)].primitives) {
            // The 1e-4 tolerance absorbs floating-point rounding in accumulated band positions.
            EXPECT_GE(prim.y, 10.0 - 1e-4);
            EXPECT_LE(prim.y + prim.h, 297.0 - 10.0 + 1e-4);
        }
    }
    QStringList expected;
    for (int i = 1; i <= 150; ++i)
        expected << QString::number(i);
    EXPECT_EQ(codes, expected);
    // The body of an A4 page with 10 mm margins: 277 mm less header 10, child 5, columns 6 and footer 12.
    const int perPage = int((277.0 - 10 - 5 - 6 - 12) / 5.0);
    EXPECT_EQ(named(seen(r, 0), "code").size(), size_t(perPage));
}

TEST(ReportLayout, RunningTotalsAreCarriedAcrossPageBreaks)
{
    Ledger ledger(false);
    // 120 rows span three pages: 48, 48 and 24.
    auto data = rows(120);
    const LaidOutReport r = ledger.run(data.get());
    ASSERT_GE(r.pageCount(), 3);
    double before = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        const auto texts = seen(r, p);
        const auto carried = named(texts, "carriedValue");
        ASSERT_EQ(carried.size(), 1u);
        // before is the sum of the amounts on earlier pages. On page 2 it is 1 + … + 48 = 1176.
        EXPECT_DOUBLE_EQ(carried.front()->number, before) << "Transporte on page " << p + 1;
        double onPage = 0;
        for (const Seen* s : named(texts, "amount"))
            onPage += s->number;
        before += onPage;
        const auto total = named(texts, "totalValue");
        ASSERT_EQ(total.size(), 1u);
        // After this page's amounts are added, before is what the footer must show. It matches the
        // next page's carried line.
        EXPECT_DOUBLE_EQ(total.front()->number, before) << "footer of page " << p + 1;
        const auto caption = named(texts, "totalCaption");
        ASSERT_EQ(caption.size(), 1u);
        EXPECT_EQ(caption.front()->text,
                  p + 1 < r.pageCount() ? QStringLiteral("A Transportar ...") : QStringLiteral("Total ..."));
    }
    // 120 × 121 / 2 = 7260, the sum of all AMOUNT values.
    EXPECT_DOUBLE_EQ(before, 120.0 * 121.0 / 2.0);
    // The first page's carried line shows zero in the currency format.
    EXPECT_EQ(named(seen(r, 0), "carriedValue").front()->text, ledger.report.formatter.currency(0));
}

TEST(ReportLayout, CallbackCountersSeeOnlyTheLinesAlreadyOnEarlierPages)
{
    // The page is broken before the detail's before-print runs, so a counter decremented there is still
    // right in the footer of the page the line did not fit on.
    Ledger ledger(false);
    auto data = rows(100);
    ledger.report.onStart = [&ledger, &data](BandContext&) {
        ledger.running = 0;
        // Seeding remaining with 100 lets each footer record how many rows are still to come.
        ledger.remaining = data->rowCount();
        ledger.remainingAtFooter.clear();
    };
    const LaidOutReport r = ledger.run(data.get());
    // Exactly one footer per page shows that the footer callback ran once per page.
    ASSERT_EQ(ledger.remainingAtFooter.size(), size_t(r.pageCount()));
    int printed = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        printed += int(named(seen(r, p), "code").size());
        // After page 1's 48 rows, its footer must record 100 − 48 = 52. A row pushed to the next
        // page must not already be counted.
        EXPECT_EQ(ledger.remainingAtFooter[size_t(p)], 100 - printed) << "page " << p + 1;
    }
    EXPECT_EQ(ledger.remainingAtFooter.back(), 0);
}

TEST(ReportLayout, GroupFootersHoldTheirGroupsSums)
{
    Ledger ledger(true);
    // Row 29 gives (29 − 1) / 7 = 4, so 'E'. That group holds rows 29 and 30.
    auto data = rows(30, 7); // groups A..E of 7, 7, 7, 7 and 2 rows
    const LaidOutReport r = ledger.run(data.get());
    std::vector<QString> keys;
    std::vector<double> partials;
    std::vector<BandKind> order;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const Seen& s : seen(r, p)) {
            if (s.name == "groupKey")
                keys.push_back(s.text);
            if (s.name == "partialValue")
                partials.push_back(s.number);
            // Consecutive primitives of the same band kind collapse into one entry, so order lists
            // the transitions between group header, group footer and summary.
            if (s.kind == BandKind::GroupHeader || s.kind == BandKind::GroupFooter ||
                s.kind == BandKind::Summary)
                if (order.empty() || order.back() != s.kind)
                    order.push_back(s.kind);
        }
    EXPECT_EQ(keys, (std::vector<QString>{"A", "B", "C", "D", "E"}));
    ASSERT_EQ(partials.size(), 5u);
    // Group A sums to 28, B to 77, and E to 29 + 30 = 59.
    EXPECT_DOUBLE_EQ(partials[0], 1 + 2 + 3 + 4 + 5 + 6 + 7);
    EXPECT_DOUBLE_EQ(partials[1], 8 + 9 + 10 + 11 + 12 + 13 + 14);
    EXPECT_DOUBLE_EQ(partials[4], 29 + 30);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), BandKind::GroupHeader);
    EXPECT_EQ(order.back(), BandKind::Summary);
    // The last group's footer must come before the summary, not after it.
    EXPECT_EQ(order[order.size() - 2], BandKind::GroupFooter);
}

TEST(ReportLayout, GroupsThatStartANewPageDoSoExceptOnAFreshPage)
{
    Ledger ledger(true, true);
    // Nine rows in groups of three. Each group must start a page, but the first group is already
    // at the top of page 1, so there are three pages and no blank first page.
    auto data = rows(9, 3);
    const LaidOutReport r = ledger.run(data.get());
    ASSERT_EQ(r.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const auto texts = seen(r, p);
        const auto key = named(texts, "groupKey");
        ASSERT_EQ(key.size(), 1u);
        EXPECT_EQ(key.front()->text, QString(QChar('A' + p)));
        EXPECT_EQ(named(texts, "code").size(), 3u);
    }
}

TEST(ReportLayout, AGroupHeaderIsNotLeftAloneAtTheFootOfAPage)
{
    Ledger ledger(true);
    // Fill the first page up to one line short of its end with group A, then start group B.
    const int perPage = int((277.0 - 10 - 5 - 6 - 12) / 5.0);
    auto data = std::make_shared<TableDataSource>(QStringList{"CODE", "NAME", "AMOUNT", "GRP"});
    // Body 244 mm: A's header (6), 45 lines (225) and footer (6) leave 7 mm, room for B's header (6)
    // but not for it and its first line (11).
    const int aLines = 45;
    // 244 / 5 = 48.8, so a page holds 48 five-millimetre lines.
    ASSERT_EQ(perPage, 48);
    // Rows 1..45 are in group A and rows 46..48 in group B. Every amount is 1.0.
    for (int i = 1; i <= aLines + 3; ++i)
        data->addRow({i, QStringLiteral("x"), 1.0, i <= aLines ? "A" : "B"});
    const LaidOutReport r = ledger.run(data.get());
    // B's header moves to page 2 together with its first line, instead of sitting alone under A's
    // footer on page 1.
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(named(seen(r, 0), "groupKey").size() == 1u);
    const auto second = named(seen(r, 1), "groupKey");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front()->text, "B");
}

TEST(ReportLayout, AnOuterGroupHeaderIsNotLeftAloneAboveItsInnerOne)
{
    Ledger ledger(true);
    // The inner group has a header but no footer, and nests inside GRP because it is pushed after
    // it.
    ReportGroup inner;
    inner.keyField = QStringLiteral("SUB");
    ReportBand sh(QStringLiteral("subHeader"), 6);
    sh.add(ReportItem::fieldItem(QStringLiteral("subKey"), QRectF(0, 0, 50, 6), "SUB"));
    inner.header = sh;
    // 12 + 210 + 6 = 228 mm, leaving 244 − 228 = 16 mm. Both B headers plus one line need 6 + 6 +
    // 5 = 17 mm.
    ledger.report.groups.push_back(inner);
    // Body 244 mm: A's two headers (12), 42 lines (210) and A's footer (6) leave 16 mm, room for B's outer
    // header and a line (11) but not for both of B's headers and a line (17).
    auto data = std::make_shared<TableDataSource>(QStringList{"CODE", "NAME", "AMOUNT", "GRP", "SUB"});
    for (int i = 1; i <= 45; ++i)
        data->addRow({i, QStringLiteral("x"), 1.0, i <= 42 ? "A" : "B", i <= 42 ? "a" : "b"});
    const LaidOutReport r = ledger.run(data.get());
    ASSERT_EQ(r.pageCount(), 2);
    ASSERT_EQ(named(seen(r, 0), "groupKey").size(), 1u);
    EXPECT_EQ(named(seen(r, 0), "groupKey").front()->text, "A");
    const auto outer = named(seen(r, 1), "groupKey");
    const auto sub = named(seen(r, 1), "subKey");
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(outer.front()->text, "B");
    EXPECT_EQ(sub.front()->text, "b");
    // Rows 43..45 all land on page 2 with B's headers.
    EXPECT_EQ(named(seen(r, 1), "code").size(), 3u);
}

TEST(ReportLayout, EmptyDataPrintsTheFrameOrNothing)
{
    Ledger ledger(true);
    TableDataSource none(QStringList{"CODE", "NAME", "AMOUNT", "GRP"});
    // With no rows, the frame has no detail or group bands. Only the header, child, column header,
    // summary and footer remain.
    const LaidOutReport frame = ledger.run(&none);
    ASSERT_EQ(frame.pageCount(), 1);
    std::vector<BandKind> kinds;
    for (const PlacedBand& b : frame.pages[0].bands)
        kinds.push_back(b.kind);
    EXPECT_EQ(kinds, (std::vector<BandKind>{BandKind::PageHeader, BandKind::Child, BandKind::ColumnHeader,
                                            BandKind::Summary, BandKind::PageFooter}));
    // The only page is also the last, so the footer reads "Total ..." rather than "A Transportar
    // ...".
    EXPECT_EQ(named(seen(frame, 0), "totalCaption").front()->text, "Total ...");

    ledger.report.printIfEmpty = false;
    // With printIfEmpty off, both an empty source and a null pointer give no pages at all.
    EXPECT_EQ(ledger.run(&none).pageCount(), 0);
    EXPECT_EQ(ledger.run(nullptr).pageCount(), 0);
}

TEST(ReportLayout, SubDetailRowsPrintUnderTheirMasterWithPartials)
{
    // Master: accounts; each account's lines come from its own source, as a query bound to the master.
    auto accounts = std::make_shared<TableDataSource>(QStringList{"CONTA", "DESIGNACAO"});
    accounts->addRow({"4211", "Edifícios"});
    accounts->addRow({"4220", "Equipamento básico"});
    accounts->addRow({"4230", "Sem linhas"});
    // Account 4230 gets an empty line source, so it tests a master with no sub-detail rows.
    std::map<QString, std::shared_ptr<TableDataSource>> lines;
    for (const auto& [conta, values] : std::vector<std::pair<QString, std::vector<double>>>{
             {"4211", {100.5, 200.25}}, {"4220", {7}}, {"4230", {}}}) {
        auto t = std::make_shared<TableDataSource>(QStringList{"CODOFIC", "VALOR06"});
        int code = 1;
        for (double v : values)
            t->addRow({code++, v});
        lines[conta] = t;
    }

    Report report;
    // Landscape A4 with 8 mm margins. The report has no page header, page footer or main detail
    // band.
    report.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    double partial = 0;
    ReportGroup g;
    g.keyField = "CONTA";
    ReportBand gh("account", 5);
    gh.add(ReportItem::fieldItem("designacao", QRectF(0, 0, 80, 5), "DESIGNACAO")).withBold();
    // partial is a local captured by reference. The header resets it and the sub-detail
    // before-print adds to it.
    gh.beforePrint = [&](BandContext&) { partial = 0; };
    g.header = gh;
    ReportBand gf("partial", 5);
    gf.add(ReportItem::label("parcialCaption", QRectF(0, 0, 40, 5), "Parcial ..."));
    gf.add(ReportItem::label("parcial", QRectF(100, 0, 40, 5), QString(), Qt::AlignRight | Qt::AlignVCenter));
    gf.beforePrint = [&](BandContext& c) { c.setNumber("parcial", partial); };
    g.footer = gf;
    report.groups.push_back(g);
    ReportSubDetail sd;
    // Called once per master row to get that row's lines. lines.at throws std::out_of_range for an
    // account missing from the map.
    sd.rows = [&](const ReportDataSource& master, int row) -> std::shared_ptr<const ReportDataSource> {
        return lines.at(master.value(row, "CONTA").toString());
    };
    sd.detail = ReportBand("line", 4);
    sd.detail.add(ReportItem::fieldItem("codofic", QRectF(0, 0, 20, 4), "CODOFIC"));
    sd.detail.add(ReportItem::fieldItem("valor06", QRectF(100, 0, 40, 4), "VALOR06", ValueFormat::Currency,
                                        Qt::AlignRight | Qt::AlignVCenter));
    QStringList mastersSeen;
    sd.detail.beforePrint = [&](BandContext& c) {
        partial += c.value("VALOR06").toDouble();
        // masterValue reads CONTA from the master row that owns the sub-detail line being printed.
        mastersSeen << c.masterValue("CONTA").toString();
    };
    report.subDetails.push_back(sd);

    const LaidOutReport r = ReportLayout::layOut(report, accounts.get());
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(r.page.sizeMm(), QSizeF(297, 210));
    std::vector<std::pair<BandKind, QString>> flow;
    for (const PlacedBand& b : r.pages[0].bands)
        flow.emplace_back(b.kind, b.name);
    // Account 4230 still prints its header and footer, with no line between them.
    const std::vector<std::pair<BandKind, QString>> expected{
        {BandKind::GroupHeader, "account"}, {BandKind::SubDetail, "line"},
        {BandKind::SubDetail, "line"},      {BandKind::GroupFooter, "partial"},
        {BandKind::GroupHeader, "account"}, {BandKind::SubDetail, "line"},
        {BandKind::GroupFooter, "partial"}, {BandKind::GroupHeader, "account"},
        {BandKind::GroupFooter, "partial"}};
    EXPECT_EQ(flow, expected);
    const auto partials = named(seen(r, 0), "parcial");
    ASSERT_EQ(partials.size(), 3u);
    // 100.5 + 200.25 = 300.75 for 4211. 4220 has its single 7, and 4230 stays at 0.
    EXPECT_DOUBLE_EQ(partials[0]->number, 300.75);
    EXPECT_DOUBLE_EQ(partials[1]->number, 7);
    EXPECT_DOUBLE_EQ(partials[2]->number, 0);
    // One entry per printed line: two under 4211 and one under 4220.
    EXPECT_EQ(mastersSeen, (QStringList{"4211", "4211", "4220"}));
    // Items are placed from the left margin of 8 mm.
    EXPECT_FLOAT_EQ(r.pages[0].primitives.front().x, 8.0f);
}

TEST(ReportLayout, CallbacksHideBandsAndItemsAndLabelsKeepTheirText)
{
    Report report;
    ReportBand detail("detail", 5);
    detail.add(ReportItem::fieldItem("code", QRectF(0, 0, 20, 5), "CODE"));
    detail.add(ReportItem::label("mark", QRectF(30, 0, 20, 5), "par"));
    detail.add(ReportItem::label("sticky", QRectF(60, 0, 20, 5), "início"));
    // Changes made here apply to the current row. The tests below show that a text change persists
    // to later rows, while a visibility flag is set again for each row.
    detail.beforePrint = [](BandContext& c) {
        const int code = c.value("CODE").toInt();
        // Row 3 is hidden entirely, so none of its items are drawn.
        if (code == 3)
            c.hideBand();
        // Set on every row, so "mark" appears only on rows 2 and 4.
        c.setVisible("mark", code % 2 == 0);
        if (code == 2)
            c.setText("sticky", "mudado");
    };
    int notPrinted = 0;
    // Counts rows whose band was not drawn. Only the hidden row 3 counts.
    detail.afterPrint = [&](BandContext& c) { notPrinted += c.bandPrinted() ? 0 : 1; };
    report.detail = detail;
    auto data = rows(5);
    const LaidOutReport r = ReportLayout::layOut(report, data.get());
    ASSERT_EQ(r.pageCount(), 1);
    const auto texts = seen(r, 0);
    QStringList codes, marks, sticky;
    for (const Seen& s : texts) {
        if (s.name == "code")
            codes << s.text;
        if (s.name == "mark")
            marks << s.text;
        if (s.name == "sticky")
            sticky << s.text;
    }
    EXPECT_EQ(codes, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(marks.size(), 2); // rows 2 and 4
    // Row 1 shows the designed text, and each row printed after row 2 shows the changed text.
    EXPECT_EQ(sticky, (QStringList{"início", "mudado", "mudado", "mudado"}));
    EXPECT_EQ(notPrinted, 1);
    // The design is untouched: a second run starts from the designed texts.
    const LaidOutReport again = ReportLayout::layOut(report, data.get());
    EXPECT_EQ(again.pageTexts(0), r.pageTexts(0));
}

TEST(ReportLayout, WrappedTextStretchesItsBand)
{
    Report report;
    ReportBand detail("detail", 5);
    // withWrap lets the 30 mm field break its text over several lines, growing the band instead of
    // clipping.
    detail.add(ReportItem::fieldItem("name", QRectF(0, 0, 30, 5), "NAME")).withWrap();
    report.detail = detail;
    auto data = std::make_shared<TableDataSource>(QStringList{"NAME"});
    data->addRow({"curto"});
    data->addRow({"uma designação bastante comprida que não cabe numa só linha de trinta milímetros"});
    data->addRow({"curto"});
    const LaidOutReport r = ReportLayout::layOut(report, data.get());
    const auto& bands = r.pages[0].bands;
    ASSERT_EQ(bands.size(), 3u);
    // Short text keeps the designed 5 mm height.
    EXPECT_DOUBLE_EQ(bands[0].heightMm, 5.0);
    // More than 9 mm means the long name took at least two lines.
    EXPECT_GT(bands[1].heightMm, 9.0);
    // The next band is placed right below the stretched band, so nothing overlaps.
    EXPECT_DOUBLE_EQ(bands[2].yMm, bands[1].yMm + bands[1].heightMm);
}

TEST(ReportLayout, PaperSizesAndOrientations)
{
    struct Case
    {
        PageSetup::Paper paper;
        PageSetup::Orientation orientation;
        QSizeF size;
    };
    for (const Case& c :
         {Case{PageSetup::Paper::A4, PageSetup::Orientation::Portrait, {210, 297}},
          Case{PageSetup::Paper::A4, PageSetup::Orientation::Landscape, {297, 210}},
          Case{PageSetup::Paper::Letter, PageSetup::Orientation::Portrait, {215.9, 279.4}},
          Case{PageSetup::Paper::Letter, PageSetup::Orientation::Landscape, {279.4, 215.9}}}) {
        Ledger ledger(false);
        ledger.report.page = PageSetup::make(c.paper, c.orientation, 10);
        // 200 rows fill the first page in every case, so its line count equals the full capacity.
        auto data = rows(200);
        const LaidOutReport r = ledger.run(data.get());
        EXPECT_EQ(r.page.sizeMm(), c.size);
        // The page height minus 20 mm of margins and 33 mm of fixed bands, divided by 5. For
        // example, Letter portrait gives (279.4 − 53) / 5 = 45.28, so 45. The 1e-9 keeps a
        // whole-number quotient from truncating one lower through rounding.
        const int perPage = int((c.size.height() - 20 - 10 - 5 - 6 - 12) / 5.0 + 1e-9);
        EXPECT_EQ(named(seen(r, 0), "code").size(), size_t(perPage))
            << c.size.width() << "x" << c.size.height();
    }
}

} // namespace
