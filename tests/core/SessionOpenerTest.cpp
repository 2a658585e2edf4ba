// Session opening from the launcher's row: every refusal, the session row, the working year and the version.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/LauncherTicket.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/SqlDialect.h"
#include <QSqlError>

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// TestInstallation builds the general and company databases and the installation's configuration.
// general and company are borrowed pointers into it, valid only while inst lives.
class SessionOpenerTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        inst = std::make_unique<TestInstallation>(GetParam());
        general = inst->general.get();
        company = inst->company.get();
    }

    // These helpers forward to the installation. Rows they add stay for the rest of the test, so
    // cases run later see them.
    void addCompany(int n, const QString& name, const QString& alias) { inst->addCompany(n, name, alias); }
    void addUtilPassword(const QString& user, int companyNo, const QString& dbUser)
    {
        inst->addUtilPassword(user, companyNo, dbUser);
    }
    // The launcher's row without a ticket, then, for a user and company that can log in, the log-in's ticket.
    void setLauncher(const QString& user, int companyNo, const QString& year, const QDate& date)
    {
        // The row is written with an empty ticket, so opening without a typed password fails as
        // WrongPassword until logIn.
        inst->setLauncher(user, companyNo, year, date, QString());
    }
    void logIn()
    {
        // Logs in as the launcher would with "SEGREDO". As the tests below show, the launcher's
        // row then holds a fresh ticket, which a later open without a typed password can use once.
        const Expected<void> loggedIn = inst->logIn(QStringLiteral("SEGREDO"));
        ASSERT_TRUE(loggedIn) << loggedIn.error().toStdString();
    }
    // ANA's stored password hash.
    QString storedHash()
    {
        QSqlQuery q(company->db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = 'ANA'")) &&
                    q.next());
        return q.value(0).toString();
    }

    void exec(QSqlDatabase db, const QString& sql) { execOrFail(db, sql); }

    // Returns the first column of the first row. A failed query is reported by EXPECT, and toInt
    // on the empty value then gives 0.
    int count(QSqlDatabase db, const QString& sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }

    // With no typed password, opening relies on the ticket in the launcher's row for the
    // workstation.
    SessionOpenResult open(const QString& workstation = QStringLiteral("POSTO1"),
                           const std::optional<QString>& typed = std::nullopt)
    {
        // The dialogs are recorded so tests can run without a user.
        return SessionOpener::open(inst->config, workstation, QStringLiteral("S"), &dialogs, {}, {}, typed);
    }

    std::unique_ptr<TestInstallation> inst;
    TempDatabase* general = nullptr;
    TempDatabase* company = nullptr;
    RecordingDialogs dialogs;
};

// The installation as set up opens at once, so its launcher row already holds a usable ticket for
// ANA, company 1, on 15 March 2008.
TEST_P(SessionOpenerTest, OpensAndFillsTheContext)
{
    SessionOpenResult r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    const SessionContext& s = r.context->session;
    EXPECT_EQ(s.userCode, QStringLiteral("ANA"));
    EXPECT_EQ(s.companyNumber, 1);
    EXPECT_EQ(s.companyName, QStringLiteral("Empresa Um"));
    EXPECT_EQ(s.accountingAlias, QStringLiteral("EMP0001"));
    EXPECT_EQ(s.workingDate.date(), QDate(2008, 3, 15));
    EXPECT_EQ(s.workingYear, QStringLiteral("2008"));
    EXPECT_EQ(s.workingMonth, 3);
    EXPECT_EQ(s.workingDay, 15);
    EXPECT_EQ(s.databaseVersion, SessionContext::ProgramVersion);
    EXPECT_EQ(s.reportNotice, QStringLiteral("Aviso"));
    EXPECT_TRUE(r.context->accounting().isOpen());

    // The session row, the disposals program and the launcher's ticket taken.
    QSqlQuery q(company->db());
    // The session row keeps year, month and day as text, the month without a leading zero: '3',
    // not '03'.
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT EMPNRO, EMPNOM, ANO, MES, DIA FROM IMBPARAMTMP WHERE UTIL = 'ANA' "
                              "AND APLICACAO = 'RIRIVODEROV'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Empresa Um"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2008"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("3"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("15"));
    EXPECT_EQ(
        count(company->db(),
              QStringLiteral("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'RIRIVODEROV' "
                             "AND CAPITULO = 'Process/Relatorios' AND PROGRAMA = 'Mapa de Alienacoes'")),
        1);
    // Once opened, no row in PARAMUTIL keeps a non-empty PASSWOR, so the launcher's ticket has
    // been taken.
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM PARAMUTIL WHERE PASSWOR <> ''")), 0);
}

// The cases run in sequence on one installation. Companies and log-ins added by earlier cases
// stay, and each arrange overwrites the launcher's row, so the order of the cases matters.
TEST_P(SessionOpenerTest, EachRefusalGivesItsMessage)
{
    struct Case
    {
        const char* label;
        std::function<void()> arrange;
        QString workstation;
        QString message;
        std::optional<QString> typed; // the password given to the opening, when one is
    };
    // One day and year shared by all cases, so only the element each case names differs.
    const QDate day(2008, 1, 2);
    const QString year = QStringLiteral("2008");
    // An unknown workstation finds no launcher row and reports company 0.
    const std::vector<Case> cases = {
        {"no launcher row for the workstation", [] {}, QStringLiteral("OUTRO"),
         QStringLiteral("Empresa Inexistente : 0")},
        {"company not in EMPRESAS", [&] { setLauncher(QStringLiteral("ANA"), 7, year, day); },
         QStringLiteral("POSTO1"), QStringLiteral("Empresa Inexistente : 7")},
        {"company without accounting database",
         [&] {
             // Company 2 is added without an accounting alias, so opening stops before any
             // database log-in is tried.
             addCompany(2, QStringLiteral("Sem base"), QString());
             setLauncher(QStringLiteral("ANA"), 2, year, day);
         },
         QStringLiteral("POSTO1"), SessionOpener::NoAccountingDb},
        {"no database log-in for user and company", [&] { setLauncher(QStringLiteral("RUI"), 1, year, day); },
         QStringLiteral("POSTO1"), SessionOpener::NoCompanyAccess},
        {"empty database user name, although the user does not exist either",
         [&] {
             // An empty database user name counts as no access, and that refusal comes before the
             // check that RUI is an application user.
             addUtilPassword(QStringLiteral("RUI"), 1, QString());
             setLauncher(QStringLiteral("RUI"), 1, year, day);
         },
         QStringLiteral("POSTO1"), SessionOpener::NoCompanyAccess},
        {"user not in the application's users",
         [&] {
             // EVA has a database log-in but no row among the application's users, so the user
             // check is what refuses her.
             addUtilPassword(QStringLiteral("EVA"), 1, inst->databaseUser());
             setLauncher(QStringLiteral("EVA"), 1, year, day);
         },
         QStringLiteral("POSTO1"), QStringLiteral("Utilizador Inexistente : EVA")},
        {"no ticket in the launcher's row", [&] { setLauncher(QStringLiteral("ANA"), 1, year, day); },
         QStringLiteral("POSTO1"), SessionOpener::WrongPassword},
        {"wrong password typed", [&] { setLauncher(QStringLiteral("ANA"), 1, year, day); },
         QStringLiteral("POSTO1"), SessionOpener::WrongPassword, QStringLiteral("OUTRA")},
        {"password typed differing only in letter case",
         [&] { setLauncher(QStringLiteral("ANA"), 1, year, day); }, QStringLiteral("POSTO1"),
         SessionOpener::WrongPassword, QStringLiteral("segredo")},
        {"empty password typed", [&] { setLauncher(QStringLiteral("ANA"), 1, year, day); },
         QStringLiteral("POSTO1"), SessionOpener::WrongPassword, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        SessionOpenResult r = open(c.workstation, c.typed);
        // Every refusal also asks for a beep.
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, c.message);
        EXPECT_TRUE(r.beep);
    }
}

// A failed password check still leaves one session row. A later successful opening rewrites that
// row instead of adding a second, so the count stays 1 and the row holds 2009, 6 and 1.
TEST_P(SessionOpenerTest, SessionRowIsWrittenBeforeThePasswordCheckAndRewrittenLater)
{
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15));
    EXPECT_EQ(open().failure, SessionOpener::WrongPassword);
    EXPECT_EQ(count(company->db(), QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA'")), 1);

    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2009"), QDate(2009, 6, 1));
    logIn();
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(company->db(), QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA'")), 1);
    EXPECT_EQ(count(company->db(),
                    QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA' AND ANO = '2009' "
                                   "AND MES = '6' AND DIA = '1'")),
              1);
}

// Two sessions of one user opening at once: the other added the session row after this one read the rows.
// This one rewrites that row instead of failing on the duplicate key.
TEST_P(SessionOpenerTest, SessionRowAddedMeanwhileByAnotherSessionIsRewritten)
{
    // A typed password opens without using the ticket, giving a live context whose data modules
    // can be driven directly.
    SessionOpenResult r = open(QStringLiteral("POSTO1"), QStringLiteral("SEGREDO"));
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    QSqlQuery q(company->db());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM IMBPARAMTMP WHERE UTIL = 'ANA'")));
    // Closing and reopening after the delete leaves the data set holding no session row for ANA,
    // as if it had read the table before another session inserted one.
    DataSet& rows = r.context->modules->empresas.PARAMTMP;
    rows.close();
    ASSERT_TRUE(rows.open());
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO IMBPARAMTMP (UTIL, APLICACAO, EMPNRO, ANO) "
                                      "VALUES ('ANA', 'RIRIVODEROV', 1, '1999')")))
        << q.lastError().text().toStdString();

    // The row inserted behind the data set's back with year 1999 must be updated to 2008 rather
    // than cause a duplicate-key failure.
    const Expected<void> written = r.context->modules->empresas.writeSessionRow(*r.context);
    EXPECT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(count(company->db(),
                    QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA' AND ANO = '2008'")),
              1);
}

// The working year starts as the launcher's year text ("2007"), while workingYearNumber comes from
// the launcher's date (2008). chooseDay then resets the year from the chosen day.
TEST_P(SessionOpenerTest, WorkingYearIsTheLaunchersYearUntilADayIsChosen)
{
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2007"), QDate(2008, 3, 15));
    logIn();
    SessionOpenResult r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(r.context->session.workingYear, QStringLiteral("2007"));
    EXPECT_EQ(r.context->session.workingYearNumber, 2008);
    r.context->session.chooseDay(QDate(2010, 1, 4));
    EXPECT_EQ(r.context->session.workingYear, QStringLiteral("2010"));
}

// The row text is '|'-separated with the ticket as its last field. A successful opening blanks
// only that field, and a second opening from the same row is refused.
TEST_P(SessionOpenerTest, LauncherTicketWorksOnce)
{
    const QString withTicket = inst->launcherRowText();
    ASSERT_TRUE(open().ok());
    // The row is as the log-in left it but for the ticket, now blank.
    QStringList expected = withTicket.split(QLatin1Char('|'));
    expected.last().clear();
    EXPECT_EQ(inst->launcherRowText(), expected.join(QLatin1Char('|')));
    EXPECT_EQ(open().failure, SessionOpener::WrongPassword);
}

// Each round logs in for a fresh ticket and runs two openings at once on it. Exactly one must
// succeed, and the other must fail on the password.
TEST_P(SessionOpenerTest, OfTwoOpeningsAtOnceOnlyOneTakesTheTicket)
{
    // The company brought up to date first, so the two openings below race on the ticket alone.
    ASSERT_TRUE(open(QStringLiteral("POSTO1"), QStringLiteral("SEGREDO")).ok());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        logIn();
        bool ok[2] = {false, false};
        QString failures[2];
        // The second opening runs on its own thread with no dialogs, so both read the same
        // launcher row at about the same time.
        std::thread other([&] {
            SessionOpenResult r =
                SessionOpener::open(inst->config, QStringLiteral("POSTO1"), QStringLiteral("S"));
            ok[1] = r.ok();
            failures[1] = r.failure;
        });
        {
            SessionOpenResult r =
                SessionOpener::open(inst->config, QStringLiteral("POSTO1"), QStringLiteral("S"));
            ok[0] = r.ok();
            failures[0] = r.failure;
        }
        other.join();
        EXPECT_NE(ok[0], ok[1]) << failures[0].toStdString() << " / " << failures[1].toStdString();
        // The success's failure text is empty, so the two texts joined equal WrongPassword only
        // when the other failed for exactly that reason.
        EXPECT_EQ(failures[0] + failures[1], SessionOpener::WrongPassword);
    }
}

// Each case writes one unusable ticket into an otherwise correct row and opens. The fresh ticket
// at the end shows that the row itself is sound.
TEST_P(SessionOpenerTest, TicketsThatAreNotTheRowsFreshOneAreRefused)
{
    const LauncherEntry row{QStringLiteral("POSTO1"), QStringLiteral("ANA"), 1,
                            QStringLiteral("2008"),   QDate(2008, 3, 15),    QString()};
    const QString hash = storedHash();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString fresh = LauncherTicket::issue(row, hash, now);
    // The issued ticket must be 15 characters long, so position 12 exists for the tampered case.
    ASSERT_EQ(fresh.size(), 15);
    QString tampered = fresh;
    // The character at position 12 is always changed, since an 'A' becomes 'B' and anything else
    // becomes 'A'.
    tampered[12] = tampered[12] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    LauncherEntry otherUser = row, otherCompany = row, otherWorkstation = row;
    otherUser.user = QStringLiteral("RUI");
    otherCompany.company = 2;
    otherWorkstation.workstation = QStringLiteral("POSTO2");
    struct Case
    {
        const char* label;
        QString passwor;
        // The row ends in '|' when its last field, the ticket, is empty.
        bool blankedAtOnce; // what can never be a ticket does not stay in the row
    };
    const Case cases[] = {
        {"the password itself, as an older launcher left it", QStringLiteral("SEGREDO"), true},
        {"the stored hash", hash, true},
        {"a ticket past its lifetime",
         LauncherTicket::issue(row, hash, now.addSecs(-LauncherTicket::LifetimeSeconds - 60)), false},
        {"a ticket from the future", LauncherTicket::issue(row, hash, now.addSecs(600)), false},
        {"a ticket with one character changed", tampered, false},
        {"a ticket of another user", LauncherTicket::issue(otherUser, hash, now), false},
        {"a ticket of another company", LauncherTicket::issue(otherCompany, hash, now), false},
        {"a ticket of another workstation", LauncherTicket::issue(otherWorkstation, hash, now), false},
        {"a ticket of a password since changed",
         LauncherTicket::issue(row, PasswordHash::hash(QStringLiteral("ANTIGA"), PasswordHash::Cost::Minimum),
                               now),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        inst->setLauncher(row.user, row.company, row.year, row.date, c.passwor);
        const SessionOpenResult r = open();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, SessionOpener::WrongPassword);
        EXPECT_TRUE(r.beep);
        EXPECT_EQ(inst->launcherRowText().endsWith(QLatin1Char('|')), c.blankedAtOnce)
            << inst->launcherRowText().toStdString();
    }
    // The same row with the fresh ticket opens: the refusals above came from the ticket alone.
    inst->setLauncher(row.user, row.company, row.year, row.date, fresh);
    const SessionOpenResult r = open();
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
}

// A typed password leaves the launcher's row unchanged, whether it is right or wrong, and the
// ticket still opens at the end.
TEST_P(SessionOpenerTest, TypedPasswordLeavesTheLaunchersRowAsItWas)
{
    const QString before = inst->launcherRowText();
    // Twice in a row, and once with a wrong password: the ticket stays for the session it was made for.
    for (const char* typed : {"SEGREDO", "SEGREDO", "ERRADA"}) {
        SCOPED_TRACE(typed);
        const SessionOpenResult r = open(QStringLiteral("POSTO1"), QString::fromLatin1(typed));
        // Only the exact "SEGREDO" succeeds; "ERRADA" must fail.
        EXPECT_EQ(r.ok(), QByteArray(typed) == "SEGREDO") << r.failure.toStdString();
        EXPECT_EQ(inst->launcherRowText(), before);
    }
    EXPECT_TRUE(open().ok());
}

// SQLite files have no database log-in: these run on PostgreSQL only (when RUVO_TEST_PG names a server).
class DatabaseRoleTest : public SessionOpenerTest
{
};
// Lets the suite have no instances when no PostgreSQL server is configured.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DatabaseRoleTest);

// Keeps only the PostgreSQL entry of testBackends, which leaves the list empty when that engine is
// not configured.
std::vector<Backend> postgresOnly()
{
    std::vector<Backend> v;
    for (Backend b : testBackends()) {
        if (b == Backend::Postgres)
            v.push_back(b);
    }
    return v;
}

// The cases fix which password opens the company role. The installation file's general log-in
// comes before the UTILPASSWORD table, and the company alias's own log-in comes before the general
// one. The table is used only when the file gives none.
TEST_P(DatabaseRoleTest, DatabaseRolesPasswordComesFromTheInstallationFile)
{
    const Login server = company->login();
    struct Case
    {
        const char* label;
        Login generalLogin;      // [General] of the installation file
        Login generalAliasLogin; // the general database alias's own log-in
        Login companyAliasLogin; // the company alias's own log-in
        QString storedPassword;  // UTILPASSWORD.BDPASSWORD, as an older installation may have left it
        bool opens;
    };
    const QString wrong = QStringLiteral("nao-e-esta");
    const Case cases[] = {
        {"the general log-in's password, for the same role", server, {}, {}, QString(), true},
        {"the file's password before a wrong one in the table", server, {}, {}, wrong, true},
        {"the company alias's own log-in before the general one",
         server,
         {},
         {server.userName, wrong},
         server.password,
         false},
        {"the table's password only when the file has none", {}, server, {}, server.password, true},
        {"no password anywhere", {}, server, {}, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // UTILPASSWORD is emptied each time so exactly one row for ANA and company 1 is read.
        execOrFail(general->db(), QStringLiteral("DELETE FROM UTILPASSWORD"));
        QSqlQuery q(general->db());
        q.prepare(QStringLiteral(
            "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES ('ANA', 1, ?, ?)"));
        q.addBindValue(server.userName);
        // A null stored password is bound as the empty string, so the row holds '' rather than
        // NULL.
        q.addBindValue(c.storedPassword.isNull() ? QString(QLatin1String("")) : c.storedPassword);
        ASSERT_TRUE(q.exec());
        // A copy of the configuration for each case, so one case's log-ins never carry into the
        // next.
        InstallationConfig config = inst->config;
        config.generalLogin = c.generalLogin;
        config.aliases[QStringLiteral("ZRNGERAL")].userName = c.generalAliasLogin.userName;
        config.aliases[QStringLiteral("ZRNGERAL")].password = c.generalAliasLogin.password;
        config.aliases[QStringLiteral("EMP0001")].userName = c.companyAliasLogin.userName;
        config.aliases[QStringLiteral("EMP0001")].password = c.companyAliasLogin.password;
        const SessionOpenResult r = SessionOpener::open(config, QStringLiteral("POSTO1"), QStringLiteral("S"),
                                                        &dialogs, {}, {}, QStringLiteral("SEGREDO"));
        EXPECT_EQ(r.ok(), c.opens) << r.failure.toStdString();
        if (!c.opens) {
            // A failed opening names the company alias it could not reach.
            EXPECT_TRUE(r.failure.contains(QStringLiteral("EMP0001"))) << r.failure.toStdString();
        }
    }
}

// An unreachable database (a file in a folder that does not exist, or PostgreSQL on port 1) gives
// one line that names the alias and leaves out the password. An alias absent from the
// configuration gives its own message.
TEST_P(SessionOpenerTest, UnreachableDatabaseGivesOneLineWithoutPassword)
{
    DatabaseAlias broken = company->alias(QStringLiteral("EMP0001"));
    // SQLite cannot fail by port, so it is given a file path in a folder that does not exist.
    if (GetParam() == Backend::Sqlite)
        broken.database = QStringLiteral("/nonexistent/dir/x.sqlite");
    else
        broken.port = 1;
    inst->config.aliases.insert(QStringLiteral("EMP0001"), broken);
    SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failure.contains(QStringLiteral("EMP0001"))) << r.failure.toStdString();
    EXPECT_FALSE(r.failure.contains(QLatin1Char('\n')));
    if (!company->login().password.isEmpty()) {
        EXPECT_FALSE(r.failure.contains(company->login().password));
    }

    inst->config.aliases.remove(QStringLiteral("EMP0001"));
    r = open();
    EXPECT_EQ(r.failure, QStringLiteral("Alias de base de dados desconhecido: EMP0001"));
}

TEST_P(SessionOpenerTest, AMistypedDatabaseFileIsRefusedAndNotCreated)
{
    // A SQLite alias whose file is not there (in a folder that is): refused by name, and no empty file made.
    QTemporaryDir dir;
    // The temporary folder exists but the file does not, so only the missing file can cause the
    // refusal.
    const QString missing = dir.filePath(QStringLiteral("empresa-inexistente.sqlite"));
    DatabaseAlias mistyped = company->alias(QStringLiteral("EMP0001"));
    mistyped.driver = QStringLiteral("QSQLITE");
    mistyped.database = missing;
    mistyped.host.clear();
    mistyped.port = 0;
    inst->config.aliases.insert(QStringLiteral("EMP0001"), mistyped);
    const SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, QStringLiteral("A base de dados do alias EMP0001 não existe: ") + missing);
    // The opening must not create the missing file as an empty database.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Opening writes version records '01.008' for program IMOBIL in the general database and '01.012'
// in the company database. Actions are added only for programs the company lists, and re-running
// the last step adds nothing. An unknown version stops the opening with a message naming it.
TEST_P(SessionOpenerTest, NewCompanyIsUpgradedToTheProgramVersionOnce)
{
    exec(company->db(), QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES "
                                       "('RIRIVODEROV', 'Tabelas', 'Taxas')"));
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE EMPRESA = 1 AND "
                                                  "PROGRAMA = 'IMOBIL' AND VERSAO = '01.008'")),
              1);
    EXPECT_EQ(
        count(company->db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE VERSAO = '01.012'")),
        1);
    // Only programs the company knows get their actions: "Taxas" and the disposals map added at opening.
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);
    EXPECT_EQ(count(general->db(),
                    QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS WHERE ACTION_REF = 'IMB-IMBP035'")),
              1);

    // Running the last step again adds nothing.
    exec(company->db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.011'"));
    // The earlier opening took the ticket, so a new log-in is needed before each opening without a
    // typed password.
    logIn();
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);

    // A version no step knows ends with a message instead of looping.
    exec(company->db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.005'"));
    logIn();
    SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failure.contains(QStringLiteral("01.005"))) << r.failure.toStdString();
}

// A company database is built with only steps 1 and 4 and marked version '01.010'. Opening must
// run the later steps on it, report each version reached and create the general database's actions
// table.
TEST_P(SessionOpenerTest, AnOlderCompanyIsBroughtUpToDateWhenTheSessionOpens)
{
    // A company database at version 01.010, made before the marks table; the general database has no SOD
    // tables yet.
    TempDatabase older(GetParam(), QStringLiteral("emp_antiga"));
    for (int step : {1, 4}) {
        ASSERT_TRUE(succeeded(SchemaSteps::run(older.db(), SchemaSteps::step(DatabaseKind::Company, step))));
    }
    exec(older.db(),
         QStringLiteral(
             "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (1, 'IMOBIL', '01.010')"));
    exec(older.db(), QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES "
                                    "('RIRIVODEROV', 'Tabelas', 'Taxas')"));
    QSqlQuery user(older.db());
    user.prepare(QStringLiteral(
        "INSERT INTO IMBUTILIZADORES (NRO, PASSWOR, NOM, SUPUTIL) VALUES ('ANA', ?, 'ANA', 'S')"));
    // The minimum cost keeps hashing quick in tests; ANA's password is "SEGREDO" here too.
    user.addBindValue(PasswordHash::hash(QStringLiteral("SEGREDO"), PasswordHash::Cost::Minimum));
    ASSERT_TRUE(user.exec());
    // Alias EMP0001 is pointed at the older database, so the opening upgrades it rather than the
    // installation's company database.
    inst->config.aliases.insert(QStringLiteral("EMP0001"), older.alias(QStringLiteral("EMP0001")));
    ASSERT_FALSE(SqlDialect::of(older.db()).tableExists(older.db(), QStringLiteral("IMBCALCMARCA")));
    ASSERT_FALSE(SqlDialect::of(general->db()).tableExists(general->db(), QStringLiteral("SOD_ACTIONS")));

    // Collects each version reported during the upgrade, in order: '01.011', then '01.012'.
    QStringList reached;
    // The launcher's ticket was made with the other company's user; this one is given the password.
    SessionOpenResult r = SessionOpener::open(
        inst->config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs, {},
        [&](const QString& v) { reached << v; }, QStringLiteral("SEGREDO"));
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("01.011"), QStringLiteral("01.012")}));
    EXPECT_EQ(r.context->session.databaseVersion, SessionContext::ProgramVersion);
    EXPECT_EQ(count(older.db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE VERSAO = '01.012'")),
              1);
    // "Taxas" and the disposals map added at opening.
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);
    // The marks table came with its triggers: a change to an asset's rows clears its mark.
    exec(older.db(), QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA) VALUES (5, 'x')"));
    // Inserting a row for asset 5 into IMBIMOBREINT must fire a trigger that removes the mark for
    // asset 5, bringing the marks count to 0.
    exec(older.db(),
         QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG) VALUES (5, '2008', 1, 0)"));
    EXPECT_EQ(count(older.db(), QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA")), 0);
}

// PostgreSQL-only instances; the suite may have none.
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseRoleTest, ::testing::ValuesIn(postgresOnly()), BackendName());
INSTANTIATE_TEST_SUITE_P(Backends, SessionOpenerTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

namespace {

// Reuses the whole SessionOpener fixture for the case of a company with an empty accounting alias.
class ServerKindTest : public SessionOpenerTest
{
};

TEST_P(ServerKindTest, EmptyKindUsesTheConfiguredDefaultAliasAndLogIn)
{
    // With BDSIGLACONTAB empty, the opening falls back to the alias KELVARRACONTAB, which the
    // configuration does not know yet.
    execOrFail(general->db(), QStringLiteral("UPDATE EMPRESAS SET BDSIGLACONTAB = '' WHERE EMPNRO = 1"));
    SessionOpenResult r = open();
    EXPECT_EQ(r.failure, QStringLiteral("Alias de base de dados desconhecido: KELVARRACONTAB"));

    DatabaseAlias fallback = company->alias(QStringLiteral("KELVARRACONTAB"));
    // The alias's own user name is cleared, so the connection must use defaultAccountingLogin.
    fallback.userName.clear();
    inst->config.aliases.insert(QStringLiteral("KELVARRACONTAB"), fallback);
    inst->config.defaultAccountingLogin = company->login();
    // A fresh log-in gives the second opening a ticket of its own.
    ASSERT_TRUE(succeeded(inst->logIn(QStringLiteral("SEGREDO"))));
    r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_TRUE(r.context->accounting().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerKindTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
