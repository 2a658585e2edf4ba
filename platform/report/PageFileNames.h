// File names of exports written one file per page (PNG, SVG).
#pragma once

#include <QFileInfo>
#include <QString>

class PageFileNames
{
public:
    // A single page keeps the given name; more pages are numbered: "mapa.png" -> "mapa-01.png", ...
    static QString forPage(const QString& path, int pageIndex, int pageCount)
    {
        if (pageCount <= 1)
            return path;
        const QFileInfo fi(path);
        const int width = int(QString::number(pageCount).size());
        const QString number = QString::number(pageIndex + 1).rightJustified(width, QLatin1Char('0'));
        const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
        const QString dir = fi.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./"))
                                ? QString()
                                : fi.path() + QLatin1Char('/');
        return dir + fi.completeBaseName() + QLatin1Char('-') + number + suffix;
    }
};
