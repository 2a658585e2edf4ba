// Ed25519 signatures of setup files: one core for the signing tool and for the updater's check.
#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>

// A setup is signed with Ed25519ph (libsodium's multi-part crypto_sign_init/update/final_*): the file is read
// in pieces, so a large setup is never held in memory, and signing and checking hash it the same way. The
// signature is the 64 raw bytes in "<setup>.sig". Keys are written as base64 text: the public key in the
// installation file, the secret key in a file of its owner's alone (mode 0600).
class SetupSignature
{
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    struct KeyPair
    {
        QByteArray publicKey; // PublicKeyBytes
        QByteArray secretKey; // SecretKeyBytes
    };

    static KeyPair generate();
    // The public half of a secret key (libsodium's secret key carries it).
    static Expected<QByteArray> publicKeyOf(const QByteArray& secretKey);

    // The signature of the file's contents.
    static Expected<QByteArray> sign(const QString& file, const QByteArray& secretKey);
    // Succeeds only when signature is the file's signature under publicKey.
    static Expected<void> verify(const QString& file, const QByteArray& signature,
                                 const QByteArray& publicKey);

    // The public key of the installation file from its base64 text.
    static Expected<QByteArray> publicKeyFromText(const QString& text);
    static QString keyText(const QByteArray& key) { return QString::fromLatin1(key.toBase64()); }

    // The secret key file: created with mode 0600 before the key is written, refused when it exists.
    static Expected<void> writeSecretKeyFile(const QString& path, const QByteArray& secretKey);
    static Expected<QByteArray> readSecretKeyFile(const QString& path);

    // The signature file's name beside a setup.
    static QString signatureFileOf(const QString& setup) { return setup + QStringLiteral(".sig"); }
};
