// The gateway of the company database's reference tables.
// Its tables: rates, official codes, branches, legal norms and decree-laws, and the accounting package's
// chart of accounts, cost centres and movement types.
#pragma once

#include "platform/data/TableGateway.h"

#include <QHash>

enum class ReferenceTable
{
    IMBTAXAS,
    IMBCODOFIC,
    IMBSUCURSAL,
    IMBNORMATIVOS,
    IMBDECLEI,
    PLANOIDENT,
    CCUSTO,
    CNTPARDES
};

class ReferenceTablesGateway : public TableGateway
{
public:
    explicit ReferenceTablesGateway(QSqlDatabase company);

    // Every column of the table, in the schema's order: what a row of it holds.
    static const TableColumns& columns(ReferenceTable table);
    // The rates of IMBTAXAS in code order.
    static QString ratesSql();

    using TableGateway::newRow;
    RowValues newRow(ReferenceTable table) const { return newRow(columns(table)); }

    // The row with that primary key, its values in the key's order (CODIGO; IDENTIFICACAO of IMBDECLEI; ANO
    // then CONTA, CODIGO or NRO of the accounting package's tables); none when the table has no such row.
    Expected<std::optional<RowValues>> find(ReferenceTable table, const QVariantList& key);
    // Every rate of IMBTAXAS, in code order.
    Expected<QList<double>> rates();

    // The names (NOME) of the chart of accounts of one year by account, for the accounts from first to last
    // inclusive, compared as text.
    Expected<QHash<QString, QString>> accountNames(const QString& year, const QString& first,
                                                   const QString& last);
    // The designations (DESIGN) of the cost centres (CCUSTO) of one year by code.
    Expected<QHash<QString, QString>> costCentreNames(const QString& year);
    // The designations (DESIGN) of IMBCODOFIC by code.
    Expected<QHash<int, QString>> officialCodeNames();
};
