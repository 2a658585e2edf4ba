// Qt's own texts (standard buttons, command-line help, dialogs) in Portuguese, loaded when a program starts.
#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

class QtTranslations
{
public:
    // Qt's translation folder (Debian's qt6-translations-l10n installs there).
    static QString defaultFolder();

    // Where a program looks, in order: the translations folder of its own installation (the catalogues
    // installed with it), when it runs from one, then Qt's folder.
    static QStringList searchFolders();

    // Installs Qt's Portuguese catalogues found in folder on app (the translators are app's children, so
    // deleting them takes them off again). The base catalogue is qtbase_pt_PT, else qtbase_pt, else
    // qtbase_pt_BR, the only one Qt ships for current Qt; over it, where present, the older catalogue
    // qt_pt_PT, whose European forms win for the texts it has. Gives the files installed, or fails with a
    // message (and installs nothing) when there is no base catalogue to load.
    static Expected<QStringList> install(QCoreApplication& app, const QString& folder);

    // As above, from the first of folders that has a base catalogue (by default searchFolders()); the
    // message, when none has one, names them all.
    static Expected<QStringList> install(QCoreApplication& app, const QStringList& folders = searchFolders());
};
