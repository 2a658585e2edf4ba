// Throwaway databases for tests.
#include "tests/support/TestDb.h"

#include <ctime>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Local host and port 5432, with empty user and password, unless RUVO_TEST_PG names others.
struct PgServer
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
};

// Parses space-separated key=value parts: "host=db port=5433 user=t" gives host db, port 5433,
// user t and an empty password. Parts without '=' and unknown keys are skipped, so values cannot
// hold spaces; a non-numeric port becomes 0. The variable is read again on each call.
PgServer pgServer()
{
    PgServer s;
    const QString setting = QString::fromLocal8Bit(qgetenv("RUVO_TEST_PG"));
    for (const QString& part : setting.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed(), value = part.mid(eq + 1).trimmed();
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

// Registers the connection under name without opening it; the caller opens it and later removes
// it.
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

// With the process id and a random prefix, this counter keeps connection and database names apart
// within one process and across processes.
int g_counter = 0;

} // namespace

std::string backendName(Backend b)
{
    return b == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::vector<Backend> testBackends()
{
    std::vector<Backend> v{Backend::Sqlite};
    if (!qEnvironmentVariableIsEmpty("RUVO_TEST_PG"))
        v.push_back(Backend::Postgres);
    return v;
}

TempDatabase::TempDatabase(Backend backend, const QString& tag) : m_backend(backend)
{
    // For process 1234 making its third database, this is 1234_3_ followed by 8 characters from a
    // new UUID.
    const QString unique = QStringLiteral("%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(++g_counter)
                               .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    m_connection = QStringLiteral("test_%1_%2").arg(tag, unique);
    if (backend == Backend::Sqlite) {
        // The SQLite file lives in its own temporary folder, which is deleted when m_dir goes with
        // this object.
        m_dir = std::make_unique<QTemporaryDir>();
        m_dbName = m_dir->filePath(tag + QStringLiteral(".sqlite"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_dbName);
        // Failures are reported with ADD_FAILURE, not thrown, so the constructor finishes and the
        // test is marked failed.
        if (!db.open())
            ADD_FAILURE() << "SQLite open failed: " << db.lastError().text().toStdString();
        return;
    }
    // Lowercased because PostgreSQL folds unquoted names to lower case, and CREATE and DROP use
    // this name unquoted.
    m_dbName = QStringLiteral("ruvo_t_%1").arg(unique).toLower();
    {
        // CREATE DATABASE runs from the "postgres" database. The block ends the handle's life
        // before removeDatabase, which Qt expects to be called with no handle left in use.
        QSqlDatabase admin =
            pgConnection(m_connection + QStringLiteral("_admin"), QStringLiteral("postgres"));
        if (!admin.open()) {
            ADD_FAILURE() << "PostgreSQL (RUVO_TEST_PG) unreachable: "
                          << admin.lastError().text().toStdString();
        } else {
            QSqlQuery q(admin);
            // template0 with UTF8 keeps the encoding independent of the server's default template.
            if (!q.exec(
                    QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_dbName)))
                ADD_FAILURE() << "CREATE DATABASE failed: " << q.lastError().text().toStdString();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_connection + QStringLiteral("_admin"));
    QSqlDatabase db = pgConnection(m_connection, m_dbName);
    if (!db.open())
        ADD_FAILURE() << "PostgreSQL open failed: " << db.lastError().text().toStdString();
}

// Closes this object's own connection and removes it before dropping. WITH (FORCE) ends sessions
// still attached, such as those from connectAgain. Failures while dropping are ignored.
TempDatabase::~TempDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    if (m_backend == Backend::Postgres) {
        {
            QSqlDatabase admin =
                pgConnection(m_connection + QStringLiteral("_drop"), QStringLiteral("postgres"));
            if (admin.open()) {
                QSqlQuery q(admin);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dbName));
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase(m_connection + QStringLiteral("_drop"));
    }
}

// Passing false returns the registered connection without opening it again.
QSqlDatabase TempDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QSqlDatabase TempDatabase::connectAgain(const QString& name) const
{
    QSqlDatabase db = m_backend == Backend::Sqlite
                          ? QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name)
                          : pgConnection(name, m_dbName);
    if (m_backend == Backend::Sqlite)
        db.setDatabaseName(m_dbName);
    if (!db.open())
        ADD_FAILURE() << "second connection failed: " << db.lastError().text().toStdString();
    return db;
}

// The name is upper-cased, so "emp0001" becomes "EMP0001". No log-in is stored here, since login()
// gives it; SQLite needs no host or port.
DatabaseAlias TempDatabase::alias(const QString& name) const
{
    DatabaseAlias a;
    a.name = name.toUpper();
    if (m_backend == Backend::Sqlite) {
        a.driver = QStringLiteral("QSQLITE");
        a.database = m_dbName;
        return a;
    }
    const PgServer s = pgServer();
    a.driver = QStringLiteral("QPSQL");
    a.database = m_dbName;
    a.host = s.host;
    a.port = s.port;
    return a;
}

Login TempDatabase::login() const
{
    if (m_backend == Backend::Sqlite)
        return {};
    const PgServer s = pgServer();
    return {s.user, s.password};
}

// The failure is not fatal, so the test goes on after it.
void execOrFail(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Keeps whether TZ was set and its old value before overwriting it. tzset makes the C library read
// TZ again, so local time changes at once.
LocalTimeZone::LocalTimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

// Unsets TZ when it had not been set, rather than leaving it set to an empty value.
LocalTimeZone::~LocalTimeZone()
{
    if (m_had)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}
