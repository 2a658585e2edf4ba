// The legal maps' work tables: statements, a user's rows cleared alone, rows read back by name in order.
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using T = LegalMapTable;

TEST(LegalMapTablesGatewayStatements, AreWrittenFromTheSchema)
{
    // A user's rows are cleared by UTIL alone, one table at a time.
    EXPECT_EQ(LegalMapTablesGateway::clearUserSql(T::IMBMPLEGREAV),
              QStringLiteral("DELETE FROM IMBMPLEGREAV WHERE UTIL = ?"));
    // The insert lists all 24 columns in schema order, with UTIL first and VALOR05 to VALOR16
    // last.
    EXPECT_EQ(
        LegalMapTablesGateway::columns(T::IMBMPLEGREAV).insertSql(),
        QStringLiteral("INSERT INTO IMBMPLEGREAV (UTIL, CONTA, CODOFIC, TOTREINT, INIUTIL, INIUTILMES, "
                       "ANOAQUI, DESIGNACAO, ANOSPREV, TAXA, TAXAACUM, TAXAACUMANO, VALOR05, VALOR06, "
                       "VALOR07, VALOR08, VALOR09, VALOR10, VALOR11, VALOR12, VALOR13, VALOR14, VALOR15, "
                       "VALOR16) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?)"));
    // Rows are read back ordered by UTIL, CONTA, CODOFIC, INIUTIL and then TOTREINT. This is the
    // line order the builder test expects.
    EXPECT_EQ(
        LegalMapTablesGateway::userRowsSql(T::IMBMPLEGREAV),
        QStringLiteral("SELECT UTIL, CONTA, CODOFIC, TOTREINT, INIUTIL, INIUTILMES, ANOAQUI, DESIGNACAO, "
                       "ANOSPREV, TAXA, TAXAACUM, TAXAACUMANO, VALOR05, VALOR06, VALOR07, VALOR08, VALOR09, "
                       "VALOR10, VALOR11, VALOR12, VALOR13, VALOR14, VALOR15, VALOR16 FROM IMBMPLEGREAV "
                       "WHERE UTIL = ? ORDER BY UTIL, CONTA, CODOFIC, INIUTIL, TOTREINT"));
    // The headings table has only three columns and is ordered by account.
    EXPECT_EQ(
        LegalMapTablesGateway::userRowsSql(T::IMBMAPALEG),
        QStringLiteral("SELECT UTIL, CONTA, DESIGNACAO FROM IMBMAPALEG WHERE UTIL = ? ORDER BY UTIL, CONTA"));
}

// Each backend gets a fresh database named "emp", with the company schema built before the gateway
// is made.
class LegalMapTablesGatewayTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(company.db())));
        gateway = std::make_unique<LegalMapTablesGateway>(company.db());
    }

    // One row of the table for the user, told apart from the user's other rows by n.
    void insert(T table, const QString& user, int n)
    {
        RowValues row = gateway->newRow(table);
        // The account is "42" followed by n, so n = 1 gives "421" and n = 3 gives "423".
        row.set("UTIL", user).set("CONTA", QStringLiteral("42%1").arg(n));
        // The headings table only has UTIL, CONTA and DESIGNACAO, so the line columns are set only
        // for the other two tables.
        if (table != T::IMBMAPALEG)
            row.set("CODOFIC", n).set("TOTREINT", QStringLiteral("N")).set("INIUTIL", QStringLiteral("2001"));
        // Only the entries table has an asset code.
        if (table == T::IMBMAPADET)
            row.set("CODIGO", n);
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        const Expected<void> written = gateway->insert(row);
        ASSERT_TRUE(written) << written.error().toStdString();
    }

    // Returns the accounts of one user's rows in read order. The list is empty if the read fails,
    // and the failure is also recorded.
    QStringList accountsOf(T table, const QString& user)
    {
        const auto rows = gateway->userRows(table, user);
        EXPECT_TRUE(rows) << rows.error().toStdString();
        QStringList accounts;
        if (rows)
            for (const RowValues& row : *rows)
                accounts << row.value(QStringLiteral("CONTA")).toString();
        return accounts;
    }

    TempDatabase company{GetParam(), QStringLiteral("emp")};
    std::unique_ptr<LegalMapTablesGateway> gateway;
};

TEST_P(LegalMapTablesGatewayTest, ClearingAUsersRowsLeavesTheOtherUsersAndTablesAlone)
{
    const T tables[] = {T::IMBMAPALEG, T::IMBMPLEGREAV, T::IMBMAPADET};
    for (T table : tables) {
        insert(table, QStringLiteral("ANA"), 1);
        insert(table, QStringLiteral("ANA"), 2);
        insert(table, QStringLiteral("RUI"), 3);
    }
    // Each table is cleared for ANA in turn, and all three tables are checked after every clear.
    for (T cleared : tables) {
        SCOPED_TRACE(LegalMapTablesGateway::columns(cleared).tableName().toStdString());
        const Expected<void> done = gateway->clearUser(cleared, QStringLiteral("ANA"));
        ASSERT_TRUE(done) << done.error().toStdString();
        for (T table : tables) {
            // Only the cleared table loses ANA's rows. RUI's "423" stays in every table.
            const QStringList ana =
                table == cleared ? QStringList() : QStringList{QStringLiteral("421"), QStringLiteral("422")};
            EXPECT_EQ(accountsOf(table, QStringLiteral("ANA")), ana);
            EXPECT_EQ(accountsOf(table, QStringLiteral("RUI")), QStringList{QStringLiteral("423")});
        }
        // ANA's rows back, for the next table's turn.
        insert(cleared, QStringLiteral("ANA"), 1);
        // ANA's rows are restored so the next table's turn starts from the same state.
        insert(cleared, QStringLiteral("ANA"), 2);
    }
}

TEST_P(LegalMapTablesGatewayTest, RowsComeBackByNameInTheMapsOrderWithTheirNulls)
{
    struct Line
    {
        const char* conta;
        int codofic;
        const char* iniutil;
        const char* totreint;
    };
    // Inserted out of order; read back by account as text ("10" before "9"), official code, start of use, and
    // TOTREINT last.
    const Line inserted[] = {
        {"9", 1, "1999", "N"},  {"10", 2, "2001", "S"}, {"10", 2, "2001", "N"},
        {"10", 2, "1998", "S"}, {"10", 1, "2005", "N"},
    };
    // With CONTA compared as text, "10" sorts before "9". The two rows ("10", 2, "2001") differ
    // only in TOTREINT.
    const char* expected[][3] = {
        {"10", "1", "2005"}, {"10", "2", "1998"}, {"10", "2", "2001"},
        {"10", "2", "2001"}, {"9", "1", "1999"},
    };
    // n is the insertion position, 1 to 5. It sets TAXA to 11.5 + n and VALOR16 to 1000.25 × n, so
    // each row read back can be traced to its insert.
    int n = 0;
    for (const Line& l : inserted) {
        ++n;
        RowValues row = gateway->newRow(T::IMBMPLEGREAV);
        row.set("UTIL", QStringLiteral("ANA"))
            .set("CONTA", QString::fromLatin1(l.conta))
            .set("CODOFIC", l.codofic)
            .set("INIUTIL", QString::fromLatin1(l.iniutil))
            .set("TOTREINT", QString::fromLatin1(l.totreint))
            .set("INIUTILMES", 7)
            .set("DESIGNACAO", QStringLiteral("Equipamento básico"))
            .set("TAXA", 11.5 + n)
            .set("VALOR16", 1000.25 * n);
        const Expected<void> written = gateway->insert(row);
        ASSERT_TRUE(written) << written.error().toStdString();
    }

    const auto rows = gateway->userRows(T::IMBMPLEGREAV, QStringLiteral("ANA"));
    ASSERT_TRUE(rows) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), std::size(expected));
    for (std::size_t i = 0; i < rows->size(); ++i) {
        SCOPED_TRACE(i);
        const RowValues& row = rows->at(i);
        EXPECT_EQ(row.value(QStringLiteral("CONTA")).toString(), QString::fromLatin1(expected[i][0]));
        EXPECT_EQ(row.value(QStringLiteral("CODOFIC")).toString(), QString::fromLatin1(expected[i][1]));
        EXPECT_EQ(row.value(QStringLiteral("INIUTIL")).toString(), QString::fromLatin1(expected[i][2]));
        EXPECT_EQ(row.value(QStringLiteral("DESIGNACAO")).toString(), QStringLiteral("Equipamento básico"));
        EXPECT_EQ(row.value(QStringLiteral("INIUTILMES")).toInt(), 7);
        // Columns never set on insert come back NULL.
        for (const char* unset : {"ANOAQUI", "ANOSPREV", "TAXAACUM", "TAXAACUMANO", "VALOR05", "VALOR15"})
            EXPECT_TRUE(row.value(QLatin1String(unset)).isNull()) << unset;
    }
    // Within the same account, code and start of use, TOTREINT "N" comes before "S".
    EXPECT_EQ(rows->at(2).value(QStringLiteral("TOTREINT")).toString(), QStringLiteral("N"));
    EXPECT_EQ(rows->at(3).value(QStringLiteral("TOTREINT")).toString(), QStringLiteral("S"));
    // Each value came back with its own row: the third row inserted ("10", 2, "2001", "N") holds 3 × 1000.25.
    EXPECT_DOUBLE_EQ(rows->at(2).value(QStringLiteral("VALOR16")).toDouble(), 3000.75);
    // The same third row's TAXA is 11.5 + 3 = 14.5.
    EXPECT_DOUBLE_EQ(rows->at(2).value(QStringLiteral("TAXA")).toDouble(), 14.5);
}

// One instance per backend listed by testBackends, each named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, LegalMapTablesGatewayTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
