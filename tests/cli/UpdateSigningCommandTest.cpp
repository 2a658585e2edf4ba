// update-keygen and update-sign: a secret key its owner's alone and never shown, a signature beside the setup
// that the updater's check accepts, and refused once one byte of the setup changes.
#include "tests/support/CliRunner.h"

#include "platform/updater/SetupSignature.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs both commands in one temporary directory. Key generation must print no secret material, and
// the printed public key must match the public file. A second key generation must fail and leave
// the secret as it was. The signature must verify only for the exact bytes that were signed.
TEST(UpdateSigningCommands, KeygenThenSignGivesASignatureTheUpdaterAcceptsForTheseBytesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("chave.secreta"));
    const QString publicFile = dir.filePath(QStringLiteral("chave.publica"));
    CliResult r = runCli({"update-keygen", "--secret", secret, "--public", publicFile});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    struct stat mode;
    ASSERT_EQ(stat(QFile::encodeName(secret).constData(), &mode), 0);
    // The mask drops the file-type bits, so only the permission and special bits are compared.
    // 0600 is read and write for the owner alone, with nothing for group or others.
    EXPECT_EQ(mode.st_mode & 07777, 0600u);
    QFile secretText(secret);
    ASSERT_TRUE(secretText.open(QIODevice::ReadOnly));
    const QByteArray secretBase64 = secretText.readAll().trimmed();
    const Expected<QByteArray> secretKey = SetupSignature::readSecretKeyFile(secret);
    ASSERT_TRUE(secretKey) << secretKey.error().toStdString();
    // Neither the secret nor its private half appears in what the command printed.
    EXPECT_FALSE(r.out.contains(QString::fromLatin1(secretBase64)));
    // The first 32 bytes in base64 take 44 characters, ending in one '=' of padding. Checking the
    // first 40 is enough to catch a leak, and that prefix does not depend on the padding.
    EXPECT_FALSE(r.out.contains(QString::fromLatin1(secretKey->left(32).toBase64().left(40))));
    // Standard error is checked against a 20-character prefix of the stored secret text.
    EXPECT_FALSE(r.err.contains(QString::fromLatin1(secretBase64.left(20))));

    // MultilineOption lets ^ and $ match at each line, so the key line can sit among other printed
    // lines. \S+ takes the key text up to the end of its line.
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^UpdatePublicKey=(\\S+)$"), QRegularExpression::MultilineOption)
            .match(r.out);
    ASSERT_TRUE(line.hasMatch()) << r.out.toStdString();
    const Expected<QByteArray> publicKey = SetupSignature::publicKeyFromText(line.captured(1));
    ASSERT_TRUE(publicKey) << publicKey.error().toStdString();
    QFile publicText(publicFile);
    ASSERT_TRUE(publicText.open(QIODevice::ReadOnly));
    // Both sides are trimmed, so a trailing newline in the file does not matter.
    EXPECT_EQ(publicText.readAll().trimmed(), line.captured(1).toLatin1());

    // An existing key is never overwritten.
    r = runCli({"update-keygen", "--secret", secret});
    // Any nonzero exit is accepted here; what matters is the file's contents afterwards.
    EXPECT_NE(r.code, 0);
    // secretText is still open from the first read, so it is rewound and read again to see the
    // file as it is now.
    ASSERT_TRUE(secretText.seek(0));
    EXPECT_EQ(secretText.readAll().trimmed(), secretBase64);

    const QString setup = dir.filePath(QStringLiteral("DazuvOdizoroviza.exe"));
    QByteArray content = "#!/bin/sh\necho instalado\n";
    {
        QFile f(setup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The signature is expected next to the setup, in a file with the same name plus ".sig".
    r = runCli({"update-sign", "--key", secret, setup});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile sigFile(setup + QStringLiteral(".sig"));
    ASSERT_TRUE(sigFile.open(QIODevice::ReadOnly));
    const QByteArray signature = sigFile.readAll();
    EXPECT_EQ(signature.size(), SetupSignature::SignatureBytes);
    EXPECT_TRUE(SetupSignature::verify(setup, signature, *publicKey));

    // One byte changed: refused.
    content[12] = char(content[12] + 1);
    {
        QFile f(setup);
        // Truncate makes the file hold exactly the changed bytes. The length stays the same:
        // "#!/bin/sh\n" is ten bytes, so index 12 is the 'h' of "echo", and it becomes 'i'.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    const Expected<void> changed = SetupSignature::verify(setup, signature, *publicKey);
    ASSERT_FALSE(changed);
    // The refusal message is compared in full.
    EXPECT_EQ(changed.error(), QStringLiteral("A assinatura da actualização não confere."));
}

// Missing required options give exit code 2. A key file that cannot be read as a secret key gives
// 1 and leaves no signature behind.
TEST(UpdateSigningCommands, RefusesMissingArgumentsAndABadKeyFile)
{
    QTemporaryDir dir;
    const QString setup = dir.filePath(QStringLiteral("s.exe"));
    QFile f(setup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString notAKey = dir.filePath(QStringLiteral("nao-e-chave"));
    QFile k(notAKey);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write("isto não é uma chave\n");
    k.close();

    // Neither command is given its required key option here: key generation has no --secret, and
    // signing has no --key.
    EXPECT_EQ(runCli({"update-keygen"}).code, 2);
    EXPECT_EQ(runCli({"update-sign", setup}).code, 2);
    const CliResult r = runCli({"update-sign", "--key", notAKey, setup});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("não contém uma chave secreta válida"))) << r.err.toStdString();
    // A failed signing must not leave a partial or empty .sig file.
    EXPECT_FALSE(QFile::exists(setup + QStringLiteral(".sig")));
}

} // namespace
