// One asset's totals and history recomputed and written.
#include "SrcRirivoderov/assets/AssetRecalculation.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/data/TransactionGuard.h"

#include <algorithm>

AssetRecalculation::AssetRecalculation(QSqlDatabase company, const QString& workingYear, double difPerc)
    : m_db(std::move(company)), m_workingYear(workingYear), m_difPerc(difPerc)
{
}

Expected<AcquisitionTotals> AssetRecalculation::totals(int codigo)
{
    AssetGateway gateway(m_db);
    const Expected<std::optional<AssetState>> asset = gateway.loadOne(codigo);
    if (!asset)
        return unexpected(asset.error());
    if (!*asset)
        return AcquisitionTotals{};
    return DepreciationEngine(m_difPerc).calculaAqui(**asset);
}

// The transaction is begun before the read, and each early return below comes before commit(), so
// the transaction is never committed when a step fails.
Expected<void> AssetRecalculation::run(int codigo, bool withTotals)
{
    AssetGateway gateway(m_db);
    TransactionGuard guard(m_db);
    if (!guard.begun())
        return unexpected(guard.begun().error());
    // Read inside the transaction: what is computed is what is written over.
    const Expected<std::optional<AssetState>> read = gateway.loadOne(codigo);
    if (!read)
        return unexpected(read.error());
    // Unlike totals(), where a missing asset gives a default-constructed AcquisitionTotals, a
    // missing asset here is an error naming its code.
    if (!*read)
        return unexpected(QStringLiteral("Bem inexistente: %1").arg(codigo));
    const AssetState& before = **read;
    // The gateway gets both the state as read and the recomputed copy, so it can compare the two.
    if (const Expected<void> written = gateway.write(before, recomputed(before, withTotals)); !written)
        return written;
    return guard.commit();
}

Expected<void> AssetRecalculation::runAll(const std::vector<int>& codes, bool withTotals,
                                          const std::function<void(int done)>& done)
{
    AssetGateway gateway(m_db);
    TransactionGuard guard(m_db);
    if (!guard.begun())
        return unexpected(guard.begun().error());
    // Codes are read in slices of 1000. With 2500 codes the slices are 0–999, 1000–1999 and
    // 2000–2499, and done is told 1000, 2000, then 2500.
    const size_t batch = 1000;
    std::vector<AssetState> assets;
    for (size_t start = 0; start < codes.size(); start += batch) {
        const std::vector<int> part(codes.begin() + qsizetype(start),
                                    codes.begin() + qsizetype(std::min(codes.size(), start + batch)));
        if (const Expected<void> read = gateway.loadCodes(part, AssetGateway::Scope{}, &assets); !read)
            return read;
        for (const AssetState& before : assets) {
            if (const Expected<void> written = gateway.write(before, recomputed(before, withTotals));
                !written)
                return written;
        }
        // The count is of codes passed so far, including codes that named no asset.
        if (done)
            done(int(start + part.size()));
    }
    return guard.commit();
}

AssetState AssetRecalculation::recomputed(const AssetState& before, bool withTotals) const
{
    // A copy, so before stays intact for the gateway's comparison.
    AssetState after = before;
    DepreciationEngine engine(m_difPerc);
    // The totals are updated first, so the history step below works on the new acquisition values.
    if (withTotals)
        DepreciationEngine::updateImobAqui(after, engine.calculaAqui(after));
    engine.calculaReint(after, false, m_workingYear);
    return after;
}
