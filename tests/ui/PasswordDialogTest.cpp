// The password change dialog: checks on leaving each field, Confirmar and Anular, and the stored hash.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"
#include "tests/ui/FormTesting.h"
#include "tests/ui/ModalAnswer.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/shell/PasswordChange.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/ui/ALTERPPASS.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// k15 is fifteen characters and k16 is sixteen. The cases below expect k15 to pass and k16 to
// raise PasswordChange::TooLong, so the length limit falls between them.
const QString k15 = QStringLiteral("abcdefghijklmno");
const QString k16 = k15 + QStringLiteral("p");

TEST(PasswordDialog, LeavingAFieldRunsItsCheck)
{
    // A case types first, then presses Return. Only when second is set does it type second and
    // press Tab. The expectations are checked after that last leave.
    struct Case
    {
        const char* what;
        QString first;
        std::optional<QString> second; // typed after leaving the first field
        QStringList messages;
        int focusedField; // 0 first, 1 second, after the last leave
    };
    // In "equal confirmation" the first field holds k15 and the confirmation holds k15.toUpper().
    // They compare equal because the fields upper-case typed text, as
    // FieldsShowHashesOfUpperCaseText shows.
    const Case cases[] = {
        {"empty new password", QString(), std::nullopt, {PasswordChange::Invalid}, 0},
        {"sixteen characters", k16, std::nullopt, {PasswordChange::TooLong}, 0},
        {"fifteen characters", k15, std::nullopt, {}, 1},
        {"empty confirmation", QStringLiteral("nova"), QString(), {PasswordChange::Invalid}, 1},
        {"sixteen in the confirmation", QStringLiteral("nova"), k16, {PasswordChange::TooLong}, 1},
        // A confirmation that differs sends the focus back to the first field.
        {"different confirmation",
         QStringLiteral("nova"),
         QStringLiteral("novo"),
         {PasswordChange::Mismatch},
         0},
        // Equal: the buttons take no focus, so Enter wraps to the first field.
        {"equal confirmation", k15, k15.toUpper(), {}, 0},
    };
    // Each case builds its own RecordingDialogs and form, so messages, beeps and focus from one
    // case cannot carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDialogs dialogs;
        TALTERFPASS form(FormEnvironment{&dialogs, QStringLiteral("Ruvovovided (ensaio)")});
        ASSERT_TRUE(showActive(form));
        ASSERT_EQ(focused(), form.newPasswordField());
        QTest::keyClicks(focused(), c.first);
        // Return leaves the first field and runs its check. When that check refuses, focus stays
        // on field 0, so the first three cases never reach the confirmation.
        press(Qt::Key_Return);
        if (c.second) {
            ASSERT_EQ(focused(), form.confirmationField());
            QTest::keyClicks(focused(), *c.second);
            // The confirmation is left with Tab, not Return. A mismatch then sends focus back to
            // field 0.
            press(Qt::Key_Tab);
        }
        EXPECT_EQ(dialogs.messages, c.messages);
        // Each refusal gives one message and one beep, so the beep count equals the message count:
        // 0 or 1 here.
        EXPECT_EQ(dialogs.beeps, c.messages.size());
        EXPECT_EQ(focused(), c.focusedField == 0 ? form.newPasswordField() : form.confirmationField());
        EXPECT_EQ(form.checkFailed(), !c.messages.isEmpty());
        EXPECT_TRUE(form.isVisible());
        // Leaving fields never closes the dialog, even after a passing check. Only the buttons
        // change dialogResult().
        EXPECT_EQ(form.dialogResult(), TALTERFPASS::Result::Open);
    }
}

TEST(PasswordDialog, FieldsShowHashesOfUpperCaseText)
{
    RecordingDialogs dialogs;
    TALTERFPASS form(FormEnvironment{&dialogs, QString()});
    ASSERT_TRUE(showActive(form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alteração de Palavra Passe"));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // "nOva1" is typed as five keys. text() holds the upper-cased "NOVA1" and displayText() shows
    // one '#' per character.
    QTest::keyClicks(form.newPasswordField(), QStringLiteral("nOva1"));
    EXPECT_EQ(form.newPasswordField()->text(), QStringLiteral("NOVA1"));
    EXPECT_EQ(form.newPasswordField()->displayText(), QStringLiteral("#####"));
    EXPECT_EQ(form.confirmButton()->toolTip(), QStringLiteral("Confirmar Alteração"));
    EXPECT_EQ(form.cancelButton()->toolTip(), QStringLiteral("Cancelar Alteração"));
}

TEST(PasswordDialog, ConfirmarRunsBothChecksAndAnularClosesWithoutThem)
{
    RecordingDialogs dialogs;
    TALTERFPASS form(FormEnvironment{&dialogs, QString()});
    ASSERT_TRUE(showActive(form));
    QTest::keyClicks(focused(), QStringLiteral("nova"));
    press(Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("novo"));
    // The button takes no focus: the confirmation was not left, Confirmar checks it.
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    // Confirmar checks the confirmation that was never left. It reports Mismatch and puts focus on
    // the first field, as Tab would have done.
    EXPECT_EQ(dialogs.messages, QStringList{PasswordChange::Mismatch});
    EXPECT_EQ(focused(), form.newPasswordField());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.dialogResult(), TALTERFPASS::Result::Open);

    // The first field emptied: Confirmar stops at its check.
    form.newPasswordField()->clear();
    // The confirmation still holds "NOVO", but with the first field empty the result is Invalid,
    // per the existing note that Confirmar stops there.
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.last(), PasswordChange::Invalid);
    EXPECT_EQ(focused(), form.newPasswordField());
    EXPECT_TRUE(form.isVisible());

    // Typing "novo" again makes both fields equal, so the third click passes both checks and
    // closes the dialog as Confirmed.
    QTest::keyClicks(form.newPasswordField(), QStringLiteral("novo"));
    // Messages are cleared so that the check at the next click sees only what that click produced.
    dialogs.messages.clear();
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form.dialogResult(), TALTERFPASS::Result::Confirmed);
    // newPassword() returns the upper-cased text, not what was typed.
    EXPECT_EQ(form.newPassword(), QStringLiteral("NOVO"));
    EXPECT_FALSE(form.isVisible());

    // Anular with a field that would be refused: no check, no message.
    RecordingDialogs quiet;
    // A separate recorder proves that Anular itself produces nothing, independent of the messages
    // above.
    TALTERFPASS cancelled(FormEnvironment{&quiet, QString()});
    ASSERT_TRUE(showActive(cancelled));
    // Only the confirmation is filled and the first field stays empty, which the first field's
    // check would refuse if Anular ran it.
    QTest::keyClicks(cancelled.confirmationField(), QStringLiteral("outra"));
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.dialogResult(), TALTERFPASS::Result::Cancelled);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_TRUE(quiet.messages.isEmpty());
    EXPECT_EQ(quiet.beeps, 0);
}

// users.password() is unwrapped twice. The outer result is tested, then the inner optional. If
// either is empty the function returns an empty QString, so a missing user compares like an unset
// password.
QString storedPassword(QSqlDatabase company)
{
    UserRightsGateway users(company);
    const auto stored = users.password(QStringLiteral("ANA"));
    return stored && stored->has_value() ? **stored : QString();
}

TEST(PasswordDialog, RunStoresTheConfirmedPasswordAndACancelWritesNothing)
{
    TestInstallation inst(Backend::Sqlite);
    inst.config.passwordHashCost = QStringLiteral("minimum");
    RecordingDialogs dialogs;
    // run() below needs the session's context, so the test stops if opening fails and prints the
    // failure text.
    SessionOpenResult r =
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs);
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    // owner is the widget passed to TALTERFPASS::run as its parent.
    QWidget owner;

    // Both fields filled, then Anular: nothing is written.
    const QString original = storedPassword(inst.company->db());
    {
        // run() shows the dialog modally and blocks. ModalAnswer's timer fires inside that modal
        // loop and answers it. Each answerer lives in its own block, so its timer is gone before
        // the next run starts and never acts on the second dialog.
        ModalAnswer<TALTERFPASS> answer([](TALTERFPASS& form) {
            QTest::keyClicks(form.newPasswordField(), QStringLiteral("outra"));
            QTest::keyClicks(form.confirmationField(), QStringLiteral("outra"));
            QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        });
        // Anular makes run() return false, and answered()==1 confirms that exactly one dialog was
        // shown and handled.
        EXPECT_FALSE(TALTERFPASS::run(owner, *r.context));
        EXPECT_EQ(answer.answered(), 1);
    }
    EXPECT_EQ(storedPassword(inst.company->db()), original);

    {
        ModalAnswer<TALTERFPASS> answer([](TALTERFPASS& form) {
            QTest::keyClicks(form.newPasswordField(), QStringLiteral("nova"));
            // Return runs the first field's check and moves on. The confirmation is then typed
            // straight into its widget, and Confirmar checks it.
            press(Qt::Key_Return);
            QTest::keyClicks(form.confirmationField(), QStringLiteral("nova"));
            QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(TALTERFPASS::run(owner, *r.context));
        EXPECT_EQ(answer.answered(), 1);
    }
    const QString stored = storedPassword(inst.company->db());
    // The stored value is a hash that matches "NOVA" but not the typed "nova", so the text is
    // upper-cased before hashing. Another password also fails to match.
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("NOVA")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("nova")));
    EXPECT_FALSE(PasswordHash::verify(stored, QStringLiteral("SEGREDO")));
    // A successful change shows no information message and no error.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

} // namespace
