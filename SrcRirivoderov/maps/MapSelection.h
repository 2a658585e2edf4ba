// The selection of a management map: the criteria's conditions over IMBIMOBMAS with the map's own, the
// ordering by break and order, and what the page header echoes of them.
#pragma once

#include "SrcRirivoderov/assets/SelectionEcho.h"
#include "SrcRirivoderov/maps/MapOptions.h"
#include "platform/base/Expected.h"
#include "platform/data/SqlCondition.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

class AssetGateway;
class SqlDialect;
class TableColumns;

namespace MapSelection {

// The asset records a map prints from: the criteria (less "Alienados" on the disposals map) and the map's
// conditions (acquisition years; the disposal year and ALIENADO "S"), every value bound. The years must
// have passed MapOptions::checkYears. Columns qualified as the caller asks ("m." or empty).
SqlCondition records(ManagementMap map, const MapOptions& options, const SqlDialect& dialect);

// The history rows a map reads, on the rows' alias d: the depreciation map's yearly rows of its year
// (NORMLEG below 1), the revaluation rows (NORMLEG above 0), the disposals map's yearly rows (NORMLEG 0).
// Nothing for the acquisitions map, which reads none.
SqlCondition historyRows(ManagementMap map, const MapOptions& options);

// The ordering of the records: the break's column (AGRUPACONTA without a break), then the order's column;
// equal designations or official codes by CODIGO, so that both engines print the same. Qualified as asked.
QString orderBy(const MapOptions& options, const QString& qualifier = {});

// A map's records as read: each record's values in the columns' order, in the map's order, and their codes
// sorted (for reading their history rows by code).
struct MapRecords
{
    std::vector<QVariantList> records;
    std::vector<int> codes;
};
// Reads the columns (over IMBIMOBMAS, CODIGO first) of the records the selection chooses, in the options'
// order.
Expected<MapRecords> readRecords(AssetGateway& assets, const TableColumns& columns,
                                 const SqlCondition& selection, const MapOptions& options);

// The criteria echo of the page header (no "Alienados : " line on the disposals map).
QList<SelectionEchoLine> echo(ManagementMap map, const MapOptions& options);

} // namespace MapSelection
