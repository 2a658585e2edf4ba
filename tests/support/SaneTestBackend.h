// SANE's own test backend for scanner tests: a configuration folder that loads only that backend.
#pragma once

#include "platform/scanner/Scanner.h"

#include <QString>

namespace sanetest {

// The test devices this configuration gives (two alike) and the size of their default page:
// 10 mm x 20 mm at 254 dpi, grey, 8 bits, solid black.
inline const QString Device = QStringLiteral("test:0");
inline const QString OtherDevice = QStringLiteral("test:1");
constexpr int PageWidth = 100;
constexpr int PageHeight = 200;

// Writes the configuration (once per process) and points SANE_CONFIG_DIR at it. Must run before SANE's
// first use in the process, since SANE reads its configuration then. Returns an empty text, or why the
// configuration could not be written.
QString configure();

// The test backend keeps its options from one scan to the next: these put back the page the configuration
// describes. Tests scan with them in front of their own options.
inline QList<ScanOption> baseline()
{
    return {{QStringLiteral("mode"), QStringLiteral("Gray")},
            {QStringLiteral("depth"), 8},
            {QStringLiteral("resolution"), 254},
            {QStringLiteral("test-picture"), QStringLiteral("Solid black")},
            {QStringLiteral("source"), QStringLiteral("Flatbed")},
            {QStringLiteral("hand-scanner"), false},
            {QStringLiteral("read-limit"), false},
            {QStringLiteral("read-return-value"), QStringLiteral("Default")},
            {QStringLiteral("ppl-loss"), 0},
            {QStringLiteral("tl-x"), 0.0},
            {QStringLiteral("tl-y"), 0.0},
            {QStringLiteral("br-x"), 10.0},
            {QStringLiteral("br-y"), 20.0}};
}

// Puts both test devices back to the baseline (by one small scan each); empty text, or what failed.
inline QString resetDevices()
{
    for (const QString& device : {Device, OtherDevice}) {
        Expected<QImage> scanned = Scanner::acquire(device, baseline());
        if (!scanned)
            return scanned.error();
    }
    return QString();
}

} // namespace sanetest
