// Argon2id password hashes through libsodium.
#include "SrcRirivoderov/data/PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
bool ready()
{
    // sodium_init runs only on the first call and its result is kept. libsodium returns 0 on first
    // success and 1 when already initialised, and both count as ready.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

Cost costFromSetting(const QString& setting)
{
    // Compared case-insensitively, so "Minimum" and "MINIMUM" also give Cost::Minimum; empty or
    // unknown text gives Interactive.
    return setting.compare(QLatin1String("minimum"), Qt::CaseInsensitive) == 0 ? Cost::Minimum
                                                                               : Cost::Interactive;
}

QString hash(const QString& password, Cost cost)
{
    if (!ready())
        return {};
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        cost == Cost::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem =
        cost == Cost::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // The algorithm is named explicitly. The encoded string carries the algorithm, cost parameters
    // and salt, so verify needs no Cost argument.
    if (crypto_pwhash_str_alg(out, plain.constData(), size_t(plain.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    // Only text carrying the Argon2id prefix counts as a hash; verify rejects anything else before
    // libsodium sees it.
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verify(const QString& stored, const QString& typed)
{
    if (!ready() || !isHash(stored))
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), plain.constData(), size_t(plain.size())) == 0;
}

} // namespace PasswordHash
