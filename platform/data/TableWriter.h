// Rows of one table inserted through its column descriptor, several rows per INSERT statement, so that a
// database server is not paid one round trip per row. Not thread-safe; one writer per connection and table.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableColumns.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <memory>

class QSqlQuery;

class TableWriter
{
public:
    // rowsPerStatement rows go in one statement (1: a plain prepared INSERT per row).
    TableWriter(QSqlDatabase db, const TableColumns& columns, int rowsPerStatement = 1);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    const TableColumns& columns() const { return m_columns; }
    // A row over this writer's descriptor, bound as the connection's dialect stores values.
    RowValues row() const;

    // Queues the row's values (its descriptor must be this writer's); writes when a statement is full.
    Expected<void> add(const RowValues& row);
    // Writes what is queued. Call before the transaction ends.
    Expected<void> flush();

    int rowsWritten() const { return m_written; }

private:
    Expected<QSqlQuery*> statement(int rows);

    QSqlDatabase m_db;
    const TableColumns& m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    std::unique_ptr<QSqlQuery> m_full, m_partial;
    int m_partialRows = 0;
    int m_written = 0;
};
