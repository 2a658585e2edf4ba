// The access-levels window's data sets without the window: the rows made when a user is selected, the
// chapter's programs as check boxes, and ticks written when the user moves on.
#include "tests/support/AdminInstallation.h"
#include "tests/support/RecordingDialogs.h"

#include "admin/AccessLevelsSets.h"
#include "admin/RightsGridModel.h"
#include "admin/UserAdmin.h"

#include <QAbstractItemModelTester>

namespace {

// Runs once per backend. SetUp adds two chapters of application RIRIVODEROV and a second user BEA,
// so the window has two users and two chapters to move between.
class AccessLevelsSetsTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminInstallation>(GetParam());
        UserRightsGateway chapters(admin->company());
        // Insertion order does not decide the current chapter. After open the test expects "Mapas
        // Legais", which sorts before "Tabelas".
        for (const char* c : {"Tabelas", "Mapas Legais"}) {
            RowValues row = chapters.newRow(UserRightsTable::APLICACAOCAP);
            ASSERT_TRUE(succeeded(
                chapters.insert(row.set("APLICACAO", "RIRIVODEROV").set("CAPITULO", QString::fromUtf8(c)))));
        }
        NewUser bea;
        bea.code = QStringLiteral("BEA");
        bea.name = QStringLiteral("Beatriz"); // after "ANA" by name
        bea.password = QStringLiteral("X");
        ASSERT_TRUE(succeeded(
            UserAdmin::add(admin->company(), bea, QDateTime::currentDateTime(), admin->ctx.hashCost())));
    }

    // The column name cannot be a bound parameter, so it is put into the statement text. The user,
    // program and company are bound values.
    QString stored(const QString& user, const QString& program, const char* right, int company = 1)
    {
        return AdminInstallation::scalar(admin->company(),
                                         QStringLiteral("SELECT %1 FROM APLICACAODET WHERE UTIL = ? AND "
                                                        "PROGRAMA = ? AND EMPNRO = ?")
                                             .arg(QLatin1String(right)),
                                         {user, program, company})
            .toString();
    }
    // Scans the whole data set and returns the first row whose field equals the value, or -1.
    // Callers pass the result straight to moveTo.
    static int rowOf(DataSet* ds, const QString& field, const QString& value)
    {
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field).toString() == value)
                return r;
        return -1;
    }

    std::unique_ptr<AdminInstallation> admin;
    // Collects any error shown by the sets; the test checks at the end that it stayed empty.
    RecordingDialogs dialogs;
};

// Shows that ticks are held in the rights data set until the selected user changes. They are then
// written for that user and company only, and a second company starts from defaults.
TEST_P(AccessLevelsSetsTest, TicksWaitInTheCacheUntilTheUserMovesOnAndStayInTheirCompany)
{
    AccessLevelsSets sets(admin->company(), 1, &dialogs);
    RightsGridModel model(sets.rights());
    // Fatal mode makes any model inconsistency found during the chapter switches and setData calls
    // below end the test at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(succeeded(sets.open()));
    // The first user by name is selected and gets his rows; the first chapter's programs are shown (the six
    // maps and Modelo 32).
    EXPECT_EQ(sets.currentUser(), QStringLiteral("ANA"));
    EXPECT_EQ(sets.currentChapter(), QStringLiteral("Mapas Legais"));
    EXPECT_EQ(model.rowCount(), 7);
    // BEA has no rows before she is selected, because rows are made on selection and not when the
    // window opens.
    EXPECT_EQ(
        AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'BEA'"),
        0);

    ASSERT_TRUE(sets.users()->moveTo(rowOf(sets.users(), "NRO", "BEA")));
    EXPECT_EQ(sets.currentUser(), QStringLiteral("BEA"));
    // Selecting BEA makes one row for every guarded program, across all chapters, not only the
    // current one.
    EXPECT_EQ(
        AdminInstallation::count(admin->company(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'BEA'"),
        int(AccessRights::programs().size()));
    ASSERT_TRUE(sets.chapters()->moveTo(rowOf(sets.chapters(), "CAPITULO", "Tabelas")));
    // Moving to "Tabelas" refills the grid with that chapter's five programs.
    ASSERT_EQ(model.rowCount(), 5);

    const int taxas = rowOf(sets.rights(), "PROGRAMA", "Taxas");
    // Column 5 of the grid is SCANNER and column 1 is ACEDER; column 0 holds the program's name.
    const QModelIndex scanner = model.index(taxas, 5), aceder = model.index(taxas, 1);
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Scanner"));
    // These are BEA's defaults as a user who is not a supervisor: ACEDER granted, SCANNER not.
    EXPECT_EQ(scanner.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(aceder.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_TRUE(model.setData(scanner, Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(aceder, Qt::Unchecked, Qt::CheckStateRole));
    // Column 0 is not a check box, so setting a check state on it is refused.
    EXPECT_FALSE(model.setData(model.index(taxas, 0), Qt::Checked, Qt::CheckStateRole)); // the program's name
    EXPECT_EQ(scanner.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(stored("BEA", "Taxas", "SCANNER"), QStringLiteral("N")); // cached

    // Back to ANA: BEA's ticks are written first.
    ASSERT_TRUE(sets.users()->moveTo(rowOf(sets.users(), "NRO", "ANA")));
    EXPECT_EQ(stored("BEA", "Taxas", "SCANNER"), QStringLiteral("S"));
    EXPECT_EQ(stored("BEA", "Taxas", "ACEDER"), QStringLiteral("N"));
    // ANA's row was made with all rights granted when she was first selected, and BEA's edits do
    // not reach it.
    EXPECT_EQ(stored("ANA", "Taxas", "SCANNER"), QStringLiteral("S")); // her own, a supervisor's
    ASSERT_TRUE(succeeded(sets.close()));

    // The same user in company 2 starts from his defaults.
    AccessLevelsSets other(admin->company(), 2, &dialogs);
    ASSERT_TRUE(succeeded(other.open()));
    ASSERT_TRUE(other.users()->moveTo(rowOf(other.users(), "NRO", "BEA")));
    EXPECT_EQ(stored("BEA", "Taxas", "SCANNER", 2), QStringLiteral("N"));
    EXPECT_EQ(stored("BEA", "Taxas", "ACEDER", 2), QStringLiteral("S"));
    ASSERT_TRUE(succeeded(other.close()));
    // No error dialog was raised anywhere in the flow.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// Runs every test of the suite once per configured backend.
INSTANTIATE_TEST_SUITE_P(Backends, AccessLevelsSetsTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
