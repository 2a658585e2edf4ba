// Registry of the logical databases: each logical name owns one Qt SQL connection opened on an alias.
#pragma once

#include "data/InstallationConfig.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace LogicalDb {
inline const QString General = QStringLiteral("DBGERAL");           // main program, general database
inline const QString Accounting = QStringLiteral("DBPRDXCONTAB");   // main program, company database
inline const QString AdminGeneral = QStringLiteral("ZRNGERAL");     // administration program
inline const QString AdminAccounting = QStringLiteral("BDADOSCONTAB");
} // namespace LogicalDb

class ConnectionRegistry
{
public:
    ConnectionRegistry();
    ~ConnectionRegistry();
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // Opens logicalName on alias with login (an empty login takes the alias's own). On failure returns
    // false and a one-line message naming the alias; the message never holds a password.
    bool connect(const QString& logicalName, const DatabaseAlias& alias, const Login& login, QString* error);
    // The same on the installation file's alias of that name; an unknown alias is refused with a message.
    bool connect(const QString& logicalName, const InstallationConfig& config, const QString& aliasName,
                 const Login& login, QString* error);

    // SQLite files are opened only when they exist (a mistyped path would otherwise leave an empty database
    // behind and fail later with missing tables); setting up an installation creates them.
    void setCreateSqliteFiles(bool create) { m_createSqliteFiles = create; }

    // The open connection of a logical name (an invalid one when it was never connected).
    QSqlDatabase database(const QString& logicalName) const;
    bool isConnected(const QString& logicalName) const;
    void disconnect(const QString& logicalName);

private:
    QString m_prefix;
    QMap<QString, QString> m_names; // logical name → Qt connection name
    bool m_createSqliteFiles = false;
};
