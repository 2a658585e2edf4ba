// Where an installed program finds the files installed with it (translations, documents).
#pragma once

#include <QString>

class InstallPaths
{
public:
    // The data folder of an installation whose programs are in programFolder (share/ruvovovided beside its
    // bin folder, as the build's install rules lay it out); empty when that folder does not exist, as for a
    // program run from its build folder.
    static QString dataFolder(const QString& programFolder);

    // The data folder of the running program's installation; empty when it runs from a build folder.
    static QString dataFolder();
};
