// Password change: field checks and the write of the new hash.
#include "SrcRirivoderov/shell/PasswordChange.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

namespace {

// Both fields use this check, so empty and overlong input get the same messages in either; length
// is QString::size, counted in UTF-16 units.
std::optional<PasswordRefusal> checkLength(const QString& typed)
{
    if (typed.isEmpty())
        return PasswordRefusal{PasswordChange::Invalid};
    if (typed.size() > PasswordChange::MaxLength)
        return PasswordRefusal{PasswordChange::TooLong};
    return std::nullopt;
}

} // namespace

std::optional<PasswordRefusal> PasswordChange::checkNew(const QString& typed)
{
    return checkLength(typed);
}

std::optional<PasswordRefusal> PasswordChange::checkConfirmation(const QString& typed,
                                                                 const QString& newPassword)
{
    if (std::optional<PasswordRefusal> refused = checkLength(typed))
        return refused;
    // After checkLength, typed has at most MaxLength characters, so the cut leaves it whole and
    // the comparison is exact; a mismatch sends the focus back to the first field.
    if (typed.left(MaxLength) != newPassword)
        return PasswordRefusal{Mismatch, true};
    return std::nullopt;
}

Expected<bool> PasswordChange::store(QSqlDatabase accounting, const QString& user, const QString& newPassword,
                                     PasswordHash::Cost cost)
{
    const QString stored = PasswordHash::hash(newPassword, cost);
    // An empty hash means hashing failed, and nothing is written then.
    if (stored.isEmpty())
        return unexpected(QStringLiteral("Não foi possível cifrar a nova palavra passe."));
    UserRightsGateway users(std::move(accounting));
    const Expected<bool> written = users.setPassword(user, stored);
    if (!written)
        return unexpected(
            QStringLiteral("Erro de acesso à base de dados: %1").arg(written.error().simplified()));
    return *written;
}
