// SQL Server dialect.
#include "platform/data/SqlServerDialect.h"

#include <QSqlError>
#include <QSqlQuery>

// The enum is mapped case by case; text types carry their length, so a Text column of length 40
// becomes varchar(40), while Currency maps to money.
QString SqlServerDialect::columnTypeSql(const ColumnDef& c) const
{
    switch (c.type) {
    case ColumnType::Text:
        return QStringLiteral("varchar(%1)").arg(c.length);
    case ColumnType::NText:
        return QStringLiteral("nvarchar(%1)").arg(c.length);
    case ColumnType::NChar:
        return QStringLiteral("nchar(%1)").arg(c.length);
    case ColumnType::Integer:
        return QStringLiteral("int");
    case ColumnType::SmallInt:
        return QStringLiteral("smallint");
    case ColumnType::Float:
        return QStringLiteral("float");
    case ColumnType::DateTime:
        return QStringLiteral("datetime");
    case ColumnType::Bit:
        return QStringLiteral("bit");
    case ColumnType::Currency:
        return QStringLiteral("money");
    }
    // Reached only when c.type holds a value outside the listed enumerators.
    return QStringLiteral("varchar(255)");
}

// Only text, nvarchar and nchar columns get a COLLATE clause, and only when the table names a
// collation; numbers, dates and bits never do.
QString SqlServerDialect::collationSql(const TableDef& t, const ColumnDef& c) const
{
    if (t.serverCollation.isEmpty())
        return {};
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::NText:
    case ColumnType::NChar:
        return QStringLiteral(" COLLATE ") + t.serverCollation;
    default:
        return {};
    }
}

// The primary key is passed to standardCreateTableSql with the kind CLUSTERED.
QStringList SqlServerDialect::createTableSql(const TableDef& t) const
{
    // No IF NOT EXISTS on this engine: callers test tableExists first.
    return standardCreateTableSql(t, false, QStringLiteral("CLUSTERED"));
}

bool SqlServerDialect::tableExists(const QSqlDatabase& db, const QString& table) const
{
    QSqlQuery q(db);
    // A row comes back only for a user table ('U') of that name. A failed exec reads as "absent",
    // the same as a missing table.
    q.prepare(QStringLiteral("SELECT 1 FROM sysobjects WHERE name = ? AND xtype = 'U'"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

Expected<bool> SqlServerDialect::inTransaction(const QSqlDatabase& db) const
{
    // The driver begins a transaction by leaving autocommit; the server counts it from its first statement
    // on a table. One begun without any statement yet is not seen.
    QSqlQuery q(db);
    // @@TRANCOUNT counts open nested transactions, so any count above zero answers true; a failed
    // query or a missing row returns the error text with its whitespace collapsed.
    if (!q.exec(QStringLiteral("SELECT @@TRANCOUNT")) || !q.next())
        return unexpected(q.lastError().text().simplified());
    return q.value(0).toInt() > 0;
}

QString SqlServerDialect::yearOf(const QString& dateExpr) const
{
    return QStringLiteral("YEAR(%1)").arg(dateExpr);
}

// For a table T with primary key A and columns A, B this gives "INSERT INTO T (A, B) SELECT v.A,
// v.B FROM (SELECT ? AS A, ? AS B) AS v WHERE NOT EXISTS (SELECT 1 FROM T k WHERE (k.A = v.A))".
// The placeholders bind in the order of columns.
QString SqlServerDialect::insertOrIgnore(const TableDef& table, const QStringList& columns) const
{
    // The row is inserted only when no row shares a key (primary or unique) whose columns are all given.
    QStringList values, selected;
    for (const QString& c : columns) {
        values << QStringLiteral("? AS ") + c;
        selected << QStringLiteral("v.") + c;
    }
    QStringList conflicts;
    {
        // The primary key is tested first, then each unique key. The per-key tests are joined with
        // OR, so a clash on any one of them skips the row.
        QList<QStringList> keys = table.uniqueKeys;
        if (!table.primaryKey.isEmpty())
            keys.prepend(table.primaryKey);
        for (const QStringList& key : keys) {
            QStringList eq;
            for (const QString& k : key) {
                // A key that has even one column missing from columns is dropped whole, since it
                // cannot be compared against v. The match ignores case.
                if (!columns.contains(k, Qt::CaseInsensitive)) {
                    eq.clear();
                    break;
                }
                eq << QStringLiteral("k.%1 = v.%1").arg(k);
            }
            if (!eq.isEmpty())
                conflicts << QLatin1Char('(') + eq.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        }
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT %4) AS v")
                      .arg(table.name, columns.join(QStringLiteral(", ")),
                           selected.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // When no key is fully given there is no WHERE clause, and the row is inserted
    // unconditionally.
    if (!conflicts.isEmpty())
        sql += QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 k WHERE %2)")
                   .arg(table.name, conflicts.join(QStringLiteral(" OR ")));
    return sql;
}

// Milliseconds are dropped, so 10:15:30.750 binds as 10:15:30. The result is held as Qt::UTC, so
// the local zone is never consulted.
QVariant SqlServerDialect::dateValue(const QDateTime& dt) const
{
    // An invalid date-time binds a null value typed as QDateTime.
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    // datetime keeps no time zone; whole seconds as on the other engines.
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()), Qt::UTC);
}

bool SqlServerDialect::isDuplicateKey(const QSqlError& e) const
{
    // 2627: PRIMARY KEY or UNIQUE constraint; 2601: unique index. The driver may list several codes.
    const QStringList codes = e.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A list such as "2627;3621" matches on its first code, and each code is trimmed before it is
    // compared.
    for (const QString& code : codes) {
        const QString c = code.trimmed();
        if (c == QLatin1String("2627") || c == QLatin1String("2601"))
            return true;
    }
    return false;
}

QStringList SqlServerDialect::clearOnChangeTriggerSql(const QString& watched, const QString& target,
                                                      const QString& key,
                                                      const QStringList& updateColumns) const
{
    // For watched ITEM and target CACHE the trigger is named ITEM_LIMPA_CACHE, one name for all
    // three events.
    const QString name = QStringLiteral("%1_LIMPA_%2").arg(watched, target);
    // A statement-level trigger: inserted and deleted hold every row the statement touched.
    QString onlyUpdatesOf;
    // UPDATE(col) is true when the statement sets that column. The guard returns early only for
    // updates, which are the only case where both inserted and deleted have rows, so inserts and
    // deletes always clear.
    if (!updateColumns.isEmpty()) {
        QStringList updated;
        for (const QString& c : updateColumns)
            updated << QStringLiteral("UPDATE(%1)").arg(c);
        onlyUpdatesOf =
            QStringLiteral("IF EXISTS (SELECT * FROM inserted) AND EXISTS (SELECT * FROM deleted) "
                           "AND NOT (%1) RETURN; ")
                .arg(updated.join(QStringLiteral(" OR ")));
    }
    // CREATE OR ALTER replaces an existing trigger of that name in one statement. Taking keys from
    // both inserted and deleted clears the target rows of an update's old key and its new key.
    return {QStringLiteral(
                "CREATE OR ALTER TRIGGER %1 ON %2 AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; "
                "%5DELETE FROM %3 WHERE %4 IN (SELECT %4 FROM inserted UNION SELECT %4 FROM deleted); END")
                .arg(name, watched, target, key, onlyUpdatesOf)};
}
