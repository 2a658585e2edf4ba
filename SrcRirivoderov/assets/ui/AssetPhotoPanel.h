// The asset card's photograph: the viewer and the buttons "&Loc", "Digitalizar", "Seleccionar Scanner" and
// "Eliminar Foto".
#pragma once

#include "SrcRirivoderov/assets/AssetPhoto.h"

#include <QWidget>
#include <functional>

class AssetCardHost;
class PhotoView;
class QToolButton;

// Contract:
// - The photograph is PATHFOTO (host.photoFolder()) / NOMEFOTO of the master set's current row (its edit
//   buffer while the row is edited). showPhoto() runs when the card shows a record, and at the end of every
//   action here.
// - "&Loc" copies a picked file in as the photograph and applies the master set's cached updates (the whole
//   pending record); "Digitalizar" saves a scan as CODIGO.Bmp and leaves NOMEFOTO pending with the record;
//   "Eliminar Foto" deletes the file, empties NOMEFOTO and applies the cached updates.
// - The buttons never take the focus, so pressing one does not leave the field being edited.
class AssetPhotoPanel : public QWidget
{
    Q_OBJECT
public:
    // Asks for the file to attach; an empty text when the user cancelled.
    using FilePicker = std::function<QString(QWidget* parent)>;

    explicit AssetPhotoPanel(AssetCardHost& host, QWidget* parent = nullptr);

    // Shows the current record's photograph (an empty view when it has none or the file is missing).
    void showPhoto();
    // Scanner buttons by the SCANNER right, "Eliminar Foto" by ELIMINAR.
    void applyRights();
    // The card disables the buttons while a new record is being inserted.
    void setActionsEnabled(bool enabled);
    // Replaces the open-file dialog (tests).
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }

    // The buttons' actions.
    void locate();
    void scan();
    void selectScanner();
    void deletePhoto();

    PhotoView* viewer() const { return m_viewer; }
    QToolButton* locateButton() const { return m_locate; }
    QToolButton* scanButton() const { return m_scan; }
    QToolButton* selectScannerButton() const { return m_selectScanner; }
    QToolButton* deleteButton() const { return m_delete; }

private:
    AssetPhoto photo() const;
    QString nomeFoto() const;
    Expected<void> setNomeFoto(const QString& name);
    QString pickFile();

    AssetCardHost& m_host;
    PhotoView* m_viewer;
    QToolButton* m_locate;
    QToolButton* m_scan;
    QToolButton* m_selectScanner;
    QToolButton* m_delete;
    FilePicker m_picker;
};
