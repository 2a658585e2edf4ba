// SQL Server dialect (QODBC through FreeTDS): the suite's own engine; written plainly, not tested here.
#pragma once

#include "platform/data/SqlDialect.h"

class SqlServerDialect : public SqlDialect
{
public:
    // The dialect is selected for connections whose Qt driver reports this name.
    QString driverName() const override { return QStringLiteral("QODBC"); }
    QStringList createTableSql(const TableDef& t) const override;
    bool tableExists(const QSqlDatabase& db, const QString& table) const override;
    QString yearOf(const QString& dateExpr) const override;
    QString insertOrIgnore(const TableDef& table, const QStringList& columns) const override;
    QVariant dateValue(const QDateTime& dt) const override;
    Expected<bool> inTransaction(const QSqlDatabase& db) const override;
    bool isDuplicateKey(const QSqlError& e) const override;
    // The engine has no statement that releases a savepoint, so release is empty and execStatement
    // skips it. Once the transaction commits or rolls back, the savepoint ends with it.
    Savepoint savepoint(const QString& name) const override
    {
        return {QStringLiteral("SAVE TRANSACTION ") + name, QStringLiteral("ROLLBACK TRANSACTION ") + name,
                QString()};
    }
    QString columnTypeSql(const ColumnDef& c) const override;
    QStringList clearOnChangeTriggerSql(const QString& watched, const QString& target, const QString& key,
                                        const QStringList& updateColumns) const override;

protected:
    // Adds the table's serverCollation to text columns only.
    QString collationSql(const TableDef& t, const ColumnDef& c) const override;
    // Nullable columns are written with an explicit NULL rather than relying on the connection's
    // default nullability.
    bool explicitNull() const override { return true; }
};
