// ruvovovided-cli as a user runs it: demo installation, launcher log-in and session, on SQLite and
// PostgreSQL.
#include "tests/support/CliRunner.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class CliEndToEnd : public ::testing::TestWithParam<Backend>
{
protected:
    CliDemo demo{GetParam(), QStringLiteral("POSTO-T")};
    const QString& config = demo.config();
};

TEST_P(CliEndToEnd, DemoLoginAndSession)
{
    const CliResult made = demo.create();
    ASSERT_EQ(made.code, 0) << made.err.toStdString();

    const QStringList login{QStringLiteral("login"),  QStringLiteral("--config"), config,
                            QStringLiteral("--user"), QStringLiteral("ADMIN"),    QStringLiteral("--company"),
                            QStringLiteral("1")};
    const QStringList session{QStringLiteral("session"), QStringLiteral("--config"), config};

    // A wrong password at the launcher: the session is refused with its message and a non-zero exit.
    ASSERT_EQ(runCli(login, "demo\n").code, 0);
    CliResult r = runCli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Palavra-passe Inválida"))) << r.err.toStdString();

    // The right one opens it and prints the context.
    ASSERT_EQ(runCli(login, "DEMO\n").code, 0);
    r = runCli(session);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Metalúrgica do Vouga"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ADMIN")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.012")));

    // The typed password was used up; the same session again needs it once more.
    EXPECT_NE(runCli(session).code, 0);
    QStringList withPassword = session;
    withPassword << QStringLiteral("--password-stdin");
    EXPECT_EQ(runCli(withPassword, "DEMO\n").code, 0);

    // The normal user has no rows in the second company.
    const QStringList userLogin{
        QStringLiteral("login"),  QStringLiteral("--config"), config,
        QStringLiteral("--user"), QStringLiteral("USER"),     QStringLiteral("--company"),
        QStringLiteral("2")};
    ASSERT_EQ(runCli(userLogin, "UTIL\n").code, 0);
    r = runCli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Problemas com o acesso à empresa"))) << r.err.toStdString();
}

// Values the launcher row cannot hold as given are refused at log-in, and the row stays as it was.
TEST_P(CliEndToEnd, LoginRefusesWhatTheSessionCouldNotUse)
{
    const CliResult made = demo.create();
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QStringList login{QStringLiteral("login"), QStringLiteral("--config"), config};
    const QStringList session{QStringLiteral("session"), QStringLiteral("--config"), config};
    ASSERT_EQ(runCli(login + QStringList{"--user", "ADMIN", "--company", "1"}, "DEMO\n").code, 0);

    struct Case
    {
        QStringList options;
        QString message;
    };
    const Case cases[] = {
        {{"--user", "ADMIN", "--year", "0000"}, "Ano inválido: 0000"},
        {{"--user", "ADMIN", "--company", "77"}, "Empresa Inexistente : 77"},
        {{"--user", "UTILIZADOR1"}, "Código de utilizador inválido (até 10 caracteres): UTILIZADOR1"},
        {{"--user", QStringLiteral("AD") + QChar(QChar::ReplacementCharacter)},
         QStringLiteral("Código de utilizador inválido (até 10 caracteres): AD") +
             QChar(QChar::ReplacementCharacter)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const CliResult r = runCli(login + c.options, "DEMO\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed(), c.message);
    }
    // The row written before any of them still opens the session.
    const CliResult r = runCli(session);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// Qt's own parts of every command's help (the usage line, the headings, the help options) come from Qt's
// Portuguese translations: no English is mixed in.
TEST(CliUsage, HelpHasNoEnglishFromQt)
{
    for (const char* command : {"setup", "demo", "login", "session", "calc", "print"}) {
        SCOPED_TRACE(command);
        const CliResult r = runCli({QString::fromLatin1(command), QStringLiteral("--help")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("\nOpções:\n"))) << r.out.toStdString();
        for (const char* english : {"Usage:", "Options:", "Arguments:", "Displays", "[options]"})
            EXPECT_FALSE(r.out.contains(QLatin1String(english))) << english << "\n" << r.out.toStdString();
    }
}

TEST(CliUsage, HelpAndBadInput)
{
    for (const char* command : {"setup", "demo", "login", "session"}) {
        SCOPED_TRACE(command);
        const CliResult r = runCli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.code, 0);
        EXPECT_FALSE(r.out.isEmpty());
    }
    EXPECT_NE(runCli({QStringLiteral("nonsense")}).code, 0);
    // A number of assets out of bounds is refused before anything is made.
    for (const char* count : {"0", "200001", "99999999999"}) {
        SCOPED_TRACE(count);
        QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("i.ini"));
        const CliResult r = runCli({QStringLiteral("demo"), QStringLiteral("--config"), config,
                                    QStringLiteral("--assets"), QString::fromLatin1(count)});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed(),
                  QStringLiteral("Número de bens inválido (1 a 200000): ") + QLatin1String(count));
        EXPECT_FALSE(QFileInfo::exists(config));
    }
    // A stray word is a usage error, before anything is read or written.
    for (const char* command : {"setup", "demo", "login", "session"}) {
        SCOPED_TRACE(command);
        QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("i.ini"));
        const CliResult r = runCli(
            {QString::fromLatin1(command), QStringLiteral("--config"), config, QStringLiteral("extra")});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("Argumento a mais: extra"));
        EXPECT_FALSE(QFileInfo::exists(config));
    }
    QTemporaryDir dir;
    const CliResult r = runCli(
        {QStringLiteral("session"), QStringLiteral("--config"), dir.filePath(QStringLiteral("missing.ini"))});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ficheiro de instalação inexistente"))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CliEndToEnd, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
