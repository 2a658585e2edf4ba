// Writes a laid-out report as an XLSX workbook: one row per detail line, group and summary lines marked.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class XlsxExporter
{
public:
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
