// Marks a Simulação leaves on the assets it computed, so that the same Simulação run again passes over the
// assets nothing has changed since, without reading their movements and history.
//
// A mark (IMBCALCMARCA) holds the run's stamp (everything besides the asset that the result depends on),
// the asset's record columns as the run left them, and the columns a second run would still change: after
// the first run the year's row exists, and the second run's rebuild moves DATAULTAMOR to it. A mark is
// written only when computing the asset again from what the run left (and once more, when that moved the
// record) gives back exactly those values and rows, so its claim has been computed, not assumed.
//
// Triggers delete an asset's mark whenever its movements or history rows change, or the asset is created,
// removed or renumbered. The record's columns are compared with the mark by value when they are read, so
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

// The record columns as text: every column, or (change) only those that differ from `from`.
QString recordImage(const AssetState& a);
QString changeImage(const AssetState& from, const AssetState& to);

// Whether a mark can hold this asset's record (its texts fit the image).
bool representable(const AssetState& a);

// The mark for an asset that a run left as `left`, and that a run again would leave as `next` (rows equal).
CalculationMark make(const QString& stamp, const AssetState& left, const AssetState& next);

// When the asset's mark holds for stamp: true, with *settled the asset as the run would leave it (its
// record columns; movements and rows as they are). False when there is no mark, it is for other
// parameters, or the record no longer matches it.
bool settle(const AssetState& asset, const QString& stamp, AssetState* settled);

} // namespace CalculationMarks
