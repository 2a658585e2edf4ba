// SQLite dialect.
#include "platform/data/SqliteDialect.h"

#include <QSqlError>
#include <QSqlQuery>

QString SqliteDialect::columnTypeSql(const ColumnDef& c) const
{
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::NText:
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case ColumnType::NChar:
        return QStringLiteral("CHAR(%1)").arg(c.length);
    // INT, not INTEGER: a single-column INTEGER primary key would become the rowid and take NULL as "next".
    // Small integers are INT too, so the driver reports both as integers.
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return QStringLiteral("INT");
    case ColumnType::Float:
        return QStringLiteral("REAL");
    // Dates are ISO text "yyyy-MM-dd HH:mm:ss": they sort as text and strftime reads them.
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::Bit:
        return QStringLiteral("BOOLEAN");
    case ColumnType::Currency:
        return QStringLiteral("NUMERIC(19,4)");
    }
    return QStringLiteral("TEXT");
}

QStringList SqliteDialect::createTableSql(const TableDef& t) const
{
    return standardCreateTableSql(t, true);
}

bool SqliteDialect::tableExists(const QSqlDatabase& db, const QString& table) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

Expected<bool> SqliteDialect::inTransaction(const QSqlDatabase& db) const
{
    // No statement asks, but BEGIN is refused inside a transaction. A BEGIN that goes through is rolled back
    // at once (nothing was done in it). A refused one is told apart from a connection that cannot work at all
    // by a savepoint, which then goes through.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("BEGIN"))) {
        if (!q.exec(QStringLiteral("ROLLBACK")))
            return unexpected(q.lastError().text().simplified());
        return false;
    }
    const QString refused = q.lastError().text().simplified();
    if (q.exec(QStringLiteral("SAVEPOINT ruvo_probe")) &&
        q.exec(QStringLiteral("RELEASE SAVEPOINT ruvo_probe")))
        return true;
    return unexpected(refused);
}

QString SqliteDialect::yearOf(const QString& dateExpr) const
{
    return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(dateExpr);
}

QString SqliteDialect::insertOrIgnore(const TableDef& table, const QStringList& columns) const
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
        .arg(table.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QVariant SqliteDialect::dateValue(const QDateTime& dt) const
{
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoText(dt);
}

bool SqliteDialect::isDuplicateKey(const QSqlError& e) const
{
    // Extended codes SQLITE_CONSTRAINT_UNIQUE (2067) and _PRIMARYKEY (1555); the plain SQLITE_CONSTRAINT (19)
    // also covers NOT NULL and CHECK, so then the message tells.
    const QString code = e.nativeErrorCode();
    if (code == QLatin1String("2067") || code == QLatin1String("1555"))
        return true;
    const QString text = e.databaseText();
    return text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("is not unique"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("are not unique"), Qt::CaseInsensitive);
}

QStringList SqliteDialect::clearOnChangeTriggerSql(const QString& watched, const QString& target,
                                                   const QString& key, const QStringList& updateColumns) const
{
    const QString name = QStringLiteral("%1_LIMPA_%2").arg(watched, target);
    const QString updateOf = updateColumns.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" OF ") + updateColumns.join(QStringLiteral(", "));
    QStringList l;
    for (const QString& sql :
         {QStringLiteral("DROP TRIGGER IF EXISTS %1_I"), QStringLiteral("DROP TRIGGER IF EXISTS %1_U"),
          QStringLiteral("DROP TRIGGER IF EXISTS %1_D")})
        l << sql.arg(name);
    l << QStringLiteral("CREATE TRIGGER %1_I AFTER INSERT ON %2 BEGIN DELETE FROM %3 WHERE %4 = NEW.%4; END")
             .arg(name, watched, target, key);
    l << QStringLiteral(
             "CREATE TRIGGER %1_U AFTER UPDATE%5 ON %2 BEGIN DELETE FROM %3 WHERE %4 IN (OLD.%4, NEW.%4); "
             "END")
             .arg(name, watched, target, key, updateOf);
    l << QStringLiteral("CREATE TRIGGER %1_D AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4 = OLD.%4; END")
             .arg(name, watched, target, key);
    return l;
}
