// A small report with accents, groups, a summary, lines, boxes, a picture and vertical text, for export
// tests.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <memory>

struct SampleReport
{
    Report report;
    std::shared_ptr<TableDataSource> data;
    double total = 0;
    double partial = 0;

    SampleReport(const SampleReport&) = delete;
    // rows detail lines in groups of groupSize (accounts "4211", "4212", ...).
    explicit SampleReport(int rows = 12, int groupSize = 5);
};
