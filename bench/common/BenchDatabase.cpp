// Throwaway databases for the benchmarks.
#include "bench/common/BenchDatabase.h"

#include "platform/data/ConnectionSetup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace bench {

namespace {

// Server settings for the PostgreSQL runs. Host and port default to the loopback address and port
// 5432, and user and password default to empty, whenever RUVO_BENCH_PG leaves them out.
struct PgServer
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user, password;
};

// Reads RUVO_BENCH_PG as space-separated key=value words. Unknown keys are ignored, and a later
// word overrides an earlier one with the same key. A port that is not a number becomes 0 through
// toInt. Values cannot contain spaces, because the split happens before any '=' is looked at.
PgServer pgServer()
{
    PgServer s;
    for (const QString& part :
         qEnvironmentVariable("RUVO_BENCH_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // section(..., 1) keeps everything after the first '=', so a password containing '=' stays
        // whole. A word without '=' gives an empty value.
        const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
    }
    return s;
}

// Only registers the QPSQL connection under name; the caller opens it and later removes the name.
QSqlDatabase pgConnection(const QString& name, const QString& dbName)
{
    const PgServer s = pgServer();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(dbName);
    return db;
}

} // namespace

bool postgresConfigured()
{
    return !qEnvironmentVariableIsEmpty("RUVO_BENCH_PG");
}

BenchDatabase::BenchDatabase(Engine engine, const QString& connectionName)
    : m_engine(engine), m_connection(connectionName)
{
    // The SQLite file lives in m_dir, so it goes away with the QTemporaryDir and needs no drop.
    if (engine == Engine::Sqlite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("bench.sqlite")));
        m_ok = db.open();
        if (!m_ok)
            m_error = db.lastError().text();
        else
            ConnectionSetup::configure(db); // as the programs open it
        return;
    }
    // Id128 gives hex digits with no braces or dashes, so the name stays a valid unquoted
    // identifier. The random suffix keeps benchmarks from clashing on one server.
    m_dbName = QStringLiteral("ruvo_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    // The database cannot be reached before it exists, so it is created through the separate admin
    // connection to the postgres database. On failure runAdmin has already set m_error.
    if (!runAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_dbName))) {
        m_dbName.clear(); // nothing to drop
        return;
    }
    QSqlDatabase db = pgConnection(m_connection, m_dbName);
    m_ok = db.open();
    if (!m_ok)
        m_error = db.lastError().text();
}

// The handle is closed inside its own scope so that no QSqlDatabase copy is alive when
// removeDatabase runs. Only then is the database dropped, and WITH (FORCE) ends any sessions still
// attached.
BenchDatabase::~BenchDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    if (m_engine == Engine::Postgres && !m_dbName.isEmpty())
        runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dbName));
}

QSqlDatabase BenchDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

// Runs one statement on a short-lived connection to the postgres database. The connection is named
// m_connection plus "_admin" so it does not collide with the benchmark's own connection. It
// returns whether exec succeeded and leaves the failure text in m_error.
bool BenchDatabase::runAdmin(const QString& sql)
{
    const QString name = m_connection + QStringLiteral("_admin");
    bool done = false;
    {
        QSqlDatabase admin = pgConnection(name, QStringLiteral("postgres"));
        if (admin.open()) {
            QSqlQuery q(admin);
            done = q.exec(sql);
            if (!done)
                m_error = q.lastError().text();
        } else {
            m_error = admin.lastError().text();
        }
        admin.close();
    }
    // Reached after the scope has ended, so the admin handle no longer exists when its name is
    // removed.
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace bench
