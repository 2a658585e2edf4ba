// How a connection is set up once it has opened: the same for the programs and the benchmarks.
#pragma once

#include <QSqlDatabase>

namespace ConnectionSetup {

// On SQLite: waiting for another program's write, write-ahead logging and the page cache. Nothing on the
// server engines, whose settings are the server's.
void configure(const QSqlDatabase& db);

} // namespace ConnectionSetup
