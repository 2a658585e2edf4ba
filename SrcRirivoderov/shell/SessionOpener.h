// Opening the session from the launcher's row: company, working date and year, user and password.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "platform/base/Expected.h"
#include "platform/data/UpdateError.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct LauncherEntry;

struct SessionOpenResult
{
    std::unique_ptr<AppContext> context; // set when the session opened
    QString failure;                     // the message shown before the program ends
    bool beep = false;                   // the failure is announced with a beep
    bool ok() const { return context != nullptr; }
};

// A step of the opening that stops it: the message shown and whether a beep announces it (a refusal beeps; a
// database that cannot be read does not).
struct SessionRefusal
{
    QString message;
    bool beep = false;
};

class SessionOpener
{
public:
    static inline const QString CompanyMissing = QStringLiteral("Empresa Inexistente : ");
    static inline const QString NoAccountingDb = QStringLiteral("Base de Dados da Ruvovovided Inexistente");
    static inline const QString NoCompanyAccess =
        QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema");
    static inline const QString UserMissing = QStringLiteral("Utilizador Inexistente : ");
    static inline const QString WrongPassword = QStringLiteral("Palavra-passe Inválida");

    // Runs every step of the opening for the workstation. The user proves who they are by typedPassword
    // when given (the launcher's row is then left as it is), else by the ticket the launcher's log-in left in
    // the row, which this opening uses up. updateErrorHandler answers refused writes of the shared data sets;
    // versionProgress receives each version an upgrade reaches. A failure leaves no connection open.
    static SessionOpenResult open(const InstallationConfig& config, const QString& workstationName,
                                  const QString& workstationType, Dialogs* dialogs = nullptr,
                                  const UpdateErrorHandler& updateErrorHandler = {},
                                  const std::function<void(const QString&)>& versionProgress = {},
                                  const std::optional<QString>& typedPassword = std::nullopt);

    // The company of a launcher's row and the user's log-in on its accounting database, as the opening finds
    // them and the launcher's log-in must too: fills ctx.session's company values, user code and accounting
    // log-in, from which TDTDATABASE connects. The log-in's password is the installation file's for that
    // database role (InstallationConfig::passwordOf); only when the file has none, what an older installation
    // left in UTILPASSWORD. ctx's general database must be connected.
    static std::optional<SessionRefusal> findCompany(AppContext& ctx, const LauncherEntry& launcher);

    // The session's user must be among the company's users (ctx's accounting database connected) and
    // proves(its stored password hash) must hold; false gives WrongPassword, a failure its own message.
    static std::optional<SessionRefusal>
    checkUser(AppContext& ctx, const std::function<Expected<bool>(const QString& storedHash)>& proves);

    // Adds the program row of the disposals map when the programs table lacks it.
    static Expected<void> ensureDisposalsProgram(QSqlDatabase accounting);
};
