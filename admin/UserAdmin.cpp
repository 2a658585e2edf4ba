// The application's users as the administration program keeps them.
#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "admin/CompanyChoice.h"
#include "platform/data/TransactionGuard.h"

Expected<UserAdmin::CodeCheck> UserAdmin::checkNewCode(QSqlDatabase company, const QString& code)
{
    // The empty code is reported without querying the database.
    if (code.isEmpty())
        return CodeCheck::Empty;
    const Expected<bool> exists = UserRightsGateway(company).hasUser(code);
    if (!exists)
        return unexpected(exists.error());
    return *exists ? CodeCheck::Exists : CodeCheck::Accepted;
}

std::optional<QString> UserAdmin::checkSupervisorFlag(const QString& text)
{
    // The comparison is on the upper-cased text, so "s" and "n" are accepted too; nullopt means
    // accepted.
    const QString flag = text.toUpper();
    if (flag == QLatin1String("S") || flag == QLatin1String("N"))
        return std::nullopt;
    return SupervisorFlag;
}

Expected<QString> UserAdmin::storedPassword(const QString& typed, PasswordHash::Cost cost)
{
    if (typed.isEmpty())
        return unexpected(EmptyPassword);
    // Upper-casing first makes "abc" and "ABC" store as the same hash; an empty result from
    // PasswordHash is taken as a failure to hash.
    const QString hash = PasswordHash::hash(typed.toUpper(), cost);
    if (hash.isEmpty())
        return unexpected(QStringLiteral("Não foi possível cifrar a palavra-passe."));
    return hash;
}

Expected<void> UserAdmin::add(QSqlDatabase company, const NewUser& user, const QDateTime& opened,
                              PasswordHash::Cost cost)
{
    // Checks run in order: code, flag, then password; the first refusal is returned and nothing is
    // written.
    const Expected<CodeCheck> code = checkNewCode(company, user.code);
    if (!code)
        return unexpected(code.error());
    if (*code == CodeCheck::Empty)
        return unexpected(EmptyCode);
    if (*code == CodeCheck::Exists)
        return unexpected(UserExists);
    if (const auto refused = checkSupervisorFlag(user.supervisor))
        return unexpected(*refused);
    const Expected<QString> stored = storedPassword(user.password, cost);
    if (!stored)
        return unexpected(stored.error());

    UserRightsGateway users(company);
    // The flag is stored upper-cased, so a typed "s" lands in SUPUTIL as "S".
    RowValues row = users.newRow(UserRightsTable::IMBUTILIZADORES);
    row.set("NRO", user.code)
        .set("PASSWOR", *stored)
        .set("NOM", user.name)
        .set("TITULO", user.title)
        .set("MORADA", user.address)
        .set("MORADA1", user.address2)
        .set("LOCALIDADE", user.town)
        .set("SUPUTIL", user.supervisor.toUpper())
        .set("TELEFONE", user.phone)
        .set("TELFAX", user.fax)
        .set("DATABERT", opened);
    return users.insert(row);
}

Expected<void> UserAdmin::changePassword(QSqlDatabase company, const QString& code, const QString& typed,
                                         PasswordHash::Cost cost)
{
    const Expected<QString> stored = storedPassword(typed, cost);
    if (!stored)
        return unexpected(stored.error());
    // False means no row matched the code, which is reported as UserMissing rather than as
    // success.
    const Expected<bool> changed = UserRightsGateway(company).setPassword(code, *stored);
    if (!changed)
        return unexpected(changed.error());
    if (!*changed)
        return unexpected(UserMissing + code);
    return {};
}

Expected<void> UserAdmin::remove(QSqlDatabase company, const QString& code)
{
    TransactionGuard guard(company);
    if (!guard.begun())
        return guard.begun();
    {
        UserRightsGateway users(company); // its statements done with before the commit
        // The rights are deleted before the user; their count is not used beyond the error check.
        if (const Expected<int> rights = users.deleteRightsOf(code); !rights)
            return unexpected(rights.error());
        const Expected<bool> deleted = users.deleteUser(code);
        if (!deleted)
            return unexpected(deleted.error());
        if (!*deleted)
            return unexpected(UserMissing + code); // the guard rolls the rights back
    }
    return guard.commit();
}

Expected<void> UserAdmin::giveDatabaseLogin(AdminContext& ctx, const QString& code)
{
    // checkNewCode serves as an existence test here, against the accounting database: Empty and
    // Accepted both mean there is no such user, so either gives UserMissing + code.
    const Expected<CodeCheck> known = checkNewCode(ctx.accounting(), code);
    if (!known)
        return unexpected(known.error());
    if (*known != CodeCheck::Exists)
        return unexpected(UserMissing + code);
    // The log-in is looked up by the chosen company's accounting alias, so ctx.company must
    // already be set by connectAccounting.
    const Login login = CompanyChoice::accountingLogin(ctx.config, ctx.company.accountingAlias);
    GeneralUserRightsGateway general(ctx.general());
    RowValues row = general.newRow(GeneralUserRightsTable::UTILPASSWORD);
    row.set("UTIL", code)
        .set("EMPRESA", ctx.company.number)
        .set("BDUSERNAME", login.userName.isEmpty() ? code : login.userName)
        .set("BDPASSWORD", QString(QLatin1String("")));
    // The row is written to the general database, not to the company one that the user was checked
    // in.
    return general.replaceDatabaseLogin(row);
}
