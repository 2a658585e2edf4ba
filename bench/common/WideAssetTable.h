// Benchmark data: a wide table shaped like the asset records (about 45 columns of every kind), N rows.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bench {

// The columns of the generated table, in order.
QStringList wideAssetColumns();

// Creates table on db (replacing one of that name) and fills it with rows asset-like records, keyed by
// CODIGO 1..rows, in one transaction of prepared inserts. Values repeat for the same seed. Dates are ISO
// text on SQLite and timestamps elsewhere. Returns false with a message on failure.
bool createWideAssetTable(QSqlDatabase db, const QString& table, int rows, QString* error, quint32 seed = 1);

} // namespace bench
