// Rows printed under each master row (a master's detail lines), with their own header and footer bands.
#pragma once

#include "platform/report/ReportBand.h"

#include <functional>
#include <memory>
#include <optional>

class ReportDataSource;

struct ReportSubDetail
{
    // Opens the rows that belong to one master row (the master's row number in the report's data).
    std::function<std::shared_ptr<const ReportDataSource>(const ReportDataSource& master, int masterRow)>
        rows;
    std::optional<ReportBand> header;
    ReportBand detail{QStringLiteral("subDetail"), 5.0};
    std::optional<ReportBand> footer;
    bool printIfEmpty = false; // header and footer even when the master has no rows here
};
