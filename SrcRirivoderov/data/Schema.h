// The database schema written once, as code: every table of both databases with its columns and keys.
#pragma once

#include <QList>
#include <QSqlDatabase>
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

enum class DatabaseKind
{
    General,
    Company
};

struct TableDef
{
    QString name;
    DatabaseKind database;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QString primaryKeyName; // empty: PK_ followed by the table name
    QList<QStringList> uniqueKeys;
    QList<QStringList> indexes;
    bool suiteReadOnly = false;    // filled by other programs of the suite
    bool createdByUpgrade = false; // ACTUAL_VERSAO and the SOD tables: created by the version upgrade only
    bool createdWithTriggers = false; // created with its triggers by its own function only
    bool inBothDatabases = false;  // ACTUAL_VERSAO lives in the general and in every company database
    // SQL Server only: collation of the text columns; empty keeps the database's default.
    QString serverCollation;

    const ColumnDef* column(const QString& name) const;
    bool belongsTo(DatabaseKind kind) const { return database == kind || inBothDatabases; }
    QString constraintName() const
    {
        return primaryKeyName.isEmpty() ? QStringLiteral("PK_") + name : primaryKeyName;
    }
};

namespace Schema {

// Every table, both databases.
const QList<TableDef>& tables();
// The table of that name (Q_ASSERT when unknown).
const TableDef& table(const QString& name);
// The table of that name, or nullptr.
const TableDef* find(const QString& name);

// Creates, when missing, every table of that database except ACTUAL_VERSAO and the SOD tables (those are
// created by the version upgrade). Returns false with a message on error.
bool createGeneral(QSqlDatabase db, QString* error);
bool createCompany(QSqlDatabase db, QString* error);

// Creates the table with its keys and indexes when it does not exist; an existing table is left as it is.
bool createTableIfMissing(QSqlDatabase db, const TableDef& t, QString* error);

// ACTUAL_VERSAO (general or company database) and the four SOD tables of the general database.
bool createVersionTableIfMissing(QSqlDatabase db, QString* error);
bool createSodTablesIfMissing(QSqlDatabase db, QString* error);

// The table of the calculation's marks with the triggers that delete a mark when its asset changes; both or
// neither. Part of createCompany; runs on older databases call it before using marks.
bool createCalculationMarksIfMissing(QSqlDatabase db, QString* error);

} // namespace Schema
