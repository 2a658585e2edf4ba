// The transaction guard on every test backend: commit, rollback on leaving, nesting inside an open
// transaction.
#include "platform/data/TransactionGuard.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each TEST_P below runs once per backend listed by testBackends(). Before each run, SetUp makes a
// temporary database with one table, GUARDED. Its primary key N lets each number be inserted at
// most once.
class TransactionGuardTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // SetUp creates the temporary database and table anew for every test. So rows one test
        // leaves behind never reach another.
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("guard"));
        execOrFail(db(), QStringLiteral("CREATE TABLE GUARDED (N INTEGER NOT NULL PRIMARY KEY)"));
    }

    // Every helper and every guard in a test gets the connection through db(). Transactions belong
    // to a connection, which is why the guards below find each other's open transactions.
    QSqlDatabase db() const { return m_temp->db(); }

    void insert(int n)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("INSERT INTO GUARDED (N) VALUES (?)"));
        q.addBindValue(n);
        // ASSERT_TRUE inside a void helper leaves only insert, not the calling test. The failure
        // is recorded, and the test goes on.
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The query sorts by N, so comparisons with lists such as {1, 3} do not depend on the order in
    // which a backend returns rows.
    QList<int> rows()
    {
        QList<int> l;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT N FROM GUARDED ORDER BY N")))
            << q.lastError().text().toStdString();
        while (q.next())
            l << q.value(0).toInt();
        return l;
    }

    bool inTransaction()
    {
        // A failed query is recorded as a test failure and then read as false through value_or.
        const Expected<bool> inside = SqlDialect::of(db()).inTransaction(db());
        EXPECT_TRUE(succeeded(inside));
        return inside.value_or(false);
    }

    std::unique_ptr<TempDatabase> m_temp;
};

TEST_P(TransactionGuardTest, CommitKeepsTheWorkAndLeavingWithoutItUndoesIt)
{
    // The same steps run twice: once committing, once leaving the scope without a commit. The
    // DELETE empties whatever the first pass kept, so both passes start from an empty table.
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "left without commit");
        execOrFail(db(), QStringLiteral("DELETE FROM GUARDED"));
        {
            TransactionGuard guard(db());
            ASSERT_TRUE(succeeded(guard.begun()));
            // No transaction is open here, so the guard starts its own and is not nested. That is
            // why inTransaction is already true right after begun.
            EXPECT_FALSE(guard.nested());
            EXPECT_TRUE(inTransaction());
            insert(1);
            insert(2);
            if (commit) {
                ASSERT_TRUE(succeeded(guard.commit()));
                // The commit closes the transaction at once, before the guard's destructor runs.
                EXPECT_FALSE(inTransaction());
            }
        }
        // With a commit the rows are {1, 2}. Without one, leaving the scope undoes both inserts
        // and leaves an empty list.
        EXPECT_EQ(rows(), commit ? (QList<int>{1, 2}) : QList<int>{});
        EXPECT_FALSE(inTransaction());
    }
}

TEST_P(TransactionGuardTest, ARefusedCommitRollsBackAndSaysWhy)
{
    // A deferred reference is checked at the commit only.
    if (GetParam() == Backend::Sqlite)
        execOrFail(db(), QStringLiteral("PRAGMA foreign_keys = ON"));
    // CHILD's reference is deferred, so an insert naming a missing PARENT row passes at first and
    // is refused only when the transaction commits.
    execOrFail(db(), QStringLiteral("CREATE TABLE PARENT (N INTEGER NOT NULL PRIMARY KEY)"));
    execOrFail(db(),
               QStringLiteral("CREATE TABLE CHILD (N INTEGER REFERENCES PARENT (N) DEFERRABLE INITIALLY "
                              "DEFERRED)"));
    {
        TransactionGuard guard(db());
        ASSERT_TRUE(succeeded(guard.begun()));
        insert(1);
        // PARENT has no row 7, yet this insert succeeds; the violation surfaces only in
        // guard.commit().
        execOrFail(db(), QStringLiteral("INSERT INTO CHILD (N) VALUES (7)"));
        const Expected<void> committed = guard.commit();
        ASSERT_FALSE(committed);
        EXPECT_TRUE(committed.error().startsWith(QStringLiteral("Não foi possível confirmar a transacção: ")))
            << committed.error().toStdString();
        // Nothing is left to roll back, and no transaction is left open.
        EXPECT_FALSE(inTransaction());
    }
    // Row 1 is gone too, so the refused commit undid all of the guard's work.
    EXPECT_EQ(rows(), QList<int>{});
    // A new guard on the same connection begins and commits normally, which shows the failed
    // commit left the connection usable.
    TransactionGuard again(db());
    ASSERT_TRUE(succeeded(again.begun()));
    insert(2);
    ASSERT_TRUE(succeeded(again.commit()));
    EXPECT_EQ(rows(), QList<int>{2});
}

TEST_P(TransactionGuardTest, InsideAnOpenTransactionTheGuardIsASavepointOfIt)
{
    // The outer transaction's owner decides what stays: its rollback undoes a guard's committed work too.
    for (bool outerCommits : {true, false}) {
        SCOPED_TRACE(outerCommits ? "outer transaction committed" : "outer transaction rolled back");
        execOrFail(db(), QStringLiteral("DELETE FROM GUARDED"));
        // The outer transaction is opened directly on the connection, outside any guard, so each
        // guard below finds it open and reports nested().
        ASSERT_TRUE(db().transaction()) << db().lastError().text().toStdString();
        insert(1);
        {
            TransactionGuard guard(db());
            ASSERT_TRUE(succeeded(guard.begun()));
            EXPECT_TRUE(guard.nested());
            insert(2);
            QSqlQuery refused(db());
            // This statement fails inside the guard. Leaving the guard then undoes only back to
            // the guard's savepoint, which is what lets insert(3) below succeed on every backend.
            EXPECT_FALSE(refused.exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE (N) VALUES (1)")));
        }
        // Undone to the guard's savepoint only; the outer transaction goes on, PostgreSQL's too.
        EXPECT_TRUE(inTransaction());
        insert(3);
        {
            TransactionGuard guard(db());
            ASSERT_TRUE(succeeded(guard.begun()));
            EXPECT_TRUE(guard.nested());
            insert(4);
            ASSERT_TRUE(succeeded(guard.commit()));
        }
        EXPECT_TRUE(inTransaction());
        ASSERT_TRUE(outerCommits ? db().commit() : db().rollback()) << db().lastError().text().toStdString();
        // With an outer commit the rows are {1, 3, 4}: 2 was undone when the first guard was left.
        // With an outer rollback every row goes, including 4, which its guard had committed.
        EXPECT_EQ(rows(), outerCommits ? (QList<int>{1, 3, 4}) : QList<int>{});
    }
}

TEST_P(TransactionGuardTest, NestedGuardsUndoOnlyTheirOwnWork)
{
    {
        TransactionGuard outer(db());
        ASSERT_TRUE(succeeded(outer.begun()));
        EXPECT_FALSE(outer.nested());
        insert(1);
        {
            // This guard is left without a commit, so only row 2 is undone; row 1 stays in the
            // outer transaction.
            TransactionGuard left(db());
            ASSERT_TRUE(succeeded(left.begun()));
            EXPECT_TRUE(left.nested());
            insert(2);
        }
        {
            TransactionGuard kept(db());
            ASSERT_TRUE(succeeded(kept.begun()));
            insert(3);
            {
                // The innermost guard is left without a commit and undoes only row 4; kept then
                // commits row 3.
                TransactionGuard innermost(db());
                ASSERT_TRUE(succeeded(innermost.begun()));
                insert(4);
            }
            ASSERT_TRUE(succeeded(kept.commit()));
        }
        ASSERT_TRUE(succeeded(outer.commit()));
    }
    // 2 and 4 were undone by their own guards, while 1 and 3 were committed through outer, giving
    // {1, 3}.
    EXPECT_EQ(rows(), (QList<int>{1, 3}));
    EXPECT_FALSE(inTransaction());
}

TEST_P(TransactionGuardTest, AskingLeavesTheConnectionAsItWas)
{
    EXPECT_FALSE(inTransaction());
    // Asking opened nothing: a transaction begins, and its rollback undoes what followed.
    ASSERT_TRUE(db().transaction()) << db().lastError().text().toStdString();
    EXPECT_TRUE(inTransaction());
    insert(1);
    EXPECT_TRUE(inTransaction());
    // After the rollback no rows remain. So insert(1) ran in the transaction that
    // db().transaction() opened, not in one started by asking.
    ASSERT_TRUE(db().rollback());
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(rows(), QList<int>{});
    ASSERT_TRUE(db().transaction());
    insert(2);
    ASSERT_TRUE(db().commit());
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(rows(), QList<int>{2});
}

TEST_P(TransactionGuardTest, AConnectionNotOpenCannotBegin)
{
    const QString name = QStringLiteral("guard_not_open");
    {
        // cloneDatabase copies the connection's settings under a new name but does not open the
        // copy, so the guard cannot begin.
        QSqlDatabase closed = QSqlDatabase::cloneDatabase(db(), name);
        TransactionGuard guard(closed);
        ASSERT_FALSE(guard.begun());
        EXPECT_TRUE(
            guard.begun().error().startsWith(QStringLiteral("Não foi possível iniciar a transacção: ")))
            << guard.begun().error().toStdString();
        // The error names the connection, here guard_not_open.
        EXPECT_TRUE(guard.begun().error().contains(name)) << guard.begun().error().toStdString();
        // A guard that never began returns its begin error from commit as well.
        EXPECT_EQ(guard.commit().error(), guard.begun().error());
    }
    // The block above ends first, so closed and the guard, which both hold the connection, are
    // gone before Qt removes it.
    QSqlDatabase::removeDatabase(name);
}

// BackendName gives each backend's instance of the suite its name.
INSTANTIATE_TEST_SUITE_P(Backends, TransactionGuardTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
