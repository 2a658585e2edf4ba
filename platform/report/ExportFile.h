// Writing an export's file: the message a failed write gives, and a file written whole or not at all.
#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>
#include <functional>

class ExportFile
{
public:
    // "Não foi possível escrever o ficheiro <path>".
    static Unexpected cannotWrite(const QString& path);

    // Writes the file through write(name), which writes it whole to the file name given and says whether it
    // did. It writes beside path under a temporary name, checked, then renamed over path: a failed or short
    // write (a full disk) leaves an earlier file at path as it was, and nothing at path is removed first. A
    // path that exists and is not a regular file (a device) is written in place, never replaced.
    static Expected<void> writeThrough(const QString& path,
                                       const std::function<bool(const QString& name)>& write);
    // The same for bytes already made.
    static Expected<void> save(const QString& path, const QByteArray& bytes);
};
