// PostgreSQL dialect.
#include "platform/data/PostgresDialect.h"

#include <QSqlError>
#include <QSqlQuery>

QString PostgresDialect::columnTypeSql(const ColumnDef& c) const
{
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::NText:
        return QStringLiteral("varchar(%1)").arg(c.length);
    case ColumnType::NChar:
        return QStringLiteral("char(%1)").arg(c.length);
    case ColumnType::Integer:
        return QStringLiteral("integer");
    case ColumnType::SmallInt:
        return QStringLiteral("smallint");
    case ColumnType::Float:
        return QStringLiteral("double precision");
    case ColumnType::DateTime:
        return QStringLiteral("timestamp");
    case ColumnType::Bit:
        return QStringLiteral("boolean");
    case ColumnType::Currency:
        return QStringLiteral("numeric(19,4)");
    }
    return QStringLiteral("text");
}

QString PostgresDialect::collationSql(const TableDef&, const ColumnDef& c) const
{
    // Byte-wise order whatever the database's locale: accounts and years are compared as text ranges.
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::NText:
    case ColumnType::NChar:
        return QStringLiteral(" COLLATE \"C\"");
    default:
        return {};
    }
}

QString PostgresDialect::defaultValueSql(const ColumnDef& c) const
{
    if (c.type == ColumnType::Bit)
        return c.defaultSql == QLatin1String("0") ? QStringLiteral("false") : QStringLiteral("true");
    return c.defaultSql;
}

QStringList PostgresDialect::createTableSql(const TableDef& t) const
{
    QStringList out = standardCreateTableSql(t, true);
    if (t.fillFactor > 0)
        out.first() += QStringLiteral(" WITH (fillfactor=%1)").arg(t.fillFactor);
    return out;
}

Expected<void> PostgresDialect::applyFillFactor(const QSqlDatabase& db, const TableDef& t) const
{
    if (t.fillFactor <= 0)
        return {};
    const QString wanted = QStringLiteral("fillfactor=%1").arg(t.fillFactor);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT COALESCE(array_to_string(reloptions, ','), ''), "
                       "pg_has_role(relowner, 'USAGE') FROM pg_class WHERE oid = to_regclass(lower(?))"));
    q.addBindValue(t.name);
    if (!q.exec())
        return unexpected(q.lastError().text().simplified());
    if (!q.next())
        return {}; // no such table: its creation gives it the fill factor
    // Only the table's owner may alter it. The fill factor only saves time, so another user's session opens
    // as before and the owner's next one sets it.
    if (q.value(0).toString().split(QLatin1Char(',')).contains(wanted) || !q.value(1).toBool())
        return {};
    if (!q.exec(QStringLiteral("ALTER TABLE %1 SET (%2)").arg(t.name, wanted)))
        return unexpected(q.lastError().text().simplified());
    return {};
}

bool PostgresDialect::tableExists(const QSqlDatabase& db, const QString& table) const
{
    // Unquoted names are folded to lower case.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables "
                             "WHERE table_schema = current_schema() AND table_name = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

Expected<bool> PostgresDialect::inTransaction(const QSqlDatabase& db) const
{
    // A BEGIN inside a transaction is only a warning here, and no function tells. A setting made local to the
    // transaction does: outside one, the statement that made it was a transaction of its own, and the next
    // statement no longer sees it.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT set_config('ruvo.in_transaction', 'yes', true)")) ||
        !q.exec(QStringLiteral("SELECT current_setting('ruvo.in_transaction', true)")) || !q.next())
        return unexpected(q.lastError().text().simplified());
    return q.value(0).toString() == QLatin1String("yes");
}

QString PostgresDialect::yearOf(const QString& dateExpr) const
{
    return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(dateExpr);
}

QString PostgresDialect::insertOrIgnore(const TableDef& table, const QStringList& columns) const
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
        .arg(table.name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QVariant PostgresDialect::dateValue(const QDateTime& dt) const
{
    // Bound as plain text: the driver would send a QDateTime as a UTC time with zone, which a timestamp
    // column then shifts by the session's time zone.
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoText(dt);
}

bool PostgresDialect::isDuplicateKey(const QSqlError& e) const
{
    return e.nativeErrorCode() == QLatin1String("23505"); // unique_violation
}

QStringList PostgresDialect::clearOnChangeTriggerSql(const QString& watched, const QString& target,
                                                     const QString& key,
                                                     const QStringList& updateColumns) const
{
    const QString name = QStringLiteral("%1_LIMPA_%2").arg(watched, target);
    const QString updateOf = updateColumns.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" OF ") + updateColumns.join(QStringLiteral(", "));
    // Dropping a trigger that is not there is only a notice: not worth showing. The function's statements
    // are planned once per session, maybe while target is still nearly empty, when a scan of the whole
    // table looks cheapest; the plan would then stay while the table grows. The key's index is always right.
    return {QStringLiteral("SET LOCAL client_min_messages = warning"),
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET enable_seqscan = off "
                "AS $$ BEGIN "
                "IF TG_OP <> 'INSERT' THEN DELETE FROM %2 WHERE %3 = OLD.%3; END IF; "
                "IF TG_OP <> 'DELETE' THEN DELETE FROM %2 WHERE %3 = NEW.%3; END IF; "
                "RETURN NULL; END $$")
                .arg(name, target, key),
            QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, watched),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE%3 ON %2 FOR EACH ROW EXECUTE "
                           "FUNCTION %1()")
                .arg(name, watched, updateOf)};
}
