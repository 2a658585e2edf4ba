// Benchmark data: the asset records table (IMBIMOBMAS, as the schema defines it), N rows.
#pragma once

#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>

namespace bench {

// Creates IMBIMOBMAS on db as the schema defines it (replacing one already there) and fills it with rows
// asset-like records, keyed by CODIGO 1..rows, in one transaction of prepared inserts. Values repeat for the
// same seed; dates are bound as the database's dialect stores them.
Expected<void> createWideAssetTable(QSqlDatabase db, int rows, quint32 seed = 1);

} // namespace bench
