// Writes a laid-out report as RTF: each printed line a paragraph of tab-separated texts, bold kept.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class RtfExporter
{
public:
    static QByteArray toRtf(const LaidOutReport& report);
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
