// The update check against a local HTTPS server: what is offered, what is downloaded, what is run and what
// is refused; and the version numbers, information files and signatures it rests on.
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LocalHttpsServer.h"

#include "platform/updater/SetupSignature.h"
#include "platform/updater/UpdateDialogs.h"
#include "platform/updater/UpdateInformation.h"
#include "platform/updater/Updater.h"
#include "platform/updater/VersionNumber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stands in for the user: askToUpgrade records each offer and returns answer, and information
// records each message. Tests then check what was asked and what was told.
class RecordingUpdateDialogs : public UpdateDialogs
{
public:
    bool askToUpgrade(const UpdateOffer& offer) override
    {
        offers << offer;
        return answer;
    }
    void information(const QString& text) override { messages << text; }

    // answer starts false, so a test that does not set it declines every offer.
    bool answer = false;
    QList<UpdateOffer> offers;
    QStringList messages;
};

// These are the default paths the updater requests. Tests serve files at them and compare
// server.requests against them.
const QString InfoPath = UpdaterSettings::DefaultInformationPath;
const QString SetupPath = UpdaterSettings::DefaultSetupPath;

// Certificates and keys made once for every test: the server's (trusted through the setting), a stranger's,
// and the signing keys.
struct Material
{
    QTemporaryDir dir;
    TestCertificate trusted, stranger;
    // The public key goes into the settings, and the secret key signs every setup through
    // signatureOf.
    SetupSignature::KeyPair keys = SetupSignature::generate();
    Material()
    {
        trusted = makeTestCertificate(dir.path(), QStringLiteral("servidor"));
        stranger = makeTestCertificate(dir.path(), QStringLiteral("estranho"));
    }
};

// The static object is built on the first call and shared by all tests. Its temporary directory,
// which holds the certificate files, lasts for the whole run.
Material& material()
{
    static Material m;
    return m;
}

class UpdaterCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // makeTestCertificate reports failure as text, and empty text means the certificate was
        // made.
        ASSERT_TRUE(material().trusted.failure.isEmpty()) << material().trusted.failure.toStdString();
        ASSERT_TRUE(material().stranger.failure.isEmpty()) << material().stranger.failure.toStdString();
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(downloads()));
        // The server must be started before its address is copied into settings.server.
        ASSERT_TRUE(server.start());
        settings.server = server.address();
        settings.caCertificateFile = material().trusted.certificateFile;
        settings.publicKey = SetupSignature::keyText(material().keys.publicKey);
        // 01.012 is the program's own version, the one each offered version is compared against.
        settings.programVersion = QStringLiteral("01.012");
        settings.downloadRoot = downloads();
        settings.timeoutMs = 5000;
    }

    QString downloads() const { return work.filePath(QStringLiteral("downloads")); }
    QString marker() const { return work.filePath(QStringLiteral("marker.txt")); }
    // Everything left in the download folder, at any depth.
    QStringList leftOver() const
    {
        QStringList files;
        // QDir::Hidden makes hidden entries count as left over too. Entries one level down are
        // listed under their parent's name.
        for (const QFileInfo& f :
             QDir(downloads()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            files << f.fileName();
            for (const QString& inner : QDir(f.filePath()).entryList(QDir::Files | QDir::Hidden))
                files << f.fileName() + QLatin1Char('/') + inner;
        }
        return files;
    }

    // What the setup wrote once it ran (it runs detached), or "did not run".
    QByteArray ranWith() const
    {
        QFile mark(marker());
        QElapsedTimer t;
        t.start();
        // The setup runs detached, so this polls every 20 ms, for at most 10 s, until the marker
        // has content. QTest::qWait keeps events flowing while it waits.
        while (!(mark.exists() && mark.size() > 0) && t.elapsed() < 10000)
            QTest::qWait(20);
        return mark.open(QIODevice::ReadOnly) ? mark.readAll() : QByteArray("did not run");
    }
    // A harmless setup: writes its arguments, one a line, to the marker file.
    QByteArray script() const { return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker().toUtf8() + "'\n"; }
    // SetupSignature::sign takes a file path, so the bytes are written to a file first. On failure
    // it records the error and returns an empty signature.
    QByteArray signatureOf(const QByteArray& content)
    {
        const QString file = work.filePath(QStringLiteral("to-sign"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const Expected<QByteArray> sig = SetupSignature::sign(file, material().keys.secretKey);
        EXPECT_TRUE(sig) << sig.error().toStdString();
        return sig ? *sig : QByteArray();
    }
    // Builds one version= line and then one news= line for each news line. For example, news
    // "A\nB" gives "version=01.013\nnews=A\nnews=B\n".
    void offer(const QString& version, const QByteArray& news = "**  Versão 01.013  **\nNovidades :")
    {
        QByteArray text = "version=" + version.toUtf8() + "\n";
        for (const QByteArray& line : news.split('\n'))
            text += "news=" + line + "\n";
        server.serve(InfoPath, text);
    }
    // The signature is served next to the setup under the same path plus ".sig".
    void publishSigned(const QByteArray& setup)
    {
        server.serve(SetupPath, setup);
        server.serve(SetupPath + QStringLiteral(".sig"), signatureOf(setup));
    }

    // With Wait::Yes, check returns only after finishing, so finished must already have been
    // emitted exactly once. upgradeEnded is expected only for Started.
    Updater::Outcome run(Updater::Origin origin)
    {
        Updater updater(dialogs);
        updater.setSettings(settings);
        QSignalSpy ended(&updater, &Updater::upgradeEnded);
        QSignalSpy finished(&updater, &Updater::finished);
        updater.check(Updater::Wait::Yes, origin);
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(updater.isChecking());
        // If finished was never emitted, Failed is returned; the size check above has already
        // failed in that case.
        const auto outcome = finished.isEmpty() ? Updater::Outcome::Failed
                                                : finished.first().first().value<Updater::Outcome>();
        EXPECT_EQ(ended.size(), outcome == Updater::Outcome::Started ? 1 : 0);
        return outcome;
    }

    QTemporaryDir work;
    // The server presents the trusted certificate, the same one SetUp names in caCertificateFile.
    LocalHttpsServer server{material().trusted};
    UpdaterSettings settings;
    RecordingUpdateDialogs dialogs;
};

TEST_F(UpdaterCheck, ANewerVersionIsOfferedWithItsNewsAndDecliningDownloadsNothing)
{
    offer(QStringLiteral("01.013"), "**  Versão 01.013  **\nNovidades :\n1. Mapa de Bens Alienados.");
    publishSigned(script());
    dialogs.answer = false;
    EXPECT_EQ(run(Updater::Origin::StartUp), Updater::Outcome::Declined);
    ASSERT_EQ(dialogs.offers.size(), 1);
    EXPECT_EQ(dialogs.offers[0].currentVersion, QStringLiteral("01.012"));
    EXPECT_EQ(dialogs.offers[0].newVersion, QStringLiteral("01.013"));
    EXPECT_EQ(dialogs.offers[0].news,
              QStringLiteral("**  Versão 01.013  **\nNovidades :\n1. Mapa de Bens Alienados."));
    // Only the information file was requested; a declined offer fetches neither the setup nor its
    // signature.
    EXPECT_EQ(server.requests, QStringList{InfoPath});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(' ').toStdString();
}

TEST_F(UpdaterCheck, AnAcceptedSignedSetupIsRunWithTheRestartParameters)
{
    // "2.0" is compared numerically with "01.012" and is higher, so it is offered.
    offer(QStringLiteral("2.0"));
    publishSigned(script());
    dialogs.answer = true;
    EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::Started);
    // The setup is fetched before its signature, and both only after the offer was accepted.
    EXPECT_EQ(server.requests, (QStringList{InfoPath, SetupPath, SetupPath + QStringLiteral(".sig")}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(ranWith(), QByteArray("/verysilent\n"));
}

TEST_F(UpdaterCheck, TheInformationFileMayNameItsOwnSetupOnTheSameServer)
{
    // The setup= line gives an absolute path on the same server, and the updater fetches it and
    // its ".sig" in place of the default path.
    server.serve(InfoPath, QByteArray("version=01.013\nsetup=/outra/pasta/novo.sh\n"));
    server.serve(QStringLiteral("/outra/pasta/novo.sh"), script());
    server.serve(QStringLiteral("/outra/pasta/novo.sh.sig"), signatureOf(script()));
    dialogs.answer = true;
    EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::Started);
    EXPECT_EQ(server.requests, (QStringList{InfoPath, "/outra/pasta/novo.sh", "/outra/pasta/novo.sh.sig"}));
    EXPECT_EQ(ranWith(), QByteArray("/verysilent\n"));
}

// Whatever goes wrong with the download, nothing runs, nothing stays on disk, and the user is told why.
TEST_F(UpdaterCheck, ABadDownloadIsRefusedDeletedAndNeverRun)
{
    const QByteArray good = script();
    QByteArray tampered = good;
    // "echo  " has the same six characters as "printf", so the size is unchanged and only the
    // signature can reveal the change.
    tampered.replace("printf", "echo  ");
    const SetupSignature::KeyPair otherKeys = SetupSignature::generate();
    struct Case
    {
        const char* name;
        std::function<void()> publish;
        const char* told;
        Updater::Outcome outcome = Updater::Outcome::Refused;
    };
    const std::vector<Case> cases{
        {"tampered",
         [&] {
             server.serve(SetupPath, tampered);
             server.serve(SetupPath + ".sig", signatureOf(good));
         },
         "não é autêntica"},
        {"unsigned", [&] { server.serve(SetupPath, good); }, "não está assinada"},
        {"truncated",
         [&] {
             // The body is only the first half of the script while the third field is the full
             // size, so the download comes up short.
             server.serve(SetupPath, LocalHttpsServer::Answer{200, good.left(good.size() / 2), good.size()});
             server.serve(SetupPath + ".sig", signatureOf(good));
         },
         "perdeu-se"},
        {"signed with another key",
         [&] {
             QTemporaryDir d;
             QFile f(d.filePath("s"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(good);
             f.close();
             server.serve(SetupPath, good);
             // The signature is made with otherKeys, whose public key the settings do not hold.
             server.serve(SetupPath + ".sig", *SetupSignature::sign(f.fileName(), otherKeys.secretKey));
         },
         "não é autêntica"},
        {"signature of the wrong size",
         [&] {
             server.serve(SetupPath, good);
             // The signature is cut to its first 63 bytes.
             server.serve(SetupPath + ".sig", signatureOf(good).left(63));
         },
         "não é autêntica"},
        {"larger than allowed",
         [&] {
             // A 16-byte limit is smaller than the script; the loop restores it to 512 MiB,
             // 536870912 bytes, before the next case.
             settings.maxSetupBytes = 16;
             publishSigned(good);
         },
         "excede o tamanho"},
        {"setup missing on the server", [&] {}, "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: setup and signature at 404, version 01.013
        // offered, the normal size limit, and fresh dialogs that accept.
        server.serve(SetupPath, LocalHttpsServer::Answer{404, "nada"});
        server.serve(SetupPath + ".sig", LocalHttpsServer::Answer{404, "nada"});
        server.serve(InfoPath, QByteArray("version=01.013\n"));
        settings.maxSetupBytes = qint64(512) * 1024 * 1024;
        dialogs = RecordingUpdateDialogs();
        dialogs.answer = true;
        c.publish();
        EXPECT_EQ(run(Updater::Origin::StartUp), c.outcome);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(c.told)))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("foi apagada e não foi instalada")))
            << dialogs.messages[0].toStdString();
        // The marker must not exist at all: no refused setup may run, even partly.
        EXPECT_FALSE(QFile::exists(marker())) << "a refused setup ran";
        EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(' ').toStdString();
    }
}

// The disk fills up while the setup comes in: the user is told, and the part written is gone.
TEST_F(UpdaterCheck, ADiskFullDuringTheDownloadIsToldAndLeavesNothing)
{
    offer(QStringLiteral("01.013"));
    // The setup is over 200000 bytes, well above the 50000-byte limit that FileSizeLimit sets
    // below, so writing it to disk fails partway.
    publishSigned(script() + "# " + QByteArray(200000, 'x') + "\n");
    dialogs.answer = true;
    Updater::Outcome outcome;
    {
        // full lasts only through run, so the checks that follow take place outside it.
        const FileSizeLimit full(50000);
        outcome = run(Updater::Origin::StartUp);
    }
    // A failed write gives Failed, not Refused.
    EXPECT_EQ(outcome, Updater::Outcome::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0],
              QStringLiteral("Não foi possível gravar o programa de instalação no disco (disco "
                             "cheio?). A actualização foi apagada e não foi instalada."));
    EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(marker())) << "a setup that was not all written ran";
}

// Nothing higher than the program: no question, no download; the user's check says so, the start-up one not.
TEST_F(UpdaterCheck, ALowerOrEqualVersionIsNotOffered)
{
    publishSigned(script());
    // Each version is at most 01.012: "1.12" and "1.12.0" are equal to it numerically, while
    // "01.011" and "0.999" are lower.
    for (const char* version : {"01.011", "01.012", "1.12", "1.12.0", "0.999"}) {
        for (const auto origin : {Updater::Origin::StartUp, Updater::Origin::User}) {
            SCOPED_TRACE(std::string(version) +
                         (origin == Updater::Origin::User ? " (user)" : " (start-up)"));
            offer(QString::fromLatin1(version));
            dialogs = RecordingUpdateDialogs();
            dialogs.answer = true;
            server.requests.clear();
            EXPECT_EQ(run(origin), Updater::Outcome::UpToDate);
            EXPECT_TRUE(dialogs.offers.isEmpty());
            EXPECT_EQ(server.requests, QStringList{InfoPath});
            // Only a check the user started reports that there is nothing newer; the start-up
            // check stays silent.
            if (origin == Updater::Origin::User)
                EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral(
                                                "Não há actualizações: a versão 01.012 é a mais recente.")});
            else
                EXPECT_TRUE(dialogs.messages.isEmpty());
        }
    }
}

TEST_F(UpdaterCheck, AMalformedInformationFileIsRefusedBeforeAnyQuestion)
{
    publishSigned(script());
    // Each file is broken in its own way, including a missing or repeated version, a setup path
    // off the server or climbing with "..", a news line without "=", an HTML page, and a file one
    // byte over MaxBytes.
    const QList<QByteArray> files{
        "",
        "versao=01.013\n",
        "version=01.013\nversion=01.014\n",
        "version=01.0x3\n",
        "version=01.013\nsetup=https://outro.servidor/x.exe\n",
        "version=01.013\nsetup=/downloads/../../etc/passwd\n",
        "version=01.013\nnews\n",
        "<html><body>Not found</body></html>\n",
        "version=01.013\nnews=\xff\xfe\n",
        QByteArray(UpdateInformation::MaxBytes + 1, 'x'),
    };
    for (const QByteArray& text : files) {
        SCOPED_TRACE(text.left(60).toStdString());
        server.serve(InfoPath, text);
        dialogs = RecordingUpdateDialogs();
        dialogs.answer = true;
        server.requests.clear();
        EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::Malformed);
        EXPECT_TRUE(dialogs.offers.isEmpty());
        // Only the information file is requested, so none of these gets as far as a setup
        // download.
        EXPECT_EQ(server.requests, QStringList{InfoPath});
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("ficheiro de informação de actualizações")))
            << dialogs.messages[0].toStdString();
    }
}

TEST_F(UpdaterCheck, AServerThatIsDownIsSilentAtStartUpAndToldWhenTheUserAsks)
{
    // The address is taken from the port before the server closes, so requests go to a port where
    // nothing listens.
    settings.server = QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort());
    server.close(); // nothing listens there any more
    EXPECT_EQ(run(Updater::Origin::StartUp), Updater::Outcome::Unreachable);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::Unreachable);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        QStringLiteral("O servidor de actualizações %1 não está acessível").arg(settings.server)))
        << dialogs.messages[0].toStdString();
}

// A server that never answers: check() without waiting returns at once, the event loop keeps running, and the
// check ends by itself after the timeout, silently at start-up.
TEST_F(UpdaterCheck, ASlowServerNeverHoldsTheCaller)
{
    // The answer has no body and its last field set, and the server never answers this request.
    server.serve(InfoPath, LocalHttpsServer::Answer{200, {}, -1, true});
    settings.timeoutMs = 400;
    Updater updater(dialogs);
    updater.setSettings(settings);
    QSignalSpy finished(&updater, &Updater::finished);
    int ticks = 0;
    // The ticker fires every 20 ms while the check waits. More than 5 ticks show the event loop
    // kept running.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer t;
    t.start();
    updater.check(Updater::Wait::No, Updater::Origin::StartUp);
    // With Wait::No, check returns in under 200 ms and the check is still going.
    EXPECT_LT(t.elapsed(), 200);
    EXPECT_TRUE(updater.isChecking());
    EXPECT_TRUE(finished.wait(10000));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().value<Updater::Outcome>(), Updater::Outcome::Unreachable);
    // The check ends no sooner than 300 ms, close to the 400 ms timeout.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_GT(ticks, 5); // the loop went on while the server kept quiet
    EXPECT_EQ(server.requests, QStringList{InfoPath});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdaterCheck, AServerWithACertificateNotTrustedIsRefused)
{
    LocalHttpsServer impostor(material().stranger);
    ASSERT_TRUE(impostor.start());
    impostor.serve(InfoPath, QByteArray("version=9.0\n"));
    settings.server = impostor.address();
    // The first pass trusts the other test certificate, and the second trusts only the system's
    // certificates. Neither trusts the stranger's certificate.
    for (const QString& trusted : {material().trusted.certificateFile, QString()}) {
        SCOPED_TRACE(trusted.isEmpty() ? "the system's certificates only" : "another certificate trusted");
        settings.caCertificateFile = trusted;
        dialogs = RecordingUpdateDialogs();
        dialogs.answer = true;
        EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::CertificateRefused);
        EXPECT_TRUE(dialogs.offers.isEmpty());
        // The certificate is refused before any HTTP request reaches the impostor.
        EXPECT_TRUE(impostor.requests.isEmpty()) << "the request reached a server that was not trusted";
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("não é de confiança")))
            << dialogs.messages[0].toStdString();
    }
}

TEST_F(UpdaterCheck, WithoutAServerThereIsNoCheckAtAll)
{
    // With no server, both origins end as NotConfigured, with no request and no message.
    settings.server.clear();
    for (const auto origin : {Updater::Origin::StartUp, Updater::Origin::User})
        EXPECT_EQ(run(origin), Updater::Outcome::NotConfigured);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Settings that can never give a verified setup are refused before anything is fetched.
TEST_F(UpdaterCheck, SettingsThatCannotBeTrustedStopTheCheckBeforeAnyRequest)
{
    struct Case
    {
        const char* name;
        std::function<void(UpdaterSettings&)> change;
    };
    const std::vector<Case> cases{
        {"plain http", [](UpdaterSettings& s) { s.server.replace("https://", "http://"); }},
        {"no public key", [](UpdaterSettings& s) { s.publicKey.clear(); }},
        {"short public key", [](UpdaterSettings& s) { s.publicKey = QStringLiteral("AAAA"); }},
        {"unreadable certificates", [](UpdaterSettings& s) { s.caCertificateFile = "/nao/existe.crt"; }},
        {"information path off the server", [](UpdaterSettings& s) { s.informationPath = "//x/y.txt"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are saved and restored around each case, so every case changes only one
        // thing.
        UpdaterSettings saved = settings;
        c.change(settings);
        dialogs = RecordingUpdateDialogs();
        EXPECT_EQ(run(Updater::Origin::User), Updater::Outcome::Malformed);
        EXPECT_EQ(dialogs.messages.size(), 1);
        settings = saved;
    }
    // No case made a single request to the server.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(VersionNumberTest, ComparesComponentByComponentNumerically)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Each case is also checked with its sides swapped, which must negate the result. "1.9" is
    // below "1.10" because 9 < 10, and "2" equals "2.0.0".
    for (const Case& c : std::vector<Case>{{"01.012", "01.013", -1},
                                           {"01.013", "2.0", -1},
                                           {"01.012", "1.12", 0},
                                           {"2", "2.0.0", 0},
                                           {"1.9", "1.10", -1},
                                           {"1.10", "1.9", 1},
                                           {"01.012.1", "01.012", 1},
                                           {"99999999999999999999.1", "99999999999999999999.0", 1},
                                           {"100000000000000000000", "99999999999999999999", 1}}) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(VersionNumber::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
        EXPECT_EQ(VersionNumber::compare(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected);
    }
    // Empty components, letters, a leading space, a comma and a minus sign all make a version
    // invalid.
    for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.a", " 1.2", "1,2", "-1"})
        EXPECT_FALSE(VersionNumber::isValid(QString::fromLatin1(bad))) << bad;
}

TEST(UpdateInformationTest, ReadsVersionSetupAndNewsInOrder)
{
    // The parse skips the comment and blank lines and removes the CR of each CRLF. It splits each
    // line only at the first "=", so "a = b" stays in the news. Lines are joined with "\n", which
    // is why the empty last news= leaves a trailing "\n".
    const Expected<UpdateInformation> info = UpdateInformation::parse("# comentário\r\n"
                                                                      "version=01.013\r\n"
                                                                      "news=**  Versão 01.013  **\r\n"
                                                                      "\r\n"
                                                                      "news=Novidades : a = b\r\n"
                                                                      "setup=/downloads/novo.exe\r\n"
                                                                      "news=\r\n");
    ASSERT_TRUE(info) << info.error().toStdString();
    EXPECT_EQ(info->version, QStringLiteral("01.013"));
    EXPECT_EQ(info->setupPath, QStringLiteral("/downloads/novo.exe"));
    EXPECT_EQ(info->news, QStringLiteral("**  Versão 01.013  **\nNovidades : a = b\n"));
}

TEST(SetupSignatureTest, VerifiesOnlyTheSignedBytesUnderItsOwnKey)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("setup.exe"));
    // A single 'b' in the middle means a hash that skipped any piece would miss the change.
    QByteArray content(300000, 'a'); // several pieces of the streamed hash
    content[150000] = 'b';
    auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(content);
    const SetupSignature::KeyPair keys = SetupSignature::generate();
    const Expected<QByteArray> sig = SetupSignature::sign(file, keys.secretKey);
    ASSERT_TRUE(sig) << sig.error().toStdString();
    EXPECT_EQ(sig->size(), SetupSignature::SignatureBytes);
    EXPECT_TRUE(SetupSignature::verify(file, *sig, keys.publicKey));
    EXPECT_EQ(*SetupSignature::publicKeyOf(keys.secretKey), keys.publicKey);

    // A signature is rejected under a different public key, and also with one bit flipped in byte
    // 10.
    EXPECT_FALSE(SetupSignature::verify(file, *sig, SetupSignature::generate().publicKey));
    QByteArray badSig = *sig;
    badSig[10] = char(badSig[10] ^ 1);
    EXPECT_FALSE(SetupSignature::verify(file, badSig, keys.publicKey));
    // The three changes are the last byte removed, one byte appended, and the last byte, index
    // 299999, replaced by 'z'.
    for (const QByteArray& changed : {content.left(content.size() - 1), content + 'a', [&] {
                                          QByteArray c = content;
                                          c[299999] = 'z';
                                          return c;
                                      }()}) {
        write(changed);
        EXPECT_FALSE(SetupSignature::verify(file, *sig, keys.publicKey));
    }
    // After the original bytes are written back the signature verifies again, so the failures
    // above came from the content alone.
    write(content);
    EXPECT_TRUE(SetupSignature::verify(file, *sig, keys.publicKey));
}

} // namespace
