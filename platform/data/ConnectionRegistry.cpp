// Opening and closing the connections of the logical databases.
#include "platform/data/ConnectionRegistry.h"

#include "platform/data/ConnectionSetup.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Counts the registries made in the process; fetchAndAddRelaxed returns the count before adding,
// so the first registry prefixes its connections with "ruvo0_", the next with "ruvo1_", and two
// registries using the same logical name never share a Qt connection name.
QAtomicInt g_registries;
}

ConnectionRegistry::ConnectionRegistry()
    : m_prefix(QStringLiteral("ruvo%1_").arg(g_registries.fetchAndAddRelaxed(1)))
{
}

ConnectionRegistry::~ConnectionRegistry()
{
    // The keys are copied first because disconnect erases each name from m_names.
    const auto names = m_names.keys();
    for (const QString& logical : names)
        disconnect(logical);
}

Expected<void> ConnectionRegistry::connect(const QString& logicalName, const DatabaseAlias& alias,
                                           const Login& login)
{
    // A logical name already open is closed first, so a failed reconnect leaves that name with no
    // connection.
    disconnect(logicalName);
    // Checked before addDatabase because opening a SQLite path that does not exist would create an
    // empty file there; ":memory:" has no file to check.
    if (alias.driver == QLatin1String("QSQLITE") && !m_createSqliteFiles &&
        alias.database != QLatin1String(":memory:") && !QFileInfo::exists(alias.database)) {
        return unexpected(
            QStringLiteral("A base de dados do alias %1 não existe: %2").arg(alias.name, alias.database));
    }
    const QString connName = m_prefix + logicalName;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(alias.driver, connName);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(connName);
            return unexpected(QStringLiteral("Controlador de base de dados indisponível (%1) para o alias %2")
                                  .arg(alias.driver, alias.name));
        }
        db.setDatabaseName(alias.database);
        if (!alias.host.isEmpty())
            db.setHostName(alias.host);
        if (alias.port > 0)
            db.setPort(alias.port);
        if (!alias.options.isEmpty())
            db.setConnectOptions(alias.options);
        // An empty user name in login means the alias's own user name and password; a password
        // given with an empty user name is not used.
        const Login use = login.userName.isEmpty() ? Login{alias.userName, alias.password} : login;
        if (alias.driver != QLatin1String("QSQLITE")) {
            db.setUserName(use.userName);
            db.setPassword(use.password);
        }
        if (!db.open()) {
            QString why = db.lastError().text().simplified();
            // The driver's message may quote the password, so each occurrence is masked before it
            // is returned.
            if (!use.password.isEmpty())
                why.replace(use.password, QStringLiteral("***"));
            // The local handle is dropped before removeDatabase so no copy of this connection is
            // still held when Qt removes it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connName);
            return unexpected(QStringLiteral("Não foi possível ligar à base de dados do alias %1: %2")
                                  .arg(alias.name, why));
        }
        ConnectionSetup::configure(db);
    }
    // Only a connection that opened and was configured is recorded.
    m_names.insert(logicalName, connName);
    return {};
}

Expected<void> ConnectionRegistry::connect(const QString& logicalName, const DatabaseAliases& aliases,
                                           const QString& aliasName, const Login& login)
{
    // Aliases are looked up by the trimmed, upper-case name, so " main " finds the key "MAIN".
    const auto alias = aliases.constFind(aliasName.trimmed().toUpper());
    if (alias == aliases.constEnd()) {
        return unexpected(QStringLiteral("Alias de base de dados desconhecido: %1").arg(aliasName));
    }
    return connect(logicalName, *alias, login);
}

QSqlDatabase ConnectionRegistry::database(const QString& logicalName) const
{
    auto it = m_names.constFind(logicalName);
    if (it == m_names.constEnd())
        return QSqlDatabase();
    // Passing false keeps a closed connection closed instead of reopening it on lookup.
    return QSqlDatabase::database(*it, false);
}

bool ConnectionRegistry::isConnected(const QString& logicalName) const
{
    return database(logicalName).isOpen();
}

void ConnectionRegistry::disconnect(const QString& logicalName)
{
    auto it = m_names.find(logicalName);
    if (it == m_names.end())
        return;
    const QString connName = *it;
    m_names.erase(it);
    {
        QSqlDatabase db = QSqlDatabase::database(connName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
}
