// Issuing and checking the launcher's single-use tickets with libsodium.
#include "SrcRirivoderov/shell/LauncherTicket.h"

#include "SrcRirivoderov/data/SessionContext.h"

#include <sodium.h>

namespace LauncherTicket {

namespace {

constexpr int MinuteChars = 5; // 30 bits: minutes since 1970, good for two thousand years
constexpr int RandomChars = 4; // 24 bits
constexpr int MacChars = 6;    // 36 bits
// The head is the minute characters followed by the random ones; the authenticator covers it, and
// accepts() recomputes the authenticator from it.
constexpr int HeadChars = MinuteChars + RandomChars;
static_assert(HeadChars + MacChars == Length);

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool ready()
{
    // The function-local static runs sodium_init once, on the first call; it gives 0 on success
    // and 1 when already initialised, both accepted, and -1 on failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// value's lowest 6 * chars bits, most significant first.
QByteArray encode(quint64 value, int chars)
{
    QByteArray out(chars, '\0');
    // Fills from the last character backwards, six bits at a time. Example: value 65 with 2 chars
    // gives 'B' (65 & 63 = 1), then 'B' (65 >> 6 = 1), so "BB"; bits above 6 * chars are dropped.
    for (int i = chars - 1; i >= 0; --i) {
        out[i] = Alphabet[value & 63];
        value >>= 6;
    }
    return out;
}

int digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    // -1 marks a character outside the alphabet; decode does not check for it, so it is given only
    // text that looksLikeTicket accepted.
    return -1;
}

quint64 decode(const QByteArray& text)
{
    quint64 value = 0;
    // The inverse of encode: "BB" gives (1 << 6) | 1 = 65.
    for (char c : text)
        value = (value << 6) | quint64(digit(c));
    return value;
}

// The authenticator's characters for a ticket's first characters on this row, keyed by the stored hash.
QByteArray macOf(const QByteArray& head, const LauncherEntry& row, const QString& storedHash)
{
    unsigned char key[crypto_generichash_KEYBYTES];
    const QByteArray hashText = storedHash.toUtf8();
    // The stored hash's text is hashed into a key of crypto_generichash_KEYBYTES bytes, which is
    // wiped once the authenticator is computed.
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(hashText.constData()),
                       size_t(hashText.size()), nullptr, 0);

    QByteArray message("ruvo-launcher-ticket");
    for (const QByteArray& part :
         {head, SessionContext::ApplicationName.toUtf8(),
          row.workstation.left(LauncherRow::WorkstationWidth).toUtf8(),
          row.user.left(LauncherRow::UserWidth).toUtf8(), QByteArray::number(row.company)}) {
        // A zero byte goes before each part, so moving characters from one part into the next
        // changes the message.
        message.append('\0');
        message.append(part);
    }
    unsigned char mac[16];
    crypto_generichash(mac, sizeof mac, reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size()), key, sizeof key);
    sodium_memzero(key, sizeof key);
    quint64 bits = 0;
    // The first 5 bytes of the hash give 40 bits; shifting right by 4 leaves 36 bits, exactly six
    // characters.
    for (int i = 0; i < 5; ++i)
        bits = (bits << 8) | mac[i];
    return encode(bits >> 4, MacChars);
}

} // namespace

QString issue(const LauncherEntry& row, const QString& storedHash, const QDateTime& now)
{
    if (!ready())
        return {};
    unsigned char random[3];
    randombytes_buf(random, sizeof random);
    // Seconds are truncated to whole minutes, so the ticket records the start of its minute.
    const quint64 minute = quint64(now.toSecsSinceEpoch() / 60);
    const quint64 randomBits = (quint64(random[0]) << 16) | (quint64(random[1]) << 8) | random[2];
    const QByteArray head = encode(minute, MinuteChars) + encode(randomBits, RandomChars);
    return QString::fromLatin1(head + macOf(head, row, storedHash));
}

bool looksLikeTicket(const QString& text)
{
    if (text.size() != Length)
        return false;
    for (QChar c : text) {
        if (c.unicode() > 127 || digit(char(c.unicode())) < 0)
            return false;
    }
    return true;
}

bool accepts(const QString& ticket, const LauncherEntry& row, const QString& storedHash, const QDateTime& now)
{
    if (!ready() || !looksLikeTicket(ticket))
        return false;
    const QByteArray text = ticket.toLatin1();
    // The issue time comes back in whole minutes: a ticket issued at 10:00:40 counts from 10:00:00
    // and is refused from 22:00:00, slightly under LifetimeSeconds after it was issued.
    const qint64 issued = qint64(decode(text.left(MinuteChars))) * 60;
    const qint64 at = now.toSecsSinceEpoch();
    // A decoded issue time later than now is refused as well.
    if (issued > at || at - issued >= LifetimeSeconds)
        return false;
    const QByteArray expected = macOf(text.left(HeadChars), row, storedHash);
    // sodium_memcmp compares the six authenticator characters in time that does not depend on
    // where they first differ.
    return sodium_memcmp(expected.constData(), text.constData() + HeadChars, MacChars) == 0;
}

} // namespace LauncherTicket
