// Writes a laid-out report as a PDF file, fonts embedded.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class PdfExporter
{
public:
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
