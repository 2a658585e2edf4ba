// Writes a laid-out report as RTF: each printed line a paragraph of tab-separated texts, bold kept.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class RtfExporter
{
public:
    static QByteArray toRtf(const LaidOutReport& report);
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
