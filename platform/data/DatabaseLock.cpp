// Exclusive database locks (advisory lock or locked file) and the SQLite write turn.
#include "platform/data/DatabaseLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The advisory-lock class of this program's locks, so its keys never meet another program's.
constexpr int advisoryClass = 0x52564c4b;

// Only SQLite databases that live in a named file qualify. In-memory and "file:" URI names have no
// plain path beside which a lock file could sit, so both lock kinds skip them.
bool isSqliteFile(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    return db.driverName() == QLatin1String("QSQLITE") && !name.isEmpty() &&
           name != QLatin1String(":memory:") && !name.startsWith(QLatin1String("file:"));
}

// The file beside the database that stands for one of its locks; created 0600.
Expected<int> openLockFile(const QSqlDatabase& db, const QString& suffix)
{
    // The lock file's path is the database path plus the suffix, so "/data/app.db" with ".turn"
    // gives "/data/app.db.turn". O_CLOEXEC keeps child processes from inheriting the descriptor
    // and with it the flock.
    const QByteArray path = QFile::encodeName(db.databaseName() + suffix);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return unexpected(QStringLiteral("Não foi possível abrir o ficheiro de bloqueio %1: %2")
                              .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    return fd;
}

// flock() that gives up after waitMilliseconds (0: one try).
bool lockWithin(int fd, int waitMilliseconds)
{
    // The lock is tried without blocking about once per millisecond until the limit passes. With 0
    // the first failed try returns false, because elapsed() is already >= 0. EINTR is retried, and
    // any other error returns false at once.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (clock.elapsed() >= waitMilliseconds)
            return false;
        QThread::usleep(1000);
    }
}

Expected<bool> advisory(QSqlDatabase db, const char* function, int key)
{
    // Only the function name is formatted into the SQL; the class and the key are bound. The
    // returned boolean says whether the lock was taken, or for unlock whether it was held.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(function)));
    q.addBindValue(advisoryClass);
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return unexpected(
            QStringLiteral("Erro de acesso à base de dados: %1").arg(q.lastError().text().simplified()));
    return q.value(0).toBool();
}

} // namespace

DatabaseLock::~DatabaseLock()
{
    release();
}

// The moved-from lock is left holding nothing, so its destructor releases nothing.
DatabaseLock::DatabaseLock(DatabaseLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_connection(std::exchange(other.m_connection, QString())),
      m_key(other.m_key)
{
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept
{
    if (this != &other) {
        // The lock this object holds is released before it takes over other's; the self-move guard
        // keeps it from dropping its own lock.
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_connection = std::exchange(other.m_connection, QString());
        m_key = other.m_key;
    }
    return *this;
}

void DatabaseLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor releases the flock
        m_fd = -1;
    }
    if (!m_connection.isEmpty()) {
        // The connection is looked up without opening it, so a closed connection is left alone.
        // Any error from unlocking is ignored.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            (void)advisory(db, "pg_advisory_unlock", m_key);
        m_connection.clear();
    }
}

Expected<std::optional<DatabaseLock>> DatabaseLock::tryTake(QSqlDatabase db, int key)
{
    DatabaseLock lock;
    lock.m_key = key;
    if (db.driverName() == QLatin1String("QPSQL")) {
        const Expected<bool> taken = advisory(db, "pg_try_advisory_lock", key);
        if (!taken)
            return unexpected(taken.error());
        // When another session holds the lock, the result is an empty optional rather than a
        // failure. The connection name is recorded so that release() unlocks on the same session.
        if (!*taken)
            return std::optional<DatabaseLock>();
        lock.m_connection = db.connectionName();
        return std::optional<DatabaseLock>(std::move(lock));
    }
    if (isSqliteFile(db)) {
        // There is one lock file per key, so key 7 gives "<database>.lock-7". errno is saved
        // before close(), which may change it. EWOULDBLOCK means another holder, and any other
        // error is a failure.
        const Expected<int> fd = openLockFile(db, QStringLiteral(".lock-%1").arg(key));
        if (!fd)
            return unexpected(fd.error());
        if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(*fd);
            if (why == EWOULDBLOCK)
                return std::optional<DatabaseLock>();
            return unexpected(QStringLiteral("Não foi possível bloquear a base de dados %1: %2")
                                  .arg(db.databaseName(), QString::fromLocal8Bit(std::strerror(why))));
        }
        lock.m_fd = *fd;
    }
    // Other drivers, and SQLite without a file, get a lock that holds nothing: the optional is
    // filled, but held() is false.
    return std::optional<DatabaseLock>(std::move(lock));
}

Expected<std::optional<DatabaseLock>> DatabaseLock::take(QSqlDatabase db, int key, const Wait& w)
{
    bool announced = false;
    for (;;) {
        auto taken = tryTake(db, key);
        // A failure or a taken lock returns at once, and with w.wait false the empty result
        // returns too. onWaiting fires only once, stopWaiting is asked each round before the
        // sleep, and a poll below 1 ms is raised to 1 so the loop never spins.
        if (!taken || taken->has_value() || !w.wait)
            return taken;
        if (!announced && w.onWaiting)
            w.onWaiting();
        announced = true;
        if (w.stopWaiting && w.stopWaiting())
            return std::optional<DatabaseLock>();
        QThread::msleep(std::max(1, w.pollMilliseconds));
    }
}

WriteTurn::WriteTurn(const QSqlDatabase& db, int waitMilliseconds)
{
    // The constructor never fails. When the turn cannot be had, m_fd stays -1 and held() reports
    // it.
    if (!isSqliteFile(db))
        return;
    const Expected<int> fd = openLockFile(db, QStringLiteral(".turn"));
    if (!fd)
        return; // without the turn the writer only waits as SQLite lets it
    // When the turn is not had within the limit, the descriptor is closed and the writer goes on
    // without it.
    if (lockWithin(*fd, waitMilliseconds))
        m_fd = *fd;
    else
        ::close(*fd);
}

WriteTurn::~WriteTurn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriteTurn::pass(const QSqlDatabase& db, int waitMilliseconds)
{
    if (!isSqliteFile(db))
        return;
    // The turn is taken and at once given back. Taking it waits, up to the limit, for a short
    // writer that holds it, and the long writer continues whatever the outcome.
    const Expected<int> fd = openLockFile(db, QStringLiteral(".turn"));
    if (!fd)
        return;
    (void)lockWithin(*fd, waitMilliseconds);
    ::close(*fd);
}
