// Writes a laid-out report as CSV: one row per detail line, group and summary lines marked, amounts as
// numbers.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class CsvExporter
{
public:
    // Fields are separated by ';' where the locale writes decimals with a comma (as spreadsheets there
    // expect), else by ','. Numbers carry the locale's decimal point and no grouping or symbol.
    static QString toCsv(const LaidOutReport& report);
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
