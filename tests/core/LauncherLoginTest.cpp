// The launcher's log-in: the password is checked against the stored hash, and only a ticket reaches the row.
#include "tests/support/Succeeded.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "SrcRirivoderov/shell/LauncherTicket.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Tests the launcher's log-in on each backend by driving a real test installation through its
// log-in and reading the launcher row and the company's user table back with SQL. A successful
// log-in must leave a ticket in the row's password column, not the typed password or a hash that
// checks against it, and keep the other columns as they were. A second log-in must replace that
// ticket, and SessionOpener must still open a session from the row. Every refusal must return its
// message and leave the row, including an earlier ticket, exactly as it was.
class LauncherLoginTest : public ::testing::TestWithParam<Backend>
{
protected:
    // The row's PASSWOR as stored.
    QString passwor() { return inst.launcherRowText().section(QLatin1Char('|'), 6); }
    QString storedHash()
    {
        QSqlQuery q(inst.company->db());
        // A failed query or a missing row is recorded as a test failure, but the helper still
        // returns, so the case table in the refusals test is still built.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = 'ANA'")) &&
                    q.next());
        return q.value(0).toString();
    }

    // Each test gets a fresh installation for its backend, so state from one test never reaches
    // another.
    TestInstallation inst{GetParam()};
};

TEST_P(LauncherLoginTest, RightPasswordLeavesATicketAndNeverThePassword)
{
    // The row starts with an empty password column, so anything found there afterwards was written
    // by the log-in.
    inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2009"), QDate(2009, 2, 3), QString());
    ASSERT_TRUE(succeeded(inst.logIn(QStringLiteral("SEGREDO"))));
    const QString ticket = passwor();
    EXPECT_TRUE(LauncherTicket::looksLikeTicket(ticket)) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains(QStringLiteral("SEGREDO"), Qt::CaseInsensitive));
    // The ticket must not be a hash that verifies the password, so reading the row cannot be used
    // to check guesses.
    EXPECT_FALSE(PasswordHash::verify(ticket, QStringLiteral("SEGREDO")));
    // The rest of the row is the row as it was.
    EXPECT_TRUE(inst.launcherRowText().startsWith(QStringLiteral("POSTO1|RIRIVODEROV|ANA|1|2009|")))
        << inst.launcherRowText().toStdString();

    // A second log-in replaces the ticket: the first one no longer opens anything.
    ASSERT_TRUE(succeeded(inst.logIn(QStringLiteral("SEGREDO"))));
    // The second log-in wrote a different ticket, so tickets are never reused.
    EXPECT_NE(passwor(), ticket);
    // Opening reads the row as it is now, so this shows that the replacing ticket still opens a
    // session.
    const SessionOpenResult r =
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"));
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
}

TEST_P(LauncherLoginTest, RefusalsLeaveTheRowAsItWas)
{
    // EVA gets an entry for company 1, so its refusal below comes from the company not having the
    // user.
    inst.addUtilPassword(QStringLiteral("EVA"), 1, inst.databaseUser());
    struct Case
    {
        const char* label;
        QString user;
        int company;
        QString typed;
        QString message;
    };
    // The table is built once, before the loop, so storedHash() reads ANA's hash while the
    // installation is still untouched. Typing that hash must be refused like any other wrong
    // password.
    const Case cases[] = {
        {"wrong password", QStringLiteral("ANA"), 1, QStringLiteral("OUTRA"), SessionOpener::WrongPassword},
        {"password in other letter case", QStringLiteral("ANA"), 1, QStringLiteral("segredo"),
         SessionOpener::WrongPassword},
        {"no password", QStringLiteral("ANA"), 1, QString(), SessionOpener::WrongPassword},
        {"the stored hash typed as the password", QStringLiteral("ANA"), 1, storedHash(),
         SessionOpener::WrongPassword},
        {"a user without access to the company", QStringLiteral("RUI"), 1, QStringLiteral("SEGREDO"),
         SessionOpener::NoCompanyAccess},
        {"a user the company does not have", QStringLiteral("EVA"), 1, QStringLiteral("SEGREDO"),
         QStringLiteral("Utilizador Inexistente : EVA")},
        {"a company the general database does not have", QStringLiteral("ANA"), 9, QStringLiteral("SEGREDO"),
         QStringLiteral("Empresa Inexistente : 9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A row with a ticket from an earlier log-in, for another user, company and year.
        inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
        ASSERT_TRUE(succeeded(inst.logIn(QStringLiteral("SEGREDO"))));
        const QString before = inst.launcherRowText();

        // A fresh context connected only to the general database, as the launcher has it before
        // any company is open.
        AppContext ctx;
        ctx.config = inst.config;
        ASSERT_TRUE(succeeded(ctx.connections.connect(LogicalDb::General, inst.config.aliases,
                                                      inst.config.generalAlias, inst.config.generalLogin)));
        // The attempted row asks for year 2010 and a new date, so any write by a refused log-in
        // would show in the comparison below.
        const LauncherEntry row{QStringLiteral("POSTO1"), c.user,   c.company, QStringLiteral("2010"),
                                QDate(2010, 1, 4),        QString()};
        const Expected<void> loggedIn = LauncherLogin::logIn(ctx, row, c.typed);
        EXPECT_FALSE(loggedIn);
        EXPECT_EQ(loggedIn.error(), c.message);
        // The whole row text, ticket included, must be identical, so a refusal neither clears nor
        // replaces the earlier ticket.
        EXPECT_EQ(inst.launcherRowText(), before);
    }
}

// One instance of every test per backend from testBackends(), named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, LauncherLoginTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
