// The "Empresa e Data" dialog over an open session: the session row read only, and nothing changed by it.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"
#include "tests/ui/ModalAnswer.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/ui/GERP002.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The user's session row as stored, every column.
QStringList sessionRow(QSqlDatabase company)
{
    // Looks up the row for user ANA under this application's name. The lookup yields an outer
    // optional holding an optional row, so a failed lookup and a missing row both leave the list
    // empty.
    UserRightsGateway rows(company);
    const auto row = rows.sessionRow(QStringLiteral("ANA"), SessionContext::ApplicationName);
    QStringList values;
    if (row && row->has_value()) {
        // Column names come from the IMBPARAMTMP table definition, so both snapshots list their
        // values in the same order and can be compared element by element.
        for (const QString& column : UserRightsGateway::columns(UserRightsTable::IMBPARAMTMP).names())
            values << (*row)->value(column).toString();
    }
    return values;
}

TEST(CompanyAndDateDialog, ShowsTheSessionRowReadOnlyAndSairClosesItChangingNothing)
{
    TestInstallation inst(Backend::Sqlite);
    RecordingDialogs dialogs;
    SessionOpenResult r =
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs);
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    AppContext& ctx = *r.context;
    // A day chosen in the calendar changes the session's working date, not the row the dialog shows.
    ctx.session.chooseDay(QDate(2011, 5, 4));
    // The snapshot is taken after chooseDay, so the final comparison measures only what the dialog
    // itself did to the stored row. The non-empty check stops two empty lists from passing as
    // equal.
    const QStringList before = sessionRow(inst.company->db());
    ASSERT_FALSE(before.isEmpty());

    QStringList shown;
    QWidget owner;
    // The lambda runs against the form once it is shown modally. answered() later confirms that it
    // ran exactly once and did not hang.
    ModalAnswer<TGERF002> answer([&](TGERF002& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Empresa e Data"));
        EXPECT_EQ(form.parentWidget(), &owner);
        for (QLineEdit* field : {form.companyField(), form.dateField(), form.userField()}) {
            EXPECT_TRUE(field->isReadOnly());
            // The keys are typed after the read-only check. The text read next must still be the
            // stored value, which proves the keystrokes were dropped.
            QTest::keyClicks(field, QStringLiteral("X"));
            shown << field->text();
        }
        EXPECT_EQ(form.closeButton()->text(), QStringLiteral("&Sair"));
        EXPECT_EQ(form.closeButton()->toolTip(), QStringLiteral("Terminar "));
        EXPECT_EQ(form.statusText(0), QStringLiteral("Ruvovovided (ensaio)"));
        // Clicking Sair ends the modal loop, so run returns and the assertions below can execute.
        QTest::mouseClick(form.closeButton(), Qt::LeftButton);
    });
    TGERF002::run(owner, ctx);

    EXPECT_EQ(answer.answered(), 1);
    // The fields hold the company name, the stored date in day/month/year form, and the user code,
    // in the order the loop visited them.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Empresa Um"), QStringLiteral("15/03/2008"),
                                  QStringLiteral("ANA")}));
    // The recording stub saw no message box and no beep, so closing raised no warnings.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_EQ(sessionRow(inst.company->db()), before);
    // No edit is staged on the PARAMTMP dataset either, so nothing could be written back later.
    EXPECT_FALSE(ctx.modules->empresas.PARAMTMP.updatesPending());
    EXPECT_EQ(ctx.session.workingDate.date(), QDate(2011, 5, 4));
    EXPECT_EQ(ctx.session.companyNumber, 1);
}

} // namespace
