// Locks that several processes sharing one database honour: an exclusive named lock, and the write turn
// that keeps a long writer from starving short ones on SQLite.
#pragma once

#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// An exclusive lock on one database, held by one connection of one process at a time and released by the
// destructor or when the holder ends (even killed). PostgreSQL: a session advisory lock on (a fixed class,
// key). SQLite: an flock() on a file beside the database file (none for an in-memory database). Other
// drivers: nothing is locked.
class DatabaseLock
{
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(DatabaseLock&& other) noexcept;
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Takes the lock without waiting: empty when another holds it, a failure on a database or file error.
    static Expected<std::optional<DatabaseLock>> tryTake(QSqlDatabase db, int key);

    struct Wait
    {
        bool wait = true;                  // false: give up at once when another holds the lock
        std::function<void()> onWaiting;   // called once, when the lock is found held
        std::function<bool()> stopWaiting; // asked while waiting; true gives up
        int pollMilliseconds = 200;
    };
    // Takes the lock, waiting for the holder as w says; empty when it gave up.
    static Expected<std::optional<DatabaseLock>> take(QSqlDatabase db, int key, const Wait& w);

    bool held() const { return m_fd >= 0 || !m_connection.isEmpty(); }
    void release();

private:
    int m_fd = -1;        // SQLite: the locked file
    QString m_connection; // PostgreSQL: the connection holding the advisory lock
    int m_key = 0;
};

// The write turn of an SQLite database. SQLite grants its write lock to whoever asks first when it is free;
// a run that commits and at once writes again leaves a waiting writer almost no chance, so a short write
// would time out behind a long run. A short writer holds the turn while it waits and writes; the long
// writer passes the turn after each commit, which makes it wait for a short writer already queued. Only
// SQLite files take part; on other databases both do nothing. Neither ever waits longer than its limit, so
// a holder that never lets go delays writers but cannot stop them.
class WriteTurn
{
public:
    // Holds the turn of db's file (waiting at most waitMilliseconds for it) until destroyed.
    explicit WriteTurn(const QSqlDatabase& db, int waitMilliseconds = 30000);
    ~WriteTurn();
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

    bool held() const { return m_fd >= 0; }

    // For a long writer between two transactions: lets a short writer that holds the turn finish first.
    static void pass(const QSqlDatabase& db, int waitMilliseconds = 5000);

private:
    int m_fd = -1;
};
