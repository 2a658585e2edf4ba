// Modelo 32's print layout on its hand-made company: the form's header with the nature and method crossed,
// the sections' headings, the lines as printed (the land line without amounts), partials and totals, and
// headings that fit their columns.
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "platform/report/TextMeasure.h"
#include "tests/support/LaidOutTexts.h"
#include "tests/support/Modelo32Company.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Parameterised over the backends; gtest builds a new fixture object for each test, so each test
// gets its own company made from GetParam().
class Modelo32LayoutTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Runs Modelo32Company::replaceAssets on the company before every test, so the expected lines,
    // partials and totals below depend on what it leaves in the database.
    void SetUp() override { Modelo32Company::replaceAssets(company); }

    // Builds the map for the scope and year 2024, then prints it through the Modelo 32 layout;
    // failures are recorded with EXPECT rather than aborting, and any failure of the frame or the
    // print returns an empty LaidOutReport, so the caller's ASSERT on pageCount stops the test.
    LaidOutReport printed(Modelo32Scope scope)
    {
        LegalMapBuilder builder(company.db(), LegalMapCompany::User, LegalMapCompany::WorkingYear);
        builder.setModelo32(scope, {});
        const auto built = builder.build(LegalMap::Modelo32, QStringLiteral("2024"));
        EXPECT_TRUE(built) << built.error().toStdString();
        auto frame = LegalMapLayout::frameOf(company.ctx);
        EXPECT_TRUE(frame) << frame.error().toStdString();
        if (!frame)
            return {};
        // The frame is given the same scope the builder was set to; the header test checks its
        // crosses against this scope.
        frame->modelo32 = scope;
        const auto r = LegalMapLayouts::of(LegalMap::Modelo32)
                           .print(company.db(), LegalMapCompany::User, QStringLiteral("2024"), *frame);
        EXPECT_TRUE(r) << r.error().toStdString();
        return r ? *r : LaidOutReport{};
    }

    // Expected amounts go through the same ValueFormatter currency formatting, so the comparisons
    // do not hard-code the separators or symbol.
    QString money(double v) const { return ValueFormatter().currency(v); }

    LegalMapCompany company{GetParam()};
};

TEST_P(Modelo32LayoutTest, TheFormsHeaderCrossesTheNatureAndMethodPrinted)
{
    const LaidOutReport r = printed({Modelo32Nature::Tangible, Modelo32Method::StraightLine});
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList header = texts(r, 0, BandKind::PageHeader);
    for (const char* t : {"N.º DE IDENTIFICAÇÃO FISCAL",
                          "500123456",
                          "PERÍODO DE TRIBUTAÇÃO",
                          "01/01/2024 a 31/12/2024",
                          "MAPA DE DEPRECIAÇÕES E AMORTIZAÇÕES",
                          "IRC",
                          "MODELO 32",
                          "NATUREZA DOS ACTIVOS:",
                          "Activos fixos tangíveis",
                          "Activos intangíveis",
                          "Propriedades de investimento",
                          "Activos biológicos não consumíveis",
                          "MÉTODO UTILIZADO:",
                          "Quotas constantes",
                          "Quotas decrescentes",
                          "Outro",
                          "Gastos fiscais",
                          "Início de utilização",
                          "(1)",
                          "(16)"})
        EXPECT_TRUE(header.contains(QString::fromUtf8(t))) << t;
    // Exactly one nature and one method crossed: the ones printed.
    QStringList crossed;
    // Collects the item name of every "X" text on the first page; sorting makes the comparison
    // independent of print order, and two names means exactly one nature and one method crossed.
    for (const PagePrimitive& p : r.pages.front().primitives)
        if (p.isText() && p.text == QStringLiteral("X"))
            crossed << r.nameOf(p);
    crossed.sort();
    EXPECT_EQ(crossed, (QStringList{QStringLiteral("QRLabelMetodo_constantesX"),
                                    QStringLiteral("QRLabelNatureza_tangivelX")}));

    // The choices stand left of the box "IRC / MODELO 32".
    const PagePrimitive* last = named(r, 0, QStringLiteral("QRLabelNatureza_biologicos"));
    const PagePrimitive* irc = named(r, 0, QStringLiteral("QRLabelIRC"));
    ASSERT_TRUE(last && irc);
    EXPECT_LT(last->x + last->w, irc->x);

    // A second print with the Investment nature checks that the cross moves: propriedadesX appears
    // and tangivelX is gone.
    const LaidOutReport investment = printed({Modelo32Nature::Investment, Modelo32Method::StraightLine});
    ASSERT_EQ(investment.pageCount(), 1);
    EXPECT_NE(named(investment, 0, QStringLiteral("QRLabelNatureza_propriedadesX")), nullptr);
    EXPECT_EQ(named(investment, 0, QStringLiteral("QRLabelNatureza_tangivelX")), nullptr);
}

TEST_P(Modelo32LayoutTest, LinesPrintUnderTheirSectionsWithPartialsAndTotals)
{
    const LaidOutReport r = printed({Modelo32Nature::Tangible, Modelo32Method::StraightLine});
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(texts(r, 0, BandKind::GroupHeader),
              (QStringList{QStringLiteral("Activos fixos tangíveis"),
                           QStringLiteral("Bens adquiridos em estado de uso")}));
    // Code, designation, month, year, (5), (6), (7), (8), (9), (10), (11), (12), (13), (14), (15), (16),
    // empty texts left out: (11) has no rate on straight line, (13) and (16) print only above 0.
    const std::vector<QStringList> expected{
        {"2010", "Pavilhão", "01", "2015", money(50000), money(50000), "20", money(2500), money(22500), "5",
         money(2500), money(0)},
        // The land: no share known, no amounts.
        {"2010", "Terreno - Pavilhão", "01", "2015"},
        {"2375", "Máquinas-ferramentas", "05", "2020", money(800), money(800), "8", money(40), money(300),
         "7,5", money(60), "5", money(0)},
        {"2375", "Máquinas-ferramentas", "2020", money(3000), money(3000), "8", money(375), money(1250),
         "12,5", money(375), money(0)},
        {"2375", "Máquinas-ferramentas", "10", "2024", money(1200), money(1200), "8", money(37.5), money(0),
         "12,5", money(37.5), money(0)},
        {"2400", "Camião", "01", "2022", money(12000), money(10000), "4", money(3000), money(5000), "25",
         money(2500), money(500)},
        {"Elementos de reduzido valor", "2024", money(2600), money(2600), "1", money(2600), money(0), "100",
         money(2600), money(0)},
        {"2375", "Máquinas-ferramentas", "01", "2023", money(4000), money(4000), "4", money(1000),
         money(1000), "25", money(1000), money(0)},
    };
    // The size is asserted first so the indexed loop stays in range; the index is streamed so a
    // failure names the line.
    const std::vector<QStringList> lines = detailLines(r);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;

    // Partials of (5) (6) (8) (9) (12) (15), (13) and (16) blank at 0.
    EXPECT_EQ(texts(r, 0, BandKind::GroupFooter),
              (QStringList{QStringLiteral("Parcial ..."), money(69600), money(67600), money(8552.5),
                           money(29050), money(8072.5), money(500), QStringLiteral("Parcial ..."),
                           money(4000), money(4000), money(1000), money(1000), money(1000), money(0)}));
    EXPECT_EQ(textOf(r, 0, QStringLiteral("QRLabelTransportar")), QStringLiteral("Total ..."));
    // Each total is the sum of the two partials, e.g. (5) 69600 + 4000 = 73600 and (15) 500 + 0 =
    // 500.
    const std::pair<const char*, double> totals[] = {{"f5", 73600}, {"f6", 71600},   {"f8", 9552.5},
                                                     {"f9", 30050}, {"f12", 9072.5}, {"f15", 500}};
    for (const auto& [item, value] : totals)
        EXPECT_EQ(textOf(r, 0, QString::fromLatin1(item)), money(value)) << item;
    // (13) and (16) total 0, so their totals print as empty text, as in the partials.
    EXPECT_EQ(textOf(r, 0, QStringLiteral("f13")), QString());
    EXPECT_EQ(textOf(r, 0, QStringLiteral("f16")), QString());
}

// A plain test with no backend or database: it checks only the layout's column definitions against
// measured text.
TEST(Modelo32Layout, EveryHeadingLineFitsItsColumnAndTheColumnsTheLandscapePage)
{
    TextMeasure measure;
    PrimitiveStyle style;
    // Headings are measured in DejaVu Sans at 5.5 points, and each line must leave 0.6 mm spare in
    // its column.
    style.fontFamily = QStringLiteral("DejaVu Sans");
    style.fontSize = 5.5;
    const LegalMapLayout& l = LegalMapLayouts::of(LegalMap::Modelo32);
    double width = 0;
    for (const LegalMapColumn& c : l.columns) {
        width += c.widthMm;
        for (const QString& line : c.heading)
            EXPECT_LE(measure.widthMm(style, line), c.widthMm - 0.6) << line.toStdString();
    }
    EXPECT_LE(width, 281.0);
    EXPECT_EQ(l.columns.size(), 16u);
    // A spanning heading fits the columns it spans (6 points).
    style.fontSize = 6;
    // Sums the widths of all columns sharing a span1 heading; the map merges equal texts even
    // where the columns are not adjacent, and exactly three spanning headings are expected.
    std::map<QString, double> spans;
    for (const LegalMapColumn& c : l.columns)
        if (!c.span1.isEmpty())
            spans[c.span1] += c.widthMm;
    ASSERT_EQ(spans.size(), 3u);
    for (const auto& [span, w] : spans)
        EXPECT_LE(measure.widthMm(style, span), w - 0.6) << span.toStdString();
}

// Runs every TEST_P of the suite once per backend from testBackends, with test names taken from
// BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, Modelo32LayoutTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
