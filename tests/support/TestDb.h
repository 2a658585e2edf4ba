// Throwaway databases for tests: SQLite always, PostgreSQL when RUVO_TEST_PG names a server.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

enum class Backend
{
    Sqlite,
    Postgres
};

std::string backendName(Backend b);
// SQLite, plus PostgreSQL when RUVO_TEST_PG is set ("host=... port=... user=... password=...").
std::vector<Backend> testBackends();
// gtest parameter printer: "Sqlite" / "Postgres".
struct BackendName
{
    template <class T> std::string operator()(const T& info) const { return backendName(info.param); }
};

// A new, empty database on one backend, removed (SQLite file) or dropped (PostgreSQL) at the end.
class TempDatabase
{
public:
    explicit TempDatabase(Backend backend, const QString& tag = QStringLiteral("db"));
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    Backend backend() const { return m_backend; }
    // An open connection on the new database (a Qt connection name of its own).
    QSqlDatabase db() const;
    // Another open connection to the same database under name, made in the calling thread, which owns it;
    // the caller removes it (QSqlDatabase::removeDatabase) when done.
    QSqlDatabase connectAgain(const QString& name) const;
    // The alias an installation file would hold to reach this database.
    DatabaseAlias alias(const QString& name) const;
    // Log-in that works on the database (empty for SQLite).
    Login login() const;

private:
    Backend m_backend;
    QString m_connection;
    QString m_dbName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Sets the process's local time zone (TZ) for as long as it lives, and puts the old one back.
class LocalTimeZone
{
public:
    explicit LocalTimeZone(const char* zone);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Runs statement on db and fails the current test when it fails.
void execOrFail(QSqlDatabase db, const QString& sql);
