// SQL dialects: choice by driver and the parts every engine writes the same way.
#include "platform/data/SqlDialect.h"

#include "platform/data/PostgresDialect.h"
#include "platform/data/SqlServerDialect.h"
#include "platform/data/SqliteDialect.h"

#include <QSqlQuery>
#include <QTimeZone>

SqlDialect::~SqlDialect() = default;

// The three dialects are function-local statics, built once on first use and kept until the
// program ends, so the returned references stay valid. Matching is by prefix. Any driver other
// than PostgreSQL or ODBC trips the assertion in debug builds and falls back to SQLite otherwise.
const SqlDialect& SqlDialect::forDriver(const QString& driverName)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    static const SqlServerDialect sqlServer;
    if (driverName.startsWith(QLatin1String("QPSQL")))
        return postgres;
    if (driverName.startsWith(QLatin1String("QODBC")))
        return sqlServer;
    Q_ASSERT_X(driverName.startsWith(QLatin1String("QSQLITE")), "SqlDialect::forDriver",
               qPrintable(driverName));
    return sqlite;
}

const SqlDialect& SqlDialect::of(const QSqlDatabase& db)
{
    return forDriver(db.driverName());
}

QStringList SqlDialect::standardCreateTableSql(const TableDef& t, bool ifNotExists,
                                               const QString& primaryKeyKind) const
{
    QStringList parts;
    // Each column is written as "name type[ collation][ NOT NULL| NULL][ CONSTRAINT c][ DEFAULT
    // v]". NULL is written only for dialects whose explicitNull() is true, and the constraint name
    // is written only when there is a default.
    for (const ColumnDef& c : t.columns) {
        QString col = c.name + QLatin1Char(' ') + columnTypeSql(c) + collationSql(t, c);
        if (c.notNull)
            col += QStringLiteral(" NOT NULL");
        else if (explicitNull())
            col += QStringLiteral(" NULL");
        if (!c.defaultSql.isEmpty()) {
            if (!c.defaultConstraint.isEmpty())
                col += QStringLiteral(" CONSTRAINT ") + c.defaultConstraint;
            col += QStringLiteral(" DEFAULT ") + defaultValueSql(c);
        }
        parts << col;
    }
    if (!t.primaryKey.isEmpty()) {
        // The key is a named table constraint; primaryKeyKind, when given, goes right after
        // PRIMARY KEY.
        QString pk = QStringLiteral("CONSTRAINT ") + t.constraintName() + QStringLiteral(" PRIMARY KEY");
        if (!primaryKeyKind.isEmpty())
            pk += QLatin1Char(' ') + primaryKeyKind;
        parts << pk + QStringLiteral(" (") + t.primaryKey.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    const QString guard = ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString();
    QStringList out;
    // The CREATE TABLE statement always comes first in the list, so a dialect may append table
    // options to out.first().
    out << QStringLiteral("CREATE TABLE ") + guard + t.name + QStringLiteral(" (") +
               parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Unique indexes are numbered from 1 per table. Two unique keys on T give "CREATE UNIQUE INDEX
    // IF NOT EXISTS UQ_T_1 ON T (a, b)" and then UQ_T_2, with the guard placed before the index
    // name.
    int n = 0;
    for (const QStringList& u : t.uniqueKeys)
        out << QStringLiteral("CREATE UNIQUE INDEX %1UQ_%2_%3 ON %2 (%4)")
                   .arg(guard, t.name)
                   .arg(++n)
                   .arg(u.join(QStringLiteral(", ")));
    // The counter restarts here, so plain indexes are numbered IX_T_1, IX_T_2 and so on,
    // independently of the unique ones.
    n = 0;
    for (const QStringList& ix : t.indexes)
        out << QStringLiteral("CREATE INDEX %1IX_%2_%3 ON %2 (%4)")
                   .arg(guard, t.name)
                   .arg(++n)
                   .arg(ix.join(QStringLiteral(", ")));
    return out;
}

bool SqlDialect::execStatement(const QSqlDatabase& db, const QString& sql, QSqlError* error)
{
    // An empty statement counts as success without running anything, and error is written only on
    // failure.
    if (sql.isEmpty())
        return true;
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

QString SqlDialect::isoText(const QDateTime& dt)
{
    // The text has no zone and no milliseconds; seconds are the finest part kept.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime SqlDialect::parseDateTime(const QVariant& stored)
{
    // The result always carries the stored clock fields tagged as UTC, with no conversion, so a
    // QDateTime holding 10:00 local time comes back as 10:00 UTC.
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (stored.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = stored.toDateTime();
        return dt.isValid() ? QDateTime(dt.date(), dt.time(), Qt::UTC) : QDateTime();
    }
    case QMetaType::QDate:
        return stored.toDate().isValid() ? QDateTime(stored.toDate(), QTime(0, 0), Qt::UTC) : QDateTime();
    default:
        break;
    }
    // The text is read digit by digit: bulk readers read several dates per row, and the general parsers
    // cost microseconds each.
    const QString s = stored.toString().trimmed();
    const int n = int(s.size());
    // Returns -1 as soon as any character in the range is not a digit, which is why every caller
    // checks for a negative value.
    auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = s.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    // yyyy-MM-dd, then optionally [ T]HH:mm, :ss and .zzz
    if (n < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return {};
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // A month or day out of range yields an invalid QDate, which is rejected below.
    const QDate date = y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
    if (!date.isValid())
        return {};
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        if (n < 16 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')) ||
            s.at(13) != QLatin1Char(':'))
            return {};
        h = digits(11, 2);
        mi = digits(14, 2);
        if (n > 16) {
            if (n < 19 || s.at(16) != QLatin1Char(':'))
                return {};
            sec = digits(17, 2);
            if (n > 19) {
                if (n != 23 || s.at(19) != QLatin1Char('.'))
                    return {};
                ms = digits(20, 3);
            }
        }
    }
    const QTime time(h, mi, sec, ms);
    // Values such as hour 24 or minute 60 make the QTime invalid and are rejected like non-digits.
    if (h < 0 || mi < 0 || sec < 0 || ms < 0 || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QString SqlDialect::standardUpdateFromValuesSql(const TableDef& t, const QString& key,
                                                const QStringList& columns, int rows, bool typed) const
{
    // With rows = 2 and columns c1 and c2, this builds "WITH v (key, c1, c2) AS (VALUES (?, ?, ?),
    // (?, ?, ?)) UPDATE T SET c1 = v.c1, c2 = v.c2 FROM v WHERE T.key = v.key". Values are bound
    // row by row, key first. A name that t does not define gets a plain "?" even when typed is
    // true.
    const QStringList names = QStringList{key} + columns;
    QStringList placeholders;
    for (const QString& name : names) {
        const ColumnDef* c = t.column(name);
        placeholders << (typed && c ? QStringLiteral("CAST(? AS %1)").arg(columnTypeSql(*c))
                                    : QStringLiteral("?"));
    }
    const QString row = QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    QStringList sets;
    for (const QString& c : columns)
        sets << QStringLiteral("%1 = v.%1").arg(c);
    return QStringLiteral("WITH v (%1) AS (VALUES %2) UPDATE %3 SET %4 FROM v WHERE %3.%5 = v.%5")
        .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), t.name,
             sets.join(QStringLiteral(", ")), key);
}
