// The general database's gateway: statements, and rows written and read back by name with dates and NULLs.
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using G = GeneralUserRightsGateway;

// Pins the exact SQL text the gateway builds. The ticket update repeats PASSWOR = ? in its WHERE
// clause, so it matches a row only while the stored ticket still equals the value passed.
TEST(GeneralUserRightsGatewayStatements, AreWrittenFromTheSchema)
{
    // The launcher's row: read, ticket blanked only while it is still the one read, and replaced (delete by
    // key, then insert).
    EXPECT_EQ(G::launcherRowSql(), QStringLiteral("SELECT UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                                                  "WHERE APLICACAO = ? AND COMP_NAME = ?"));
    EXPECT_EQ(G::consumeLauncherTicketSql(),
              QStringLiteral("UPDATE PARAMUTIL SET PASSWOR = ? WHERE APLICACAO = ? AND COMP_NAME = ? "
                             "AND PASSWOR = ?"));
    // The PARAMUTIL replace deletes by its key (APLICACAO, COMP_NAME) and inserts all seven
    // columns. The delete lists the key in a different order than the insert lists its columns.
    const TableColumns& paramUtil = G::columns(GeneralUserRightsTable::PARAMUTIL);
    EXPECT_EQ(paramUtil.deleteSql(),
              QStringLiteral("DELETE FROM PARAMUTIL WHERE APLICACAO = ? AND COMP_NAME = ?"));
    EXPECT_EQ(paramUtil.insertSql(),
              QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, "
                             "DATA, PASSWOR) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // Companies are looked up by EMPNRO alone. Database log-ins are looked up by the pair UTIL and
    // EMPRESA.
    EXPECT_EQ(G::companySql(),
              QStringLiteral("SELECT NOME, BDCONTAB, BDSIGLACONTAB FROM EMPRESAS WHERE EMPNRO = ?"));
    EXPECT_EQ(
        G::databaseLoginSql(),
        QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"));
}

// Runs once per backend. Each run gets a fresh temporary database named "geral", with the general
// schema built before the gateway is attached to it.
class GeneralUserRightsGatewayTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // The schema must exist before the gateway is made. A fatal failure here ends SetUp, and
        // gtest then skips the test body.
        ASSERT_TRUE(succeeded(SchemaSteps::createGeneral(general.db())));
        gateway = std::make_unique<G>(general.db());
    }

    // The message after << is only evaluated when the check fails, so error() is read only on a
    // failed result.
    static void expectDone(const Expected<void>& done) { EXPECT_TRUE(done) << done.error().toStdString(); }

    // Builds a PARAMUTIL row through newRow, so the columns come from the schema. It has a fixed
    // application, company 3 and ticket "segredo". ANO is never set, which is why it reads back
    // NULL further down.
    RowValues launcher(const QString& workstation, const QString& user, const QDate& date)
    {
        RowValues row = gateway->newRow(GeneralUserRightsTable::PARAMUTIL);
        row.set("COMP_NAME", workstation)
            .set("APLICACAO", QStringLiteral("RIRIVODEROV"))
            .set("UTIL", user)
            .set("EMPNRO", 3)
            .set("DATA", date)
            .set("PASSWOR", QStringLiteral("segredo"));
        return row;
    }

    // Constructed before SetUp runs. GetParam picks the backend for this instance.
    TempDatabase general{GetParam(), QStringLiteral("geral")};
    std::unique_ptr<G> gateway;
};

TEST_P(GeneralUserRightsGatewayTest, LauncherRowIsReplacedReadBackAndItsTicketTakenOnce)
{
    // Two workstations get one row each before POSTO1 is written again.
    expectDone(gateway->replaceLauncherRow(
        launcher(QStringLiteral("POSTO1"), QStringLiteral("ANA"), QDate(2008, 3, 15))));
    expectDone(gateway->replaceLauncherRow(
        launcher(QStringLiteral("POSTO2"), QStringLiteral("RUI"), QDate(2007, 1, 2))));
    // Written again with another user and day: it takes the place of the first row, ANO left NULL.
    expectDone(gateway->replaceLauncherRow(
        launcher(QStringLiteral("POSTO1"), QStringLiteral("EVA"), QDate(2009, 12, 31))));

    // The outer Expected carries a query failure; the inner optional is empty when no row matches
    // the key.
    const auto row = gateway->launcherRow(QStringLiteral("RIRIVODEROV"), QStringLiteral("POSTO1"));
    ASSERT_TRUE(row) << row.error().toStdString();
    ASSERT_TRUE(row->has_value());
    const RowValues& r = **row;
    EXPECT_EQ(r.value(QStringLiteral("UTIL")).toString(), QStringLiteral("EVA"));
    EXPECT_EQ(r.value(QStringLiteral("EMPNRO")).toInt(), 3);
    // DATA is written as a QDate and comes back as a QDateTime at midnight UTC.
    EXPECT_EQ(r.value(QStringLiteral("DATA")).toDateTime(),
              QDateTime(QDate(2009, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(r.value(QStringLiteral("ANO")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("PASSWOR")).toString(), QStringLiteral("segredo"));

    // Another value than the row's takes nothing; the row's value is taken once, and only on its row.
    const auto consume = [&](const char* workstation, const char* value) {
        const Expected<bool> taken = gateway->consumeLauncherTicket(
            QStringLiteral("RIRIVODEROV"), QString::fromLatin1(workstation), QString::fromLatin1(value));
        EXPECT_TRUE(taken) << taken.error().toStdString();
        return taken.value_or(false);
    };
    // The comparison is exact: the upper-case "SEGREDO" does not match the stored "segredo".
    EXPECT_FALSE(consume("POSTO1", "SEGREDO"));
    // POSTO3 has no row, so even the right value matches nothing.
    EXPECT_FALSE(consume("POSTO3", "segredo"));
    EXPECT_TRUE(consume("POSTO1", "segredo"));
    // After the first take the stored ticket is blank, so the same value no longer matches.
    EXPECT_FALSE(consume("POSTO1", "segredo"));
    // An empty value is refused too, even though the blanked row now holds an empty string.
    EXPECT_FALSE(consume("POSTO1", ""));
    const auto cleared = gateway->launcherRow(QStringLiteral("RIRIVODEROV"), QStringLiteral("POSTO1"));
    ASSERT_TRUE(cleared && cleared->has_value());
    // Both checks together show that the ticket was set to an empty string rather than to NULL.
    EXPECT_EQ((*cleared)->value(QStringLiteral("PASSWOR")), QVariant(QStringLiteral("")));
    EXPECT_FALSE((*cleared)->value(QStringLiteral("PASSWOR")).isNull());
    // The other workstation keeps its row and its password; another application has no row there.
    const auto other = gateway->launcherRow(QStringLiteral("RIRIVODEROV"), QStringLiteral("POSTO2"));
    ASSERT_TRUE(other && other->has_value());
    EXPECT_EQ((*other)->value(QStringLiteral("UTIL")).toString(), QStringLiteral("RUI"));
    EXPECT_EQ((*other)->value(QStringLiteral("PASSWOR")).toString(), QStringLiteral("segredo"));
    // Same workstation, different application: the call succeeds with no row.
    const auto otherApplication = gateway->launcherRow(QStringLiteral("OUTRA"), QStringLiteral("POSTO1"));
    ASSERT_TRUE(otherApplication);
    EXPECT_FALSE(otherApplication->has_value());

    // Reads the table directly. Three replaces over two workstations must leave exactly 2 rows,
    // which shows the delete removed POSTO1's first row.
    QSqlQuery q(general.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM PARAMUTIL")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_P(GeneralUserRightsGatewayTest, CompaniesAndLogInsAreWrittenAndReadByTheirKeys)
{
    for (int n : {1, 2}) {
        RowValues company = gateway->newRow(GeneralUserRightsTable::EMPRESAS);
        // CAPITALSOCIAL is written but not read by company(). BDSIGLACONTAB is never set, so it
        // reads back NULL.
        company.set("EMPNRO", n)
            .set("NOME", QStringLiteral("Empresa %1").arg(n))
            .set("BDCONTAB", QStringLiteral("EMP000%1").arg(n))
            .set("CAPITALSOCIAL", 5000.0 * n);
        expectDone(gateway->insert(company));
    }
    const auto company = gateway->company(2);
    ASSERT_TRUE(company) << company.error().toStdString();
    ASSERT_TRUE(company->has_value());
    EXPECT_EQ((*company)->value(QStringLiteral("NOME")).toString(), QStringLiteral("Empresa 2"));
    EXPECT_EQ((*company)->value(QStringLiteral("BDCONTAB")).toString(), QStringLiteral("EMP0002"));
    EXPECT_TRUE((*company)->value(QStringLiteral("BDSIGLACONTAB")).isNull());
    // Company 3 was never inserted, so the lookup succeeds and returns no row.
    ASSERT_TRUE(gateway->company(3));
    EXPECT_FALSE(gateway->company(3)->has_value());

    expectDone(gateway->deleteCompany(1));
    // After deleting company 1, only company 2 remains. 3 is absent because it was never written.
    for (const auto& [number, present] : {std::pair{1, false}, std::pair{2, true}, std::pair{3, false}}) {
        const Expected<bool> has = gateway->hasCompany(number);
        ASSERT_TRUE(has) << has.error().toStdString();
        EXPECT_EQ(*has, present) << number;
    }

    // A log-in written twice under the same user and company keeps the second; another company's stays.
    for (const auto& [company, dbUser] :
         {std::pair{2, "ruvo"}, std::pair{3, "outro"}, std::pair{2, "novo"}}) {
        // replaceDatabaseLogin is keyed by UTIL and EMPRESA, so the third write ("novo", company
        // 2) replaces the first ("ruvo").
        RowValues login = gateway->newRow(GeneralUserRightsTable::UTILPASSWORD);
        login.set("UTIL", QStringLiteral("ANA"))
            .set("EMPRESA", company)
            .set("BDUSERNAME", QString::fromLatin1(dbUser));
        expectDone(gateway->replaceDatabaseLogin(login));
    }
    for (const auto& [company, dbUser] : {std::pair{2, "novo"}, std::pair{3, "outro"}}) {
        const auto login = gateway->databaseLoginOf(QStringLiteral("ANA"), company);
        ASSERT_TRUE(login && login->has_value()) << company;
        EXPECT_EQ((*login)->value(QStringLiteral("BDUSERNAME")).toString(), QString::fromLatin1(dbUser));
        // BDPASSWORD is never set by the loop above, so it stays NULL.
        EXPECT_TRUE((*login)->value(QStringLiteral("BDPASSWORD")).isNull());
    }
    const auto none = gateway->databaseLoginOf(QStringLiteral("RUI"), 2);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

// One instance per backend listed by testBackends, each named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, GeneralUserRightsGatewayTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
