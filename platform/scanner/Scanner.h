// Image scanners through SANE: the devices, the chosen source, one image acquired from a device.
#pragma once

#include "platform/base/Expected.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

// A device as SANE lists it.
struct ScannerDevice
{
    QString name; // what acquire() takes, e.g. "test:0"
    QString vendor;
    QString model;
    QString type;
};

// A device option set before the scan, by its SANE name ("mode", "depth", "resolution", "tl-x" ...).
// A required option the device lacks or refuses fails the scan; an optional one is then left alone.
struct ScanOption
{
    QString name;
    QVariant value;
    bool optional = false;
};

// Contract:
// - SANE is started on first use and ended when the process ends; everything runs on the thread of the
//   user interface, one call at a time. Its configuration is read at that first use (SANE_CONFIG_DIR).
// - The chosen source lasts for the process; acquiring without a device name uses it, or the first
//   device found when none was chosen.
// - Failures are messages "Scanner indisponível: ..." for the user.
class Scanner
{
public:
    // Every device SANE finds, local and on the network.
    static Expected<QList<ScannerDevice>> devices();

    // The source later scans use; empty for the first device found.
    static void choose(const QString& deviceName);
    static QString chosen();

    // Opens the device, sets options in order, scans one page and closes the device again.
    static Expected<QImage> acquire(const QString& deviceName, const QList<ScanOption>& options = {});
    // The same on the chosen source.
    static Expected<QImage> acquire(const QList<ScanOption>& options = {});
};
