// Benchmark data: the asset records table (IMBIMOBMAS, as the schema defines it), N rows.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace bench {

// Creates IMBIMOBMAS on db as the schema defines it (replacing one already there) and fills it with rows
// asset-like records, keyed by CODIGO 1..rows, in one transaction of prepared inserts. Values repeat for the
// same seed; dates are bound as the database's dialect stores them. Returns false with a message on failure.
bool createWideAssetTable(QSqlDatabase db, int rows, QString* error, quint32 seed = 1);

} // namespace bench
