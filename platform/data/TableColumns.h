// A table's column descriptor: a list of its columns, taken from its definition, from which the statements
// over it are written and by which rows are bound and read by name.
#pragma once

#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class SqlDialect;

class TableColumns
{
public:
    // Every column of the table, in the table's order.
    explicit TableColumns(const TableDef& table);
    // The named columns, in the order given; a name the table lacks asserts (and is left out).
    TableColumns(const TableDef& table, const QStringList& names);

    const TableDef& table() const { return *m_table; }
    const QString& tableName() const { return m_table->name; }
    const QStringList& names() const { return m_names; }
    int size() const { return int(m_names.size()); }
    const ColumnDef& column(int i) const { return *m_columns.at(i); }

    // Position of a column in this list (case-insensitive), -1 when it is not there. Hot loops resolve the
    // positions they read once and read by position.
    int indexOf(const QString& name) const;
    // The same for a column that must be there (asserts).
    int at(const char* name) const;

    // "A, B, C", each name behind the qualifier ("m." or empty).
    QString list(const QString& qualifier = {}) const;
    // "SELECT A, B FROM T[ WHERE where][ ORDER BY orderBy]".
    QString selectSql(const QString& where = {}, const QString& orderBy = {}) const;
    // "INSERT INTO T (A, B) VALUES (?, ?)", with rows rows of placeholders ("(?, ?), (?, ?)" for 2).
    QString insertSql(int rows = 1) const;
    // "UPDATE T SET B = ?, C = ? WHERE A = ?": the columns outside key are set, then key identifies the row
    // (the table's primary key when empty). Bound in that order: set columns, then key columns.
    QString updateSql(const QStringList& key = {}) const;
    // "DELETE FROM T WHERE A = ? AND ...": the key columns (the table's primary key when empty).
    QString deleteSql(const QStringList& key = {}) const;

    // The key of updateSql and deleteSql.
    QStringList keyOr(const QStringList& key) const { return key.isEmpty() ? m_table->primaryKey : key; }

private:
    const TableDef* m_table;
    QStringList m_names;
    QList<const ColumnDef*> m_columns;
};

// One row's values over a descriptor, set and read by column name. Date-time columns take a QDate or a
// QDateTime and are bound as the dialect stores them; a column left unset binds NULL.
class RowValues
{
public:
    RowValues(const TableColumns& columns, const SqlDialect& dialect);

    RowValues& set(const char* column, const QVariant& value);
    RowValues& set(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;
    // Sets column i of the descriptor (hot loops resolve the position once).
    RowValues& setAt(int i, const QVariant& value)
    {
        m_values[i] = value;
        return *this;
    }
    // The value of column i of the descriptor, as read (hot loops resolve the position once).
    const QVariant& valueAt(int i) const { return m_values.at(i); }
    // Every value back to unset.
    void clear();

    // Binds the values positionally in the descriptor's order (for insertSql).
    void bindInsert(QSqlQuery& q) const;
    // Binds for updateSql(key): the columns outside key, then the key columns.
    void bindUpdate(QSqlQuery& q, const QStringList& key = {}) const;
    // Binds for deleteSql(key): the key columns.
    void bindKey(QSqlQuery& q, const QStringList& key = {}) const;
    // Takes the values of a row selected with the descriptor's selectSql (dates read through the dialect);
    // first is the query's column of the descriptor's first, for a statement that selects more than it.
    void read(const QSqlQuery& q, int first = 0);

    const TableColumns& columns() const { return m_columns; }
    // The value of column i as it is bound.
    QVariant boundValue(int i) const;

private:
    QVariant keyValue(const QString& name) const;

    const TableColumns& m_columns;
    const SqlDialect& m_dialect;
    QList<QVariant> m_values;
};
