// Writes a laid-out report as one HTML file: every page drawn with positioned blocks in millimetres.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class HtmlExporter
{
public:
    static QByteArray toHtml(const LaidOutReport& report);
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
