// SANE's own test backend for scanner tests.
#include "tests/support/SaneTestBackend.h"

#include <QFile>
#include <QTemporaryDir>

namespace sanetest {

namespace {

// Opens with Truncate so an existing file is replaced, not partly overwritten; true only when the
// open works and every byte is written, so a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

QString configure()
{
    // Static so the folder outlives every call and stays until the process ends, since SANE may
    // read its configuration any time after configure() returns.
    static QTemporaryDir dir;
    // The lambda runs once per process, on the first call; later calls return that first result
    // without writing again, so a failure is reported to every caller.
    static QString failure = [] {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder for the SANE configuration");
        // Only the test backend: no time spent probing USB or network scanners.
        if (!writeFile(dir.filePath(QStringLiteral("dll.conf")), "test\n") ||
            !writeFile(dir.filePath(QStringLiteral("test.conf")), "number_of_devices 2\n"
                                                                  "mode Gray\n"
                                                                  "depth 8\n"
                                                                  "resolution 254\n"
                                                                  "test-picture \"Solid black\"\n"
                                                                  "tl_x 0.0\n"
                                                                  "tl_y 0.0\n"
                                                                  "br_x 10.0\n"
                                                                  "br_y 20.0\n"))
            return QStringLiteral("cannot write the SANE configuration in %1").arg(dir.path());
        // Without a trailing ':' SANE reads this folder only.
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        // An empty text means the configuration was written and SANE_CONFIG_DIR was set.
        return QString();
    }();
    return failure;
}

} // namespace sanetest
