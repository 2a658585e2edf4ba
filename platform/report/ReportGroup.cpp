// Group keys of report rows.
#include "platform/report/ReportGroup.h"

#include "platform/report/ReportDataSource.h"

QVariant ReportGroup::keyOf(const ReportDataSource& data, int row) const
{
    if (key)
        return key(data, row);
    return data.value(row, keyField);
}
