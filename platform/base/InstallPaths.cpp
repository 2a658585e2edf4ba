// Where an installed program finds the files installed with it.
#include "platform/base/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The build passes the data folder's path relative to the programs' folder; a build without it lays the
// installation out as GNUInstallDirs does by default.
#ifndef RUVO_DATADIR_FROM_BINDIR
#define RUVO_DATADIR_FROM_BINDIR "../share/ruvovovided"
#endif

QString InstallPaths::dataFolder(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    const QString folder =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(RUVO_DATADIR_FROM_BINDIR)));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString InstallPaths::dataFolder()
{
    return dataFolder(QCoreApplication::applicationDirPath());
}
