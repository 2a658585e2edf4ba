// Marks a Simulação leaves on the assets it computed, so that the same Simulação run again passes over the
// assets nothing has changed since, without reading their movements and history.
//
// A mark (IMBCALCMARCA) holds the run's stamp (everything besides the asset that the result depends on),
// the digest of the asset's record columns as the run left them, and the columns a second run would still
// change with the digest of the record they give: after the first run the year's row exists, and the
// second run's rebuild moves DATAULTAMOR to it. A mark is
// written only when computing the asset again from what the run left (and once more, when that moved the
// record) gives back exactly those values and rows, so its claim has been computed, not assumed.
//
// Triggers delete an asset's mark whenever its movements or history rows change, or the asset is created,
// removed or renumbered. The record's columns are compared with the mark's digests when they are read, so
// any change to them (by a form, another run or another program) makes the mark fail to hold.
#pragma once

#include "SrcRirivoderov/data/AssetState.h"

#include <QString>

struct SelectionCriteria;

namespace CalculationMarks {

// The stamp of a Simulação of year for months (0 = whole year), on the session's working year, with the
// residual tolerance and the criteria that the run re-checks between its steps.
QString stamp(const QString& year, int months, const QString& workingYear, double difPerc,
              const SelectionCriteria& criteria);

// The record columns that differ from `from`, as text (empty fields for those that do not).
QString changeImage(const AssetState& from, const AssetState& to);

// Whether a mark can hold this asset's record (its texts fit the image).
bool representable(const AssetState& a);

// The mark for an asset that a run left as `left`, and that a run again would leave as `next` (rows equal).
CalculationMark make(const QString& stamp, const AssetState& left, const AssetState& next);

// When the asset's mark holds for stamp: true, with the code and the record columns of *settled set as the
// run would leave them (the rest of *settled is left alone). False when there is no mark, it is for other
// parameters, or the record no longer matches it.
bool settle(const AssetState& asset, const QString& stamp, AssetState* settled);

} // namespace CalculationMarks
