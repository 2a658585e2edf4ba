// Tests of one asset's recalculation after a change on its card: totals, history from the working year on,
// record columns.
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test runs once per database backend, against a new temporary company database that holds
// asset 1 and the result of a recalculation already run over it.
class AssetRecalculationTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("recalc"));
        // The company tables must exist before the seed rows below are inserted.
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        // Asset 1: 1,000.00 bought in 2019, 20 % a year, rows of 2019, 2020 and 2021 (the working year).
        exec(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, TAXAACTUAL, TOTREINT, ALIENADO) "
            "VALUES (1, 'Torno', 'C', 20, 'N', 'N')"));
        // Movement document 1: net 1000, with no deductible VAT.
        addMovement(1, QDate(2019, 2, 1), 1000, 0, 1);
        // The rows of 2019 and 2020 as the yearly runs of those years stored them; 2021's is to be computed.
        exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, "
                            "EXERC_NEWTAXA, EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ, VALORACTUAL) VALUES "
                            "(1, '2019', 1, 0, 20, 0, 0, 200, 200, 800, 1000), "
                            "(1, '2020', 2, 0, 20, 0, 0, 200, 400, 600, 1000), "
                            "(1, '2021', 3, 0, 20, 0, 0, 0, 0, 0, 0)"));
        // SetUp ends with a recalculation, so every test starts from a computed 2021 row and
        // record. Tests then change the movements and run the recalculation again.
        ASSERT_TRUE(succeeded(recalculation().run(1, true)));
    }

    QSqlDatabase db() const { return m_temp->db(); }
    // Each call builds a new AssetRecalculation over the same connection, with "2021" as the
    // working year.
    AssetRecalculation recalculation() const { return AssetRecalculation(db(), QStringLiteral("2021"), 0); }

    // Values are bound by position in list order. A failed prepare or exec ends the test with the
    // driver's error text.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    void addMovement(int codigo, const QDate& date, double net, double vatDed, int doc, double vatNotDed = 0)
    {
        // The date goes through the backend's SqlDialect::dayValue. CODDES is fixed at 0 and
        // DIARIO is fixed empty, and the non-deductible VAT is zero unless it is given.
        exec(QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, "
                            "VALIVADED, VALIVANDED) VALUES (?, ?, 0, '', ?, ?, ?, ?)"),
             {codigo, SqlDialect::of(db()).dayValue(date), doc, net, vatDed, vatNotDed});
    }

    // One query's single row, its values joined by blanks (numbers to cents).
    QString row(const QString& sql) const
    {
        QSqlQuery q(db());
        // A failed query and an empty result both return a text starting with "no row:", so the
        // EXPECT_EQ that fails prints the error.
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("no row: ") + q.lastError().text();
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            bool number = false;
            // A value whose text parses as a number is printed with two decimals, so 200 becomes
            // "200.00". Other text, such as TOTREINT's 'N', stays as it is.
            const double d = v.toString().toDouble(&number);
            values << (number ? QString::number(d, 'f', 2) : v.toString());
        }
        return values.join(QLatin1Char(' '));
    }
    QString history(int detail) const
    {
        // DETAIL 1, 2 and 3 are the rows of 2019, 2020 and 2021 as SetUp inserted them.
        return row(
            QStringLiteral("SELECT EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ, VALORACTUAL FROM IMBIMOBREINT "
                           "WHERE CODIGO = 1 AND DETAIL = %1")
                .arg(detail));
    }
    QString record() const
    {
        return row(QStringLiteral("SELECT VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT, TOTREINT FROM "
                                  "IMBIMOBMAS WHERE CODIGO = 1"));
    }

    std::unique_ptr<TempDatabase> m_temp;
};

TEST_P(AssetRecalculationTest, ComputesTheWorkingYearsRowAndTheRecordFromTheHistory)
{
    EXPECT_EQ(history(1), QStringLiteral("200.00 200.00 800.00 1000.00"));
    EXPECT_EQ(history(2), QStringLiteral("200.00 400.00 600.00 1000.00"));
    // At 20 % of 1000, the 2021 row depreciates 200. The accumulated value is 400 + 200 = 600, and
    // the net value is 1000 - 600 = 400. The record takes 600 as VALAMORACUM and 400 as VALAREINT.
    EXPECT_EQ(history(3), QStringLiteral("200.00 600.00 400.00 1000.00"));
    EXPECT_EQ(record(), QStringLiteral("1000.00 1000.00 600.00 400.00 N"));
}

// A movement of an earlier year changes the working year's row through the running totals, while the rows
// of earlier years keep what they stored.
TEST_P(AssetRecalculationTest, EarlierRowsKeepTheirValuesWhileTheirComputedValuesCarryOn)
{
    // A second 2019 movement, document 2, raises the asset's acquisition value to 1500.
    addMovement(1, QDate(2019, 6, 1), 500, 0, 2);
    ASSERT_TRUE(succeeded(recalculation().run(1, true)));
    EXPECT_EQ(history(1), QStringLiteral("200.00 200.00 800.00 1000.00"));
    EXPECT_EQ(history(2), QStringLiteral("200.00 400.00 600.00 1000.00"));
    // With 1500 at 20 %, each year depreciates 300, so the 2021 row accumulates 300 + 300 + 300 =
    // 900 and keeps 1500 - 900 = 600. The stored 2019 and 2020 rows still show 200 and 400.
    EXPECT_EQ(history(3), QStringLiteral("300.00 900.00 600.00 1500.00"));
    EXPECT_EQ(record(), QStringLiteral("1500.00 1500.00 900.00 600.00 N"));
}

TEST_P(AssetRecalculationTest, TotalsCountTheNonDeductibleVatAndOnlyWhenAsked)
{
    exec(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, TAXAACTUAL, TOTREINT, ALIENADO) "
                        "VALUES (2, 'Viatura', 'C', 25, 'N', 'N')"));
    // Asset 2's single 2021 movement is document 7, with net 1000, deductible VAT 190 and
    // non-deductible VAT 50.
    addMovement(2, QDate(2021, 3, 1), 1000, 190, 7, 50);
    const Expected<AcquisitionTotals> totals = recalculation().totals(2);
    ASSERT_TRUE(succeeded(totals));
    EXPECT_DOUBLE_EQ(totals->sumLiquido, 1000);
    EXPECT_DOUBLE_EQ(totals->sumIvaDed, 190);
    EXPECT_DOUBLE_EQ(totals->sumIvaNDed, 50);

    // Without the totals step VALAQUI stays as stored; with it, net plus non-deductible VAT.
    ASSERT_TRUE(succeeded(recalculation().run(2, false)));
    // The first run skips the totals, so VALAQUI stays null, and COALESCE prints it as 0.00.
    EXPECT_EQ(row(QStringLiteral("SELECT COALESCE(VALAQUI, 0) FROM IMBIMOBMAS WHERE CODIGO = 2")),
              QStringLiteral("0.00"));
    ASSERT_TRUE(succeeded(recalculation().run(2, true)));
    // 1000 net plus 50 non-deductible gives 1050. The 190 of deductible VAT is left out.
    EXPECT_EQ(row(QStringLiteral("SELECT VALAQUI, VALORACTUAL, VALAREINT FROM IMBIMOBMAS WHERE CODIGO = 2")),
              QStringLiteral("1050.00 1050.00 1050.00"));
}

TEST_P(AssetRecalculationTest, TheOnlyMovementDeletedLeavesNothingToDepreciate)
{
    exec(QStringLiteral("DELETE FROM IMBIMOBAQUIS WHERE CODIGO = 1"));
    ASSERT_TRUE(succeeded(recalculation().run(1, true)));
    EXPECT_EQ(history(1), QStringLiteral("200.00 200.00 800.00 1000.00")); // an earlier year: as stored
    // With no movement left, the working year's row and the record's acquisition value go to zero.
    EXPECT_EQ(history(3), QStringLiteral("0.00 0.00 0.00 0.00"));
    EXPECT_EQ(row(QStringLiteral("SELECT VALAQUI FROM IMBIMOBMAS WHERE CODIGO = 1")), QStringLiteral("0.00"));
}

TEST_P(AssetRecalculationTest, AnAssetThatDoesNotExistIsAnErrorAndWritesNothing)
{
    // The record of asset 1 is captured first, so the comparison after the failed run shows that
    // nothing was written.
    const QString before = record();
    const Expected<void> ran = recalculation().run(99, true);
    ASSERT_FALSE(ran.has_value());
    EXPECT_EQ(ran.error(), QStringLiteral("Bem inexistente: 99"));
    EXPECT_EQ(record(), before);
}

// testBackends supplies the backends, and BackendName names each instantiation after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, AssetRecalculationTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
