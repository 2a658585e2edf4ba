// Column descriptors: statements written from a table's definition, rows bound and read by name.
#include "platform/data/TableColumns.h"

#include "platform/data/SqlDialect.h"

#include <QSqlQuery>

namespace {

// n = 3 gives "?, ?, ?", and zero or a negative count gives an empty string.
QString placeholders(qsizetype n)
{
    return n > 0 ? QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?') : QString();
}

// The names {A, B} with " AND " give "A = ? AND B = ?".
QString assignments(const QStringList& names, const QString& separator)
{
    QStringList l;
    for (const QString& n : names)
        l << n + QStringLiteral(" = ?");
    return l.join(separator);
}

} // namespace

// Pointers to the table and its ColumnDef elements are stored. The TableDef must therefore outlive
// the descriptor, and its columns list must not be changed while the descriptor is in use.
TableColumns::TableColumns(const TableDef& table) : m_table(&table)
{
    for (const ColumnDef& c : table.columns) {
        m_names << c.name;
        m_columns << &c;
    }
}

// Names are stored as the definition spells them, so "id" for a column ID is kept as ID. In
// release builds an unknown name is skipped, which shifts the positions of every later column.
TableColumns::TableColumns(const TableDef& table, const QStringList& names) : m_table(&table)
{
    for (const QString& n : names) {
        const ColumnDef* c = table.column(n);
        Q_ASSERT_X(c, "TableColumns", qPrintable(table.name + QLatin1Char('.') + n));
        if (!c)
            continue;
        m_names << c->name;
        m_columns << c;
    }
}

// A linear scan that returns the first match; descriptors are short, and hot loops cache the
// result.
int TableColumns::indexOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableColumns::at(const char* name) const
{
    const int i = indexOf(QLatin1String(name));
    Q_ASSERT_X(i >= 0, "TableColumns::at", name);
    return i;
}

// The qualifier "m." gives "m.A, m.B".
QString TableColumns::list(const QString& qualifier) const
{
    if (qualifier.isEmpty())
        return m_names.join(QStringLiteral(", "));
    QStringList l;
    for (const QString& n : m_names)
        l << qualifier + n;
    return l.join(QStringLiteral(", "));
}

QString TableColumns::selectSql(const QString& where, const QString& orderBy) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(list(), m_table->name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

// With two columns and rows = 2 this writes "VALUES (?, ?), (?, ?)", and bindings continue across
// the row groups.
QString TableColumns::insertSql(int rows) const
{
    const QString one = QLatin1Char('(') + placeholders(size()) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table->name, list(), values.join(QStringLiteral(", ")));
}

// For columns A, B, C and key {A} this gives "UPDATE T SET B = ?, C = ? WHERE A = ?". Key columns
// are left out of SET without regard to case.
QString TableColumns::updateSql(const QStringList& key) const
{
    const QStringList k = keyOr(key);
    QStringList set;
    for (const QString& n : m_names)
        if (!k.contains(n, Qt::CaseInsensitive))
            set << n;
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(m_table->name, assignments(set, QStringLiteral(", ")), assignments(k, QStringLiteral(" AND ")));
}

QString TableColumns::deleteSql(const QStringList& key) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2")
        .arg(m_table->name, assignments(keyOr(key), QStringLiteral(" AND ")));
}

RowValues::RowValues(const TableColumns& columns, const SqlDialect& dialect)
    : m_columns(columns), m_dialect(dialect)
{
    // Every value starts as an invalid QVariant, which boundValue turns into NULL.
    m_values.resize(columns.size());
}

RowValues& RowValues::set(const char* column, const QVariant& value)
{
    return set(QLatin1String(column), value);
}

RowValues& RowValues::set(const QString& column, const QVariant& value)
{
    const int i = m_columns.indexOf(column);
    Q_ASSERT_X(i >= 0, "RowValues::set", qPrintable(m_columns.tableName() + QLatin1Char('.') + column));
    // In release builds an unknown column is silently ignored.
    if (i >= 0)
        m_values[i] = value;
    return *this;
}

QVariant RowValues::value(const QString& column) const
{
    const int i = m_columns.indexOf(column);
    return i >= 0 ? m_values.at(i) : QVariant();
}

void RowValues::clear()
{
    for (QVariant& v : m_values)
        v = QVariant();
}

// Values of columns that are not date-times pass through unchanged. For a DateTime column, a QDate
// binds as that day at midnight and a QDateTime goes through the dialect. Any other valid value,
// such as text, binds as given, and an unset value binds the dialect's null date.
QVariant RowValues::boundValue(int i) const
{
    const QVariant& v = m_values.at(i);
    if (m_columns.column(i).type != ColumnType::DateTime)
        return v;
    if (v.typeId() == QMetaType::QDate)
        return m_dialect.dayValue(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return m_dialect.dateValue(v.toDateTime());
    return v.isValid() ? v : m_dialect.dateValue(QDateTime());
}

QVariant RowValues::keyValue(const QString& name) const
{
    const int i = m_columns.indexOf(name);
    Q_ASSERT_X(i >= 0, "RowValues: key column outside the descriptor", qPrintable(name));
    // A key column missing from the descriptor binds an invalid QVariant in release builds.
    return i >= 0 ? boundValue(i) : QVariant();
}

void RowValues::bindInsert(QSqlQuery& q) const
{
    for (int i = 0; i < m_values.size(); ++i)
        q.bindValue(i, boundValue(i));
}

// The binding order matches updateSql. For columns A, B, C and key {A}, B goes to position 0, C to
// 1 and A to 2.
void RowValues::bindUpdate(QSqlQuery& q, const QStringList& key) const
{
    const QStringList k = m_columns.keyOr(key);
    int pos = 0;
    for (int i = 0; i < m_values.size(); ++i)
        if (!k.contains(m_columns.names().at(i), Qt::CaseInsensitive))
            q.bindValue(pos++, boundValue(i));
    for (const QString& name : k)
        q.bindValue(pos++, keyValue(name));
}

void RowValues::bindKey(QSqlQuery& q, const QStringList& key) const
{
    int pos = 0;
    for (const QString& name : m_columns.keyOr(key))
        q.bindValue(pos++, keyValue(name));
}

// Position i reads query column first + i; with first = 2 the descriptor starts at the third
// selected column. Null dates stay null rather than becoming null date-times.
void RowValues::read(const QSqlQuery& q, int first)
{
    for (int i = 0; i < m_values.size(); ++i) {
        const QVariant v = q.value(first + i);
        m_values[i] = m_columns.column(i).type == ColumnType::DateTime && !v.isNull()
                          ? QVariant(m_dialect.toDateTime(v))
                          : v;
    }
}
