// PostgreSQL dialect: timestamp dates, every text column COLLATE "C", ON CONFLICT DO NOTHING.
#pragma once

#include "platform/data/SqlDialect.h"

// These are PostgreSQL's answers to the SqlDialect hooks, chosen by SqlDialect::forDriver for
// driver names that start with QPSQL.
class PostgresDialect : public SqlDialect
{
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QStringList createTableSql(const TableDef& t) const override;
    bool tableExists(const QSqlDatabase& db, const QString& table) const override;
    Expected<void> applyFillFactor(const QSqlDatabase& db, const TableDef& t) const override;
    QString yearOf(const QString& dateExpr) const override;
    QString insertOrIgnore(const TableDef& table, const QStringList& columns) const override;
    QVariant dateValue(const QDateTime& dt) const override;
    Expected<bool> inTransaction(const QSqlDatabase& db) const override;
    bool isDuplicateKey(const QSqlError& e) const override;
    QString columnTypeSql(const ColumnDef& c) const override;
    QString updateFromValuesSql(const TableDef& t, const QString& key, const QStringList& columns,
                                int rows) const override
    {
        // Passing true writes each placeholder as CAST(? AS type) from columnTypeSql, so a value
        // bound in the VALUES rows takes its column's type rather than text.
        return standardUpdateFromValuesSql(t, key, columns, rows, true);
    }
    QStringList clearOnChangeTriggerSql(const QString& watched, const QString& target, const QString& key,
                                        const QStringList& updateColumns) const override;

protected:
    // These are used in building each column's text within standardCreateTableSql, not called from
    // outside.
    QString collationSql(const TableDef& t, const ColumnDef& c) const override;
    QString defaultValueSql(const ColumnDef& c) const override;
};
