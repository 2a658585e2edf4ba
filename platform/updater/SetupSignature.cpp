// Signing and checking setup files with libsodium's Ed25519ph.
#include "platform/updater/SetupSignature.h"

#include <QFile>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

// These tie the header's sizes to libsodium's, so a mismatch stops the build rather than
// overrunning a buffer.
static_assert(SetupSignature::PublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(SetupSignature::SecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(SetupSignature::SignatureBytes == crypto_sign_BYTES);

namespace {

const auto* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Feeds the whole file into the multi-part state.
Expected<void> hashFile(const QString& path, crypto_sign_state& state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(QStringLiteral("Não foi possível ler o ficheiro %1.").arg(path));
    // Signing and verifying both start from a fresh state and feed the same bytes, so their hashes
    // agree.
    crypto_sign_init(&state);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A read error is told apart from the end of the file (0), so a file that cannot be read
        // is never signed or checked as if it were shorter.
        if (n < 0)
            return unexpected(QStringLiteral("Não foi possível ler o ficheiro %1.").arg(path));
        if (n == 0)
            break;
        crypto_sign_update(&state, bytes(chunk), quint64(n));
    }
    return {};
}

// sodium_init returns 0 the first time and 1 when already done, and a negative number on failure.
// That makes it fine to call before every operation.
bool initialised()
{
    return sodium_init() >= 0;
}

} // namespace

// When libsodium cannot start, both keys come back empty, and callers can see that by their size.
SetupSignature::KeyPair SetupSignature::generate()
{
    KeyPair keys;
    if (!initialised())
        return keys;
    keys.publicKey.resize(PublicKeyBytes);
    keys.secretKey.resize(SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys.secretKey.data()));
    return keys;
}

Expected<QByteArray> SetupSignature::publicKeyOf(const QByteArray& secretKey)
{
    if (!initialised())
        return unexpected(QStringLiteral("Biblioteca criptográfica indisponível."));
    if (secretKey.size() != SecretKeyBytes)
        return unexpected(QStringLiteral("Chave secreta inválida."));
    QByteArray publicKey(PublicKeyBytes, Qt::Uninitialized);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()), bytes(secretKey));
    return publicKey;
}

Expected<QByteArray> SetupSignature::sign(const QString& file, const QByteArray& secretKey)
{
    if (!initialised())
        return unexpected(QStringLiteral("Biblioteca criptográfica indisponível."));
    if (secretKey.size() != SecretKeyBytes)
        return unexpected(QStringLiteral("Chave secreta inválida."));
    crypto_sign_state state;
    // The whole file is hashed into the state before the signature is made; a file that cannot be
    // read gives that error.
    if (const Expected<void> read = hashFile(file, state); !read)
        return unexpected(read.error());
    QByteArray signature(SignatureBytes, Qt::Uninitialized);
    // The length output is null because the signature length is fixed at SignatureBytes.
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             bytes(secretKey));
    // The state is wiped after signing.
    sodium_memzero(&state, sizeof state);
    return signature;
}

Expected<void> SetupSignature::verify(const QString& file, const QByteArray& signature,
                                      const QByteArray& publicKey)
{
    if (!initialised())
        return unexpected(QStringLiteral("Biblioteca criptográfica indisponível."));
    if (publicKey.size() != PublicKeyBytes)
        return unexpected(QStringLiteral("A chave pública das actualizações é inválida."));
    if (signature.size() != SignatureBytes)
        return unexpected(QStringLiteral("A assinatura da actualização é inválida."));
    // Both sizes are checked before the file is hashed, so a bad key or signature fails without
    // reading the file.
    crypto_sign_state state;
    if (const Expected<void> read = hashFile(file, state); !read)
        return read;
    // crypto_sign_final_verify returns non-zero for any mismatch, whether in the file's bytes, the
    // signature or the key.
    if (crypto_sign_final_verify(&state, bytes(signature), bytes(publicKey)) != 0)
        return unexpected(QStringLiteral("A assinatura da actualização não confere."));
    return {};
}

Expected<QByteArray> SetupSignature::publicKeyFromText(const QString& text)
{
    // Surrounding blanks and a trailing newline are trimmed. A base64 error, or any decoded length
    // other than 32 bytes, refuses the key.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != PublicKeyBytes)
        return unexpected(QStringLiteral("A chave pública das actualizações é inválida."));
    return decoded.decoded;
}

Expected<void> SetupSignature::writeSecretKeyFile(const QString& path, const QByteArray& secretKey)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL: an existing key is never overwritten; the mode is the file's from its first byte.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Any failure to create the file refuses, an existing file included. The fchmod that follows
    // sets 0600 exactly, since the creation mode is narrowed by the umask.
    if (fd < 0)
        return unexpected(
            QStringLiteral("Não foi possível criar o ficheiro da chave secreta %1 (já existe?).").arg(path));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const QByteArray text = secretKey.toBase64() + '\n';
    // A short write counts as a failure, just like an error.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    // The result of close is checked too, because write errors can surface there.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // A partly written file is removed, so the next attempt is not refused by O_EXCL.
        QFile::remove(path);
        return unexpected(
            QStringLiteral("Não foi possível escrever o ficheiro da chave secreta %1.").arg(path));
    }
    return {};
}

Expected<QByteArray> SetupSignature::readSecretKeyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(QStringLiteral("Não foi possível ler o ficheiro da chave secreta %1.").arg(path));
    const auto decoded =
        QByteArray::fromBase64Encoding(file.read(1024).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != SecretKeyBytes)
        return unexpected(QStringLiteral("O ficheiro %1 não contém uma chave secreta válida.").arg(path));
    return decoded.decoded;
}
