// A report data source held in memory: field names and rows of values.
#pragma once

#include "platform/report/ReportDataSource.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <vector>

class TableDataSource : public ReportDataSource
{
public:
    TableDataSource() = default;
    explicit TableDataSource(const QStringList& fields);

    // Field names are matched without regard to case, as SQL column names are.
    void setFields(const QStringList& fields);
    const QStringList& fields() const { return m_fields; }
    // Adds a row; missing trailing values are null.
    void addRow(const QVariantList& values);
    void reserve(int rows) { m_rows.reserve(size_t(rows)); }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override;
    int fieldIndex(const QString& field) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // upper-case name -> column
    QHash<QString, int> m_exact; // name as given -> column
    std::vector<QVariantList> m_rows;
};
