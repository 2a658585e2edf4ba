// Writing an export's file: the message a failed write gives, and a whole file written in one step.
#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>

class ExportFile
{
public:
    // "Não foi possível escrever o ficheiro <path>".
    static Unexpected cannotWrite(const QString& path);
    // Writes bytes to a temporary file beside path and renames it over path, so that a failed write leaves
    // an earlier file as it was.
    static Expected<void> save(const QString& path, const QByteArray& bytes);
};
