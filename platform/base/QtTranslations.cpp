// Loading Qt's own Portuguese translations.
#include "platform/base/QtTranslations.h"

#include "platform/base/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// Loads the catalogue name.qm of folder as a translator of app; nullptr when the file is missing or
// unreadable. The exact file only: QTranslator would otherwise fall back to shorter names on its own.
std::unique_ptr<QTranslator> load(QCoreApplication& app, const QString& folder, const QString& name)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".qm"));
    if (!QFileInfo(file).isFile())
        return nullptr;
    auto translator = std::make_unique<QTranslator>(&app);
    if (!translator->load(file))
        return nullptr;
    return translator;
}

} // namespace

QString QtTranslations::defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QStringList QtTranslations::searchFolders()
{
    QStringList folders;
    if (const QString installed = InstallPaths::dataFolder(); !installed.isEmpty())
        folders << QDir(installed).filePath(QStringLiteral("translations"));
    folders << defaultFolder();
    return folders;
}

Expected<QStringList> QtTranslations::install(QCoreApplication& app, const QStringList& folders)
{
    for (const QString& folder : folders)
        if (Expected<QStringList> installed = install(app, folder))
            return installed;
    return unexpected(QStringLiteral("Não foram encontradas as traduções portuguesas do Qt em %1")
                          .arg(folders.join(QStringLiteral(", "))));
}

Expected<QStringList> QtTranslations::install(QCoreApplication& app, const QString& folder)
{
    QStringList installed;
    std::unique_ptr<QTranslator> base;
    for (const char* name : {"qtbase_pt_PT", "qtbase_pt", "qtbase_pt_BR"}) {
        base = load(app, folder, QString::fromLatin1(name));
        if (base) {
            installed << base->filePath();
            break;
        }
    }
    if (!base)
        return unexpected(
            QStringLiteral("Não foram encontradas as traduções portuguesas do Qt em %1").arg(folder));
    // Translators installed later are searched first.
    QCoreApplication::installTranslator(base.release());
    if (std::unique_ptr<QTranslator> european = load(app, folder, QStringLiteral("qt_pt_PT"))) {
        installed << european->filePath();
        QCoreApplication::installTranslator(european.release());
    }
    return installed;
}
