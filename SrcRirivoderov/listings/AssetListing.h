// The asset listing: how its window, print forms and command-line keys are named, how it is guarded, and the
// columns of the window's list of selected assets.
#pragma once

#include "SrcRirivoderov/listings/ListingOptions.h"
#include "platform/data/DataSetModel.h"

#include <QList>
#include <QString>
#include <optional>

namespace AssetListing {

inline const QString Caption = QStringLiteral("Listagem de Bens");
inline const QString Window = QStringLiteral("TIMBF023");
// The access program and its chapter (family B).
inline const QString Chapter = QStringLiteral("Fichas do Ruvovovided");
inline const QString Program = QStringLiteral("Listagem de Bens");

// The print form of a report: "TIMBFPR023", "TIMBFPR023A" or "TIMBFPR023B".
QString printForm(ListingReport report);
// As the command line names a report: "complete", "account", "costcentre".
QString key(ListingReport report);
// The report of that key (any case).
std::optional<ListingReport> byKey(const QString& key);
// The three, in the order above.
QList<ListingReport> all();

// The window's list of the selected assets: "Código do Bem", "Designação do Bem", "T.Imob", "T.Reint?",
// "Alien?".
QList<DataSetModel::Column> listColumns();

} // namespace AssetListing
