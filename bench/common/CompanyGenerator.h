// Benchmark data: a company of N assets with years of history computed by the engine and movements.
#pragma once

#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bench {

struct CompanyShape
{
    int assets = 1000;
    int historyYears = 10;     // yearly rows for the years before the working year
    int movementsPerAsset = 2; // the acquisition, then an addition or a write-down
    int workingYear = 2024;
    int revaluationEvery = 10; // one asset in this many has a revaluation row (0: none)
    // The decrees of the revaluation rows, taken in turn by the revalued assets.
    QStringList revaluationDecrees{QStringLiteral("264/92")};
    // One asset in this many is disposed of (ALIENADO "S") in the year before the working year, for some
    // of its net value (0: none).
    int disposedEvery = 0;
    quint32 seed = 1;
};

class CompanyGenerator
{
public:
    // Creates the company tables on db and fills them with prepared statements in one transaction: the
    // general parameters, the asset records, their movements and the history of the years before the
    // working year, with every stored figure as the engine computes it (as if each year had been run).
    static Expected<void> generate(QSqlDatabase db, const CompanyShape& shape);
};

} // namespace bench
