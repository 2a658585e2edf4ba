// The asset's photograph file: its path, the checks and messages of the card's photograph buttons, attaching
// a picked file, saving a scan and deleting.
#include "SrcRirivoderov/assets/AssetPhoto.h"
#include "tests/support/PrintQt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the bytes to the path and fails the test if the file can't be opened. An ASSERT in a void
// helper only returns from the helper, so the calling test goes on and the missing file also shows
// up as a later mismatch.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A file that can't be opened reads as the marker text "<missing>" rather than as an empty array,
// so a failed comparison prints a value that says what happened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The names in a folder, sorted.
QStringList names(const QString& folder)
{
    // Folders are listed along with files, so a stray folder made by the code under test would
    // show up. QDir::Name without IgnoreCase sorts by character code: "7.JPG" comes before "7.bmp"
    // because 'J' is below 'b', and "7.bmp" comes before "70.jpg" because '.' is below '0'.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a new temporary root holding two folders. "fotos" is the photograph folder and
// "picked" is where files the user picks come from. The whole tree is deleted when the
// QTemporaryDir member is destroyed.
class AssetPhotoFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path below is built under the root, so the fixture stops here if the temporary
        // folder couldn't be made.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("fotos")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("picked")));
        folder = root.filePath(QStringLiteral("fotos"));
    }
    // Creates a file with the given name and bytes under picked/ and returns its full path, ready
    // to be handed to attach as the source.
    QString picked(const QString& name, const QByteArray& content)
    {
        const QString path = root.filePath(QStringLiteral("picked/") + name);
        writeFile(path, content);
        return path;
    }

    QTemporaryDir root;
    QString folder;
};

} // namespace

TEST(AssetPhoto, PathJoinsFolderAndPlainFileNameOnly)
{
    struct Case
    {
        const char* pathFoto;
        const char* nomeFoto;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\Zrn\\Fotos", "5.jpg", "C:/Zrn/Fotos/5.jpg"},
        {"\\\\servidor\\fotos\\", "12.Bmp", "//servidor/fotos/12.Bmp"},
        {"/srv/fotos/", "5.jpg", "/srv/fotos/5.jpg"},
        {"/srv/fotos", "", ""},
        {"", "5.jpg", ""},
        {"/srv/fotos", "../5.jpg", ""},
        {"/srv/fotos", "..", ""},
        {"/srv/fotos", "sub/5.jpg", ""},
        {"/srv/fotos", "sub\\5.jpg", ""},
        {"/srv/fotos", "/etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pathFoto) + " + " + c.nomeFoto);
        // A new AssetPhoto is built for each row, so each result depends only on that row's folder
        // and name.
        EXPECT_EQ(AssetPhoto(QString::fromUtf8(c.pathFoto)).path(QString::fromUtf8(c.nomeFoto)),
                  QString::fromUtf8(c.path));
    }
}

TEST(AssetPhoto, ButtonChecksGiveTheCardsMessages)
{
    const AssetPhoto withFolder(QStringLiteral("/srv/fotos"));
    // Braces are needed here: with parentheses, the line would declare a function returning
    // AssetPhoto instead of an object.
    const AssetPhoto noFolder{QString()};

    // A code above zero, together with a folder setting, passes both button checks.
    EXPECT_TRUE(withFolder.canLocate(5).has_value());
    EXPECT_TRUE(withFolder.canScan(5).has_value());
    EXPECT_EQ(withFolder.canLocate(0).error(), QStringLiteral("Código do Bem Inexistente !!!"));
    EXPECT_EQ(noFolder.canLocate(5).error(),
              QStringLiteral("Ainda não indicou a localização de Arquivo !!!"));
    // The code is checked before the folder: with neither a code nor a folder, the code message is
    // the one returned.
    EXPECT_EQ(noFolder.canLocate(0).error(), QStringLiteral("Código do Bem Inexistente !!!"));
    EXPECT_EQ(withFolder.canScan(0).error(), QStringLiteral("O Funcionário ainda não tem Código ..."));
    EXPECT_EQ(noFolder.canScan(5).error(),
              QStringLiteral("Ainda nao indicou a localização do Arquivo - (Parâmetros Gerais)"));

    // The three confirmation texts are static members, and their exact wording is pinned here.
    EXPECT_EQ(AssetPhoto::AskReplace, QStringLiteral("Esta fotografia já existe !!! Deseja Continuar ?"));
    EXPECT_EQ(AssetPhoto::AskDeleteReplaced,
              QStringLiteral("A Fotografia foi Eliminada !!! Confirma Eliminação ?"));
    EXPECT_EQ(AssetPhoto::AskDelete, QStringLiteral("Eliminação Fotografia !!! Confirma ?"));
}

TEST(AssetPhoto, OnlyBitmapAndJpegExtensionsAreAccepted)
{
    struct Case
    {
        const char* picked;
        const char* extension; // nullptr: refused
    };
    // Each row is a picked path and the extension it should yield, or nullptr for a refusal. The
    // extensions .bmp, .jpg and .jpeg pass in any letter case and come back as written, so
    // "FOTO.JPG" gives ".JPG". Only the last suffix counts: "foto.jpg.sh", "foto.jpgx", a name
    // without a dot and a path ending in a slash are all refused.
    const Case cases[] = {
        {"/home/ana/foto.bmp", ".bmp"},     {"/home/ana/FOTO.JPG", ".JPG"},
        {"/home/ana/foto.Jpeg", ".Jpeg"},   {"C:/Zrn/mesa.jpg", ".jpg"},
        {"/home/ana/foto.png", nullptr},    {"/home/ana/foto", nullptr},
        {"/home/ana/foto.jpg.sh", nullptr}, {"/home/ana/foto.jpgx", nullptr},
        {"/home/ana/fotos.jpg/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        Expected<QString> ext = AssetPhoto::checkedExtension(QString::fromUtf8(c.picked));
        if (c.extension) {
            ASSERT_TRUE(ext.has_value()) << ext.error().toStdString();
            EXPECT_EQ(*ext, QString::fromUtf8(c.extension));
        } else {
            ASSERT_FALSE(ext.has_value());
            // A refusal message ends with the picked path exactly as it was given.
            EXPECT_EQ(ext.error(),
                      QStringLiteral("A fotografia tem de ser um ficheiro .bmp, .jpg ou .jpeg: ") +
                          QString::fromUtf8(c.picked));
        }
    }
}

TEST_F(AssetPhotoFiles, ShownPathIsEmptyWithoutAnExistingFile)
{
    const AssetPhoto photo(folder);
    writeFile(folder + QStringLiteral("/5.jpg"), "jpeg");
    // This folder has a photograph's name, so the test can show that shownPath needs a regular
    // file and not just an existing name.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("6.jpg")));
    // Only an existing file gives the joined path. A missing name, a folder, an empty name or an
    // empty folder setting each give an empty string.
    EXPECT_EQ(photo.shownPath(QStringLiteral("5.jpg")), folder + QStringLiteral("/5.jpg"));
    EXPECT_EQ(photo.shownPath(QStringLiteral("7.jpg")), QString()) << "missing file";
    EXPECT_EQ(photo.shownPath(QStringLiteral("6.jpg")), QString()) << "a folder is no photograph";
    EXPECT_EQ(photo.shownPath(QString()), QString());
    EXPECT_EQ(AssetPhoto(QString()).shownPath(QStringLiteral("5.jpg")), QString());
}

TEST_F(AssetPhotoFiles, AttachCopiesThePickedFileUnderTheAssetsCode)
{
    const AssetPhoto photo(folder);
    writeFile(folder + QStringLiteral("/70.jpg"), "asset 70");
    writeFile(folder + QStringLiteral("/7.bmp"), "asset 7, bitmap");
    // The picked name has blanks, accented letters and an upper-case extension. Only the extension
    // carries over, so asset 7's file becomes "7.JPG".
    const QString source = picked(QStringLiteral("Mesa de Reuniões.JPG"), "new photo");

    Expected<QString> name = photo.attach(7, source);
    ASSERT_TRUE(name.has_value()) << name.error().toStdString();
    // attach returns the bare file name, without the folder.
    EXPECT_EQ(*name, QStringLiteral("7.JPG"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/7.JPG")), QByteArray("new photo"));
    EXPECT_EQ(readFile(source), QByteArray("new photo")) << "copied, not moved";
    // Two neighbours must keep their bytes: 70.jpg, whose code starts with the same digit, and
    // 7.bmp, which has the same code but another extension. Neither is touched by the new 7.JPG.
    EXPECT_EQ(readFile(folder + QStringLiteral("/70.jpg")), QByteArray("asset 70"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/7.bmp")), QByteArray("asset 7, bitmap"));
    EXPECT_EQ(names(folder), QStringList({"7.JPG", "7.bmp", "70.jpg"}));

    // Another asset's photograph may be picked: it is copied and stays as it was.
    Expected<QString> fromOther = photo.attach(8, folder + QStringLiteral("/70.jpg"));
    // When the source already lies in the photograph folder, it is copied under asset 8's code and
    // the source file keeps its content.
    ASSERT_TRUE(fromOther.has_value()) << fromOther.error().toStdString();
    EXPECT_EQ(readFile(folder + QStringLiteral("/8.jpg")), QByteArray("asset 70"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/70.jpg")), QByteArray("asset 70"));
}

TEST_F(AssetPhotoFiles, AttachNeverOverwritesAndLeavesTheFolderAsItWasOnFailure)
{
    const AssetPhoto photo(folder);
    writeFile(folder + QStringLiteral("/7.jpg"), "old photo");
    const QString jpeg = picked(QStringLiteral("nova.jpg"), "new photo");
    const QString png = picked(QStringLiteral("nova.png"), "png photo");
    // This folder's name has an allowed extension, so the case reaches the open failure instead of
    // stopping at the extension check.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("picked/pasta.jpg")));

    struct Case
    {
        const char* what;
        int codigo;
        QString source;
        QString message;
    };
    // Each case fails for exactly one reason, and the path-bearing messages are built with arg so
    // that they hold the full paths. The first case refuses to replace an existing 7.jpg even
    // though the source is valid.
    const Case cases[] = {
        {"existing file of the new name", 7, jpeg,
         QStringLiteral(
             "Já existe o ficheiro %1/7.jpg na pasta das fotografias: a fotografia não foi copiada")
             .arg(folder)},
        {"missing picked file", 8, root.filePath(QStringLiteral("picked/sumiu.jpg")),
         QStringLiteral("Não foi possível abrir o ficheiro %1")
             .arg(root.filePath(QStringLiteral("picked/sumiu.jpg")))},
        {"picked folder", 8, root.filePath(QStringLiteral("picked/pasta.jpg")),
         QStringLiteral("Não foi possível abrir o ficheiro %1")
             .arg(root.filePath(QStringLiteral("picked/pasta.jpg")))},
        {"extension not allowed", 8, png,
         QStringLiteral("A fotografia tem de ser um ficheiro .bmp, .jpg ou .jpeg: %1").arg(png)},
        {"no asset code", 0, jpeg, QStringLiteral("Código do Bem Inexistente !!!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expected<QString> name = photo.attach(c.codigo, c.source);
        ASSERT_FALSE(name.has_value());
        EXPECT_EQ(name.error(), c.message);
        // After every failure the folder holds only 7.jpg, still with its old bytes, so no partial
        // copy is left behind.
        EXPECT_EQ(names(folder), QStringList({"7.jpg"}));
        EXPECT_EQ(readFile(folder + QStringLiteral("/7.jpg")), QByteArray("old photo"));
    }

    // A folder that does not exist is not created.
    const QString gone = root.filePath(QStringLiteral("naoexiste"));
    Expected<QString> name = AssetPhoto(gone).attach(8, jpeg);
    ASSERT_FALSE(name.has_value());
    EXPECT_EQ(name.error(), QStringLiteral("Não foi possível escrever o ficheiro %1/8.jpg").arg(gone));
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(AssetPhotoFiles, ScanIsSavedAsBitmapUnderTheAssetsCode)
{
    const AssetPhoto photo(folder);
    // 90.Bmp shares asset 9's first digit and must survive both scans.
    writeFile(folder + QStringLiteral("/90.Bmp"), "asset 90");
    // A 3x2 RGB image, filled with one colour and with one red corner pixel, lets the reread check
    // both the fill and the pixel positions.
    QImage first(3, 2, QImage::Format_RGB888);
    first.fill(QColor(10, 200, 30));
    first.setPixel(2, 1, qRgb(255, 0, 0));

    Expected<QString> name = photo.saveScan(9, first);
    ASSERT_TRUE(name.has_value()) << name.error().toStdString();
    // A scan is named with the code and ".Bmp" in exactly this letter case.
    EXPECT_EQ(*name, QStringLiteral("9.Bmp"));
    const QString file = folder + QStringLiteral("/9.Bmp");
    // A Windows bitmap file starts with the two bytes "BM", so this checks the written format and
    // not just the extension.
    EXPECT_TRUE(readFile(file).startsWith("BM")) << "a Windows bitmap";
    QImage back(file);
    ASSERT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(back.pixel(2, 1), qRgb(255, 0, 0));

    // Scanning again replaces the asset's former scan.
    QImage grey(5, 4, QImage::Format_Grayscale8);
    // A grey 5x4 image has a different size from the first scan, so reading the file back shows
    // whether the scan was replaced.
    grey.fill(128);
    ASSERT_TRUE(photo.saveScan(9, grey).has_value());
    EXPECT_EQ(QImage(file).size(), QSize(5, 4));
    // There are still two files, so the second scan overwrote 9.Bmp in place instead of adding
    // another file.
    EXPECT_EQ(names(folder), QStringList({"9.Bmp", "90.Bmp"}));
    EXPECT_EQ(readFile(folder + QStringLiteral("/90.Bmp")), QByteArray("asset 90"));

    EXPECT_EQ(photo.saveScan(0, grey).error(), QStringLiteral("O Funcionário ainda não tem Código ..."));
    EXPECT_EQ(AssetPhoto(QString()).saveScan(9, grey).error(),
              QStringLiteral("Ainda nao indicou a localização do Arquivo - (Parâmetros Gerais)"));
    // A null QImage can't be saved, so the call fails and the 5x4 scan from before stays on disk.
    EXPECT_FALSE(photo.saveScan(9, QImage()).has_value());
    EXPECT_EQ(QImage(file).size(), QSize(5, 4)) << "a failed save keeps the former scan";
}

TEST_F(AssetPhotoFiles, RemoveDeletesOnlyThePhotographInTheFolder)
{
    const AssetPhoto photo(folder);
    writeFile(folder + QStringLiteral("/5.jpg"), "asset 5");
    writeFile(folder + QStringLiteral("/50.jpg"), "asset 50");
    // fora.jpg lies in the root, one level above the photograph folder, which is where
    // "../fora.jpg" would lead.
    writeFile(root.filePath(QStringLiteral("fora.jpg")), "outside");

    ASSERT_TRUE(photo.remove(QStringLiteral("5.jpg")).has_value());
    EXPECT_EQ(names(folder), QStringList({"50.jpg"}));
    // remove succeeds for a missing name, an empty name and a name with a parent step. Only the
    // first call deletes anything, and the outside file and 50.jpg keep their content.
    EXPECT_TRUE(photo.remove(QStringLiteral("5.jpg")).has_value()) << "a missing file is no error";
    EXPECT_TRUE(photo.remove(QString()).has_value());
    EXPECT_TRUE(photo.remove(QStringLiteral("../fora.jpg")).has_value());
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("fora.jpg"))), QByteArray("outside"));
    EXPECT_EQ(names(folder), QStringList({"50.jpg"}));
}
