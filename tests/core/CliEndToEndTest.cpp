// ruvovovided-cli as a user runs it: demo installation, launcher log-in and session, on SQLite and PostgreSQL.
#include "CliRunner.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Wraps runCli so each test reads as a command line plus the bytes fed to standard input, which
// default to empty.
CliResult cli(const QStringList& args, const QByteArray& input = {})
{
    return runCli(args, input);
}

class CliEndToEnd : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        config = dir.filePath(QStringLiteral("installation.ini"));
        // QUuid Id128 gives 32 hex digits with no braces, and left(10) keeps the first ten, so the
        // server databases are named like ruvo_cli_<ten hex digits>_geral and runs do not collide.
        prefix = QStringLiteral("ruvo_cli_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    }

    void TearDown() override
    {
        // Only PostgreSQL leaves data outside the temporary directory, so SQLite needs no cleanup.
        if (GetParam() != Backend::Postgres)
            return;
        // Drop the databases the demo created on the server.
        TempDatabase server(Backend::Postgres, QStringLiteral("cleanup"));
        QSqlQuery q(server.db());
        // These suffixes must match the databases the demo creates under --pg-prefix. IF EXISTS
        // keeps cleanup quiet when the demo failed early, and FORCE drops a database even while
        // sessions are still connected.
        for (const char* suffix : {"geral", "empresa1", "empresa2"})
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_%2 WITH (FORCE)").arg(prefix, QLatin1String(suffix)));
    }

    QStringList demoArgs() const
    {
        // A fixed workstation and date make the demo installation the same on every run.
        QStringList a{QStringLiteral("demo"), QStringLiteral("--config"), config, QStringLiteral("--workstation"),
                      QStringLiteral("POSTO-T"), QStringLiteral("--fast-hash"), QStringLiteral("--date"),
                      QStringLiteral("2008-06-30")};
        if (GetParam() == Backend::Sqlite) {
            a << QStringLiteral("--data-dir") << dir.filePath(QStringLiteral("data"));
        } else {
            // The temporary server object is built only to read the host and port of the test
            // server.
            const DatabaseAlias server = TempDatabase(Backend::Postgres, QStringLiteral("probe")).alias(QStringLiteral("X"));
            a << QStringLiteral("--pg-host") << server.host << QStringLiteral("--pg-port") << QString::number(server.port)
              << QStringLiteral("--pg-user") << QStringLiteral("ruvo") << QStringLiteral("--pg-prefix") << prefix
              << QStringLiteral("--pg-password-stdin");
        }
        return a;
    }

    QByteArray serverPassword() const
    {
        // Postgres runs get the server password plus a newline; SQLite runs get empty input
        // because no password flag was passed.
        return GetParam() == Backend::Postgres ? TempDatabase(Backend::Postgres, QStringLiteral("pw")).login().password.toUtf8() + "\n"
                                               : QByteArray();
    }

    QTemporaryDir dir;
    QString config;
    QString prefix;
};

TEST_P(CliEndToEnd, DemoLoginAndSession)
{
    // Every later step needs the demo installation, so a failure stops the test and shows stderr.
    const CliResult demo = cli(demoArgs(), serverPassword());
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();

    const QStringList login{QStringLiteral("login"), QStringLiteral("--config"), config, QStringLiteral("--user"),
                            QStringLiteral("ADMIN"), QStringLiteral("--company"), QStringLiteral("1")};
    const QStringList session{QStringLiteral("session"), QStringLiteral("--config"), config};

    // A wrong password at the launcher: the session is refused with its message and a non-zero exit.
    ASSERT_EQ(cli(login, "demo\n").code, 0);
    // Login exits 0 even with a wrong password, so the refusal only shows when the session opens.
    CliResult r = cli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Palavra-passe Inválida"))) << r.err.toStdString();

    // The right one opens it and prints the context.
    ASSERT_EQ(cli(login, "DEMO\n").code, 0);
    r = cli(session);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Metalúrgica do Vouga"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ADMIN")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.012")));

    // The typed password was used up; the same session again needs it once more.
    EXPECT_NE(cli(session).code, 0);
    // The session command can take the password again from standard input after the launcher's
    // copy is used up.
    QStringList withPassword = session;
    withPassword << QStringLiteral("--password-stdin");
    EXPECT_EQ(cli(withPassword, "DEMO\n").code, 0);

    // The normal user has no rows in the second company.
    const QStringList userLogin{QStringLiteral("login"), QStringLiteral("--config"), config, QStringLiteral("--user"),
                                QStringLiteral("USER"), QStringLiteral("--company"), QStringLiteral("2")};
    // As with the wrong password, login accepts the user here, and the missing access is reported
    // only by session.
    ASSERT_EQ(cli(userLogin, "UTIL\n").code, 0);
    r = cli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Problemas com o acesso à empresa"))) << r.err.toStdString();
}

TEST(CliUsage, HelpAndBadInput)
{
    // Every subcommand must answer --help with exit code 0 and some output.
    for (const char* command : {"setup", "demo", "login", "session"}) {
        SCOPED_TRACE(command);
        const CliResult r = cli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.code, 0);
        EXPECT_FALSE(r.out.isEmpty());
    }
    EXPECT_NE(cli({QStringLiteral("nonsense")}).code, 0);
    QTemporaryDir dir;
    // A path inside a fresh empty directory makes sure the configuration file does not exist.
    const CliResult r = cli({QStringLiteral("session"), QStringLiteral("--config"), dir.filePath(QStringLiteral("missing.ini"))});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ficheiro de instalação inexistente"))) << r.err.toStdString();
}

// testBackends decides which backends run, and BackendName gives each instance its label.
INSTANTIATE_TEST_SUITE_P(Backends, CliEndToEnd, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
