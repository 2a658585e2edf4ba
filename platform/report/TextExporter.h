// Writes a laid-out report as plain text: page by page, the columns of the detail lines aligned.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class TextExporter
{
public:
    // The whole report as text; pages are separated by a form feed.
    static QString toText(const LaidOutReport& report);
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
