// Writes a laid-out report as a PDF file, fonts embedded.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class PdfExporter
{
public:
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
