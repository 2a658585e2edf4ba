// SQL that differs by database engine, one dialect per Qt driver (QSQLITE, QPSQL, QODBC).
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableDef.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

// Dialects are stateless singletons: one per driver, shared by every connection of that driver.
class SqlDialect
{
public:
    // QSQLITE, QPSQL or QODBC (an unknown driver asserts and falls back to SQLite).
    static const SqlDialect& forDriver(const QString& driverName);
    static const SqlDialect& of(const QSqlDatabase& db);

    virtual ~SqlDialect();

    virtual QString driverName() const = 0;

    // CREATE TABLE with its primary key, then one statement per unique key and index.
    virtual QStringList createTableSql(const TableDef& t) const = 0;
    virtual bool tableExists(const QSqlDatabase& db, const QString& table) const = 0;
    // Gives an existing table t's fill factor where the engine has one and the table's differs (pages
    // already full keep their rows until updates move them). Does nothing elsewhere.
    virtual Expected<void> applyFillFactor(const QSqlDatabase& db, const TableDef& t) const
    {
        Q_UNUSED(db);
        Q_UNUSED(t);
        return {};
    }

    // Integer year of a date column or expression, for WHERE and GROUP BY.
    virtual QString yearOf(const QString& dateExpr) const = 0;

    // INSERT of one row with positional ? placeholders that silently does nothing when a row with the same
    // primary or unique key exists.
    virtual QString insertOrIgnore(const TableDef& table, const QStringList& columns) const = 0;

    // Stored date-times are civil date-times without a zone. dateValue binds a date-time's date and time as
    // they read (a null date-time binds NULL); toDateTime reads one back held as Qt::UTC, so that neither
    // way consults the local time zone (where midnight of a spring-forward day does not exist locally).
    virtual QVariant dateValue(const QDateTime& dt) const = 0;
    QDateTime toDateTime(const QVariant& stored) const { return parseDateTime(stored); }
    // A date alone binds as that day at 00:00.
    QVariant dayValue(const QDate& d) const
    {
        return dateValue(d.isValid() ? QDateTime(d, QTime(0, 0), Qt::UTC) : QDateTime());
    }

    // The statements that set a savepoint inside a transaction, undo to it and release it (empty: none).
    struct Savepoint
    {
        QString set, undo, release;
    };
    virtual Savepoint savepoint(const QString& name) const
    {
        return {QStringLiteral("SAVEPOINT ") + name, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name,
                QStringLiteral("RELEASE SAVEPOINT ") + name};
    }

    // Whether the connection is inside a transaction that has not ended (begun with
    // QSqlDatabase::transaction, a BEGIN or a savepoint). No engine tells it the same way; each dialect asks
    // its own. Fails with the engine's message when the connection cannot answer (closed, or PostgreSQL's
    // transaction after an error).
    virtual Expected<bool> inTransaction(const QSqlDatabase& db) const = 0;

    // Runs one of the statements above (a savepoint's); an empty one, of an engine without it, does nothing.
    // False with the database's error when it fails.
    static bool execStatement(const QSqlDatabase& db, const QString& sql, QSqlError* error = nullptr);

    // True when the error is a violation of a primary or unique key.
    virtual bool isDuplicateKey(const QSqlError& e) const = 0;

    // Day zero of the date system: 30 December 1899.
    static QDate dayZero() { return QDate(1899, 12, 30); }

    // SQL type of a column on this engine (without collation, nullability or default).
    virtual QString columnTypeSql(const ColumnDef& c) const = 0;

    // Statements creating the triggers that delete, from target, the rows whose key column matches a row
    // inserted into, deleted from or updated in watched (old and new key). With updateColumns, an update
    // counts only when it sets one of them. Creating them again replaces them.
    virtual QStringList clearOnChangeTriggerSql(const QString& watched, const QString& target,
                                                const QString& key,
                                                const QStringList& updateColumns) const = 0;

    // One UPDATE of table t from rows rows of values, bound positionally row after row, each row the key's
    // value and then the columns' values: the row whose key matches takes those values. Empty when the
    // engine has no such statement; the caller then updates row by row.
    virtual QString updateFromValuesSql(const TableDef& t, const QString& key, const QStringList& columns,
                                        int rows) const
    {
        Q_UNUSED(t);
        Q_UNUSED(key);
        Q_UNUSED(columns);
        Q_UNUSED(rows);
        return {};
    }

protected:
    // updateFromValuesSql through a common table of values; typed: each placeholder cast to its column's
    // type (for engines that would otherwise read them as text).
    QString standardUpdateFromValuesSql(const TableDef& t, const QString& key, const QStringList& columns,
                                        int rows, bool typed) const;
    // Statements of createTableSql written the common way; ifNotExists for engines that have it.
    QStringList standardCreateTableSql(const TableDef& t, bool ifNotExists,
                                       const QString& primaryKeyKind = {}) const;
    // " COLLATE ..." for a text column of that table, or empty.
    virtual QString collationSql(const TableDef& t, const ColumnDef& c) const = 0;
    // The default as this engine writes it (bits differ).
    virtual QString defaultValueSql(const ColumnDef& c) const { return c.defaultSql; }
    // Whether nullable columns say NULL explicitly.
    virtual bool explicitNull() const { return false; }

    // Reads ISO text ("yyyy-MM-dd HH:mm:ss", with T, with milliseconds, without seconds or a bare date), a
    // QDateTime (its date and time as they read) or a QDate, held as Qt::UTC; anything else gives a null
    // date-time.
    static QDateTime parseDateTime(const QVariant& stored);
    static QString isoText(const QDateTime& dt);
};
