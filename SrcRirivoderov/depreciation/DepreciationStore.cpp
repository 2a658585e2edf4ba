// Persistence of the engine: set-based reads and writes of what changed.
#include "depreciation/DepreciationStore.h"

#include "assets/AssetSelection.h"
#include "data/SqlDialect.h"

#include <QSqlError>
#include <QVariant>
#include <algorithm>

namespace {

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

// A stored date-time as a civil date-time without zone. The ISO text SQLite keeps is read directly (the
// general parser, and building a local date-time, cost microseconds each, and a run reads several per
// asset); anything else goes through the dialect.
QDateTime readDate(const SqlDialect& dialect, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const int n = int(s.size());
        auto digits = [&](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                const QChar c = s.at(i);
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return -1;
                value = value * 10 + (c.unicode() - '0');
            }
            return value;
        };
        if ((n == 10 || n == 19) && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            int h = 0, mi = 0, sec = 0;
            bool ok = y >= 0 && m >= 0 && d >= 0;
            if (ok && n == 19) {
                ok = (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) &&
                     s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':');
                h = digits(11, 2);
                mi = digits(14, 2);
                sec = digits(17, 2);
                ok = ok && h >= 0 && mi >= 0 && sec >= 0;
            }
            const QDate date(y, m, d);
            const QTime time(h, mi, sec);
            if (ok && date.isValid() && time.isValid())
                return QDateTime(date, time, Qt::UTC);
        }
    }
    const QDateTime dt = dialect.toDateTime(v);
    return dt.isValid() ? QDateTime(dt.date(), dt.time(), Qt::UTC) : QDateTime();
}

QString failure(const QString& what, const QSqlError& e)
{
    return QStringLiteral("%1: %2").arg(what, e.text());
}

// The record columns the engine and the run write, in a fixed order.
enum RecordColumn
{
    TaxaActual,
    ValAqui,
    ValorActual,
    ValAmorAcum,
    ValAReint,
    TotReint,
    DataUltAmor,
    DataUltReav,
    DataUltAqui,
    SumulExerc,
    SumulValLiq,
    RecordColumnCount
};

const char* const recordColumnNames[RecordColumnCount] = {
    "TAXAACTUAL",  "VALAQUI",     "VALORACTUAL", "VALAMORACUM", "VALAREINT",   "TOTREINT",
    "DATAULTAMOR", "DATAULTREAV", "DATAULTAQUI", "SUMUL_EXERC", "SUMUL_VALLIQ"};

bool sameColumn(const AssetState& a, const AssetState& b, int c)
{
    switch (c) {
    case TaxaActual:
        return a.taxaActual == b.taxaActual;
    case ValAqui:
        return a.valAqui == b.valAqui;
    case ValorActual:
        return a.valorActual == b.valorActual;
    case ValAmorAcum:
        return a.valAmorAcum == b.valAmorAcum;
    case ValAReint:
        return a.valAReint == b.valAReint;
    case TotReint:
        return a.totReint == b.totReint;
    case DataUltAmor:
        return a.dataUltAmor == b.dataUltAmor;
    case DataUltReav:
        return a.dataUltReav == b.dataUltReav;
    case DataUltAqui:
        return a.dataUltAqui == b.dataUltAqui;
    case SumulExerc:
        return a.sumulExerc == b.sumulExerc;
    case SumulValLiq:
        return a.sumulValLiq == b.sumulValLiq;
    }
    return true;
}

QVariant columnValue(const AssetState& a, int c, const SqlDialect& dialect)
{
    switch (c) {
    case TaxaActual:
        return bindDouble(a.taxaActual);
    case ValAqui:
        return bindDouble(a.valAqui);
    case ValorActual:
        return bindDouble(a.valorActual);
    case ValAmorAcum:
        return bindDouble(a.valAmorAcum);
    case ValAReint:
        return bindDouble(a.valAReint);
    case TotReint:
        return bindText(a.totReint);
    case DataUltAmor:
        return dialect.dateValue(a.dataUltAmor);
    case DataUltReav:
        return dialect.dateValue(a.dataUltReav);
    case DataUltAqui:
        return dialect.dateValue(a.dataUltAqui);
    case SumulExerc:
        return bindDouble(a.sumulExerc);
    case SumulValLiq:
        return bindDouble(a.sumulValLiq);
    }
    return {};
}

bool keyLess(const HistoryRow& a, const HistoryRow& b)
{
    return a.ano < b.ano || (a.ano == b.ano && a.detail < b.detail);
}

const char* const historyColumnNames[] = {
    "CODIGO",     "ANO",         "DETAIL",      "NORMLEG",    "NORMLEG_DESCRI", "EXERC_TAXA", "EXERC_NEWTAXA",
    "DUODECIMOS", "VALORACTUAL", "EXERC_VALOR", "ACUM_VALOR", "ACUM_VALLIQ",    "TAXAPERD"};

// The history columns, each with the qualifier in front ("r." or empty).
QString historyColumns(const QString& qualifier = {})
{
    QStringList l;
    for (const char* c : historyColumnNames)
        l << qualifier + QLatin1String(c);
    return l.join(QStringLiteral(", "));
}

} // namespace

DepreciationStore::DepreciationStore(QSqlDatabase db) : m_db(db) {}

DepreciationStore::~DepreciationStore()
{
    m_statements.clear();
}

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

bool DepreciationStore::load(const AssetSelection& selection, const Scope& scope,
                             std::vector<AssetState>* out, QString* error)
{
    const bool window = scope.codeTo >= scope.codeFrom;
    return loadWhere(
        [&](const QString& qualifier) {
            QString where = selection.whereSql(qualifier);
            if (window)
                where +=
                    QStringLiteral(" and %1CODIGO >= :WWindow1 and %1CODIGO <= :WWindow2").arg(qualifier);
            return where;
        },
        [&](QSqlQuery& q) {
            selection.bindValues(q, m_db);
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
    const size_t chunk = 200;
    for (size_t start = 0; start < codes.size(); start += chunk) {
        const size_t end = std::min(codes.size(), start + chunk);
        QStringList marks;
        for (size_t i = start; i < end; ++i)
            marks << QStringLiteral(":WCod%1").arg(i - start);
        std::vector<AssetState> part;
        const QString list = marks.join(QStringLiteral(", "));
        const bool ok = loadWhere(
            [&](const QString& qualifier) { return qualifier + QStringLiteral("CODIGO IN (%1)").arg(list); },
            [&](QSqlQuery& q) {
                for (size_t i = start; i < end; ++i)
                    q.bindValue(QStringLiteral(":WCod%1").arg(i - start), codes[i]);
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
    if (!loadCodes({codigo}, Scope{}, &v, error))
        return false;
    if (v.empty()) {
        if (error)
            error->clear();
        return false;
    }
    *out = std::move(v.front());
    return true;
}

bool DepreciationStore::selectCodes(const AssetSelection& selection, std::vector<int>* out, QString* error)
{
    out->clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT CODIGO FROM IMBIMOBMAS WHERE %1 ORDER BY CODIGO").arg(selection.whereSql()));
    selection.bindValues(q, m_db);
    if (!q.exec()) {
        if (error)
            *error = failure(QStringLiteral("IMBIMOBMAS"), q.lastError());
        return false;
    }
    while (q.next())
        out->push_back(q.value(0).toInt());
    return true;
}

bool DepreciationStore::loadWhere(const std::function<QString(const QString&)>& where,
                                  const std::function<void(QSqlQuery&)>& bind, const Scope& scope,
                                  std::vector<AssetState>* out, QString* error)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // The elements already in out are reused, with the room their movements and rows had: a run reads
    // window after window into the same vector, and allocating afresh each time costs more than the reading.
    size_t count = 0;

    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT CODIGO, TAXAACTUAL, VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT, "
                                 "TOTREINT, DATAULTAMOR, DATAULTREAV, DATAULTAQUI, SUMUL_EXERC, SUMUL_VALLIQ "
                                 "FROM IMBIMOBMAS WHERE %1 ORDER BY CODIGO")
                      .arg(where(QString())));
        bind(q);
        if (!q.exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBIMOBMAS"), q.lastError());
            out->clear();
            return false;
        }
        while (q.next()) {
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
            a.dataUltAmor = readDate(dialect, q.value(7));
            a.dataUltReav = readDate(dialect, q.value(8));
            a.dataUltAqui = readDate(dialect, q.value(9));
            a.sumulExerc = optDouble(q.value(10));
            a.sumulValLiq = optDouble(q.value(11));
        }
    }
    out->resize(count);
    if (out->empty())
        return true;

    // Details come in code order, like the records: walk both together, skipping unselected assets.
    //
    // When the records read fill most of their code range (asset numbers are mostly consecutive), the
    // details are read by that range alone, a plain walk of the details' key, and rows of unselected assets
    // are skipped here. Otherwise they are read through a join with the selected records, written as a
    // cross join so that SQLite walks the records in code order and each record's details by their key.
    // Movements come in key order: by date, then the rest of the key.
    const int firstCode = out->front().codigo, lastCode = out->back().codigo;
    const bool byRange = qint64(lastCode) - firstCode + 1 <= 2 * qint64(out->size());
    const auto bindDetails = [&](QSqlQuery& q) {
        if (byRange) {
            q.bindValue(QStringLiteral(":WFirst"), firstCode);
            q.bindValue(QStringLiteral(":WLast"), lastCode);
        } else {
            bind(q);
        }
    };
    const QString masterWhere = where(QStringLiteral("m."));
    if (scope.movements) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(
            byRange ? QStringLiteral("SELECT a.CODIGO, a.DATA, a.VALLIQUIDO, a.VALIVADED, a.VALIVANDED "
                                     "FROM IMBIMOBAQUIS a WHERE a.CODIGO >= :WFirst AND a.CODIGO <= :WLast "
                                     "ORDER BY a.CODIGO, a.DATA, a.CODDES, a.DIARIO, a.DOCNRO")
                    : QStringLiteral("SELECT a.CODIGO, a.DATA, a.VALLIQUIDO, a.VALIVADED, a.VALIVANDED "
                                     "FROM IMBIMOBMAS m CROSS JOIN IMBIMOBAQUIS a WHERE a.CODIGO = m.CODIGO "
                                     "AND %1 ORDER BY m.CODIGO, a.DATA, a.CODDES, a.DIARIO, a.DOCNRO")
                          .arg(masterWhere));
        bindDetails(q);
        if (!q.exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBIMOBAQUIS"), q.lastError());
            return false;
        }
        size_t i = 0;
        while (q.next()) {
            const int codigo = q.value(0).toInt();
            while (i < out->size() && (*out)[i].codigo < codigo)
                ++i;
            if (i == out->size())
                break;
            if ((*out)[i].codigo != codigo)
                continue;
            AcquisitionMovement m;
            m.data = readDate(dialect, q.value(1));
            m.valLiquido = q.value(2).toDouble();
            m.valIvaDed = q.value(3).toDouble();
            m.valIvaNDed = q.value(4).toDouble();
            (*out)[i].movements.push_back(m);
        }
    }
    if (scope.history) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const QString yearCondition =
            scope.onlyYear.isEmpty() ? QString() : QStringLiteral(" AND r.ANO = :WAnoOnly");
        q.prepare(
            byRange ? QStringLiteral("SELECT %1 FROM IMBIMOBREINT r WHERE r.CODIGO >= :WFirst AND "
                                     "r.CODIGO <= :WLast%2 ORDER BY r.CODIGO, r.ANO, r.DETAIL")
                          .arg(historyColumns(QStringLiteral("r.")), yearCondition)
                    : QStringLiteral("SELECT %1 FROM IMBIMOBMAS m CROSS JOIN IMBIMOBREINT r WHERE r.CODIGO = "
                                     "m.CODIGO AND %2%3 ORDER BY m.CODIGO, r.ANO, r.DETAIL")
                          .arg(historyColumns(QStringLiteral("r.")), masterWhere, yearCondition));
        bindDetails(q);
        if (!scope.onlyYear.isEmpty())
            q.bindValue(QStringLiteral(":WAnoOnly"), scope.onlyYear);
        if (!q.exec()) {
            if (error)
                *error = failure(QStringLiteral("IMBIMOBREINT"), q.lastError());
            return false;
        }
        // Years and decree texts repeat from asset to asset: one shared copy of each instead of one per row
        // (a run holds every row of the selection in memory).
        QHash<QString, QString> shared;
        auto intern = [&shared](const QVariant& v) {
            QString text = v.toString();
            auto it = shared.constFind(text);
            if (it != shared.constEnd())
                return *it;
            shared.insert(text, text);
            return text;
        };
        size_t i = 0;
        while (q.next()) {
            const int codigo = q.value(0).toInt();
            while (i < out->size() && (*out)[i].codigo < codigo)
                ++i;
            if (i == out->size())
                break;
            if ((*out)[i].codigo != codigo)
                continue;
            std::vector<HistoryRow>& rows = (*out)[i].rows;
            if (rows.empty())
                rows.reserve(16);
            HistoryRow r;
            r.ano = intern(q.value(1));
            r.detail = q.value(2).toInt();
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
            rows.push_back(std::move(r));
        }
    }
    return true;
}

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
        m_db.rollback();
        return false;
    }
    return true;
}

void DepreciationStore::rollback()
{
    m_db.rollback();
}

bool DepreciationStore::differs(const AssetState& before, const AssetState& after)
{
    for (int c = 0; c < RecordColumnCount; ++c) {
        if (!sameColumn(before, after, c))
            return true;
    }
    return before.rows != after.rows;
}

bool DepreciationStore::write(const AssetState& before, const AssetState& after, QString* error)
{
    return writeRows(before, after, error) && writeRecord(before, after, error);
}

bool DepreciationStore::writeRecord(const AssetState& before, const AssetState& after, QString* error)
{
    unsigned mask = 0;
    for (int c = 0; c < RecordColumnCount; ++c) {
        if (!sameColumn(before, after, c))
            mask |= 1u << c;
    }
    if (mask == 0)
        return true;
    QStringList sets;
    for (int c = 0; c < RecordColumnCount; ++c) {
        if (mask & (1u << c))
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(recordColumnNames[c]));
    }
    QSqlQuery* q = statement(
        QStringLiteral("record:%1").arg(mask),
        QStringLiteral("UPDATE IMBIMOBMAS SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
        error);
    if (!q)
        return false;
    const SqlDialect& dialect = SqlDialect::of(m_db);
    int pos = 0;
    for (int c = 0; c < RecordColumnCount; ++c) {
        if (mask & (1u << c))
            q->bindValue(pos++, columnValue(after, c, dialect));
    }
    q->bindValue(pos, after.codigo);
    if (!q->exec()) {
        if (error)
            *error = failure(QStringLiteral("IMBIMOBMAS %1").arg(after.codigo), q->lastError());
        return false;
    }
    ++m_counts.recordsUpdated;
    return true;
}

bool DepreciationStore::writeRows(const AssetState& before, const AssetState& after, QString* error)
{
    std::vector<const HistoryRow*> deleted, inserted, valueChanged, rowChanged;
    auto b = before.rows.begin(), a = after.rows.begin();
    while (b != before.rows.end() || a != after.rows.end()) {
        if (a == after.rows.end() || (b != before.rows.end() && keyLess(*b, *a))) {
            deleted.push_back(&*b++);
        } else if (b == before.rows.end() || keyLess(*a, *b)) {
            inserted.push_back(&*a++);
        } else {
            if (!(*a == *b)) {
                HistoryRow sameValuesAsBefore = *a;
                sameValuesAsBefore.valorActual = b->valorActual;
                sameValuesAsBefore.exercValor = b->exercValor;
                sameValuesAsBefore.acumValor = b->acumValor;
                sameValuesAsBefore.acumValLiq = b->acumValLiq;
                if (sameValuesAsBefore == *b)
                    valueChanged.push_back(&*a);
                else
                    rowChanged.push_back(&*a);
            }
            ++a;
            ++b;
        }
    }

    if (!deleted.empty()) {
        QSqlQuery* q = statement(
            QStringLiteral("row:delete"),
            QStringLiteral("DELETE FROM IMBIMOBREINT WHERE CODIGO = ? AND ANO = ? AND DETAIL = ?"), error);
        if (!q)
            return false;
        for (const HistoryRow* r : deleted) {
            q->bindValue(0, after.codigo);
            q->bindValue(1, r->ano);
            q->bindValue(2, r->detail);
            if (!q->exec()) {
                if (error)
                    *error = failure(QStringLiteral("IMBIMOBREINT %1/%2").arg(after.codigo).arg(r->ano),
                                     q->lastError());
                return false;
            }
            ++m_counts.rowsDeleted;
        }
    }
    if (!valueChanged.empty()) {
        QSqlQuery* q = statement(
            QStringLiteral("row:values"),
            QStringLiteral("UPDATE IMBIMOBREINT SET VALORACTUAL = ?, EXERC_VALOR = ?, ACUM_VALOR = ?, "
                           "ACUM_VALLIQ = ? WHERE CODIGO = ? AND ANO = ? AND DETAIL = ?"),
            error);
        if (!q)
            return false;
        for (const HistoryRow* r : valueChanged) {
            q->bindValue(0, bindDouble(r->valorActual));
            q->bindValue(1, bindDouble(r->exercValor));
            q->bindValue(2, bindDouble(r->acumValor));
            q->bindValue(3, bindDouble(r->acumValLiq));
            q->bindValue(4, after.codigo);
            q->bindValue(5, r->ano);
            q->bindValue(6, r->detail);
            if (!q->exec()) {
                if (error)
                    *error = failure(QStringLiteral("IMBIMOBREINT %1/%2").arg(after.codigo).arg(r->ano),
                                     q->lastError());
                return false;
            }
            ++m_counts.rowsUpdated;
        }
    }
    if (!rowChanged.empty()) {
        QSqlQuery* q = statement(
            QStringLiteral("row:all"),
            QStringLiteral(
                "UPDATE IMBIMOBREINT SET NORMLEG = ?, NORMLEG_DESCRI = ?, EXERC_TAXA = ?, EXERC_NEWTAXA = ?, "
                "DUODECIMOS = ?, VALORACTUAL = ?, EXERC_VALOR = ?, ACUM_VALOR = ?, ACUM_VALLIQ = ?, "
                "TAXAPERD = ? WHERE CODIGO = ? AND ANO = ? AND DETAIL = ?"),
            error);
        if (!q)
            return false;
        for (const HistoryRow* r : rowChanged) {
            q->bindValue(0, r->normLeg);
            q->bindValue(1, bindText(r->normLegDescri));
            q->bindValue(2, bindDouble(r->exercTaxa));
            q->bindValue(3, bindDouble(r->exercNewTaxa));
            q->bindValue(4, bindInt(r->duodecimos));
            q->bindValue(5, bindDouble(r->valorActual));
            q->bindValue(6, bindDouble(r->exercValor));
            q->bindValue(7, bindDouble(r->acumValor));
            q->bindValue(8, bindDouble(r->acumValLiq));
            q->bindValue(9, bindDouble(r->taxaPerd));
            q->bindValue(10, after.codigo);
            q->bindValue(11, r->ano);
            q->bindValue(12, r->detail);
            if (!q->exec()) {
                if (error)
                    *error = failure(QStringLiteral("IMBIMOBREINT %1/%2").arg(after.codigo).arg(r->ano),
                                     q->lastError());
                return false;
            }
            ++m_counts.rowsUpdated;
        }
    }
    if (!inserted.empty()) {
        QSqlQuery* q = statement(
            QStringLiteral("row:insert"),
            QStringLiteral("INSERT INTO IMBIMOBREINT (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(historyColumns()),
            error);
        if (!q)
            return false;
        for (const HistoryRow* r : inserted) {
            q->bindValue(0, after.codigo);
            q->bindValue(1, r->ano);
            q->bindValue(2, r->detail);
            q->bindValue(3, r->normLeg);
            q->bindValue(4, bindText(r->normLegDescri));
            q->bindValue(5, bindDouble(r->exercTaxa));
            q->bindValue(6, bindDouble(r->exercNewTaxa));
            q->bindValue(7, bindInt(r->duodecimos));
            q->bindValue(8, bindDouble(r->valorActual));
            q->bindValue(9, bindDouble(r->exercValor));
            q->bindValue(10, bindDouble(r->acumValor));
            q->bindValue(11, bindDouble(r->acumValLiq));
            q->bindValue(12, bindDouble(r->taxaPerd));
            if (!q->exec()) {
                if (error)
                    *error = failure(QStringLiteral("IMBIMOBREINT %1/%2").arg(after.codigo).arg(r->ano),
                                     q->lastError());
                return false;
            }
            ++m_counts.rowsInserted;
        }
    }
    return true;
}
