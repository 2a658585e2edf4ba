// The launcher's row keeps the same text on every backend: values longer than their columns are cut.
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Checks on each backend that LauncherRow::write cuts the workstation, user and password to their
// column widths before storing them. The widths are 30, 10 and 15 characters. Each case writes
// into a fresh general database twice, reads the one row back with plain SQL, and then reads it
// through LauncherRow::read using the uncut workstation name.
class LauncherRowTest : public ::testing::TestWithParam<Backend>
{
};

// One case: the three values handed to the writer and the three texts expected in PARAMUTIL
// afterwards.
struct WidthCase
{
    const char* name;
    const char *workstation, *user, *password; // as given to the writer
    const char *storedWorkstation, *storedUser, *storedPassword;
};

TEST_P(LauncherRowTest, LongValuesAreStoredCutToTheirColumns)
{
    // The widths come from the second case: "P2345…890" is 30 characters, "U234567890" is 10 and
    // "S23456789012345" is 15. The third case adds one character to each and expects the same
    // stored texts. In the last case "palavra-passe-é" is 15 characters with "é" counted as one,
    // so the cut is by characters, not by UTF-8 bytes.
    const WidthCase cases[] = {
        {"short values as given", "POSTO1", "ANA", "SEGREDO", "POSTO1", "ANA", "SEGREDO"},
        {"exactly the widths", "P23456789012345678901234567890", "U234567890", "S23456789012345",
         "P23456789012345678901234567890", "U234567890", "S23456789012345"},
        {"one past the widths", "P234567890123456789012345678901", "U2345678901", "S234567890123456",
         "P23456789012345678901234567890", "U234567890", "S23456789012345"},
        {"a long typed password with accents", "POSTO-DE-TRABALHO-DA-CONTABILIDADE", "ADMINISTRADOR",
         "palavra-passe-é-muito-longa", "POSTO-DE-TRABALHO-DA-CONTABILI", "ADMINISTRA", "palavra-passe-é"},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so the single-row check below sees only this case's
        // writes.
        TempDatabase general(GetParam(), QStringLiteral("geral"));
        ASSERT_TRUE(succeeded(SchemaSteps::createGeneral(general.db())));
        const LauncherEntry entry{
            QString::fromUtf8(c.workstation), QString::fromUtf8(c.user), 1,
            QStringLiteral("2008"),           QDate(2008, 6, 30),        QString::fromUtf8(c.password)};
        // Written twice: the second write replaces the row the first one left.
        for (int i = 0; i < 2; ++i) {
            const auto written = LauncherRow::write(general.db(), entry);
            ASSERT_TRUE(written) << written.error().toStdString();
        }

        QSqlQuery q(general.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COMP_NAME, UTIL, PASSWOR FROM PARAMUTIL")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.storedWorkstation));
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.storedUser));
        EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(c.storedPassword));
        // Writing the same workstation twice must not leave a second row.
        EXPECT_FALSE(q.next()) << "one row per workstation";

        // Read back by the name as given, the row is found.
        const auto row = LauncherRow::read(general.db(), entry.workstation);
        // The read returns a result that may hold a row: first the read itself must succeed, then
        // a row must be there.
        ASSERT_TRUE(row.has_value()) << row.error().toStdString();
        ASSERT_TRUE(row->has_value());
        // The user comes back in its cut form, since that is what the column holds.
        EXPECT_EQ((*row)->user, QString::fromUtf8(c.storedUser));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LauncherRowTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
