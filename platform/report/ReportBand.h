// One band of a report: a height, its items and the callbacks run around each printing of it.
#pragma once

#include "platform/report/ReportItem.h"

#include <QString>
#include <functional>
#include <vector>

class BandContext;

struct ReportBand
{
    using Callback = std::function<void(BandContext&)>;

    QString name;
    double heightMm = 5.0;
    std::vector<ReportItem> items;
    bool startNewPage = false; // begin a new page before printing (unless the page has no lines yet)
    Callback beforePrint;      // may set texts, hide items or the band, update running values
    Callback afterPrint;       // runs after the band was placed (or left out)

    ReportBand() = default;
    ReportBand(const QString& n, double h) : name(n), heightMm(h) {}

    ReportItem& add(const ReportItem& item)
    {
        items.push_back(item);
        return items.back();
    }
};
