// A report as plain data: page setup, bands, groups and sub-details, laid out later by ReportLayout.
#pragma once

#include "platform/report/PageSetup.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportSubDetail.h"
#include "platform/report/ValueFormatter.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct Report
{
    QString title;
    PageSetup page;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    ValueFormatter formatter;
    // With no rows: true prints the frame (headers, summary, footer); false gives no page at all.
    bool printIfEmpty = true;

    std::optional<ReportBand> pageHeader;
    std::vector<ReportBand> childBands; // under the page header, on every page
    std::optional<ReportBand> columnHeader;
    std::vector<ReportGroup> groups; // outermost first
    std::optional<ReportBand> detail;
    std::vector<ReportSubDetail> subDetails; // after each detail row, in order
    std::optional<ReportBand> summary;
    std::optional<ReportBand> pageFooter;

    // Start of every layout run, before any band: reset running values here.
    std::function<void(BandContext&)> onStart;
};
