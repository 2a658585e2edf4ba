// How a connection is set up once it has opened: the same for the programs and the benchmarks.
#pragma once

#include <QSqlDatabase>

namespace ConnectionSetup {

// On SQLite: waiting for another program's write, write-ahead logging and the page cache. Nothing on the
// server engines, whose settings are the server's.
void configure(const QSqlDatabase& db);

// Before a long pass over many assets: a SQLite connection's page cache grows to 16 MB for every 100,000
// (it never shrinks here), so that the pages a window reads and writes stay at hand however large the
// company. Beyond the cache each page a window touches again is read again from the file, and a pass over
// 300,000 assets took four times as long as one over 100,000. The connection keeps the size it grew to: a
// pass run again finds its pages still there.
void growPageCacheFor(const QSqlDatabase& db, qint64 assets);

} // namespace ConnectionSetup
