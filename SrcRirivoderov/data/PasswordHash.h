// User passwords stored as Argon2id hashes; verification is exact (letter case matters).
#pragma once

#include <QString>

namespace PasswordHash {

enum class Cost
{
    Interactive,
    Minimum
};

Cost costFromSetting(const QString& setting); // "minimum" → Minimum, anything else → Interactive

// Hash of the password as typed; empty text on failure.
QString hash(const QString& password, Cost cost = Cost::Interactive);

// True when typed matches the stored hash. A stored value that is not a hash never matches.
bool verify(const QString& stored, const QString& typed);

bool isHash(const QString& stored);

} // namespace PasswordHash
