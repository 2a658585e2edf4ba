// Transaction guard: a transaction, or a savepoint inside one already open, rolled back unless committed.
#include "platform/data/TransactionGuard.h"

#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return (db.isEmpty() ? e.text() : db).simplified();
}

QString beginFailed(const QString& why)
{
    return QStringLiteral("Não foi possível iniciar a transacção: %1").arg(why);
}

QString commitFailed(const QString& why)
{
    return QStringLiteral("Não foi possível confirmar a transacção: %1").arg(why);
}

// Runs one statement; an empty one (an engine without it) does nothing.
bool exec(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlError e;
    if (SqlDialect::execStatement(db, sql, &e))
        return true;
    if (error)
        *error = errorText(e);
    return false;
}

// Savepoint names differ from guard to guard, so that nested guards never undo to each other's.
QString newSavepointName()
{
    static std::atomic<int> count{0};
    return QStringLiteral("ruvo_guard_%1").arg(++count);
}

} // namespace

TransactionGuard::TransactionGuard(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.isValid() || !m_db.isOpen()) {
        m_begun = unexpected(
            beginFailed(QStringLiteral("a ligação %1 não está aberta.").arg(m_db.connectionName())));
        return;
    }
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const Expected<bool> inside = dialect.inTransaction(m_db);
    if (!inside) {
        m_begun = unexpected(beginFailed(inside.error()));
        return;
    }
    if (*inside) {
        const QString name = newSavepointName();
        QString error;
        if (!exec(m_db, dialect.savepoint(name).set, &error)) {
            m_begun = unexpected(beginFailed(error));
            return;
        }
        m_savepoint = name;
    } else {
        m_turn = std::make_unique<WriteTurn>(m_db);
        if (!m_db.transaction()) {
            m_turn.reset();
            m_begun = unexpected(beginFailed(errorText(m_db.lastError())));
            return;
        }
    }
    m_open = true;
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

Expected<void> TransactionGuard::commit()
{
    if (!m_begun)
        return m_begun;
    if (!m_open)
        return unexpected(commitFailed(QStringLiteral("a transacção já terminou.")));
    QString error;
    if (nested()) {
        if (!exec(m_db, SqlDialect::of(m_db).savepoint(m_savepoint).release, &error)) {
            rollback();
            return unexpected(commitFailed(error));
        }
    } else if (!m_db.commit()) {
        error = errorText(m_db.lastError());
        // SQLite keeps the transaction open after a refused COMMIT; PostgreSQL has ended it already.
        if (SqlDialect::of(m_db).inTransaction(m_db).value_or(true))
            rollback();
        m_open = false;
        m_turn.reset();
        return unexpected(commitFailed(error));
    }
    m_open = false;
    m_turn.reset();
    return {};
}

void TransactionGuard::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (!nested()) {
        m_db.rollback();
        m_turn.reset();
        return;
    }
    // Back to the savepoint, which stays until released: the outer transaction goes on without it.
    const SqlDialect::Savepoint sp = SqlDialect::of(m_db).savepoint(m_savepoint);
    exec(m_db, sp.undo, nullptr);
    exec(m_db, sp.release, nullptr);
}
