// The company database's users, rights and session rows: statements, rows read back with dates and NULLs.
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

using U = UserRightsTable;

// Statements are compared as exact text. Their placeholders are positional, so values must be
// bound in the order the columns appear.
TEST(UserRightsGatewayStatements, AreWrittenFromTheSchema)
{
    // The WHERE order is application, user, company, the same order in which rights(app, user,
    // company) is called further down.
    EXPECT_EQ(UserRightsGateway::rightsSql(),
              QStringLiteral(
                  "SELECT APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, ELIMINAR, "
                  "IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER FROM APLICACAODET "
                  "WHERE APLICACAO = ? AND UTIL = ? AND EMPNRO = ?"));
    // The insert lists all fourteen columns of APLICACAODET and has one placeholder for each.
    EXPECT_EQ(UserRightsGateway::columns(U::APLICACAODET).insertSql(),
              QStringLiteral(
                  "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
                  "ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    EXPECT_EQ(UserRightsGateway::countProgramSql(),
              QStringLiteral(
                  "SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = ? AND CAPITULO = ? AND PROGRAMA = ?"));
    EXPECT_EQ(UserRightsGateway::passwordSql(),
              QStringLiteral("SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = ?"));
    EXPECT_EQ(
        UserRightsGateway::sessionRowSql(),
        QStringLiteral("SELECT UTIL, APLICACAO, EMPNRO, EMPNOM, DATA, HORA, ANO, MES, DIA FROM IMBPARAMTMP "
                       "WHERE UTIL = ? AND APLICACAO = ?"));
}

// Each backend gets a fresh company database, and SetUp creates its tables before the gateway is
// built on it.
class UserRightsGatewayTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // The ASSERT stops the test before any gateway call if the company tables could not be
        // made.
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(company.db())));
        gateway = std::make_unique<UserRightsGateway>(company.db());
    }

    // gtest evaluates the streamed message only when the check fails, so done.error() is read only
    // for a failed result.
    static void expectDone(const Expected<void>& done) { EXPECT_TRUE(done) << done.error().toStdString(); }

    // The member initialiser runs before SetUp, so the database exists by the time SetUp creates
    // the tables.
    TempDatabase company{GetParam(), QStringLiteral("emp")};
    std::unique_ptr<UserRightsGateway> gateway;
};

TEST_P(UserRightsGatewayTest, SessionRowsAndUsersComeBackWithTheirDatesAndNulls)
{
    // day is midnight UTC on one date and hour is a full time on the next, so DATA and HORA are
    // told apart when read back.
    const QDateTime day(QDate(2008, 3, 15), QTime(0, 0), Qt::UTC);
    const QDateTime hour(QDate(2008, 3, 16), QTime(9, 41, 27), Qt::UTC);
    // The two rows differ only in user and MES ("3" for ANA, "4" for RUI). Reading back MES "3"
    // shows sessionRow chose ANA's row.
    for (const char* user : {"ANA", "RUI"}) {
        RowValues row = gateway->newRow(U::IMBPARAMTMP);
        row.set("UTIL", QString::fromLatin1(user))
            .set("APLICACAO", QStringLiteral("RIRIVODEROV"))
            .set("EMPNRO", 1)
            .set("DATA", day.date())
            .set("HORA", hour)
            .set("ANO", QStringLiteral("2008"))
            .set("MES",
                 QLatin1String(user) == QLatin1String("ANA") ? QStringLiteral("3") : QStringLiteral("4"));
        expectDone(gateway->insert(row));
    }
    // The outer Expected carries a failure, and the inner optional is empty when no row matches.
    const auto session = gateway->sessionRow(QStringLiteral("ANA"), QStringLiteral("RIRIVODEROV"));
    ASSERT_TRUE(session) << session.error().toStdString();
    ASSERT_TRUE(session->has_value());
    const RowValues& s = **session;
    EXPECT_EQ(s.value(QStringLiteral("DATA")).toDateTime(), day);
    EXPECT_EQ(s.value(QStringLiteral("HORA")).toDateTime(), hour);
    EXPECT_EQ(s.value(QStringLiteral("MES")).toString(), QStringLiteral("3"));
    EXPECT_EQ(s.value(QStringLiteral("EMPNRO")).toInt(), 1);
    // EMPNOM and DIA were never set, so they must come back null rather than as empty values.
    for (const char* unset : {"EMPNOM", "DIA"})
        EXPECT_TRUE(s.value(QLatin1String(unset)).isNull()) << unset;
    // An application with no row gives success with an empty optional, not an error.
    const auto otherApplication = gateway->sessionRow(QStringLiteral("ANA"), QStringLiteral("OUTRA"));
    ASSERT_TRUE(otherApplication);
    EXPECT_FALSE(otherApplication->has_value());

    // A user's password, the user found by code alone; a user without a password reads as an empty one.
    for (const auto& [code, password] : {std::pair{"ANA", "$argon2id$hash"}, std::pair{"RUI", ""}}) {
        RowValues user = gateway->newRow(U::IMBUTILIZADORES);
        user.set("NRO", QString::fromLatin1(code)).set("DATABERT", QDate(2001, 2, 3));
        // For RUI the password is the empty literal, so *password is false and the row is inserted
        // without PASSWOR.
        if (*password)
            user.set("PASSWOR", QString::fromLatin1(password));
        expectDone(gateway->insert(user));
    }
    for (const auto& [code, password] : {std::pair{"ANA", "$argon2id$hash"}, std::pair{"RUI", ""}}) {
        const Expected<std::optional<QString>> stored = gateway->password(QString::fromLatin1(code));
        // Both users must be found, RUI included, and his unset password reads as an empty string.
        ASSERT_TRUE(stored && stored->has_value()) << code;
        EXPECT_EQ(**stored, QString::fromLatin1(password));
    }
    // An unknown user gives success with no value, which keeps "no such user" apart from "no
    // password".
    const Expected<std::optional<QString>> missing = gateway->password(QStringLiteral("EVA"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());
}

TEST_P(UserRightsGatewayTest, RightsAreTheUsersRowsOfTheApplicationInTheCompany)
{
    struct Grant
    {
        const char* application;
        const char* program;
        int company;
        const char* user;
    };
    // Only the first two grants match application RIRIVODEROV, user ANA and company 1. The third
    // differs in company, the fourth in user and the fifth in application.
    const Grant grants[] = {
        {"RIRIVODEROV", "Taxas", 1, "ANA"},   {"RIRIVODEROV", "Sucursais", 1, "ANA"},
        {"RIRIVODEROV", "Taxas", 2, "ANA"},   {"RIRIVODEROV", "Taxas", 1, "RUI"},
        {"CONTABILIDADE", "Taxas", 1, "ANA"},
    };
    for (const Grant& g : grants) {
        RowValues row = gateway->newRow(U::APLICACAODET);
        row.set("APLICACAO", QString::fromLatin1(g.application))
            .set("CAPITULO", QStringLiteral("Tabelas"))
            .set("PROGRAMA", QString::fromLatin1(g.program))
            .set("EMPNRO", g.company)
            .set("UTIL", QString::fromLatin1(g.user))
            .set("ACEDER", QStringLiteral("S"))
            .set("IMPRIMIR", QString::fromLatin1(g.program).left(1));
        expectDone(gateway->insert(row));
    }
    const auto rights = gateway->rights(QStringLiteral("RIRIVODEROV"), QStringLiteral("ANA"), 1);
    ASSERT_TRUE(rights) << rights.error().toStdString();
    QStringList programs;
    for (const RowValues& row : *rights) {
        programs << row.value(QStringLiteral("PROGRAMA")).toString();
        EXPECT_EQ(row.value(QStringLiteral("IMPRIMIR")).toString(),
                  row.value(QStringLiteral("PROGRAMA")).toString().left(1));
        EXPECT_TRUE(row.value(QStringLiteral("SCANNER")).isNull());
    }
    // rightsSql has no ORDER BY, so the names are sorted before the comparison.
    programs.sort();
    EXPECT_EQ(programs, (QStringList{QStringLiteral("Sucursais"), QStringLiteral("Taxas")}));

    // The programs table: missing, added, then present.
    const QString app = QStringLiteral("RIRIVODEROV"), chapter = QStringLiteral("Process/Relatorios"),
                  program = QStringLiteral("Mapa de Alienacoes");
    Expected<bool> has = gateway->hasProgram(app, chapter, program);
    ASSERT_TRUE(has) << has.error().toStdString();
    EXPECT_FALSE(*has);
    expectDone(gateway->addProgram(app, chapter, program));
    has = gateway->hasProgram(app, chapter, program);
    ASSERT_TRUE(has);
    EXPECT_TRUE(*has);
    // The same program under another chapter is not found, so the lookup uses all three keys, as
    // countProgramSql's WHERE does.
    has = gateway->hasProgram(app, QStringLiteral("Tabelas"), program);
    ASSERT_TRUE(has);
    EXPECT_FALSE(*has);
}

// One instance of UserRightsGatewayTest runs for each backend in testBackends().
INSTANTIATE_TEST_SUITE_P(Backends, UserRightsGatewayTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
