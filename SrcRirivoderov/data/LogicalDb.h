// The logical databases of the two programs: the connection names every form and service opens them by.
#pragma once

#include <QString>

namespace LogicalDb {
inline const QString General = QStringLiteral("DBGERAL");         // main program, general database
inline const QString Accounting = QStringLiteral("DBPRDXCONTAB"); // main program, company database
inline const QString AdminGeneral = QStringLiteral("ZRNGERAL");   // administration program
inline const QString AdminAccounting = QStringLiteral("BDADOSCONTAB");
} // namespace LogicalDb
