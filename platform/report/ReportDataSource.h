// The rows a report iterates: any table of named fields with random access (query results, structs, data
// sets).
#pragma once

#include <QString>
#include <QVariant>

class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    // The value of field in row; an invalid QVariant for an unknown field.
    virtual QVariant value(int row, const QString& field) const = 0;
};
