// The update check around the main window: the start-up check after the session (the workstation's
// information file, the user test, the "Actualizar" button), the button's own check, the end-of-upgrade
// parameters, and how the question and a refusal look.
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"
#include "platform/updater/SetupSignature.h"
#include "platform/updater/UpdateDialogs.h"
#include "platform/updater/Updater.h"
#include "platform/updater/ui/UpdateQuestionDialog.h"
#include "platform/updater/ui/WidgetUpdateDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingUpdateDialogs : public UpdateDialogs
{
public:
    bool askToUpgrade(const UpdateOffer& offer) override
    {
        offers << offer;
        return false;
    }
    void information(const QString& text) override { messages << text; }
    QList<UpdateOffer> offers;
    QStringList messages;
};

// Polls the condition about every 20 ms, running the event loop through QTest::qWait so network
// replies and queued signals can arrive. It returns the condition evaluated once more after the
// loop, so a condition that turns true just at the deadline still counts. For example, with the
// default of 10 s, a reply that lands after 130 ms ends the wait after about seven polls.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

// Where the pictures go when RUVO_SHOTS_DIR names a folder (to look at them); a temporary folder otherwise.
QString shotPath(const QTemporaryDir& dir, const QString& name)
{
    // If the named folder can't be created, the picture goes to the temporary folder instead of
    // failing the test.
    const QString shots = qEnvironmentVariable("RUVO_SHOTS_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        return shots + QLatin1Char('/') + name;
    return dir.filePath(name);
}

// dir is declared before certificate because members are initialised in declaration order, and
// certificate is made inside dir.path().
struct Keys
{
    QTemporaryDir dir;
    TestCertificate certificate = makeTestCertificate(dir.path(), QStringLiteral("servidor"));
    SetupSignature::KeyPair keys = SetupSignature::generate();
};

// A function-local static, so the certificate and the key pair are made once per test process and
// shared by every test. Its folder lives until exit, so the certificate file stays readable for
// each server.
Keys& keys()
{
    static Keys k;
    return k;
}

class UpdateCheckWindow : public ::testing::Test
{
protected:
    // The order matters: the server must be running before its address goes into the
    // configuration. Both information paths serve the same body at version 01.013, so only the
    // request log tells which path the workstation type chose.
    void SetUp() override
    {
        ASSERT_TRUE(keys().certificate.failure.isEmpty()) << keys().certificate.failure.toStdString();
        ASSERT_TRUE(server.start());
        inst.config.updateServer = server.address();
        inst.config.updateCaCertificates = keys().certificate.certificateFile;
        inst.config.updatePublicKey = SetupSignature::keyText(keys().keys.publicKey);
        inst.config.updateInformationPath = QStringLiteral("/controlo/servidor.txt");
        inst.config.updateInformationPathOther = QStringLiteral("/controlo/postos.txt");
        for (const QString& path :
             {inst.config.updateInformationPath, inst.config.updateInformationPathOther})
            server.serve(path,
                         QByteArray("version=01.013\nnews=Novidades :\nnews=1. Mapa de Bens Alienados.\n"));
    }

    // Opens the window on the installation with the workstation type given; true once the session is open.
    bool open(const QString& workstationType)
    {
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function and this
        // one returns bool. Truncate lets a second call in one test replace the earlier
        // workstation type.
        options.configPath = inst.writeFiles();
        QFile type(inst.config.workstationTypeFile);
        EXPECT_TRUE(type.open(QIODevice::WriteOnly | QIODevice::Truncate));
        type.write(workstationType.toUtf8() + "\n");
        type.close();
        options.dialogs = &dialogs;
        options.updateDialogs = &updateDialogs;
        options.askPassword = [](const LoginPrompt&) { return std::optional<QString>(); }; // never a window
        window = std::make_unique<TIMBFMENU>(options);
        window->show();
        window->activateWindow();
        // The wait stops either when the session context exists or when the window has hidden
        // itself, so a failed start returns false at once instead of after the full 10 s. The
        // final test tells the two endings apart.
        return waitFor([&] { return window->context() != nullptr || !window->isVisible(); }) &&
               window->context() != nullptr;
    }
    // Found by object name. A missing button gives nullptr, and the tests dereference it without
    // checking.
    QPushButton* button() const { return window->findChild<QPushButton*>(QStringLiteral("BotBusca")); }

    // window is declared last, so it is destroyed first, before dialogs and updateDialogs, whose
    // addresses options hands to it.
    TestInstallation inst{Backend::Sqlite};
    LocalHttpsServer server{keys().certificate};
    RecordingDialogs dialogs;
    RecordingUpdateDialogs updateDialogs;
    MainWindowOptions options;
    std::unique_ptr<TIMBFMENU> window;
};

TEST_F(UpdateCheckWindow, TheStartUpCheckAsksForTheWorkstationsFileAndShowsTheButton)
{
    // The same fixture opens the window once per workstation type. S must request servidor.txt and
    // P must request postos.txt.
    for (const auto& [type, path] :
         {std::pair{QStringLiteral("S"), QStringLiteral("/controlo/servidor.txt")},
          std::pair{QStringLiteral("P"), QStringLiteral("/controlo/postos.txt")}}) {
        SCOPED_TRACE(type.toStdString());
        server.requests.clear();
        // Assigning in place keeps the object at the address that open() stores in
        // options.updateDialogs, while its lists are emptied.
        updateDialogs = RecordingUpdateDialogs();
        // Each start uses up the launcher's ticket: a fresh one, as the launcher leaves it.
        const Expected<void> ticket = inst.logIn(QStringLiteral("SEGREDO"));
        ASSERT_TRUE(ticket) << ticket.error().toStdString();
        ASSERT_TRUE(open(type)) << dialogs.messages.join('|').toStdString();
        EXPECT_TRUE(button()->isVisible());
        EXPECT_TRUE(button()->isEnabled());
        EXPECT_EQ(button()->text(), QStringLiteral("Actualizar"));
        EXPECT_EQ(button()->toolTip(), QStringLiteral("Procurar actualizações"));
        // The check runs on after the session opened, and offers the newer version.
        ASSERT_TRUE(waitFor([&] { return !updateDialogs.offers.isEmpty(); }));
        // Exactly one request, for the type's own path. A second request or the other file fails
        // the case.
        EXPECT_EQ(server.requests, QStringList{path});
        // 01.012 is the installation's version and 01.013 is the served one. The two news= lines
        // arrive joined with a newline, in file order, without their prefix.
        EXPECT_EQ(updateDialogs.offers[0].currentVersion, QStringLiteral("01.012"));
        EXPECT_EQ(updateDialogs.offers[0].newVersion, QStringLiteral("01.013"));
        EXPECT_EQ(updateDialogs.offers[0].news, QStringLiteral("Novidades :\n1. Mapa de Bens Alienados."));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        // The old window is destroyed before the next open builds a new one. make_unique would
        // construct the new window before the old one was released.
        window.reset();
    }
}

TEST_F(UpdateCheckWindow, TheButtonChecksAgainAndTheEndOfAnUpgradeChangesTheRestartParameters)
{
    ASSERT_TRUE(open(QStringLiteral("S")));
    // The start-up check has to end first, so the click starts a check of its own.
    ASSERT_TRUE(waitFor([&] { return !window->updater()->isChecking(); }));
    // The body now carries the installed version, so the button's check finds nothing newer.
    server.serve(inst.config.updateInformationPath, QByteArray("version=01.012\n"));
    // The spy is made after the start-up check ended, so its first recorded emission belongs to
    // the click.
    QSignalSpy finished(window->updater(), &Updater::finished);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().first().value<Updater::Outcome>(), Updater::Outcome::UpToDate);
    EXPECT_EQ(updateDialogs.messages,
              QStringList{QStringLiteral("Não há actualizações: a versão 01.012 é a mais recente.")});

    // The signal is emitted by hand, without any real upgrade, to see the restart parameters
    // change from /verysilent to /VerySilent.
    EXPECT_EQ(window->updater()->restartParameters(), QStringLiteral("/verysilent"));
    emit window->updater()->upgradeEnded();
    EXPECT_EQ(window->updater()->restartParameters(), QStringLiteral("/VerySilent"));

    QTemporaryDir dir;
    const QString shot = shotPath(dir, QStringLiteral("janela-principal-actualizar.png"));
    ASSERT_TRUE(window->grab().save(shot));
    EXPECT_FALSE(QImage(shot).isNull());
}

// An absent server neither holds the session nor says anything at start-up; the button's check says so.
TEST_F(UpdateCheckWindow, AnAbsentServerIsSilentAtStartUp)
{
    // Closing the server before the window opens means the start-up check finds nothing listening.
    server.close();
    ASSERT_TRUE(open(QStringLiteral("S")));
    EXPECT_TRUE(button()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !window->updater()->isChecking(); }));
    EXPECT_TRUE(updateDialogs.messages.isEmpty()) << updateDialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window->updater()->isChecking(); }));
    // The start-up check said nothing, so this single message is the one from the button's check.
    ASSERT_EQ(updateDialogs.messages.size(), 1);
    EXPECT_TRUE(updateDialogs.messages[0].contains(QStringLiteral("não está acessível")))
        << updateDialogs.messages[0].toStdString();
}

TEST_F(UpdateCheckWindow, AUserMissingFromTheUsersEndsTheProgram)
{
    ASSERT_TRUE(open(QStringLiteral("S")));
    // Waiting for the start-up check to finish keeps its request out of the log that is cleared
    // below.
    ASSERT_TRUE(waitFor([&] { return !window->updater()->isChecking(); }));
    QSqlQuery q(inst.company->db());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM IMBUTILIZADORES WHERE NRO = 'ANA'")))
        << q.lastError().text().toStdString();
    server.requests.clear();
    // Calls the check directly. The empty request log shows that the user test ends the program
    // before anything is fetched.
    window->TesteActualizacoes();
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->exitCode(), 1);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("Utilizador Inexistente (Teste Actualização) : ANA")});
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(server.requests.isEmpty()) << "a check started for a user that is not there";
}

// The question with the versions and the news, and the message of a refused download, as the user sees them.
TEST(UpdateDialogsLook, TheQuestionShowsTheVersionsAndTheNewsAndARefusalSaysWhy)
{
    QTemporaryDir dir;
    // The offer's fields are the installed version, the offered version and the news, in that
    // order.
    UpdateQuestionDialog question(
        UpdateOffer{QStringLiteral("01.012"), QStringLiteral("01.013"),
                    QStringLiteral("**  Versão 01.013  **\nNovidades :\n"
                                   "1. Mapa de Bens Alienados.\n"
                                   "2. Detecção e instalação de novas versões pela "
                                   "Internet.\n3. Documento de novidades em PDF.")});
    question.show();
    // The short wait lets the dialog lay out and paint before it is grabbed or read.
    QTest::qWait(50);
    EXPECT_EQ(question.findChild<QLabel*>(QStringLiteral("LabelVersao"))->text(),
              QStringLiteral("Está disponível a versão 01.013 do programa (versão instalada: 01.012)."));
    EXPECT_TRUE(question.findChild<QPlainTextEdit*>(QStringLiteral("Novidades"))
                    ->toPlainText()
                    .contains(QStringLiteral("1. Mapa de Bens Alienados.")));
    const QString questionShot = shotPath(dir, QStringLiteral("pergunta-actualizacao.png"));
    ASSERT_TRUE(question.grab().save(questionShot));
    EXPECT_FALSE(QImage(questionShot).isNull());
    // "Não" is the default: Enter declines.
    QTest::keyClick(&question, Qt::Key_Return);
    EXPECT_EQ(question.result(), QDialog::Rejected);

    // The refusal of a tampered download, from a real check against the local server.
    ASSERT_TRUE(keys().certificate.failure.isEmpty());
    // This is a plain TEST, so it starts its own server with the shared certificate.
    LocalHttpsServer server(keys().certificate);
    ASSERT_TRUE(server.start());
    // The signature is made over this file, whose content differs from the setup that is served.
    // As a result, the downloaded bytes can't match the signature.
    const QString signedFile = dir.filePath(QStringLiteral("original"));
    {
        QFile f(signedFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    server.serve(UpdaterSettings::DefaultInformationPath, QByteArray("version=01.013\n"));
    server.serve(UpdaterSettings::DefaultSetupPath, QByteArray("#!/bin/sh\nrm -rf /tmp/x\n"));
    // The signature is served next to the setup under the same path plus .sig, and sign's result
    // is dereferenced without a check.
    server.serve(UpdaterSettings::DefaultSetupPath + ".sig",
                 *SetupSignature::sign(signedFile, keys().keys.secretKey));
    UpdaterSettings settings;
    settings.server = server.address();
    settings.caCertificateFile = keys().certificate.certificateFile;
    settings.publicKey = SetupSignature::keyText(keys().keys.publicKey);
    settings.programVersion = QStringLiteral("01.012");
    settings.downloadRoot = dir.path();
    // Accepts every offer, so the check goes on to download and verify the setup.
    struct Yes : RecordingUpdateDialogs
    {
        bool askToUpgrade(const UpdateOffer&) override { return true; }
    } answers;
    Updater updater(answers);
    updater.setSettings(settings);
    // With Wait::Yes the call returns only after the check is over, which lets the message be
    // counted at once without waitFor.
    updater.check(Updater::Wait::Yes, Updater::Origin::User);
    ASSERT_EQ(answers.messages.size(), 1);
    // Builds the box the widget dialogs use for this text, with no parent, so the text and the
    // picture are those a user would see.
    const std::unique_ptr<QMessageBox> box = WidgetUpdateDialogs::messageBox(answers.messages[0], nullptr);
    box->show();
    QTest::qWait(50);
    EXPECT_EQ(box->text(),
              QStringLiteral("A actualização descarregada não é autêntica. A assinatura da actualização "
                             "não confere. A actualização foi apagada e não foi instalada."));
    const QString refusalShot = shotPath(dir, QStringLiteral("actualizacao-recusada.png"));
    ASSERT_TRUE(box->grab().save(refusalShot));
    EXPECT_FALSE(QImage(refusalShot).isNull());
}

} // namespace
