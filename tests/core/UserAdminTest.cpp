// The administration program's users: new codes, the stored password, the supervisor flag, deletion with
// the user's rights, and what the main program's log-in makes of users created and deleted here.
#include "tests/support/AdminInstallation.h"
#include "tests/support/RecordingDialogs.h"

#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

#include <QSqlRecord>

namespace {

// Each TEST_P in this fixture runs once for every backend listed at the instantiation at the end
// of the file.
class UserAdminTest : public ::testing::TestWithParam<Backend>
{
protected:
    // A new AdminInstallation is built for each test and backend; admin stays null until SetUp
    // runs.
    void SetUp() override { admin = std::make_unique<AdminInstallation>(GetParam()); }

    QSqlDatabase company() const { return admin->company(); }
    // Every hashing call here uses the installation's own cost, so the stored hashes match what
    // the programs themselves would write.
    PasswordHash::Cost cost() const { return admin->ctx.hashCost(); }

    // The name is built from the code ("rui" gives "Nome de rui", checked below) and the creation
    // time is always the fixed opened value. The supervisor flag defaults to "N".
    Expected<void> add(const QString& code, const QString& password, const QString& supervisor = "N")
    {
        NewUser u;
        u.code = code;
        u.password = password;
        u.name = QStringLiteral("Nome de ") + code;
        u.supervisor = supervisor;
        return UserAdmin::add(company(), u, opened, cost());
    }

    // Adds one access row with ACEDER 'S' under a fixed application and chapter. The bind order
    // program, company number, user follows the PROGRAMA, EMPNRO, UTIL columns. A failed insert is
    // reported, but the ASSERT only leaves this helper.
    void grant(const QString& user, int companyNumber, const QString& program)
    {
        QSqlQuery q(company());
        q.prepare(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, "
                                 "ACEDER) VALUES ('RIRIVODEROV', 'Tabelas', ?, ?, ?, 'S')"));
        q.addBindValue(program);
        q.addBindValue(companyNumber);
        q.addBindValue(user);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Counts the user's rows over all companies and programs, so it reaches zero only when every
    // right is gone.
    int rightsOf(const QString& user)
    {
        return AdminInstallation::count(company(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = ?",
                                        {user});
    }

    // Opens the main program's session of user with the typed password, as its log-in does.
    SessionOpenResult logIn(const QString& user, const QString& typed)
    {
        // The launcher is set again before each log-in, so one test can log in several times.
        admin->inst->setLauncher(user, 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
        return SessionOpener::open(admin->inst->config, QStringLiteral("POSTO1"), QStringLiteral("S"),
                                   &dialogs, {}, {}, typed);
    }

    std::unique_ptr<AdminInstallation> admin;
    RecordingDialogs dialogs;
    // The fixed creation time 2009-02-03 10:20:30 is passed by add and compared with DATABERT
    // below.
    const QDateTime opened{QDate(2009, 2, 3), QTime(10, 20, 30)};
};

TEST_P(UserAdminTest, NewUserKeepsOnlyTheHashOfTheUpperCasedPasswordAndTheOpeningTime)
{
    // The lower-case "s" given as the flag is expected back as "S".
    ASSERT_TRUE(succeeded(add("rui", "Segredo9", "s")));

    QSqlQuery q(company());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM IMBUTILIZADORES WHERE NRO = 'rui'")) && q.next());
    const QSqlRecord row = q.record();
    // No column holds the password in the clear, in any case.
    for (int i = 0; i < row.count(); ++i) {
        const QString v = row.value(i).toString();
        EXPECT_FALSE(v.contains(QStringLiteral("segredo9"), Qt::CaseInsensitive))
            << row.fieldName(i).toStdString();
    }
    const QString stored = row.value(QStringLiteral("PASSWOR")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    // Only the upper-cased text verifies; the password as typed, "Segredo9", does not.
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("SEGREDO9")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("Segredo9")));
    EXPECT_EQ(row.value(QStringLiteral("SUPUTIL")).toString(), QStringLiteral("S"));
    EXPECT_EQ(row.value(QStringLiteral("NOM")).toString(), QStringLiteral("Nome de rui"));
    const QDateTime databert = row.value(QStringLiteral("DATABERT")).toDateTime();
    EXPECT_EQ(databert.date(), opened.date());
    // The time is compared as text to the second, so any fraction the backend keeps is ignored.
    EXPECT_EQ(databert.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("10:20:30"));
}

// checkNewCode and add compare codes case-sensitively, so "ana" and "Ana" are new codes beside an
// existing "ANA".
TEST_P(UserAdminTest, NewCodesAreComparedExactlyWithTheUsersThere)
{
    // The installation holds ANA.
    const struct
    {
        QString code;
        UserAdmin::CodeCheck expected;
    } cases[] = {{"ANA", UserAdmin::CodeCheck::Exists},
                 {"ana", UserAdmin::CodeCheck::Accepted},
                 {"Ana", UserAdmin::CodeCheck::Accepted},
                 {"ANA2", UserAdmin::CodeCheck::Accepted},
                 {"", UserAdmin::CodeCheck::Empty}};
    for (const auto& c : cases) {
        const auto checked = UserAdmin::checkNewCode(company(), c.code);
        ASSERT_TRUE(succeeded(checked));
        EXPECT_EQ(*checked, c.expected) << c.code.toStdString();
    }

    const Expected<void> again = add("ANA", "X");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), UserAdmin::UserExists);
    ASSERT_TRUE(succeeded(add("ana", "X")));
    // The installation's ANA plus the "ana" just added makes two rows; the refused "ANA" added
    // none.
    EXPECT_EQ(AdminInstallation::count(company(), "SELECT COUNT(*) FROM IMBUTILIZADORES"), 2);
    const Expected<void> noCode = add("", "X");
    ASSERT_FALSE(noCode);
    EXPECT_EQ(noCode.error(), UserAdmin::EmptyCode);
    // An empty password is refused, and the count that follows shows that no row for BEA was
    // written.
    const Expected<void> noPassword = add("BEA", "");
    ASSERT_FALSE(noPassword);
    EXPECT_EQ(noPassword.error(), UserAdmin::EmptyPassword);
    EXPECT_EQ(AdminInstallation::count(company(), "SELECT COUNT(*) FROM IMBUTILIZADORES WHERE NRO = 'BEA'"),
              0);
}

// checkSupervisorFlag returns nothing for an accepted flag and the message for a refused one. Only
// the single letters S or N pass, so "Sim" and "SN" fail.
TEST_P(UserAdminTest, SupervisorFlagTakesSOrNInEitherCase)
{
    for (const char* good : {"S", "N", "s", "n"})
        EXPECT_FALSE(UserAdmin::checkSupervisorFlag(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", " ", "X", "SN", "1", "Sim"}) {
        const auto refused = UserAdmin::checkSupervisorFlag(QString::fromLatin1(bad));
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(*refused, QStringLiteral("Digite [S...N]"));
    }
    // add runs the same flag check and reports SupervisorFlag instead of storing "x".
    const Expected<void> added = add("BEA", "X", "x");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), UserAdmin::SupervisorFlag);
}

TEST_P(UserAdminTest, DeletingAUserTakesTheRightsOfEveryCompanyAndNoneOfOthers)
{
    ASSERT_TRUE(succeeded(add("BEA", "X")));
    grant("ANA", 1, "Taxas");
    grant("ANA", 2, "Taxas");
    grant("ANA", 7, "Sucursais");
    grant("BEA", 1, "Taxas");
    // Rights left by a user who is no longer there: deleting that code fails and takes nothing.
    grant("ZE", 1, "Taxas");

    // Removing ANA clears its rights in companies 1, 2 and 7 together, while BEA's single right
    // stays.
    ASSERT_TRUE(succeeded(UserAdmin::remove(company(), "ANA")));
    EXPECT_EQ(rightsOf("ANA"), 0);
    EXPECT_EQ(AdminInstallation::count(company(), "SELECT COUNT(*) FROM IMBUTILIZADORES WHERE NRO = 'ANA'"),
              0);
    EXPECT_EQ(rightsOf("BEA"), 1);

    // ZE has rights but no user row, so remove reports UserMissing with the code appended and
    // leaves ZE's right in place.
    const Expected<void> ghost = UserAdmin::remove(company(), "ZE");
    ASSERT_FALSE(ghost);
    EXPECT_EQ(ghost.error(), UserAdmin::UserMissing + "ZE");
    EXPECT_EQ(rightsOf("ZE"), 1);
}

TEST_P(UserAdminTest, ChangedPasswordIsStoredUpperCasedAndHashed)
{
    // "novo" is stored as the hash of "NOVO".
    ASSERT_TRUE(succeeded(UserAdmin::changePassword(company(), "ANA", "novo", cost())));
    const QString stored =
        AdminInstallation::scalar(company(), "SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = 'ANA'")
            .toString();
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("NOVO")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("SEGREDO")));

    const Expected<void> nobody = UserAdmin::changePassword(company(), "NINGUEM", "x", cost());
    ASSERT_FALSE(nobody);
    EXPECT_EQ(nobody.error(), UserAdmin::UserMissing + "NINGUEM");
    // An empty password is refused, and the stored hash still verifies "NOVO".
    const Expected<void> empty = UserAdmin::changePassword(company(), "ANA", "", cost());
    ASSERT_FALSE(empty);
    EXPECT_TRUE(PasswordHash::verify(
        AdminInstallation::scalar(company(), "SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = 'ANA'")
            .toString(),
        QStringLiteral("NOVO")));
}

TEST_P(UserAdminTest, MainProgramLogsInAUserCreatedHereAndRefusesHimOnceDeleted)
{
    // The password given as "segredo" is stored as the hash of "SEGREDO", so only that spelling
    // logs in below.
    ASSERT_TRUE(succeeded(add("RUI", "segredo")));
    admin->inst->addUtilPassword(QStringLiteral("RUI"), 1, admin->inst->databaseUser());

    {
        // Each log-in sits in its own block, so its result is destroyed before the next one. This
        // local opened hides the fixture's opened time.
        const SessionOpenResult opened = logIn("RUI", "SEGREDO");
        ASSERT_TRUE(opened.ok()) << opened.failure.toStdString();
        EXPECT_EQ(opened.context->session.userCode, QStringLiteral("RUI"));
    }
    {
        // Typed as it was given: the field stored it upper-cased, and the log-in compares exactly.
        const SessionOpenResult typedAsGiven = logIn("RUI", "segredo");
        EXPECT_FALSE(typedAsGiven.ok());
        EXPECT_EQ(typedAsGiven.failure, SessionOpener::WrongPassword);
    }

    ASSERT_TRUE(succeeded(UserAdmin::remove(company(), "RUI")));
    // Once the user row is deleted, the log-in fails with UserMissing plus the code and sets beep.
    const SessionOpenResult refused = logIn("RUI", "SEGREDO");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure, SessionOpener::UserMissing + "RUI");
    EXPECT_TRUE(refused.beep);
}

// BackendName gives each instance its name, so a failure shows which backend it ran on.
INSTANTIATE_TEST_SUITE_P(Backends, UserAdminTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
