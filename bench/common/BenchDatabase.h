// A throwaway database for one benchmark: a SQLite file, or a new PostgreSQL database on the server that
// RUVO_BENCH_PG names ("host=... port=... user=... password=..."), dropped at the end.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace bench {

enum class Engine
{
    Sqlite,
    Postgres
};

// Whether RUVO_BENCH_PG is set, so that the PostgreSQL runs take place.
bool postgresConfigured();

class BenchDatabase
{
public:
    // Opens the new database under the Qt connection name given (which must not be in use).
    BenchDatabase(Engine engine, const QString& connectionName);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool ok() const { return m_ok; }
    // Why the database could not be created or opened; empty when ok().
    QString error() const { return m_error; }
    QSqlDatabase db() const;

private:
    bool runAdmin(const QString& sql);

    Engine m_engine;
    QString m_connection, m_dbName, m_error;
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace bench
