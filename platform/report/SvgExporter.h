// Writes a laid-out report as SVG drawings, one file per page.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>
#include <QStringList>

class SvgExporter
{
public:
    static bool write(const LaidOutReport& report, const QString& path, QStringList* files, QString* error);
};
