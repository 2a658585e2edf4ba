// SQL dialects: choice by driver and the parts every engine writes the same way.
#include "data/SqlDialect.h"

#include "data/PostgresDialect.h"
#include "data/SqlServerDialect.h"
#include "data/SqliteDialect.h"

#include <QTimeZone>

// Each dialect exists once, as a function-local static, and callers get a reference to it. The Qt
// driver name is matched by prefix: QPSQL gives PostgreSQL, QODBC gives SQL Server, and any other
// name falls to SQLite, with a debug-build assertion that it really starts with QSQLITE.
SqlDialect::~SqlDialect() = default;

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

// Builds the statements the engines share: the CREATE TABLE first, then one CREATE UNIQUE INDEX
// per unique key, then one CREATE INDEX per index, so the table exists before any index names it.
// Each column is its name, type and collation, then NOT NULL, or NULL when the dialect wants it
// written, then any default with its optional named constraint. ifNotExists puts the same IF NOT
// EXISTS on every statement.
QStringList SqlDialect::standardCreateTableSql(const TableDef& t, bool ifNotExists,
                                               const QString& primaryKeyKind) const
{
    QStringList parts;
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
        QString pk = QStringLiteral("CONSTRAINT ") + t.constraintName() + QStringLiteral(" PRIMARY KEY");
        if (!primaryKeyKind.isEmpty())
            pk += QLatin1Char(' ') + primaryKeyKind;
        parts << pk + QStringLiteral(" (") + t.primaryKey.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    const QString guard = ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString();
    QStringList out;
    out << QStringLiteral("CREATE TABLE ") + guard + t.name + QStringLiteral(" (") +
               parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Index names are numbered per table from 1, and the counter is reset between the two kinds: a
    // table T with two unique keys and one index gives UQ_T_1, UQ_T_2 and IX_T_1.
    int n = 0;
    for (const QStringList& u : t.uniqueKeys)
        out << QStringLiteral("CREATE UNIQUE INDEX %1UQ_%2_%3 ON %2 (%4)")
                   .arg(guard, t.name)
                   .arg(++n)
                   .arg(u.join(QStringLiteral(", ")));
    n = 0;
    for (const QStringList& ix : t.indexes)
        out << QStringLiteral("CREATE INDEX %1IX_%2_%3 ON %2 (%4)")
                   .arg(guard, t.name)
                   .arg(++n)
                   .arg(ix.join(QStringLiteral(", ")));
    return out;
}

QString SqlDialect::isoText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Native date and date-time values pass as they are, a date at midnight. Text is trimmed and tried
// against the listed formats in turn, and bare date text counts only at exactly ten characters. A
// null, empty or unmatched value gives an invalid QDateTime.
QDateTime SqlDialect::parseDateTime(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (stored.typeId()) {
    case QMetaType::QDateTime:
        return stored.toDateTime();
    case QMetaType::QDate:
        return QDateTime(stored.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QString s = stored.toString().trimmed();
    if (s.isEmpty())
        return {};
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid() && s.size() == 10)
        return QDateTime(d, QTime(0, 0));
    return {};
}
