// One asset's totals and history recomputed and written.
#include "SrcRirivoderov/assets/AssetRecalculation.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/data/TransactionGuard.h"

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
    if (!*read)
        return unexpected(QStringLiteral("Bem inexistente: %1").arg(codigo));
    const AssetState& before = **read;
    AssetState after = before;
    DepreciationEngine engine(m_difPerc);
    if (withTotals)
        DepreciationEngine::updateImobAqui(after, engine.calculaAqui(after));
    engine.calculaReint(after, false, m_workingYear);
    if (const Expected<void> written = gateway.write(before, after); !written)
        return written;
    return guard.commit();
}
