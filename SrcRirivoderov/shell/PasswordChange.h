// Changing the session user's own password: the checks of the two typed fields and the stored hash.
#pragma once

#include "SrcRirivoderov/data/PasswordHash.h"
#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Why a typed field is refused, and where the focus goes after the message.
struct PasswordRefusal
{
    QString message;
    bool backToFirstField = false; // the confirmation differs: the user types the new password again
};

class PasswordChange
{
public:
    static constexpr int MaxLength = 15;

    static inline const QString Invalid = QStringLiteral("Palavra passe inválida ...");
    static inline const QString TooLong = QStringLiteral("Excedeu o Nº de caracteres = 15 ...");
    static inline const QString Mismatch =
        QStringLiteral("Confirmação <> da nova palavra passe, tente novamente ...");

    // The new password the first field gives: its first 15 characters.
    static QString newPassword(const QString& typed) { return typed.left(MaxLength); }

    // Leaving the first field: empty or longer than 15 characters is refused.
    static std::optional<PasswordRefusal> checkNew(const QString& typed);
    // Leaving the second field: empty or too long as above; otherwise its first 15 characters must equal the
    // new password, or the focus goes back to the first field.
    static std::optional<PasswordRefusal> checkConfirmation(const QString& typed, const QString& newPassword);

    // Stores the new password of the user in the company's users table as an Argon2id hash. The running
    // session is not affected: the next start verifies the launcher's password against it. Gives false
    // when the user has no row there (nothing is written).
    static Expected<bool> store(QSqlDatabase accounting, const QString& user, const QString& newPassword,
                                PasswordHash::Cost cost = PasswordHash::Cost::Interactive);
};
