// One asset recomputed after a change on its card: the acquisition totals, the history from the working year
// on and the record's engine columns, written in one transaction.
#pragma once

#include "SrcRirivoderov/data/AssetState.h"
#include "SrcRirivoderov/depreciation/AcquisitionTotals.h"
#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

class AssetRecalculation
{
public:
    // difPerc: the general parameters' residual tolerance (IMBPARGER.DIFPERC).
    AssetRecalculation(QSqlDatabase company, const QString& workingYear, double difPerc);

    // The sums of the asset's movements (the card's totals panel); zeros for an asset without movements.
    Expected<AcquisitionTotals> totals(int codigo);

    // withTotals: VALAQUI and DATAULTAQUI from the movements first (after a movement or history entry was
    // saved; a history deletion leaves them). Then every history row is recomputed, rows of years before
    // the working year keeping their stored values, and the record's VALORACTUAL, VALAMORACUM, VALAREINT,
    // TOTREINT, TAXAACTUAL, DATAULTAMOR and DATAULTREAV rewritten. Only what changed is written, in one
    // transaction. An asset that does not exist is an error.
    Expected<void> run(int codigo, bool withTotals);

    // The same recalculation of many assets (codes), read and written in batches inside one transaction
    // (a savepoint of the caller's when one is open): all of them or none. done is told how many are
    // recomputed so far. Codes that name no asset are skipped.
    Expected<void> runAll(const std::vector<int>& codes, bool withTotals,
                          const std::function<void(int done)>& done = {});

private:
    // The engine's steps on one asset as read: what run() and runAll() write.
    AssetState recomputed(const AssetState& before, bool withTotals) const;

    QSqlDatabase m_db;
    QString m_workingYear;
    double m_difPerc;
};
