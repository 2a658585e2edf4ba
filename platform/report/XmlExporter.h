// Writes a laid-out report as XML: one element per printed band with the values it printed.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>

class XmlExporter
{
public:
    static QByteArray toXml(const LaidOutReport& report);
    static bool write(const LaidOutReport& report, const QString& path, QString* error);
};
