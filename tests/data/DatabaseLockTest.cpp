// The locks several processes honour on one database: the exclusive lock on every backend, and the SQLite
// write turn that lets a short write through while a long writer commits batch after batch.
#include "platform/data/DatabaseLock.h"
#include "platform/data/TransactionGuard.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class DatabaseLockTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("locks")); }
    void TearDown() override
    {
        for (const QString& name : m_extra)
            QSqlDatabase::removeDatabase(name);
    }

    // A connection of "another workstation".
    QSqlDatabase other()
    {
        const QString name = QStringLiteral("locks_other_%1").arg(m_extra.size());
        m_extra << name;
        return m_temp->connectAgain(name);
    }

    std::unique_ptr<TempDatabase> m_temp;
    QStringList m_extra;
};

TEST_P(DatabaseLockTest, OnlyOneConnectionHoldsTheLockUntilItReleases)
{
    QSqlDatabase second = other();
    auto first = DatabaseLock::tryTake(m_temp->db(), 1);
    ASSERT_TRUE(first) << first.error().toStdString();
    ASSERT_TRUE(first->has_value());
    EXPECT_TRUE((*first)->held());

    auto refused = DatabaseLock::tryTake(second, 1);
    ASSERT_TRUE(refused) << refused.error().toStdString();
    EXPECT_FALSE(refused->has_value()) << "a second holder while the first holds the lock";

    auto otherKey = DatabaseLock::tryTake(second, 2);
    ASSERT_TRUE(otherKey && otherKey->has_value()) << "another key is another lock";

    (*first)->release();
    auto after = DatabaseLock::tryTake(second, 1);
    ASSERT_TRUE(after) << after.error().toStdString();
    EXPECT_TRUE(after->has_value()) << "released, the lock goes to the next who asks";
}

TEST_P(DatabaseLockTest, WaitingAnnouncesItselfOnceAndGivesUpWhenTold)
{
    QSqlDatabase second = other();
    auto holder = DatabaseLock::tryTake(m_temp->db(), 1);
    ASSERT_TRUE(holder && holder->has_value());

    int announced = 0, asked = 0;
    DatabaseLock::Wait w;
    w.onWaiting = [&]() { ++announced; };
    w.stopWaiting = [&]() { return ++asked >= 3; };
    w.pollMilliseconds = 5;
    auto gaveUp = DatabaseLock::take(second, 1, w);
    ASSERT_TRUE(gaveUp) << gaveUp.error().toStdString();
    EXPECT_FALSE(gaveUp->has_value());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(asked, 3);

    DatabaseLock::Wait noWait;
    noWait.wait = false;
    noWait.onWaiting = [&]() { ++announced; };
    auto atOnce = DatabaseLock::take(second, 1, noWait);
    ASSERT_TRUE(atOnce);
    EXPECT_FALSE(atOnce->has_value());
    EXPECT_EQ(announced, 1) << "not waiting, nothing to announce";

    // Freed while the other waits: the waiter gets it.
    asked = 0;
    w.stopWaiting = [&]() {
        if (++asked == 2)
            (*holder)->release();
        return asked > 50;
    };
    auto got = DatabaseLock::take(second, 1, w);
    ASSERT_TRUE(got) << got.error().toStdString();
    EXPECT_TRUE(got->has_value());
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseLockTest, ::testing::ValuesIn(testBackends()), BackendName());

// A writer that commits batch after batch without a pause, as a long run does, passing the turn between.
// Meanwhile a short write with a busy wait of one second (shorter than the run, longer than a batch) must
// get through. Without the turn SQLite hands the write lock back to the run at once, and the short write
// times out with "database is locked".
TEST(WriteTurnTest, AShortWriteGetsThroughBetweenTheBatchesOfALongOne)
{
    TempDatabase temp(Backend::Sqlite, QStringLiteral("turn"));
    execOrFail(temp.db(), QStringLiteral("PRAGMA journal_mode = WAL"));
    execOrFail(temp.db(), QStringLiteral("CREATE TABLE RUNROWS (N INTEGER NOT NULL)"));
    execOrFail(temp.db(), QStringLiteral("CREATE TABLE SESSIONROW (N INTEGER NOT NULL)"));

    std::atomic<bool> started{false}, stop{false};
    std::atomic<int> batches{0};
    std::thread run([&]() {
        {
            QSqlDatabase db = temp.connectAgain(QStringLiteral("turn_run"));
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
            QElapsedTimer clock;
            clock.start();
            while (!stop && clock.elapsed() < 8000) {
                db.transaction();
                q.exec(QStringLiteral("INSERT INTO RUNROWS (N) VALUES (1)"));
                started = true;
                QElapsedTimer batch;
                batch.start();
                while (batch.elapsed() < 150)
                    q.exec(QStringLiteral("UPDATE RUNROWS SET N = N + 1"));
                db.commit();
                ++batches;
                WriteTurn::pass(db);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("turn_run"));
    });
    while (!started)
        std::this_thread::yield();

    QSqlDatabase shortWriter = temp.connectAgain(QStringLiteral("turn_short"));
    QString failure;
    int written = 0;
    {
        QSqlQuery q(shortWriter);
        q.exec(QStringLiteral("PRAGMA busy_timeout = 1000"));
        for (int i = 0; i < 5 && failure.isEmpty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // somewhere inside a batch
            TransactionGuard guard(shortWriter);
            if (!guard.begun()) {
                failure = guard.begun().error();
                break;
            }
            if (!q.exec(QStringLiteral("INSERT INTO SESSIONROW (N) VALUES (1)"))) {
                failure = q.lastError().text();
                break;
            }
            if (const Expected<void> done = guard.commit(); !done)
                failure = done.error();
            else
                ++written;
        }
    }
    stop = true;
    run.join();
    shortWriter = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("turn_short"));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(written, 5);
    EXPECT_GE(batches.load(), 4) << "the short writes came while the long writer went on committing";
}

} // namespace
