// The "Empresa e Data" values: the session row of the user, not the calendar's working date.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/shell/CompanyAndDate.h"
#include "SrcRirivoderov/shell/SessionOpener.h"

#include <gtest/gtest.h>

namespace {

class CompanyAndDateTest : public ::testing::TestWithParam<Backend>
{
protected:
    TestInstallation inst{GetParam()};
    RecordingDialogs dialogs;
};

TEST_P(CompanyAndDateTest, ShowsTheUsersSessionRowAndChangesNothing)
{
    // Two users have session rows; the second one, with a lower-case code, opens the session.
    inst.addCompany(2, QStringLiteral("Empresa Dois, Lda"), QStringLiteral("EMP0001"));
    ASSERT_TRUE(
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs).ok());
    inst.addUtilPassword(QStringLiteral("rui"), 2, inst.databaseUser());
    inst.addUser(QStringLiteral("rui"), QStringLiteral("DELE"));
    inst.setLauncher(QStringLiteral("rui"), 2, QStringLiteral("2009"), QDate(2009, 6, 30), QString());
    ASSERT_TRUE(inst.logIn(QStringLiteral("DELE")));
    SessionOpenResult r =
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs);
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    AppContext& ctx = *r.context;
    DataSet& rows = ctx.modules->empresas.PARAMTMP;
    ASSERT_EQ(rows.rowCount(), 2);

    // The calendar moves the working date; the data set stands on the other user's row.
    ctx.session.chooseDay(QDate(2010, 1, 2));
    ASSERT_TRUE(rows.locate({{QStringLiteral("UTIL"), QStringLiteral("ANA")}}));
    const int current = rows.currentRow();

    const CompanyAndDate shown = CompanyAndDate::of(ctx);
    EXPECT_EQ(shown.companyName, QStringLiteral("Empresa Dois, Lda"));
    EXPECT_EQ(shown.date, QStringLiteral("30/06/2009"));
    EXPECT_EQ(shown.user, QStringLiteral("RUI"));

    EXPECT_EQ(rows.currentRow(), current);
    EXPECT_FALSE(rows.updatesPending());
    EXPECT_EQ(rows.state(), DataSet::State::Browse);
    EXPECT_EQ(ctx.session.workingDate.date(), QDate(2010, 1, 2));
    EXPECT_EQ(ctx.session.companyNumber, 2);
}

TEST_P(CompanyAndDateTest, WithoutTheSessionRowOnlyTheUserShows)
{
    SessionOpenResult r =
        SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs);
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    // Another application's row of the same user is not the session row.
    DataSet& rows = r.context->modules->empresas.PARAMTMP;
    ASSERT_TRUE(rows.edit());
    ASSERT_TRUE(rows.setValue(QStringLiteral("APLICACAO"), QStringLiteral("TOLVANE")));
    ASSERT_TRUE(rows.post());
    const CompanyAndDate shown = CompanyAndDate::of(*r.context);
    EXPECT_EQ(shown.companyName, QString());
    EXPECT_EQ(shown.date, QString());
    EXPECT_EQ(shown.user, QStringLiteral("ANA"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyAndDateTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
