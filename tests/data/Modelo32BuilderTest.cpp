// Modelo 32 built on a small hand-made company, on both engines: each nature's lines with the figures worked
// out by hand (a grouped line, a building with its land, the low-value line, the used asset last, a line with
// depreciation not accepted), the land share and method settings, and the maps without assets.
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "tests/support/LegalMapCompany.h"
#include "tests/support/Modelo32Company.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using T = LegalMapTable;

// A line as the work table holds it: VALOR05 ... VALOR16 by nn, NULL ones left out.
struct Line
{
    const char* conta;
    int codofic;
    const char* kind; // TOTREINT: G grouped, E building, T its land, B low value
    const char* iniutil;
    int month; // 0: NULL
    const char* designacao;
    int anosprev;
    double taxa;     // (10)
    double taxaPerd; // (14)
    std::map<int, double> valores;
};

class Modelo32BuilderTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { Modelo32Company::replaceAssets(company); }

    Expected<LegalMapBuilder::Outcome> build(Modelo32Scope scope, Modelo32Settings settings = {})
    {
        LegalMapBuilder builder(company.db(), LegalMapCompany::User, LegalMapCompany::WorkingYear);
        builder.setModelo32(scope, std::move(settings));
        return builder.build(LegalMap::Modelo32, QStringLiteral("2024"));
    }

    std::vector<RowValues> rowsOf(T table)
    {
        auto rows = LegalMapTablesGateway(company.db()).userRows(table, LegalMapCompany::User);
        EXPECT_TRUE(rows) << rows.error().toStdString();
        return rows ? *rows : std::vector<RowValues>{};
    }

    void expectLines(const std::vector<Line>& expected)
    {
        const std::vector<RowValues> lines = rowsOf(T::IMBMPLEGREAV);
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const RowValues& l = lines[i];
            const Line& x = expected[i];
            SCOPED_TRACE(x.conta);
            EXPECT_EQ(l.value(QStringLiteral("CONTA")).toString(), QString::fromUtf8(x.conta));
            EXPECT_EQ(l.value(QStringLiteral("CODOFIC")).toInt(), x.codofic);
            EXPECT_EQ(l.value(QStringLiteral("TOTREINT")).toString(), QString::fromUtf8(x.kind));
            EXPECT_EQ(l.value(QStringLiteral("INIUTIL")).toString(), QString::fromUtf8(x.iniutil));
            if (x.month == 0)
                EXPECT_TRUE(l.value(QStringLiteral("INIUTILMES")).isNull());
            else
                EXPECT_EQ(l.value(QStringLiteral("INIUTILMES")).toInt(), x.month);
            EXPECT_EQ(l.value(QStringLiteral("DESIGNACAO")).toString(), QString::fromUtf8(x.designacao));
            EXPECT_EQ(l.value(QStringLiteral("ANOSPREV")).toInt(), x.anosprev);
            EXPECT_NEAR(l.value(QStringLiteral("TAXA")).toDouble(), x.taxa, 1e-9);
            EXPECT_NEAR(l.value(QStringLiteral("TAXAACUM")).toDouble(), x.taxaPerd, 1e-9);
            for (int nn = 5; nn <= 16; ++nn) {
                SCOPED_TRACE(nn);
                const QVariant v = l.value(QStringLiteral("VALOR%1").arg(nn, 2, 10, QLatin1Char('0')));
                const auto it = x.valores.find(nn);
                if (it == x.valores.end()) {
                    EXPECT_TRUE(v.isNull()) << v.toDouble();
                } else {
                    ASSERT_FALSE(v.isNull());
                    EXPECT_NEAR(v.toDouble(), it->second, 1e-9);
                }
            }
        }
    }

    QStringList headings()
    {
        QStringList l;
        for (const RowValues& h : rowsOf(T::IMBMAPALEG))
            l << h.value(QStringLiteral("CONTA")).toString() + QLatin1Char('=') +
                     h.value(QStringLiteral("DESIGNACAO")).toString();
        return l;
    }

    QList<int> entries()
    {
        QList<int> codes;
        for (const RowValues& e : rowsOf(T::IMBMAPADET))
            codes << e.value(QStringLiteral("CODIGO")).toInt();
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    LegalMapCompany company{GetParam()};
};

// (5) (6) (8) (9) (12) (13) (15) (16) of a line; (11) only on the declining balance.
std::map<int, double> values(double v5, double v6, double v8, double v9, double v12, double v15)
{
    return {{5, v5}, {6, v6}, {8, v8}, {9, v9}, {12, v12}, {13, 0}, {15, v15}, {16, 0}};
}

TEST_P(Modelo32BuilderTest, TangibleAssetsGoOnTheLinesWorkedOutByHand)
{
    const auto built = build({Modelo32Nature::Tangible, Modelo32Method::StraightLine});
    ASSERT_TRUE(built) << built.error().toStdString();
    EXPECT_EQ(built->assetsWritten, 9);
    EXPECT_EQ(entries(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("1=Activos fixos tangíveis"),
                                       QStringLiteral("2=Bens adquiridos em estado de uso")}));
    expectLines({
        // The building, element by element: its construction, then its land (no land share: no amounts).
        {"1000001", 2010, "E", "2015", 1, "Pavilhão", 20, 5, 0, values(50000, 50000, 2500, 22500, 2500, 0)},
        {"1000002", 2010, "T", "2015", 1, "Terreno - Pavilhão", 0, 0, 0, {}},
        // 5: limit 7.5 % of 800 = 60, depreciated 40: nothing not accepted.
        {"1000003", 2375, "G", "2020", 5, "Máquinas-ferramentas", 8, 7.5, 5,
         values(800, 800, 40, 300, 60, 0)},
        // 1 and 2: the sums; (9) = 500 + 750; the limit 12.5 % of 3 000.
        {"1000004", 2375, "G", "2020", 0, "Máquinas-ferramentas", 8, 12.5, 0,
         values(3000, 3000, 375, 1250, 375, 0)},
        // 4: three twelfths of 12.5 % of 1 200.
        {"1000005", 2375, "G", "2024", 10, "Máquinas-ferramentas", 8, 12.5, 0,
         values(1200, 1200, 37.5, 0, 37.5, 0)},
        // 3: book value 12 000, tax value 10 000; 2023 took 500 beyond its limit.
        {"1000006", 2400, "G", "2022", 1, "Camião", 4, 25, 0, values(12000, 10000, 3000, 5000, 2500, 500)},
        // 7 and 8, unit costs below 1 000 depreciated in full in 2024: one line, no code.
        {"1000007", 0, "B", "2024", 0, "Elementos de reduzido valor", 1, 100, 0,
         values(2600, 2600, 2600, 0, 2600, 0)},
        {"2000008", 2375, "G", "2023", 1, "Máquinas-ferramentas", 4, 25, 0,
         values(4000, 4000, 1000, 1000, 1000, 0)},
    });
}

TEST_P(Modelo32BuilderTest, EachNatureTakesItsOwnAccounts)
{
    ASSERT_TRUE(succeeded(build({Modelo32Nature::Intangible, Modelo32Method::StraightLine})));
    EXPECT_EQ(entries(), QList<int>{13});
    EXPECT_EQ(headings(), QStringList{QStringLiteral("1=Activos intangíveis")});
    // 2900 has no name in the official codes: the asset's designation. Limit: 20 % of 3 000 = 600.
    expectLines(
        {{"1000001", 2900, "G", "2023", 1, "Software", 5, 20, 0, values(3000, 3000, 600, 600, 600, 0)}});

    // The investment building: its land share set to 25 %, its construction 15 000 and its land 5 000; the
    // 400 of 2024 is beyond the construction's 2 % (300) by 100. Without an earlier row, (9) is what the
    // 2024 row started from, 5 600.
    Modelo32Settings quarter;
    quarter.landSharePercent = 25;
    ASSERT_TRUE(succeeded(build({Modelo32Nature::Investment, Modelo32Method::StraightLine}, quarter)));
    EXPECT_EQ(entries(), QList<int>{14});
    expectLines({
        {"1000001", 2010, "E", "2010", 1, "Armazém arrendado", 50, 2, 0,
         values(15000, 15000, 400, 5600, 300, 100)},
        {"1000002", 2010, "T", "2010", 1, "Terreno - Armazém arrendado", 0, 0, 0, {{5, 5000}, {6, 5000}}},
    });

    // No account makes a biological asset unless the installation names one.
    const auto none = build({Modelo32Nature::Biological, Modelo32Method::StraightLine});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), QStringLiteral("Não foram encontrados bens para este Mapa"));
    EXPECT_TRUE(rowsOf(T::IMBMPLEGREAV).empty());
    Modelo32Settings biological;
    biological.biologicalAccounts = QStringList{QStringLiteral("433")};
    ASSERT_TRUE(succeeded(build({Modelo32Nature::Biological, Modelo32Method::StraightLine}, biological)));
    EXPECT_EQ(entries(), QList<int>{13});
}

TEST_P(Modelo32BuilderTest, TheLandShareMovesTheBuildingsNotAcceptedDepreciation)
{
    // Land 20 %: construction 40 000, limit 5 % = 2 000; 2023 took 500 beyond it, so (9) = 22 000 and
    // (15) = 2 500 - 2 000 = 500.
    Modelo32Settings fifth;
    fifth.landSharePercent = 20;
    ASSERT_TRUE(succeeded(build({Modelo32Nature::Tangible, Modelo32Method::StraightLine}, fifth)));
    const std::vector<RowValues> lines = rowsOf(T::IMBMPLEGREAV);
    ASSERT_GE(lines.size(), 2u);
    const auto v = [](const RowValues& l, int nn) {
        return l.value(QStringLiteral("VALOR%1").arg(nn, 2, 10, QLatin1Char('0'))).toDouble();
    };
    EXPECT_EQ(lines[0].value(QStringLiteral("TOTREINT")).toString(), QStringLiteral("E"));
    EXPECT_DOUBLE_EQ(v(lines[0], 6), 40000);
    EXPECT_DOUBLE_EQ(v(lines[0], 9), 22000);
    EXPECT_DOUBLE_EQ(v(lines[0], 12), 2000);
    EXPECT_DOUBLE_EQ(v(lines[0], 15), 500);
    EXPECT_EQ(lines[1].value(QStringLiteral("TOTREINT")).toString(), QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(v(lines[1], 5), 10000);
    EXPECT_DOUBLE_EQ(v(lines[1], 6), 10000);
    EXPECT_TRUE(lines[1].value(QStringLiteral("VALOR15")).isNull());
}

TEST_P(Modelo32BuilderTest, TheMethodIsTheInstallationsAndTheDecliningBalanceCorrectsTheRate)
{
    // The installation's depreciations follow straight line: a declining balance map has no assets.
    const auto none = build({Modelo32Nature::Intangible, Modelo32Method::DecliningBalance});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), QStringLiteral("Não foram encontrados bens para este Mapa"));

    // Declared declining: 5 years of use, coefficient 2, so (11) = 40 % and the limit (3 000 - 600) x 40 % =
    // 960; the 600 of 2024 is within it.
    Modelo32Settings declining;
    declining.method = QStringLiteral("decrescentes");
    ASSERT_TRUE(succeeded(build({Modelo32Nature::Intangible, Modelo32Method::DecliningBalance}, declining)));
    std::map<int, double> expected = values(3000, 3000, 600, 600, 960, 0);
    expected[11] = 40;
    expectLines({{"1000001", 2900, "G", "2023", 1, "Software", 5, 20, 0, expected}});
}

INSTANTIATE_TEST_SUITE_P(Backends, Modelo32BuilderTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
