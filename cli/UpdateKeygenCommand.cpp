// "update-keygen": a new key pair for signing setups; the secret key to a file of its owner's alone.
#include "cli/CliCommand.h"

#include "platform/updater/SetupSignature.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace {

// Generates a signing key pair with SetupSignature, writes the secret key to the --secret file and
// prints the public key as an UpdatePublicKey= line, optionally also writing it to the --public
// file. The steps run in the order secret file, public file, standard output, so the public line
// is printed only after every requested file has been written. A missing --secret exits with 2;
// any later failure exits with 1.
int runUpdateKeygen(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria um par de chaves Ed25519 para assinar os programas de instalação das actualizações.\n"
        "A chave secreta é gravada no ficheiro de --secret (modo 0600; um ficheiro que já exista não é "
        "substituído) e nunca é mostrada. A chave pública é escrita na saída padrão como a linha\n"
        "  UpdatePublicKey=...\n"
        "a pôr na secção [General] do ficheiro de instalação, e também no ficheiro de --public, quando "
        "indicado."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("secret"), QStringLiteral("Ficheiro da chave secreta (a criar)."),
                      QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("public"),
                      QStringLiteral("Ficheiro onde gravar também a chave pública."),
                      QStringLiteral("ficheiro")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli update-keygen")} + args);
    QTextStream out(stdout), err(stderr);
    if (refusesPositionalArguments(parser))
        return 2;
    // An empty value is refused whether the option is absent or given as an empty string.
    const QString secretFile = parser.value(QStringLiteral("secret"));
    if (secretFile.isEmpty()) {
        err << "Indique o ficheiro da chave secreta com --secret.\n";
        return 2;
    }
    const SetupSignature::KeyPair keys = SetupSignature::generate();
    // An empty secret key is how a failed generate() shows here; nothing is written in that case.
    if (keys.secretKey.isEmpty()) {
        err << "Biblioteca criptográfica indisponível.\n";
        return 1;
    }
    if (const Expected<void> written = SetupSignature::writeSecretKeyFile(secretFile, keys.secretKey);
        !written) {
        err << written.error() << "\n";
        return 1;
    }
    const QString publicText = SetupSignature::keyText(keys.publicKey);
    // The public file is opened with Truncate, so an existing file at that path is overwritten.
    if (const QString publicFile = parser.value(QStringLiteral("public")); !publicFile.isEmpty()) {
        QFile f(publicFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(publicText.toLatin1() + '\n') < 0) {
            err << "Não foi possível escrever o ficheiro da chave pública " << publicFile << "\n";
            return 1;
        }
    }
    out << "UpdatePublicKey=" << publicText << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("update-keygen"),
                  QStringLiteral("Cria as chaves de assinatura das actualizações"), &runUpdateKeygen});

} // namespace
