// Cached data set: select, navigation, edits, change cache and its transactional apply.
#include "platform/data/DataSet.h"
#include "platform/data/DatabaseLock.h"

#include "platform/data/SqlDialect.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The refusal given while applyUpdates holds m_applying, so rows and change cache stay as the
// running transaction expects them.
const QString kBusy = QStringLiteral("O conjunto de dados está a gravar as alterações pendentes.");

bool isIdentifier(const QString& name)
{
    // Table and column names are put into SQL text unquoted, so only ASCII letters, digits and
    // underscores are accepted, with no leading digit; the expression is compiled once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A value as the engine takes it: date-times through the dialect (the PostgreSQL driver would send a
// QDateTime as UTC with a zone, which a timestamp column shifts by the session's zone), the rest as is.
QVariant bindable(const QVariant& v, const QSqlDatabase& db)
{
    // A null stays null whatever its type, so it is bound as SQL NULL.
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return SqlDialect::of(db).dateValue(v.toDateTime());
    case QMetaType::QDate:
        return SqlDialect::of(db).dayValue(v.toDate());
    default:
        return v;
    }
}

QString errorText(const QSqlError& e)
{
    // The engine's own message is preferred; Qt's text is the fallback when the engine gave none.
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// Replaces each ":Name" outside quotes and comments by "?" and lists the names (upper case), one per "?".
void splitPlaceholders(const QString& sql, QString* positional, QStringList* names)
{
    positional->clear();
    names->clear();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted text and quoted identifiers are copied whole, so a colon inside them is never a
        // parameter; a doubled quote is an escaped quote and does not close, as in 'it''s :x'. An
        // unclosed quote runs to the end, and mid then copies the rest.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            positional->append(sql.mid(i, j - i + 1));
            i = j;
            continue;
        }
        // A -- comment is copied up to and including its line break, or to the end of the text
        // when no line break follows.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            positional->append(sql.mid(i, j - i + 1));
            i = j;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) { // a PostgreSQL cast, not a parameter
                positional->append(QStringLiteral("::"));
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            // A colon not followed by a letter or underscore, as in ":1", is copied as an ordinary
            // character.
            if (j < n && (sql.at(j).isLetter() || sql.at(j) == QLatin1Char('_'))) {
                while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                    ++j;
                // Worked case: "WHERE A = :id OR B = :Id" becomes "WHERE A = ? OR B = ?" with
                // names ID, ID: a name used twice is listed twice, one entry per mark.
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
                positional->append(QLatin1Char('?'));
                // j is the first character after the name; the loop's ++i resumes there.
                i = j - 1;
                continue;
            }
        }
        positional->append(c);
    }
}

bool isIntegral(const QVariant& v)
{
    return DataSet::isNumber(v) && v.metaType().id() != QMetaType::Double &&
           v.metaType().id() != QMetaType::Float;
}

// Equality for locate: numbers by value whatever their type, everything else by text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (DataSet::isNumber(a) && DataSet::isNumber(b)) {
        // Two integral values compare as 64-bit integers, so an int 10 matches a long long 10; if
        // either side is floating point both compare as doubles, so 10 matches 10.0.
        if (isIntegral(a) && isIntegral(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    // Anything else compares by its text, so the string "10" and the number 10 match.
    return a.toString() == b.toString();
}

bool execPlain(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlError e;
    if (SqlDialect::execStatement(db, sql, &e))
        return true;
    if (error)
        *error = errorText(e);
    return false;
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

QSqlDatabase DataSet::database() const
{
    // Passing false keeps a closed connection closed; an unregistered or closed name gives a
    // handle that select and applyUpdates refuse.
    return QSqlDatabase::database(m_connection, false);
}

void DataSet::setSql(const QString& sql)
{
    m_sql = sql;
    // The SQL is split once here; select prepares the positional text and binds currentParamValues
    // in the order of m_placeholders.
    splitPlaceholders(sql, &m_positionalSql, &m_placeholders);
}

QStringList DataSet::paramNames() const
{
    QStringList names;
    for (const QString& n : m_placeholders) {
        if (!names.contains(n))
            names.append(n);
    }
    return names;
}

void DataSet::setParam(const QString& name, const QVariant& value)
{
    // Names are upper-cased to match the upper-case names splitPlaceholders lists, so "id" and
    // "ID" set the same parameter.
    m_params.insert(name.toUpper(), value);
}

QVariant DataSet::param(const QString& name) const
{
    return m_params.value(name.toUpper());
}

Expected<void> DataSet::setUpdateTable(const QString& table, const QStringList& keyColumns,
                                       const QStringList& writeColumns)
{
    // All names are checked before any member changes, so a refused call keeps the previous table,
    // keys and write columns.
    QStringList all = keyColumns + writeColumns;
    all.append(table);
    for (const QString& name : all) {
        if (!isIdentifier(name))
            return unexpected(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(name));
    }
    m_table = table.toUpper();
    m_keys.clear();
    for (const QString& k : keyColumns)
        m_keys.append(k.toUpper());
    m_writeColumns.clear();
    for (const QString& w : writeColumns)
        m_writeColumns.append(w.toUpper());
    return {};
}

void DataSet::setMaster(DataSet* master, const QMap<QString, QString>& paramToMasterField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterLinks.clear();
    // m_linked false makes the next followMaster re-open even when the link values have not
    // changed.
    m_linked = false;
    for (auto it = paramToMasterField.cbegin(); it != paramToMasterField.cend(); ++it)
        m_masterLinks.append({it.key().toUpper(), it.value()});
    if (!master)
        return;
    // A new master row re-selects only when its link values differ; a master re-read always
    // re-selects through force.
    connect(master, &DataSet::currentChanged, this, [this] { followMaster(false); });
    connect(master, &DataSet::rowsReset, this, [this] { followMaster(true); });
    connect(master, &DataSet::rowChanged, this, [this](int row) {
        // A posted change of the master's link fields re-selects too.
        if (m_master && row == m_master->currentRow() && !m_master->isEditing())
            followMaster(false);
    });
}

QList<QVariant> DataSet::currentParamValues() const
{
    QList<QVariant> values;
    // One value per mark, in mark order, so a name used twice is bound twice; a parameter never
    // set gives an invalid QVariant.
    values.reserve(m_placeholders.size());
    for (const QString& name : m_placeholders)
        values.append(m_params.value(name));
    return values;
}

// ---------------------------------------------------------------------------------------------------
// Opening

Expected<void> DataSet::open()
{
    // Refused during an apply; a pending edit is posted before the new read.
    if (m_applying)
        return unexpected(kBusy);
    if (isEditing())
        (void)post();
    if (!m_master)
        return select();
    // A detail takes its parameters from the master's current row; it holds no rows without one.
    m_linkValues.clear();
    // Without a master row the link parameters become null; the select still runs so the fields
    // are known, and its rows are dropped below.
    const bool masterHasRow = m_master->isOpen() && m_master->currentRow() >= 0;
    for (const auto& link : m_masterLinks) {
        const QVariant v = masterHasRow ? m_master->value(link.second) : QVariant();
        m_linkValues.append(v);
        m_params.insert(link.first, v);
    }
    m_linked = true;
    if (Expected<void> selected = select(); !selected)
        return selected;
    if (!masterHasRow && !m_rows.empty())
        clearRows();
    return {};
}

Expected<void> DataSet::select()
{
    QSqlDatabase db = database();
    // Both an unregistered and a closed connection are refused here, before anything changes.
    if (!db.isValid() || !db.isOpen())
        return unexpected(QStringLiteral("A ligação à base de dados %1 não está aberta.").arg(m_connection));
    if (m_positionalSql.trimmed().isEmpty())
        return unexpected(QStringLiteral("O conjunto de dados não tem instrução SQL."));

    QStringList fields;
    std::vector<Row> rows;
    {
        QSqlQuery q(db);
        // Rows are read once in order, so the driver need not keep them for scrolling backwards.
        q.setForwardOnly(true);
        if (!q.prepare(m_positionalSql))
            return unexpected(errorText(q.lastError()));
        const QList<QVariant> params = currentParamValues();
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, bindable(params.at(i), db));
        if (!q.exec())
            return unexpected(errorText(q.lastError()));
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        fields.reserve(n);
        for (int i = 0; i < n; ++i)
            fields.append(rec.fieldName(i).toUpper());
        // size() is -1 when the driver cannot count the rows ahead; the vector is reserved only
        // when the count is known.
        if (q.size() > 0)
            rows.reserve(size_t(q.size()));
        // One value list per row, sized once; the values move in without further copies.
        while (q.next()) {
            Row row;
            row.values.reserve(n);
            for (int i = 0; i < n; ++i)
                row.values.append(q.value(i));
            rows.push_back(std::move(row));
        }
        // next() also returns false on a read error, which only lastError tells apart from the end
        // of the rows.
        if (q.lastError().isValid())
            return unexpected(errorText(q.lastError()));
    }

    // Everything above is read into locals first: a failing select returns before this point and
    // leaves fields, rows, current row and state as they were.
    const State before = m_state;
    emit aboutToReset();
    m_buffer.clear();
    // The name-to-index map is rebuilt only when the column list differs.
    if (fields != m_fields) {
        m_fields = fields;
        m_fieldIndex.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            m_fieldIndex.insert(m_fields.at(i), i);
    }
    m_rows = std::move(rows);
    overlayChanges();
    m_state = State::Browse;
    // The first row becomes current with bof set; eof is set only when there are no rows.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit rowsReset();
    // stateChanged fires only when the set was not already browsing, as after close, which leaves
    // it Inactive.
    if (before != m_state)
        emit stateChanged(m_state);
    emit currentChanged(m_current);
    emit opened();
    return {};
}

// Shows the cached changes over freshly read rows: modified rows by their old key, deleted rows hidden,
// and inserted rows again when the same select with the same parameters is read.
void DataSet::overlayChanges()
{
    if (m_changes.empty())
        return;
    QHash<QString, quint64> byKey;
    for (Change& c : m_changes) {
        // Each deletion forgets its old position and gets a new one only if its row turns up in
        // this read, so cancelUpdates restores only deletions of rows this select holds.
        if (c.kind == UpdateKind::Deleted)
            c.removedAt = -1;
        // Only changes made under the same column list are matched, since their value lists must
        // line up with these rows; inserts have no old key.
        if (c.kind != UpdateKind::Inserted && c.fields == m_fields)
            byKey.insert(keyText(c.fields, c.oldValues), c.id);
    }
    // Without update keys every key text would be empty and match every row, so matching needs
    // keys.
    if (!byKey.isEmpty() && !m_keys.isEmpty()) {
        std::vector<Row> kept;
        kept.reserve(m_rows.size());
        for (Row& r : m_rows) {
            const auto it = byKey.constFind(keyText(m_fields, r.values));
            if (it == byKey.cend()) {
                kept.push_back(std::move(r));
                continue;
            }
            Change* c = findChange(it.value());
            if (c->kind == UpdateKind::Deleted) {
                // A deleted row is left out and its position among the kept rows recorded for
                // cancelUpdates.
                c->removedAt = int(kept.size());
                continue;
            }
            // A modified row shows its cached new values and stays tied to its change.
            r.values = c->newValues;
            r.change = c->id;
            kept.push_back(std::move(r));
        }
        m_rows = std::move(kept);
    }
    const QList<QVariant> params = currentParamValues();
    for (const Change& c : m_changes) {
        // An inserted row comes back only for the same columns, the same SQL text and the same
        // parameter values it was posted under, appended after the read rows; a detail re-opened
        // on another master row does not show it.
        if (c.kind == UpdateKind::Inserted && c.fields == m_fields && c.sql == m_sql &&
            c.paramValues == params)
            m_rows.push_back(Row{c.newValues, c.id});
    }
}

void DataSet::close()
{
    // Closing is ignored while an apply runs; the change cache is kept across a close.
    if (!isOpen() || m_applying)
        return;
    emit aboutToReset();
    m_buffer.clear();
    // Swapping with an empty vector frees the rows' memory, which clear() would keep.
    std::vector<Row>().swap(m_rows);
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    m_linked = false;
    emit rowsReset();
    emit stateChanged(m_state);
    emit currentChanged(-1);
    emit closed();
}

// Empties the rows but keeps the fields and leaves the set open in Browse, for a detail with no
// master row or one that failed to follow.
void DataSet::clearRows()
{
    emit aboutToReset();
    m_buffer.clear();
    std::vector<Row>().swap(m_rows);
    m_current = -1;
    m_bof = m_eof = true;
    const bool wasEditing = isEditing();
    if (wasEditing)
        m_state = State::Browse;
    emit rowsReset();
    if (wasEditing)
        emit stateChanged(m_state);
    emit currentChanged(-1);
}

void DataSet::followMaster(bool force)
{
    if (!isOpen() || m_applying || !m_master)
        return;
    const bool masterHasRow = m_master->isOpen() && m_master->currentRow() >= 0;
    QList<QVariant> values;
    for (const auto& link : m_masterLinks)
        values.append(masterHasRow ? m_master->value(link.second) : QVariant());
    // force comes from a master re-read; otherwise unchanged link values after an open need no new
    // select.
    if (!force && m_linked && values == m_linkValues)
        return;
    if (!open()) // a detail that cannot follow shows no rows rather than another master row's
        clearRows();
}

// ---------------------------------------------------------------------------------------------------
// Fields and values

int DataSet::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

QVariant DataSet::value(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || m_current < 0)
        return {};
    return valueAt(m_current, f);
}

QVariant DataSet::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rowCount())
        return {};
    return valueAt(row, f);
}

const QVariant& DataSet::valueAt(int row, int field) const
{
    static const QVariant none;
    if (row < 0 || row >= rowCount() || field < 0)
        return none;
    // The current row reads from the edit buffer while editing or inserting, so unposted values
    // show through value().
    const QList<QVariant>& values = (row == m_current && isEditing()) ? m_buffer : m_rows[size_t(row)].values;
    return field < values.size() ? values.at(field) : none;
}

Expected<void> DataSet::setValue(const QString& field, const QVariant& value)
{
    if (!isEditing())
        return unexpected(QStringLiteral("O registo não está em edição nem em inserção."));
    const int f = fieldIndex(field);
    if (f < 0)
        return unexpected(QStringLiteral("Campo desconhecido: %1").arg(field));
    // The buffer holds one value per field, as edit copies the row and insertAt a field-sized
    // blank row, so f indexes it directly.
    m_buffer[f] = value;
    emit rowChanged(m_current);
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Navigation

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void DataSet::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void DataSet::first()
{
    // Every move posts a pending edit before the current row changes, so the edit lands on the row
    // it was made on.
    if (isEditing())
        (void)post();
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::last()
{
    if (isEditing())
        (void)post();
    // On an empty set rowCount() - 1 is -1, so no row is current and both bof and eof hold.
    setCurrent(rowCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void DataSet::next()
{
    if (isEditing())
        (void)post();
    if (m_current + 1 < rowCount()) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    if (isEditing())
        (void)post();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

bool DataSet::moveTo(int row)
{
    // An out-of-range row is refused before any pending edit is posted.
    if (row < 0 || row >= rowCount())
        return false;
    if (isEditing())
        (void)post();
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

bool DataSet::locate(const QVariantMap& values)
{
    QList<QPair<int, QVariant>> wanted;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int f = fieldIndex(it.key());
        if (f < 0)
            return false; // an unknown field matches no row
        wanted.append({f, it.value()});
    }
    // Unknown fields are checked before the pending edit is posted, so a lookup that cannot match
    // posts nothing.
    if (isEditing())
        (void)post();
    // The first matching row in row order wins; an empty map matches the first row, and with no
    // rows nothing is found.
    for (int r = 0; r < rowCount(); ++r) {
        const QList<QVariant>& rowValues = m_rows[size_t(r)].values;
        bool all = true;
        for (const auto& w : wanted) {
            if (!sameValue(rowValues.at(w.first), w.second)) {
                all = false;
                break;
            }
        }
        if (all)
            return moveTo(r);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Editing

Expected<void> DataSet::checkWritable()
{
    if (m_applying)
        return unexpected(kBusy);
    if (!isOpen())
        return unexpected(QStringLiteral("O conjunto de dados não está aberto."));
    if (!canModify())
        return unexpected(QStringLiteral("O conjunto de dados só permite leitura."));
    return {};
}

Expected<void> DataSet::edit()
{
    if (Expected<void> writable = checkWritable(); !writable)
        return writable;
    // A set already in Edit or Insert stays as it is and the call succeeds.
    if (isEditing())
        return {};
    if (m_current < 0)
        return unexpected(QStringLiteral("Não há registo corrente."));
    // The buffer starts as a copy of the current row; the row itself changes only on post.
    m_buffer = m_rows[size_t(m_current)].values;
    setState(State::Edit);
    return {};
}

Expected<void> DataSet::insertAt(int pos)
{
    // A set that never read a column list has nothing to shape a blank row on.
    if (m_fields.isEmpty())
        return unexpected(QStringLiteral("O conjunto de dados não tem campos."));
    emit rowAboutToBeInserted(pos);
    // The blank row has one invalid value per field and change id 0, meaning no cached change yet.
    m_rows.insert(m_rows.begin() + pos, Row{QList<QVariant>(m_fields.size()), 0});
    if (m_current >= pos)
        ++m_current; // still the same row until the new one becomes current below
    emit rowInserted(pos);
    m_buffer = m_rows[size_t(pos)].values;
    m_state = State::Insert;
    m_current = pos;
    m_bof = m_eof = false;
    // Worked case: with row 2 current, inserting at 2 shifts it to 3 for the rowInserted
    // listeners, then the new row 2 becomes current; currentChanged is emitted before
    // stateChanged.
    emit currentChanged(pos);
    emit stateChanged(m_state);
    return {};
}

Expected<void> DataSet::insert()
{
    if (Expected<void> writable = checkWritable(); !writable)
        return writable;
    if (isEditing())
        (void)post();
    // The new row goes before the current one, or first when there is none.
    return insertAt(m_current < 0 ? 0 : m_current);
}

Expected<void> DataSet::append()
{
    if (Expected<void> writable = checkWritable(); !writable)
        return writable;
    if (isEditing())
        (void)post();
    return insertAt(rowCount());
}

DataSet::Change* DataSet::findChange(quint64 id)
{
    const int i = changeIndex(id);
    return i < 0 ? nullptr : &m_changes[size_t(i)];
}

int DataSet::changeIndex(quint64 id) const
{
    for (size_t i = 0; i < m_changes.size(); ++i) {
        if (m_changes[i].id == id)
            return int(i);
    }
    return -1;
}

Expected<void> DataSet::post()
{
    // Without an edit, post succeeds on an open set and fails only when it is closed.
    if (!isEditing()) {
        if (!isOpen())
            return unexpected(QStringLiteral("O conjunto de dados não está aberto."));
        return {};
    }
    Row& row = m_rows[size_t(m_current)];
    // A row already tied to a cached change keeps that change and its kind: a re-edited insert
    // stays an insert, and a re-edited modification keeps the old values first read, which stay
    // its key.
    if (Change* cached = row.change ? findChange(row.change) : nullptr) {
        cached->newValues = m_buffer; // a later edit of a row already in the cache
    } else {
        Change c;
        c.id = m_nextChange++;
        c.fields = m_fields;
        c.newValues = m_buffer;
        if (m_state == State::Insert) {
            c.kind = UpdateKind::Inserted;
            c.sql = m_sql;
            // The SQL text and parameter values let overlayChanges show this row again on a later
            // read of the same select.
            c.paramValues = currentParamValues();
        } else {
            // Posting an edit caches the row even when no value changed: it is written as it stands.
            c.kind = UpdateKind::Modified;
            // The values before the edit; their key columns find the row in the UPDATE's WHERE.
            c.oldValues = row.values;
        }
        row.change = c.id;
        m_changes.push_back(std::move(c));
    }
    row.values = m_buffer;
    m_buffer.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    return {};
}

void DataSet::cancel()
{
    if (m_state == State::Edit) {
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
        return;
    }
    if (m_state != State::Insert)
        return;
    const int pos = m_current;
    m_buffer.clear();
    // Browse is set before the blank row goes, so listeners of removeRowAt's signals no longer see
    // an insert.
    m_state = State::Browse;
    removeRowAt(pos);
    emit stateChanged(m_state);
}

Expected<void> DataSet::remove()
{
    if (Expected<void> writable = checkWritable(); !writable)
        return writable;
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    if (m_current < 0)
        return unexpected(QStringLiteral("Não há registo corrente."));
    const bool wasEditing = m_state == State::Edit;
    m_buffer.clear(); // an unposted edit of the row goes with it
    m_state = State::Browse;
    const int pos = m_current;
    Row& row = m_rows[size_t(pos)];
    const int ci = row.change ? changeIndex(row.change) : -1;
    if (ci >= 0 && m_changes[size_t(ci)].kind == UpdateKind::Inserted) {
        m_changes.erase(m_changes.begin() + ci); // never reached the database
    } else if (ci >= 0) {
        // A modification turns into a deletion that keeps its old values, so DELETE finds the row
        // by its original key and cancelUpdates can restore it as first read.
        Change& c = m_changes[size_t(ci)];
        c.kind = UpdateKind::Deleted;
        c.newValues.clear();
        c.removedAt = pos;
    } else {
        Change c;
        c.id = m_nextChange++;
        c.kind = UpdateKind::Deleted;
        c.fields = m_fields;
        c.oldValues = row.values;
        c.removedAt = pos;
        m_changes.push_back(std::move(c));
    }
    removeRowAt(pos);
    if (wasEditing)
        emit stateChanged(m_state);
    return {};
}

// Takes a row out; the row after it (or the new last row) becomes current.
void DataSet::removeRowAt(int pos)
{
    emit rowAboutToBeRemoved(pos);
    m_rows.erase(m_rows.begin() + pos);
    if (m_current > pos || m_current >= rowCount())
        --m_current;
    emit rowRemoved(pos);
    // The row at pos becomes current; when the last row went, the new last row does, and removing
    // the only row leaves -1 with bof and eof set. Worked case: three rows with row 2 current,
    // removing row 2 makes row 1 current.
    m_current = std::min(pos, rowCount() - 1);
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit currentChanged(m_current);
}

// ---------------------------------------------------------------------------------------------------
// Change cache

QString DataSet::keyText(const QStringList& fields, const QList<QVariant>& values) const
{
    QString key;
    for (const QString& k : m_keys) {
        const int f = int(fields.indexOf(k));
        const QVariant v = (f >= 0 && f < values.size()) ? values.at(f) : QVariant();
        // A null or missing key value gets a marker of its own so it differs from an empty text,
        // and the separator after each value keeps "1","23" apart from "12","3".
        key += v.isNull() ? QStringLiteral("\x01") : v.toString();
        key += QChar(0x1f);
    }
    return key;
}

UpdateError DataSet::errorFor(const Change& change, const QList<QVariant>& newValues,
                              const QString& message) const
{
    // Gives the handler each field's new value (none for deletions) and old value (none for
    // insertions).
    UpdateError e;
    e.kind = change.kind;
    e.message = message;
    for (int i = 0; i < change.fields.size(); ++i) {
        UpdateErrorField f;
        f.name = change.fields.at(i);
        if (change.kind != UpdateKind::Deleted && i < newValues.size())
            f.newValue = newValues.at(i);
        if (change.kind != UpdateKind::Inserted && i < change.oldValues.size())
            f.oldValue = change.oldValues.at(i);
        e.fields.append(f);
    }
    return e;
}

bool DataSet::writeChange(QSqlDatabase& db, const Change& change, const QList<QVariant>& newValues,
                          const QSet<QString>& tableColumns, QHash<QString, QSqlQuery*>& prepared,
                          QString* error)
{
    // Columns: the keys (by the old values) and what is written (new values), all by name.
    QList<int> keyIdx;
    for (const QString& k : m_keys) {
        const int f = int(change.fields.indexOf(k));
        // Every key column must be in the query, even for an insert, which uses no key.
        if (f < 0) {
            *error = QStringLiteral("A coluna chave %1 não faz parte da consulta.").arg(k);
            return false;
        }
        keyIdx.append(f);
    }
    QList<int> writeIdx;
    if (change.kind != UpdateKind::Deleted) {
        // With no write columns set, every query field that is a column of the table is written,
        // keys included.
        if (m_writeColumns.isEmpty()) {
            for (int i = 0; i < change.fields.size(); ++i) {
                if (tableColumns.contains(change.fields.at(i)) && isIdentifier(change.fields.at(i)))
                    writeIdx.append(i);
            }
        } else {
            for (const QString& w : m_writeColumns) {
                const int f = int(change.fields.indexOf(w));
                if (f >= 0)
                    writeIdx.append(f);
            }
        }
        if (writeIdx.isEmpty()) {
            *error = QStringLiteral("Nenhuma coluna da consulta pertence à tabela %1.").arg(m_table);
            return false;
        }
    }

    QString sql;
    QList<QVariant> binds;
    QStringList where;
    if (change.kind != UpdateKind::Inserted) {
        for (int f : keyIdx) {
            const QVariant& old = change.oldValues.at(f);
            // A null old key matches through IS NULL with no mark, since = NULL matches no row;
            // bindOldKeys skips the same nulls so marks and values stay aligned.
            if (old.isNull()) {
                where.append(change.fields.at(f) + QStringLiteral(" IS NULL"));
            } else {
                where.append(change.fields.at(f) + QStringLiteral(" = ?"));
            }
        }
    }
    auto bindOldKeys = [&] {
        for (int f : keyIdx) {
            if (!change.oldValues.at(f).isNull())
                binds.append(change.oldValues.at(f));
        }
    };
    switch (change.kind) {
    case UpdateKind::Modified: {
        QStringList sets;
        for (int f : writeIdx) {
            sets.append(change.fields.at(f) + QStringLiteral(" = ?"));
            binds.append(newValues.value(f));
        }
        // Set values are bound before the keys, in the order their marks appear: key ID and write
        // column NAME give "UPDATE T SET NAME = ? WHERE ID = ?".
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(m_table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        bindOldKeys();
        break;
    }
    case UpdateKind::Inserted: {
        QStringList cols, marks;
        for (int f : writeIdx) {
            cols.append(change.fields.at(f));
            marks.append(QStringLiteral("?"));
            binds.append(newValues.value(f));
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    }
    case UpdateKind::Deleted:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND ")));
        bindOldKeys();
        break;
    }

    // One failing row is undone without losing the rest of the transaction (PostgreSQL refuses every later
    // statement of a transaction after an error).
    const SqlDialect::Savepoint sp = SqlDialect::of(db).savepoint(QStringLiteral("ruvo_apply_row"));
    if (!execPlain(db, sp.set, error))
        return false;
    // Statements are prepared once per distinct SQL text within one apply and reused for later
    // rows; applyUpdates deletes them all.
    QSqlQuery* q = prepared.value(sql);
    bool ok = true;
    if (!q) {
        q = new QSqlQuery(db);
        if (q->prepare(sql)) {
            prepared.insert(sql, q);
        } else {
            *error = errorText(q->lastError());
            delete q;
            q = nullptr;
            ok = false;
        }
    }
    if (ok) {
        for (int i = 0; i < binds.size(); ++i)
            q->bindValue(i, bindable(binds.at(i), db));
        ok = q->exec();
        if (!ok) {
            *error = errorText(q->lastError());
        } else {
            // The key must name exactly one row: none means another user changed or deleted it.
            const int affected = q->numRowsAffected();
            // A count of -1, meaning the driver cannot tell, passes as success.
            if (affected == 0) {
                ok = false;
                *error = QStringLiteral("O registo não foi encontrado na tabela %1 pela sua chave "
                                        "(alterado ou eliminado por outro utilizador).")
                             .arg(m_table);
            } else if (affected > 1) {
                ok = false;
                *error = QStringLiteral("A chave não identifica um só registo na tabela %1 (%2 registos).")
                             .arg(m_table)
                             .arg(affected);
            }
        }
    }
    if (!ok) {
        // Undoing to the savepoint and releasing it keep the transaction usable; their own errors
        // are ignored so the row's error is the one reported.
        QString ignored;
        execPlain(db, sp.undo, &ignored);
        execPlain(db, sp.release, &ignored);
        return false;
    }
    return execPlain(db, sp.release, error);
}

Expected<void> DataSet::applyUpdates()
{
    if (m_applying)
        return unexpected(kBusy);
    if (isEditing())
        (void)post();
    // With nothing cached the call succeeds even on a read-only or closed set.
    if (m_changes.empty())
        return {};
    if (!canModify())
        return unexpected(QStringLiteral("O conjunto de dados só permite leitura."));
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen())
        return unexpected(QStringLiteral("A ligação à base de dados %1 não está aberta.").arg(m_connection));

    QSet<QString> tableColumns;
    if (m_writeColumns.isEmpty()) {
        // PostgreSQL keeps unquoted names in lower case and its driver looks the name up as given.
        QSqlRecord rec = db.record(m_table);
        if (rec.isEmpty())
            rec = db.record(m_table.toLower());
        if (rec.isEmpty())
            return unexpected(QStringLiteral("A tabela %1 não existe na base de dados.").arg(m_table));
        for (int i = 0; i < rec.count(); ++i)
            tableColumns.insert(rec.fieldName(i).toUpper());
    }

    // Deletions first (they free keys), then modifications, then insertions; each in cache order.
    std::vector<size_t> order;
    order.reserve(m_changes.size());
    for (UpdateKind kind : {UpdateKind::Deleted, UpdateKind::Modified, UpdateKind::Inserted}) {
        for (size_t i = 0; i < m_changes.size(); ++i) {
            if (m_changes[i].kind == kind)
                order.push_back(i);
        }
    }

    // Held until the apply ends: a long writer on the same SQLite file lets this write through.
    const WriteTurn turn(db);
    if (!db.transaction())
        return unexpected(
            QStringLiteral("Não foi possível iniciar a transacção: %1").arg(errorText(db.lastError())));
    // While set, open, close, edit, insert, append, remove, followMaster, cancelUpdates and a
    // nested applyUpdates refuse or do nothing, which keeps the rows still while the handler runs.
    m_applying = true;
    // Nothing in the cache changes until the commit: an abort leaves it exactly as it was.
    QSet<quint64> written;
    QHash<quint64, QList<QVariant>> retriedValues;
    QHash<QString, QSqlQuery*> prepared;
    QString failure;
    bool aborted = false;
    for (size_t i : order) {
        const Change& change = m_changes[i];
        QList<QVariant> values = change.newValues;
        bool edited = false;
        // Each change is written until it succeeds, is skipped or aborts; a retry writes the
        // handler's edited values in place of the cached ones.
        for (;;) {
            QString error;
            if (writeChange(db, change, values, tableColumns, prepared, &error)) {
                written.insert(change.id);
                if (edited)
                    retriedValues.insert(change.id, values);
                break;
            }
            // Without a handler the first failing row aborts the whole apply.
            if (!m_handler) {
                aborted = true;
                failure = error;
                break;
            }
            UpdateError e = errorFor(change, values, error);
            const UpdateAction action = m_handler(*this, e);
            if (action == UpdateAction::Retry) {
                if (change.kind != UpdateKind::Deleted) {
                    // Only fields the handler marked edited are taken, matched by upper-case name;
                    // a deletion's values are never replaced, so retrying it writes the same
                    // DELETE again.
                    for (const UpdateErrorField& f : e.fields) {
                        const int fi = int(change.fields.indexOf(f.name.toUpper()));
                        if (f.edited && fi >= 0 && fi < values.size()) {
                            values[fi] = f.newValue;
                            edited = true;
                        }
                    }
                }
                continue;
            }
            // A skipped change is not written and stays in the cache for a later apply or
            // cancelUpdates.
            if (action == UpdateAction::Skip)
                break;
            aborted = true;
            failure = error;
            break;
        }
        if (aborted)
            break;
    }
    qDeleteAll(prepared);
    prepared.clear();
    if (!aborted && !db.commit()) {
        aborted = true;
        failure =
            QStringLiteral("Não foi possível confirmar a transacção: %1").arg(errorText(db.lastError()));
    }
    if (aborted) {
        // The rollback undoes every row written, and the cache and rows stay as they were.
        db.rollback();
        m_applying = false;
        return unexpected(failure);
    }
    m_applying = false;

    // The written changes leave the cache; their rows now hold what the database holds.
    QHash<quint64, int> rowOf;
    // Maps each written change to its row, for changes whose row is still shown; a written
    // deletion has none and just leaves the cache.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].change && written.contains(m_rows[r].change))
            rowOf.insert(m_rows[r].change, int(r));
    }
    std::vector<Change> kept;
    QList<int> changedRows;
    for (Change& c : m_changes) {
        if (!written.contains(c.id)) {
            kept.push_back(std::move(c));
            continue;
        }
        const int r = rowOf.value(c.id, -1);
        if (r < 0)
            continue;
        Row& row = m_rows[size_t(r)];
        row.change = 0;
        // A retried row shows the values actually written; other rows already show their posted
        // values.
        if (retriedValues.contains(c.id)) {
            row.values = retriedValues.value(c.id);
            changedRows.append(r);
        }
    }
    m_changes = std::move(kept);
    for (int r : changedRows)
        emit rowChanged(r);
    return {};
}

void DataSet::cancelUpdates()
{
    if (m_applying)
        return;
    if (isEditing())
        cancel();
    if (m_changes.empty())
        return;
    // A closed set has no rows to restore, so the cache is just dropped.
    if (!isOpen()) {
        m_changes.clear();
        return;
    }
    emit aboutToReset();
    std::vector<Row> rows;
    rows.reserve(m_rows.size() + m_changes.size());
    for (Row& r : m_rows) {
        if (!r.change) {
            rows.push_back(std::move(r));
            continue;
        }
        const Change* c = findChange(r.change);
        if (!c || c->kind == UpdateKind::Inserted)
            continue;
        // A modified row gets back the values it was first read with.
        r.values = c->oldValues;
        r.change = 0;
        rows.push_back(std::move(r));
    }
    // Deleted rows of this select come back about where they were, the last deleted first.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        // Worked case: rows A B C; deleting B records 1 and leaves A C, deleting A records 0 and
        // leaves C. In reverse, A goes back at 0 giving A C, then B at 1 giving A B C.
        if (it->kind != UpdateKind::Deleted || it->removedAt < 0 || it->fields != m_fields)
            continue;
        const size_t at = std::min(size_t(it->removedAt), rows.size());
        rows.insert(rows.begin() + qsizetype(at), Row{it->oldValues, 0});
    }
    m_changes.clear();
    m_rows = std::move(rows);
    m_current = m_rows.empty() ? -1 : std::clamp(m_current, 0, rowCount() - 1);
    m_eof = m_rows.empty();
    emit rowsReset();
    emit currentChanged(m_current);
}

bool DataSet::isNumber(const QVariant& v)
{
    // Only these integer and floating types count as numbers; a bool or a numeric string does not.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
