// Reading the workstation files line by line, last line wins.
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QFile>

namespace {

enum class Outcome
{
    Ok,
    EmptyLine,
    Unreadable
};

// Reads to the end of the file, keeping the first keep characters of each line in turn, so the
// last line wins. For example, lines "ABC" and "XY" with keep 1 leave "X". A file with no lines
// gives Ok and an empty value.
Outcome readLastLine(const QString& path, int keep, QString* kept)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Outcome::Unreadable;
    kept->clear();
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // A blank line stops the read at once, even after good lines, once a trailing \n or \r\n
        // has been stripped; kept then holds whatever the earlier lines left.
        if (line.isEmpty())
            return Outcome::EmptyLine;
        *kept = QString::fromLocal8Bit(line).left(keep);
    }
    return Outcome::Ok;
}

QString unreadable(const QString& path)
{
    return QStringLiteral("Erro de leitura do ficheiro do posto de trabalho: %1").arg(path);
}

} // namespace

Expected<Workstation> WorkstationFiles::read(const QString& namePath, const QString& typePath)
{
    Workstation w;
    // The name file is read first, and any failure there returns before the type file is opened.
    switch (readLastLine(namePath, 30, &w.name)) {
    case Outcome::Unreadable:
        return unexpected(unreadable(namePath));
    case Outcome::EmptyLine:
        return unexpected(EmptyNameLine);
    case Outcome::Ok:
        break;
    }
    switch (readLastLine(typePath, 1, &w.type)) {
    case Outcome::Unreadable:
        return unexpected(unreadable(typePath));
    case Outcome::EmptyLine:
        return unexpected(EmptyTypeLine);
    case Outcome::Ok:
        break;
    }
    return w;
}
