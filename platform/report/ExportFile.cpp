// Writing an export's file.
#include "platform/report/ExportFile.h"

#include <QSaveFile>

Unexpected ExportFile::cannotWrite(const QString& path)
{
    return unexpected(QStringLiteral("Não foi possível escrever o ficheiro %1").arg(path));
}

Expected<void> ExportFile::save(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        return cannotWrite(path);
    return {};
}
