// Connection settings per engine.
#include "platform/data/ConnectionSetup.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace ConnectionSetup {

void configure(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery q(db);
    // Several programs may share the file: wait for a writer instead of failing at once.
    q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // 16 MB of page cache (SQLite's default is 2 MB): a run's window of records, marks and history rows
    // stays in memory between reading it and writing it back, instead of being read again from the file.
    q.exec(QStringLiteral("PRAGMA cache_size = -16384"));
}

} // namespace ConnectionSetup
