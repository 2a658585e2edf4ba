// The shared asset set reopened on a selection: its statement and parameters from the criteria.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "platform/base/Expected.h"

#include <QList>

class DataSet;

namespace SelectionMasterSet {

// Closes the details and the master, replaces the master's statement with the selection's (criteria and
// ordering) and its parameters, then opens the master and the details again.
Expected<void> reopen(const AssetSelection& selection, DataSet& master, const QList<DataSet*>& details);

} // namespace SelectionMasterSet
