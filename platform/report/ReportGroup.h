// A group of consecutive report rows sharing a key, with the bands printed when the key changes.
#pragma once

#include "platform/report/ReportBand.h"

#include <QVariant>
#include <functional>
#include <optional>

class ReportDataSource;

struct ReportGroup
{
    QString keyField;                                              // the key, when it is one field
    std::function<QVariant(const ReportDataSource&, int row)> key; // or any key computed from the row
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
    bool startNewPage = false; // each group (but one that opens a fresh page) begins a new page

    QVariant keyOf(const ReportDataSource& data, int row) const;
};
