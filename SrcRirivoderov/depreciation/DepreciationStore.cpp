// Persistence of the engine: set-based reads and writes of what changed.
#include "SrcRirivoderov/depreciation/DepreciationStore.h"

#include "platform/data/SqlCondition.h"
#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QVariant>
#include <algorithm>

namespace {

// SQL NULL becomes an empty optional, so a column that was NULL stays apart from one holding 0 and
// can be written back as NULL.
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

// An empty optional binds as a null QVariant of the column's type, so the driver writes NULL
// rather than 0; optInt and optText above and bindInt and bindText below follow the same rule.
QVariant bindDouble(const std::optional<double>& v)
{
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
    // 17 significant digits give distinct keys for distinct doubles, so two changes share a key
    // only when their values are bit for bit equal; "~" stands for a missing value.
    return v ? QByteArray::number(*v, 'g', 17) : QByteArray("~");
}

QByteArray changeKey(const std::optional<QString>& v)
{
    // The leading quote keeps a text that is itself "~" apart from a missing text.
    return v ? '\'' + v->toUtf8() : QByteArray("~");
}

QByteArray changeKey(const QDateTime& v)
{
    // Dates key by milliseconds since the epoch; an invalid date keys as "~", like a missing
    // value.
    return v.isValid() ? QByteArray::number(v.toMSecsSinceEpoch()) : QByteArray("~");
}

// ":WCod0, :WCod1, ...": n named placeholders for a list of codes (queries that also hold the selection's
// and the year's named ones, which Qt cannot mix with positional ones).
QString codeList(qsizetype n)
{
    // For n = 3 this gives ":WCod0, :WCod1, :WCod2".
    QStringList l;
    for (qsizetype i = 0; i < n; ++i)
        l << QStringLiteral(":WCod%1").arg(i);
    return l.join(QStringLiteral(", "));
}

void bindCodeList(QSqlQuery& q, const std::vector<int>& codes, size_t from, size_t to)
{
    // Names count from zero within the chunk, matching codeList(to - from): for from = 200 and to
    // = 203, codes[200] binds to :WCod0 and codes[202] to :WCod2.
    for (size_t i = from; i < to; ++i)
        q.bindValue(QStringLiteral(":WCod%1").arg(i - from), codes[i]);
}

// "?, ?, ?": n positional placeholders.
QString placeholders(qsizetype n)
{
    // For n = 3 this gives "?, ?, ?"; for n = 0 it gives an empty string.
    return n > 0 ? QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?') : QString();
}

QString failure(const QString& what, const QSqlError& e)
{
    return QStringLiteral("%1: %2").arg(what, e.text());
}

// forEachRecordColumn hands each member pointer's type to these overloads: doubles and texts bind
// as values or typed nulls, and dates go through the dialect's dateValue.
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
    // ANO compares as text, then DETAIL as a number; writeRows' merge needs both row lists sorted
    // in this order.
    return a.ano < b.ano || (a.ano == b.ano && a.detail < b.detail);
}

// The first three names are the key; writeRows binds keys from position 0 and the other columns
// from position 3 in this same order, so any reordering here has to be matched in bindValues.
const char* const historyColumnNames[] = {
    "CODIGO",     "ANO",         "DETAIL",      "NORMLEG",    "NORMLEG_DESCRI", "EXERC_TAXA", "EXERC_NEWTAXA",
    "DUODECIMOS", "VALORACTUAL", "EXERC_VALOR", "ACUM_VALOR", "ACUM_VALLIQ",    "TAXAPERD"};

// The history columns, each with the qualifier in front ("r." or empty).
QString historyColumns(const QString& qualifier = {})
{
    // With qualifier "d." this gives "d.CODIGO, d.ANO, d.DETAIL, ...".
    QStringList l;
    for (const char* c : historyColumnNames)
        l << qualifier + QLatin1String(c);
    return l.join(QStringLiteral(", "));
}

} // namespace

DepreciationStore::DepreciationStore(QSqlDatabase db) : m_db(db) {}

DepreciationStore::~DepreciationStore()
{
    // Drops the cached prepared queries in the destructor body, before any member is destroyed.
    m_statements.clear();
}

// The row with REGISTO = 1 wins as soon as it is met. Otherwise the first row in REGISTO order
// gives the value, and no rows gives 0. A failed query also returns 0 and sets error. A NULL
// DIFPERC reads as 0.
double DepreciationStore::readImbParGer(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT REGISTO, DIFPERC FROM IMBPARGER ORDER BY REGISTO"))) {
        if (error)
            *error = failure(QStringLiteral("IMBPARGER"), q.lastError());
        return 0;
    }
    std::optional<double> first;
    while (q.next()) {
        const double difPerc = q.value(1).toDouble();
        if (!q.value(0).isNull() && q.value(0).toInt() == 1)
            return difPerc;
        if (!first)
            first = difPerc;
    }
    return first.value_or(0.0);
}

// Same choice as readImbParGer, with the year trimmed. A failed query returns an empty string and
// reports nothing, so the caller cannot tell it apart from a table without rows.
QString DepreciationStore::readStartYear(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT REGISTO, ANOARRANQUE FROM IMBPARGER ORDER BY REGISTO")))
        return {};
    QString first;
    bool any = false;
    while (q.next()) {
        const QString year = q.value(1).toString().trimmed();
        if (!q.value(0).isNull() && q.value(0).toInt() == 1)
            return year;
        if (!any)
            first = year;
        any = true;
    }
    return first;
}

bool DepreciationStore::load(const SqlCondition& selection, const Scope& scope,
                             std::vector<AssetState>* out, QString* error)
{
    // An inverted range (codeTo < codeFrom) turns the window off, so the whole selection is read.
    const bool window = scope.codeTo >= scope.codeFrom;
    return loadWhere(
        [&](const QString& qualifier) {
            // The same qualifier goes to the record query and to the cross-join slice in
            // loadWhere, so in both the selection and the window apply to alias m.
            QString where = selection.sql(qualifier);
            if (window)
                where +=
                    QStringLiteral(" and %1CODIGO >= :WWindow1 and %1CODIGO <= :WWindow2").arg(qualifier);
            return where;
        },
        [&](QSqlQuery& q) {
            selection.bind(q);
            if (window) {
                q.bindValue(QStringLiteral(":WWindow1"), scope.codeFrom);
                q.bindValue(QStringLiteral(":WWindow2"), scope.codeTo);
            }
        },
        scope, out, error);
}

bool DepreciationStore::loadCodes(const std::vector<int>& codes, const Scope& scope,
                                  std::vector<AssetState>* out, QString* error)
{
    out->clear();
    // Each chunk gets its own named list of at most 200 codes. loadWhere reuses and resizes its
    // output, so each chunk reads into a local vector and is then moved out. The final sort puts
    // the assets in code order even when the given codes were not sorted.
    const size_t chunk = 200;
    for (size_t start = 0; start < codes.size(); start += chunk) {
        const size_t end = std::min(codes.size(), start + chunk);
        std::vector<AssetState> part;
        const QString list = codeList(qsizetype(end - start));
        const bool ok = loadWhere(
            [&](const QString& qualifier) { return qualifier + QStringLiteral("CODIGO IN (%1)").arg(list); },
            [&](QSqlQuery& q) {
                bindCodeList(q, codes, start, end);
            },
            scope, &part, error);
        if (!ok)
            return false;
        for (AssetState& a : part)
            out->push_back(std::move(a));
    }
    std::sort(out->begin(), out->end(),
              [](const AssetState& a, const AssetState& b) { return a.codigo < b.codigo; });
    return true;
}

bool DepreciationStore::loadOne(int codigo, AssetState* out, QString* error)
{
    std::vector<AssetState> v;
    // Reads with a default Scope, so what details come with the asset depends on Scope's default
    // members.
    if (!loadCodes({codigo}, Scope{}, &v, error))
        return false;
    // A code with no record clears error and returns false, so the caller can tell a missing asset
    // (empty error) from a failed query.
    if (v.empty()) {
        if (error)
            error->clear();
        return false;
    }
    *out = std::move(v.front());
    return true;
}

bool DepreciationStore::selectCodes(const SqlCondition& selection, std::vector<int>* out, QString* error)
{
    out->clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The selection's SQL gets an empty qualifier because the query has no alias. The result of
    // prepare is not checked, so a bad statement shows up as the exec failure below.
    q.prepare(
        QStringLiteral("SELECT CODIGO FROM IMBIMOBMAS WHERE %1 ORDER BY CODIGO").arg(selection.sql(QString())));
    selection.bind(q);
    if (!q.exec()) {
        if (error)
            *error = failure(QStringLiteral("IMBIMOBMAS"), q.lastError());
        return false;
    }
    while (q.next())
        out->push_back(q.value(0).toInt());
    return true;
}

// Reads in two phases. First the records in code order, reusing elements of out. Then, if asked
// for, movements and history rows, matched to their records by walking both lists in code order.
// On any failed query it returns false with error set.
bool DepreciationStore::loadWhere(const std::function<QString(const QString&)>& where,
                                  const std::function<void(QSqlQuery&)>& bind, const Scope& scope,
                                  std::vector<AssetState>* out, QString* error)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // With marks, the record query left joins IMBCALCMARCA and gets columns 12 to 14; a NULL
    // ASSINATURA means the asset has no mark row.
    const bool marks = scope.marks;
    // The elements already in out are reused, with the room their movements and rows had: a run reads
    // window after window into the same vector, and allocating afresh each time costs more than the reading.
    size_t count = 0;

    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT m.CODIGO, m.TAXAACTUAL, m.VALAQUI, m.VALORACTUAL, m.VALAMORACUM, "
                                 "m.VALAREINT, m.TOTREINT, m.DATAULTAMOR, m.DATAULTREAV, m.DATAULTAQUI, "
                                 "m.SUMUL_EXERC, m.SUMUL_VALLIQ%1 FROM IMBIMOBMAS m%2 WHERE %3 ORDER BY m.CODIGO")
                      .arg(marks ? QStringLiteral(", k.ASSINATURA, k.FICHA, k.FICHA_FINAL") : QString(),
                           marks ? QStringLiteral(" LEFT JOIN IMBCALCMARCA k ON k.CODIGO = m.CODIGO") : QString(),
                           where(QStringLiteral("m."))));
        bind(q);
        if (!q.exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBIMOBMAS"), q.lastError());
            out->clear();
            return false;
        }
        while (q.next()) {
            // Grows only when this read has more records than the last one; reused elements keep
            // their vectors' capacity after the clears below.
            if (count == out->size())
                out->emplace_back();
            AssetState& a = (*out)[count++];
            a.movements.clear();
            a.rows.clear();
            a.codigo = q.value(0).toInt();
            a.taxaActual = optDouble(q.value(1));
            a.valAqui = optDouble(q.value(2));
            a.valorActual = optDouble(q.value(3));
            a.valAmorAcum = optDouble(q.value(4));
            a.valAReint = optDouble(q.value(5));
            a.totReint = optText(q.value(6));
            a.dataUltAmor = dialect.toDateTime(q.value(7));
            a.dataUltReav = dialect.toDateTime(q.value(8));
            a.dataUltAqui = dialect.toDateTime(q.value(9));
            a.sumulExerc = optDouble(q.value(10));
            a.sumulValLiq = optDouble(q.value(11));
            // Reset on every row, since a reused element may still hold the mark of an earlier
            // window.
            a.mark = CalculationMark{};
            // Details are read by default; a detailsWanted callback can exclude an asset, whose
            // details Walk then skips.
            a.detailsRead = true;
            if (marks && !q.value(12).isNull()) {
                a.mark.present = true;
                a.mark.stamp = q.value(12).toString();
                a.mark.record = q.value(13).toString();
                a.mark.finalRecord = q.value(14).toString();
            }
            if (scope.detailsWanted)
                a.detailsRead = scope.detailsWanted(a);
        }
    }
    // Drops the elements left over from a larger earlier read.
    out->resize(count);

    // The codes whose details are read, in code order.
    std::vector<int> codes;
    codes.reserve(out->size());
    for (const AssetState& a : *out) {
        if (a.detailsRead)
            codes.push_back(a.codigo);
    }
    // Nothing further to read when no asset wants details or the scope asks for neither movements
    // nor history.
    if (codes.empty() || (!scope.movements && !scope.history))
        return true;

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
    };
    std::vector<Slice> slices;
    const int firstCode = codes.front(), lastCode = codes.back();
    // Density test. Codes 100 to 399 with 200 of them selected give a range of 300 ≤ 400, so one
    // range scan. 100 codes spread over 1000 fail the test.
    if (qint64(lastCode) - firstCode + 1 <= 2 * qint64(codes.size())) {
        slices.push_back({QStringLiteral("{t} d"), QStringLiteral("d.CODIGO >= :WFirst AND d.CODIGO <= :WLast"),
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
                              [&codes, start, end](QSqlQuery& q) { bindCodeList(q, codes, start, end); }});
        }
    } else {
        // Every record is wanted here, so the details are joined to the records under the same
        // condition and binding as the record query. The window placeholders, when present, are
        // bound again by bind.
        slices.push_back({QStringLiteral("IMBIMOBMAS m CROSS JOIN {t} d"),
                          QStringLiteral("d.CODIGO = m.CODIGO AND ") + where(QStringLiteral("m.")),
                          QStringLiteral("m.CODIGO"), bind});
    }
    // The asset of each detail row: walks forward through out, giving none for assets not read.
    struct Walk
    {
        std::vector<AssetState>& out;
        size_t i = 0;
        // i only moves forward, so detail rows must reach at() in ascending code order across all
        // slices. The range slice, the ascending code chunks and the join ordered by m.CODIGO all
        // give that order. It returns nullptr for codes with no record or with detailsRead false,
        // such as other assets caught by a range scan.
        AssetState* at(int codigo)
        {
            while (i < out.size() && out[i].codigo < codigo)
                ++i;
            if (i == out.size() || out[i].codigo != codigo || !out[i].detailsRead)
                return nullptr;
            return &out[i];
        }
    };

    // Movements come in key order: by date, then the rest of the key.
    // One query per slice on a detail table; onRow gets each row of an asset whose details are read.
    const auto readDetails = [&](const QString& table, const QString& columns, const QString& extraWhere,
                                 const QString& orderTail, const std::function<void(QSqlQuery&)>& extraBind,
                                 const std::function<void(QSqlQuery&, AssetState&)>& onRow) {
        // A fresh Walk for each table, because movements and history each walk out from its start.
        Walk walk{*out};
        for (const Slice& slice : slices) {
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            // For movements over a range this becomes "SELECT d.CODIGO, ... FROM IMBIMOBAQUIS d
            // WHERE d.CODIGO >= :WFirst AND d.CODIGO <= :WLast ORDER BY d.CODIGO, d.DATA, ...".
            // Column 0 must be the code, since Walk reads it.
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5, %6")
                          .arg(columns, QString(slice.from).replace(QStringLiteral("{t}"), table), slice.where,
                               extraWhere, slice.order, orderTail));
            slice.bind(q);
            // The movements read passes no extra binding, hence the check.
            if (extraBind)
                extraBind(q);
            if (!q.exec()) {
                if (error)
                    *error = failure(table, q.lastError());
                // Returns at the first failed slice; the details already appended stay in out, and
                // loadWhere returns false.
                return false;
            }
            while (q.next()) {
                if (AssetState* a = walk.at(q.value(0).toInt()))
                    onRow(q, *a);
            }
        }
        return true;
    };

    // Movements come in key order: by date, then the rest of the key.
    if (scope.movements &&
        !readDetails(QStringLiteral("IMBIMOBAQUIS"),
                     QStringLiteral("d.CODIGO, d.DATA, d.VALLIQUIDO, d.VALIVADED, d.VALIVANDED"), QString(),
                     QStringLiteral("d.DATA, d.CODDES, d.DIARIO, d.DOCNRO"), {}, [&](QSqlQuery& q, AssetState& a) {
                         // Appended in query order, so each asset's movements end up ordered by
                         // date, then CODDES, DIARIO and DOCNRO.
                         AcquisitionMovement m;
                         m.data = dialect.toDateTime(q.value(1));
                         m.valLiquido = q.value(2).toDouble();
                         m.valIvaDed = q.value(3).toDouble();
                         m.valIvaNDed = q.value(4).toDouble();
                         a.movements.push_back(m);
                     }))
        return false;
    if (scope.history) {
        // Years and decree texts repeat from asset to asset: one shared copy of each instead of one per row
        // (a run holds every row of the selection in memory).
        QHash<QString, QString> shared;
        // Equal texts come back as the same stored QString, so every row of one year shares a
        // single copy of its text.
        auto intern = [&shared](const QVariant& v) {
            QString text = v.toString();
            auto it = shared.constFind(text);
            if (it != shared.constEnd())
                return *it;
            shared.insert(text, text);
            return text;
        };
        // A non-empty onlyYear restricts the history rows to that ANO.
        const bool oneYear = !scope.onlyYear.isEmpty();
        const bool ok = readDetails(
            QStringLiteral("IMBIMOBREINT"), historyColumns(QStringLiteral("d.")),
            oneYear ? QStringLiteral(" AND d.ANO = :WAnoOnly") : QString(), QStringLiteral("d.ANO, d.DETAIL"),
            [&](QSqlQuery& q) {
                if (oneYear)
                    q.bindValue(QStringLiteral(":WAnoOnly"), scope.onlyYear);
            },
            [&](QSqlQuery& q, AssetState& a) {
                // Reserved on an asset's first row only.
                if (a.rows.empty())
                    a.rows.reserve(16);
                HistoryRow r;
                r.ano = intern(q.value(1));
                r.detail = q.value(2).toInt();
                // NORMLEG reads as a plain int, so a NULL becomes 0, unlike the optional columns
                // that follow.
                r.normLeg = q.value(3).toInt();
                const QVariant descri = q.value(4);
                if (!descri.isNull())
                    r.normLegDescri = intern(descri);
                r.exercTaxa = optDouble(q.value(5));
                r.exercNewTaxa = optDouble(q.value(6));
                r.duodecimos = optInt(q.value(7));
                r.valorActual = optDouble(q.value(8));
                r.exercValor = optDouble(q.value(9));
                r.acumValor = optDouble(q.value(10));
                r.acumValLiq = optDouble(q.value(11));
                r.taxaPerd = optDouble(q.value(12));
                a.rows.push_back(std::move(r));
            });
        if (!ok)
            return false;
    }
    return true;
}

// One prepared query per key, so the key must fully determine the SQL: a second call with a known
// key returns the earlier statement whatever sql it passes. A failed prepare is not cached. The
// shared_ptr keeps each query at a fixed address while the hash grows.
QSqlQuery* DepreciationStore::statement(const QString& key, const QString& sql, QString* error)
{
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return it->get();
    auto q = std::make_shared<QSqlQuery>(m_db);
    if (!q->prepare(sql)) {
        if (error)
            *error = failure(sql, q->lastError());
        return nullptr;
    }
    m_statements.insert(key, q);
    return q.get();
}

bool DepreciationStore::begin(QString* error)
{
    if (!m_db.transaction()) {
        if (error)
            *error = failure(QStringLiteral("BEGIN"), m_db.lastError());
        return false;
    }
    return true;
}

bool DepreciationStore::commit(QString* error)
{
    if (!m_db.commit()) {
        if (error)
            *error = failure(QStringLiteral("COMMIT"), m_db.lastError());
        // A failed commit is followed by a rollback, so the connection is not left inside a
        // transaction.
        m_db.rollback();
        return false;
    }
    return true;
}

void DepreciationStore::rollback()
{
    m_db.rollback();
}

bool DepreciationStore::marksAvailable()
{
    // The company's schema steps make the table with its triggers, or neither: the table alone says both
    // are there.
    if (!m_marksAvailable)
        m_marksAvailable = SqlDialect::of(m_db).tableExists(m_db, QStringLiteral("IMBCALCMARCA"));
    return *m_marksAvailable;
}

bool DepreciationStore::writeMarks(const std::vector<std::pair<int, CalculationMark>>& marks,
                                   const std::vector<int>& replaced, QString* error)
{
    // Many rows per statement: a statement's round trip costs more than its rows.
    const size_t deleteChunk = 500, insertChunk = 100;
    // The old marks of the replaced codes are deleted before the new ones are inserted. Statement
    // keys carry the chunk size, so a list needs at most two shapes: full chunks and one
    // remainder.
    for (size_t start = 0; start < replaced.size(); start += deleteChunk) {
        const size_t end = std::min(replaced.size(), start + deleteChunk);
        const qsizetype n = qsizetype(end - start);
        QSqlQuery* q = statement(QStringLiteral("marks:delete:%1").arg(n),
                                 QStringLiteral("DELETE FROM IMBCALCMARCA WHERE CODIGO IN (%1)").arg(placeholders(n)),
                                 error);
        if (!q)
            return false;
        for (size_t i = start; i < end; ++i)
            q->bindValue(int(i - start), replaced[i]);
        if (!q->exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBCALCMARCA"), q->lastError());
            return false;
        }
    }
    for (size_t start = 0; start < marks.size(); start += insertChunk) {
        const size_t end = std::min(marks.size(), start + insertChunk);
        const qsizetype n = qsizetype(end - start);
        QSqlQuery* q =
            statement(QStringLiteral("marks:insert:%1").arg(n),
                      QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA, FICHA, FICHA_FINAL) VALUES %1"
                                     "(?, ?, ?, ?)")
                          .arg(QStringLiteral("(?, ?, ?, ?), ").repeated(n - 1)),
                      error);
        if (!q)
            return false;
        int pos = 0;
        for (size_t i = start; i < end; ++i) {
            q->bindValue(pos++, marks[i].first);
            q->bindValue(pos++, marks[i].second.stamp);
            q->bindValue(pos++, marks[i].second.record);
            q->bindValue(pos++, marks[i].second.finalRecord);
        }
        if (!q->exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBCALCMARCA"), q->lastError());
            return false;
        }
    }
    return true;
}

bool DepreciationStore::differs(const AssetState& before, const AssetState& after)
{
    // Row vectors compare element by element, so rows that are the same but in a different order
    // also count as a difference.
    return changedRecordColumns(before, after) != 0 || before.rows != after.rows;
}

bool DepreciationStore::write(const AssetState& before, const AssetState& after, QString* error)
{
    // Rows go first; && stops before the record update when a row write fails.
    return writeRows(before, after, error) && writeRecord(before, after, error);
}

bool DepreciationStore::writeRecord(const AssetState& before, const AssetState& after, QString* error)
{
    const unsigned mask = changedRecordColumns(before, after);
    if (mask == 0)
        return true;
    QStringList sets;
    forEachRecordColumn([&](int c, const char* name, auto) {
        if (mask & (1u << c))
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(name));
    });
    QSqlQuery* q = statement(
        QStringLiteral("record:%1").arg(mask),
        QStringLiteral("UPDATE IMBIMOBMAS SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
        error);
    if (!q)
        return false;
    const SqlDialect& dialect = SqlDialect::of(m_db);
    int pos = 0;
    forEachRecordColumn([&](int c, const char*, auto member) {
        if (mask & (1u << c))
            q->bindValue(pos++, bindColumn(after.*member, dialect));
    });
    // The code binds after all SET values, in the last position.
    q->bindValue(pos, after.codigo);
    if (!q->exec()) {
        if (error)
            *error = failure(QStringLiteral("IMBIMOBMAS %1").arg(after.codigo), q->lastError());
        return false;
    }
    ++m_counts.recordsUpdated;
    return true;
}

bool DepreciationStore::writeRecords(const std::vector<std::pair<AssetState, AssetState>>& changes,
                                     QString* error)
{
    // The changes grouped by their columns and new values, in order of first appearance: after a year's
    // first run, a run again moves the same date of nearly every asset.
    QHash<QByteArray, std::vector<size_t>> groups;
    std::vector<QByteArray> order;
    for (size_t i = 0; i < changes.size(); ++i) {
        const unsigned mask = changedRecordColumns(changes[i].first, changes[i].second);
        if (mask == 0)
            continue;
        // The key is the mask followed by each changed value. Two assets whose only change is the
        // same new DATAULTAMOR get the same key, and share one UPDATE ... WHERE CODIGO IN (?, ?).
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
        const AssetState& values = changes[members.front()].second;
        // The mask is the key's first part, so every member of the group has the same mask as the
        // first one.
        const unsigned mask = changedRecordColumns(changes[members.front()].first, values);
        QStringList sets;
        forEachRecordColumn([&](int c, const char* name, auto) {
            if (mask & (1u << c))
                sets << QStringLiteral("%1 = ?").arg(QLatin1String(name));
        });
        for (size_t start = 0; start < members.size(); start += chunk) {
            const size_t end = std::min(members.size(), start + chunk);
            const QString marks = placeholders(qsizetype(end - start));
            // Statements are cached per mask and chunk size, so a group of 1200 uses the 500-code
            // shape twice and a 200-code shape once.
            QSqlQuery* q = statement(QStringLiteral("records:%1:%2").arg(mask).arg(end - start),
                                     QStringLiteral("UPDATE IMBIMOBMAS SET %1 WHERE CODIGO IN (%2)")
                                         .arg(sets.join(QStringLiteral(", ")), marks),
                                     error);
            if (!q)
                return false;
            int pos = 0;
            forEachRecordColumn([&](int c, const char*, auto member) {
                if (mask & (1u << c))
                    q->bindValue(pos++, bindColumn(values.*member, dialect));
            });
            for (size_t i = start; i < end; ++i)
                q->bindValue(pos++, changes[members[i]].second.codigo);
            if (!q->exec()) {
                if (error)
                    *error = failure(QStringLiteral("IMBIMOBMAS"), q->lastError());
                return false;
            }
            m_counts.recordsUpdated += int(end - start);
        }
    }
    return true;
}

bool DepreciationStore::writeRows(const AssetState& before, const AssetState& after, QString* error)
{
    // Merges the two lists in key order. For before (2020,1),(2021,1) and after (2021,1),(2022,1):
    // (2020,1) is deleted, (2021,1) is compared, and (2022,1) is inserted.
    std::vector<const HistoryRow*> deleted, inserted, changed;
    auto b = before.rows.begin(), a = after.rows.begin();
    while (b != before.rows.end() || a != after.rows.end()) {
        if (a == after.rows.end() || (b != before.rows.end() && keyLess(*b, *a))) {
            deleted.push_back(&*b++);
        } else if (b == before.rows.end() || keyLess(*a, *b)) {
            inserted.push_back(&*a++);
        } else {
            // A matched row is updated only when one of its columns differs; the pointer is to the
            // new row.
            if (!(*a == *b))
                changed.push_back(&*a);
            ++a;
            ++b;
        }
    }

    // The columns after the key (CODIGO, ANO, DETAIL), bound from position `from` in historyColumnNames' order.
    const auto bindValues = [](QSqlQuery& q, const HistoryRow& r, int from) {
        q.bindValue(from++, r.normLeg);
        q.bindValue(from++, bindText(r.normLegDescri));
        q.bindValue(from++, bindDouble(r.exercTaxa));
        q.bindValue(from++, bindDouble(r.exercNewTaxa));
        q.bindValue(from++, bindInt(r.duodecimos));
        q.bindValue(from++, bindDouble(r.valorActual));
        q.bindValue(from++, bindDouble(r.exercValor));
        q.bindValue(from++, bindDouble(r.acumValor));
        q.bindValue(from++, bindDouble(r.acumValLiq));
        q.bindValue(from++, bindDouble(r.taxaPerd));
    };
    const auto bindKey = [&](QSqlQuery& q, const HistoryRow& r, int from) {
        q.bindValue(from++, after.codigo);
        q.bindValue(from++, r.ano);
        q.bindValue(from++, r.detail);
    };
    const QString key = QStringLiteral("CODIGO = ? AND ANO = ? AND DETAIL = ?");
    QStringList sets;
    // SET covers the ten columns after the key. The update binds them at 0 to 9, then the key from
    // position sets.size(), which is 10.
    for (size_t c = 3; c < std::size(historyColumnNames); ++c)
        sets << QLatin1String(historyColumnNames[c]) + QStringLiteral(" = ?");

    // Deletes, then updates, then inserts, each stopping the chain on failure. Rows of a chain cut
    // short stay unwritten, so the caller's transaction decides what survives.
    return forEachRow(QStringLiteral("row:delete"), QStringLiteral("DELETE FROM IMBIMOBREINT WHERE ") + key,
                      after.codigo, deleted, [&](QSqlQuery& q, const HistoryRow& r) { bindKey(q, r, 0); },
                      &m_counts.rowsDeleted, error) &&
           forEachRow(QStringLiteral("row:update"),
                      QStringLiteral("UPDATE IMBIMOBREINT SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), key),
                      after.codigo, changed,
                      [&](QSqlQuery& q, const HistoryRow& r) {
                          bindValues(q, r, 0);
                          bindKey(q, r, int(sets.size()));
                      },
                      &m_counts.rowsUpdated, error) &&
           forEachRow(QStringLiteral("row:insert"),
                      QStringLiteral("INSERT INTO IMBIMOBREINT (%1) VALUES (%2)")
                          .arg(historyColumns(), placeholders(qsizetype(std::size(historyColumnNames)))),
                      after.codigo, inserted,
                      [&](QSqlQuery& q, const HistoryRow& r) {
                          bindKey(q, r, 0);
                          bindValues(q, r, 3);
                      },
                      &m_counts.rowsInserted, error);
}

bool DepreciationStore::forEachRow(const QString& key, const QString& sql, int codigo,
                                   const std::vector<const HistoryRow*>& rows,
                                   const std::function<void(QSqlQuery&, const HistoryRow&)>& bind, int* counter,
                                   QString* error)
{
    // An empty list prepares no statement and succeeds.
    if (rows.empty())
        return true;
    QSqlQuery* q = statement(key, sql, error);
    if (!q)
        return false;
    for (const HistoryRow* r : rows) {
        bind(*q, *r);
        if (!q->exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBIMOBREINT %1/%2").arg(codigo).arg(r->ano), q->lastError());
            return false;
        }
        // The store's count grows by one per row executed.
        ++*counter;
    }
    return true;
}
