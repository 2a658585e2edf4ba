// "update-sign": the detached signature of a setup, written beside it as SETUP.sig.
#include "cli/CliCommand.h"

#include "platform/updater/SetupSignature.h"

#include <QCommandLineParser>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Signs the SETUP file with the secret key from --key and verifies the new signature against that
// key's public half. Only after both succeed does it save the signature to the path that
// signatureFileOf gives. A failure in reading the key, signing, deriving the public key, verifying
// or saving prints the message and exits with 1 without replacing an existing signature file; bad
// arguments exit with 2.
int runUpdateSign(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Assina um programa de instalação com a chave secreta de update-keygen; a assinatura "
                       "fica em SETUP.sig, ao lado do programa, para ser publicada com ele no servidor."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("key"), QStringLiteral("Ficheiro da chave secreta."), QStringLiteral("ficheiro")});
    parser.addPositionalArgument(QStringLiteral("SETUP"), QStringLiteral("O programa de instalação."));
    parser.process(QStringList{QStringLiteral("ruvovovided-cli update-sign")} + args);
    QTextStream out(stdout), err(stderr);
    const QStringList positional = parser.positionalArguments();
    const QString keyFile = parser.value(QStringLiteral("key"));
    // Exactly one SETUP argument and a non-empty --key are required; two files or none print the
    // usage line.
    if (keyFile.isEmpty() || positional.size() != 1) {
        err << "Utilização: ruvovovided-cli update-sign --key FICHEIRO SETUP\n";
        return 2;
    }
    const QString setup = positional.first();
    const Expected<QByteArray> secret = SetupSignature::readSecretKeyFile(keyFile);
    if (!secret) {
        err << secret.error() << "\n";
        return 1;
    }
    const Expected<QByteArray> signature = SetupSignature::sign(setup, *secret);
    if (!signature) {
        err << signature.error() << "\n";
        return 1;
    }
    // Checked as the updater will check it, with the public half of the same key.
    const Expected<QByteArray> publicKey = SetupSignature::publicKeyOf(*secret);
    // A failed publicKeyOf becomes a failed verification, so the single check below reports either
    // error.
    const Expected<void> verified = publicKey ? SetupSignature::verify(setup, *signature, *publicKey)
                                              : Expected<void>(unexpected(publicKey.error()));
    if (!verified) {
        err << verified.error() << "\n";
        return 1;
    }
    const QString target = SetupSignature::signatureFileOf(setup);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a short
    // write or a failed commit leaves no half-written signature.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(*signature) != signature->size() || !f.commit()) {
        err << "Não foi possível escrever a assinatura " << target << "\n";
        return 1;
    }
    out << "Assinatura gravada em " << target << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("update-sign"), QStringLiteral("Assina um programa de instalação"),
                  &runUpdateSign});

} // namespace
