// The legal maps' build: each map's selection and amounts, the work tables' protocol, the writes.
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/SqlCondition.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TransactionGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString Reintegrados = QStringLiteral("ELEMENTOS REINTEGRADOS");
const QString NoAssets = QStringLiteral("Não foram encontrados bens para este Mapa");
const QString NoParameters = QStringLiteral("Parâmetros Gerais Inexistentes ...");
const QString MissingAccount = QStringLiteral("Conta de Agrupamento Contabililístico Inex no bem Nº : ");

// The chart of accounts the maps read.
const QString FirstAccount = QStringLiteral("42");
const QString LastAccount = QStringLiteral("49999999999999");

// Assets read per window: their records and history rows are in memory together.
constexpr int WindowSize = 2000;

QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// Empty texts are written as empty, not NULL: INIUTIL is part of the lines' key.
QString stored(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

double amount(const std::optional<double>& v)
{
    return v.value_or(0.0);
}

bool isRevaluation(const HistoryRow& r)
{
    return r.normLeg != 0;
}

bool isDepreciation(const HistoryRow& r)
{
    return r.normLeg < 1;
}

bool decreeIs(const HistoryRow& r, const QString& decree)
{
    return r.normLegDescri.value_or(QString()) == decree;
}

// The latest of the rows that pass: greatest ANO, then greatest DETAIL (the rows are in that order).
template <class Pred> const HistoryRow* latest(const std::vector<HistoryRow>& rows, Pred pass)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (pass(*it))
            return &*it;
    return nullptr;
}

// A lookup that found no row yields 0 for every amount and an empty year.
double acumValor(const HistoryRow* r)
{
    return r ? amount(r->acumValor) : 0.0;
}

double acumValLiq(const HistoryRow* r)
{
    return r ? amount(r->acumValLiq) : 0.0;
}

double exercValor(const HistoryRow* r)
{
    return r ? amount(r->exercValor) : 0.0;
}

double valorActual(const HistoryRow* r)
{
    return r ? amount(r->valorActual) : 0.0;
}

QString anoOf(const HistoryRow* r)
{
    return r ? r->ano : QString();
}

// The VALORnn columns each map inserts as 0.
bool insertsColumn(LegalMap map, int column)
{
    switch (map) {
    case LegalMap::Map32_1Tangible:
    case LegalMap::Map32_1Intangible:
        return column != 9 && column != 16;
    case LegalMap::Map33_15:
        return column != 9 && column != 11 && column != 16;
    case LegalMap::Map33_6:
    case LegalMap::Map33_17:
    case LegalMap::Map33_18:
    case LegalMap::Modelo32:
        return true;
    }
    return false;
}

bool is32_1(LegalMap map)
{
    return map == LegalMap::Map32_1Tangible || map == LegalMap::Map32_1Intangible;
}

// The assets a map reads: not disposed, of the map's type, within a window of codes.
SqlCondition assetsOf(LegalMap map, int codeFrom, int codeTo)
{
    QString type;
    // Map 33.6 and Modelo 32 read every type (Modelo 32 tells the natures apart by account).
    if (map == LegalMap::Map32_1Intangible)
        type = QStringLiteral("I");
    else if (map != LegalMap::Map33_6 && map != LegalMap::Modelo32)
        type = QStringLiteral("C");
    SqlCondition c;
    c.sql = [type](const QString& q) {
        QString s =
            QStringLiteral("%1ALIENADO = :WAlienado AND %1CODIGO >= :WCodeFrom AND %1CODIGO <= :WCodeTo")
                .arg(q);
        if (!type.isEmpty())
            s += QStringLiteral(" AND %1TIPOIMOB = :WTipoImob").arg(q);
        return s;
    };
    c.bind = [type, codeFrom, codeTo](QSqlQuery& q) {
        q.bindValue(QStringLiteral(":WAlienado"), QStringLiteral("N"));
        q.bindValue(QStringLiteral(":WCodeFrom"), codeFrom);
        q.bindValue(QStringLiteral(":WCodeTo"), codeTo);
        if (!type.isEmpty())
            q.bindValue(QStringLiteral(":WTipoImob"), type);
    };
    return c;
}

const TableColumns& mapColumns()
{
    static const TableColumns c(Schema::table(QStringLiteral("IMBIMOBMAS")),
                                {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"),
                                 QStringLiteral("CODOFIC"), QStringLiteral("ANOAQUI"),
                                 QStringLiteral("UTILPREVISTA"), QStringLiteral("INIUTIL"),
                                 QStringLiteral("AGRUPACONTA"), QStringLiteral("POCAQUI"),
                                 QStringLiteral("ESTADO"), QStringLiteral("NROUNI")});
    return c;
}

// The map's assets with codes from codeFrom to codeTo, in code order, with their history rows.
Expected<void> readWindow(AssetGateway& gateway, LegalMap map, int codeFrom, int codeTo,
                          std::vector<LegalMapAsset>* out)
{
    out->clear();
    const SqlCondition selection = assetsOf(map, codeFrom, codeTo);
    const Expected<void> records =
        gateway.readRecords(mapColumns(), &selection, QStringLiteral("CODIGO"), [&](const RowValues& row) {
            LegalMapAsset a;
            a.codigo = row.value(QStringLiteral("CODIGO")).toInt();
            a.design = row.value(QStringLiteral("DESIGN")).toString();
            a.codOfic = row.value(QStringLiteral("CODOFIC")).toInt();
            a.anoAqui = row.value(QStringLiteral("ANOAQUI")).toString();
            a.utilPrevista = row.value(QStringLiteral("UTILPREVISTA")).toInt();
            const QVariant ini = row.value(QStringLiteral("INIUTIL"));
            if (!ini.isNull() && ini.toDateTime().isValid()) {
                const QDate d = ini.toDateTime().date();
                a.iniUtilYear = yearText(d.year());
                a.iniUtilMonth = d.month();
            }
            a.agrupaConta = row.value(QStringLiteral("AGRUPACONTA")).toString();
            a.pocAqui = row.value(QStringLiteral("POCAQUI")).toString();
            a.estado = row.value(QStringLiteral("ESTADO")).toString();
            a.nroUni = std::max(1, row.value(QStringLiteral("NROUNI")).toInt());
            out->push_back(std::move(a));
        });
    if (!records)
        return records;
    std::vector<AssetState> states;
    AssetGateway::Scope scope;
    scope.movements = false;
    scope.history = true;
    if (const Expected<void> ok = gateway.load(selection, scope, &states); !ok)
        return ok;
    // Both reads are in code order over the same condition; a record deleted between them is left out.
    size_t s = 0;
    for (LegalMapAsset& a : *out) {
        while (s < states.size() && states[s].codigo < a.codigo)
            ++s;
        if (s == states.size() || states[s].codigo != a.codigo)
            continue;
        const AssetState& st = states[s];
        a.taxaActual = amount(st.taxaActual);
        a.valAqui = amount(st.valAqui);
        a.valAmorAcum = amount(st.valAmorAcum);
        a.valorActual = amount(st.valorActual);
        a.valAReint = amount(st.valAReint);
        a.rows = std::move(states[s].rows);
    }
    return {};
}

} // namespace

LegalMapBuilder::LegalMapBuilder(QSqlDatabase company, QString user, QString workingYear)
    : m_db(std::move(company)), m_user(std::move(user)), m_workingYear(std::move(workingYear))
{
}

void LegalMapBuilder::notify(const QString& message)
{
    m_messages << message;
    if (m_notify)
        m_notify(message);
}

void LegalMapBuilder::begin(LegalMap map, const QString& year, QHash<QString, QString> accountNames)
{
    m_map = map;
    m_year = year;
    m_previous = yearText(year.toInt() - 1);
    m_accountNames = std::move(accountNames);
    m_headings.clear();
    m_lines.clear();
    m_entryKeys.clear();
    m_entries.clear();
    m_assetsWritten = 0;
    m_messages.clear();
    m_m32Lines.clear();
}

Expected<LegalMapBuilder::Outcome> LegalMapBuilder::build(LegalMap map, const QString& year,
                                                          const FillControl& control)
{
    const Expected<int> y = LegalMaps::mapYear(year);
    if (!y)
        return unexpected(y.error());
    LegalMapTablesGateway tables(m_db);
    // Whatever happens below, the user's rows of an earlier map are gone; a build that does not complete
    // leaves none.
    const auto clearAll = [&]() -> Expected<void> {
        TransactionGuard guard(m_db);
        if (!guard.begun())
            return guard.begun();
        if (const Expected<void> ok = tables.clearUserMap(m_user); !ok)
            return ok;
        return guard.commit();
    };

    const Expected<bool> parameters = ParametersGateway::registo1Exists(m_db);
    if (!parameters)
        return unexpected(parameters.error());
    if (!*parameters) {
        notify(NoParameters);
        if (const Expected<void> ok = clearAll(); !ok)
            return unexpected(ok.error());
        return unexpected(NoParameters);
    }

    Expected<QHash<QString, QString>> names =
        ReferenceTablesGateway(m_db).accountNames(m_workingYear, FirstAccount, LastAccount);
    if (!names)
        return unexpected(names.error());
    begin(map, yearText(*y), std::move(*names));
    if (map == LegalMap::Modelo32) {
        Expected<QHash<int, QString>> codes = ReferenceTablesGateway(m_db).officialCodeNames();
        if (!codes)
            return unexpected(codes.error());
        m_codeNames = std::move(*codes);
    }

    Outcome outcome;
    AssetGateway assets(m_db);
    const SqlCondition all = assetsOf(map, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const Expected<std::vector<int>> codes = assets.selectCodes(all);
    if (!codes) {
        (void)clearAll();
        return unexpected(codes.error());
    }
    const int total = int(codes->size());
    int done = 0;
    std::vector<LegalMapAsset> window;
    for (size_t start = 0; start < codes->size(); start += WindowSize) {
        const size_t end = std::min(codes->size(), start + WindowSize);
        if (const Expected<void> ok = readWindow(assets, map, (*codes)[start], (*codes)[end - 1], &window);
            !ok) {
            (void)clearAll();
            return unexpected(ok.error());
        }
        for (const LegalMapAsset& a : window) {
            if (control.cancelRequested && control.cancelRequested()) {
                if (const Expected<void> ok = clearAll(); !ok)
                    return unexpected(ok.error());
                outcome.result = FillResult::Cancelled;
                outcome.assetsWritten = m_assetsWritten;
                outcome.messages = m_messages;
                return outcome;
            }
            ProcessaMapa(a);
            ++done;
            if (control.progress)
                control.progress({QStringLiteral("A Processar o Bem : %1").arg(a.codigo), done, total});
        }
    }

    if (const Expected<void> ok = write(); !ok) {
        (void)clearAll();
        return unexpected(ok.error());
    }
    outcome.assetsWritten = m_assetsWritten;
    outcome.messages = m_messages;
    if (m_assetsWritten == 0) {
        notify(NoAssets);
        return unexpected(NoAssets);
    }
    return outcome;
}

Expected<void> LegalMapBuilder::write()
{
    LegalMapTablesGateway tables(m_db);
    TransactionGuard guard(m_db);
    if (!guard.begun())
        return guard.begun();
    if (const Expected<void> ok = tables.clearUserMap(m_user); !ok)
        return ok;

    std::vector<RowValues> rows;
    for (const auto& [conta, nome] : m_headings) {
        RowValues r = tables.newRow(LegalMapTable::IMBMAPALEG);
        r.set("UTIL", m_user).set("CONTA", stored(conta)).set("DESIGNACAO", stored(nome));
        rows.push_back(std::move(r));
    }
    if (const Expected<void> ok = tables.insertRows(LegalMapTable::IMBMAPALEG, rows); !ok)
        return ok;

    rows.clear();
    for (const LegalMapLine& l : filteredLines()) {
        RowValues r = tables.newRow(LegalMapTable::IMBMPLEGREAV);
        r.set("UTIL", m_user)
            .set("CONTA", stored(l.conta))
            .set("CODOFIC", l.codOfic)
            .set("TOTREINT", stored(l.totReint))
            .set("INIUTIL", stored(l.iniUtil))
            .set("ANOAQUI", stored(l.anoAqui))
            .set("DESIGNACAO", stored(l.designacao))
            .set("ANOSPREV", l.anosPrev)
            .set("TAXA", l.taxa)
            .set("TAXAACUM", l.taxaAcum);
        if (l.iniUtilMes)
            r.set("INIUTILMES", *l.iniUtilMes);
        for (int c = 5; c <= 16; ++c)
            if (const std::optional<double> v = l.value(c))
                r.set(QStringLiteral("VALOR%1").arg(c, 2, 10, QLatin1Char('0')), *v);
        rows.push_back(std::move(r));
    }
    if (const Expected<void> ok = tables.insertRows(LegalMapTable::IMBMPLEGREAV, rows); !ok)
        return ok;

    rows.clear();
    for (const LegalMapEntry& e : m_entries) {
        RowValues r = tables.newRow(LegalMapTable::IMBMAPADET);
        r.set("UTIL", m_user)
            .set("CODIGO", e.codigo)
            .set("CONTA", stored(e.conta))
            .set("CODOFIC", e.codOfic)
            .set("TOTREINT", stored(e.totReint))
            .set("INIUTIL", stored(e.iniUtil))
            .set("DESIGNACAO", stored(e.designacao))
            .set("ANOAQUI", stored(e.anoAqui))
            .set("ANOSPREV", e.anosPrev)
            .set("TAXA", e.taxa);
        rows.push_back(std::move(r));
    }
    if (const Expected<void> ok = tables.insertRows(LegalMapTable::IMBMAPADET, rows); !ok)
        return ok;
    return guard.commit();
}

std::vector<LegalMapLine> LegalMapBuilder::filteredLines() const
{
    if (m_map == LegalMap::Modelo32)
        return modelo32Lines();
    // The start-of-use filter: lines starting after the map year go (map 32.1 tangible: acquired after it);
    // compared as text, so lines with an empty year stay.
    const bool byAcquisition = m_map == LegalMap::Map32_1Tangible;
    std::vector<LegalMapLine> out;
    for (const auto& [key, line] : m_lines)
        if (!((byAcquisition ? line.anoAqui : line.iniUtil) > m_year))
            out.push_back(line);
    return out;
}

QStringList LegalMapBuilder::accounts() const
{
    QStringList l;
    for (const auto& h : m_headings)
        l << h.first;
    return l;
}

void LegalMapBuilder::ProcessaMapa(const LegalMapAsset& asset)
{
    const bool needsCode = m_map == LegalMap::Map33_15 || m_map == LegalMap::Map32_1Intangible;
    if (m_map == LegalMap::Modelo32)
        return findModelo32(asset);
    if (needsCode && asset.codOfic <= 0)
        return;
    WAlfaYear = asset.iniUtilYear;
    WIniUtilMes = asset.iniUtilMonth;
    FindReavaliacoes(asset);
}

void LegalMapBuilder::FindReavaliacoes(const LegalMapAsset& a)
{
    switch (m_map) {
    case LegalMap::Map32_1Tangible:
    case LegalMap::Map32_1Intangible:
        return find32_1(a);
    case LegalMap::Map33_6:
        return find33_6(a);
    case LegalMap::Map33_15:
        return find33_15(a);
    case LegalMap::Map33_17:
        return find33_17(a);
    case LegalMap::Map33_18:
        return find33_18(a);
    case LegalMap::Modelo32:
        return findModelo32(a);
    }
}

void LegalMapBuilder::find32_1(const LegalMapAsset& a)
{
    const QString& y = m_year;
    const QString& p = m_previous;
    const std::vector<HistoryRow>& rows = a.rows;
    // Any revaluation from 1900 to the map year keeps the asset out.
    const QString from = QStringLiteral("1900");
    if (latest(rows, [&](const HistoryRow& r) { return isRevaluation(r) && r.ano >= from && r.ano <= y; }))
        return;

    WTotReint = QStringLiteral("N");
    WDesign = a.design.left(40);
    const HistoryRow* l = latest(rows, [&](const HistoryRow& r) { return r.normLeg == 0 && r.ano <= p; });
    const QString lAno = anoOf(l);
    if ((lAno < p && lAno > from) || (lAno == p && acumValLiq(l) == 0)) {
        WTotReint = QStringLiteral("S");
        WDesign = Reintegrados;
    }
    writeAll(a);
    UpdateValor06(a, a.valAqui);
    const HistoryRow* l1 = latest(rows, [&](const HistoryRow& r) { return isDepreciation(r) && r.ano < y; });
    if (acumValor(l1) > 0)
        UpdateValor08(a, acumValor(l1));
    UpdateValor10(
        a, exercValor(latest(rows, [&](const HistoryRow& r) { return isDepreciation(r) && r.ano == y; })));
    UpdateValor11(
        a, acumValor(latest(rows, [&](const HistoryRow& r) { return isDepreciation(r) && r.ano <= y; })));
}

namespace {

// The flag of maps 33.6, 33.17 and 33.18: with a rate, "S" when the latest row of the map year (of any kind)
// has no yearly value or there is no such row.
bool fullyDepreciatedByYearRow(const LegalMapAsset& a, const QString& y)
{
    if (a.taxaActual <= 0)
        return false;
    const HistoryRow* m = latest(a.rows, [&](const HistoryRow& r) { return r.ano == y; });
    return exercValor(m) == 0;
}

// The net value at the end of the year before the revaluation year r, rounded to cents: the latest yearly
// row of that year, or the asset's value still to depreciate when there is none.
double netValueBefore(const LegalMapAsset& a, const QString& r)
{
    const QString before = yearText(r.toInt() - 1);
    const HistoryRow* d =
        latest(a.rows, [&](const HistoryRow& h) { return h.normLeg == 0 && h.ano == before; });
    return round2(d ? amount(d->acumValLiq) : a.valAReint);
}

} // namespace

void LegalMapBuilder::find33_6(const LegalMapAsset& a)
{
    const QString& y = m_year;
    const std::vector<HistoryRow>& rows = a.rows;
    const HistoryRow* q = latest(rows, isRevaluation);
    if (!q || !decreeIs(*q, QStringLiteral("399-G/84")))
        return;
    const bool s = fullyDepreciatedByYearRow(a, y);
    WTotReint = s ? QStringLiteral("S") : QStringLiteral("N");
    WDesign = s ? Reintegrados : a.design.left(40);
    if (!(netValueBefore(a, q->ano) > 0))
        return;

    writeAll(a);
    UpdateValor05(a, a.valAqui);
    if (const HistoryRow* r = latest(rows, [](const HistoryRow& h) {
            return isRevaluation(h) && decreeIs(h, QStringLiteral("126/77"));
        }))
        UpdateValor06(a, valorActual(r));
    if (const HistoryRow* r = latest(rows, [](const HistoryRow& h) {
            return isRevaluation(h) &&
                   (decreeIs(h, QStringLiteral("430/78")) || decreeIs(h, QStringLiteral("24/82")) ||
                    decreeIs(h, QStringLiteral("216/92")) || decreeIs(h, QStringLiteral("143/84")));
        }))
        UpdateValor07(a, valorActual(r));
    UpdateValor08(a, valorActual(latest(rows, [](const HistoryRow& h) {
                      return isRevaluation(h) && decreeIs(h, QStringLiteral("399-G/84"));
                  })));
    UpdateValor10(a, round2(acumValor(latest(rows, [&](const HistoryRow& h) {
                      return isDepreciation(h) && h.ano == m_previous;
                  }))));
    const HistoryRow* e = latest(rows, [&](const HistoryRow& h) { return isDepreciation(h) && h.ano == y; });
    UpdateValor12(a, exercValor(e));
    double liq;
    if (exercValor(e) > 0) {
        UpdateValor13(a, acumValor(e));
        liq = acumValLiq(e);
    } else {
        UpdateValor13(a, a.valAmorAcum);
        liq = a.valAReint;
    }
    UpdateValor14(a, liq);
    UpdateValor15(a);
}

void LegalMapBuilder::find33_15(const LegalMapAsset& a)
{
    const QString& y = m_year;
    const std::vector<HistoryRow>& rows = a.rows;
    const HistoryRow* q = latest(rows, isRevaluation);
    if (!q || !decreeIs(*q, QStringLiteral("264/92")))
        return;
    WTotReint = QStringLiteral("S");
    WDesign = Reintegrados;
    // A row of the map year with a net value of 0 or more (a NULL one does not pass the comparison).
    const bool yearRow = latest(rows, [&](const HistoryRow& h) {
                             return h.ano == y && h.acumValLiq && *h.acumValLiq >= 0;
                         }) != nullptr;
    if (a.taxaActual > 0 && yearRow) {
        WTotReint = QStringLiteral("N");
        WDesign = a.design.left(40);
    }
    // Once per "264/92" row in year order; the first without a positive net value ends the whole routine.
    for (const HistoryRow& r : rows) {
        if (!isRevaluation(r) || !decreeIs(r, QStringLiteral("264/92")))
            continue;
        if (!(amount(r.acumValLiq) > 0))
            return;
        writeAll(a);
        UpdateValor05(a, a.valAqui);
        UpdateValor08(a, amount(r.valorActual));
    }
    const QString from = QStringLiteral("1978"), to = QStringLiteral("1991");
    if (const HistoryRow* v = latest(
            rows, [&](const HistoryRow& h) { return isRevaluation(h) && h.ano >= from && h.ano <= to; }))
        UpdateValor07(a, valorActual(v));
    UpdateValor10(
        a, acumValor(latest(rows, [&](const HistoryRow& h) { return isDepreciation(h) && h.ano < y; })));
    bool any = false;
    for (const HistoryRow& h : rows) {
        if (!isDepreciation(h) || h.ano != y)
            continue;
        any = true;
        UpdateValor12(a, amount(h.exercValor));
        UpdateValor13(a, amount(h.acumValor));
        UpdateValor14(a, amount(h.acumValLiq));
    }
    if (!any) {
        UpdateValor13(a, a.valAmorAcum);
        UpdateValor14(a, a.valAReint);
    }
    UpdateValor15(a);
}

void LegalMapBuilder::find33_17(const LegalMapAsset& a)
{
    const QString& y = m_year;
    const std::vector<HistoryRow>& rows = a.rows;
    const HistoryRow* q = latest(
        rows, [](const HistoryRow& h) { return isRevaluation(h) && decreeIs(h, QStringLiteral("31/98")); });
    if (!q)
        return;
    const bool s = fullyDepreciatedByYearRow(a, y);
    WTotReint = s ? QStringLiteral("S") : QStringLiteral("N");
    WDesign = s ? Reintegrados : a.design.left(40);
    if (netValueBefore(a, q->ano) != 0)
        return;

    writeAll(a);
    UpdateValor05(a, a.valAqui);
    UpdateValor06(a, valorActual(q));
    UpdateValor11(a, acumValor(latest(rows, [&](const HistoryRow& h) {
                      return isDepreciation(h) && h.ano <= m_previous;
                  })));
    const HistoryRow* e = latest(rows, [&](const HistoryRow& h) { return isDepreciation(h) && h.ano == y; });
    double liq;
    if (exercValor(e) > 0) {
        UpdateValor13(a, exercValor(e));
        UpdateValor14(a, acumValor(e));
        liq = acumValLiq(e);
    } else {
        UpdateValor14(a, a.valAmorAcum);
        liq = a.valAReint;
    }
    UpdateValor15(a, liq);
}

void LegalMapBuilder::find33_18(const LegalMapAsset& a)
{
    const QString& y = m_year;
    const std::vector<HistoryRow>& rows = a.rows;
    const HistoryRow* q = latest(rows, isRevaluation);
    if (!q || !decreeIs(*q, QStringLiteral("31/98")))
        return;
    const QString r = q->ano;
    const bool s = fullyDepreciatedByYearRow(a, y);
    WTotReint = s ? QStringLiteral("S") : QStringLiteral("N");
    WDesign = s ? Reintegrados : a.design.left(40);
    if (!(netValueBefore(a, r) > 0))
        return;

    writeAll(a);
    UpdateValor05(a, a.valAqui);
    const QString from = QStringLiteral("1978"), to = QStringLiteral("1992");
    if (const HistoryRow* v = latest(
            rows, [&](const HistoryRow& h) { return isRevaluation(h) && h.ano >= from && h.ano <= to; }))
        UpdateValor06(a, valorActual(v));
    UpdateValor07(
        a, valorActual(latest(rows, [&](const HistoryRow& h) { return isRevaluation(h) && h.ano == r; })));
    const HistoryRow* e = latest(rows, [&](const HistoryRow& h) { return isDepreciation(h) && h.ano == y; });
    double liq;
    if (exercValor(e) > 0) {
        UpdateValor10(a, exercValor(e));
        UpdateValor11(a, acumValor(e));
        liq = acumValLiq(e);
    } else {
        UpdateValor11(a, a.valAmorAcum);
        liq = a.valAReint;
    }
    UpdateValor12(a, liq);
    UpdateValor15(a);
}

void LegalMapBuilder::writeAll(const LegalMapAsset& a)
{
    WriteImbMapaLeg(a);
    WriteImbMPLegReav(a);
    WriteImbMapaDet(a);
}

void LegalMapBuilder::WriteImbMapaLeg(const LegalMapAsset& a)
{
    WConta = a.agrupaConta.left(20);
    if (!ReadPlanoIdent()) {
        notify(MissingAccount + QString::number(a.codigo));
        return;
    }
    m_headings.emplace(WConta, WNomeConta); // an existing heading stays as it is
}

bool LegalMapBuilder::ReadPlanoIdent()
{
    const auto it = m_accountNames.constFind(WConta);
    if (it == m_accountNames.constEnd())
        return false;
    WNomeConta = it->left(40);
    return true;
}

void LegalMapBuilder::lineAttributes(const LegalMapAsset& a)
{
    if (WTotReint != QStringLiteral("S")) {
        WAnoAqui = a.anoAqui;
        WTaxa = a.taxaActual;
        WAlfaYear = a.iniUtilYear;
    } else {
        WAnoAqui.clear();
        WAlfaYear.clear();
        WTaxa = 0;
    }
}

void LegalMapBuilder::WriteImbMPLegReav(const LegalMapAsset& a)
{
    lineAttributes(a);
    const LineKey key{WConta, a.codOfic, WAlfaYear, WTotReint};
    if (m_lines.count(key))
        return; // the line exists: the insert is refused and ignored
    LegalMapLine l;
    l.conta = WConta;
    l.codOfic = a.codOfic;
    l.totReint = WTotReint;
    l.iniUtil = WAlfaYear;
    if (is32_1(m_map))
        l.iniUtilMes = WIniUtilMes;
    l.anoAqui = WAnoAqui;
    l.designacao = WDesign;
    l.anosPrev = a.utilPrevista;
    l.taxa = WTaxa;
    for (int c = 5; c <= 16; ++c)
        if (insertsColumn(m_map, c))
            l.valor[std::size_t(c - 5)] = 0.0;
    m_lines.emplace(key, std::move(l));
}

void LegalMapBuilder::WriteImbMapaDet(const LegalMapAsset& a)
{
    if (!m_entryKeys.insert({WConta, a.codOfic, WTotReint, a.codigo}).second)
        return; // refused as a duplicate: not counted
    LegalMapEntry e;
    e.codigo = a.codigo;
    e.conta = WConta;
    e.codOfic = a.codOfic;
    e.totReint = WTotReint;
    e.iniUtil = WAlfaYear;
    e.designacao = a.design.left(40);
    e.anoAqui = a.anoAqui;
    e.anosPrev = a.utilPrevista;
    e.taxa = a.taxaActual;
    m_entries.push_back(std::move(e));
    ++m_assetsWritten;
}

void LegalMapBuilder::accumulate(const LegalMapAsset& a, int column, double v)
{
    lineAttributes(a);
    const auto it = m_lines.find(LineKey{WConta, a.codOfic, WAlfaYear, WTotReint});
    if (it == m_lines.end())
        return;
    std::optional<double>& cell = it->second.valor[std::size_t(column - 5)];
    if (cell)
        *cell += v;
    it->second.taxa = WTaxa;
}

void LegalMapBuilder::UpdateValor15(const LegalMapAsset& a)
{
    lineAttributes(a);
    // The line found by account, code and start of use, whatever its flag: the first in the view's order.
    const auto it = m_lines.lower_bound(LineKey{WConta, a.codOfic, WAlfaYear, QString()});
    if (it == m_lines.end() || std::get<0>(it->first) != WConta || std::get<1>(it->first) != a.codOfic ||
        std::get<2>(it->first) != WAlfaYear)
        return;
    double v = 0;
    const bool notFully = it->second.totReint == QStringLiteral("N");
    if (notFully && a.taxaActual > 0 && a.valAqui > 0)
        v = a.valAqui * a.taxaActual / 100;
    if (notFully)
        v = round2(v);
    accumulate(a, 15, v);
}

namespace {

// Modelo 32's sections and the texts its builder writes.
constexpr int NewSection = 1;
constexpr int UsedSection = 2;
const QString UsedHeading = QStringLiteral("Bens adquiridos em estado de uso");
const QString LowValueDesign = QStringLiteral("Elementos de reduzido valor");
const QString LandDesign = QStringLiteral("Terreno - ");
// Elements whose unit cost is below this, depreciated in full in one year, go on one line per year.
constexpr double LowUnitCost = 1000;

bool startsWithAny(const QString& account, const QStringList& prefixes)
{
    for (const QString& p : prefixes)
        if (!p.isEmpty() && account.startsWith(p))
            return true;
    return false;
}

const QStringList& accountsOf(const Modelo32Settings& s, Modelo32Nature n)
{
    switch (n) {
    case Modelo32Nature::Tangible:
        return s.tangibleAccounts;
    case Modelo32Nature::Intangible:
        return s.intangibleAccounts;
    case Modelo32Nature::Investment:
        return s.investmentAccounts;
    case Modelo32Nature::Biological:
        return s.biologicalAccounts;
    }
    return s.tangibleAccounts;
}

// The nature of an asset by its acquisition account (the grouping account when it has none): the nature
// with the longest matching prefix, so that 414 (investment) wins over a shorter 41 or 4.
std::optional<Modelo32Nature> natureOf(const LegalMapAsset& a, const Modelo32Settings& s)
{
    const QString account = a.pocAqui.trimmed().isEmpty() ? a.agrupaConta.trimmed() : a.pocAqui.trimmed();
    std::optional<Modelo32Nature> best;
    qsizetype bestLength = 0;
    for (Modelo32Nature n : Modelo32::natures())
        for (const QString& p : accountsOf(s, n))
            if (!p.isEmpty() && account.startsWith(p) && p.size() > bestLength) {
                best = n;
                bestLength = p.size();
            }
    return best;
}

qint64 hundredths(double v)
{
    return qint64(std::llround(v * 100));
}

// The coefficient of the declining balance by the years of expected use.
double decliningCoefficient(int years)
{
    if (years < 5)
        return 1.5;
    if (years <= 6)
        return 2.0;
    return 2.5;
}

// The share of a whole year a yearly row covers (DUODECIMOS of 1 to 11 months, else the whole year).
double yearShare(const HistoryRow* r)
{
    const int d = r && r->duodecimos ? *r->duodecimos : 0;
    return d > 0 && d < 12 ? d / 12.0 : 1.0;
}

} // namespace

// One asset of Modelo 32, from its record and yearly rows:
//  (5) the recorded book value: VALORACTUAL (revaluations included), VALAQUI when it has none;
//  (6) the acquisition value for tax purposes: VALAQUI;
//  (8) the depreciation of the map year: EXERC_VALOR of its yearly rows;
//  (9) the depreciation accepted in earlier years: ACUM_VALOR of the latest yearly row before the year (or
//      the year's row's less its EXERC_VALOR), less what each earlier yearly row took beyond its own limit;
//  (10) the rate of the year's latest row (the asset's rate when the year has none); (11) the declining
//  balance's
//      rate, (10) by the coefficient of the years of use;
//  (12) the year's limit: (10) x (6), or [(6) - (9)] x (11), for each of the year's rows in the share of the
//      year it covers, never beyond what is left of (6) after (9);
//  (13), (16) impairments: the data keep none, so 0;
//  (14) the accumulated lost rates: TAXAPERD of the latest yearly row up to the year, as stored;
//  (15) what is not accepted: (8) - [(12) + (13)], when positive.
// An asset goes on a line of its code, start year, rate and lost rates; a building on lines of its own, its
// construction then its land (the land share is a setting; unknown, the land line has no amounts); an
// element of unit cost below 1000 depreciated in full in one year on the line of its year of acquisition; an
// asset acquired used in the second section. Assets that start after the year, or were depreciated in full
// before it with nothing in it, are left out.
void LegalMapBuilder::findModelo32(const LegalMapAsset& a)
{
    const std::optional<Modelo32Nature> nature = natureOf(a, m_settings);
    if (!nature || *nature != m_scope.nature)
        return;
    if (Modelo32::methodByKey(m_settings.method).value_or(Modelo32Method::StraightLine) != m_scope.method)
        return;
    const QString& y = m_year;
    const QString start = a.iniUtilYear.isEmpty() ? a.anoAqui : a.iniUtilYear;
    if (start > y || a.anoAqui > y)
        return;

    const std::vector<HistoryRow>& rows = a.rows;
    // The year's yearly rows (more than one when the year was split), the latest last.
    std::vector<const HistoryRow*> yearRows;
    for (const HistoryRow& r : rows)
        if (r.isYearly() && r.ano == y)
            yearRows.push_back(&r);
    const HistoryRow* yearRow = yearRows.empty() ? nullptr : yearRows.back();
    const auto rateOf = [&](const HistoryRow* r) { return r && r->exercTaxa ? *r->exercTaxa : a.taxaActual; };

    const bool building =
        startsWithAny(a.pocAqui.isEmpty() ? a.agrupaConta : a.pocAqui, m_settings.buildingAccounts);
    const double land = building ? std::clamp(m_settings.landSharePercent, 0.0, 100.0) / 100 : 0.0;
    const double v6 = a.valAqui;
    const double v6c = round2(v6 * (1 - land)); // the construction's part: the land is not depreciated
    const double v5 = a.valorActual > 0 ? a.valorActual : a.valAqui;
    const double v5c = round2(v5 * (1 - land));
    const bool declining = m_scope.method == Modelo32Method::DecliningBalance;
    const double coefficient = decliningCoefficient(a.utilPrevista);
    // The limit of a yearly row, after accepted depreciation of the years before it.
    const auto limitOf = [&](const HistoryRow* r, double accepted) {
        const double limit = declining
                                 ? round2((v6c - accepted) * rateOf(r) * coefficient / 100 * yearShare(r))
                                 : round2(v6c * rateOf(r) / 100 * yearShare(r));
        return std::clamp(limit, 0.0, std::max(0.0, round2(v6c - accepted)));
    };
    // Earlier years: what the rows accumulated, less what each took beyond its limit. Without a row before
    // the year, what the year's row started from; without any row, the record's accumulated depreciation.
    double accumulated =
        yearRow ? round2(acumValor(yearRows.front()) - exercValor(yearRows.front())) : a.valAmorAcum;
    double beyond = 0;
    for (const HistoryRow& r : rows) {
        if (!r.isYearly() || r.ano >= y)
            continue;
        const double before = std::max(0.0, round2(amount(r.acumValor) - amount(r.exercValor) - beyond));
        beyond += std::max(0.0, round2(amount(r.exercValor) - limitOf(&r, before)));
        accumulated = amount(r.acumValor);
    }
    double v8 = 0;
    for (const HistoryRow* r : yearRows)
        v8 += exercValor(r);
    v8 = round2(v8);
    const double v9 = std::max(0.0, round2(accumulated - beyond));
    const double rate = rateOf(yearRow);
    // Nothing depreciated in the year, and nothing left to depreciate (for tax, or in the books: the latest
    // row's net value, the record's without rows), or nothing to depreciate at all (land): left out.
    const HistoryRow* last = latest(rows, [&](const HistoryRow& r) { return r.isYearly() && r.ano <= y; });
    const bool fullyInBooks = round2(last ? acumValLiq(last) : a.valAReint) <= 0;
    if (v8 == 0 && (!(round2(v6c - v9) > 0) || fullyInBooks || !(rate > 0)))
        return;
    std::optional<double> v11;
    if (declining)
        v11 = rate * coefficient;
    // The limit of each of the year's rows (of the whole year at the asset's rate without one).
    double v12 = yearRows.empty() ? limitOf(nullptr, v9) : 0.0;
    for (const HistoryRow* r : yearRows)
        v12 = round2(v12 + limitOf(r, v9 + v12));
    const double v13 = 0, v16 = 0;
    const double v15 = std::max(0.0, round2(v8 - (v12 + v13)));
    const double lost = last ? amount(last->taxaPerd) : 0.0;

    const int section = a.estado.trimmed().toUpper() == QStringLiteral("U") ? UsedSection : NewSection;
    const bool lowValue = !building && a.valAqui / a.nroUni < LowUnitCost && rate >= 100;

    const auto add = [&](const Modelo32Key& key, const QString& design, const QString& kindFlag,
                         const QString& year, const std::array<std::optional<double>, 12>& values) {
        auto [it, fresh] = m_m32Lines.try_emplace(key);
        LegalMapLine& l = it->second.line;
        if (fresh) {
            l.codOfic = lowValue ? 0 : a.codOfic;
            l.totReint = kindFlag;
            l.iniUtil = year;
            l.iniUtilMes = a.iniUtilMonth > 0 ? std::optional<int>(a.iniUtilMonth) : std::nullopt;
            l.anoAqui = a.anoAqui;
            l.designacao = design.left(40);
            l.anosPrev = a.utilPrevista;
            l.taxa = rate;
            l.taxaAcum = lost;
            l.valor = values;
            return;
        }
        Modelo32Line& m = it->second;
        m.mixedMonth =
            m.mixedMonth ||
            l.iniUtilMes != (a.iniUtilMonth > 0 ? std::optional<int>(a.iniUtilMonth) : std::nullopt);
        m.mixedYears = m.mixedYears || l.anosPrev != a.utilPrevista;
        m.mixedRate = m.mixedRate || hundredths(l.taxa) != hundredths(rate);
        m.mixedLost = m.mixedLost || hundredths(l.taxaAcum) != hundredths(lost);
        if (l.anoAqui != a.anoAqui)
            l.anoAqui.clear();
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i])
                l.valor[i] = l.valor[i].value_or(0.0) + *values[i];
    };
    // VALOR05 ... VALOR16 at index nn - 5; (7), (10) and (14) are ANOSPREV, TAXA and TAXAACUM.
    const auto amounts = [](double c5, double c6, double c8, double c9, std::optional<double> c11, double c12,
                            double c13, double c15, double c16) {
        std::array<std::optional<double>, 12> v;
        v[0] = c5;
        v[1] = c6;
        v[3] = c8;
        v[4] = c9;
        v[6] = c11;
        v[7] = c12;
        v[8] = c13;
        v[10] = c15;
        v[11] = c16;
        return v;
    };
    const auto values = amounts(v5c, v6c, v8, v9, v11, v12, v13, v15, v16);

    if (lowValue) {
        add({section, 1, 0, a.anoAqui, 0, 0, 0, 0}, LowValueDesign, QStringLiteral("B"), a.anoAqui, values);
    } else if (building) {
        add({section, 0, a.codOfic, start, hundredths(rate), hundredths(lost), a.codigo, 0}, a.design,
            QStringLiteral("E"), start, values);
        std::array<std::optional<double>, 12> landValues;
        if (land > 0) {
            landValues[0] = round2(v5 - v5c);
            landValues[1] = round2(v6 - v6c);
        }
        add({section, 0, a.codOfic, start, hundredths(rate), hundredths(lost), a.codigo, 1},
            LandDesign + a.design, QStringLiteral("T"), start, landValues);
        // The land is not depreciated: no rate, years or lost rates on its line.
        LegalMapLine& l =
            m_m32Lines.at({section, 0, a.codOfic, start, hundredths(rate), hundredths(lost), a.codigo, 1})
                .line;
        l.taxa = 0;
        l.anosPrev = 0;
        l.taxaAcum = 0;
    } else {
        const auto name = m_codeNames.constFind(a.codOfic);
        add({section, 0, a.codOfic, start, hundredths(rate), hundredths(lost), 0, 0},
            name != m_codeNames.constEnd() ? *name : a.design, QStringLiteral("G"), start, values);
    }

    // The asset's entry, under its account.
    LegalMapEntry e;
    e.codigo = a.codigo;
    e.conta = (a.pocAqui.isEmpty() ? a.agrupaConta : a.pocAqui).left(20);
    e.codOfic = a.codOfic;
    e.totReint = lowValue ? QStringLiteral("B") : building ? QStringLiteral("E") : QStringLiteral("G");
    e.iniUtil = start;
    e.designacao = a.design.left(40);
    e.anoAqui = a.anoAqui;
    e.anosPrev = a.utilPrevista;
    e.taxa = rate;
    m_entries.push_back(std::move(e));
    ++m_assetsWritten;
    if (section == NewSection)
        m_headings.emplace(QString::number(NewSection), Modelo32::caption(m_scope.nature).left(40));
    else
        m_headings.emplace(QString::number(UsedSection), UsedHeading);
}

// Modelo 32's lines in print order, each with CONTA = its section's digit and its place in six digits (the
// layout puts a line under the heading of its first digit).
std::vector<LegalMapLine> LegalMapBuilder::modelo32Lines() const
{
    std::vector<LegalMapLine> out;
    int place = 0;
    for (const auto& [key, m] : m_m32Lines) {
        LegalMapLine l = m.line;
        l.conta = QStringLiteral("%1%2").arg(std::get<0>(key)).arg(++place, 6, 10, QLatin1Char('0'));
        if (m.mixedMonth)
            l.iniUtilMes.reset();
        if (m.mixedYears)
            l.anosPrev = 0;
        if (m.mixedRate)
            l.taxa = 0;
        if (m.mixedLost)
            l.taxaAcum = 0;
        out.push_back(std::move(l));
    }
    return out;
}
