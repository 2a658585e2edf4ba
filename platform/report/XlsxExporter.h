// Writes a laid-out report as an XLSX workbook: one row per detail line, group and summary lines marked.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class XlsxExporter
{
public:
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
