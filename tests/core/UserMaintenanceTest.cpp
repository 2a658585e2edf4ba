// The users window's steps without the window: a new user's code, opening time and password, refusals, and
// deletion with confirmation.
#include "tests/support/AdminInstallation.h"
#include "tests/support/RecordingDialogs.h"

#include "admin/UserAdmin.h"
#include "admin/UserMaintenance.h"

namespace {

// Each test runs once per backend from testBackends() on a fresh installation; the tests rely on
// SetUp leaving exactly one user, ANA, whose stored hash verifies SEGREDO.
class UserMaintenanceTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminInstallation>(GetParam());
        // The clock is a lambda that reads the fixture's now, so a test can move time after a step
        // and check which moment was stored. users is declared after dialogs and now, so it is
        // destroyed before the objects its callbacks reach.
        users = std::make_unique<UserMaintenance>(admin->company(), admin->ctx.hashCost(), &dialogs,
                                                  [this] { return now; });
        // ASSERT inside SetUp ends the test when open fails, so enterGrid is never reached on a
        // closed maintenance.
        ASSERT_TRUE(succeeded(users->open()));
        users->enterGrid();
    }

    // Reads one column of the user row with code code. The column name is spliced into the SQL
    // through arg, so only fixed column names may be passed; the code itself is bound as a
    // parameter.
    QString stored(const QString& code, const char* column)
    {
        return AdminInstallation::scalar(
                   admin->company(),
                   QStringLiteral("SELECT %1 FROM IMBUTILIZADORES WHERE NRO = ?").arg(QLatin1String(column)),
                   {code})
            .toString();
    }

    std::unique_ptr<AdminInstallation> admin;
    RecordingDialogs dialogs;
    // The expected opening time in the first test, 2010-05-06T07:08:09, is this value, so changing
    // it means changing that expectation.
    QDateTime now{QDate(2010, 5, 6), QTime(7, 8, 9)};
    std::unique_ptr<UserMaintenance> users;
};

TEST_P(UserMaintenanceTest, NewUserGetsTheTypedCodeTheMomentItWasAcceptedAndAHashedPassword)
{
    // insert reports which field takes focus; while inserting, a second insert is disabled and the
    // code field opens empty for typing.
    EXPECT_EQ(users->insert(), UserMaintenance::Focus::Code);
    EXPECT_FALSE(users->insertEnabled());
    EXPECT_TRUE(users->codeEnabled());
    EXPECT_EQ(users->shownCode(), QString());

    // Empty: a beep, the focus stays; then the code in lower case, which ANA does not block.
    EXPECT_EQ(users->leaveCode(QString()), UserMaintenance::CodeOutcome::Stay);
    EXPECT_EQ(dialogs.beeps, 1);
    // The code is accepted as typed, in lower case, and delete stays disabled while the new row is
    // unwritten.
    EXPECT_EQ(users->leaveCode(QStringLiteral("ana")), UserMaintenance::CodeOutcome::Accepted);
    EXPECT_FALSE(users->deleteEnabled());
    // The clock moves on by an hour after the code was accepted; DATABERT must still hold the
    // earlier moment, so the opening time is taken when the code is accepted, not when the row is
    // written.
    now = now.addSecs(3600); // later steps do not move the opening time
    ASSERT_TRUE(
        succeeded(users->dataSet()->setValue(QStringLiteral("NOM"), QStringLiteral("Ana Minúscula"))));
    // An empty password is refused with a second beep and leavePassword returns false.
    EXPECT_FALSE(users->leavePassword(QString()));
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_TRUE(users->leavePassword(QStringLiteral("abc1")));
    ASSERT_TRUE(succeeded(users->dataSet()->setValue(QStringLiteral("SUPUTIL"), QStringLiteral("N"))));
    ASSERT_TRUE(succeeded(users->close()));

    EXPECT_EQ(stored("ana", "NOM"), QStringLiteral("Ana Minúscula"));
    const QString hash = stored("ana", "PASSWOR");
    // The typed password was "abc1", yet the hash verifies "ABC1", so the password is stored
    // upper-cased before hashing; the next line checks that neither case of the plain text appears
    // in the hash.
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("ABC1")));
    EXPECT_FALSE(hash.contains(QStringLiteral("abc1"), Qt::CaseInsensitive));
    const QDateTime opened =
        AdminInstallation::scalar(admin->company(), "SELECT DATABERT FROM IMBUTILIZADORES WHERE NRO = 'ana'")
            .toDateTime();
    EXPECT_EQ(opened.toString(Qt::ISODate), QStringLiteral("2010-05-06T07:08:09"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

TEST_P(UserMaintenanceTest, ExistingCodeDropsTheNewRowAndAPendingOneCountsToo)
{
    const int before = users->dataSet()->rowCount();
    users->insert();
    // ANA already exists from SetUp: the message is shown, the new row is dropped, so the row
    // count returns to before, and inserting ends.
    EXPECT_EQ(users->leaveCode(QStringLiteral("ANA")), UserMaintenance::CodeOutcome::BackToGrid);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>")});
    EXPECT_EQ(users->dataSet()->rowCount(), before);
    EXPECT_FALSE(users->inserting());

    // BEA typed and accepted but not yet written: a second BEA is refused all the same.
    users->insert();
    ASSERT_EQ(users->leaveCode(QStringLiteral("BEA")), UserMaintenance::CodeOutcome::Accepted);
    ASSERT_TRUE(users->leavePassword(QStringLiteral("x")));
    // post leaves BEA in the cache only; the duplicate check that follows must look at cached rows
    // as well as written ones.
    ASSERT_TRUE(succeeded(users->dataSet()->post()));
    users->insert();
    EXPECT_EQ(users->leaveCode(QStringLiteral("BEA")), UserMaintenance::CodeOutcome::BackToGrid);
    EXPECT_EQ(dialogs.messages.size(), 2);
    // Entering the grid writes the cached rows; exactly one BEA reaches the table.
    users->enterGrid();
    EXPECT_EQ(
        AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM IMBUTILIZADORES WHERE NRO = 'BEA'"),
        1);
}

TEST_P(UserMaintenanceTest, ChangedPasswordOfAnExistingUserIsHashedAndCancelKeepsTheOldOne)
{
    ASSERT_TRUE(users->dataSet()->locate({{QStringLiteral("NRO"), QStringLiteral("ANA")}}));
    // Leaving the grid on an existing user edits it, and its code is not editable.
    users->leaveGrid();
    EXPECT_FALSE(users->codeEnabled());
    ASSERT_TRUE(users->leavePassword(QStringLiteral("nova")));
    // Cancel drops the typed password, so the following enterGrid has nothing to write and the old
    // hash stays.
    users->cancel();
    users->enterGrid();
    EXPECT_TRUE(PasswordHash::verify(stored("ANA", "PASSWOR"), QStringLiteral("SEGREDO")));

    users->leaveGrid();
    ASSERT_TRUE(users->leavePassword(QStringLiteral("nova")));
    // Without cancel, entering the grid writes the new password, stored upper-cased as NOVA.
    users->enterGrid();
    EXPECT_TRUE(PasswordHash::verify(stored("ANA", "PASSWOR"), QStringLiteral("NOVA")));
}

TEST_P(UserMaintenanceTest, DeletionAsksAndTakesTheUsersRights)
{
    // A rights row for ANA, so that deletion can be seen to take the user's rights with it.
    execOrFail(admin->company(),
               QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, "
                              "UTIL, ACEDER) VALUES ('RIRIVODEROV', 'Tabelas', 'Taxas', 3, "
                              "'ANA', 'S')"));
    // A refused confirmation: remove returns false and records the question, and the single user
    // row stays.
    dialogs.answer = false;
    EXPECT_FALSE(users->remove());
    EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Eliminação !!! Confirma ?")});
    EXPECT_EQ(AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM IMBUTILIZADORES"), 1);

    dialogs.answer = true;
    // On a yes both the user row and its rights row go, and the grid is left empty with no code
    // shown.
    EXPECT_TRUE(users->remove());
    EXPECT_EQ(AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM IMBUTILIZADORES"), 0);
    EXPECT_EQ(AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM APLICACAODET"), 0);
    EXPECT_EQ(users->dataSet()->rowCount(), 0);
    EXPECT_EQ(users->shownCode(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, UserMaintenanceTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
