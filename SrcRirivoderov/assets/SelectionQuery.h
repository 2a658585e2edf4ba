// The selection as SQL over IMBIMOBMAS: its conditions with named placeholders, their bound values and the
// ordering of the listing and the maps.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "platform/data/SqlCondition.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlQuery;
class SqlDialect;

// First sort key of the listing and the maps (none: by code only).
enum class SelectionBreak
{
    None,
    Account,
    CostCentre
};

// Second sort key.
enum class SelectionOrder
{
    Numeric,
    Alphabetic,
    OfficialCode
};

namespace SelectionQuery {

// The conditions, columns qualified with qualifier ("m." or empty); "1 = 1" when none applies.
QString where(const SelectionCriteria& criteria, const QString& qualifier = {});
// Binds every placeholder of where(): texts as text (also when empty), dates as the dialect stores them.
void bind(QSqlQuery& query, const SelectionCriteria& criteria, const SqlDialect& dialect);
// The values of where()'s placeholders by name (without the colon), for a data set's parameters.
QList<QPair<QString, QVariant>> parameters(const SelectionCriteria& criteria, const SqlDialect& dialect);
// The master set's statement: every column of the chosen asset records, in the given order (orderBy()).
QString statement(const SelectionCriteria& criteria, const QString& orderBy);
// where and bind together, for a gateway's statement on db (the criteria are copied).
SqlCondition condition(const SelectionCriteria& criteria, const QSqlDatabase& db);

// The ordering's columns: "[AGRUPACONTA, |CCUSTO, ]CODIGO|DESIGN|CODOFIC".
QString orderBy(SelectionBreak breakBy, SelectionOrder order);

// The selection dialogs' own lists: the asset numbers and designations (numeric: by code, alphabetic: by
// designation); the suppliers (CONTA "22" to "26999999999999", TIPO "L", by name) and the report-grouping
// accounts (CONTA "42" to "49999999999999", TIPO "I") of the chart of accounts of year :WAno.
QString assetListSql(SelectionOrder order);
QString supplierListSql();
QString groupingAccountListSql();

} // namespace SelectionQuery
