// What every table gateway shares: its connection, statements prepared once, rows read and written by name.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableColumns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
class SqlDialect;

// A gateway is used on the thread of its connection and must be gone before the connection is removed: it
// keeps its prepared statements. A failed call gives the database's own text of the error
// (QSqlError::text()), which the caller puts into its message.
class TableGateway
{
public:
    virtual ~TableGateway();
    TableGateway(const TableGateway&) = delete;
    TableGateway& operator=(const TableGateway&) = delete;

    QSqlDatabase database() const { return m_db; }
    const SqlDialect& dialect() const { return *m_dialect; }

    // An empty row over columns, bound as this gateway's database stores values.
    RowValues newRow(const TableColumns& columns) const { return RowValues(columns, *m_dialect); }

    // Inserts the row (its descriptor's insertSql); the table must be one this gateway owns.
    Expected<void> insert(const RowValues& row);

    // "A = ? AND B = ?" over the key columns (the table's primary key when empty).
    static QString keyCondition(const TableColumns& columns, const QStringList& key = {});
    // The row of a table by its primary key: "SELECT <columns> FROM T WHERE <key> = ?".
    static QString findSql(const TableColumns& columns);

protected:
    // The gateway of db over the tables it owns (each named once; their descriptors outlive the gateway).
    TableGateway(QSqlDatabase db, QList<const TableColumns*> owned);
    // The same over a list of descriptors kept by the gateway's class (an array of TableColumns).
    template <class Descriptors>
    TableGateway(QSqlDatabase db, const Descriptors& owned) : TableGateway(std::move(db), pointersTo(owned))
    {
    }

    bool owns(const QString& table) const;

    // sql prepared on first use and kept; the query stays the gateway's: read it before the next call.
    Expected<QSqlQuery*> prepared(const QString& sql);
    // The same for a statement known by key, its text written by sql() only the first time (for statements
    // whose text costs more to write than to run again).
    Expected<QSqlQuery*> prepared(const QString& key, const std::function<QString()>& sql);
    // Executes a prepared query bound by the caller.
    static Expected<void> exec(QSqlQuery& q);
    // sql prepared (once), bound positionally with values and executed.
    Expected<QSqlQuery*> run(const QString& sql, const QVariantList& values = {});
    // The rows of a statement that selects columns (in their order); the statement is done with afterwards.
    Expected<std::vector<RowValues>> rows(const TableColumns& columns, const QString& sql,
                                          const QVariantList& values = {});
    // The first row of such a statement, none when it selects none.
    Expected<std::optional<RowValues>> firstRow(const TableColumns& columns, const QString& sql,
                                                const QVariantList& values = {});
    // The single number a statement selects (a COUNT).
    Expected<int> number(const QString& sql, const QVariantList& values = {});
    // The row of columns' table with that primary key (values in the key's order).
    Expected<std::optional<RowValues>> find(const TableColumns& columns, const QVariantList& key);
    // Deletes the row with row's key (the table's primary key when key is empty), then inserts the row.
    Expected<void> replace(const RowValues& row, const QStringList& key = {});

private:
    template <class Descriptors> static QList<const TableColumns*> pointersTo(const Descriptors& owned)
    {
        QList<const TableColumns*> l;
        for (const TableColumns& c : owned)
            l << &c;
        return l;
    }

    // Refuses a descriptor of a table this gateway does not own (asserts in debug builds).
    Expected<void> checkOwned(const TableColumns& columns) const;

    QSqlDatabase m_db;
    const SqlDialect* m_dialect;
    QStringList m_owned;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};
