// Where an installed program finds its data folder: beside its own folder as the install rules lay it out,
// and nowhere when that folder is missing.
#include "platform/base/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(InstallPathsTest, DataFolderBesideTheProgramsFolder)
{
    const struct
    {
        const char* name;
        bool makeFolder; // share/ruvovovided made as a folder
        bool makeFile;   // share/ruvovovided made as a plain file
        bool found;
    } cases[] = {
        {"installed", true, false, true},
        {"no data folder", false, false, false},
        {"a file in its place", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
        const QString data = root.filePath(QStringLiteral("usr/share/ruvovovided"));
        if (c.makeFolder)
            ASSERT_TRUE(QDir().mkpath(data));
        if (c.makeFile) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(data).path()));
            QFile file(data);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(InstallPaths::dataFolder(root.filePath(QStringLiteral("usr/bin"))),
                  c.found ? data : QString());
    }
    EXPECT_EQ(InstallPaths::dataFolder(QString()), QString());
}

// The tests run from the build folder, which is no installation.
TEST(InstallPathsTest, NoDataFolderForAProgramInItsBuildFolder)
{
    EXPECT_EQ(InstallPaths::dataFolder(), QString()) << qPrintable(QCoreApplication::applicationDirPath());
}

} // namespace
