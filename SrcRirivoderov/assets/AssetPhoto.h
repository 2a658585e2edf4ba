// The photograph of an asset: the file NOMEFOTO in the photographs' folder PATHFOTO, its checks and messages.
#pragma once

#include "platform/base/Expected.h"

#include <QImage>
#include <QString>

// Contract:
// - The folder is the general parameters' PATHFOTO, with "\" read as "/". NOMEFOTO names a file in it; a
//   NOMEFOTO that is not a plain file name (a separator, "." or "..") names no photograph, so a stored
//   value can never reach a file outside the folder.
// - The files this class writes are named only from the asset's code and an extension from a fixed list:
//   CODIGO + the picked file's extension (bmp, jpg, jpeg in any case, kept as picked) or CODIGO + ".Bmp".
// - A picked file is copied, never moved, and never over an existing file.
class AssetPhoto
{
public:
    // Status panel of "&Loc".
    static const QString NoAssetToLocate;  // "Código do Bem Inexistente !!!"
    static const QString NoFolderToLocate; // "Ainda não indicou a localização de Arquivo !!!"
    // Confirmations of "&Loc" when the asset already has a photograph file.
    static const QString AskReplace;        // "Esta fotografia já existe !!! Deseja Continuar ?"
    static const QString AskDeleteReplaced; // "A Fotografia foi Eliminada !!! Confirma Eliminação ?"
    // Messages of "Digitalizar".
    static const QString NoAssetToScan; // "O Funcionário ainda não tem Código ..."
    static const QString NoFolderToScan; // "Ainda nao indicou a localização do Arquivo - (Parâmetros Gerais)"
    // Confirmation of "Eliminar Foto".
    static const QString AskDelete; // "Eliminação Fotografia !!! Confirma ?"
    // Extension of a scanned photograph.
    static const QString ScanExtension; // ".Bmp"

    explicit AssetPhoto(const QString& pathFoto);

    QString folder() const { return m_folder; }

    // The file of NOMEFOTO; empty without a folder or a plain file name.
    QString path(const QString& nomeFoto) const;
    // The same when the file exists, else empty: what the viewer shows.
    QString shownPath(const QString& nomeFoto) const;

    // Before "&Loc" and "Digitalizar": an asset code (codigo > 0) and a folder, or the message to show.
    Expected<void> canLocate(int codigo) const;
    Expected<void> canScan(int codigo) const;

    // The picked file's extension with its dot (".JPG" as picked) when it is an allowed image extension.
    static Expected<QString> checkedExtension(const QString& pickedFile);

    // Copies the picked file into the folder as CODIGO + its extension; the new NOMEFOTO. Fails, leaving
    // the folder as it was, for an extension not allowed, an unreadable picked file, an existing file of
    // the new name or a failed write.
    Expected<QString> attach(int codigo, const QString& pickedFile) const;
    // Saves a scanned image as the bitmap file CODIGO + ".Bmp" (a former scan of the asset is replaced);
    // the new NOMEFOTO.
    Expected<QString> saveScan(int codigo, const QImage& image) const;
    // Deletes the file of NOMEFOTO when it exists.
    Expected<void> remove(const QString& nomeFoto) const;

private:
    QString m_folder;
};
