// ruvovovided-cli as a user runs it: demo installation, launcher log-in and session, on SQLite and
// PostgreSQL.
#include "tests/support/CliRunner.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class CliEndToEnd : public ::testing::TestWithParam<Backend>
{
protected:
    static QString launcherRowSql()
    {
        return QStringLiteral("SELECT COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL");
    }
    // What the launcher's row holds in PASSWOR.
    QString passwor() const
    {
        const QStringList rows =
            demo.rows(QStringLiteral("geral"), QStringLiteral("SELECT PASSWOR FROM PARAMUTIL"));
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    CliDemo demo{GetParam(), QStringLiteral("POSTO-T")};
    const QString& config = demo.config();
};

TEST_P(CliEndToEnd, DemoLoginAndSession)
{
    const CliResult made = demo.create();
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The users' database log-ins name the role and hold no password, on SQLite and on a server alike.
    EXPECT_EQ(demo.rows(QStringLiteral("geral"), QStringLiteral("SELECT COUNT(*) FROM UTILPASSWORD")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(demo.rows(QStringLiteral("geral"),
                        QStringLiteral("SELECT UTIL, BDPASSWORD FROM UTILPASSWORD WHERE BDPASSWORD <> ''")),
              QStringList());

    const QStringList login{QStringLiteral("login"),  QStringLiteral("--config"), config,
                            QStringLiteral("--user"), QStringLiteral("ADMIN"),    QStringLiteral("--company"),
                            QStringLiteral("1")};
    const QStringList session{QStringLiteral("session"), QStringLiteral("--config"), config};
    const auto launcherRow = [&] { return demo.rows(QStringLiteral("geral"), launcherRowSql()); };

    // A wrong password at the launcher is refused there, and the row is left as it was; the session has no
    // ticket to open with.
    const QStringList before = launcherRow();
    CliResult r = runCli(login, "demo\n");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Palavra-passe Inválida"));
    EXPECT_EQ(launcherRow(), before);
    r = runCli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Palavra-passe Inválida"))) << r.err.toStdString();

    // The right one leaves a ticket, never the password, which opens the session and prints the context.
    ASSERT_EQ(runCli(login, "DEMO\n").code, 0);
    const QString ticket = passwor();
    EXPECT_EQ(ticket.size(), 15);
    EXPECT_FALSE(ticket.contains(QStringLiteral("DEMO"), Qt::CaseInsensitive)) << ticket.toStdString();
    EXPECT_FALSE(ticket.startsWith(QLatin1Char('$'))) << "a password hash";
    r = runCli(session);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Metalúrgica do Vouga"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ADMIN")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.012")));

    // The ticket was used up; the same session again needs a new log-in, or the password typed for it.
    EXPECT_TRUE(passwor().isEmpty());
    r = runCli(session);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Palavra-passe Inválida"))) << r.err.toStdString();
    QStringList withPassword = session;
    withPassword << QStringLiteral("--password-stdin");
    EXPECT_EQ(runCli(withPassword, "DEMO\n").code, 0);
    // Each log-in draws a new ticket.
    ASSERT_EQ(runCli(login, "DEMO\n").code, 0);
    EXPECT_NE(passwor(), ticket);

    // The normal user has no rows in the second company: the log-in says so and writes nothing.
    const QStringList rowBefore = launcherRow();
    const QStringList userLogin{
        QStringLiteral("login"),  QStringLiteral("--config"), config,
        QStringLiteral("--user"), QStringLiteral("USER"),     QStringLiteral("--company"),
        QStringLiteral("2")};
    r = runCli(userLogin, "UTIL\n");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Problemas com o acesso à empresa"))) << r.err.toStdString();
    EXPECT_EQ(launcherRow(), rowBefore);
}

// A command given the password on standard input opens its own session and leaves the launcher's row alone,
// so several may run at once on one workstation, and the ticket waits for the session it was made for.
TEST_P(CliEndToEnd, PasswordOnStandardInputLeavesTheLaunchersRowAlone)
{
    const CliResult made = demo.create();
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    ASSERT_EQ(runCli({"login", "--config", config, "--user", "ADMIN", "--company", "1"}, "DEMO\n").code, 0);
    const QStringList before = demo.rows(QStringLiteral("geral"), launcherRowSql());
    ASSERT_EQ(before.size(), 1);

    const QStringList session{QStringLiteral("session"), QStringLiteral("--config"), config,
                              QStringLiteral("--password-stdin")};
    QProcess first, second;
    for (QProcess* p : {&first, &second})
        p->start(QStringLiteral(RUVO_CLI_PATH), session);
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForStarted());
        p->write("DEMO\n");
        p->closeWriteChannel();
    }
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(demo.rows(QStringLiteral("geral"), launcherRowSql()), before);

    // A wrong password is refused and changes nothing either.
    const CliResult wrong = runCli(session, "demo\n");
    EXPECT_NE(wrong.code, 0);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Palavra-passe Inválida"))) << wrong.err.toStdString();
    EXPECT_EQ(demo.rows(QStringLiteral("geral"), launcherRowSql()), before);

    const CliResult withTicket = runCli({"session", "--config", config});
    EXPECT_EQ(withTicket.code, 0) << withTicket.err.toStdString();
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
