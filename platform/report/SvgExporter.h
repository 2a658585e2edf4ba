// Writes a laid-out report as SVG drawings, one file per page.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>
#include <QStringList>

class SvgExporter
{
public:
    // Files named by PageFileNames; gives the names written.
    static Expected<QStringList> write(const LaidOutReport& report, const QString& path);
};
