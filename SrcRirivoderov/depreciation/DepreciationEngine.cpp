// The depreciation and revaluation engine.
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"

#include "SrcRirivoderov/data/Money.h"
#include "platform/data/SqlDialect.h"

#include <algorithm>

namespace {

double value(const std::optional<double>& v)
{
    return v.value_or(0.0);
}

} // namespace

QDateTime DepreciationEngine::dayZero()
{
    return QDateTime(SqlDialect::dayZero(), QTime(0, 0), Qt::UTC);
}

QDateTime DepreciationEngine::endOfYear(const QString& year)
{
    return QDateTime(QDate(year.toInt(), 12, 31), QTime(0, 0), Qt::UTC);
}

QString DepreciationEngine::invalidYearMessage(const QString& previousYear)
{
    return QStringLiteral("Ano Inválido ") + previousYear;
}

void DepreciationEngine::readYears(const AssetState& asset)
{
    m_movementYears.clear();
    for (const AcquisitionMovement& m : asset.movements)
        m_movementYears.push_back(m.data.date().year());
    m_rowYears.clear();
    for (const HistoryRow& r : asset.rows) {
        // The year as a number where it is compared as one, and whether it is the four digits that the text
        // of a year compares equal to (ANO is text: "2020" only).
        bool fourDigits = r.ano.size() == 4;
        for (QChar c : r.ano)
            fourDigits = fourDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        m_rowYears.push_back({r.ano.toInt(), fourDigits});
    }
}

void DepreciationEngine::calculaValorInicial(const AssetState& asset, int year)
{
    readYears(asset);
    valorInicial(asset, year);
}

void DepreciationEngine::valorInicial(const AssetState& asset, int year)
{
    double s1 = 0;
    for (size_t i = 0; i < asset.movements.size(); ++i) {
        if (m_movementYears[i] <= year)
            s1 += asset.movements[i].valLiquido;
    }
    double s2 = 0;
    for (size_t i = 0; i < asset.rows.size(); ++i) {
        if (asset.rows[i].normLeg != 0 && m_rowYears[i].number < year)
            s2 += value(asset.rows[i].exercValor);
    }
    m_v.valorActual = round2(s1 + s2);
    m_v.acumValLiq = m_v.valorActual;
}

void DepreciationEngine::calculaValorAbate(const AssetState& asset, int year)
{
    readYears(asset);
    valorAbate(asset, year);
}

void DepreciationEngine::valorAbate(const AssetState& asset, int year)
{
    double w = 0;
    for (size_t i = 0; i < asset.movements.size(); ++i) {
        const AcquisitionMovement& m = asset.movements[i];
        if (m_movementYears[i] == year && m.valLiquido < 0)
            w += m.valLiquido;
    }
    const double a = round2(-w);

    // The previous year's yearly row with the lowest DETAIL (rows are in ANO, DETAIL order).
    double r = 0;
    int m = 0;
    for (size_t i = 0; i < asset.rows.size(); ++i) {
        const HistoryRow& row = asset.rows[i];
        if (m_rowYears[i].fourDigits && m_rowYears[i].number == year - 1 && row.normLeg == 0) {
            r = value(row.exercTaxa);
            m = row.duodecimos.value_or(0);
            break;
        }
    }
    m_v.valAbate = 0;
    if (r > 0) {
        m_v.valAbate = a * r / 100;
        if (m > 0)
            m_v.valAbate = m_v.valAbate / 12 * m;
    }
}

void DepreciationEngine::yearlyStep(double rate, int months)
{
    m_v.valExercicio = 0;
    if (rate > 0) {
        m_v.valExercicio = rate * m_v.valorActual / 100;
        if (months > 0)
            m_v.valExercicio = months * (m_v.valExercicio / 12);
    }
    m_v.valAmortAcum = m_v.valAmortAcum + m_v.valExercicio;
    m_v.acumValLiq = round2(m_v.valorActual - m_v.valAmortAcum + m_v.valAbate);
    if (m_v.acumValLiq < 0) {
        // Over-depreciation: the year's amount is cut so that the net value ends at 0.
        m_v.valAmortAcum = m_v.valAmortAcum + m_v.acumValLiq;
        m_v.valExercicio = m_v.valExercicio + m_v.acumValLiq;
        m_v.acumValLiq = 0;
    } else if (m_v.acumValLiq > 0 && m_v.acumValLiq < m_v.valExercicio) {
        // A small remainder within the tolerance is taken in this year rather than carried on.
        m_v.limiteResidual = m_v.valExercicio * m_difPerc / 100;
        if (m_v.acumValLiq <= m_v.limiteResidual) {
            m_v.valExercicio = m_v.valExercicio + m_v.acumValLiq;
            m_v.valAmortAcum = m_v.valAmortAcum + m_v.acumValLiq;
            m_v.acumValLiq = 0;
        }
    }
    m_v.valAmortAcum = m_v.valAmortAcum - m_v.valAbate;
}

void DepreciationEngine::calculaValorReavaliacao(const HistoryRow& row)
{
    const double c = value(row.exercTaxa);
    const double n = value(row.exercNewTaxa);
    if (n > 0 && n != m_v.taxaInicial) {
        // The accumulated depreciation is rescaled from the first rate to the new one. Without a first
        // rate there is nothing to scale from: the new rate is taken and the accumulated value stays.
        if (m_v.taxaInicial != 0) {
            const double k = n * 100 / m_v.taxaInicial / 100;
            m_v.valAmortAcum = m_v.valAmortAcum * k;
        }
        m_v.taxaCorrente = n;
    }
    const double p = m_v.valorActual;
    m_v.valorActual = round2(c * m_v.valorActual);
    m_v.valExercicio = m_v.valorActual - p;
    m_v.valAmortAcum = c * m_v.valAmortAcum;
    m_v.acumValLiq = m_v.valorActual - m_v.valAmortAcum;
    m_v.valAmortAcum = round2(m_v.valAmortAcum);
}

namespace {

// Whether two rows are entered alike: the columns a recomputation reads from a row itself.
bool sameEntry(const HistoryRow& a, const HistoryRow& b)
{
    return a.ano == b.ano && a.detail == b.detail && a.normLeg == b.normLeg && a.exercTaxa == b.exercTaxa &&
           a.exercNewTaxa == b.exercNewTaxa && a.duodecimos == b.duodecimos;
}

} // namespace

size_t DepreciationEngine::reusableRows(const AssetState& asset) const
{
    if (!m_reuse.valid || m_reuse.codigo != asset.codigo || m_reuse.difPerc != m_difPerc ||
        m_reuse.movements.size() != asset.movements.size())
        return 0;
    // Of a movement, its date's year and its amount count.
    for (size_t i = 0; i < asset.movements.size(); ++i) {
        const AcquisitionMovement& a = m_reuse.movements[i];
        const AcquisitionMovement& b = asset.movements[i];
        if (!(a.data == b.data && a.valLiquido == b.valLiquido))
            return 0;
    }
    size_t k = 0;
    while (k < asset.rows.size() && k < m_reuse.rows.size() && sameEntry(m_reuse.rows[k].row, asset.rows[k]))
        ++k;
    return k;
}

void DepreciationEngine::calculaReint(AssetState& asset, bool rewriteEarlierYears, const QString& workingYear)
{
    m_v.taxaInicial = 0;
    m_v.taxaCorrente = value(asset.taxaActual);
    m_v.valorActual = 0;
    m_v.valExercicio = 0;
    m_v.valAmortAcum = 0;
    m_v.acumValLiq = 0;
    m_v.anoUltAmor.clear();
    m_v.anoUltReav.clear();
    int counter = 0;

    // Rows are rewritten here, never added or removed: their years stay as read.
    readYears(asset);

    // When every row is rewritten and the rows come in year order with four-digit years, a row reads only
    // itself, the rows before it (the earlier years' revaluations as just rewritten, the previous year's
    // rate and months) and the movements: the leading rows that the last such recomputation had alike are
    // taken from it, with the working values it had after them.
    bool ordered = rewriteEarlierYears;
    for (size_t i = 0; ordered && i < m_rowYears.size(); ++i)
        ordered = m_rowYears[i].fourDigits && (i == 0 || m_rowYears[i - 1].number <= m_rowYears[i].number);
    size_t from = 0;
    bool rateReplaced = false;
    if (ordered) {
        from = reusableRows(asset);
        if (from > 0) {
            const Checkpoint& c = m_reuse.rows[from - 1];
            const int proximoDetail = m_v.proximoDetail;
            m_v = c.values;
            m_v.proximoDetail = proximoDetail;
            rateReplaced = c.rateReplaced;
            // Unless a revaluation replaced it, the rate is still the record's.
            if (!rateReplaced)
                m_v.taxaCorrente = value(asset.taxaActual);
            for (size_t i = 0; i < from; ++i) {
                const HistoryRow& computed = m_reuse.rows[i].computed;
                HistoryRow& row = asset.rows[i];
                row.acumValLiq = computed.acumValLiq;
                row.exercValor = computed.exercValor;
                row.acumValor = computed.acumValor;
                row.valorActual = computed.valorActual;
            }
            counter = int(from);
        } else {
            m_reuse.codigo = asset.codigo;
            m_reuse.difPerc = m_difPerc;
            m_reuse.movements = asset.movements;
        }
        m_reuse.rows.resize(from);
        m_reuse.valid = true;
    } else {
        m_reuse.valid = false;
        m_reuse.rows.clear();
    }
    m_rowsReused = from;

    for (size_t i = from; i < asset.rows.size(); ++i) {
        HistoryRow& row = asset.rows[i];
        if (ordered)
            m_reuse.rows.push_back(Checkpoint{{}, false, row, {}});
        const int year = m_rowYears[i].number;
        valorInicial(asset, year);
        m_v.valAbate = 0;
        valorAbate(asset, year);
        if (++counter == 1)
            m_v.taxaInicial = value(row.exercTaxa);
        m_v.valExercicio = 0;
        if (row.normLeg <= 0) {
            yearlyStep(value(row.exercTaxa), row.duodecimos.value_or(0));
            m_v.anoUltAmor = row.ano;
        } else {
            const double n = value(row.exercNewTaxa);
            if (n > 0 && n != m_v.taxaInicial)
                rateReplaced = true;
            calculaValorReavaliacao(row);
            m_v.anoUltReav = row.ano;
            m_v.valAmortAcum = m_v.valAmortAcum - m_v.valAbate;
        }
        m_v.valAmortAcum = round2(m_v.valAmortAcum);
        m_v.valExercicio = round2(m_v.valExercicio);

        // A row of an earlier year that may not be rewritten keeps its stored values; its computed values
        // still carry into the following rows through the working values.
        if (rewriteEarlierYears || !(row.ano < workingYear))
            updateImobReint(row);
        if (ordered) {
            Checkpoint& c = m_reuse.rows.back();
            c.values = m_v;
            c.rateReplaced = rateReplaced;
            c.computed = row;
        }
    }
    if (asset.rows.empty()) {
        m_v.valorActual = value(asset.valAqui);
        m_v.acumValLiq = m_v.valorActual;
    }
    updateImobMasReint(asset);
}

void DepreciationEngine::updateImobReint(HistoryRow& row) const
{
    row.acumValLiq = m_v.acumValLiq;
    row.exercValor = m_v.valExercicio;
    row.acumValor = m_v.valAmortAcum;
    row.valorActual = m_v.valorActual;
}

void DepreciationEngine::updateImobMasReint(AssetState& asset) const
{
    if (!m_v.anoUltAmor.isEmpty())
        asset.dataUltAmor = endOfYear(m_v.anoUltAmor);
    if (!m_v.anoUltReav.isEmpty())
        asset.dataUltReav = endOfYear(m_v.anoUltReav);
    // The last row as the table holds it now decides whether the asset is fully depreciated.
    asset.totReint = !asset.rows.empty() && !(value(asset.rows.back().acumValLiq) > 0) ? QStringLiteral("S")
                                                                                       : QStringLiteral("N");
    asset.valorActual = m_v.valorActual;
    asset.valAmorAcum = m_v.valAmortAcum;
    asset.valAReint = m_v.acumValLiq;
    asset.taxaActual = m_v.taxaCorrente;
}

YearRowResult DepreciationEngine::simulaReint(AssetState& asset, int year, int months,
                                              const QString& workingYear)
{
    YearRowResult result;
    const QString previous = QString::number(year - 1);
    if (previous < QLatin1String("1900")) {
        result.status = YearRowResult::Status::InvalidYear;
        result.message = invalidYearMessage(previous);
        return result;
    }
    m_v.valorActual = 0;
    m_v.valExercicio = 0;
    m_v.valAmortAcum = 0;
    m_v.acumValLiq = 0;

    readYears(asset);
    valorInicial(asset, year);
    m_v.valAbate = 0;
    valorAbate(asset, year);
    if (m_v.acumValLiq == 0) {
        result.status = YearRowResult::Status::ZeroValue;
        return result;
    }

    simulaFindDetail(asset);
    yearlyStep(value(asset.taxaActual), months);
    const QString yearText = QString::number(year);
    if (!(yearText < workingYear)) {
        simulaUpdateImobReint(asset, yearText, months);
        result.rowInserted = true;
    }
    simulaUpdateImobMasReint(asset);
    result.status = YearRowResult::Status::Computed;
    return result;
}

void DepreciationEngine::simulaFindDetail(const AssetState& asset)
{
    // The next DETAIL and the accumulated depreciation of the last remaining row.
    int highest = 0;
    for (const HistoryRow& r : asset.rows)
        highest = std::max(highest, r.detail);
    m_v.proximoDetail = highest + 1;
    m_v.valAmortAcum = asset.rows.empty() ? 0.0 : value(asset.rows.back().acumValor);
}

void DepreciationEngine::simulaUpdateImobReint(AssetState& asset, const QString& yearText, int months)
{
    m_v.valExercicio = round2(m_v.valExercicio);
    m_v.valAmortAcum = round2(m_v.valAmortAcum);
    m_v.valorActual = round2(m_v.valorActual);
    m_v.acumValLiq = round2(m_v.acumValLiq);

    HistoryRow row;
    row.ano = yearText;
    row.detail = m_v.proximoDetail;
    row.normLeg = 0;
    row.exercTaxa = asset.taxaActual;
    row.exercValor = m_v.valExercicio;
    row.acumValor = m_v.valAmortAcum;
    row.acumValLiq = m_v.acumValLiq;
    row.valorActual = m_v.valorActual;
    row.duodecimos = months;
    const auto at = std::find_if(asset.rows.begin(), asset.rows.end(), [&](const HistoryRow& r) {
        return r.ano > row.ano || (r.ano == row.ano && r.detail >= row.detail);
    });
    // The key is new by construction; were it present, its row would take the values.
    if (at != asset.rows.end() && at->ano == row.ano && at->detail == row.detail)
        *at = row;
    else
        asset.rows.insert(at, row);
}

void DepreciationEngine::simulaUpdateImobMasReint(AssetState& asset) const
{
    // DATAULTAMOR, DATAULTREAV and TAXAACTUAL are left to the next recomputation of the history.
    asset.valorActual = m_v.valorActual;
    asset.valAmorAcum = m_v.valAmortAcum;
    asset.valAReint = round2(m_v.valorActual - m_v.valAmortAcum);
    asset.totReint = m_v.acumValLiq > 0 ? QStringLiteral("N") : QStringLiteral("S");
}

AcquisitionTotals DepreciationEngine::calculaAqui(const AssetState& asset) const
{
    AcquisitionTotals t;
    t.lastDate = dayZero();
    bool any = false;
    for (const AcquisitionMovement& m : asset.movements) {
        t.sumLiquido += m.valLiquido;
        t.sumIvaDed += m.valIvaDed;
        t.sumIvaNDed += m.valIvaNDed;
        if (!any || m.data > t.lastDate)
            t.lastDate = m.data;
        any = true;
    }
    t.valAqui = t.sumLiquido + t.sumIvaNDed;
    return t;
}

void DepreciationEngine::updateImobAqui(AssetState& asset, const AcquisitionTotals& totals)
{
    asset.valAqui = totals.valAqui;
    asset.dataUltAqui = totals.lastDate;
}
