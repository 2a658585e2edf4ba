// Password change: the checks of the two typed fields, and the hash the next start verifies.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/shell/PasswordChange.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

#include <gtest/gtest.h>

namespace {

// Tests changing a password in two parts. The first part checks the two typed fields: the new
// password is at most 15 characters of the first field, and the confirmation must match it
// exactly. The second part stores the new password as a hash in the company's user table, on each
// backend. The stored hash is then checked through a full start: log-in to the launcher, then
// SessionOpener. So the old password must stop opening sessions and the new one must start
// working.
const QString k15 = QStringLiteral("ABCDEFGHIJKLMNO"); // exactly 15 characters
// One character past the limit, with k15 as its first 15 characters.
const QString k16 = k15 + QStringLiteral("P");

TEST(PasswordChange, FieldChecks)
{
    struct Case
    {
        const char* what;
        QString first, second;
        QString firstMessage;  // empty: the first field passes
        QString secondMessage; // empty: the confirmation passes
        bool backToFirst;
    };
    const QString none;
    const Case cases[] = {
        {"both equal", QStringLiteral("NOVA"), QStringLiteral("NOVA"), none, none, false},
        {"fifteen characters", k15, k15, none, none, false},
        {"empty new password", QString(), QString(), PasswordChange::Invalid, PasswordChange::Invalid, false},
        // The new password is the first field's first 15 characters.
        {"sixteen in the first field", k16, k15, PasswordChange::TooLong, none, false},
        {"empty confirmation", QStringLiteral("NOVA"), QString(), none, PasswordChange::Invalid, false},
        {"sixteen in the confirmation", k15, k16, none, PasswordChange::TooLong, false},
        {"different confirmation", QStringLiteral("NOVA"), QStringLiteral("NOVO"), none,
         PasswordChange::Mismatch, true},
        {"confirmation differs in case", QStringLiteral("NOVA"), QStringLiteral("nova"), none,
         PasswordChange::Mismatch, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first field on its own: empty gives Invalid, more than 15 characters gives TooLong,
        // and these refusals never send the user back.
        const std::optional<PasswordRefusal> first = PasswordChange::checkNew(c.first);
        EXPECT_EQ(first ? first->message : QString(), c.firstMessage);
        if (first) {
            EXPECT_FALSE(first->backToFirstField);
        }
        const std::optional<PasswordRefusal> second =
            PasswordChange::checkConfirmation(c.second, PasswordChange::newPassword(c.first));
        EXPECT_EQ(second ? second->message : QString(), c.secondMessage);
        // Only a mismatch sends the focus back to the first field. An empty or too-long
        // confirmation keeps it where it is.
        EXPECT_EQ(second && second->backToFirstField, c.backToFirst);
    }
    // The messages as the user reads them.
    EXPECT_EQ(PasswordChange::Invalid, QStringLiteral("Palavra passe inválida ..."));
    EXPECT_EQ(PasswordChange::TooLong, QStringLiteral("Excedeu o Nº de caracteres = 15 ..."));
    EXPECT_EQ(PasswordChange::Mismatch,
              QStringLiteral("Confirmação <> da nova palavra passe, tente novamente ..."));
}

class PasswordChangeStoreTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Runs a full start as the launcher and then the session would do it. The row is reset and the
    // typed password logged in each time, so each start is judged only by the hash stored at that
    // moment.
    SessionOpenResult start(const QString& typed)
    {
        // The launcher's log-in leaves a ticket only for the right password.
        inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
        (void)inst.logIn(typed);
        return SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs);
    }

    QString storedPassword(const QString& user)
    {
        UserRightsGateway users(inst.company->db());
        const Expected<std::optional<QString>> stored = users.password(user);
        EXPECT_TRUE(succeeded(stored));
        // When the user has no row, a placeholder text is returned that no hash equals, so
        // comparing before and after still works.
        return stored && stored->has_value() ? **stored : QStringLiteral("(sem utilizador)");
    }

    TestInstallation inst{GetParam()};
    RecordingDialogs dialogs;
};

TEST_P(PasswordChangeStoreTest, TheNewPasswordIsAHashThatTheNextStartAccepts)
{
    SessionOpenResult running = start(QStringLiteral("SEGREDO"));
    ASSERT_TRUE(running.ok()) << running.failure.toStdString();

    // Stored through the running session's own accounting connection, while the session is still
    // open.
    const Expected<bool> stored = PasswordChange::store(running.context->accounting(), QStringLiteral("ANA"),
                                                        QStringLiteral("NOVA"), PasswordHash::Cost::Minimum);
    ASSERT_TRUE(succeeded(stored));
    // True means a row was found for the user and rewritten.
    EXPECT_TRUE(*stored);
    const QString hash = storedPassword(QStringLiteral("ANA"));
    EXPECT_TRUE(PasswordHash::isHash(hash)) << hash.toStdString();
    // The stored text must not contain the plain password, must verify the new password, and must
    // no longer verify the old one.
    EXPECT_FALSE(hash.contains(QStringLiteral("NOVA")));
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("NOVA")));
    EXPECT_FALSE(PasswordHash::verify(hash, QStringLiteral("SEGREDO")));
    // The running session goes on with its connection.
    EXPECT_TRUE(running.context->accounting().isOpen());
    // The session is closed before the next starts, so each start opens its own connections.
    running.context.reset();

    // The next start: the old password is refused, the new one opens the session.
    SessionOpenResult old = start(QStringLiteral("SEGREDO"));
    // The old password is refused with the same message as any wrong password.
    EXPECT_FALSE(old.ok());
    EXPECT_EQ(old.failure, SessionOpener::WrongPassword);
    SessionOpenResult next = start(QStringLiteral("NOVA"));
    EXPECT_TRUE(next.ok()) << next.failure.toStdString();
}

TEST_P(PasswordChangeStoreTest, AUserWithoutARowWritesNothing)
{
    // RUI is given a row of its own, so a write to the wrong user would show in RUI's hash.
    inst.addUser(QStringLiteral("RUI"), QStringLiteral("DELE"));
    const QString ana = storedPassword(QStringLiteral("ANA"));
    const QString rui = storedPassword(QStringLiteral("RUI"));
    const Expected<bool> stored = PasswordChange::store(inst.company->db(), QStringLiteral("EVA"),
                                                        QStringLiteral("NOVA"), PasswordHash::Cost::Minimum);
    ASSERT_TRUE(succeeded(stored));
    // False with success: there is no row for EVA, which is not an error, and nothing is written.
    EXPECT_FALSE(*stored);
    EXPECT_EQ(storedPassword(QStringLiteral("ANA")), ana);
    EXPECT_EQ(storedPassword(QStringLiteral("RUI")), rui);

    // Only the named user's row changes.
    ASSERT_TRUE(succeeded(PasswordChange::store(inst.company->db(), QStringLiteral("RUI"),
                                                QStringLiteral("NOVA"), PasswordHash::Cost::Minimum)));
    EXPECT_EQ(storedPassword(QStringLiteral("ANA")), ana);
    // Storing for RUI changes RUI's hash only, and ANA's stays as it was.
    EXPECT_TRUE(PasswordHash::verify(storedPassword(QStringLiteral("RUI")), QStringLiteral("NOVA")));
}

// One instance of the store tests per backend from testBackends(), named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, PasswordChangeStoreTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
