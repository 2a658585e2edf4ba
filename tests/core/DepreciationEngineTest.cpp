// Tests of the depreciation engine's arithmetic and of rounding to cents.
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "SrcRirivoderov/data/Money.h"

#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ---- rounding ------------------------------------------------------------------------------------------

// Rounding done the slow way on the text of 15 significant digits, written independently of round2.
double roundOnDecimalText(double x)
{
    const QString sci = QString::number(std::fabs(x), 'e', 14); // d.dddddddddddddde+XX
    const int e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(e).remove(QLatin1Char('.'));
    int pointPos = sci.mid(e + 1).toInt() + 1; // digits before the decimal point
    while (pointPos <= 0) {
        digits.prepend(QLatin1Char('0'));
        ++pointPos;
    }
    while (digits.size() < pointPos + 3)
        digits.append(QLatin1Char('0'));
    qint64 cents = digits.left(pointPos + 2).toLongLong();
    if (digits.at(pointPos + 2) >= QLatin1Char('5'))
        ++cents;
    const double r = double(cents) / 100.0;
    return x < 0 && r != 0 ? -r : r;
}

struct RoundCase
{
    double in;
    double out;
};

TEST(Round2, HalvesGoAwayFromZeroOnTheDecimalText)
{
    const RoundCase cases[] = {
        {1.005, 1.01},    {2.675, 2.68},     {-0.125, -0.13},           {0.004, 0.00},
        {-0.004, 0.00},   {0.005, 0.01},     {-0.005, -0.01},           {1.0049999, 1.00},
        {0.3, 0.30},      {0.1 + 0.2, 0.30}, {1234567.895, 1234567.90}, {-1234567.895, -1234567.90},
        {99.995, 100.00}, {0.0, 0.0},        {474.685, 474.69},         {1e15 + 0.5, 1e15},
        {8.345, 8.35},    {1.115, 1.12},     {5000.0, 5000.0},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(round2(c.in), c.out) << "round2(" << c.in << ")";
    }
    // A rounded zero is a plain zero, never -0.
    EXPECT_FALSE(std::signbit(round2(-0.001)));
    // Not the binary rounding: std::round(1.005 * 100) / 100 gives 1.00.
    EXPECT_NE(std::round(1.005 * 100) / 100, round2(1.005));
}

TEST(Round2, AgreesWithTheDecimalTextOverManyValues)
{
    QRandomGenerator rng(20240601);
    for (int i = 0; i < 200000; ++i) {
        double x;
        switch (i % 4) {
        case 0: // half cents, the values that decide the rule
            x = double(rng.bounded(1, 100000000) * 10 + 5) / 1000.0;
            break;
        case 1: // products such as rate × value / 100
            x = double(rng.bounded(1, 10000000)) / 100.0 * double(rng.bounded(1, 4000)) / 100.0 / 100.0;
            break;
        case 2: // twelfths
            x = double(rng.bounded(1, 10000000)) / 100.0 / 12.0 * double(rng.bounded(1, 12));
            break;
        default: // large values
            x = rng.generateDouble() * 1e11;
        }
        if (i % 7 == 0)
            x = -x;
        ASSERT_EQ(round2(x), roundOnDecimalText(x)) << "value " << QString::number(x, 'g', 17).toStdString();
    }
}

// ---- fixtures --------------------------------------------------------------------------------------------

AcquisitionMovement movement(int year, int month, int day, double net, double ivaDed = 0, double ivaNDed = 0)
{
    AcquisitionMovement m;
    m.data = QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
    m.valLiquido = net;
    m.valIvaDed = ivaDed;
    m.valIvaNDed = ivaNDed;
    return m;
}

HistoryRow yearly(const char* year, int detail, double rate, int months = 0)
{
    HistoryRow r;
    r.ano = QString::fromLatin1(year);
    r.detail = detail;
    r.normLeg = 0;
    r.exercTaxa = rate;
    r.duodecimos = months;
    r.exercNewTaxa = 0;
    return r;
}

HistoryRow revaluation(const char* year, int detail, double coefficient, double newRate = 0, int norm = 7)
{
    HistoryRow r;
    r.ano = QString::fromLatin1(year);
    r.detail = detail;
    r.normLeg = norm;
    r.normLegDescri = QStringLiteral("264/92");
    r.exercTaxa = coefficient;
    r.exercNewTaxa = newRate;
    r.duodecimos = 0;
    return r;
}

AssetState asset(double rate, std::vector<AcquisitionMovement> movements, std::vector<HistoryRow> rows)
{
    AssetState a;
    a.codigo = 1;
    a.taxaActual = rate;
    a.movements = std::move(movements);
    a.rows = std::move(rows);
    DepreciationEngine e;
    DepreciationEngine::updateImobAqui(a, e.calculaAqui(a));
    return a;
}

struct RowValues
{
    double valorActual, exercValor, acumValor, acumValLiq;
};

void expectRow(const HistoryRow& r, RowValues v, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(r.valorActual.value_or(-1), v.valorActual);
    EXPECT_EQ(r.exercValor.value_or(-1), v.exercValor);
    EXPECT_EQ(r.acumValor.value_or(-1), v.acumValor);
    EXPECT_EQ(r.acumValLiq.value_or(-1), v.acumValLiq);
}

// ---- the yearly step -------------------------------------------------------------------------------------

struct StepCase
{
    const char* name;
    double valorActual, accumulatedBefore, valAbate, rate;
    int months;
    double difPerc;
    // expected after the step, with the year's amount and the accumulated value rounded as the
    // recomputation rounds them
    double exercicio, accumulated, net;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearlyStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(YearlyStep, ComputesTheYear)
{
    const StepCase& c = GetParam();
    DepreciationEngine e(c.difPerc);
    e.values().valorActual = c.valorActual;
    e.values().valAmortAcum = c.accumulatedBefore;
    e.values().valAbate = c.valAbate;
    e.yearlyStep(c.rate, c.months);
    EXPECT_EQ(round2(e.values().valExercicio), c.exercicio);
    EXPECT_EQ(round2(e.values().valAmortAcum), c.accumulated);
    EXPECT_EQ(e.values().acumValLiq, c.net);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YearlyStep,
    ::testing::Values(
        StepCase{"rate10_whole_year", 1000, 0, 0, 10, 0, 0, 100, 100, 900},
        StepCase{"rate10_six_months", 1000, 0, 0, 10, 6, 0, 50, 50, 950},
        StepCase{"rate0_nothing", 1000, 300, 0, 0, 0, 0, 0, 300, 700},
        StepCase{"negative_rate_nothing", 1000, 300, 0, -5, 0, 0, 0, 300, 700},
        // The rate would leave -30.00: the year is cut by 30.00, the net value is 0.00.
        StepCase{"over_depreciation_cut", 1000, 930, 0, 10, 0, 0, 70, 1000, 0},
        // DIFPERC 10 and a year of 100.00: a remainder of 10.00 is taken in, 10.01 is not, and a
        // remainder equal to the year's amount never is.
        StepCase{"residual_10_absorbed", 1000, 890, 0, 10, 0, 10, 110, 1000, 0},
        StepCase{"residual_10_01_kept", 1000, 889.99, 0, 10, 0, 10, 100, 989.99, 10.01},
        StepCase{"residual_equal_to_year_kept", 1000, 800, 0, 10, 0, 10, 100, 900, 100},
        StepCase{"residual_without_tolerance_kept", 1000, 890, 0, 10, 0, 0, 100, 990, 10},
        // Write-down of 200.00 in the year after a year at 20 %: gross 800.00, 40.00 given back.
        StepCase{"write_down_gives_back", 800, 400, 40, 20, 0, 0, 160, 520, 280},
        // The order months × (amount / 12) decides this cent: amount × months / 12 gives 474.68.
        StepCase{"months_order_decides_a_cent", 11901.34, 8451.32, 0, 30, 10, 0, 2975.34, 11426.66, 474.69},
        // The order rate × value / 100 decides this cent: rate / 100 × value gives 496.75.
        StepCase{"rate_order_decides_a_cent", 43323.7, 42826.94, 0, 15, 0, 0, 496.76, 43323.7, 0}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// ---- recomputing the history -----------------------------------------------------------------------------

TEST(CalculaReint, WriteDownReleasesThePreviousYearsShare)
{
    // 1 000.00 bought in 2018, 20 % a year; 400.00 accumulated after 2020; a write-down of 200.00 in 2021.
    AssetState a = asset(20, {movement(2018, 3, 1, 1000), movement(2021, 6, 30, -200)},
                         {yearly("2019", 1, 20), yearly("2020", 2, 20), yearly("2021", 3, 20)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2021"));
    expectRow(a.rows[1], {1000, 200, 400, 600}, "2020");
    EXPECT_EQ(e.values().valAbate, 40);
    expectRow(a.rows[2], {800, 160, 520, 280}, "2021");
    EXPECT_EQ(a.valorActual, 800);
    EXPECT_EQ(a.valAmorAcum, 520);
    EXPECT_EQ(a.valAReint, 280);
    EXPECT_EQ(a.totReint, QStringLiteral("N"));
    EXPECT_EQ(a.dataUltAmor, QDateTime(QDate(2021, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(a.dataUltReav.isNull());
}

TEST(CalculaReint, WriteDownWithMonthsInThePreviousYear)
{
    // The previous year ran 6 months at 20 %: the share is 200 × 20 / 100 / 12 × 6 = 20.00.
    AssetState a = asset(20, {movement(2019, 7, 1, 1000), movement(2020, 5, 1, -200)},
                         {yearly("2019", 1, 20, 6), yearly("2020", 2, 20)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    expectRow(a.rows[0], {1000, 100, 100, 900}, "2019");
    // 2020: gross 800, year 160, accumulated 100 + 160 - 20 = 240, net 800 - 260 + 20 = 560.
    expectRow(a.rows[1], {800, 160, 240, 560}, "2020");
}

TEST(CalculaReint, RevaluationRaisesTheGrossValueOfLaterYears)
{
    AssetState a = asset(
        20, {movement(2018, 1, 10, 1000)},
        {yearly("2019", 1, 20), yearly("2020", 2, 20), revaluation("2020", 3, 1.5), yearly("2021", 4, 20)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2021"));
    expectRow(a.rows[2], {1500, 500, 600, 900}, "revaluation 1.5");
    expectRow(a.rows[3], {1500, 300, 900, 600}, "next year on 1 500.00");
    EXPECT_EQ(a.dataUltReav, QDateTime(QDate(2020, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(a.taxaActual, 20);
}

TEST(CalculaReint, TwoRevaluationsOfOneYearStartFromTheSameGrossValue)
{
    AssetState a = asset(10, {movement(2018, 1, 10, 1000)},
                         {yearly("2019", 1, 10), revaluation("2019", 2, 1.5), revaluation("2019", 3, 2)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2019"));
    expectRow(a.rows[1], {1500, 500, 150, 1350}, "first");
    // Gross value again 1 000.00 (increases of the same year do not count); accumulated 150 × 2.
    expectRow(a.rows[2], {2000, 1000, 300, 1700}, "second");
}

TEST(CalculaReint, NewRateRescalesTheAccumulatedDepreciation)
{
    // First row at 10 %, then a revaluation with coefficient 1.2 and new rate 20: 100.00 accumulated is
    // doubled to 200.00 before the coefficient, and TAXAACTUAL becomes 20.
    AssetState a = asset(10, {movement(2018, 1, 10, 1000)},
                         {yearly("2019", 1, 10), revaluation("2020", 2, 1.2, 20), yearly("2021", 3, 20)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2021"));
    expectRow(a.rows[1], {1200, 200, 240, 960}, "revaluation with new rate");
    EXPECT_EQ(a.taxaActual, 20);
    // The next year runs at the row's own rate on the revalued gross value.
    expectRow(a.rows[2], {1200, 240, 480, 720}, "2021");
}

TEST(CalculaReint, NewRateEqualToTheFirstRateChangesNothing)
{
    AssetState a =
        asset(12, {movement(2018, 1, 10, 1000)}, {yearly("2019", 1, 10), revaluation("2020", 2, 1.0, 10)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    expectRow(a.rows[1], {1000, 0, 100, 900}, "no rescale");
    EXPECT_EQ(a.taxaActual, 12); // TaxaCorrente keeps the asset's rate
}

TEST(CalculaReint, NewRateWithoutAFirstRateKeepsTheAccumulatedValueAndTakesTheRate)
{
    // The first row has rate 0: there is no ratio to scale by. The accumulated value is left as it is,
    // the coefficient still applies and the new rate is taken.
    AssetState a = asset(0, {movement(2018, 1, 10, 1000)},
                         {yearly("2019", 1, 0), yearly("2020", 2, 10), revaluation("2020", 3, 1.5, 25)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    expectRow(a.rows[1], {1000, 100, 100, 900}, "2020");
    expectRow(a.rows[2], {1500, 500, 150, 1350}, "revaluation");
    EXPECT_EQ(a.taxaActual, 25);
    EXPECT_TRUE(std::isfinite(a.valAmorAcum.value()));
}

TEST(CalculaReint, FirstRowOfAnyKindGivesTheInitialRate)
{
    // A revaluation as first row: its coefficient is the initial "rate" the new rate is compared with.
    AssetState a =
        asset(10, {movement(2018, 1, 10, 1000)},
              {revaluation("2018", 1, 2.0), yearly("2019", 2, 10), revaluation("2020", 3, 1.0, 4)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    EXPECT_EQ(e.values().taxaInicial, 2.0);
    // 2019: gross 1000 + 1000 = 2000, year 200. Revaluation with new rate 4: k = 4 × 100 / 2 / 100 = 2.
    expectRow(a.rows[2], {2000, 0, 400, 1600}, "rescaled by 2");
    EXPECT_EQ(a.taxaActual, 4);
}

TEST(CalculaReint, RevaluationInAWriteDownYearGivesBackTheShare)
{
    AssetState a = asset(20, {movement(2018, 1, 10, 1000), movement(2020, 3, 3, -100)},
                         {yearly("2019", 1, 20), revaluation("2020", 2, 1.0)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    // Gross 900; the 20 % share of the 100.00 written down (20.00) leaves the accumulated value, but
    // not the net value: the revaluation step computes it before giving the share back.
    expectRow(a.rows[1], {900, 0, 180, 700}, "revaluation with write-down");
}

TEST(CalculaReint, OverDepreciationEndsFullyDepreciated)
{
    AssetState a = asset(10, {movement(2018, 1, 10, 1000)}, {yearly("2019", 1, 93), yearly("2020", 2, 10)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    expectRow(a.rows[1], {1000, 70, 1000, 0}, "cut by 30.00");
    EXPECT_EQ(a.totReint, QStringLiteral("S"));
    EXPECT_EQ(a.valAReint, 0);
}

TEST(CalculaReint, NoHistoryTakesTheAcquisitionValue)
{
    AssetState a;
    a.codigo = 9;
    a.taxaActual = 10;
    a.valAqui = 5000;
    a.dataUltAmor = QDateTime(QDate(2001, 12, 31), QTime(0, 0), Qt::UTC);
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    EXPECT_EQ(a.valorActual, 5000);
    EXPECT_EQ(a.valAmorAcum, 0);
    EXPECT_EQ(a.valAReint, 5000);
    EXPECT_EQ(a.totReint, QStringLiteral("N"));
    EXPECT_EQ(a.dataUltAmor, QDateTime(QDate(2001, 12, 31), QTime(0, 0), Qt::UTC)); // kept
}

TEST(CalculaReint, EarlierYearsKeepTheirStoredValuesWhenNotRewritten)
{
    AssetState a = asset(10, {movement(2018, 1, 10, 1000)},
                         {yearly("2019", 1, 10), revaluation("2019", 2, 1.5), yearly("2020", 3, 10)});
    // Stale stored values for 2019, as if a movement had changed since.
    a.rows[0].valorActual = 800;
    a.rows[0].exercValor = 80;
    a.rows[0].acumValor = 80;
    a.rows[0].acumValLiq = 720;
    a.rows[1].valorActual = 1200;
    a.rows[1].exercValor = 400; // the table says +400, a recomputation would say +500
    a.rows[1].acumValor = 120;
    a.rows[1].acumValLiq = 1080;
    const std::vector<HistoryRow> before = a.rows;

    DepreciationEngine e;
    e.calculaReint(a, false, QStringLiteral("2020"));
    EXPECT_EQ(a.rows[0], before[0]);
    EXPECT_EQ(a.rows[1], before[1]);
    // 2020 reads the stored increase (1000 + 400) and carries the computed accumulation (150).
    expectRow(a.rows[2], {1400, 140, 290, 1110}, "2020");

    // Rewriting every year gives the recomputed figures instead.
    e.calculaReint(a, true, QStringLiteral("2020"));
    expectRow(a.rows[1], {1500, 500, 150, 1350}, "2019 revaluation rewritten");
    expectRow(a.rows[2], {1500, 150, 300, 1200}, "2020");
}

// An engine recomputing an asset again continues from its last recomputation where the rows before are
// entered alike: the figures must be those a fresh engine computes, and only unchanged leading rows reused.
TEST(CalculaReint, RecomputingAgainGivesWhatAFreshEngineGives)
{
    const auto base = [] {
        AssetState a =
            asset(20, {movement(2017, 3, 1, 1000), movement(2019, 6, 30, -150), movement(2020, 2, 1, 80)},
                  {yearly("2017", 1, 20, 9), yearly("2018", 2, 20), revaluation("2018", 3, 1.25, 25),
                   yearly("2019", 4, 25), yearly("2020", 5, 20, 6)});
        a.codigo = 5;
        return a;
    };
    const struct
    {
        const char* what;
        std::function<void(AssetState&)> change;
        size_t reused;
        bool rewrite = true;
        double difPerc = 5;
        // Applied before the first recomputation.
        std::function<void(AssetState&)> prepare = [](AssetState&) {};
    } cases[] = {
        {"nothing changed", [](AssetState&) {}, 5},
        {"a year appended", [](AssetState& a) { a.rows.push_back(yearly("2021", 6, 20)); }, 5},
        {"stored figures of the rows changed",
         [](AssetState& a) {
             a.rows[2].exercValor = 999;
             a.rows[0].acumValor = 1;
             a.rows[4].acumValLiq.reset();
         },
         5},
        {"record's rate changed, replaced by the revaluation", [](AssetState& a) { a.taxaActual = 7; }, 5},
        {"record's rate changed, no replacing revaluation",
         [](AssetState& a) {
             a.rows[2].exercNewTaxa = 20; // equal to the first rate: nothing replaced
             a.taxaActual = 7;
         },
         2},
        {"record's rate changed, the revaluation without a new rate", [](AssetState& a) { a.taxaActual = 7; },
         5, true, 5, [](AssetState& a) { a.rows[2].exercNewTaxa = 0; }},
        {"rate of the fourth row", [](AssetState& a) { a.rows[3].exercTaxa = 30; }, 3},
        {"months of the last row", [](AssetState& a) { a.rows[4].duodecimos = 0; }, 4},
        {"coefficient of the revaluation", [](AssetState& a) { a.rows[2].exercTaxa = 1.3; }, 2},
        {"kind of the revaluation", [](AssetState& a) { a.rows[2].normLeg = 0; }, 2},
        {"entry number of the second row", [](AssetState& a) { a.rows[1].detail = 9; }, 1},
        {"first row's rate", [](AssetState& a) { a.rows[0].exercTaxa = 10; }, 0},
        {"a movement's amount", [](AssetState& a) { a.movements[1].valLiquido = -100; }, 0},
        {"a movement's date", [](AssetState& a) { a.movements[2].data = a.movements[2].data.addYears(-1); },
         0},
        {"a movement added", [](AssetState& a) { a.movements.push_back(movement(2020, 9, 9, -10)); }, 0},
        {"another asset", [](AssetState& a) { a.codigo = 6; }, 0},
        {"another tolerance", [](AssetState&) {}, 0, true, 50},
        {"earlier years not rewritten", [](AssetState&) {}, 0, false},
        {"a year out of order", [](AssetState& a) { a.rows.push_back(yearly("2019", 6, 20)); }, 0},
        {"a year that is not four digits", [](AssetState& a) { a.rows.push_back(yearly("20211", 6, 20)); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DepreciationEngine engine(5);
        AssetState first = base();
        c.prepare(first);
        engine.calculaReint(first, true, QStringLiteral("2020"));
        EXPECT_EQ(engine.rowsReused(), 0u);

        AssetState again = first;
        c.change(again);
        AssetState fresh = again;
        engine.setDifPerc(c.difPerc);
        engine.calculaReint(again, c.rewrite, QStringLiteral("2020"));
        DepreciationEngine other(c.difPerc);
        other.calculaReint(fresh, c.rewrite, QStringLiteral("2020"));
        EXPECT_EQ(engine.rowsReused(), c.reused);
        EXPECT_EQ(again.rows, fresh.rows);
        EXPECT_EQ(changedRecordColumns(again, fresh), 0u);
        EXPECT_EQ(engine.values().valAmortAcum, other.values().valAmortAcum);
        EXPECT_EQ(engine.values().taxaCorrente, other.values().taxaCorrente);
        EXPECT_EQ(engine.values().anoUltReav, other.values().anoUltReav);
    }
}

TEST(CalculaReint, TotReintReadsTheLastRowAsStored)
{
    // The last row is of an earlier year and not rewritten: its stored net value decides TOTREINT.
    AssetState a = asset(10, {movement(2018, 1, 10, 1000)}, {yearly("2019", 1, 10)});
    a.rows[0].acumValLiq = 0;
    DepreciationEngine e;
    e.calculaReint(a, false, QStringLiteral("2020"));
    EXPECT_EQ(a.totReint, QStringLiteral("S"));
    EXPECT_EQ(a.valAReint, 900); // the computed working value
}

// ---- the yearly row of one year --------------------------------------------------------------------------

TEST(SimulaReint, InsertsTheYearsRowAndUpdatesTheRecord)
{
    AssetState a = asset(20, {movement(2018, 3, 1, 1000), movement(2021, 6, 30, -200)},
                         {yearly("2019", 1, 20), yearly("2020", 4, 20)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2021"));
    const YearRowResult r = e.simulaReint(a, 2021, 0, QStringLiteral("2021"));
    EXPECT_EQ(r.status, YearRowResult::Status::Computed);
    ASSERT_TRUE(r.rowInserted);
    ASSERT_EQ(a.rows.size(), 3u);
    const HistoryRow& row = a.rows.back();
    EXPECT_EQ(row.ano, QStringLiteral("2021"));
    EXPECT_EQ(row.detail, 5); // highest DETAIL + 1
    EXPECT_EQ(row.normLeg, 0);
    EXPECT_EQ(row.exercTaxa, 20);
    EXPECT_EQ(row.duodecimos, 0);
    EXPECT_FALSE(row.normLegDescri.has_value());
    EXPECT_FALSE(row.exercNewTaxa.has_value());
    EXPECT_FALSE(row.taxaPerd.has_value());
    expectRow(row, {800, 160, 520, 280}, "2021");
    EXPECT_EQ(a.valorActual, 800);
    EXPECT_EQ(a.valAmorAcum, 520);
    EXPECT_EQ(a.valAReint, 280);
    EXPECT_EQ(a.totReint, QStringLiteral("N"));
    // Not this operation's columns.
    EXPECT_EQ(a.dataUltAmor, QDateTime(QDate(2020, 12, 31), QTime(0, 0), Qt::UTC));
}

TEST(SimulaReint, MonthsGiveAPartYear)
{
    AssetState a = asset(10, {movement(2020, 7, 1, 1000)}, {});
    DepreciationEngine e;
    e.simulaReint(a, 2020, 6, QStringLiteral("2020"));
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].duodecimos, 6);
    EXPECT_EQ(a.rows[0].detail, 1);
    expectRow(a.rows[0], {1000, 50, 50, 950}, "half a year");
}

TEST(SimulaReint, YearBefore1901IsRefused)
{
    AssetState a = asset(10, {movement(1899, 7, 1, 1000)}, {});
    DepreciationEngine e;
    const YearRowResult r = e.simulaReint(a, 1900, 0, QStringLiteral("1900"));
    EXPECT_EQ(r.status, YearRowResult::Status::InvalidYear);
    EXPECT_EQ(r.message, QStringLiteral("Ano Inválido 1899"));
    EXPECT_TRUE(a.rows.empty());
    EXPECT_FALSE(a.valorActual.has_value());
    EXPECT_EQ(e.simulaReint(a, 1901, 0, QStringLiteral("1901")).status, YearRowResult::Status::Computed);
}

TEST(SimulaReint, ZeroGrossValueWritesNothing)
{
    AssetState a = asset(10, {movement(2022, 1, 1, 1000)}, {});
    a.valorActual = 123;
    DepreciationEngine e;
    const YearRowResult r = e.simulaReint(a, 2021, 0, QStringLiteral("2021"));
    EXPECT_EQ(r.status, YearRowResult::Status::ZeroValue);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_EQ(a.valorActual, 123);
}

TEST(SimulaReint, AYearBeforeTheWorkingYearIsComputedButNotInserted)
{
    AssetState a = asset(10, {movement(2019, 1, 1, 1000)}, {});
    DepreciationEngine e;
    const YearRowResult r = e.simulaReint(a, 2019, 0, QStringLiteral("2020"));
    EXPECT_EQ(r.status, YearRowResult::Status::Computed);
    EXPECT_FALSE(r.rowInserted);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_EQ(a.valAmorAcum, 100);
    EXPECT_EQ(a.valAReint, 900);
}

TEST(SimulaReint, StartsFromTheLastRemainingRowsAccumulation)
{
    // A revaluation row of the same year stays when the yearly rows are removed: its accumulated value
    // is where the year starts.
    AssetState a =
        asset(10, {movement(2018, 1, 1, 1000)}, {yearly("2019", 1, 10), revaluation("2020", 2, 1.5)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    e.simulaReint(a, 2020, 0, QStringLiteral("2020"));
    ASSERT_EQ(a.rows.size(), 3u);
    // Gross value of 2020 does not count the 2020 revaluation: 1000; accumulated 150 + 100.
    expectRow(a.rows[2], {1000, 100, 250, 750}, "2020 after the revaluation");
}

TEST(SimulaReint, FullyDepreciatedAfterTheYear)
{
    AssetState a = asset(50, {movement(2018, 1, 1, 1000)}, {yearly("2019", 1, 50)});
    DepreciationEngine e;
    e.calculaReint(a, true, QStringLiteral("2020"));
    e.simulaReint(a, 2020, 0, QStringLiteral("2020"));
    expectRow(a.rows.back(), {1000, 500, 1000, 0}, "last year");
    EXPECT_EQ(a.totReint, QStringLiteral("S"));
}

// ---- acquisition totals ----------------------------------------------------------------------------------

TEST(CalculaAqui, SumsMovementsAndKeepsTheRecordsCurrentValue)
{
    AssetState a;
    a.movements = {movement(2019, 5, 2, 1000, 190, 50), movement(2020, 1, 9, -100, 0, 0),
                   movement(2019, 12, 30, 10, 1.5, 0.25)};
    a.valorActual = 777; // whatever the record holds: the totals do not touch it
    DepreciationEngine e;
    e.values().valorActual = 12345; // a working value left by another asset
    const AcquisitionTotals t = e.calculaAqui(a);
    EXPECT_DOUBLE_EQ(t.sumLiquido, 910);
    EXPECT_DOUBLE_EQ(t.sumIvaDed, 191.5);
    EXPECT_DOUBLE_EQ(t.sumIvaNDed, 50.25);
    EXPECT_DOUBLE_EQ(t.valAqui, 960.25);
    EXPECT_EQ(t.lastDate, QDateTime(QDate(2020, 1, 9), QTime(0, 0), Qt::UTC));
    DepreciationEngine::updateImobAqui(a, t);
    EXPECT_EQ(a.valAqui, t.valAqui);
    EXPECT_EQ(a.dataUltAqui, t.lastDate);
    EXPECT_EQ(a.valorActual, 777);
}

TEST(CalculaAqui, NoMovementsGiveZeroAndDayZero)
{
    AssetState a;
    DepreciationEngine e;
    const AcquisitionTotals t = e.calculaAqui(a);
    EXPECT_EQ(t.valAqui, 0);
    EXPECT_EQ(t.lastDate, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
}

TEST(CalculaValorInicial, CountsMovementsUpToTheYearAndEarlierRevaluations)
{
    AssetState a =
        asset(10, {movement(2018, 1, 1, 1000), movement(2019, 12, 31, 0.005), movement(2021, 1, 1, 500)},
              {yearly("2019", 1, 10), revaluation("2020", 2, 1.1), revaluation("2021", 3, 1.1)});
    a.rows[1].exercValor = 100.004;
    a.rows[2].exercValor = 7; // same year: not counted
    DepreciationEngine e;
    e.calculaValorInicial(a, 2019);
    EXPECT_EQ(e.values().valorActual, 1000.01); // 1000.005 rounded half away from zero
    e.calculaValorInicial(a, 2021);
    EXPECT_EQ(e.values().valorActual, 1600.01);
    EXPECT_EQ(e.values().acumValLiq, 1600.01);
}

} // namespace
