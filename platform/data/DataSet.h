// Cached data set: a parameterised SELECT held in memory with a current row, edits and a change cache.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/UpdateError.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// Contract:
// - Runs on the thread that owns it, like its connection. Keeps only the connection name, so the
//   connection may be closed and removed while the data set is closed.
// - open() runs the SELECT with every ":Name" placeholder bound as a parameter and keeps all rows.
//   Fields are reached by column name, case-insensitively; names are kept in upper case.
// - Writable only after setUpdateTable(). Posted changes wait in a cache (modify keeps the old values,
//   delete keeps the old values of the row) until applyUpdates() writes them in one transaction, or
//   cancelUpdates() drops them. Closing or re-selecting keeps the cache: a row it modifies or deletes
//   shows as changed again when the same row comes back, by its old key.
// - A detail data set follows its master: when the master's current row, or its rows, change, the
//   detail re-selects with parameters taken from the master's current row (and shows no rows while
//   the master is closed or empty).
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    Q_ENUM(State)

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Whether a field value is a number (integer or floating) rather than text, date or empty.
    static bool isNumber(const QVariant& v);

    // --- Configuration ---
    void setDatabase(const QSqlDatabase& db) { m_connection = db.connectionName(); }
    void setConnectionName(const QString& name) { m_connection = name; }
    QString connectionName() const { return m_connection; }

    // The statement; ":Name" marks a parameter. Takes effect at the next open().
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    // Parameter names of the statement, in order of first use.
    QStringList paramNames() const;
    // Parameter values (names without the colon, case-insensitive); a missing one is bound as NULL.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Makes the data set writable. table and keyColumns come from fixed lists in code. writeColumns
    // restricts what insert and update write; empty means every column of the select that the table has.
    // Refuses a name that is not a plain identifier.
    Expected<void> setUpdateTable(const QString& table, const QStringList& keyColumns,
                                  const QStringList& writeColumns = {});
    QString updateTable() const { return m_table; }
    QStringList keyColumns() const { return m_keys; }
    bool canModify() const { return !m_table.isEmpty() && !m_keys.isEmpty(); }

    // Asked per failing change during applyUpdates(); without one a failure aborts the apply.
    void setUpdateErrorHandler(UpdateErrorHandler handler) { m_handler = std::move(handler); }

    // Makes this a detail of master: each parameter named in the map takes the master's field value.
    void setMaster(DataSet* master, const QMap<QString, QString>& paramToMasterField);
    DataSet* master() const { return m_master; }

    // Each fallible operation below fails with a message for the user.

    // --- Opening ---
    // Runs the statement. On an open data set, posts a pending edit and selects again.
    Expected<void> open();
    // Drops the rows and an unposted edit; the cache of posted changes stays.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- Fields ---
    QStringList fieldNames() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of a field by name (case-insensitive), -1 when the select has no such column.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Value of a field in the current row (the edit buffer while editing); invalid when there is none.
    QVariant value(const QString& field) const;
    // Value of a field in any row.
    QVariant value(int row, const QString& field) const;
    // For models that resolved field indexes once: a reference, no copy. Row and field must be valid.
    const QVariant& valueAt(int row, int field) const;
    // Sets a field of the row being edited or inserted.
    Expected<void> setValue(const QString& field, const QVariant& value);

    // --- Rows and navigation (moving posts a pending edit first) ---
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_current; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    // Moves to the first row whose fields equal every value given; false (and no move) when none does.
    bool locate(const QVariantMap& values);

    // --- Editing (refused on a closed or read-only data set) ---
    Expected<void> edit();
    Expected<void> insert(); // a new row before the current one
    Expected<void> append(); // a new row at the end
    Expected<void> post();
    void cancel();
    Expected<void> remove(); // deletes the current row (cancels a pending insert instead)

    // --- Change cache ---
    bool updatesPending() const { return !m_changes.empty(); }
    int pendingCount() const { return int(m_changes.size()); }
    // Writes the cache in one transaction: deletions, then modifications, then insertions, each by
    // the table key (modify and delete by the old key values). See UpdateAction for the handler's part.
    // Succeeds when the transaction committed (skipped changes stay cached); fails after an abort or a
    // failure without a handler, with the cache exactly as it was.
    Expected<void> applyUpdates();
    // Drops every cached change and shows the rows as they were read.
    void cancelUpdates();

signals:
    void aboutToReset();
    void rowsReset();
    void opened();
    void closed();
    void currentChanged(int row);
    void stateChanged(DataSet::State state);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    struct Row
    {
        QList<QVariant> values;
        quint64 change = 0; // id of the cached change of this row, 0 when none
    };
    struct Change
    {
        quint64 id = 0;
        UpdateKind kind = UpdateKind::Modified;
        QStringList fields;        // field names the value lists follow
        QList<QVariant> oldValues; // modified and deleted rows: the values as read
        QList<QVariant> newValues; // modified and inserted rows
        QString sql;               // inserted rows: the select and parameters they were added under
        QList<QVariant> paramValues;
        int removedAt = -1; // deleted rows: where the row was
    };

    QSqlDatabase database() const;
    Expected<void> select();
    void overlayChanges();
    QList<QVariant> currentParamValues() const;
    void setState(State s);
    void setCurrent(int row);
    Expected<void> checkWritable();
    Expected<void> insertAt(int pos);
    void removeRowAt(int pos);
    Change* findChange(quint64 id);
    int changeIndex(quint64 id) const;
    QString keyText(const QStringList& fields, const QList<QVariant>& values) const;
    void followMaster(bool force);
    void clearRows();

    bool writeChange(QSqlDatabase& db, const Change& change, const QList<QVariant>& newValues,
                     const QSet<QString>& tableColumns, QHash<QString, QSqlQuery*>& prepared, QString* error);
    UpdateError errorFor(const Change& change, const QList<QVariant>& newValues,
                         const QString& message) const;

    QString m_connection;
    QString m_sql;
    QString m_positionalSql;           // the statement with "?" in place of each placeholder
    QStringList m_placeholders;        // one entry per "?", in order (upper case)
    QHash<QString, QVariant> m_params; // upper-case name → value

    QString m_table;
    QStringList m_keys;
    QStringList m_writeColumns;
    UpdateErrorHandler m_handler;

    QPointer<DataSet> m_master;
    QList<QPair<QString, QString>> m_masterLinks; // parameter → master field
    QList<QVariant> m_linkValues;
    bool m_linked = false;

    QStringList m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name → index
    std::vector<Row> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QList<QVariant> m_buffer; // the row being edited or inserted

    std::vector<Change> m_changes; // in order of first change
    quint64 m_nextChange = 1;
    bool m_applying = false;
};
