// Writes a laid-out report as PNG pictures, one file per page.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QImage>
#include <QString>
#include <QStringList>

class PngExporter
{
public:
    // One page as a picture at dpi dots per inch.
    static QImage renderPage(const LaidOutReport& report, int pageIndex, double dpi);
    // Files named by PageFileNames; gives the names written.
    static Expected<QStringList> write(const LaidOutReport& report, const QString& path, double dpi);
};
