// The photograph of an asset: its file, checks and messages.
#include "SrcRirivoderov/assets/AssetPhoto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

// The Locate messages come back from canLocate, and so from attach; the Scan messages come back
// from canScan, and so from saveScan.
const QString AssetPhoto::NoAssetToLocate = QStringLiteral("Código do Bem Inexistente !!!");
const QString AssetPhoto::NoFolderToLocate = QStringLiteral("Ainda não indicou a localização de Arquivo !!!");
const QString AssetPhoto::AskReplace = QStringLiteral("Esta fotografia já existe !!! Deseja Continuar ?");
const QString AssetPhoto::AskDeleteReplaced =
    QStringLiteral("A Fotografia foi Eliminada !!! Confirma Eliminação ?");
const QString AssetPhoto::NoAssetToScan = QStringLiteral("O Funcionário ainda não tem Código ...");
const QString AssetPhoto::NoFolderToScan =
    QStringLiteral("Ainda nao indicou a localização do Arquivo - (Parâmetros Gerais)");
const QString AssetPhoto::AskDelete = QStringLiteral("Eliminação Fotografia !!! Confirma ?");
// saveScan names a scan as the asset's code plus this extension, so asset 42 gives "42.Bmp", and
// it always writes the image as bmp.
const QString AssetPhoto::ScanExtension = QStringLiteral(".Bmp");

namespace {

// Refuses empty names, "." and "..", and any name with a forward slash or backslash, so path() can
// only reach a file lying directly in the photo folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString cannotOpen(const QString& path)
{
    return QStringLiteral("Não foi possível abrir o ficheiro %1").arg(path);
}

QString cannotWrite(const QString& path)
{
    return QStringLiteral("Não foi possível escrever o ficheiro %1").arg(path);
}

} // namespace

// Backslashes become forward slashes, so a folder given as "C:\Fotos" is kept as "C:/Fotos" before
// QDir joins names to it.
AssetPhoto::AssetPhoto(const QString& pathFoto)
    : m_folder(QString(pathFoto).replace(QLatin1Char('\\'), QLatin1Char('/')))
{
}

// Returns empty when no folder is set or the name is not plain; callers read empty as "no file".
QString AssetPhoto::path(const QString& nomeFoto) const
{
    if (m_folder.isEmpty() || !isPlainFileName(nomeFoto))
        return {};
    return QDir(m_folder).filePath(nomeFoto);
}

// Also requires an existing regular file, so a name kept on the record whose file is gone yields
// empty.
QString AssetPhoto::shownPath(const QString& nomeFoto) const
{
    const QString file = path(nomeFoto);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// The code is checked before the folder, so code 0 reports the missing asset even when the folder
// is missing too.
Expected<void> AssetPhoto::canLocate(int codigo) const
{
    if (codigo <= 0)
        return unexpected(NoAssetToLocate);
    if (m_folder.isEmpty())
        return unexpected(NoFolderToLocate);
    return {};
}

Expected<void> AssetPhoto::canScan(int codigo) const
{
    if (codigo <= 0)
        return unexpected(NoAssetToScan);
    if (m_folder.isEmpty())
        return unexpected(NoFolderToScan);
    return {};
}

// Keeps the suffix's own case, so "Foto.JPG" gives ".JPG"; a missing suffix or "png" is refused.
Expected<QString> AssetPhoto::checkedExtension(const QString& pickedFile)
{
    const QString suffix = QFileInfo(pickedFile).suffix();
    for (const char* allowed : {"bmp", "jpg", "jpeg"}) {
        if (suffix.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0)
            return QLatin1Char('.') + suffix;
    }
    return unexpected(
        QStringLiteral("A fotografia tem de ser um ficheiro .bmp, .jpg ou .jpeg: %1").arg(pickedFile));
}

Expected<QString> AssetPhoto::attach(int codigo, const QString& pickedFile) const
{
    if (Expected<void> ok = canLocate(codigo); !ok)
        return unexpected(ok.error());
    Expected<QString> extension = checkedExtension(pickedFile);
    if (!extension)
        return unexpected(extension.error());

    QFile source(pickedFile);
    if (!QFileInfo(pickedFile).isFile() || !source.open(QIODevice::ReadOnly))
        return unexpected(cannotOpen(pickedFile));

    // The copy is named by the code and the picked extension, so asset 42 with "x.jpeg" becomes
    // "42.jpeg"; this name is what the caller receives.
    const QString name = QString::number(codigo) + *extension;
    const QString target = QDir(m_folder).filePath(name);
    // NewOnly: the open fails when a file of that name exists, so nothing is ever overwritten.
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(target))
            return unexpected(
                QStringLiteral(
                    "Já existe o ficheiro %1 na pasta das fotografias: a fotografia não foi copiada")
                    .arg(target));
        return unexpected(cannotWrite(target));
    }
    // Copies in chunks of 1 << 16 = 65536 bytes. An empty chunk together with an error means the
    // read failed. The partial copy is then removed, so no half file is left under the asset's
    // name.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            copy.remove();
            return unexpected(cannotOpen(pickedFile));
        }
        if (copy.write(chunk) != chunk.size()) {
            copy.remove();
            return unexpected(cannotWrite(target));
        }
    }
    if (!copy.flush()) {
        copy.remove();
        return unexpected(cannotWrite(target));
    }
    return name;
}

Expected<QString> AssetPhoto::saveScan(int codigo, const QImage& image) const
{
    if (Expected<void> ok = canScan(codigo); !ok)
        return unexpected(ok.error());
    const QString name = QString::number(codigo) + ScanExtension;
    const QString target = QDir(m_folder).filePath(name);
    // Written beside and renamed at the end: a failed save leaves the former scan whole.
    QSaveFile file(target);
    // A null image is refused with the write message before anything is opened, so the former scan
    // stays untouched.
    if (image.isNull() || !file.open(QIODevice::WriteOnly))
        return unexpected(cannotWrite(target));
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image) || !file.commit())
        return unexpected(cannotWrite(target));
    return name;
}

// Nothing to delete counts as success: no folder, an unusable name or a file already gone.
// Removing twice is therefore not an error.
Expected<void> AssetPhoto::remove(const QString& nomeFoto) const
{
    const QString file = path(nomeFoto);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    if (!QFile::remove(file))
        return unexpected(QStringLiteral("Não foi possível eliminar o ficheiro %1").arg(file));
    return {};
}
