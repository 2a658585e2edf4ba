// What the administration program's windows and commands reach: settings, the chosen company, connections.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"
#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/ConnectionRegistry.h"

#include <QSqlDatabase>
#include <QString>

class Dialogs;

// The company the administrator chose: its number, name and accounting alias (EMPRESAS).
struct ChosenCompany
{
    int number = 0;
    QString name;
    QString accountingAlias;
};

class AdminContext
{
public:
    // The application whose users and rights are kept ("RIRIVODEROV"): the APLICACAO of every rights row.
    static inline const QString& application() { return SessionContext::ApplicationName; }

    InstallationConfig config;
    ConnectionRegistry connections;
    ChosenCompany company;        // number 0 until a company is chosen
    bool choiceCancelled = false; // the administrator left the company choice with "Sair"
    Dialogs* dialogs = nullptr;   // not owned

    PasswordHash::Cost hashCost() const { return PasswordHash::costFromSetting(config.passwordHashCost); }
    QSqlDatabase general() const { return connections.database(LogicalDb::AdminGeneral); }
    QSqlDatabase accounting() const { return connections.database(LogicalDb::AdminAccounting); }
};
