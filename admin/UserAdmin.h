// The application's users as the administration program keeps them: code checks, passwords, creation and
// deletion.
#pragma once

#include "admin/AdminContext.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "platform/base/Expected.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A user to create: the columns of IMBUTILIZADORES a user is opened with, the password as typed.
struct NewUser
{
    QString code;
    QString password;
    QString name, title, address, address2, town, phone, fax;
    QString supervisor = QStringLiteral("N"); // SUPUTIL as typed ("s" counts as "S")
};

class UserAdmin
{
public:
    static inline const QString UserExists = QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>");
    static inline const QString SupervisorFlag = QStringLiteral("Digite [S...N]");
    static inline const QString DeleteConfirmation = QStringLiteral("Eliminação !!! Confirma ?");
    // Refusals of the command line, where no field keeps the focus.
    static inline const QString EmptyCode = QStringLiteral("Indique o código do utilizador.");
    static inline const QString EmptyPassword = QStringLiteral("A palavra-passe não pode ficar vazia.");
    static inline const QString UserMissing = QStringLiteral("Utilizador Inexistente : ");

    // What a code typed for a new user leads to.
    enum class CodeCheck
    {
        Empty,   // beep, the focus stays
        Exists,  // UserExists: the new row is dropped
        Accepted // the new row takes the code
    };
    // The test of a new user's code against IMBUTILIZADORES: exact, so a code that differs from an existing
    // one only in letter case is accepted. The code keeps its case.
    static Expected<CodeCheck> checkNewCode(QSqlDatabase company, const QString& code);

    // "Super Utilizador :": the text upper-cased must be "S" or "N"; SupervisorFlag otherwise.
    static std::optional<QString> checkSupervisorFlag(const QString& text);

    // What PASSWOR stores for a typed password: the Argon2id hash of the text upper-cased, as the field
    // upper-cases what is typed. Never the text itself. An empty password is refused.
    static Expected<QString> storedPassword(const QString& typed, PasswordHash::Cost cost);

    // Opens a user: the code checked as above, the flag and the password too; DATABERT := opened.
    static Expected<void> add(QSqlDatabase company, const NewUser& user, const QDateTime& opened,
                              PasswordHash::Cost cost);
    // Replaces a user's password (upper-cased and hashed); UserMissing + code when there is no such user.
    static Expected<void> changePassword(QSqlDatabase company, const QString& code, const QString& typed,
                                         PasswordHash::Cost cost);
    // Deletes the user and the user's rights in every company of the database, in one transaction;
    // UserMissing + code when there is no such user (and then nothing is deleted).
    static Expected<void> remove(QSqlDatabase company, const QString& code);

    // Gives a user of ctx's chosen company that company's database log-in in the general database
    // (UTILPASSWORD), which the main program's log-in needs: the role the installation file names for the
    // company's accounting alias (else the general log-in's role, else the user's own code), with no password
    // stored there. An existing log-in of the user for the company is replaced. UserMissing + code when the
    // company has no such user.
    static Expected<void> giveDatabaseLogin(AdminContext& ctx, const QString& code);
};
