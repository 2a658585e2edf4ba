// Connection settings per engine.
#include "platform/data/ConnectionSetup.h"

#include <QSqlQuery>

namespace {

// The connection's own page cache, in KiB (PRAGMA cache_size takes a negative number for KiB).
const qint64 connectionCacheKiB = 16384;
// The page cache per 100,000 assets of a long pass.
const qint64 passCacheKiBPer100000 = 16384;

bool isSqlite(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

} // namespace

namespace ConnectionSetup {

void configure(const QSqlDatabase& db)
{
    if (!isSqlite(db))
        return;
    QSqlQuery q(db);
    // Several programs may share the file: wait for a writer instead of failing at once.
    q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // 16 MB of page cache (SQLite's default is 2 MB): a run's window of records, marks and history rows
    // stays in memory between reading it and writing it back, instead of being read again from the file.
    q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-connectionCacheKiB));
}

void growPageCacheFor(const QSqlDatabase& db, qint64 assets)
{
    if (!isSqlite(db))
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA cache_size")) || !q.next())
        return;
    const qint64 current = q.value(0).toLongLong();
    q.finish();
    // A negative size counts KiB; a positive one, pages.
    qint64 currentKiB = -current;
    if (current > 0) {
        if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
            return;
        currentKiB = current * q.value(0).toLongLong() / 1024;
        q.finish();
    }
    const qint64 wanted = assets * passCacheKiBPer100000 / 100000;
    if (wanted > currentKiB)
        q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-wanted));
}

} // namespace ConnectionSetup
