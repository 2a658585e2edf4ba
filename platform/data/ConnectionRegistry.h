// Registry of the logical databases: each logical name owns one Qt SQL connection opened on an alias.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DatabaseAlias.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>

class ConnectionRegistry
{
public:
    ConnectionRegistry();
    ~ConnectionRegistry();
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // Opens logicalName on alias with login (an empty login takes the alias's own). On failure a
    // one-line message naming the alias; the message never holds a password.
    Expected<void> connect(const QString& logicalName, const DatabaseAlias& alias, const Login& login);
    // The same on the alias of that name among aliases; an unknown alias is refused with a message.
    Expected<void> connect(const QString& logicalName, const DatabaseAliases& aliases,
                           const QString& aliasName, const Login& login);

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
