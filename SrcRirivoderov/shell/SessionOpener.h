// Opening the session from the launcher's row: company, working date and year, user and password.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "platform/base/Expected.h"
#include "platform/data/UpdateError.h"

#include <QString>
#include <functional>
#include <memory>

struct SessionOpenResult
{
    std::unique_ptr<AppContext> context; // set when the session opened
    QString failure;                     // the message shown before the program ends
    bool beep = false;                   // the failure is announced with a beep
    bool ok() const { return context != nullptr; }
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

    // Runs every step of the opening for the workstation. updateErrorHandler answers refused writes of
    // the shared data sets; versionProgress receives each version an upgrade reaches. A failure leaves
    // no connection open.
    static SessionOpenResult open(const InstallationConfig& config, const QString& workstationName,
                                  const QString& workstationType, Dialogs* dialogs = nullptr,
                                  const UpdateErrorHandler& updateErrorHandler = {},
                                  const std::function<void(const QString&)>& versionProgress = {});

    // Adds the program row of the disposals map when the programs table lacks it.
    static Expected<void> ensureDisposalsProgram(QSqlDatabase accounting);
};
