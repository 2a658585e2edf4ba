// Everything a form or service of an open session reaches: settings, session values, connections, dialogs.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"
#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/ConnectionRegistry.h"

#include <QSqlDatabase>
#include <memory>

class Dialogs;
class DataModules;

class AppContext
{
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    InstallationConfig config;
    SessionContext session;
    ConnectionRegistry connections;
    std::unique_ptr<DataModules> modules; // created by the session opening, in their fixed order
    Dialogs* dialogs = nullptr;           // not owned

    QSqlDatabase general() const { return connections.database(LogicalDb::General); }
    QSqlDatabase accounting() const { return connections.database(LogicalDb::Accounting); }
};
