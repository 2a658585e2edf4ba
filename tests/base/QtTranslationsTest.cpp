// Qt's own Portuguese texts: which catalogue is loaded, that standard buttons and the command-line help come
// out in Portuguese, and that a folder without them installs nothing.
#include "platform/base/QtTranslations.h"

#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

QString tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Takes off every translator installed on the application, at the end of each test.
class QtTranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

    // Qt's catalogue name.qm of the system folder; the test is skipped where Qt's translations are missing.
    static QString systemCatalogue(const QString& name)
    {
        return QDir(QtTranslations::defaultFolder()).filePath(name + QStringLiteral(".qm"));
    }
};

TEST_F(QtTranslationsTest, StandardButtonsAndCommandLineHelpReadInPortuguese)
{
    ASSERT_EQ(tr("QCommandLineParser", "Options:"), QStringLiteral("Options:"));
    const Expected<QStringList> installed = QtTranslations::install(*QCoreApplication::instance());
    ASSERT_TRUE(succeeded(installed)) << "the package qt6-translations-l10n is missing";
    const struct
    {
        const char* context;
        const char* text;
        const char* portuguese;
    } cases[] = {
        {"QPlatformTheme", "&Yes", "&Sim"},
        {"QPlatformTheme", "&No", "&Não"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QCommandLineParser", "Options:", "Opções:"},
        {"QCommandLineParser", "Arguments:", "Argumentos:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tr(c.context, c.text), QString::fromUtf8(c.portuguese)) << c.text;
    // Each catalogue's own wording; only that it is no longer English.
    for (const char* text : {"Usage: %1", "Displays help on commandline options."})
        EXPECT_NE(tr("QCommandLineParser", text), QString::fromLatin1(text)) << text;

    // The European catalogue, where Qt has one, wins over the base catalogue for the texts it holds.
    if (QFileInfo::exists(systemCatalogue(QStringLiteral("qt_pt_PT")))) {
        EXPECT_EQ(installed->last(), systemCatalogue(QStringLiteral("qt_pt_PT")));
        EXPECT_EQ(tr("QMessageBox", "About Qt"), QStringLiteral("Acerca do Qt"));
    }
}

// Which base catalogue a folder's files give: the most European one there, and only a Portuguese one.
TEST_F(QtTranslationsTest, BaseCatalogueByPreference)
{
    const QString brazilian = systemCatalogue(QStringLiteral("qtbase_pt_BR"));
    const QString german = systemCatalogue(QStringLiteral("qtbase_de"));
    if (!QFileInfo::exists(brazilian) || !QFileInfo::exists(german))
        GTEST_SKIP() << "Qt's translations are not installed";
    const struct
    {
        QStringList files; // copies of a real catalogue under these names
        QString loaded;    // the base catalogue installed; empty: none, and a failure
    } cases[] = {
        {{"qtbase_pt_BR.qm"}, "qtbase_pt_BR.qm"},
        {{"qtbase_pt_BR.qm", "qtbase_pt.qm"}, "qtbase_pt.qm"},
        {{"qtbase_pt_BR.qm", "qtbase_pt.qm", "qtbase_pt_PT.qm"}, "qtbase_pt_PT.qm"},
        // Neither another language nor a catalogue without a language stands in for Portuguese.
        {{"qtbase.qm", "qtbase_de.qm", "qt_pt_PT.qm"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString());
        QTemporaryDir folder;
        for (const QString& name : c.files)
            ASSERT_TRUE(
                QFile::copy(name.startsWith("qtbase_pt") ? brazilian : german, folder.filePath(name)));
        const Expected<QStringList> installed =
            QtTranslations::install(*QCoreApplication::instance(), folder.path());
        if (c.loaded.isEmpty()) {
            ASSERT_FALSE(installed);
            EXPECT_EQ(installed.error(),
                      QStringLiteral("Não foram encontradas as traduções portuguesas do Qt em %1")
                          .arg(folder.path()));
            EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
            EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        } else {
            ASSERT_TRUE(succeeded(installed));
            EXPECT_EQ(installed->first(), folder.filePath(c.loaded));
            EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        }
        TearDown();
    }
}

// Of several folders, the first that has a base catalogue gives the catalogues; none, and the message names
// every folder looked in.
TEST_F(QtTranslationsTest, FirstFolderWithACatalogueWins)
{
    const QString brazilian = systemCatalogue(QStringLiteral("qtbase_pt_BR"));
    if (!QFileInfo::exists(brazilian))
        GTEST_SKIP() << "Qt's translations are not installed";
    QTemporaryDir empty, other, installed, fallback;
    for (const QTemporaryDir* folder : {&installed, &fallback})
        ASSERT_TRUE(QFile::copy(brazilian, folder->filePath(QStringLiteral("qtbase_pt_BR.qm"))));
    const struct
    {
        QStringList folders;
        QString loaded; // the base catalogue installed; empty: none, and a failure
    } cases[] = {
        {{installed.path(), fallback.path()}, installed.filePath("qtbase_pt_BR.qm")},
        {{empty.path(), fallback.path()}, fallback.filePath("qtbase_pt_BR.qm")},
        {{empty.path(), other.path()}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folders.join(' ').toStdString());
        const Expected<QStringList> result =
            QtTranslations::install(*QCoreApplication::instance(), c.folders);
        if (c.loaded.isEmpty()) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(),
                      QStringLiteral("Não foram encontradas as traduções portuguesas do Qt em %1")
                          .arg(c.folders.join(QStringLiteral(", "))));
            EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
        } else {
            ASSERT_TRUE(succeeded(result));
            EXPECT_EQ(result->first(), c.loaded);
            EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        }
        TearDown();
    }
}

// A program run from its build folder looks in Qt's folder only.
TEST_F(QtTranslationsTest, BuildFolderProgramLooksInQtsFolder)
{
    EXPECT_EQ(QtTranslations::searchFolders(), QStringList{QtTranslations::defaultFolder()});
}

} // namespace
