// A report data source held in memory.
#include "platform/report/TableDataSource.h"

TableDataSource::TableDataSource(const QStringList& fields)
{
    setFields(fields);
}

void TableDataSource::setFields(const QStringList& fields)
{
    m_fields = fields;
    m_index.clear();
    m_exact.clear();
    for (int i = 0; i < fields.size(); ++i) {
        m_index.insert(fields.at(i).toUpper(), i);
        m_exact.insert(fields.at(i), i);
    }
}

void TableDataSource::addRow(const QVariantList& values)
{
    m_rows.push_back(values);
}

int TableDataSource::fieldIndex(const QString& field) const
{
    // Most lookups use the field's own spelling; only the others pay for case folding.
    const auto exact = m_exact.constFind(field);
    if (exact != m_exact.constEnd())
        return exact.value();
    return m_index.value(field.toUpper(), -1);
}

QVariant TableDataSource::value(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int col = fieldIndex(field);
    const QVariantList& r = m_rows[size_t(row)];
    if (col < 0 || col >= r.size())
        return {};
    return r.at(col);
}
