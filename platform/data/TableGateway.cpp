// Table gateways' common part: prepared statements kept per gateway, rows read and written over descriptors.
#include "platform/data/TableGateway.h"

#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

// The dialect is resolved once from the connection's driver. Only the table names of the owned
// descriptors are kept, not the descriptors themselves.
TableGateway::TableGateway(QSqlDatabase db, QList<const TableColumns*> owned)
    : m_db(std::move(db)), m_dialect(&SqlDialect::of(m_db))
{
    for (const TableColumns* columns : owned)
        m_owned << columns->tableName();
}

TableGateway::~TableGateway() = default;

bool TableGateway::owns(const QString& table) const
{
    return m_owned.contains(table, Qt::CaseInsensitive);
}

// An empty key means the primary key. The key {A, B} gives "A = ? AND B = ?", with the values
// bound in that order.
QString TableGateway::keyCondition(const TableColumns& columns, const QStringList& key)
{
    QStringList terms;
    for (const QString& name : columns.keyOr(key))
        terms << name + QStringLiteral(" = ?");
    return terms.join(QStringLiteral(" AND "));
}

QString TableGateway::findSql(const TableColumns& columns)
{
    return columns.selectSql(keyCondition(columns));
}

Expected<QSqlQuery*> TableGateway::prepared(const QString& sql)
{
    return prepared(sql, [&sql] { return sql; });
}

// Statements are cached under key, and sql() is called only when the cache misses. A failed
// prepare is not cached, so the next call tries again. The returned pointer belongs to
// m_statements and lives as long as the gateway.
Expected<QSqlQuery*> TableGateway::prepared(const QString& key, const std::function<QString()>& sql)
{
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return it->second.get();
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql()))
        return unexpected(q->lastError().text());
    QSqlQuery* query = q.get();
    m_statements.emplace(key, std::move(q));
    return query;
}

// finish() after a failure releases the query's state so the cached statement can run again.
Expected<void> TableGateway::exec(QSqlQuery& q)
{
    if (q.exec())
        return {};
    const QString text = q.lastError().text();
    q.finish();
    return unexpected(text);
}

// Values are bound by position. On success the cached query is left active before its first row,
// and the caller must read it and then call finish().
Expected<QSqlQuery*> TableGateway::run(const QString& sql, const QVariantList& values)
{
    Expected<QSqlQuery*> q = prepared(sql);
    if (!q)
        return q;
    for (int i = 0; i < values.size(); ++i)
        (*q)->bindValue(i, values.at(i));
    if (Expected<void> done = exec(**q); !done)
        return unexpected(done.error());
    return q;
}

// lastError is checked after the loop, which separates the normal end of the rows from a fetch
// that failed partway. finish() always runs.
Expected<std::vector<RowValues>> TableGateway::rows(const TableColumns& columns, const QString& sql,
                                                    const QVariantList& values)
{
    Expected<QSqlQuery*> q = run(sql, values);
    if (!q)
        return unexpected(q.error());
    std::vector<RowValues> result;
    while ((*q)->next()) {
        result.emplace_back(columns, *m_dialect);
        result.back().read(**q);
    }
    const QSqlError error = (*q)->lastError();
    (*q)->finish();
    if (error.isValid())
        return unexpected(error.text());
    return result;
}

// Only the first row is read and the rest are discarded by finish(). No row gives an empty
// optional, not an error.
Expected<std::optional<RowValues>> TableGateway::firstRow(const TableColumns& columns, const QString& sql,
                                                          const QVariantList& values)
{
    Expected<QSqlQuery*> q = run(sql, values);
    if (!q)
        return unexpected(q.error());
    std::optional<RowValues> row;
    if ((*q)->next()) {
        row.emplace(columns, *m_dialect);
        row->read(**q);
    }
    (*q)->finish();
    return row;
}

// Unlike firstRow, an empty result here is an error, carrying the query's error text, which may be
// empty.
Expected<int> TableGateway::number(const QString& sql, const QVariantList& values)
{
    Expected<QSqlQuery*> q = run(sql, values);
    if (!q)
        return unexpected(q.error());
    if (!(*q)->next()) {
        const QString text = (*q)->lastError().text();
        (*q)->finish();
        return unexpected(text);
    }
    const int n = (*q)->value(0).toInt();
    (*q)->finish();
    return n;
}

// The key values must follow the primary key's column order.
Expected<std::optional<RowValues>> TableGateway::find(const TableColumns& columns, const QVariantList& key)
{
    Q_ASSERT(key.size() == columns.table().primaryKey.size());
    return firstRow(columns, findSql(columns), key);
}

// A debug build asserts; a release build returns the error instead.
Expected<void> TableGateway::checkOwned(const TableColumns& columns) const
{
    Q_ASSERT_X(owns(columns.tableName()), "TableGateway", qPrintable(columns.tableName()));
    if (owns(columns.tableName()))
        return {};
    return unexpected(QStringLiteral("Tabela fora deste acesso: %1").arg(columns.tableName()));
}

Expected<void> TableGateway::insert(const RowValues& row)
{
    if (Expected<void> owned = checkOwned(row.columns()); !owned)
        return owned;
    Expected<QSqlQuery*> q = prepared(row.columns().insertSql());
    if (!q)
        return unexpected(q.error());
    row.bindInsert(**q);
    return exec(**q);
}

// The row is deleted by the key values held in row, then inserted. A delete that matches nothing
// still goes on to insert, so this also adds new rows.
Expected<void> TableGateway::replace(const RowValues& row, const QStringList& key)
{
    if (Expected<void> owned = checkOwned(row.columns()); !owned)
        return owned;
    Expected<QSqlQuery*> q = prepared(row.columns().deleteSql(key));
    if (!q)
        return unexpected(q.error());
    row.bindKey(**q, key);
    if (Expected<void> deleted = exec(**q); !deleted)
        return deleted;
    return insert(row);
}
