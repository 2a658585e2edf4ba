// Reading /proc/self/status for the benchmarks' memory figures.
#include "bench/common/ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

double statusMegabytes(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Values follow the key in kB, as in "VmRSS:   204800 kB": the first word, 204800, divided
        // by 1024 gives 200 MB.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    // -1 is also returned when the key is absent.
    return -1;
}
