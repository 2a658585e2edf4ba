// Connection settings: what a SQLite connection gets on opening, and the page cache a long pass grows.
#include "platform/data/ConnectionSetup.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QVariant pragma(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA ") + name) || !q.next())
        return {};
    return q.value(0);
}

TEST(ConnectionSetup, SqliteWaitsLogsAheadAndKeepsSixteenMegabytes)
{
    TempDatabase temp(Backend::Sqlite, QStringLiteral("setup"));
    ConnectionSetup::configure(temp.db());
    EXPECT_EQ(pragma(temp.db(), QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(pragma(temp.db(), QStringLiteral("busy_timeout")).toInt(), 10000);
    EXPECT_EQ(pragma(temp.db(), QStringLiteral("cache_size")).toInt(), -16384);
}

TEST(ConnectionSetup, APassOverManyAssetsGrowsThePageCacheAndNeverShrinksIt)
{
    TempDatabase temp(Backend::Sqlite, QStringLiteral("cache"));
    ConnectionSetup::configure(temp.db());
    struct Case
    {
        qint64 assets;
        int cacheSize; // PRAGMA cache_size after the pass: negative KiB
    };
    const Case cases[] = {
        {1000, -16384},   // a small pass keeps the connection's own
        {100000, -16384}, // 16 MB per 100,000
        {300000, -49152}, // grows
        {200000, -49152}, // a smaller pass after it does not shrink it
    };
    for (const Case& c : cases) {
        ConnectionSetup::growPageCacheFor(temp.db(), c.assets);
        EXPECT_EQ(pragma(temp.db(), QStringLiteral("cache_size")).toInt(), c.cacheSize) << c.assets;
    }
    // A size set in pages (of the database's page size) is compared in the same unit.
    QSqlQuery(temp.db()).exec(QStringLiteral("PRAGMA cache_size = 20000")); // 20,000 pages of 4 KiB: 80 MB
    ConnectionSetup::growPageCacheFor(temp.db(), 300000);
    EXPECT_EQ(pragma(temp.db(), QStringLiteral("cache_size")).toInt(), 20000);
}

} // namespace
