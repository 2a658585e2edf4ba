// The copy of granted rights into the general database that the administration program makes on closing.
#pragma once

#include "platform/base/Expected.h"

#include <QSqlDatabase>

class RightsCopy
{
public:
    // Every APLICACAODET row of the company database with ACEDER "S" whose company, application, chapter and
    // program have no SOD_APLICACAODET row yet (for any user) is copied there, so of two users granted the
    // same program in the same company only the first (in key order) is. One transaction on the general
    // database. Returns how many rows were added.
    static Expected<int> copyGranted(QSqlDatabase company, QSqlDatabase general);
};
