// The four reference-table reports over a company database: titles, columns, order, footer, pages, empty
// tables.
#include "SrcRirivoderov/tables/IMBPR002.h"
#include "SrcRirivoderov/tables/IMBPR003.h"
#include "SrcRirivoderov/tables/IMBPR004.h"
#include "SrcRirivoderov/tables/IMBPR005.h"
#include "platform/report/ReportExport.h"
#include "tests/report/CompanyReportFixture.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fixture over a company database; print runs a report definition against the fixture's ctx and
// unwraps the result through succeeded.
class ReferenceReports : public CompanyReportFixture
{
protected:
    LaidOutReport print(const ReferenceTableReport& def) { return succeeded(def.print(ctx)); }
};

TEST_P(ReferenceReports, RatesInCodeOrderWithTheSessionFrame)
{
    // Codes are inserted out of order (12, 3, 999), so the expected lines prove sorting by code,
    // not by insertion.
    insert("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (?, ?)", {12, 12.5});
    insert("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (?, ?)", {3, 33.33});
    insert("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (?, ?)", {999, 100});
    // The report is dated when it prints; midnight may fall between these two readings.
    const QDate before = QDate::currentDate();
    const LaidOutReport r = print(TIMBFPR002::definition());
    const QDate after = QDate::currentDate();
    ASSERT_EQ(r.pageCount(), 1);
    // 215.9 x 279.4 mm is Letter in portrait.
    EXPECT_EQ(r.page.sizeMm(), QSizeF(215.9, 279.4)) << "Letter portrait";
    EXPECT_EQ(r.page.marginsMm, QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(bandTexts(r, 0, BandKind::PageHeader), QStringList{"Taxas de Amortização e Reavaliações"});
    EXPECT_EQ(bandTexts(r, 0, BandKind::ColumnHeader), (QStringList{"Código", "Taxa (%)"}));
    // Rates print with two decimals and a comma: 12.5 gives "12,50" and 100 gives "100,00".
    EXPECT_EQ(lines(r), (std::vector<QStringList>{{"3", "33,33"}, {"12", "12,50"}, {"999", "100,00"}}));
    const QStringList footer = bandTexts(r, 0, BandKind::PageFooter);
    ASSERT_EQ(footer.size(), 4);
    EXPECT_EQ(footer[0], "Empresa : Açores & Madeira, Lda.");
    EXPECT_TRUE(footer[1].startsWith("Data : " + before.toString("dd/MM/yyyy")) ||
                footer[1].startsWith("Data : " + after.toString("dd/MM/yyyy")))
        << footer[1].toStdString();
    EXPECT_EQ(footer[2], "Processado por computador");
    EXPECT_EQ(footer[3], "Página : 1");
}

TEST_P(ReferenceReports, OfficialCodesWithAllSevenColumns)
{
    // 2375 is inserted before 105, yet 105 is expected first: the lines follow code order.
    insert(
        "INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, TAXAATE90) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {2375, "MÁQUINAS-FERRAMENTAS PESADAS: TORNOS, FRESADORAS E SOLDADURA", 12.5, "2", "10", "3", 10.0});
    insert("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, TAXAATE90) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {105, "Edifícios habitacionais", 2.0, "1", "1", "1", 2.0});
    const LaidOutReport r = print(TIMBFPR003::definition());
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(bandTexts(r, 0, BandKind::PageHeader), QStringList{"Códigos Oficiais"});
    EXPECT_EQ(
        bandTexts(r, 0, BandKind::ColumnHeader),
        (QStringList{"Código", "Designação", "C.Tab", "C.Div", "C.Grupo", "Taxa até 1990", "Taxa Actual"}));
    const auto l = lines(r);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], (QStringList{"105", "Edifícios habitacionais", "1", "1", "1", "2,00", "2,00"}));
    EXPECT_EQ(l[1][0], "2375");
    EXPECT_EQ(l[1][1], "MÁQUINAS-FERRAMENTAS PESADAS: TORNOS, FRESADORAS E SOLDADURA")
        << "a long designation is kept whole";
    EXPECT_EQ(l[1][6], "12,50");
    // The long designation wraps: its line is taller than the others.
    std::vector<double> heights;
    // Heights of the detail bands in print order, so heights[1] belongs to the 2375 line with the
    // long designation.
    for (const PlacedBand& b : r.pages[0].bands)
        if (b.kind == BandKind::Detail)
            heights.push_back(b.heightMm);
    EXPECT_GT(heights[1], heights[0]);
}

TEST_P(ReferenceReports, BranchesAndNormsInTheirOrder)
{
    // Évora has code 20 and Guimarães 7; Guimarães printing first shows the order is by code,
    // since by name Évora would lead.
    insert("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (?, ?)", {20, "Évora"});
    insert("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (?, ?)", {7, "Guimarães"});
    LaidOutReport r = print(TIMBFPR004::definition());
    EXPECT_EQ(bandTexts(r, 0, BandKind::PageHeader), QStringList{"Sucursais"});
    EXPECT_EQ(bandTexts(r, 0, BandKind::ColumnHeader), (QStringList{"Código", "Designação"}));
    EXPECT_EQ(lines(r), (std::vector<QStringList>{{"7", "Guimarães"}, {"20", "Évora"}}));

    // Norms: by revaluation year, then code.
    insert("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (?, ?, ?, ?)",
           {1, 1.05, "31/98", "1998"});
    insert("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (?, ?, ?, ?)",
           {5, 2.4, "264/92", "1992"});
    insert("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (?, ?, ?, ?)",
           {2, 1.1, "264/92", "1992"});
    r = print(TIMBFPR005::definition());
    EXPECT_EQ(bandTexts(r, 0, BandKind::PageHeader), QStringList{"Normativos Legais"});
    EXPECT_EQ(bandTexts(r, 0, BandKind::ColumnHeader),
              (QStringList{"Código", "Coeficiente", "Ano", "Decreto Lei"}));
    EXPECT_EQ(lines(r), (std::vector<QStringList>{{"2", "1,1", "1992", "264/92"},
                                                  {"5", "2,4", "1992", "264/92"},
                                                  {"1", "1,05", "1998", "31/98"}}));
}

TEST_P(ReferenceReports, ALongTableRunsOverPagesEachWithHeaderAndFooter)
{
    // The 120 inserts run inside one transaction on the fixture's connection, committed before the
    // print reads them.
    QSqlDatabase d = db->db();
    ASSERT_TRUE(d.transaction());
    for (int i = 1; i <= 120; ++i)
        insert("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (?, ?)",
               {i, QStringLiteral("Sucursal nº %1").arg(i)});
    ASSERT_TRUE(d.commit());
    const LaidOutReport r = print(TIMBFPR004::definition());
    ASSERT_GE(r.pageCount(), 3);
    int seen = 0;
    // Every page must repeat the page header, both column headings and its own number p + 1 in the
    // footer.
    for (int p = 0; p < r.pageCount(); ++p) {
        EXPECT_EQ(bandTexts(r, p, BandKind::PageHeader), QStringList{"Sucursais"});
        EXPECT_EQ(bandTexts(r, p, BandKind::ColumnHeader).size(), 2);
        EXPECT_TRUE(bandTexts(r, p, BandKind::PageFooter).contains(QStringLiteral("Página : %1").arg(p + 1)));
        seen += int(std::count_if(r.pages[size_t(p)].bands.begin(), r.pages[size_t(p)].bands.end(),
                                  [](const PlacedBand& b) { return b.kind == BandKind::Detail; }));
    }
    // Counting the detail bands over all pages checks that no line is lost or doubled at a page
    // break.
    EXPECT_EQ(seen, 120);
    // "120" coming last shows numeric order; as text "99" would sort after it.
    EXPECT_EQ(lines(r).back(), (QStringList{"120", "Sucursal nº 120"}));
}

TEST_P(ReferenceReports, AnEmptyTablePrintsNothingAndAMissingSessionRowLeavesTheNameBlank)
{
    // Run before any insert: an empty table yields zero pages rather than a page with only
    // headers.
    EXPECT_EQ(print(TIMBFPR002::definition()).pageCount(), 0);
    // A user code with no matching session row: the footer keeps its "Empresa : " label with the
    // name left empty.
    ctx.session.userCode = QStringLiteral("SEMLINHA");
    insert("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (?, ?)", {1, 5.0});
    const LaidOutReport r = print(TIMBFPR002::definition());
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(bandTexts(r, 0, BandKind::PageFooter).front(), "Empresa : ");
}

TEST_P(ReferenceReports, TheOfficialCodesPdfReadsBackWithItsAccents)
{
    // The PDF is read back with the external pdftotext tool, so the test is skipped where it is
    // not on the PATH.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    insert("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, TAXAATE90) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {2040, "Construções ligeiras — pavilhões", 10.0, "2", "1", "2", 8.0});
    const LaidOutReport r = print(TIMBFPR003::definition());
    QTemporaryDir dir;
    // The PDF goes into a QTemporaryDir, which deletes it when dir leaves scope.
    const Expected<QStringList> written = ReportExport::write(r, ExportFormat::Pdf, dir.filePath("c.pdf"));
    ASSERT_TRUE(written) << written.error().toStdString();
    QProcess p;
    // "-" sends the extracted text to standard output, read below as UTF-8; -layout keeps the
    // page's line arrangement.
    p.start("pdftotext", {"-enc", "UTF-8", "-layout", dir.filePath("c.pdf"), "-"});
    // Waits at most 30 seconds for pdftotext to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Checks accented letters, the em dash and "&" survive the PDF round trip in titles, headings,
    // data and footer.
    for (const char* s :
         {"Códigos Oficiais", "Designação", "Taxa até 1990", "Construções ligeiras — pavilhões",
          "Empresa : Açores & Madeira, Lda.", "Página : 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ReferenceReports, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
