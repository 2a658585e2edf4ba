// Writes a laid-out report as plain text: page by page, the columns of the detail lines aligned.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class TextExporter
{
public:
    // The whole report as text; pages are separated by a form feed.
    static QString toText(const LaidOutReport& report);
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
