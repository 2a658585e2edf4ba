// Multi-row inserts over a column descriptor.
#include "platform/data/TableWriter.h"

#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

// A rowsPerStatement below 1 is raised to 1, so add() always reaches a full batch; 0 or -5 gives
// one row per INSERT.
TableWriter::TableWriter(QSqlDatabase db, const TableColumns& columns, int rowsPerStatement)
    : m_db(db), m_columns(columns), m_rowsPerStatement(std::max(1, rowsPerStatement))
{
}

TableWriter::~TableWriter() = default;

RowValues TableWriter::row() const
{
    return RowValues(m_columns, SqlDialect::of(m_db));
}

Expected<void> TableWriter::add(const RowValues& row)
{
    // The row must be over this descriptor or one with the same column names, since its values are
    // queued by column position only.
    Q_ASSERT(&row.columns() == &m_columns || row.columns().names() == m_columns.names());
    for (int i = 0; i < m_columns.size(); ++i)
        m_pending << row.boundValue(i);
    // Values are queued flat, column after column. With 3 columns and 50 rows per statement, the
    // batch is written when the 150th value arrives.
    if (m_pending.size() == m_rowsPerStatement * m_columns.size())
        return flush();
    return {};
}

Expected<void> TableWriter::flush()
{
    if (m_pending.isEmpty())
        return {};
    // add() queues whole rows, so this divides evenly. For example, 21 pending values over 3
    // columns is 7 rows.
    const int rows = int(m_pending.size() / m_columns.size());
    const Expected<QSqlQuery*> q = statement(rows);
    if (!q)
        return unexpected(q.error());
    // Placeholders are bound by position in the order add() queued the values.
    for (int i = 0; i < m_pending.size(); ++i)
        (*q)->bindValue(i, m_pending.at(i));
    // On failure the queue is kept and m_written is unchanged, so a later flush() tries the same
    // rows again.
    if (!(*q)->exec())
        return unexpected(m_columns.tableName() + QStringLiteral(": ") + (*q)->lastError().text());
    m_pending.clear();
    m_written += rows;
    return {};
}

Expected<QSqlQuery*> TableWriter::statement(int rows)
{
    // One statement for full batches, one for the last, shorter batch.
    std::unique_ptr<QSqlQuery>& slot = rows == m_rowsPerStatement ? m_full : m_partial;
    // The full-batch statement is always reused. The partial one is reused only for the row count
    // it was prepared for: with 50 per statement, a second 7-row tail reuses it, while a 3-row
    // tail prepares it again.
    if (slot && (rows == m_rowsPerStatement || rows == m_partialRows))
        return slot.get();
    slot = std::make_unique<QSqlQuery>(m_db);
    if (!slot->prepare(m_columns.insertSql(rows))) {
        const QString message = m_columns.tableName() + QStringLiteral(": ") + slot->lastError().text();
        // A failed prepare leaves the slot empty, so the next call prepares it anew instead of
        // reusing a broken query.
        slot.reset();
        return unexpected(message);
    }
    // This records which row count m_partial holds, for the reuse test above.
    if (rows != m_rowsPerStatement)
        m_partialRows = rows;
    return slot.get();
}
