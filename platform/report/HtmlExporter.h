// Writes a laid-out report as one HTML file: every page drawn with positioned blocks in millimetres.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class HtmlExporter
{
public:
    static QByteArray toHtml(const LaidOutReport& report);
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
