// Writing an export's file through a temporary file beside it.
#include "platform/report/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The mode the file would have been created with: an earlier file's own, else 0666 less the umask (the
// temporary file is made 0600).
mode_t modeFor(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

Unexpected ExportFile::cannotWrite(const QString& path)
{
    return unexpected(QStringLiteral("Não foi possível escrever o ficheiro %1").arg(path));
}

namespace {

// Writes bytes to name whole; buffered writes report a full disk only when flushed, so flush and check.
bool writeWhole(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush() ||
        f.error() != QFileDevice::NoError)
        return false;
    f.close();
    return f.error() == QFileDevice::NoError;
}

} // namespace

Expected<void> ExportFile::writeThrough(const QString& path,
                                        const std::function<bool(const QString& name)>& write)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (!write(path))
            return cannotWrite(path);
        return {};
    }
    // A unique name in the target's folder, so that the rename stays on one file system.
    QString temporary;
    {
        QTemporaryFile reserve(
            target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return cannotWrite(path);
        temporary = reserve.fileName();
    }
    const bool written =
        write(temporary) && ::chmod(QFile::encodeName(temporary).constData(), modeFor(path)) == 0;
    // rename() replaces the target in one step; QFile::rename would refuse an existing target.
    if (!written ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return cannotWrite(path);
    }
    return {};
}

Expected<void> ExportFile::save(const QString& path, const QByteArray& bytes)
{
    return writeThrough(path, [&bytes](const QString& name) { return writeWhole(name, bytes); });
}
