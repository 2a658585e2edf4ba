// Table and column definitions: what a schema states of a table, for any engine's dialect to emit.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class ColumnType
{
    Text,
    NText,
    NChar,
    Integer,
    SmallInt,
    Float,
    DateTime,
    Bit,
    Currency
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int length = 0; // characters of a text column
    bool notNull = false;
    QString defaultSql;        // default as written for SQL Server ("0", "'N'"); dialects translate bits
    QString defaultConstraint; // name of the default's constraint, where one is stated
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QString primaryKeyName; // empty: PK_ followed by the table name
    QList<QStringList> uniqueKeys;
    QList<QStringList> indexes;
    // SQL Server only: collation of the text columns; empty keeps the database's default.
    QString serverCollation;
    // PostgreSQL only: the percent of each page that inserts fill (0: the engine's default, 100). The rest
    // is kept for updates, which then stay on their row's page and leave the indexes alone.
    int fillFactor = 0;

    // The column of that name (case-insensitive), or nullptr.
    const ColumnDef* column(const QString& name) const;
    QString constraintName() const
    {
        return primaryKeyName.isEmpty() ? QStringLiteral("PK_") + name : primaryKeyName;
    }
};
