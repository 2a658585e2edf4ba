// The asset card's photograph panel in a stand-in card: the viewer, "&Loc", "Digitalizar" on SANE's test
// backend, "Seleccionar Scanner" and "Eliminar Foto", on both database engines.
#include "tests/support/PrintQt.h"
#include "tests/support/SaneTestBackend.h"
#include "tests/ui/AssetCardTestHost.h"

#include "SrcRirivoderov/assets/ui/AssetPhotoPanel.h"
#include "SrcRirivoderov/assets/ui/PhotoView.h"
#include "SrcRirivoderov/assets/ui/ScannerChoiceDialog.h"
#include "platform/scanner/Scanner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << "x" << s.height();
}

namespace {

// Returns the marker "<missing>" rather than an empty array when the file cannot be opened, so an
// absent file never compares equal to an existing empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE inside a void helper only returns from this helper, so a failed open is reported but
// the calling test carries on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Fills the image with one colour and saves it in the given format, so later checks can tell the
// files apart by size alone: 5.jpg is 40x30, escolhida.JPG is 64x48 and escolhida.bmp is 30x60.
void writeImage(const QString& path, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// Assets 5 to 9: a photograph that exists, none, a corrupt file, a missing file, a name outside the folder.
class PhotoPanel : public ::testing::TestWithParam<Backend>
{
protected:
    // The session takes the test parameter, so every test in the suite runs once for each backend
    // that testBackends() yields.
    PhotoPanel() : session(GetParam()) {}

    // The SANE test configuration must report success, as an empty string, before the database is
    // opened and filled and the files are laid out. Only then are the host and panel built on top
    // of them.
    void SetUp() override
    {
        const QString sane = sanetest::configure();
        ASSERT_TRUE(sane.isEmpty()) << sane.toStdString();
        ASSERT_TRUE(session.open());
        // The rows pair with the files written below: 5.jpg is a real image, 7.Bmp is not a
        // bitmap, 8.jpg is never written, and ../fora.jpg names root/fora.jpg, which exists but
        // lies outside the photo folder.
        session.exec(
            QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, NOMEFOTO) VALUES (5, 'Mesa', '5.jpg'), "
                           "(6, 'Cadeira', ''), (7, 'Armario', '7.Bmp'), (8, 'Sofa', '8.jpg'), (9, 'Cofre', "
                           "'../fora.jpg')"));
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("fotos")));
        folder = root.filePath(QStringLiteral("fotos"));
        writeImage(file(QStringLiteral("5.jpg")), QSize(40, 30), "JPG");
        // 50.jpg belongs to no record and stays in every expected file list, which shows that
        // actions on asset 5 leave it alone.
        writeImage(file(QStringLiteral("50.jpg")), QSize(10, 10), "JPG");
        writeFile(file(QStringLiteral("7.Bmp")), "BM not really a bitmap");
        // These files sit in root, not in the photo folder, so files() never lists them; they
        // serve as picked sources or as the target of the outside name.
        writeImage(root.filePath(QStringLiteral("fora.jpg")), QSize(20, 20), "JPG");
        writeImage(root.filePath(QStringLiteral("escolhida.JPG")), QSize(64, 48), "JPG");
        writeImage(root.filePath(QStringLiteral("escolhida.bmp")), QSize(30, 60), "BMP");

        host = std::make_unique<AssetCardTestHost>(session);
        host->m_photoFolder = folder;
        panel = new AssetPhotoPanel(*host);
        // Replaces the file dialog: each call adds one to picks and returns pickedFile, and an
        // empty pickedFile plays the part of a cancelled dialog.
        panel->setFilePicker([this](QWidget*) {
            ++picks;
            return pickedFile;
        });
        host->place(0, panel);
        host->resize(500, 420);
        // The host must be shown and active so that QTest clicks reach the buttons and the focus
        // checks in the last test hold.
        ASSERT_TRUE(showActive(*host));
    }
    // Clears the remembered scanner so that a choice such as test:1 or test:7 made in one test
    // does not leak into the next.
    void TearDown() override { Scanner::choose(QString()); }

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void showAsset(int codigo)
    {
        // Only code 0 may fail setAsset; the refusal tests use it to show the panel with no asset
        // loaded. showPhoto is then called, so the viewer always reflects the record just set.
        ASSERT_TRUE(host->setAsset(codigo) || codigo == 0);
        panel->showPhoto();
    }
    // NOMEFOTO as stored.
    QString stored(int codigo) const
    {
        // Rows come back as "CODIGO|NOMEFOTO" strings. The first section is matched against the
        // code and the rest is returned, so "5|5.jpg" yields "5.jpg" and an empty NOMEFOTO yields
        // an empty string, never "<no row>".
        const QStringList rows =
            session.rows(QStringLiteral("IMBIMOBMAS"), QStringLiteral("CODIGO, NOMEFOTO"));
        for (const QString& row : rows)
            if (row.section(QLatin1Char('|'), 0, 0) == QString::number(codigo))
                return row.section(QLatin1Char('|'), 1);
        return QStringLiteral("<no row>");
    }
    // Lists only plain files in the photo folder, sorted by name; the expected lists in the tests
    // are written in that order.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    FormSession session;
    QTemporaryDir root;
    QString folder;
    // Declared after session, so the host, which was built on the session, is destroyed before it.
    std::unique_ptr<AssetCardTestHost> host;
    AssetPhotoPanel* panel = nullptr;
    QString pickedFile;
    // Counts how often the file picker was opened; tests that run several cases reset it to 0 for
    // each one.
    int picks = 0;
};

TEST_P(PhotoPanel, ViewerShowsTheRecordsPhotographOrNothing)
{
    struct Case
    {
        int codigo;
        QSize shown; // empty: an empty viewer
    };
    const Case cases[] = {
        {5, QSize(40, 30)}, // the photograph
        {6, QSize()},       // no NOMEFOTO
        {7, QSize()},       // a file that is not an image
        {8, QSize()},       // a missing file
        {9, QSize()},       // a name outside the folder, though the file exists there
        {5, QSize(40, 30)}, // and back: the view follows the record
    };
    // For each case, hasPhoto, photoSize and whether the pixmap is null must agree. The case list
    // goes back to asset 5 after 9, so an empty view does not stick once a record has a photograph
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        showAsset(c.codigo);
        EXPECT_EQ(panel->viewer()->hasPhoto(), c.shown.isValid());
        EXPECT_EQ(panel->viewer()->photoSize(), c.shown);
        EXPECT_EQ(panel->viewer()->pixmap().isNull(), !c.shown.isValid());
    }
    // Scaled into the viewer, keeping the 4:3 proportion.
    const QSize scaled = panel->viewer()->pixmap().size();
    // The last case shown is asset 5, at 40x30, so the scaled pixmap must fit the contents rect
    // and keep 40/30 = 1.333 within 0.05.
    EXPECT_LE(scaled.width(), panel->viewer()->contentsRect().width());
    EXPECT_LE(scaled.height(), panel->viewer()->contentsRect().height());
    EXPECT_NEAR(double(scaled.width()) / scaled.height(), 4.0 / 3.0, 0.05);

    // Without the folder of the general parameters there is no photograph.
    host->m_photoFolder.clear();
    showAsset(5);
    EXPECT_FALSE(panel->viewer()->hasPhoto());
    // A missing folder leaves the viewer empty without raising any error dialog.
    EXPECT_TRUE(session.dialogs.errors.isEmpty());
}

TEST_P(PhotoPanel, LocCopiesThePickedFileAndSavesThePendingRecord)
{
    // Asset 6 has no NOMEFOTO, so Loc has nothing to replace and must ask no confirmation.
    showAsset(6);
    // The user has been typing in the record: the change is pending.
    DataSet& master = host->master();
    // Starts an edit and changes DESIGN so that an update is pending; Loc is expected to write
    // that change together with the new NOMEFOTO.
    ASSERT_TRUE(master.edit().has_value());
    ASSERT_TRUE(master.setValue(QStringLiteral("DESIGN"), QStringLiteral("Cadeira giratoria")).has_value());
    pickedFile = root.filePath(QStringLiteral("escolhida.JPG"));

    QTest::mouseClick(panel->locateButton(), Qt::LeftButton);

    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // The copy is named after the asset code and keeps the picked file's extension exactly as it
    // was written: escolhida.JPG becomes 6.JPG.
    EXPECT_EQ(files(), QStringList({"5.jpg", "50.jpg", "6.JPG", "7.Bmp"}));
    EXPECT_EQ(readFile(file(QStringLiteral("6.JPG"))), readFile(pickedFile));
    EXPECT_TRUE(QFile::exists(pickedFile)) << "copied, not moved";
    // at(1) is read as asset 6's row, the second of the five rows inserted in SetUp. It must carry
    // both the edited DESIGN and NOMEFOTO 6.JPG.
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBMAS"), QStringLiteral("CODIGO, DESIGN, NOMEFOTO")).at(1),
              QStringLiteral("6|Cadeira giratoria|6.JPG"));
    // After Loc nothing is left pending, and the viewer shows the copied 64x48 image from its new
    // path.
    EXPECT_FALSE(master.updatesPending());
    EXPECT_EQ(panel->viewer()->photoSize(), QSize(64, 48));
    EXPECT_EQ(panel->viewer()->file(), file(QStringLiteral("6.JPG")));
}

TEST_P(PhotoPanel, LocOverAnExistingPhotographAsksTwiceBeforeReplacingIt)
{
    const QString askReplace = QStringLiteral("Esta fotografia já existe !!! Deseja Continuar ?");
    const QString askDelete = QStringLiteral("A Fotografia foi Eliminada !!! Confirma Eliminação ?");
    struct Case
    {
        const char* what;
        QList<bool> answers;
        const char* picked; // file under the test's folder; "" for a cancelled dialog
        QStringList asked;
        int picks;
        QStringList filesAfter;
        const char* nomeFoto;
        QSize shown;
    };
    // The answers are taken in order, one per confirmation. Two yes answers delete the old file
    // before the picker opens, so in the cancelled case 5.jpg is gone while NOMEFOTO still says
    // 5.jpg and the viewer is empty. In the replaced case, escolhida.bmp becomes 5.bmp at 30x60.
    const Case cases[] = {
        {"no to going on",
         {false},
         "escolhida.bmp",
         {askReplace},
         0,
         {"5.jpg", "50.jpg", "7.Bmp"},
         "5.jpg",
         QSize(40, 30)},
        {"no to deleting",
         {true, false},
         "escolhida.bmp",
         {askReplace, askDelete},
         0,
         {"5.jpg", "50.jpg", "7.Bmp"},
         "5.jpg",
         QSize(40, 30)},
        {"file dialog cancelled",
         {true, true},
         "",
         {askReplace, askDelete},
         1,
         {"50.jpg", "7.Bmp"},
         "5.jpg",
         QSize()},
        {"replaced",
         {true, true},
         "escolhida.bmp",
         {askReplace, askDelete},
         1,
         {"5.bmp", "50.jpg", "7.Bmp"},
         "5.bmp",
         QSize(30, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first restores 5.jpg on disk and in the table, and removes any 5.bmp, because
        // earlier cases delete or replace them.
        writeImage(file(QStringLiteral("5.jpg")), QSize(40, 30), "JPG");
        QFile::remove(file(QStringLiteral("5.bmp")));
        session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET NOMEFOTO = '5.jpg' WHERE CODIGO = 5"));
        host->masterChanged();
        showAsset(5);
        session.dialogs.confirmations.clear();
        session.dialogs.answers = c.answers;
        picks = 0;
        // An empty picked name becomes an empty QString, which the picker returns as a cancel.
        pickedFile = *c.picked ? root.filePath(QString::fromUtf8(c.picked)) : QString();

        // locate() is called directly rather than through a click; the confirmations and picks it
        // produces are checked below.
        panel->locate();

        EXPECT_EQ(session.dialogs.confirmations, c.asked);
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(files(), c.filesAfter);
        EXPECT_EQ(stored(5), QString::fromUtf8(c.nomeFoto));
        EXPECT_EQ(panel->viewer()->photoSize(), c.shown);
        EXPECT_TRUE(session.dialogs.errors.isEmpty());
    }
}

TEST_P(PhotoPanel, LocRefusals)
{
    // No asset, no folder: the status panel says why, with a beep, and nothing else happens.
    showAsset(0);
    QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
    // Each refusal is shown as hint text together with one beep, so the beep count reaches 2 after
    // the second refusal.
    EXPECT_EQ(host->hintText(), QStringLiteral("Código do Bem Inexistente !!!"));
    EXPECT_EQ(session.dialogs.beeps, 1);
    host->m_photoFolder.clear();
    showAsset(6);
    QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
    EXPECT_EQ(host->hintText(), QStringLiteral("Ainda não indicou a localização de Arquivo !!!"));
    EXPECT_EQ(session.dialogs.beeps, 2);
    EXPECT_EQ(picks, 0);
    // These refusals open no message box, unlike Digitalizar, which reports the same conditions
    // through messages.
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    host->m_photoFolder = folder;

    // Picked files that cannot become the photograph: an error, no file, no change to the record.
    writeFile(root.filePath(QStringLiteral("desenho.png")), "png");
    // A stale 6.jpg already in the folder, while asset 6's NOMEFOTO is empty; it must survive
    // every case unchanged.
    writeFile(file(QStringLiteral("6.jpg")), "left over from before");
    struct Case
    {
        const char* what;
        QString picked;
        QString error;
    };
    // sumiu.jpg is never written, so it cannot be opened. desenho.png has an extension that is not
    // allowed. escolhida.jpg would be copied as 6.jpg, which already exists, so the copy is
    // refused rather than overwriting it.
    const Case cases[] = {
        {"unreadable", root.filePath(QStringLiteral("sumiu.jpg")),
         QStringLiteral("Não foi possível abrir o ficheiro %1")
             .arg(root.filePath(QStringLiteral("sumiu.jpg")))},
        {"not an allowed extension", root.filePath(QStringLiteral("desenho.png")),
         QStringLiteral("A fotografia tem de ser um ficheiro .bmp, .jpg ou .jpeg: %1")
             .arg(root.filePath(QStringLiteral("desenho.png")))},
        {"a file of the new name is there", root.filePath(QStringLiteral("escolhida.jpg")), QString()},
    };
    // Written after the case table is built but before the loop runs, so the third case has a
    // readable, valid image to pick.
    writeImage(root.filePath(QStringLiteral("escolhida.jpg")), QSize(8, 8), "JPG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.dialogs.errors.clear();
        pickedFile = c.picked;
        panel->locate();
        ASSERT_EQ(session.dialogs.errors.size(), 1);
        if (!c.error.isEmpty())
            EXPECT_EQ(session.dialogs.errors.first(), c.error);
        else
            EXPECT_EQ(session.dialogs.errors.first(),
                      QStringLiteral(
                          "Já existe o ficheiro %1 na pasta das fotografias: a fotografia não foi copiada")
                          .arg(file(QStringLiteral("6.jpg"))));
        // Every refusal must leave the stale file, the folder listing, the stored NOMEFOTO and the
        // master set's NOMEFOTO exactly as they were.
        EXPECT_EQ(readFile(file(QStringLiteral("6.jpg"))), QByteArray("left over from before"));
        EXPECT_EQ(files(), QStringList({"5.jpg", "50.jpg", "6.jpg", "7.Bmp"}));
        EXPECT_EQ(stored(6), QString());
        EXPECT_EQ(host->master().value(QStringLiteral("NOMEFOTO")).toString(), QString());
    }
}

TEST_P(PhotoPanel, DigitalizarSavesTheTestDevicesPageAsBitmapWithNomeFotoPending)
{
    // Like configure, resetDevices returns an empty string on success and a message otherwise.
    const QString reset = sanetest::resetDevices();
    ASSERT_TRUE(reset.isEmpty()) << reset.toStdString();
    showAsset(6);

    QTest::mouseClick(panel->scanButton(), Qt::LeftButton);

    ASSERT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('\n')).toStdString();
    // A scanned page is saved under the asset code with the .Bmp extension and must start with the
    // BM bitmap signature.
    const QString scanned = file(QStringLiteral("6.Bmp"));
    EXPECT_TRUE(readFile(scanned).startsWith("BM"));
    const QImage back(scanned);
    EXPECT_EQ(back.size(), QSize(sanetest::PageWidth, sanetest::PageHeight));
    EXPECT_EQ(back.pixel(0, 0), qRgb(0, 0, 0)) << "the test device's page is solid black";
    EXPECT_EQ(panel->viewer()->photoSize(), QSize(sanetest::PageWidth, sanetest::PageHeight));
    // Pending: in the master set's row, written only with the record.
    EXPECT_EQ(host->master().value(QStringLiteral("NOMEFOTO")).toString(), QStringLiteral("6.Bmp"));
    EXPECT_EQ(stored(6), QString());
    ASSERT_TRUE(host->applyMaster());
    EXPECT_EQ(stored(6), QStringLiteral("6.Bmp"));
    EXPECT_EQ(files(), QStringList({"5.jpg", "50.jpg", "6.Bmp", "7.Bmp"}));
}

TEST_P(PhotoPanel, DigitalizarRefusals)
{
    // The two refusals arrive as messages, in this order: no asset comes first, then no folder,
    // each with a beep.
    showAsset(0);
    panel->scan();
    host->m_photoFolder.clear();
    showAsset(6);
    panel->scan();
    EXPECT_EQ(session.dialogs.messages,
              QStringList({"O Funcionário ainda não tem Código ...",
                           "Ainda nao indicou a localização do Arquivo - (Parâmetros Gerais)"}));
    EXPECT_EQ(session.dialogs.beeps, 2);

    // A scanner that is not there: its message, no file, nothing pending.
    host->m_photoFolder = folder;
    // test:7 is not among the devices the test backend lists (test:0 and test:1), so scanning with
    // it must fail with an error that starts with its name.
    Scanner::choose(QStringLiteral("test:7"));
    panel->scan();
    ASSERT_EQ(session.dialogs.errors.size(), 1);
    EXPECT_TRUE(session.dialogs.errors.first().startsWith(QStringLiteral("Scanner indisponível: test:7")))
        << session.dialogs.errors.first().toStdString();
    EXPECT_EQ(files(), QStringList({"5.jpg", "50.jpg", "7.Bmp"}));
    EXPECT_EQ(host->master().value(QStringLiteral("NOMEFOTO")).toString(), QString());
    // A failed scan leaves no new file in the folder and nothing pending in the master set.
    EXPECT_FALSE(host->master().updatesPending());
}

TEST_P(PhotoPanel, SeleccionarScannerListsTheDevicesAndRemembersTheChoice)
{
    QStringList shown;
    // onModal runs the first lambda and gives the modal window it opens to the second, which
    // checks that it is a ScannerChoiceDialog and then drives it.
    onModal([this] { QTest::mouseClick(panel->selectScannerButton(), Qt::LeftButton); },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<ScannerChoiceDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleccionar Scanner"));
                for (int i = 0; i < dialog->list()->count(); ++i)
                    shown << dialog->list()->item(i)->text();
                // Row 1 is "Noname frontend-tester (test:1)", so accepting the dialog stores
                // test:1 as the chosen scanner.
                dialog->list()->setCurrentRow(1);
                dialog->accept();
            });
    EXPECT_EQ(shown, QStringList({"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_EQ(Scanner::chosen(), QStringLiteral("test:1"));

    // Opened again it shows that choice; closing it without OK keeps it.
    onModal([this] { panel->selectScanner(); },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<ScannerChoiceDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->list()->currentRow(), 1);
                // The second dialog opens on the remembered row 1 and moves to row 0 without being
                // accepted, so the choice stays test:1.
                dialog->list()->setCurrentRow(0);
            });
    EXPECT_EQ(Scanner::chosen(), QStringLiteral("test:1"));
}

TEST_P(PhotoPanel, EliminarFotoDeletesTheFileAndEmptiesNomeFoto)
{
    showAsset(5);
    // With the answer set to no, the confirmation is still recorded, but the file, the record and
    // the viewer are left as they were.
    session.dialogs.answer = false;
    QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(session.dialogs.confirmations, QStringList({"Eliminação Fotografia !!! Confirma ?"}));
    EXPECT_EQ(files(), QStringList({"5.jpg", "50.jpg", "7.Bmp"}));
    EXPECT_EQ(stored(5), QStringLiteral("5.jpg"));
    EXPECT_TRUE(panel->viewer()->hasPhoto());

    session.dialogs.answer = true;
    QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(files(), QStringList({"50.jpg", "7.Bmp"}));
    EXPECT_EQ(stored(5), QString());
    EXPECT_FALSE(panel->viewer()->hasPhoto());

    // A missing file or a name outside the folder: the record is emptied, no file is touched.
    for (int codigo : {8, 9}) {
        SCOPED_TRACE(codigo);
        showAsset(codigo);
        panel->deletePhoto();
        EXPECT_EQ(stored(codigo), QString());
    }
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("fora.jpg"))));
    EXPECT_EQ(files(), QStringList({"50.jpg", "7.Bmp"}));
    EXPECT_TRUE(session.dialogs.errors.isEmpty());
}

TEST_P(PhotoPanel, ButtonsFollowTheRightsAndNeverTakeTheFocus)
{
    EXPECT_EQ(panel->locateButton()->text(), QStringLiteral("&Loc"));
    EXPECT_EQ(panel->locateButton()->toolTip(), QStringLiteral("Localizar Fotografia"));
    EXPECT_EQ(panel->scanButton()->text(), QStringLiteral("Digitalizar"));
    EXPECT_EQ(panel->selectScannerButton()->text(), QStringLiteral("Seleccionar Scanner"));
    EXPECT_EQ(panel->deleteButton()->text(), QStringLiteral("Eliminar Foto"));

    struct Case
    {
        bool scan, remove;
    };
    // The four combinations of scan and delete rights: Loc is always visible, the scan right
    // governs both Digitalizar and Seleccionar Scanner, and the delete right governs Eliminar
    // Foto.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.scan) + std::to_string(c.remove));
        host->m_scan = c.scan;
        host->m_delete = c.remove;
        panel->applyRights();
        EXPECT_TRUE(panel->locateButton()->isVisible());
        EXPECT_EQ(panel->scanButton()->isVisible(), c.scan);
        EXPECT_EQ(panel->selectScannerButton()->isVisible(), c.scan);
        EXPECT_EQ(panel->deleteButton()->isVisible(), c.remove);
    }

    host->m_scan = host->m_delete = true;
    panel->applyRights();
    // Disabling the actions must disable every QToolButton child of the panel, not only the four
    // named ones.
    panel->setActionsEnabled(false);
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    panel->setActionsEnabled(true);

    // A field being edited keeps the focus when a photograph button is pressed.
    auto* field = new QLineEdit;
    // The field is added to the layout of the panel's parent so that it sits next to the panel in
    // the same window.
    panel->parentWidget()->layout()->addWidget(field);
    field->show();
    field->setFocus();
    ASSERT_EQ(focused(), field);
    showAsset(6);

    // The answer is no so nothing is deleted; the click still asks for confirmation even though
    // asset 6 has no photograph, and the focus must stay in the field.
    session.dialogs.answer = false;
    QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(session.dialogs.confirmations, QStringList({"Eliminação Fotografia !!! Confirma ?"}));
    EXPECT_EQ(focused(), field);
}

// Instantiates the suite once for each backend from testBackends(), and BackendName gives each
// instance its name.
INSTANTIATE_TEST_SUITE_P(Backends, PhotoPanel, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
