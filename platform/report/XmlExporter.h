// Writes a laid-out report as XML: one element per printed band with the values it printed.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>

class XmlExporter
{
public:
    static QByteArray toXml(const LaidOutReport& report);
    static Expected<void> write(const LaidOutReport& report, const QString& path);
};
