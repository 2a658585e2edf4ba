// Tests of the calculation run over a company database: Visualizar, Simulação and Eliminação.
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/DatabaseLock.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Fixture run once per backend from testBackends(). Each test gets a new company database, a
// session whose working year is 2021, a selection with the calculation-run defaults and a dialog
// recorder. The helpers write rows straight into whichever database m_temp holds at the moment of
// the call.
class CalculationRunTest : public ::testing::TestWithParam<Backend>
{
protected:
    // The working year and date are set before applyDefaults, so the selection is built from the
    // same 2021 session the runs are given.
    void SetUp() override
    {
        // The name "calc" identifies this database; twin and the older-schema test use other names
        // so that two companies can exist side by side.
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("calc"));
        prepareCompany();
        session.workingYear = QStringLiteral("2021");
        session.workingYearNumber = 2021;
        // The working date is mid-year, yet the tests expect the last depreciation date to be 31
        // December of the run's year, so that date does not follow the working date.
        session.workingDate = QDateTime(QDate(2021, 6, 30), QTime(0, 0));
        selection.applyDefaults(session);
    }

    // Creates the full company schema and one IMBPARGER row with REGISTO 1, DIFPERC 0 and
    // ANOARRANQUE '2000'. The tests depend on these values: difPerc() is 0 and the minimum year is
    // 2000, so yearRangeError rejects "1999".
    void prepareCompany()
    {
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES (?, ?, ?)"),
             {1, 0.0, QStringLiteral("2000")});
    }

    // Reads m_temp at every call. Swapping m_temp therefore sends every helper, including exec,
    // addAsset and read, to the other database.
    QSqlDatabase db() const { return m_temp->db(); }

    // A second company database, prepared like the first and filled by fill (whose helpers then work on
    // it); the fixture's database is the first again afterwards.
    std::unique_ptr<TempDatabase> twin(const std::function<void()>& fill)
    {
        // The new database takes m_temp while it is prepared and filled, so prepareCompany and the
        // helpers called by fill write into it. The second swap gives the fixture its first
        // database back and leaves the returned pointer owning the twin.
        auto other = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("calc_twin"));
        std::swap(m_temp, other);
        prepareCompany();
        fill();
        std::swap(m_temp, other);
        return other;
    }

    // The same statement in the fixture's company and in its twin.
    void execInBoth(std::unique_ptr<TempDatabase>& twin, const QString& sql, const QVariantList& values = {})
    {
        // exec always targets m_temp. Swapping the twin in and back out runs the same statement
        // and values in both companies, which keeps them alike between runs.
        exec(sql, values);
        std::swap(m_temp, twin);
        exec(sql, values);
        std::swap(m_temp, twin);
    }

    // Every record's engine columns and every history row of a company, one line each, as stored.
    static QStringList snapshot(QSqlDatabase company)
    {
        QStringList lines;
        // Only the columns a run computes are listed, and each query is ordered by its keys (code,
        // then year and detail). This gives a fixed order, so two companies compare line by line.
        for (const char* sql :
             {"SELECT CODIGO, TAXAACTUAL, VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT, TOTREINT, "
              "DATAULTAMOR, "
              "DATAULTREAV, DATAULTAQUI, SUMUL_EXERC, SUMUL_VALLIQ FROM IMBIMOBMAS ORDER BY CODIGO",
              "SELECT CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, EXERC_NEWTAXA, DUODECIMOS, VALORACTUAL, "
              "EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ FROM IMBIMOBREINT ORDER BY CODIGO, ANO, DETAIL"}) {
            QSqlQuery q(company);
            // On a failed query the test is marked failed and an empty list is returned, so no
            // partial snapshot is compared.
            if (!q.exec(QString::fromLatin1(sql))) {
                ADD_FAILURE() << q.lastError().text().toStdString();
                return {};
            }
            while (q.next()) {
                QStringList values;
                // NULL is written out as the word NULL, so an absent value does not compare equal
                // to an empty or zero one.
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                lines << values.join(QLatin1Char(' '));
            }
        }
        return lines;
    }

    // Values bind by position in the order given. A failed ASSERT here ends only this helper; the
    // test goes on but is marked failed, and the message includes the SQL text.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Adds a record in use since 2018-01-01 with type 'C', which the criterion tipoImob "C"
    // selects. The record has no figures yet. totReint defaults to "N", and passing "S" marks the
    // record as already fully depreciated.
    void addAsset(int codigo, double rate, const QString& totReint = QStringLiteral("N"))
    {
        const SqlDialect& d = SqlDialect::of(db());
        exec(QStringLiteral(
                 "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, FORNEC, "
                 "CCUSTO, INIUTIL, TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO) "
                 "VALUES (?, ?, 'C', 'N', 1, 1, '2211', '1', ?, ?, '4231', 'S', ?, 'N')"),
             {codigo, QStringLiteral("Bem %1").arg(codigo), d.dayValue(QDate(2018, 1, 1)), rate, totReint});
    }

    // Adds one acquisition movement with no VAT. A negative net amount is a write-down. doc tells
    // an asset's movements apart, so a single one can be deleted later by DOCNRO.
    void addMovement(int codigo, const QDate& date, double net, int doc = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, VALIVADED, "
                 "VALIVANDED) VALUES (?, ?, 0, '', ?, ?, 0, 0)"),
             {codigo, SqlDialect::of(db()).dayValue(date), doc, net});
    }

    // Adds a yearly row (NORMLEG 0, which rowOf looks for by default) with its computed columns
    // still NULL. months 0 counts as a whole year: with 6 the tests expect half a year's amount.
    void addYearly(int codigo, const QString& year, int detail, double rate, int months = 0)
    {
        exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, "
                            "EXERC_NEWTAXA) VALUES (?, ?, ?, 0, ?, ?, 0)"),
             {codigo, year, detail, rate, months});
    }

    // Adds a revaluation row (NORMLEG 3) whose coefficient goes in EXERC_TAXA. A non-zero newRate
    // ends up as the record's rate, as ChangedRateIsUsedUnlessARevaluationSetsAnother checks.
    void addRevaluation(int codigo, const QString& year, int detail, double coefficient, double newRate = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, "
                 "DUODECIMOS, EXERC_NEWTAXA) VALUES (?, ?, ?, 3, '264/92', ?, 0, ?)"),
             {codigo, year, detail, coefficient, newRate});
    }

    // Loads one asset through AssetGateway. If it is missing or cannot be read, a non-fatal
    // failure is recorded and a default AssetState is returned, so the remaining checks still run.
    AssetState read(int codigo)
    {
        AssetGateway store(db());
        const Expected<std::optional<AssetState>> a = store.loadOne(codigo);
        EXPECT_TRUE(a && a->has_value()) << a.error().toStdString();
        return a && a->has_value() ? **a : AssetState{};
    }

    // Returns the first row with that year and NORMLEG, or nullptr. The pointer points into
    // a.rows, so it is valid only while that AssetState lives. Calls such as rowOf(read(1),
    // ...)->acumValor use it within one full expression, while the temporary still exists.
    const HistoryRow* rowOf(const AssetState& a, const QString& year, int normLeg = 0)
    {
        for (const HistoryRow& r : a.rows)
            if (r.ano == year && r.normLeg == normLeg)
                return &r;
        return nullptr;
    }

    // Returns the first column of the first result row, or -1 with a failure when the query fails
    // or returns no row.
    int count(const QString& sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return -1;
        }
        return q.value(0).toInt();
    }

    // Three plain assets bought in 2018 with yearly rows for 2018 to 2020 (values not yet computed).
    void threePlainAssets()
    {
        // Asset c costs 1000·c, has rate 10·c and was bought on 2018-03-01, with whole-year rows
        // for 2018 to 2020. For example, asset 1 loses 100 a year and has 700 left after 2020,
        // while asset 3 loses 900 a year and has only 300 left.
        for (int c = 1; c <= 3; ++c) {
            addAsset(c, 10 * c);
            addMovement(c, QDate(2018, 3, 1), 1000 * c);
            addYearly(c, QStringLiteral("2018"), 1, 10 * c);
            addYearly(c, QStringLiteral("2019"), 2, 10 * c);
            addYearly(c, QStringLiteral("2020"), 3, 10 * c);
        }
    }

    // Assets of every shape a run meets: plain; written down, revalued with a new rate and half a year;
    // revalued after the year's row (its figures move on the second run); rate 0; fully depreciated; no rows.
    void variedAssets()
    {
        // Codes 4 to 8 add the other shapes. Asset 4: 1200 bought, 200 written down in 2021,
        // revalued in 2019 with new rate 20, and 2020 at 6 months. Asset 5: revaluation in 2021
        // after the year's row. Asset 6: rate 0. Asset 7: marked "S" with rows only to 2017. Asset
        // 8: bought in September 2021 with no rows.
        threePlainAssets();
        addAsset(4, 25);
        addMovement(4, QDate(2018, 1, 5), 1200, 1);
        addMovement(4, QDate(2021, 4, 5), -200, 2);
        addYearly(4, QStringLiteral("2019"), 1, 25);
        addRevaluation(4, QStringLiteral("2019"), 2, 1.25, 20);
        addYearly(4, QStringLiteral("2020"), 5, 25, 6);
        addAsset(5, 10);
        addMovement(5, QDate(2019, 2, 1), 1000);
        addYearly(5, QStringLiteral("2020"), 1, 10);
        addYearly(5, QStringLiteral("2021"), 2, 10);
        addRevaluation(5, QStringLiteral("2021"), 3, 1.5);
        addAsset(6, 0);
        addMovement(6, QDate(2019, 2, 1), 500);
        addYearly(6, QStringLiteral("2021"), 1, 0);
        addAsset(7, 50, QStringLiteral("S"));
        addMovement(7, QDate(2015, 2, 1), 800);
        addYearly(7, QStringLiteral("2016"), 1, 50);
        addYearly(7, QStringLiteral("2017"), 2, 50);
        addAsset(8, 20);
        addMovement(8, QDate(2021, 9, 1), 300);
    }

    // A company of n assets of mixed shapes, the same for the same seed: whole and part-year rows at rates
    // that change from year to year, additions, partial and total write-downs, revaluations (some with a new
    // rate, some in the working year after its yearly row), rows of the working year and of a later year,
    // rate 0, assets without movements or rows, records marked fully depreciated, amounts beyond 1e9.
    void generatedCompany(int n, quint32 seed)
    {
        // A fixed seed gives the same sequence of draws, so two companies built with the same seed
        // are equal; the generated-company test asserts this first. Any change to the number or
        // order of draws changes every later asset.
        QRandomGenerator rng(seed);
        const SqlDialect& d = SqlDialect::of(db());
        // All inserts run in one transaction that is committed at the end. The three prepared
        // statements are bound again for each row.
        ASSERT_TRUE(db().transaction());
        QSqlQuery asset(db()), movement(db()), row(db());
        ASSERT_TRUE(asset.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, FORNEC, CCUSTO, "
            "INIUTIL, TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO, VALAMORACUM) "
            "VALUES (?, ?, 'C', 'N', 1, 1, '2211', '1', ?, ?, '4231', 'S', ?, ?, ?)")));
        ASSERT_TRUE(movement.prepare(
            QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, "
                           "VALIVADED, VALIVANDED) VALUES (?, ?, 0, '', ?, ?, ?, ?)")));
        ASSERT_TRUE(row.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, DUODECIMOS, "
            "EXERC_NEWTAXA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
        // Binds by position and executes. A failed ASSERT inside the lambda leaves only the
        // lambda.
        const auto run = [](QSqlQuery& q, const QVariantList& values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ASSERT_TRUE(q.exec()) << q.lastQuery().toStdString() << ": "
                                  << q.lastError().text().toStdString();
        };
        // Index 0 gives rate 0. New rates further down are drawn as rates[1 + bounded(7)], which
        // skips that 0.
        static const double rates[] = {0, 5, 10, 12.5, 20, 25, 33.33, 50};
        // A null QVariant of string type, bound as a NULL NORMLEG_DESCRI on yearly rows.
        const QVariant noText(QMetaType::fromType<QString>());
        for (int codigo = 1; codigo <= n; ++codigo) {
            const double rate = rates[rng.bounded(int(std::size(rates)))];
            // bounded(12) gives 0 to 11, so purchase years range from 2010 to 2021.
            const int bought = 2010 + int(rng.bounded(12)); // up to the working year
            // Days 1 to 28 exist in every month, so no invalid date is made.
            const QDate day(bought, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
            // About 1 record in 20 is marked fully depreciated, 1 in 30 gets ALIENADO 'S', and 1
            // in 10 starts with VALAMORACUM 123.45 instead of NULL.
            const bool fullyDepreciatedMark = rng.bounded(20) == 0;
            run(asset, {codigo, QStringLiteral("Bem %1").arg(codigo), d.dayValue(day), rate,
                        fullyDepreciatedMark ? QStringLiteral("S") : QStringLiteral("N"),
                        rng.bounded(30) == 0 ? QStringLiteral("S") : QStringLiteral("N"),
                        rng.bounded(10) == 0 ? QVariant(123.45) : QVariant()});
            // Movements: none for a few, else the acquisition and up to three additions or write-downs.
            const int shape = int(rng.bounded(100));
            // bounded(1000, 10000000) draws cents from 1000 to 9999999, giving a cost of 10.00 to
            // 99 999.99. Multiplied by 1e5 for 2 shapes in 100, the cost can reach about 1e10.
            double cost = double(rng.bounded(1000, 10000000)) / 100.0;
            if (shape < 2)
                cost *= 1e5; // beyond 1e9: rounded on the decimal text
            // Shapes 0 to 3 (about 4 in 100) get no movement. The others get the acquisition plus
            // 0 to 3 further movements.
            int movements = shape < 4 ? 0 : 1 + int(rng.bounded(4));
            double held = 0;
            for (int m = 0; m < movements; ++m) {
                // The first movement falls in the purchase year. Later ones fall 1 to 5 years
                // after it, but never after 2021.
                const int year = m == 0 ? bought : std::min(2021, bought + 1 + int(rng.bounded(5)));
                double amount = cost;
                if (m > 0) {
                    const bool writeDown = rng.bounded(2) == 0;
                    // An addition or write-down is 5 % to 39 % of the cost, rounded to cents. In 1
                    // write-down in 8, the amount becomes minus everything held so far, which
                    // takes the asset to zero.
                    amount = round2(cost * double(rng.bounded(5, 40)) / 100.0) * (writeDown ? -1 : 1);
                    if (writeDown && rng.bounded(8) == 0)
                        amount = -held; // written down entirely
                }
                held += amount;
                run(movement,
                    {codigo, d.dayValue(QDate(year, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)))),
                     m + 1, amount, round2(amount * 0.23), m % 2 ? round2(amount * 0.05) : 0.0});
            }
            // History: yearly rows from the year bought to 2020, some years skipped, rates drifting down.
            int detail = 0;
            double yearRate = rate;
            // About 1 asset in 25 gets no history rows. About 1 in 6 gets a revaluation year
            // between the purchase year and 2020. For an asset bought in 2021 that year is 2021,
            // which the loop below never reaches, so it gets no revaluation row.
            const bool rowless = rng.bounded(25) == 0;
            const int revalued =
                rng.bounded(6) == 0 ? bought + int(rng.bounded(std::max(1, 2021 - bought))) : 0;
            // A skipped year (1 in 15) uses no detail number, so details stay consecutive.
            for (int year = bought; year <= 2020 && !rowless; ++year) {
                if (rng.bounded(15) == 0)
                    continue;
                // In the purchase year the row covers the months left: bought in March gives 13 -
                // 3 = 10. January gives 12, which is stored as 0, a whole year. Every later year
                // is 0.
                const int months = year == bought ? 13 - day.month() : 0;
                run(row, {codigo, QString::number(year), ++detail, 0, noText, yearRate,
                          months == 12 ? 0 : months, 0.0});
                // In 1 year in 4, the rate of the following rows drops by 2.5, never below 0. The
                // record's rate keeps the first draw.
                if (rng.bounded(4) == 0)
                    yearRate = std::max(0.0, yearRate - 2.5);
                // The revaluation row comes after that year's yearly row, with the next detail
                // number.
                if (year == revalued) {
                    const double newRate = rng.bounded(3) == 0 ? rates[1 + rng.bounded(7)] : 0.0;
                    run(row, {codigo, QString::number(year), ++detail, 3, QStringLiteral("264/92"),
                              1.0 + double(rng.bounded(1, 50)) / 100.0, 0, newRate});
                }
            }
            // The working year: its yearly row already there, then perhaps a revaluation after it.
            if (!rowless && rng.bounded(5) == 0) {
                run(row, {codigo, QStringLiteral("2021"), ++detail, 0, noText, yearRate, 0, 0.0});
                if (rng.bounded(3) == 0)
                    run(row,
                        {codigo, QStringLiteral("2021"), ++detail, 3, QStringLiteral("264/92"), 1.2, 0, 0.0});
            }
            // About 1 asset in 40 gets a row for 2022, a year after the working year.
            if (!rowless && rng.bounded(40) == 0)
                run(row, {codigo, QStringLiteral("2022"), ++detail, 0, noText, yearRate, 0, 0.0});
        }
        ASSERT_TRUE(db().commit());
    }

    // The calculation marks, one line each.
    static QStringList marksOf(QSqlDatabase company)
    {
        QStringList lines;
        QSqlQuery q(company);
        // Marks are ordered by code, so two lists can be compared directly.
        if (!q.exec(QStringLiteral("SELECT CODIGO, ASSINATURA, FICHA, FICHA_FINAL FROM IMBCALCMARCA ORDER BY "
                                   "CODIGO"))) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        while (q.next())
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString());
        return lines;
    }

    // The grid a run showed, one line per row, with every figure in full.
    static QStringList gridLines(const CalculationRun& run)
    {
        QStringList lines;
        for (const CalculationRun::GridRow& r : run.grid())
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(r.codigo)
                         .arg(r.design, r.tipoImob,
                              r.taxaActual ? QString::number(*r.taxaActual, 'g', 17) : QStringLiteral("~"),
                              QString::number(r.sumulExerc, 'g', 17),
                              QString::number(r.sumulValLiq, 'g', 17));
        return lines;
    }

    // The grid a Simulação showed is the one read back from what it stored.
    static void expectGridAsStored(CalculationRun& run)
    {
        // Captures the grid before loadGrid replaces it from the stored display columns.
        const QStringList shown = gridLines(run);
        ASSERT_TRUE(run.loadGrid()) << run.lastError().toStdString();
        EXPECT_EQ(shown, gridLines(run));
    }

    std::unique_ptr<TempDatabase> m_temp;
    SessionContext session;
    // Passed by reference to each run. Tests change its criteria before building a run.
    AssetSelection selection{AssetSelection::Variant::CalculationRun};
    RecordingDialogs dialogs;
};

TEST_P(CalculationRunTest, SimulationComputesTheYearAndShowsIt)
{
    threePlainAssets();
    // With a dialogs object, processar asks the recorder to confirm. The recorder's answer is left
    // at its default here, so the run goes on; its text is checked below.
    CalculationRun run(db(), session, selection, &dialogs);
    ASSERT_EQ(run.processar(CalculationRun::Action::Simulacao, QStringLiteral("2021")),
              CalculationRun::Outcome::Done)
        << run.lastError().toStdString();
    EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Simulação de Armotizações !!! Confirma ?")});

    // Asset 1: 10 % of 1 000.00 a year. Asset 2: 20 % of 2 000.00. Asset 3: 30 % of 3 000.00, which
    // over-depreciates in 2021 (net 100.00 would be -800.00) and becomes fully depreciated.
    const AssetState a1 = read(1);
    // Four rows: the three from 2018 to 2020 and the one added for 2021, which gets detail 4, the
    // next number.
    ASSERT_EQ(a1.rows.size(), 4u);
    const HistoryRow* r = rowOf(a1, QStringLiteral("2021"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->detail, 4);
    EXPECT_EQ(r->exercTaxa, 10);
    EXPECT_EQ(r->duodecimos, 0);
    EXPECT_EQ(r->valorActual, 1000);
    EXPECT_EQ(r->exercValor, 100);
    EXPECT_EQ(r->acumValor, 400);
    EXPECT_EQ(r->acumValLiq, 600);
    EXPECT_EQ(a1.valAmorAcum, 400);
    EXPECT_EQ(a1.valAReint, 600);
    EXPECT_EQ(a1.totReint, QStringLiteral("N"));
    EXPECT_EQ(a1.valAqui, 1000);
    EXPECT_EQ(a1.sumulExerc, 100);
    EXPECT_EQ(a1.sumulValLiq, 600);
    // The rebuild before the year also wrote the earlier rows.
    EXPECT_EQ(rowOf(a1, QStringLiteral("2019"))->acumValor, 200);

    const AssetState a3 = read(3);
    EXPECT_EQ(rowOf(a3, QStringLiteral("2021"))->exercValor, 300); // 900 × 3 = 2 700, 300 left
    EXPECT_EQ(rowOf(a3, QStringLiteral("2021"))->acumValLiq, 0);
    EXPECT_EQ(a3.totReint, QStringLiteral("S"));
    EXPECT_FALSE(a3.sumulExerc.has_value()); // not shown: it left the selection in this run

    // Asset 3 became fully depreciated in this run: it leaves the grid and the totals.
    ASSERT_EQ(run.grid().size(), 2);
    EXPECT_EQ(run.grid()[0].codigo, 1);
    EXPECT_EQ(run.grid()[1].codigo, 2);
    // Asset 2 loses 20 % of 2 000.00 = 400 a year, so four years leave 400. The totals are 100 +
    // 400 = 500 for the year and 600 + 400 = 1 000 net.
    EXPECT_EQ(run.grid()[1].sumulExerc, 400);
    EXPECT_EQ(run.grid()[1].sumulValLiq, 400);
    EXPECT_EQ(run.totals().count, 2);
    EXPECT_EQ(run.totals().exercicio, 500);
    EXPECT_EQ(run.totals().valorLiquido, 1000);
    // The criterion stays at "N" afterwards.
    EXPECT_EQ(selection.criteria().totReint, QStringLiteral("N"));
}

TEST_P(CalculationRunTest, SimulationTwiceGivesTheSameRowsAndWritesNoRowTheSecondTime)
{
    threePlainAssets();
    addAsset(4, 25);
    addMovement(4, QDate(2018, 1, 5), 1200, 1);
    addMovement(4, QDate(2021, 4, 5), -200, 2);
    addYearly(4, QStringLiteral("2019"), 1, 25);
    addRevaluation(4, QStringLiteral("2019"), 2, 1.25);
    addYearly(4, QStringLiteral("2020"), 5, 25, 6);

    // simulacao is called directly, without dialogs, with 0 months and not only the rebuild.
    CalculationRun run(db(), session, selection);
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    std::vector<AssetState> first;
    for (int c = 1; c <= 4; ++c)
        first.push_back(read(c));
    const auto totals1 = run.totals();
    const auto grid1 = run.grid();

    // A new run on the same company now finds what the first run stored, including its marks.
    CalculationRun again(db(), session, selection);
    ASSERT_EQ(again.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    for (int c = 1; c <= 4; ++c) {
        const AssetState a = read(c);
        EXPECT_EQ(a.rows, first[size_t(c - 1)].rows) << "asset " << c;
        EXPECT_EQ(a.valAmorAcum, first[size_t(c - 1)].valAmorAcum);
        EXPECT_EQ(a.valAReint, first[size_t(c - 1)].valAReint);
        // Only the recomputation sets the date of the last depreciation: now the run's year.
        EXPECT_EQ(a.dataUltAmor, QDateTime(QDate(2021, 12, 31), QTime(0, 0), Qt::UTC));
    }
    // Dates are stored as the day itself, whatever the time zone.
    {
        QSqlQuery q(db());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT DATAULTAMOR, DATAULTAQUI FROM IMBIMOBMAS WHERE CODIGO = 4")) &&
            q.next());
        const SqlDialect& d = SqlDialect::of(db());
        EXPECT_EQ(d.toDateTime(q.value(0)).date(), QDate(2021, 12, 31));
        EXPECT_EQ(d.toDateTime(q.value(0)).time(), QTime(0, 0));
        EXPECT_EQ(d.toDateTime(q.value(1)).date(), QDate(2021, 4, 5));
    }
    EXPECT_EQ(again.totals().count, totals1.count);
    EXPECT_EQ(again.totals().exercicio, totals1.exercicio);
    EXPECT_EQ(again.totals().valorLiquido, totals1.valorLiquido);
    ASSERT_EQ(again.grid().size(), grid1.size());
    // Nothing but the records' date changed: no history row was deleted, inserted or rewritten.
    EXPECT_EQ(again.writeCounts().rowsInserted, 0);
    EXPECT_EQ(again.writeCounts().rowsDeleted, 0);
    EXPECT_EQ(again.writeCounts().rowsUpdated, 0);

    // Asset 4: 1 200.00 less 200.00 written down in 2021; revalued by 1.25 in 2019 (+300.00).
    const AssetState& a4 = first[3];
    const HistoryRow* y2021 = rowOf(a4, QStringLiteral("2021"));
    ASSERT_NE(y2021, nullptr);
    // Gross 2021: 1 000 + 300 = 1 300; year 325; 2020 ran 6 months at 25 %: share 200 × 25 % / 12 × 6 = 25.
    EXPECT_EQ(y2021->valorActual, 1300);
    EXPECT_EQ(y2021->exercValor, 325);
}

TEST_P(CalculationRunTest, RevaluationAfterTheYearsRowMakesASecondRunDiffer)
{
    // The year's revaluation row follows its yearly row: the first run's rebuild computes the
    // revaluation on the yearly row it deletes next, so a second run starts from other figures.
    addAsset(1, 10);
    addMovement(1, QDate(2019, 2, 1), 1000);
    addYearly(1, QStringLiteral("2020"), 1, 10);
    addYearly(1, QStringLiteral("2021"), 2, 10);
    addRevaluation(1, QStringLiteral("2021"), 3, 1.5);

    // Each lambda copies the row out while read's temporary still exists, so it keeps no pointer
    // into a destroyed AssetState.
    auto yearsRow = [&] { return *rowOf(read(1), QStringLiteral("2021")); };
    auto revaluationRow = [&] { return *rowOf(read(1), QStringLiteral("2021"), 3); };

    ASSERT_EQ(CalculationRun(db(), session, selection).simulacao(QStringLiteral("2021"), 0, false),
              CalculationRun::Outcome::Done);
    EXPECT_EQ(revaluationRow().acumValor, 300); // (100 + 100) × 1.5
    // The year's row is rewritten with detail 4, after the revaluation (detail 3), which is how
    // the second run's figures come to differ.
    EXPECT_EQ(yearsRow().detail, 4);
    EXPECT_EQ(yearsRow().acumValor, 400);
    EXPECT_EQ(yearsRow().acumValLiq, 600);

    ASSERT_EQ(CalculationRun(db(), session, selection).simulacao(QStringLiteral("2021"), 0, false),
              CalculationRun::Outcome::Done);
    EXPECT_EQ(revaluationRow().acumValor, 150); // 100 × 1.5: the year's row now comes after it
    EXPECT_EQ(yearsRow().acumValor, 250);
    EXPECT_EQ(yearsRow().acumValLiq, 750);

    // From then on the runs agree.
    ASSERT_EQ(CalculationRun(db(), session, selection).simulacao(QStringLiteral("2021"), 0, false),
              CalculationRun::Outcome::Done);
    EXPECT_EQ(yearsRow().acumValor, 250);
}

TEST_P(CalculationRunTest, OnlySelectedAssetsAreReadAndWrittenWhateverTheGaps)
{
    // Assets 1 to 6 and 40; 3 and 5 are intangible and left out. Windows whose codes are dense ({1, 2},
    // {4, 6}, {1, 2, 4}) are read by code range with the left-out assets skipped; sparse ones ({6, 40} with
    // windows of three, all five in one window) through the selection.
    for (int c : {1, 2, 3, 4, 5, 6, 40}) {
        addAsset(c, 10);
        addMovement(c, QDate(2019, 3, 1), 1000);
        addYearly(c, QStringLiteral("2020"), 1, 10);
    }
    exec(QStringLiteral("UPDATE IMBIMOBMAS SET TIPOIMOB = 'I' WHERE CODIGO IN (3, 5)"));
    selection.criteria().tipoImob = QStringLiteral("C");
    // Windows of 2, 3 and 1000 assets read the same five selected assets in different groupings.
    for (int window : {2, 3, 1000}) {
        SCOPED_TRACE(window);
        // Without this, a later window's run could settle assets from marks the previous one left,
        // and would not read and compute them.
        exec(QStringLiteral("DELETE FROM IMBCALCMARCA")); // every window reads and computes its assets
        CalculationRun run(db(), session, selection);
        run.setWindowSize(window);
        ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
        for (int c : {1, 2, 4, 6, 40}) {
            const HistoryRow* r = rowOf(read(c), QStringLiteral("2021"));
            ASSERT_NE(r, nullptr) << c;
            // Each selected asset costs 1 000.00 at 10 % with a row for 2020 only, so 2020 and
            // 2021 give 200 and leave 800.
            EXPECT_EQ(r->acumValor, 200) << c;
            EXPECT_EQ(read(c).valAReint, 800) << c;
        }
        for (int c : {3, 5}) {
            // The intangible assets keep their single uncomputed row and have no acquisition
            // value, so neither the rebuild nor the year touched them.
            EXPECT_EQ(read(c).rows.size(), 1u) << c;
            EXPECT_FALSE(read(c).rows[0].acumValor.has_value()) << c;
            EXPECT_FALSE(read(c).valAqui.has_value()) << c;
        }
        // Five selected assets at 100 each give a year's total of 500.
        EXPECT_EQ(run.totals().count, 5);
        EXPECT_EQ(run.totals().exercicio, 500);
    }
}

TEST_P(CalculationRunTest, RebuildOnlyRewritesValuesButNotTheYear)
{
    threePlainAssets();
    addYearly(2, QStringLiteral("2021"), 4, 20);
    // The display columns are set to values no run would produce, to show that the rebuild leaves
    // them untouched.
    exec(QStringLiteral("UPDATE IMBIMOBMAS SET SUMUL_EXERC = 7, SUMUL_VALLIQ = 8"));

    CalculationRun run(db(), session, selection);
    // The third argument true asks for the rebuild alone.
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, true), CalculationRun::Outcome::Done);
    // Only the 2021 row added above for asset 2 exists: the rebuild adds no row of the year.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ANO = '2021'")), 1);
    EXPECT_EQ(read(1).rows.size(), 3u);
    // Three whole years at 100 give 300 for asset 1.
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2020"))->acumValor, 300);
    EXPECT_EQ(read(1).valAqui, 1000);
    // The existing 2021 row of asset 2 was recomputed, not replaced.
    EXPECT_EQ(rowOf(read(2), QStringLiteral("2021"))->detail, 4);
    // Asset 2 at 400 a year over 2018 to 2021 gives 1600.
    EXPECT_EQ(rowOf(read(2), QStringLiteral("2021"))->acumValor, 1600);
    // The grid, its count and the shown amounts are not refreshed.
    EXPECT_TRUE(run.grid().isEmpty());
    EXPECT_EQ(run.totals().count, 0);
    EXPECT_EQ(read(1).sumulExerc, 7);
    EXPECT_EQ(run.writeCounts().rowsInserted, 0);
    EXPECT_EQ(run.writeCounts().rowsDeleted, 0);
}

TEST_P(CalculationRunTest, EmptySelectionDoesNothingAndTotalsZero)
{
    threePlainAssets();
    // No asset has a code from 100 to 200, so the selection is empty.
    selection.criteria().codigoFrom = 100;
    selection.criteria().codigoTo = 200;
    int progressCalls = 0;
    CalculationRun run(db(), session, selection);
    // Counts only visible progress calls. None may occur when nothing is selected.
    run.setProgressHandler([&](const CalculationRun::Progress& p) {
        if (p.visible)
            ++progressCalls;
    });
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(run.totals().count, 0);
    EXPECT_EQ(run.totals().exercicio, 0);
    EXPECT_EQ(run.totals().valorLiquido, 0);
    // No row received computed values.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ACUM_VALOR IS NOT NULL")), 0);
    EXPECT_EQ(run.writeCounts().recordsUpdated, 0);
}

TEST_P(CalculationRunTest, AssetWithRateZeroKeepsItsRowOfTheYearAndShowsIt)
{
    // The record's rate is 0, but both yearly rows say 10. The existing 2021 row (detail 2) keeps
    // its rate: 100 a year gives 200 accumulated and 800 net.
    addAsset(1, 0);
    addMovement(1, QDate(2018, 3, 1), 1000);
    addYearly(1, QStringLiteral("2020"), 1, 10);
    addYearly(1, QStringLiteral("2021"), 2, 10);
    CalculationRun run(db(), session, selection);
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    const AssetState a = read(1);
    ASSERT_EQ(a.rows.size(), 2u);
    EXPECT_EQ(rowOf(a, QStringLiteral("2021"))->detail, 2);
    EXPECT_EQ(rowOf(a, QStringLiteral("2021"))->acumValor, 200);
    ASSERT_EQ(run.grid().size(), 1);
    EXPECT_EQ(run.grid()[0].sumulExerc, 100);
    EXPECT_EQ(run.grid()[0].sumulValLiq, 800);
}

TEST_P(CalculationRunTest, EliminationOfOneAssetKeepsRevaluationsAndOtherAssets)
{
    threePlainAssets();
    // The revaluation (detail 4) comes before the year's own row (detail 5) for asset 1. Asset 2
    // also has a row for 2021.
    addRevaluation(1, QStringLiteral("2021"), 4, 1.5);
    addYearly(1, QStringLiteral("2021"), 5, 10);
    addYearly(2, QStringLiteral("2021"), 4, 20);
    {
        // Bring both to computed values first.
        CalculationRun all(db(), session, selection);
        // The rebuild alone computes the values of every row, including both 2021 rows, with no
        // marks or display involved.
        ASSERT_EQ(all.simulacao(QStringLiteral("2021"), 0, true), CalculationRun::Outcome::Done);
    }
    ASSERT_EQ(rowOf(read(1), QStringLiteral("2021"))->acumValor, 550);
    // The selection is narrowed to asset 1 before the run is built.
    selection.criteria().codigoFrom = 1;
    selection.criteria().codigoTo = 1;
    CalculationRun run(db(), session, selection, &dialogs);
    ASSERT_EQ(run.processar(CalculationRun::Action::Eliminacao, QStringLiteral("2021")),
              CalculationRun::Outcome::Done);
    EXPECT_EQ(dialogs.confirmations,
              QStringList{QStringLiteral("Tem a certeza que deseja Eliminar !!! Confirma ?")});

    const AssetState a1 = read(1);
    EXPECT_EQ(rowOf(a1, QStringLiteral("2021")), nullptr);
    const HistoryRow* reval = rowOf(a1, QStringLiteral("2021"), 3);
    ASSERT_NE(reval, nullptr);
    // The record shows the rebuilt history: the revaluation is now its last row.
    EXPECT_EQ(reval->valorActual, 1500);
    EXPECT_EQ(reval->acumValor, 450); // 300 × 1.5
    EXPECT_EQ(a1.valorActual, 1500);
    EXPECT_EQ(a1.valAmorAcum, 450);
    EXPECT_EQ(a1.valAReint, 1050);
    // The last yearly row is now 2020, so the last depreciation date falls back to the end of
    // 2020. The revaluation kept for 2021 sets the last revaluation date.
    EXPECT_EQ(a1.dataUltAmor, QDateTime(QDate(2020, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(a1.dataUltReav, QDateTime(QDate(2021, 12, 31), QTime(0, 0), Qt::UTC));
    // Shown: no yearly row of the year any more.
    ASSERT_EQ(run.grid().size(), 1);
    EXPECT_EQ(run.grid()[0].sumulExerc, 0);
    EXPECT_EQ(run.grid()[0].sumulValLiq, 0);
    // Asset 2, outside the selection, keeps its row of the year.
    EXPECT_NE(rowOf(read(2), QStringLiteral("2021")), nullptr);
    // Only asset 1's yearly row for 2021 was deleted. Its revaluation row and asset 2's row
    // remain.
    EXPECT_EQ(run.writeCounts().rowsDeleted, 1);
}

TEST_P(CalculationRunTest, MonthsGiveEveryComputedRowHalfAYear)
{
    threePlainAssets();
    CalculationRun run(db(), session, selection);
    // The second argument asks for 6 months in every row the run computes.
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 6, false), CalculationRun::Outcome::Done);
    // Assets 1 and 2 only. Asset 3 has 300.00 left after 2020, less than half a year's 450.00.
    for (int c = 1; c <= 2; ++c) {
        const HistoryRow* r = rowOf(read(c), QStringLiteral("2021"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->duodecimos, 6);
        // Half of cost times rate: 1000 × 10 % / 2 = 50 for asset 1, and 2000 × 20 % / 2 = 200 for
        // asset 2.
        EXPECT_EQ(r->exercValor, 1000.0 * c * 10 * c / 100 / 2);
    }
}

TEST_P(CalculationRunTest, ChangedRateIsUsedUnlessARevaluationSetsAnother)
{
    threePlainAssets();
    // Asset 2 is revalued in 2020 at coefficient 1.0 with new rate 5.
    addRevaluation(2, QStringLiteral("2020"), 4, 1.0, 5); // new rate 5 against the first rate 20
    // Both records now have rate 25, which differs from the rates their rows were written with.
    exec(QStringLiteral("UPDATE IMBIMOBMAS SET TAXAACTUAL = 25 WHERE CODIGO IN (1, 2)"));
    CalculationRun run(db(), session, selection);
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2021"))->exercTaxa, 25);
    // Asset 1 has no revaluation, so its new 2021 row takes the record's 25: 1000 × 25 % = 250.
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2021"))->exercValor, 250);
    // For asset 2 the revaluation's new rate 5 wins over the 25 written on the record.
    EXPECT_EQ(read(2).taxaActual, 5);
    EXPECT_EQ(rowOf(read(2), QStringLiteral("2021"))->exercTaxa, 5);
}

TEST_P(CalculationRunTest, FullyDepreciatedAssetsAreRebuiltBeforeTheYear)
{
    // Marked fully depreciated but, recomputed, it is not: the rebuild over every asset puts it back.
    threePlainAssets();
    // Asset 1 has 700.00 left after 2020, yet it is marked fully depreciated.
    exec(QStringLiteral("UPDATE IMBIMOBMAS SET TOTREINT = 'S' WHERE CODIGO = 1"));
    CalculationRun run(db(), session, selection);
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    EXPECT_NE(rowOf(read(1), QStringLiteral("2021")), nullptr);
    // value(0) gives a default row when the grid is empty, so the check fails without indexing out
    // of range.
    EXPECT_EQ(run.grid().value(0).codigo, 1);
}

TEST_P(CalculationRunTest, YearOtherThanTheWorkingYearRunsNothing)
{
    threePlainAssets();
    CalculationRun run(db(), session, selection, &dialogs);
    // The year 2020 is not the session's working year 2021, so the action stops before asking
    // anything.
    EXPECT_EQ(run.processar(CalculationRun::Action::Simulacao, QStringLiteral("2020")),
              CalculationRun::Outcome::InvalidYear);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Ano inválido, altere a data de Menu ...")});
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ACUM_VALOR IS NOT NULL")), 0);
    // The upper bound of the year field is 9999, the lower one the start year.
    EXPECT_TRUE(run.yearRangeError(QStringLiteral("2031")).isEmpty());
    EXPECT_TRUE(run.yearRangeError(QStringLiteral("9999")).isEmpty());
    EXPECT_FALSE(run.yearRangeError(QStringLiteral("1999")).isEmpty());
    EXPECT_FALSE(run.yearRangeError(QStringLiteral("20x1")).isEmpty());
}

TEST_P(CalculationRunTest, DeclinedConfirmationRunsNothing)
{
    threePlainAssets();
    // The recorder now answers no to every confirmation.
    dialogs.answer = false;
    CalculationRun run(db(), session, selection, &dialogs);
    EXPECT_EQ(run.processar(CalculationRun::Action::Eliminacao, QStringLiteral("2021")),
              CalculationRun::Outcome::Declined);
    EXPECT_EQ(run.processar(CalculationRun::Action::Simulacao, QStringLiteral("2021")),
              CalculationRun::Outcome::Declined);
    // Three assets with three rows each remain, and none has values, so neither action wrote.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT")), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ACUM_VALOR IS NOT NULL")), 0);
}

TEST_P(CalculationRunTest, VisualizarShowsTheLastYearlyRowRounded)
{
    addAsset(1, 10);
    addMovement(1, QDate(2018, 3, 1), 1000);
    // Two yearly rows of 2021 with stored figures, then a row with NORMLEG 5.
    exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, EXERC_VALOR, "
                        "ACUM_VALLIQ) VALUES (1, '2021', 1, 0, 10, 10.005, 1.125)"));
    exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, EXERC_VALOR, "
                        "ACUM_VALLIQ) VALUES (1, '2021', 2, 0, 10, 20.004, 2.675)"));
    exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, EXERC_VALOR, "
                        "ACUM_VALLIQ) VALUES (1, '2021', 3, 5, 1.5, 99, 99)"));
    CalculationRun run(db(), session, selection);
    ASSERT_EQ(run.visualizar(QStringLiteral("2021")), CalculationRun::Outcome::Done);
    ASSERT_EQ(run.grid().size(), 1);
    // The last yearly row (detail 2) is shown and the NORMLEG 5 row after it is not. 20.004 shows
    // as 20.00 and 2.675 as 2.68.
    EXPECT_EQ(run.grid()[0].sumulExerc, 20.0);
    EXPECT_EQ(run.grid()[0].sumulValLiq, 2.68);
    // Showing writes only the display columns.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ACUM_VALOR IS NOT NULL")), 0);
    // The asset has no row for 2020, so its year amount shows as 0.
    ASSERT_EQ(run.visualizar(QStringLiteral("2020")), CalculationRun::Outcome::Done);
    EXPECT_EQ(run.grid()[0].sumulExerc, 0);
}

TEST_P(CalculationRunTest, ProgressNamesEveryAssetOfEveryPass)
{
    threePlainAssets();
    QStringList statuses;
    QList<int> percents;
    int hidden = 0;
    CalculationRun run(db(), session, selection);
    // Records the status and percentage of visible calls, and only counts the hidden ones.
    run.setProgressHandler([&](const CalculationRun::Progress& p) {
        if (!p.visible) {
            ++hidden;
            return;
        }
        statuses << p.status;
        percents << p.percent;
    });
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    // Each asset goes through the rebuild, the computing pass and the showing pass in turn; asset 3
    // becomes fully depreciated in its computing pass and is not shown.
    QStringList expected;
    for (int c = 1; c <= 3; ++c) {
        expected << QStringLiteral("Aquisição - Bem Nº : %1").arg(c)
                 << QStringLiteral("Reintegrações - Bem Nº : %1").arg(c)
                 << QStringLiteral("A Processar o Bem : %1").arg(c);
        if (c < 3)
            expected << QStringLiteral("A processar o bem Nº : %1").arg(c);
    }
    EXPECT_EQ(statuses, expected);
    // The percentage is the share of the three assets done, truncated: 1/3 gives 33, 2/3 gives 66,
    // and 3/3 gives 100 for each status of that asset.
    EXPECT_EQ(percents, (QList<int>{33, 33, 33, 33, 66, 66, 66, 66, 100, 100, 100}));
    // Exactly one call hides the progress.
    EXPECT_EQ(hidden, 1);
}

TEST_P(CalculationRunTest, CancelledRunKeepsTheAssetsDoneAndCanBeRunAgain)
{
    threePlainAssets();
    addAsset(4, 10);
    addMovement(4, QDate(2019, 3, 1), 500);
    CalculationRun run(db(), session, selection);
    // One asset per batch, so each asset is committed before the next one starts.
    run.setBatchSize(1);
    run.setProgressHandler([&](const CalculationRun::Progress& p) {
        // The run is cancelled from the handler once the simulation pass reports its second asset
        // done.
        if (p.pass == CalculationRun::Progress::Pass::Simulation && p.visible && p.done == 2)
            run.cancel();
    });
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Cancelled);
    EXPECT_NE(rowOf(read(1), QStringLiteral("2021")), nullptr);
    EXPECT_NE(rowOf(read(2), QStringLiteral("2021")), nullptr);
    EXPECT_EQ(rowOf(read(3), QStringLiteral("2021")), nullptr);
    // Asset 4 has no history rows, and the cancelled run did not reach it.
    EXPECT_TRUE(read(4).rows.empty());
    const auto done1 = read(1);

    CalculationRun again(db(), session, selection);
    ASSERT_EQ(again.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    // Asset 1's rows are unchanged by the second run.
    EXPECT_EQ(read(1).rows, done1.rows);
    EXPECT_NE(rowOf(read(3), QStringLiteral("2021")), nullptr);
    // Asset 4, 500 bought in 2019 with no rows, gets 500 × 10 % = 50 for 2021.
    EXPECT_EQ(rowOf(read(4), QStringLiteral("2021"))->exercValor, 50);
}

TEST_P(CalculationRunTest, DatabaseErrorStopsTheRunAndKeepsWhatWasCommitted)
{
    threePlainAssets();
    addAsset(4, 10);
    addMovement(4, QDate(2019, 3, 1), 500);
    // A trigger on each backend makes the database refuse any history row for asset 3, with the
    // text "recusado".
    if (GetParam() == Backend::Sqlite) {
        execOrFail(db(),
                   QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON IMBIMOBREINT WHEN NEW.CODIGO = 3 "
                                  "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    } else {
        execOrFail(db(), QStringLiteral(
                             "CREATE FUNCTION refuse3() RETURNS trigger AS $$ BEGIN IF NEW.CODIGO = 3 "
                             "THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        execOrFail(db(), QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON IMBIMOBREINT FOR EACH ROW "
                                        "EXECUTE FUNCTION refuse3()"));
    }
    CalculationRun run(db(), session, selection, &dialogs);
    // One asset per transaction, so assets 1 and 2 are committed before asset 3 fails.
    run.setBatchSize(1);
    EXPECT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Failed);
    // The database's error text reaches the user through exactly one error dialog.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("recusado"))) << dialogs.errors[0].toStdString();
    EXPECT_NE(rowOf(read(2), QStringLiteral("2021")), nullptr);
    // Asset 3's writes were one transaction: none of them stayed, not even its rebuild.
    const AssetState a3 = read(3);
    EXPECT_EQ(rowOf(a3, QStringLiteral("2021")), nullptr);
    EXPECT_FALSE(a3.valAmorAcum.has_value());
    EXPECT_FALSE(a3.rows[0].acumValor.has_value());
    // The run stopped at asset 3, so asset 4 was neither rebuilt nor computed.
    EXPECT_TRUE(read(4).rows.empty());
    EXPECT_FALSE(read(4).valAqui.has_value());
}

TEST_P(CalculationRunTest, CompanyYearByYearBuildsTheHistory)
{
    addAsset(1, 25);
    addMovement(1, QDate(2017, 5, 1), 800);
    addAsset(2, 50);
    addMovement(2, QDate(2019, 5, 1), 100);
    // Asset 2 is marked disposed and has no rate.
    exec(QStringLiteral("UPDATE IMBIMOBMAS SET ALIENADO = 'S', TAXAACTUAL = NULL WHERE CODIGO = 2"));
    for (int y = 2017; y <= 2020; ++y) {
        // simulateCompanyYear takes no selection or session. It is called once per year from 2017
        // to 2020, each call building on the previous year's rows.
        const Expected<void> done = CalculationRun::simulateCompanyYear(db(), QString::number(y), 0);
        ASSERT_TRUE(done) << done.error().toStdString();
    }
    const AssetState a1 = read(1);
    ASSERT_EQ(a1.rows.size(), 4u);
    EXPECT_EQ(a1.rows.back().ano, QStringLiteral("2020"));
    // Four whole years at 25 % of 800 (200 each) leave 0 after 2020, which marks the record fully
    // depreciated.
    EXPECT_EQ(a1.rows.back().acumValLiq, 0);
    EXPECT_EQ(a1.totReint, QStringLiteral("S"));
    // Every asset is rebuilt, whatever its criteria columns; a rate of NULL computes nothing.
    EXPECT_TRUE(read(2).rows.empty());
    // The rebuild still set asset 2's acquisition value from its movement.
    EXPECT_EQ(read(2).valAqui, 100);
}

TEST_P(CalculationRunTest, ToleranceComesFromTheGeneralParameters)
{
    // Reads the parameters again at each call, and uses a default GeneralParameters when reading
    // fails or finds nothing.
    const auto difPerc = [this] {
        return ParametersGateway::read(db()).value_or(GeneralParameters{}).difPerc;
    };
    EXPECT_EQ(difPerc(), 0);
    exec(QStringLiteral("UPDATE IMBPARGER SET DIFPERC = 10"));
    exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC) VALUES (0, 3)"));
    // With rows REGISTO 0 and 1 both present, the value of row 1 is read.
    EXPECT_EQ(difPerc(), 10);
    exec(QStringLiteral("DELETE FROM IMBPARGER WHERE REGISTO = 1"));
    // Without row 1, row 0 is used.
    EXPECT_EQ(difPerc(), 3);
    exec(QStringLiteral("DELETE FROM IMBPARGER"));
    // With no row at all, the default 0 applies.
    EXPECT_EQ(difPerc(), 0);

    // 1 000.00 at 10 %, 890.00 after 2020: the 10.00 left after 2021 is taken in with DIFPERC 10.
    exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES (1, 10, '2000')"));
    addAsset(1, 10);
    addMovement(1, QDate(2018, 3, 1), 1000);
    // A 2020 row at rate 89 brings the asset to 890 depreciated, leaving 110.
    addYearly(1, QStringLiteral("2020"), 1, 89);
    CalculationRun run(db(), session, selection);
    EXPECT_EQ(run.difPerc(), 10);
    EXPECT_EQ(run.minimumYear(), 2000);
    ASSERT_EQ(run.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
    // The normal 2021 amount is 100, which would leave 10. With DIFPERC 10 the run takes the whole
    // 110 and marks the asset fully depreciated.
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2021"))->exercValor, 110);
    EXPECT_EQ(read(1).totReint, QStringLiteral("S"));
}

TEST_P(CalculationRunTest, AParametersTableThatCannotBeReadStopsEveryActionBeforeWriting)
{
    addAsset(1, 10);
    addMovement(1, QDate(2018, 3, 1), 1000);
    const AssetState before = read(1);
    // Every action must read IMBPARGER first, and now it cannot.
    execOrFail(db(), QStringLiteral("DROP TABLE IMBPARGER"));
    for (CalculationRun::Action action :
         {CalculationRun::Action::Simulacao, CalculationRun::Action::Visualizar,
          CalculationRun::Action::Eliminacao}) {
        CalculationRun run(db(), session, selection);
        // processar is given months 0 and not only the rebuild. With no dialogs object, the test
        // checks lastError for the table's name.
        EXPECT_EQ(run.processar(action, session.workingYear, 0, false), CalculationRun::Outcome::Failed);
        EXPECT_TRUE(run.lastError().contains(QStringLiteral("IMBPARGER"))) << run.lastError().toStdString();
    }
    const AssetState after = read(1);
    // No action wrote anything: no rows, and the acquisition value and last depreciation date are
    // unchanged.
    EXPECT_TRUE(after.rows.empty());
    EXPECT_EQ(after.valAqui, before.valAqui);
    EXPECT_EQ(after.dataUltAmor, before.dataUltAmor);
}

TEST_P(CalculationRunTest, MarkedRunsLeaveWhatComputingEveryAssetLeaves)
{
    variedAssets();
    // The reference company gets the same assets. Below it is always run with marks turned off, to
    // give the figures every step should lead to.
    std::unique_ptr<TempDatabase> reference = twin([&] { variedAssets(); });
    // Both companies use the same backend, so one day value fits the statements run in both.
    const QVariant day = SqlDialect::of(db()).dayValue(QDate(2020, 5, 1));
    // Between runs, the same change in both companies: to one asset's movements, rows or record (then every
    // other asset is settled from its mark), or to the run's parameters (then none is).
    const struct
    {
        // what names the step in the trace; sql and values hold the change applied to both
        // companies; months is the run's months; settled is how many assets the marked run settles
        // from marks.
        const char* what;
        QString sql;
        QVariantList values;
        int months;
        int settled;
    } steps[] = {
        {"first run", {}, {}, 0, 0},
        // Every asset but the one revalued after the year's row, whose second run moves its figures.
        {"nothing changed", {}, {}, 0, 7},
        {"nothing changed again", {}, {}, 0, 8},
        {"movement amount",
         QStringLiteral("UPDATE IMBIMOBAQUIS SET VALLIQUIDO = 1500 WHERE CODIGO = 1"),
         {},
         0,
         7},
        {"movement added",
         QStringLiteral(
             "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, VALIVADED, "
             "VALIVANDED) VALUES (2, ?, 0, '', 7, 400, 0, 0)"),
         {day},
         0,
         7},
        {"movement removed",
         QStringLiteral("DELETE FROM IMBIMOBAQUIS WHERE CODIGO = 4 AND DOCNRO = 2"),
         {},
         0,
         7},
        {"revaluation added",
         QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, "
                        "DUODECIMOS, EXERC_NEWTAXA) VALUES (3, '2020', 9, 3, '264/92', 1.1, 0, 0)"),
         {},
         0,
         7},
        {"row removed",
         QStringLiteral("DELETE FROM IMBIMOBREINT WHERE CODIGO = 1 AND ANO = '2019'"),
         {},
         0,
         7},
        // Two assets far apart: their details are read by a list of codes, not by the window's range.
        {"two movements apart",
         QStringLiteral("UPDATE IMBIMOBAQUIS SET VALLIQUIDO = VALLIQUIDO + 10 WHERE CODIGO IN (1, 8)"),
         {},
         0,
         6},
        {"rate on the record",
         QStringLiteral("UPDATE IMBIMOBMAS SET TAXAACTUAL = 12.5 WHERE CODIGO = 2"),
         {},
         0,
         7},
        {"figure on the record",
         QStringLiteral("UPDATE IMBIMOBMAS SET VALAMORACUM = 1 WHERE CODIGO = 8"),
         {},
         0,
         7},
        {"asset renumbered", QStringLiteral("UPDATE IMBIMOBMAS SET CODIGO = 9 WHERE CODIGO = 8"), {}, 0, 7},
        {"tolerance", QStringLiteral("UPDATE IMBPARGER SET DIFPERC = 5"), {}, 0, 0},
        {"half a year", {}, {}, 6, 0},
        {"whole year again", {}, {}, 0, 0},
    };
    // The steps run in order on the same two companies, so each step starts from what the previous
    // runs stored.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.sql.isEmpty())
            execInBoth(reference, step.sql, step.values);
        // This run uses marks, as runs do unless told otherwise.
        CalculationRun marked(db(), session, selection);
        ASSERT_EQ(marked.simulacao(QStringLiteral("2021"), step.months, false), CalculationRun::Outcome::Done)
            << marked.lastError().toStdString();
        CalculationRun computed(reference->db(), session, selection);
        // The reference run ignores marks and computes every asset; the end of the test shows it
        // also leaves none.
        computed.setUseMarks(false);
        ASSERT_EQ(computed.simulacao(QStringLiteral("2021"), step.months, false),
                  CalculationRun::Outcome::Done)
            << computed.lastError().toStdString();

        // Marked and computed runs must store exactly the same engine columns and history rows.
        EXPECT_EQ(snapshot(db()), snapshot(reference->db()));
        EXPECT_EQ(gridLines(marked), gridLines(computed));
        expectGridAsStored(marked);
        expectGridAsStored(computed);
        // The settled counts come from the table: 7 when one asset changed, 6 when two did, and 0
        // after the tolerance or the months change.
        EXPECT_EQ(marked.assetsSettled(), step.settled);
        EXPECT_EQ(computed.assetsSettled(), 0);
        EXPECT_EQ(marked.totals().count, computed.totals().count);
        EXPECT_EQ(marked.totals().exercicio, computed.totals().exercicio);
        EXPECT_EQ(marked.totals().valorLiquido, computed.totals().valorLiquido);
    }
    // The marked company ends with 8 marks. The reference company, whose runs never used marks,
    // has none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA")), 8);
    std::swap(m_temp, reference);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA")), 0);
    std::swap(m_temp, reference);
}

TEST_P(CalculationRunTest, MarkedRunsOfAGeneratedCompanyLeaveWhatComputingEveryAssetLeaves)
{
    const int assets = 2000;
    // 2000 generated assets, and the same seed for both companies.
    generatedCompany(assets, 7);
    std::unique_ptr<TempDatabase> reference = twin([&] { generatedCompany(assets, 7); });
    // The two companies must start equal, otherwise the comparisons below mean nothing.
    ASSERT_EQ(snapshot(db()), snapshot(reference->db()));
    // Between runs, the same edits in both companies, each on a spread of assets.
    const struct
    {
        const char* what;
        QStringList sql;
        int months;
    } steps[] = {
        {"first run", {}, 0},
        {"nothing changed", {}, 0},
        {"edits of some assets",
         {QStringLiteral("UPDATE IMBIMOBAQUIS SET VALLIQUIDO = VALLIQUIDO * 1.5 WHERE CODIGO % 37 = 0"),
          QStringLiteral("DELETE FROM IMBIMOBREINT WHERE CODIGO % 61 = 0 AND ANO = '2019'"),
          QStringLiteral(
              "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, "
              "DUODECIMOS, EXERC_NEWTAXA) SELECT CODIGO, '2020', 90, 3, '264/92', 1.1, 0, 0 FROM "
              "IMBIMOBMAS WHERE CODIGO % 53 = 0"),
          QStringLiteral("UPDATE IMBIMOBMAS SET TAXAACTUAL = 15 WHERE CODIGO % 41 = 0"),
          QStringLiteral("UPDATE IMBIMOBMAS SET VALAREINT = 1 WHERE CODIGO % 47 = 0"),
          QStringLiteral(
              "UPDATE IMBIMOBREINT SET EXERC_TAXA = 7.5 WHERE CODIGO % 43 = 0 AND ANO = '2021' AND "
              "NORMLEG = 0")},
         0},
        {"nothing changed after the edits", {}, 0},
        {"half a year", {}, 6},
        {"half a year again", {}, 6},
    };
    // The previous step's settled count, used to check that edits lower it.
    int settledBefore = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (const QString& sql : step.sql)
            execInBoth(reference, sql);
        CalculationRun marked(db(), session, selection);
        ASSERT_EQ(marked.simulacao(QStringLiteral("2021"), step.months, false), CalculationRun::Outcome::Done)
            << marked.lastError().toStdString();
        CalculationRun computed(reference->db(), session, selection);
        computed.setUseMarks(false);
        ASSERT_EQ(computed.simulacao(QStringLiteral("2021"), step.months, false),
                  CalculationRun::Outcome::Done)
            << computed.lastError().toStdString();

        const QStringList stored = snapshot(db());
        EXPECT_EQ(stored.size(), snapshot(reference->db()).size());
        // EXPECT_TRUE instead of EXPECT_EQ, so a mismatch does not print both long lists.
        EXPECT_TRUE(stored == snapshot(reference->db())); // the lists are long: compared whole
        EXPECT_TRUE(gridLines(marked) == gridLines(computed));
        expectGridAsStored(marked);
        EXPECT_EQ(marked.totals().count, computed.totals().count);
        EXPECT_EQ(marked.totals().exercicio, computed.totals().exercicio);
        EXPECT_EQ(marked.totals().valorLiquido, computed.totals().valorLiquido);
        // A run repeated with nothing changed settles nearly every asset from its mark; edits or other
        // months make fewer or none hold.
        if (QByteArray(step.what).startsWith("nothing changed")) {
            // More than 1800 of the 2000 assets must settle from marks when nothing changed.
            EXPECT_GT(marked.assetsSettled(), assets * 9 / 10);
        }
        if (step.months != 0 && QByteArray(step.what) == "half a year") {
            // The first run with 6 months cannot use marks left by whole-year runs. "half a year
            // again" is excluded by the name check.
            EXPECT_EQ(marked.assetsSettled(), 0);
        }
        if (!step.sql.isEmpty()) {
            // Edits touch only some assets, so fewer settle than in the step before.
            EXPECT_LT(marked.assetsSettled(), settledBefore);
        }
        settledBefore = marked.assetsSettled();
    }
    // Over 90 % of the assets keep a mark at the end.
    EXPECT_GT(marksOf(db()).size(), assets * 9 / 10);
}

TEST_P(CalculationRunTest, OtherActionsAndPartRunsUseNoMarks)
{
    threePlainAssets();
    // Each call builds a new run on the same company and returns how many assets it settled from
    // marks.
    auto run = [&](CalculationRun::Action action, bool rebuildOnly = false) {
        CalculationRun r(db(), session, selection);
        const auto outcome =
            action == CalculationRun::Action::Simulacao ? r.simulacao(QStringLiteral("2021"), 0, rebuildOnly)
            : action == CalculationRun::Action::Eliminacao ? r.eliminacao(QStringLiteral("2021"))
                                                           : r.visualizar(QStringLiteral("2021"));
        EXPECT_EQ(outcome, CalculationRun::Outcome::Done) << r.lastError().toStdString();
        return r.assetsSettled();
    };
    EXPECT_EQ(run(CalculationRun::Action::Simulacao), 0);
    // The first simulation leaves marks, and the second settles all three assets from them.
    EXPECT_EQ(run(CalculationRun::Action::Simulacao), 3);
    // The rebuild alone, the showing pass and the removal compute every asset, whatever the marks.
    EXPECT_EQ(run(CalculationRun::Action::Simulacao, true), 0);
    EXPECT_EQ(run(CalculationRun::Action::Visualizar), 0);
    EXPECT_EQ(run(CalculationRun::Action::Eliminacao), 0);
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2021")), nullptr);
    // The removal deleted the year's rows, and with them the marks: the year is computed again. Asset 3,
    // fully depreciated by the year, was not among those removed ("Tot. Reint." N) and keeps its mark.
    EXPECT_NE(rowOf(read(3), QStringLiteral("2021")), nullptr);
    // Only asset 3, which kept its year row and mark, settles. Assets 1 and 2 are computed again.
    EXPECT_EQ(run(CalculationRun::Action::Simulacao), 1);
    ASSERT_NE(rowOf(read(1), QStringLiteral("2021")), nullptr);
    // Asset 1's recomputed row again shows four years at 100.
    EXPECT_EQ(rowOf(read(1), QStringLiteral("2021"))->acumValor, 400);
}

TEST_P(CalculationRunTest, ACompanyWithoutTheMarksTableIsComputedWholeAndGetsNone)
{
    // A company database of an earlier version: its tables, without the marks table and its triggers. The run
    // only asks for the table; a company with it, computed beside, settles its assets from their marks.
    m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("calc_older"));
    ASSERT_TRUE(succeeded(SchemaSteps::run(db(), SchemaSteps::step(DatabaseKind::Company, 1))));
    exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES (?, ?, ?)"),
         {1, 0.0, QStringLiteral("2000")});
    threePlainAssets();
    // twin does call prepareCompany, so the company compared with this one has the marks table.
    std::unique_ptr<TempDatabase> withMarks = twin([&] { threePlainAssets(); });
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        CalculationRun older(db(), session, selection);
        ASSERT_EQ(older.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done)
            << older.lastError().toStdString();
        // Without the table, nothing is settled on either pass.
        EXPECT_EQ(older.assetsSettled(), 0);
        CalculationRun marked(withMarks->db(), session, selection);
        ASSERT_EQ(marked.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done)
            << marked.lastError().toStdString();
        // The company with marks settles nothing on the first pass and all three assets on the
        // second.
        EXPECT_EQ(marked.assetsSettled(), pass == 1 ? 0 : 3);
        // Both companies end with the same figures whether or not they had marks.
        EXPECT_EQ(snapshot(db()), snapshot(withMarks->db()));
    }
    // The run used the missing table only by checking for it. It did not create it.
    EXPECT_FALSE(SqlDialect::of(db()).tableExists(db(), QStringLiteral("IMBCALCMARCA")));
}

// Another workstation's run holds the company: this one waits and says so, or with no waiting stops at once
// with nothing written; cancelled while waiting, it stops as a cancelled run does.
TEST_P(CalculationRunTest, AnotherWorkstationsRunMakesThisOneWaitOrStop)
{
    threePlainAssets();
    const QStringList before = snapshot(db());
    const QString otherName = QStringLiteral("calc_other_workstation");
    {
        // A second connection to the same company, acting as the other workstation.
        QSqlDatabase other = m_temp->connectAgain(otherName);
        auto held = DatabaseLock::tryTake(other, CalculationRun::CompanyWriterLock);
        // has_value on the inner optional tells that the lock was taken, so from here the other
        // connection holds the company.
        ASSERT_TRUE(held && held->has_value());

        CalculationRun stopAtOnce(db(), session, selection);
        // With waiting turned off, the run must fail at once with the busy message.
        stopAtOnce.setWaitForOtherRuns(false);
        EXPECT_EQ(stopAtOnce.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Failed);
        EXPECT_EQ(stopAtOnce.lastError(), CalculationRun::BusyMessage);
        EXPECT_EQ(snapshot(db()), before) << "nothing written";

        CalculationRun cancelled(db(), session, selection);
        QStringList statuses;
        // Only waiting calls add a status. The run is cancelled from the handler once three have
        // come in.
        cancelled.setProgressHandler([&](const CalculationRun::Progress& p) {
            if (p.waiting)
                statuses << p.status;
            if (statuses.size() == 3)
                cancelled.cancel();
        });
        // Removal is also held back by the lock, and a cancel while waiting ends it as Cancelled.
        EXPECT_EQ(cancelled.eliminacao(QStringLiteral("2021")), CalculationRun::Outcome::Cancelled);
        ASSERT_EQ(statuses.size(), 3);
        EXPECT_EQ(statuses.first(), CalculationRun::WaitingMessage);
        EXPECT_EQ(snapshot(db()), before);

        // The other run ends while this one waits: this one then runs to the end.
        CalculationRun waits(db(), session, selection);
        int waited = 0;
        waits.setProgressHandler([&](const CalculationRun::Progress& p) {
            // The second waiting call releases the other connection's lock, so the run then takes
            // the company and finishes.
            if (p.waiting && ++waited == 2)
                (*held)->release();
        });
        EXPECT_EQ(waits.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
        EXPECT_GE(waited, 2);
        // ... to the same figures as a run that never waited.
        auto reference = twin([&]() { threePlainAssets(); });
        CalculationRun plain(reference->db(), session, selection);
        ASSERT_EQ(plain.simulacao(QStringLiteral("2021"), 0, false), CalculationRun::Outcome::Done);
        EXPECT_EQ(snapshot(db()), snapshot(reference->db()));
        // The run that waited did write to the company.
        EXPECT_NE(snapshot(db()), before);
    }
    // The connection is removed by its name now that the block has destroyed every handle to it.
    QSqlDatabase::removeDatabase(otherName);
}

// Each test runs once for every backend from testBackends(), and BackendName() names the
// instances.
INSTANTIATE_TEST_SUITE_P(Backends, CalculationRunTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
