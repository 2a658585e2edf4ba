// A transaction held for as long as a guard lives: begun on construction, rolled back unless committed.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DatabaseLock.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// Use on one connection from the thread that owns it:
//
//     TransactionGuard guard(db);
//     if (!guard.begun())
//         return guard.begun();
//     ... statements; an early return rolls them back ...
//     return guard.commit();
//
// When the connection is already inside a transaction (begun by the caller, by an outer guard or by anyone
// else), the guard does not begin another: it sets a savepoint in that transaction. Its commit() then
// releases the savepoint and leaves the outer transaction to its owner, who alone makes the work permanent;
// its rollback undoes only what was done since the savepoint, and the outer transaction goes on (on
// PostgreSQL, usable again after a refused statement).
//
// An outermost guard on an SQLite file holds the database's write turn (DatabaseLock.h) until it ends.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase db);
    // Rolls back what was not committed.
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Whether the transaction (or the savepoint) was begun; the message when not, and then nothing else
    // does anything.
    const Expected<void>& begun() const { return m_begun; }
    // Inside a transaction that was already open: a savepoint of it.
    bool nested() const { return !m_savepoint.isEmpty(); }

    // Keeps the work done since construction. When that fails, the work is rolled back and the message
    // says why. Afterwards the guard holds nothing.
    Expected<void> commit();
    // Undoes the work done since construction now (what the destructor does when commit() was not called).
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_savepoint; // set when nested
    Expected<void> m_begun;
    bool m_open = false;
    std::unique_ptr<WriteTurn> m_turn; // outermost guards only
};
