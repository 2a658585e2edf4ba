// The users and rights commands on the demo installation: passwords from standard input only and stored
// hashed, refusals with the administration program's messages, and what the log-in makes of the result.
#include "tests/support/CliRunner.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each test runs once for each backend from testBackends(), on the demo installation that SetUp
// creates.
class AdminCommands : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        const CliResult made = demo.create();
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
    }

    // The subcommand comes first and --config with the demo's file comes last. The input goes to
    // standard input, where the commands read passwords.
    CliResult users(const QStringList& args, const QByteArray& input = {})
    {
        return runCli(QStringList{"users"} + args + QStringList{"--config", demo.config()}, input);
    }
    CliResult rights(const QStringList& args)
    {
        return runCli(QStringList{"rights"} + args + QStringList{"--config", demo.config()});
    }
    // Always logs in to company 1, with the password typed on standard input.
    CliResult logIn(const QString& user, const QByteArray& typed)
    {
        return runCli({"login", "--config", demo.config(), "--user", user, "--company", "1"}, typed);
    }
    // Each row comes back as one string with its columns joined by "|", as in "S|S|S|N".
    QStringList company1(const QString& sql) const { return demo.rows("empresa1", sql); }

    // The demo is built from the test's backend and "POSTO-A" before SetUp runs; SetUp only
    // creates it.
    CliDemo demo{GetParam(), QStringLiteral("POSTO-A")};
};

TEST_P(AdminCommands, UserAddedHereLogsInAndIsRefusedOnceDeleted)
{
    CliResult r = users({"add", "--user", "RUI", "--name", "Rui Costa", "--supervisor", "s"}, "segredo\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The stored value must be an argon2id hash that does not contain the typed text, and the
    // supervisor answer "s" must be kept as S.
    const QStringList stored = company1("SELECT PASSWOR, SUPUTIL FROM IMBUTILIZADORES WHERE NRO = 'RUI'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().startsWith("$argon2id$")) << stored.first().toStdString();
    EXPECT_FALSE(stored.first().contains("segredo", Qt::CaseInsensitive));
    EXPECT_TRUE(stored.first().endsWith("|S"));

    r = users({"list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Rui Costa")) << r.out.toStdString();
    // The listing shows the name but never the stored hash.
    EXPECT_FALSE(r.out.contains("$argon2id")) << r.out.toStdString();

    // Without a database log-in for the company the log-in refuses him; --db-login on add gives him one.
    r = logIn("RUI", "SEGREDO\n");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.trimmed(), "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema");
    // The user is deleted and added again with --db-login. The check below shows this gives him a
    // database user name and no database password.
    ASSERT_EQ(users({"delete", "--user", "RUI"}).code, 0);
    r = users({"add", "--user", "RUI", "--name", "Rui Costa", "--supervisor", "s", "--db-login"},
              "segredo\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(demo.rows("geral", "SELECT COUNT(*) FROM UTILPASSWORD WHERE UTIL = 'RUI' AND EMPRESA = 1 "
                                 "AND BDUSERNAME <> '' AND (BDPASSWORD IS NULL OR BDPASSWORD = '')"),
              QStringList{"1"});
    // Typed as given, lower case, the password does not match what the field stored upper-cased.
    r = logIn("RUI", "segredo\n");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.trimmed(), "Palavra-passe Inválida");
    // The upper-cased password matches, and the session then shows him as the user.
    r = logIn("RUI", "SEGREDO\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = runCli({"session", "--config", demo.config()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("RUI")) << r.out.toStdString();

    // The new password replaces the old one at once: the old one fails and the new one logs in.
    r = users({"passwd", "--user", "RUI"}, "outra\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_NE(logIn("RUI", "SEGREDO\n").code, 0);
    ASSERT_EQ(logIn("RUI", "OUTRA\n").code, 0);

    ASSERT_EQ(rights({"grant", "--user", "RUI", "--program", "Taxas", "--right", "aceder"}).code, 0);
    // Deleting a user who holds a right also removes his APLICACAODET rows.
    r = users({"delete", "--user", "RUI"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(company1("SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'RUI'"), QStringList{"0"});
    r = logIn("RUI", "OUTRA\n");
    EXPECT_NE(r.code, 0);
    // After deletion the log-in reports him as unknown, not as having a wrong password.
    EXPECT_EQ(r.err.trimmed(), "Utilizador Inexistente : RUI");
}

TEST_P(AdminCommands, UsersCommandRefusals)
{
    const struct
    {
        QStringList args;
        QByteArray input;
        int code;
        QString error; // the start of what standard error says
    } cases[] = {
        {{"add", "--user", "ADMIN"}, "x\n", 1, "UTILIZADOR JÁ FOI ABERTO ... <ENTER>"},
        {{"add", "--user", "RUI", "--supervisor", "X"}, "x\n", 2, "Digite [S...N]"},
        {{"add", "--user", "RUI"}, "\n", 1, "A palavra-passe não pode ficar vazia."},
        {{"add"}, "x\n", 2, "Indique o código do utilizador."},
        {{"delete", "--user", "NINGUEM"}, {}, 1, "Utilizador Inexistente : NINGUEM"},
        {{"passwd", "--user", "NINGUEM"}, "x\n", 1, "Utilizador Inexistente : NINGUEM"},
        {{"list", "--company", "77"}, {}, 1, "Seleccione a Empresa !!!"},
        {{"add", "--user", "RUI", "--password", "x"}, {}, 1, "password"},
        {{"remove", "--user", "RUI"}, {}, 2, "Utilização:"},
    };
    // Exit code 1 marks a refusal and 2 a usage mistake, such as a bad supervisor answer, a
    // missing user code or an unknown subcommand. Each case is checked against its expected code
    // and message.
    for (const auto& c : cases) {
        const CliResult r = users(c.args, c.input);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << label << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.error) || r.err.contains(c.error))
            << label << ": " << r.err.toStdString();
    }
    // None of them opened anyone; ADMIN is still the first company's supervisor with the demo's password.
    EXPECT_EQ(company1("SELECT COUNT(*) FROM IMBUTILIZADORES"), QStringList{"2"});
    EXPECT_EQ(logIn("ADMIN", "DEMO\n").code, 0);
}

TEST_P(AdminCommands, RightsAreSetPerCompanyAndGrantedOnesReachTheGeneralDatabaseOnce)
{
    // The demo's user has the defaults of a user who is not a supervisor.
    CliResult r = rights({"grant", "--user", "USER", "--program", "Taxas", "--right", "eliminar,scanner"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(company1("SELECT ACEDER, ELIMINAR, SCANNER, ALTERAR FROM APLICACAODET WHERE UTIL = 'USER' AND "
                       "PROGRAMA = 'Taxas' AND EMPNRO = 1"),
              QStringList{"S|S|S|N"});
    r = rights({"revoke", "--user", "USER", "--program", "33.6", "--right", "aceder"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(company1("SELECT ACEDER FROM APLICACAODET WHERE UTIL = 'USER' AND PROGRAMA = '33.6'"),
              QStringList{"N"});

    r = rights({"show", "--user", "USER"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The listing puts one S or N per right after the program name.
    EXPECT_TRUE(r.out.contains(QRegularExpression("Taxas +S +S +N +S +N +S +N +N +S")))
        << r.out.toStdString();

    // ADMIN and USER both hold the programs of company 1: one row per program reached the suite's table.
    const QStringList perProgram = demo.rows("geral", "SELECT PROGRAMA, COUNT(*) FROM SOD_APLICACAODET WHERE "
                                                      "EMPNRO = 1 GROUP BY PROGRAMA ORDER BY PROGRAMA");
    EXPECT_FALSE(perProgram.isEmpty());
    // Each program is counted once, however many users of company 1 hold it.
    for (const QString& row : perProgram)
        EXPECT_TRUE(row.endsWith("|1")) << row.toStdString();
    // USER revoked access to 33.6, but ADMIN's rights keep its row.
    EXPECT_TRUE(perProgram.contains("33.6|1")) << "ADMIN still holds it";

    const struct
    {
        QStringList args;
        QString error;
    } refusals[] = {
        {{"grant", "--user", "USER", "--program", "Nada", "--right", "aceder"},
         "Programa desconhecido: Nada"},
        {{"grant", "--user", "USER", "--program", "Taxas", "--right", "apagar"},
         "Direito desconhecido: apagar"},
        {{"grant", "--user", "NINGUEM", "--program", "Taxas", "--right", "aceder"},
         "Utilizador Inexistente : NINGUEM"},
    };
    for (const auto& c : refusals) {
        r = rights(c.args);
        // An unknown program, an unknown right and an unknown user are each refused with code 1.
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(c.error)) << r.err.toStdString();
    }
    // In the second company the demo's user has no rows; showing them makes none.
    r = rights({"show", "--user", "USER", "--company", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Sem acessos")) << r.out.toStdString();
}

// Runs every test of the suite once per backend, each named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, AdminCommands, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
