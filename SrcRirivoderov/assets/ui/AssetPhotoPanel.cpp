// The asset card's photograph: viewer and buttons.
#include "SrcRirivoderov/assets/ui/AssetPhotoPanel.h"

#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/assets/ui/PhotoView.h"
#include "SrcRirivoderov/assets/ui/ScannerChoiceDialog.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/scanner/Scanner.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NomeFoto = QStringLiteral("NOMEFOTO");

// Creates a text-only button that stretches across its grid cell and never takes the focus, so a
// click leaves the card's focused field where it is; an empty hint leaves the button with no
// tooltip or status tip.
QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

AssetPhotoPanel::AssetPhotoPanel(AssetCardHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewer = new PhotoView(this);
    layout->addWidget(m_viewer, 1);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    m_locate = makeButton(this, "BotLoc", QStringLiteral("&Loc"), QStringLiteral("Localizar Fotografia"));
    m_scan = makeButton(this, "BotDigitalizar", QStringLiteral("Digitalizar"));
    m_selectScanner = makeButton(this, "BotSeleccionarScanner", QStringLiteral("Seleccionar Scanner"));
    m_delete = makeButton(this, "BotEliminarFoto", QStringLiteral("Eliminar Foto"));
    buttons->addWidget(m_locate, 0, 0);
    buttons->addWidget(m_scan, 0, 1);
    buttons->addWidget(m_selectScanner, 1, 0);
    buttons->addWidget(m_delete, 1, 1);
    layout->addLayout(buttons);

    connect(m_locate, &QToolButton::clicked, this, &AssetPhotoPanel::locate);
    connect(m_scan, &QToolButton::clicked, this, &AssetPhotoPanel::scan);
    connect(m_selectScanner, &QToolButton::clicked, this, &AssetPhotoPanel::selectScanner);
    connect(m_delete, &QToolButton::clicked, this, &AssetPhotoPanel::deletePhoto);

    // The rights apply from construction, so a button the user may not use never shows.
    applyRights();
}

void AssetPhotoPanel::applyRights()
{
    m_scan->setVisible(m_host.mayScan());
    m_selectScanner->setVisible(m_host.mayScan());
    m_delete->setVisible(m_host.mayDelete());
}

void AssetPhotoPanel::setActionsEnabled(bool enabled)
{
    for (QToolButton* b : {m_locate, m_scan, m_selectScanner, m_delete})
        b->setEnabled(enabled);
}

AssetPhoto AssetPhotoPanel::photo() const
{
    return AssetPhoto(m_host.photoFolder());
}

QString AssetPhotoPanel::nomeFoto() const
{
    DataSet& master = m_host.master();
    // With the set closed, with no current row or with no NOMEFOTO column, the name reads as
    // empty, which shownPath() treats like a record without a photograph.
    if (!master.isOpen() || master.currentRow() < 0 || !master.hasField(NomeFoto))
        return {};
    return master.value(NomeFoto).toString();
}

Expected<void> AssetPhotoPanel::setNomeFoto(const QString& name)
{
    DataSet& master = m_host.master();
    // The master row is put into edit mode only when it is not already there; a failed edit()
    // stops here and leaves the value unset.
    if (!master.isEditing()) {
        if (Expected<void> edited = master.edit(); !edited)
            return edited;
    }
    return master.setValue(NomeFoto, name);
}

void AssetPhotoPanel::showPhoto()
{
    m_viewer->showFile(photo().shownPath(nomeFoto()));
}

QString AssetPhotoPanel::pickFile()
{
    // A picker set with setFilePicker() replaces the dialog entirely, so tests never open a real
    // window.
    if (m_picker)
        return m_picker(this);
    // The dialog opens in C:/Zrn/ when that folder exists, otherwise in the user's home folder.
    const QString start =
        QDir(QStringLiteral("C:/Zrn/")).exists() ? QStringLiteral("C:/Zrn/") : QDir::homePath();
    return QFileDialog::getOpenFileName(this, QString(), start,
                                        QStringLiteral("All Files (*.bmp *.Jpg *.jpeg)"));
}

void AssetPhotoPanel::locate()
{
    BaseForm& form = m_host.form();
    Dialogs& dialogs = *form.dialogs();
    const AssetPhoto files = photo();
    const int codigo = m_host.currentAsset();
    // A refused asset gets a beep and the reason as the form's hint, not a message box, and
    // nothing on disk changes.
    if (Expected<void> ok = files.canLocate(codigo); !ok) {
        dialogs.beep();
        form.showHint(ok.error());
        return;
    }
    // From here on, every return, including a cancel or an error, reloads the viewer from the
    // record's current name.
    auto refresh = qScopeGuard([this] { showPhoto(); });

    // The photograph in place goes first, with the user's consent twice.
    const QString current = nomeFoto();
    if (!files.shownPath(current).isEmpty()) {
        if (!dialogs.confirm(AssetPhoto::AskReplace))
            return;
        // The view is emptied before the second question; if the user then refuses, the guard
        // shows the untouched file again.
        m_viewer->clearPhoto();
        if (!dialogs.confirm(AssetPhoto::AskDeleteReplaced))
            return;
        // A failed removal aborts before the file dialog, so the old file and its name stay as
        // they were.
        if (Expected<void> removed = files.remove(current); !removed) {
            dialogs.error(removed.error());
            return;
        }
    }

    const QString picked = pickFile();
    if (picked.isEmpty())
        return;
    // attach() copies the picked file in and gives the name to store; a cancelled pick (empty
    // text) has already returned above.
    Expected<QString> name = files.attach(codigo, picked);
    if (!name) {
        dialogs.error(name.error());
        return;
    }
    if (Expected<void> set = setNomeFoto(*name); !set) {
        dialogs.error(set.error());
        return;
    }
    // The new name and the rest of the pending record are written together.
    m_host.applyMaster();
}

void AssetPhotoPanel::scan()
{
    Dialogs& dialogs = *m_host.form().dialogs();
    const AssetPhoto files = photo();
    const int codigo = m_host.currentAsset();
    if (Expected<void> ok = files.canScan(codigo); !ok) {
        dialogs.beep();
        dialogs.information(ok.error());
        return;
    }
    auto refresh = qScopeGuard([this] { showPhoto(); });

    // Colour when the scanner offers it under its usual name; otherwise the scanner's own settings. The
    // scan holds the window until the page is in.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored right after the call returns, before any error is shown.
    Expected<QImage> image = Scanner::acquire({{QStringLiteral("mode"), QStringLiteral("Color"), true}});
    QApplication::restoreOverrideCursor();
    if (!image) {
        dialogs.error(image.error());
        return;
    }
    Expected<QString> name = files.saveScan(codigo, *image);
    if (!name) {
        dialogs.error(name.error());
        return;
    }
    // NOMEFOTO is only set and left pending with the record; unlike locate() and deletePhoto(),
    // nothing is applied here.
    if (Expected<void> set = setNomeFoto(*name); !set)
        dialogs.error(set.error());
}

void AssetPhotoPanel::selectScanner()
{
    Dialogs& dialogs = *m_host.form().dialogs();
    Expected<QList<ScannerDevice>> devices = Scanner::devices();
    // An empty list is turned into an error, so the choice dialog never opens with nothing to
    // pick.
    if (devices && devices->isEmpty())
        devices = unexpected(QStringLiteral("Scanner indisponível: nenhum scanner encontrado"));
    if (!devices) {
        dialogs.error(devices.error());
        return;
    }
    ScannerChoiceDialog choice(*devices, Scanner::chosen(), this);
    // A device is stored only when the dialog is accepted with a non-empty choice; a cancel keeps
    // the previous scanner.
    if (choice.exec() == QDialog::Accepted && !choice.chosenDevice().isEmpty())
        Scanner::choose(choice.chosenDevice());
}

void AssetPhotoPanel::deletePhoto()
{
    Dialogs& dialogs = *m_host.form().dialogs();
    // No asset (a code of zero or less) means no photograph to delete: only a beep.
    if (m_host.currentAsset() <= 0) {
        dialogs.beep();
        return;
    }
    if (!dialogs.confirm(AssetPhoto::AskDelete))
        return;
    // The guard is armed after the question, so a refusal leaves the viewer alone.
    auto refresh = qScopeGuard([this] { showPhoto(); });
    // When the removal fails, NOMEFOTO keeps its name, so the record and the disk still agree.
    if (Expected<void> removed = photo().remove(nomeFoto()); !removed) {
        dialogs.error(removed.error());
        return;
    }
    if (Expected<void> set = setNomeFoto(QString()); !set) {
        dialogs.error(set.error());
        return;
    }
    m_host.applyMaster();
}
