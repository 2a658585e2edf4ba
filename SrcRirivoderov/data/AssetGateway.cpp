// The asset tables' gateway: set-based reads and writes of what changed, statements from the descriptors.
#include "SrcRirivoderov/data/AssetGateway.h"

#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/SqlCondition.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QVariant>
#include <algorithm>

namespace {

// A database NULL becomes an empty optional rather than 0, so an unset column stays distinct from
// a stored zero; optInt and optText below follow the same rule.
std::optional<double> optDouble(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

std::optional<int> optInt(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

std::optional<QString> optText(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

QVariant bindDouble(const std::optional<double>& v)
{
    // An empty optional binds as a NULL typed as double, not as an invalid QVariant, so the driver
    // writes NULL with the column's type; bindInt and bindText do the same for their types.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant bindInt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

QVariant bindText(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<QString>());
}

// A value as part of a grouping key: equal keys for equal values.
QByteArray changeKey(const std::optional<double>& v)
{
    // With 17 significant digits every double prints back to itself, so two values share a key
    // only when they are equal; an absent value gives "~", which no number produces.
    return v ? QByteArray::number(*v, 'g', 17) : QByteArray("~");
}

QByteArray changeKey(const std::optional<QString>& v)
{
    // Text is prefixed with a quote, so a stored "~" becomes "'~" and never meets the key of an
    // absent value.
    return v ? '\'' + v->toUtf8() : QByteArray("~");
}

QByteArray changeKey(const QDateTime& v)
{
    // An invalid date-time, the absent case, maps to "~"; any other maps to its milliseconds since
    // the epoch.
    return v.isValid() ? QByteArray::number(v.toMSecsSinceEpoch()) : QByteArray("~");
}

// ":WCod0, :WCod1, ...": n named placeholders for a list of codes (queries that also hold the selection's
// and the year's named ones, which Qt cannot mix with positional ones).
QString codeList(qsizetype n)
{
    // Example: n = 3 gives ":WCod0, :WCod1, :WCod2"; n = 0 gives an empty string.
    QStringList l;
    for (qsizetype i = 0; i < n; ++i)
        l << QStringLiteral(":WCod%1").arg(i);
    return l.join(QStringLiteral(", "));
}

void bindCodeList(QSqlQuery& q, const std::vector<int>& codes, size_t from, size_t to)
{
    // Binds codes[from] to :WCod0, and so on up to codes[to - 1], matching a codeList made for to
    // - from codes.
    for (size_t i = from; i < to; ++i)
        q.bindValue(QStringLiteral(":WCod%1").arg(i - from), codes[i]);
}

// The end of the next statement's rows, from start, of a batch ending at size: `most` rows a statement,
// then what is left in powers of two. A statement is prepared once for its number of rows, so batches of
// any size share a few of them instead of preparing one for every remainder.
size_t statementEnd(size_t start, size_t size, size_t most)
{
    // Callers only ask while start < size, so left is at least 1. Example with size 350 and most
    // 100: the ends are 100, 200, 300, then 332 (32 rows), 348 (16) and 350 (2), so only
    // statements of 100, 32, 16 and 2 rows are prepared.
    const size_t left = size - start;
    if (left >= most)
        return start + most;
    size_t n = 1;
    while (n * 2 <= left)
        n *= 2;
    return start + n;
}

// "?, ?, ?": n positional placeholders.
QString placeholders(qsizetype n)
{
    // Example: 3 gives "?, ?, ?"; 0 gives an empty string.
    return n > 0 ? QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?') : QString();
}

QString failure(const QString& what, const QSqlError& e)
{
    return QStringLiteral("%1: %2").arg(what, e.text());
}

QVariant bindColumn(const std::optional<double>& v, const SqlDialect&)
{
    return bindDouble(v);
}

QVariant bindColumn(const std::optional<QString>& v, const SqlDialect&)
{
    return bindText(v);
}

QVariant bindColumn(const QDateTime& v, const SqlDialect& dialect)
{
    return dialect.dateValue(v);
}

bool keyLess(const HistoryRow& a, const HistoryRow& b)
{
    // Orders by ANO as text, then by DETAIL. writeRows relies on both row lists following this
    // order.
    return a.ano < b.ano || (a.ano == b.ano && a.detail < b.detail);
}

Unexpected failed(const QString& what, const QSqlError& e)
{
    return unexpected(failure(what, e));
}

const TableColumns& descriptor(const char* table)
{
    // Descriptors live as long as the schema; one per table.
    static QHash<QString, std::shared_ptr<TableColumns>> all;
    // Each descriptor is built from Schema on the first request for its table. The hash holds a
    // shared_ptr, so the returned reference points at an object that stays put when the hash
    // grows.
    const QString name = QString::fromLatin1(table);
    auto it = all.find(name);
    if (it == all.end())
        it = all.insert(name, std::make_shared<TableColumns>(Schema::table(name)));
    return **it;
}

void readColumn(std::optional<double>& to, const QVariant& v, const SqlDialect&)
{
    to = optDouble(v);
}

void readColumn(std::optional<QString>& to, const QVariant& v, const SqlDialect&)
{
    to = optText(v);
}

void readColumn(QDateTime& to, const QVariant& v, const SqlDialect& dialect)
{
    to = dialect.toDateTime(v);
}

// Positions of the history columns in the table's descriptor, resolved once.
struct HistoryPositions
{
    int codigo, ano, detail, normLeg, normLegDescri, exercTaxa, exercNewTaxa, duodecimos, valorActual,
        exercValor, acumValor, acumValLiq, taxaPerd;
    // Each field is a column's position in the history descriptor, found by name through at().
    explicit HistoryPositions(const TableColumns& c)
        : codigo(c.at("CODIGO")), ano(c.at("ANO")), detail(c.at("DETAIL")), normLeg(c.at("NORMLEG")),
          normLegDescri(c.at("NORMLEG_DESCRI")), exercTaxa(c.at("EXERC_TAXA")),
          exercNewTaxa(c.at("EXERC_NEWTAXA")), duodecimos(c.at("DUODECIMOS")),
          valorActual(c.at("VALORACTUAL")), exercValor(c.at("EXERC_VALOR")), acumValor(c.at("ACUM_VALOR")),
          acumValLiq(c.at("ACUM_VALLIQ")), taxaPerd(c.at("TAXAPERD"))
    {
    }
};

const HistoryPositions& historyAt()
{
    // Resolved on first use and kept for the life of the program, so later calls skip the name
    // lookups.
    static const HistoryPositions p(AssetGateway::history());
    return p;
}

// The history key: the statements' WHERE and the rewritten columns of an update.
const QStringList& historyKey()
{
    static const QStringList k{QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL")};
    return k;
}

// A history row's values in the descriptor's order.
QVariantList historyValues(int codigo, const HistoryRow& r)
{
    const HistoryPositions& h = historyAt();
    // The list is sized to the descriptor and filled by position, so it binds as is to an insert
    // whose values follow the descriptor's order. Optional values go through the bind helpers and
    // bind as typed NULLs when absent.
    QVariantList v(AssetGateway::history().size());
    v[h.codigo] = codigo;
    v[h.ano] = r.ano;
    v[h.detail] = r.detail;
    v[h.normLeg] = r.normLeg;
    v[h.normLegDescri] = bindText(r.normLegDescri);
    v[h.exercTaxa] = bindDouble(r.exercTaxa);
    v[h.exercNewTaxa] = bindDouble(r.exercNewTaxa);
    v[h.duodecimos] = bindInt(r.duodecimos);
    v[h.valorActual] = bindDouble(r.valorActual);
    v[h.exercValor] = bindDouble(r.exercValor);
    v[h.acumValor] = bindDouble(r.acumValor);
    v[h.acumValLiq] = bindDouble(r.acumValLiq);
    v[h.taxaPerd] = bindDouble(r.taxaPerd);
    return v;
}

} // namespace

const TableColumns& AssetGateway::records()
{
    return descriptor("IMBIMOBMAS");
}

const TableColumns& AssetGateway::movements()
{
    return descriptor("IMBIMOBAQUIS");
}

const TableColumns& AssetGateway::costShares()
{
    return descriptor("IMBIMOBCCUSTO");
}

const TableColumns& AssetGateway::history()
{
    return descriptor("IMBIMOBREINT");
}

const TableColumns& AssetGateway::marks()
{
    return descriptor("IMBCALCMARCA");
}

// CODIGO, then the engine's columns in forEachRecordColumn's order (column c at position c + 1).
const TableColumns& AssetGateway::loadedRecords()
{
    static const TableColumns c = [] {
        QStringList names{QStringLiteral("CODIGO")};
        forEachRecordColumn([&](int, const char* name, auto) { names << QLatin1String(name); });
        return TableColumns(records().table(), names);
    }();
    return c;
}

const TableColumns& AssetGateway::loadedMovements()
{
    // Only the key and the four values an AcquisitionMovement holds, with CODIGO first, as the
    // detail reads in loadWhere require.
    static const TableColumns c(
        movements().table(), {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("VALLIQUIDO"),
                              QStringLiteral("VALIVADED"), QStringLiteral("VALIVANDED")});
    return c;
}

AssetGateway::AssetGateway(QSqlDatabase db)
    : TableGateway(db, {&records(), &movements(), &costShares(), &history(), &marks()}), m_db(db)
{
}

Expected<void> AssetGateway::load(const SqlCondition& selection, const Scope& scope,
                                  std::vector<AssetState>* out)
{
    const bool window = scope.hasWindow();
    // It reads by code when there is a window, codes were chosen, and the window spans at most
    // twice as many codes as were chosen. The selection's condition is then replaced by the window
    // bounds alone, and loadWhere keeps only the chosen codes. Example: window 1..100 with 60
    // chosen codes gives 100 ≤ 120, so it reads by code; with 40 chosen, 100 > 80, so the
    // selection's condition is used.
    const bool byCode = window && !scope.selectedCodes.empty() &&
                        qint64(scope.codeTo) - scope.codeFrom + 1 <= 2 * qint64(scope.selectedCodes.size());
    return loadWhere(
        [&](const QString& qualifier) {
            QString where = byCode ? QStringLiteral("1 = 1") : selection.sql(qualifier);
            if (window)
                where +=
                    QStringLiteral(" and %1CODIGO >= :WWindow1 and %1CODIGO <= :WWindow2").arg(qualifier);
            return where;
        },
        [&](QSqlQuery& q) {
            // The selection's values are bound only when its SQL is in the statement; when reading
            // by code, the WHERE is "1 = 1" plus the window bounds.
            if (!byCode)
                selection.bind(q);
            if (window) {
                q.bindValue(QStringLiteral(":WWindow1"), scope.codeFrom);
                q.bindValue(QStringLiteral(":WWindow2"), scope.codeTo);
            }
        },
        scope, out);
}

Expected<void> AssetGateway::loadCodes(const std::vector<int>& codes, const Scope& scope,
                                       std::vector<AssetState>* out)
{
    out->clear();
    // Codes are read in lists of 200, each into its own vector that is then moved into out. The
    // final sort puts out in code order, whatever order the codes came in. A code with no record
    // simply adds no element.
    const size_t chunk = 200;
    for (size_t start = 0; start < codes.size(); start += chunk) {
        const size_t end = std::min(codes.size(), start + chunk);
        std::vector<AssetState> part;
        const QString list = codeList(qsizetype(end - start));
        const Expected<void> ok = loadWhere(
            [&](const QString& qualifier) { return qualifier + QStringLiteral("CODIGO IN (%1)").arg(list); },
            [&](QSqlQuery& q) { bindCodeList(q, codes, start, end); }, scope, &part);
        if (!ok)
            return ok;
        for (AssetState& a : part)
            out->push_back(std::move(a));
    }
    std::sort(out->begin(), out->end(),
              [](const AssetState& a, const AssetState& b) { return a.codigo < b.codigo; });
    return {};
}

Expected<std::optional<AssetState>> AssetGateway::loadOne(int codigo)
{
    std::vector<AssetState> v;
    // A code with no record gives an empty optional, not an error; a failed read gives the error.
    if (const Expected<void> ok = loadCodes({codigo}, Scope{}, &v); !ok)
        return unexpected(ok.error());
    if (v.empty())
        return std::optional<AssetState>();
    return std::optional<AssetState>(std::move(v.front()));
}

Expected<std::vector<int>> AssetGateway::selectCodes(const SqlCondition& selection)
{
    std::vector<int> out;
    QSqlQuery q(m_db);
    // A forward-only query is enough for one pass; the codes come in CODIGO order.
    q.setForwardOnly(true);
    q.prepare(TableColumns(records().table(), {QStringLiteral("CODIGO")})
                  .selectSql(selection.sql(QString()), QStringLiteral("CODIGO")));
    selection.bind(q);
    if (!q.exec())
        return failed(QStringLiteral("IMBIMOBMAS"), q.lastError());
    while (q.next())
        out.push_back(q.value(0).toInt());
    return out;
}

Expected<void> AssetGateway::readRecords(const TableColumns& columns, const SqlCondition* selection,
                                         const QString& orderBy,
                                         const std::function<void(const RowValues&)>& onRow)
{
    Q_ASSERT(columns.tableName() == records().tableName());
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A null selection reads the whole table: selectSql gets an empty condition and nothing is
    // bound.
    q.prepare(columns.selectSql(selection ? selection->sql(QString()) : QString(), orderBy));
    if (selection)
        selection->bind(q);
    if (!q.exec())
        return failed(QStringLiteral("IMBIMOBMAS"), q.lastError());
    // One RowValues is refilled for every row and passed to onRow by reference, so onRow must copy
    // anything it needs after the call.
    RowValues row(columns, SqlDialect::of(m_db));
    while (q.next()) {
        row.read(q);
        onRow(row);
    }
    return {};
}

Expected<void> AssetGateway::readHistoryOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                                const SqlCondition& rows,
                                                const std::function<void(const RowValues&)>& onRow)
{
    Q_ASSERT(columns.tableName() == history().tableName());
    // History rows come ordered by code, then year, then DETAIL.
    return readDetailsOfCodes(columns, codes, rows, QStringLiteral("d.CODIGO, d.ANO, d.DETAIL"), onRow);
}

Expected<void> AssetGateway::readMovementsOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                                  const std::function<void(const RowValues&)>& onRow)
{
    Q_ASSERT(columns.tableName() == movements().tableName());
    // A condition that always holds, so every movement of the listed codes is read, in their key
    // order.
    const SqlCondition every{[](const QString&) { return QStringLiteral("1 = 1"); }, [](QSqlQuery&) {}};
    return readDetailsOfCodes(columns, codes, every,
                              QStringLiteral("d.CODIGO, d.DATA, d.CODDES, d.DIARIO, d.DOCNRO"), onRow);
}

Expected<void> AssetGateway::readDetailsOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                                const SqlCondition& rows, const QString& orderBy,
                                                const std::function<void(const RowValues&)>& onRow)
{
    // codes must be ascending: front and back give the range, and the single-pass walk only moves
    // forward. CODIGO must be the first column, because the walk reads it at position 0.
    Q_ASSERT(columns.indexOf(QStringLiteral("CODIGO")) == 0);
    if (codes.empty())
        return {};
    // Many codes filling most of their range (asset numbers are mostly consecutive) are read in one pass
    // over the rows condition, which costs less than that many lookups by code; others by lists.
    const size_t listed = 1000, chunk = 500;
    // Codes are dense when the range from first to last is at most twice their count. Example:
    // 1,500 codes from 1 to 2,000 are dense (2,000 ≤ 3,000) and more than 1,000, so one statement
    // reads every row the rows condition allows, and the walk skips the other codes. 800 codes go
    // in lists, as statements of 500 and 300.
    const bool dense = qint64(codes.back()) - codes.front() + 1 <= 2 * qint64(codes.size());
    const bool lists = codes.size() <= listed || !dense;
    RowValues row(columns, SqlDialect::of(m_db));
    // Without lists the loop runs once, with end at 0 and no IN clause.
    for (size_t start = 0; start < (lists ? codes.size() : 1); start += chunk) {
        const size_t end = lists ? std::min(codes.size(), start + chunk) : 0;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 d WHERE %3%4 ORDER BY %5")
                      .arg(columns.list(QStringLiteral("d.")), columns.tableName(),
                           lists
                               ? QStringLiteral("d.CODIGO IN (%1) AND ").arg(codeList(qsizetype(end - start)))
                               : QString(),
                           rows.sql(QStringLiteral("d.")), orderBy));
        if (lists)
            bindCodeList(q, codes, start, end);
        rows.bind(q);
        if (!q.exec())
            return failed(columns.tableName(), q.lastError());
        // Both come in code order: walk the codes along the rows.
        size_t next = 0;
        while (q.next()) {
            const int codigo = q.value(0).toInt();
            // This filter applies only to the single pass, which skips rows of codes not asked
            // for; with lists, the IN clause has already limited them.
            if (!lists) {
                while (next < codes.size() && codes[next] < codigo)
                    ++next;
                if (next == codes.size() || codes[next] != codigo)
                    continue;
            }
            row.read(q);
            onRow(row);
        }
    }
    return {};
}

Expected<void> AssetGateway::readRecordsWithHistory(
    const TableColumns& recordColumns, const TableColumns& historyColumns, const SqlCondition& selection,
    const SqlCondition& rows, const QString& orderBy,
    const std::function<void(const RowValues& record, const RowValues& row)>& onRow)
{
    Q_ASSERT(recordColumns.tableName() == records().tableName());
    Q_ASSERT(historyColumns.tableName() == history().tableName());
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Each result row holds the record's columns followed by the history row's, which is why the
    // second RowValues reads from offset recordColumns.size().
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 m JOIN %4 d ON d.CODIGO = m.CODIGO WHERE %5 AND %6 "
                             "ORDER BY %7")
                  .arg(recordColumns.list(QStringLiteral("m.")), historyColumns.list(QStringLiteral("d.")),
                       recordColumns.tableName(), historyColumns.tableName(),
                       selection.sql(QStringLiteral("m.")), rows.sql(QStringLiteral("d.")), orderBy));
    selection.bind(q);
    rows.bind(q);
    if (!q.exec())
        return failed(historyColumns.tableName(), q.lastError());
    const SqlDialect& dialect = SqlDialect::of(m_db);
    RowValues record(recordColumns, dialect), row(historyColumns, dialect);
    while (q.next()) {
        record.read(q);
        row.read(q, recordColumns.size());
        onRow(record, row);
    }
    return {};
}

Expected<void> AssetGateway::loadWhere(const std::function<QString(const QString&)>& where,
                                       const std::function<void(QSqlQuery&)>& bind, const Scope& scope,
                                       std::vector<AssetState>* out)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const bool marks = scope.marks;
    // The elements already in out are reused, with the room their movements and rows had: a run reads
    // window after window into the same vector, and allocating afresh each time costs more than the reading.
    size_t count = 0;

    // A run reads window after window with the same statements: those are prepared once and kept (on a
    // server each preparation is a round trip and a plan); the others are made for the one time.
    const bool window = scope.hasWindow();
    // Queries made for a single call live here and are freed when loadWhere returns, so the
    // pointers select hands out stay valid until then; kept statements come from prepared()
    // instead.
    std::vector<std::unique_ptr<QSqlQuery>> ownQueries;
    const auto select = [&](const QString& sql, bool kept) -> Expected<QSqlQuery*> {
        // Statements are reused only in a windowed read; without a window, even a statement marked
        // kept is made fresh.
        if (window && kept)
            return prepared(sql);
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            return unexpected(q->lastError().text());
        ownQueries.push_back(std::move(q));
        return ownQueries.back().get();
    };

    {
        // The record's columns, then (with marks) the mark's columns, then (when asked) the shown ones.
        const TableColumns& record = AssetGateway::loadedRecords();
        static const TableColumns markColumns(
            AssetGateway::marks().table(),
            {QStringLiteral("ASSINATURA"), QStringLiteral("FICHA"), QStringLiteral("FICHA_FINAL")});
        static const TableColumns shownColumns(AssetGateway::records().table(),
                                               {QStringLiteral("DESIGN"), QStringLiteral("TIPOIMOB")});
        // With a window, the marks come from their own walk of the window's codes, merged here with the
        // records; without one, from a join.
        const bool joinMarks = marks && !window;
        // Pairs of code and mark, in code order, filled by the window's own statement and merged
        // with the records as they are walked.
        std::vector<std::pair<int, CalculationMark>> windowMarks;
        if (marks && !joinMarks) {
            // With the stamp known, the database compares it: the stamp's text is not read for each mark.
            const bool stamped = !scope.markStamp.isEmpty();
            // With a stamp, the second column is 1 when the stamp matches and 0 otherwise, so the
            // text is compared in the database.
            const Expected<QSqlQuery*> selected =
                select(QStringLiteral("SELECT CODIGO, %1, FICHA, FICHA_FINAL FROM %2 "
                                      "WHERE CODIGO >= :WFirst AND CODIGO <= :WLast ORDER BY CODIGO")
                           .arg(stamped ? QStringLiteral("CASE WHEN ASSINATURA = :WStamp THEN 1 ELSE 0 END")
                                        : QStringLiteral("ASSINATURA"),
                                markColumns.tableName()),
                       true);
            if (!selected) {
                // On a failed mark or record read, out is cleared, so the caller never gets
                // elements left from an earlier read as if they were read now.
                out->clear();
                return unexpected(QStringLiteral("%1: %2").arg(markColumns.tableName(), selected.error()));
            }
            QSqlQuery& mq = **selected;
            mq.bindValue(QStringLiteral(":WFirst"), scope.codeFrom);
            mq.bindValue(QStringLiteral(":WLast"), scope.codeTo);
            if (stamped)
                mq.bindValue(QStringLiteral(":WStamp"), scope.markStamp);
            if (!mq.exec()) {
                out->clear();
                return failed(markColumns.tableName(), mq.lastError());
            }
            while (mq.next()) {
                CalculationMark m;
                m.present = true;
                if (!stamped) {
                    m.stamp = mq.value(1).toString();
                } else if (mq.value(1).toInt() == 1) {
                    m.stamp = scope.markStamp;
                } else {
                    windowMarks.emplace_back(mq.value(0).toInt(), std::move(m));
                    continue;
                }
                m.record = mq.value(2).toString();
                m.finalRecord = mq.value(3).toString();
                windowMarks.emplace_back(mq.value(0).toInt(), std::move(m));
            }
            mq.finish();
        }
        size_t nextMark = 0;
        // When marks are joined, their three columns follow the record's and the shown columns
        // come after them; without the join, the shown ones follow the record directly.
        const int markAt = record.size();
        const int shownAt = markAt + (joinMarks ? markColumns.size() : 0);
        const Expected<QSqlQuery*> selected = select(
            QStringLiteral("SELECT %1%2 FROM %3 m%4 WHERE %5 ORDER BY m.CODIGO")
                .arg(record.list(QStringLiteral("m.")) +
                         (joinMarks ? QStringLiteral(", ") + markColumns.list(QStringLiteral("k."))
                                    : QString()),
                     scope.shownColumns ? QStringLiteral(", ") + shownColumns.list(QStringLiteral("m."))
                                        : QString(),
                     record.tableName(),
                     joinMarks ? QStringLiteral(" LEFT JOIN %1 k ON k.CODIGO = m.CODIGO")
                                     .arg(markColumns.tableName())
                               : QString(),
                     where(QStringLiteral("m."))),
            true);
        if (!selected) {
            out->clear();
            return unexpected(QStringLiteral("IMBIMOBMAS: %1").arg(selected.error()));
        }
        QSqlQuery& q = **selected;
        bind(q);
        if (!q.exec()) {
            out->clear();
            return failed(QStringLiteral("IMBIMOBMAS"), q.lastError());
        }
        size_t nextSelected = 0;
        while (q.next()) {
            // selectedCodes must be ascending. The statement's ORDER BY m.CODIGO lets one forward
            // pass skip every record that was not chosen.
            if (!scope.selectedCodes.empty()) {
                // Only the chosen codes of a window read by code.
                const int codigo = q.value(0).toInt();
                while (nextSelected < scope.selectedCodes.size() &&
                       scope.selectedCodes[nextSelected] < codigo)
                    ++nextSelected;
                if (nextSelected == scope.selectedCodes.size() || scope.selectedCodes[nextSelected] != codigo)
                    continue;
            }
            // Elements left by an earlier call are overwritten in place; a new one is added only
            // when out runs short.
            if (count == out->size())
                out->emplace_back();
            AssetState& a = (*out)[count++];
            // clear keeps the vectors' capacity for this asset's details, and the mark is reset so
            // nothing from the element's previous asset remains.
            a.movements.clear();
            a.rows.clear();
            a.codigo = q.value(0).toInt();
            forEachRecordColumn(
                [&](int c, const char*, auto member) { readColumn(a.*member, q.value(c + 1), dialect); });
            a.mark = CalculationMark{};
            a.detailsRead = true;
            // windowMarks is in code order like the records, so one forward pass finds each
            // record's mark; a record without one keeps the empty mark.
            if (marks && !joinMarks) {
                while (nextMark < windowMarks.size() && windowMarks[nextMark].first < a.codigo)
                    ++nextMark;
                if (nextMark < windowMarks.size() && windowMarks[nextMark].first == a.codigo)
                    a.mark = std::move(windowMarks[nextMark++].second);
            } else if (marks && !q.value(markAt).isNull()) {
                a.mark.present = true;
                a.mark.stamp = q.value(markAt).toString();
                a.mark.record = q.value(markAt + 1).toString();
                a.mark.finalRecord = q.value(markAt + 2).toString();
            }
            if (scope.shownColumns) {
                a.design = q.value(shownAt).toString();
                a.tipoImob = q.value(shownAt + 1).toString();
            }
            // detailsWanted can turn details off for an asset; without it, every record read gets
            // them.
            if (scope.detailsWanted)
                a.detailsRead = scope.detailsWanted(a);
        }
        q.finish();
    }
    // Drops elements left from a longer earlier read.
    out->resize(count);

    // The codes whose details are read, in code order.
    std::vector<int> codes;
    codes.reserve(out->size());
    for (const AssetState& a : *out) {
        if (a.detailsRead)
            codes.push_back(a.codigo);
    }
    // There is nothing more to read when no record wants details, or when neither movements nor
    // history were asked for.
    if (codes.empty() || (!scope.movements && !scope.history))
        return {};

    // Details come in code order, like the records: walk both together, skipping the other assets.
    //
    // When the codes fill most of their range (asset numbers are mostly consecutive), the details are read
    // by that range alone, a plain walk of the details' key, and rows of other assets are skipped here.
    // When marks left out many assets, the details are read by lists of codes. Otherwise they are read
    // through a join with the selected records, written as a cross join so that SQLite walks the records
    // in code order and each record's details by their key.
    struct Slice
    {
        QString from;  // {t} stands for the detail table
        QString where; // conditions on the detail's alias d
        QString order; // the code column to order by
        std::function<void(QSqlQuery&)> bind;
        bool kept = true; // the same statement in every window (no list of codes)
    };
    std::vector<Slice> slices;
    const int firstCode = codes.front(), lastCode = codes.back();
    // Read by range when the codes fill at least half of it. Example: 15 codes from 10 to 29 give
    // 20 ≤ 30, so one range statement is kept and reused window after window.
    if (qint64(lastCode) - firstCode + 1 <= 2 * qint64(codes.size())) {
        slices.push_back({QStringLiteral("{t} d"),
                          QStringLiteral("d.CODIGO >= :WFirst AND d.CODIGO <= :WLast"),
                          QStringLiteral("d.CODIGO"), [firstCode, lastCode](QSqlQuery& q) {
                              q.bindValue(QStringLiteral(":WFirst"), firstCode);
                              q.bindValue(QStringLiteral(":WLast"), lastCode);
                          }});
    } else if (codes.size() < out->size()) {
        const size_t chunk = 500;
        for (size_t start = 0; start < codes.size(); start += chunk) {
            const size_t end = std::min(codes.size(), start + chunk);
            slices.push_back({QStringLiteral("{t} d"),
                              QStringLiteral("d.CODIGO IN (%1)").arg(codeList(qsizetype(end - start))),
                              QStringLiteral("d.CODIGO"),
                              [&codes, start, end](QSqlQuery& q) { bindCodeList(q, codes, start, end); },
                              false});
        }
    } else {
        // Every record wants details and the range is sparse: the detail rows are reached through
        // the records' own condition, so where and bind are reused with the records' alias.
        slices.push_back({QStringLiteral("IMBIMOBMAS m CROSS JOIN {t} d"),
                          QStringLiteral("d.CODIGO = m.CODIGO AND ") + where(QStringLiteral("m.")),
                          QStringLiteral("m.CODIGO"), bind});
    }
    // The asset of each detail row: walks forward through out, giving none for assets not read.
    struct Walk
    {
        std::vector<AssetState>& out;
        size_t i = 0;
        AssetState* at(int codigo)
        {
            // The walk only moves forward, so detail rows must reach it in code order across every
            // slice. They do, because the slices follow the codes in order and each one orders by
            // code.
            while (i < out.size() && out[i].codigo < codigo)
                ++i;
            if (i == out.size() || out[i].codigo != codigo || !out[i].detailsRead)
                return nullptr;
            return &out[i];
        }
    };

    // One query per slice on a detail table, its columns' first being CODIGO; onRow gets each row of an
    // asset whose details are read.
    const auto readDetails =
        [&](const TableColumns& columns, const QString& extraWhere, const QString& orderTail,
            const std::function<void(QSqlQuery&)>& extraBind,
            const std::function<void(QSqlQuery&, AssetState&)>& onRow) -> Expected<void> {
        Q_ASSERT(columns.indexOf(QStringLiteral("CODIGO")) == 0);
        Walk walk{*out};
        for (const Slice& slice : slices) {
            // Each slice orders by its code column and then by orderTail, so an asset's rows
            // arrive together and in key order; extraWhere begins with " AND" when it is not
            // empty.
            const Expected<QSqlQuery*> selected =
                select(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5, %6")
                           .arg(columns.list(QStringLiteral("d.")),
                                QString(slice.from).replace(QStringLiteral("{t}"), columns.tableName()),
                                slice.where, extraWhere, slice.order, orderTail),
                       slice.kept);
            if (!selected)
                return unexpected(QStringLiteral("%1: %2").arg(columns.tableName(), selected.error()));
            QSqlQuery& q = **selected;
            slice.bind(q);
            if (extraBind)
                extraBind(q);
            if (!q.exec())
                return failed(columns.tableName(), q.lastError());
            while (q.next()) {
                if (AssetState* a = walk.at(q.value(0).toInt()))
                    onRow(q, *a);
            }
            q.finish();
        }
        return {};
    };

    // Movements come in key order: by date, then the rest of the key.
    if (scope.movements) {
        const TableColumns& c = AssetGateway::loadedMovements();
        // These positions are resolved once, which works because loadedMovements is itself built
        // once with a fixed column list.
        static const int data = c.at("DATA"), valLiquido = c.at("VALLIQUIDO"), valIvaDed = c.at("VALIVADED"),
                         valIvaNDed = c.at("VALIVANDED");
        const Expected<void> ok =
            readDetails(c, QString(), QStringLiteral("d.DATA, d.CODDES, d.DIARIO, d.DOCNRO"), {},
                        [&](QSqlQuery& q, AssetState& a) {
                            AcquisitionMovement m;
                            m.data = dialect.toDateTime(q.value(data));
                            m.valLiquido = q.value(valLiquido).toDouble();
                            m.valIvaDed = q.value(valIvaDed).toDouble();
                            m.valIvaNDed = q.value(valIvaNDed).toDouble();
                            a.movements.push_back(m);
                        });
        if (!ok)
            return ok;
    }
    if (scope.history) {
        // Years and decree texts repeat from asset to asset: one shared copy of each instead of one per row
        // (a run holds every row of the selection in memory).
        QHash<QString, QString> shared;
        // QString shares its buffer on copy, so returning the stored copy makes every equal text
        // share one buffer.
        auto intern = [&shared](const QVariant& v) {
            QString text = v.toString();
            auto it = shared.constFind(text);
            if (it != shared.constEnd())
                return *it;
            shared.insert(text, text);
            return text;
        };
        const HistoryPositions& h = historyAt();
        // With onlyYear set, only that year's history rows are read.
        const bool oneYear = !scope.onlyYear.isEmpty();
        const Expected<void> ok = readDetails(
            history(), oneYear ? QStringLiteral(" AND d.ANO = :WAnoOnly") : QString(),
            QStringLiteral("d.ANO, d.DETAIL"),
            [&](QSqlQuery& q) {
                if (oneYear)
                    q.bindValue(QStringLiteral(":WAnoOnly"), scope.onlyYear);
            },
            [&](QSqlQuery& q, AssetState& a) {
                // An asset's first row reserves room for 16 rows, saving reallocations while its
                // rows are added.
                if (a.rows.empty())
                    a.rows.reserve(16);
                HistoryRow r;
                r.ano = intern(q.value(h.ano));
                r.detail = q.value(h.detail).toInt();
                r.normLeg = q.value(h.normLeg).toInt();
                const QVariant descri = q.value(h.normLegDescri);
                if (!descri.isNull())
                    r.normLegDescri = intern(descri);
                r.exercTaxa = optDouble(q.value(h.exercTaxa));
                r.exercNewTaxa = optDouble(q.value(h.exercNewTaxa));
                r.duodecimos = optInt(q.value(h.duodecimos));
                r.valorActual = optDouble(q.value(h.valorActual));
                r.exercValor = optDouble(q.value(h.exercValor));
                r.acumValor = optDouble(q.value(h.acumValor));
                r.acumValLiq = optDouble(q.value(h.acumValLiq));
                r.taxaPerd = optDouble(q.value(h.taxaPerd));
                a.rows.push_back(std::move(r));
            });
        if (!ok)
            return ok;
    }
    return {};
}

Expected<QSqlQuery*> AssetGateway::statement(const QString& key, const std::function<QString()>& sql)
{
    const Expected<QSqlQuery*> q = prepared(key, sql);
    // The error begins with the SQL text, built again by sql(), followed by the preparation's
    // message.
    if (!q)
        return unexpected(QStringLiteral("%1: %2").arg(sql(), q.error()));
    return q;
}

Expected<int> AssetGateway::recordCount()
{
    QSqlQuery q(m_db);
    // A failed exec and a missing result row both end as the same error.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(records().tableName())) || !q.next())
        return failed(records().tableName(), q.lastError());
    return q.value(0).toInt();
}

Expected<QDateTime> AssetGateway::firstMovementDate()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT MIN(DATA) FROM %1").arg(movements().tableName())))
        return failed(movements().tableName(), q.lastError());
    // With no movements, MIN gives NULL and the result is an invalid date, not an error.
    if (!q.next() || q.value(0).isNull())
        return QDateTime();
    return SqlDialect::of(m_db).toDateTime(q.value(0));
}

Expected<QDateTime> AssetGateway::firstMovementDate(int codigo)
{
    Expected<QSqlQuery*> q = run(
        QStringLiteral("SELECT MIN(DATA) FROM %1 WHERE CODIGO = ?").arg(movements().tableName()), {codigo});
    if (!q)
        return unexpected(q.error());
    QDateTime first;
    if ((*q)->next() && !(*q)->value(0).isNull())
        first = SqlDialect::of(m_db).toDateTime((*q)->value(0));
    (*q)->finish();
    return first;
}

Expected<void> AssetGateway::begin()
{
    if (!m_db.transaction())
        return failed(QStringLiteral("BEGIN"), m_db.lastError());
    return {};
}

Expected<void> AssetGateway::commit()
{
    // Queued rows and records are written before the commit. If that or the commit itself fails,
    // the transaction is rolled back and the error is returned.
    if (const Expected<void> flushed = flush(); !flushed) {
        m_db.rollback();
        return flushed;
    }
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        return failed(QStringLiteral("COMMIT"), e);
    }
    return {};
}

void AssetGateway::rollback()
{
    // Queued writes are dropped along with the transaction, so a later flush can never send them
    // into another one.
    m_queuedRows.clear();
    m_queuedRecords.clear();
    m_db.rollback();
}

bool AssetGateway::marksAvailable()
{
    // The company's schema steps make the table with its triggers, or neither: the table alone says both
    // are there.
    if (!m_marksAvailable)
        m_marksAvailable = SqlDialect::of(m_db).tableExists(m_db, marks().tableName());
    return *m_marksAvailable;
}

Expected<void> AssetGateway::writeMarks(const std::vector<std::pair<int, CalculationMark>>& marks,
                                        const std::vector<int>& replaced)
{
    // The assets' own writes go first: their rows' triggers clear marks.
    if (const Expected<void> flushed = flush(); !flushed)
        return flushed;
    const TableColumns& c = AssetGateway::marks();
    static const int codigo = c.at("CODIGO"), stamp = c.at("ASSINATURA"), record = c.at("FICHA"),
                     finalRecord = c.at("FICHA_FINAL");
    // Many rows per statement: a statement's round trip costs more than its rows.
    const size_t deleteChunk = 500, insertChunk = 100;
    // Replaced codes are deleted in statements of up to 500 codes and marks inserted in statements
    // of up to 100 rows. statementEnd limits each to a few sizes, and each size is prepared once
    // under its own key.
    for (size_t start = 0, end = 0; start < replaced.size(); start = end) {
        end = statementEnd(start, replaced.size(), deleteChunk);
        const qsizetype n = qsizetype(end - start);
        const Expected<QSqlQuery*> q = statement(QStringLiteral("marks:delete:%1").arg(n), [&] {
            return QStringLiteral("DELETE FROM %1 WHERE CODIGO IN (%2)").arg(c.tableName(), placeholders(n));
        });
        if (!q)
            return unexpected(q.error());
        for (size_t i = start; i < end; ++i)
            (*q)->bindValue(int(i - start), replaced[i]);
        if (!(*q)->exec())
            return failed(c.tableName(), (*q)->lastError());
    }
    for (size_t start = 0, end = 0; start < marks.size(); start = end) {
        end = statementEnd(start, marks.size(), insertChunk);
        const int n = int(end - start);
        const Expected<QSqlQuery*> q =
            statement(QStringLiteral("marks:insert:%1").arg(n), [&] { return c.insertSql(n); });
        if (!q)
            return unexpected(q.error());
        for (size_t i = start; i < end; ++i) {
            // Each row's values start at i times the descriptor's column count, with the column's
            // position added: n rows laid out one after another in the descriptor's order.
            const int base = int(i - start) * c.size();
            (*q)->bindValue(base + codigo, marks[i].first);
            (*q)->bindValue(base + stamp, marks[i].second.stamp);
            (*q)->bindValue(base + record, marks[i].second.record);
            (*q)->bindValue(base + finalRecord, marks[i].second.finalRecord);
        }
        if (!(*q)->exec())
            return failed(c.tableName(), (*q)->lastError());
    }
    return {};
}

bool AssetGateway::differs(const AssetState& before, const AssetState& after)
{
    // True when any record column changed or the history rows differ in any way.
    return changedRecordColumns(before, after) != 0 || before.rows != after.rows;
}

Expected<void> AssetGateway::write(const AssetState& before, const AssetState& after)
{
    // The history rows are written before the record, and a failure there stops before the record
    // is touched.
    if (const Expected<void> ok = writeRows(before, after); !ok)
        return ok;
    return writeRecord(before, after);
}

namespace {

// The record columns of mask (forEachRecordColumn's bits) as a descriptor with CODIGO last, the key of
// updateSql: "UPDATE IMBIMOBMAS SET A = ?, B = ? WHERE CODIGO = ?".
TableColumns changedColumns(unsigned mask)
{
    // Example: a mask with bits 0 and 2 set gives the first and third record columns, then CODIGO.
    QStringList names;
    forEachRecordColumn([&](int c, const char* name, auto) {
        if (mask & (1u << c))
            names << QLatin1String(name);
    });
    names << QStringLiteral("CODIGO");
    return TableColumns(AssetGateway::records().table(), names);
}

// "A = ?, B = ?" of the columns of mask.
QString changedAssignments(unsigned mask)
{
    QStringList sets;
    forEachRecordColumn([&](int c, const char* name, auto) {
        if (mask & (1u << c))
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(name));
    });
    return sets.join(QStringLiteral(", "));
}

} // namespace

Expected<void> AssetGateway::writeRecord(const AssetState& before, const AssetState& after)
{
    const unsigned mask = changedRecordColumns(before, after);
    if (mask == 0)
        return {};
    // In queued mode, only the code and the record columns are copied, not the movements or rows;
    // the update waits for flush.
    if (m_queued) {
        AssetState values;
        values.codigo = after.codigo;
        forEachRecordColumn([&](int, const char*, auto member) { values.*member = after.*member; });
        m_queuedRecords.emplace_back(mask, std::move(values));
        return {};
    }
    return updateRecord(mask, after);
}

Expected<void> AssetGateway::updateRecord(unsigned mask, const AssetState& values)
{
    // One statement for each set of changed columns, kept under a key that holds the mask.
    const QString key = QStringLiteral("record:%1").arg(mask);
    const Expected<QSqlQuery*> q =
        statement(key, [&] { return changedColumns(mask).updateSql({QStringLiteral("CODIGO")}); });
    if (!q)
        return unexpected(q.error());
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // The mask's columns are bound in forEachRecordColumn order, then CODIGO last for the WHERE.
    int pos = 0;
    forEachRecordColumn([&](int c, const char*, auto member) {
        if (mask & (1u << c))
            (*q)->bindValue(pos++, bindColumn(values.*member, dialect));
    });
    (*q)->bindValue(pos, values.codigo);
    if (!(*q)->exec())
        return failed(QStringLiteral("IMBIMOBMAS %1").arg(values.codigo), (*q)->lastError());
    ++m_counts.recordsUpdated;
    return {};
}

Expected<void> AssetGateway::flush()
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // Many rows per statement: a statement's round trip and its execution cost more than its rows.
    const size_t perStatement = 100;

    const TableColumns& h = history();
    // Queued history rows go in multi-row inserts of up to 100 rows each; pos runs across every
    // value of every row in the statement.
    for (size_t start = 0, end = 0; start < m_queuedRows.size(); start = end) {
        end = statementEnd(start, m_queuedRows.size(), perStatement);
        const int n = int(end - start);
        const Expected<QSqlQuery*> q =
            statement(QStringLiteral("rows:insert:%1").arg(n), [&] { return h.insertSql(n); });
        // On a failure both queues are emptied, so a later flush cannot write the same rows again.
        if (!q) {
            m_queuedRows.clear();
            m_queuedRecords.clear();
            return unexpected(q.error());
        }
        int pos = 0;
        for (size_t i = start; i < end; ++i) {
            for (const QVariant& v : historyValues(m_queuedRows[i].first, m_queuedRows[i].second))
                (*q)->bindValue(pos++, v);
        }
        if (!(*q)->exec()) {
            const QSqlError e = (*q)->lastError();
            m_queuedRows.clear();
            m_queuedRecords.clear();
            return failed(h.tableName(), e);
        }
        m_counts.rowsInserted += n;
    }
    m_queuedRows.clear();

    // Records with the same changed columns together, in order of first appearance.
    std::vector<unsigned> masks;
    // Records are grouped by their mask, and masks keeps the order in which each mask first
    // appeared.
    QHash<unsigned, std::vector<size_t>> groups;
    for (size_t i = 0; i < m_queuedRecords.size(); ++i) {
        auto it = groups.find(m_queuedRecords[i].first);
        if (it == groups.end()) {
            masks.push_back(m_queuedRecords[i].first);
            it = groups.insert(m_queuedRecords[i].first, {});
        }
        it->push_back(i);
    }
    Expected<void> result;
    for (const unsigned mask : masks) {
        const std::vector<size_t>& members = groups.value(mask);
        QStringList columns;
        forEachRecordColumn([&](int c, const char* name, auto) {
            if (mask & (1u << c))
                columns << QLatin1String(name);
        });
        for (size_t start = 0, end = 0; result && start < members.size(); start = end) {
            end = statementEnd(start, members.size(), perStatement);
            const int n = int(end - start);
            const QString sql =
                dialect.updateFromValuesSql(records().table(), QStringLiteral("CODIGO"), columns, n);
            // An empty SQL means the dialect has no multi-row update, so records go one at a time
            // through updateRecord.
            if (sql.isEmpty()) {
                // An engine without it: one update per record.
                for (size_t i = start; result && i < end; ++i)
                    result = updateRecord(mask, m_queuedRecords[members[i]].second);
                continue;
            }
            const Expected<QSqlQuery*> q =
                statement(QStringLiteral("records:values:%1:%2").arg(mask).arg(n), [&] { return sql; });
            if (!q) {
                result = unexpected(q.error());
                break;
            }
            int pos = 0;
            // Each record binds its CODIGO first, then its changed values in column order.
            for (size_t i = start; i < end; ++i) {
                const AssetState& values = m_queuedRecords[members[i]].second;
                (*q)->bindValue(pos++, values.codigo);
                forEachRecordColumn([&](int c, const char*, auto member) {
                    if (mask & (1u << c))
                        (*q)->bindValue(pos++, bindColumn(values.*member, dialect));
                });
            }
            if (!(*q)->exec()) {
                result = failed(records().tableName(), (*q)->lastError());
                break;
            }
            m_counts.recordsUpdated += n;
        }
        if (!result)
            break;
    }
    // The queue is emptied whether or not every group was written.
    m_queuedRecords.clear();
    return result;
}

Expected<void> AssetGateway::writeRecords(const std::vector<std::pair<AssetState, AssetState>>& changes)
{
    // The changes grouped by their columns and new values, in order of first appearance: after a year's
    // first run, a run again moves the same date of nearly every asset.
    QHash<QByteArray, std::vector<size_t>> groups;
    std::vector<QByteArray> order;
    for (size_t i = 0; i < changes.size(); ++i) {
        // Unchanged pairs are skipped. The key joins the mask with each changed column's new
        // value, so the members of a group share both their columns and their values.
        const unsigned mask = changedRecordColumns(changes[i].first, changes[i].second);
        if (mask == 0)
            continue;
        QByteArray key = QByteArray::number(mask);
        forEachRecordColumn([&](int c, const char*, auto member) {
            if (mask & (1u << c))
                key += '|' + changeKey(changes[i].second.*member);
        });
        auto it = groups.find(key);
        if (it == groups.end()) {
            order.push_back(key);
            it = groups.insert(key, {});
        }
        it->push_back(i);
    }
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const size_t chunk = 500;
    for (const QByteArray& key : order) {
        const std::vector<size_t>& members = groups.value(key);
        // All members share the same new values, so the first member's values are bound once for
        // the whole IN list. Example: 300 assets moving one date to the same value form one group,
        // written as statements of 256, 32, 8 and 4 codes.
        const AssetState& values = changes[members.front()].second;
        const unsigned mask = changedRecordColumns(changes[members.front()].first, values);
        for (size_t start = 0, end = 0; start < members.size(); start = end) {
            end = statementEnd(start, members.size(), chunk);
            const Expected<QSqlQuery*> q =
                statement(QStringLiteral("records:%1:%2").arg(mask).arg(end - start), [&] {
                    return QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO IN (%3)")
                        .arg(records().tableName(), changedAssignments(mask),
                             placeholders(qsizetype(end - start)));
                });
            if (!q)
                return unexpected(q.error());
            int pos = 0;
            forEachRecordColumn([&](int c, const char*, auto member) {
                if (mask & (1u << c))
                    (*q)->bindValue(pos++, bindColumn(values.*member, dialect));
            });
            for (size_t i = start; i < end; ++i)
                (*q)->bindValue(pos++, changes[members[i]].second.codigo);
            if (!(*q)->exec())
                return failed(QStringLiteral("IMBIMOBMAS"), (*q)->lastError());
            m_counts.recordsUpdated += int(end - start);
        }
    }
    return {};
}

Expected<void> AssetGateway::updateRecord(const RowValues& values)
{
    const TableColumns& c = values.columns();
    Q_ASSERT(c.tableName() == records().tableName());
    const Expected<QSqlQuery*> q =
        statement(QStringLiteral("update:") + c.list(), [&] { return c.updateSql(); });
    if (!q)
        return unexpected(q.error());
    values.bindUpdate(**q);
    if (!(*q)->exec())
        return failed(QStringLiteral("IMBIMOBMAS %1").arg(values.value(QStringLiteral("CODIGO")).toInt()),
                      (*q)->lastError());
    return {};
}

Expected<bool> AssetGateway::historyRowExists(int codigo, const QString& ano, int detail)
{
    // Looks the row up by the history key, in the order CODIGO, ANO, DETAIL.
    const Expected<std::optional<RowValues>> row = find(history(), {codigo, ano, detail});
    if (!row)
        return unexpected(row.error());
    return row->has_value();
}

Expected<void> AssetGateway::writeRows(const AssetState& before, const AssetState& after)
{
    std::vector<const HistoryRow*> deleted, inserted, changed;
    auto b = before.rows.begin(), a = after.rows.begin();
    // Both lists must be in keyLess order. Example: before (2020,1),(2021,1) and after
    // (2021,1),(2022,1) give (2020,1) deleted, (2021,1) updated only if its values differ, and
    // (2022,1) inserted.
    while (b != before.rows.end() || a != after.rows.end()) {
        if (a == after.rows.end() || (b != before.rows.end() && keyLess(*b, *a))) {
            deleted.push_back(&*b++);
        } else if (b == before.rows.end() || keyLess(*a, *b)) {
            inserted.push_back(&*a++);
        } else {
            if (!(*a == *b))
                changed.push_back(&*a);
            ++a;
            ++b;
        }
    }

    const TableColumns& c = history();
    const QStringList& key = historyKey();
    // Positions of the columns an update sets, in updateSql's order (the key's come last).
    static const std::vector<int> setOrder = [&] {
        std::vector<int> v;
        for (int i = 0; i < c.size(); ++i)
            if (!key.contains(c.names().at(i)))
                v.push_back(i);
        for (const QString& k : key)
            v.push_back(c.indexOf(k));
        return v;
    }();
    const int codigo = after.codigo;
    // deleteSql(key) holds only the three key placeholders, so they are bound by position from 0.
    const auto bindKey = [&](QSqlQuery& q, const HistoryRow& r) {
        q.bindValue(0, codigo);
        q.bindValue(1, r.ano);
        q.bindValue(2, r.detail);
    };
    if (const Expected<void> ok = forEachRow(
            QStringLiteral("row:delete"), [&] { return c.deleteSql(key); }, codigo, deleted, bindKey,
            &m_counts.rowsDeleted);
        !ok)
        return ok;
    if (const Expected<void> ok = forEachRow(
            QStringLiteral("row:update"), [&] { return c.updateSql(key); }, codigo, changed,
            [&](QSqlQuery& q, const HistoryRow& r) {
                const QVariantList v = historyValues(codigo, r);
                for (size_t pos = 0; pos < setOrder.size(); ++pos)
                    q.bindValue(int(pos), v.at(setOrder[pos]));
            },
            &m_counts.rowsUpdated);
        !ok)
        return ok;
    // In queued mode, deletes and updates run now and only inserts wait for flush.
    if (m_queued) {
        for (const HistoryRow* r : inserted)
            m_queuedRows.emplace_back(codigo, *r);
        return {};
    }
    return forEachRow(
        QStringLiteral("row:insert"), [&] { return c.insertSql(); }, codigo, inserted,
        [&](QSqlQuery& q, const HistoryRow& r) {
            const QVariantList v = historyValues(codigo, r);
            for (int pos = 0; pos < v.size(); ++pos)
                q.bindValue(pos, v.at(pos));
        },
        &m_counts.rowsInserted);
}

Expected<void> AssetGateway::forEachRow(const QString& key, const std::function<QString()>& sql, int codigo,
                                        const std::vector<const HistoryRow*>& rows,
                                        const std::function<void(QSqlQuery&, const HistoryRow&)>& bind,
                                        int* counter)
{
    if (rows.empty())
        return {};
    // One statement per key, bound and executed once for each row; the counter rises by one per
    // row written, and an error names the code and the row's year.
    const Expected<QSqlQuery*> q = statement(key, sql);
    if (!q)
        return unexpected(q.error());
    for (const HistoryRow* r : rows) {
        bind(**q, *r);
        if (!(*q)->exec())
            return failed(QStringLiteral("IMBIMOBREINT %1/%2").arg(codigo).arg(r->ano), (*q)->lastError());
        ++*counter;
    }
    return {};
}
