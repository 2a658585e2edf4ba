// One history row of an asset (IMBIMOBREINT): a yearly depreciation row or a revaluation row.
#pragma once

#include <QString>
#include <optional>

// Nullable columns are optional so that a stored NULL is told apart from a computed 0; the arithmetic
// reads a NULL as 0, as the sums and look-ups over the table do.
struct HistoryRow
{
    QString ano;                          // ANO, four digits
    int detail = 0;                       // DETAIL, unique within the asset
    int normLeg = 0;                      // NORMLEG: 0 yearly row, else the legal norm (NULL reads as 0)
    std::optional<QString> normLegDescri; // NORMLEG_DESCRI
    std::optional<double> exercTaxa;      // EXERC_TAXA: rate in percent, or the revaluation coefficient
    std::optional<double> exercNewTaxa;   // EXERC_NEWTAXA: new rate of a revaluation, 0 or NULL for none
    std::optional<int> duodecimos;        // DUODECIMOS: months of a part year, 0 for a whole year
    std::optional<double> valorActual;    // VALORACTUAL
    std::optional<double> exercValor;     // EXERC_VALOR
    std::optional<double> acumValor;      // ACUM_VALOR
    std::optional<double> acumValLiq;     // ACUM_VALLIQ
    std::optional<double> taxaPerd;       // TAXAPERD: never computed, kept as stored

    bool isYearly() const { return normLeg <= 0; }
    bool operator==(const HistoryRow&) const = default;
};
