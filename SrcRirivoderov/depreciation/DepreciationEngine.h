// The depreciation and revaluation engine: the arithmetic over one asset's movements and history.
#pragma once

#include "SrcRirivoderov/data/AssetState.h"
#include "SrcRirivoderov/depreciation/AcquisitionTotals.h"
#include "SrcRirivoderov/depreciation/YearRowResult.h"

#include <QDate>
#include <QString>

// Pure arithmetic: the engine reads and changes an AssetState, the in-memory image of the asset's tables,
// and never touches a database. Each write the engine makes goes into that image at the moment it would
// have gone into the table, so a later row reads what an earlier row wrote (the gross value of a year
// sums the increases of the earlier revaluation rows). The persistence layer compares the image with
// what was read and writes what changed.
//
// Every formula keeps its written order of operations (r × value / 100, then × months / 12), because a
// different order of the same operations moves some results by a cent.
class DepreciationEngine
{
public:
    // The working values, shared by the operations of one engine.
    struct WorkingValues
    {
        double valorActual = 0;    // gross value of the year being computed
        double valExercicio = 0;   // depreciation of the year, or revaluation increase
        double valAmortAcum = 0;   // accumulated depreciation, carried from row to row
        double acumValLiq = 0;     // net value still to depreciate
        double valAbate = 0;       // depreciation released by the year's write-downs
        double limiteResidual = 0; // residual tolerance of the year
        double taxaInicial = 0;    // EXERC_TAXA of the asset's first history row
        double taxaCorrente = 0;   // the asset's rate, possibly replaced by a revaluation's new rate
        QString anoUltAmor;        // last year with a yearly row
        QString anoUltReav;        // last year with a revaluation row
        int proximoDetail = 0;     // DETAIL of the next inserted row
    };

    // Raised whenever a change to the arithmetic changes any figure: the marks of earlier runs stop holding.
    static constexpr int Revision = 1;

    // difPerc: the residual tolerance in percent (IMBPARGER.DIFPERC).
    explicit DepreciationEngine(double difPerc = 0) : m_difPerc(difPerc) {}

    double difPerc() const { return m_difPerc; }
    void setDifPerc(double difPerc) { m_difPerc = difPerc; }
    const WorkingValues& values() const { return m_v; }
    WorkingValues& values() { return m_v; }

    // Gross value of year Y: movements dated in Y or earlier plus the increases of the revaluation rows of
    // earlier years; sets valorActual and acumValLiq, both rounded.
    void calculaValorInicial(const AssetState& asset, int year);
    // Depreciation released in year Y by its write-downs, at the previous year's rate and months. The
    // caller sets valAbate to 0 first.
    void calculaValorAbate(const AssetState& asset, int year);
    // The yearly depreciation step at rate (percent) for months (0 = a whole year), on the working values.
    void yearlyStep(double rate, int months);
    // Applies one revaluation row (coefficient and new rate) to the working values.
    void calculaValorReavaliacao(const HistoryRow& row);

    // Recomputes every history row of the asset in ANO, DETAIL order and then the engine columns of its
    // record. With rewriteEarlierYears false, rows of years before workingYear keep their stored values
    // (their computed values still carry into the following rows).
    //
    // With rewriteEarlierYears, a row's figures depend only on the asset's movements and on that row and
    // the rows before it (as entered: year, entry, kind, rate or coefficient, new rate, months), provided
    // every year is four digits and the rows come in year order. The engine keeps what its last such
    // recomputation computed after each row; the next one, of the same asset with the same movements and
    // leading rows, starts after them from those values, exactly as computing them again would.
    void calculaReint(AssetState& asset, bool rewriteEarlierYears, const QString& workingYear);
    // Leading rows of the last recomputation taken from the one before it (for tests and benchmarks).
    size_t rowsReused() const { return m_rowsReused; }

    // Computes the yearly row of year for the asset at its TAXAACTUAL and inserts it (only when the year
    // is not before workingYear), then updates the record's value columns. The caller removes the year's
    // yearly rows first.
    YearRowResult simulaReint(AssetState& asset, int year, int months, const QString& workingYear);

    // Totals of the asset's movements.
    AcquisitionTotals calculaAqui(const AssetState& asset) const;
    // Writes the totals into the record image: VALAQUI and DATAULTAQUI. VALORACTUAL is left as it is: it
    // belongs to the history recomputation, which every caller runs right after.
    static void updateImobAqui(AssetState& asset, const AcquisitionTotals& totals);

    // The date system's day zero, DATAULTAQUI of an asset without movements (without zone, as AssetState).
    static QDateTime dayZero();
    // 31 December of a four-digit year text (without zone).
    static QDateTime endOfYear(const QString& year);
    // The message for a year whose previous year is below 1900.
    static QString invalidYearMessage(const QString& previousYear);

private:
    // The years of the asset's movements and rows, read once per computation rather than once per row.
    void readYears(const AssetState& asset);
    // calculaValorInicial and calculaValorAbate on the years readYears read.
    void valorInicial(const AssetState& asset, int year);
    void valorAbate(const AssetState& asset, int year);

    // The write steps of the recomputation: the working values into the row, then into the record.
    void updateImobReint(HistoryRow& row) const;
    void updateImobMasReint(AssetState& asset) const;
    // The steps of the yearly row: next DETAIL and starting accumulation, the row, the record.
    void simulaFindDetail(const AssetState& asset);
    void simulaUpdateImobReint(AssetState& asset, const QString& yearText, int months);
    void simulaUpdateImobMasReint(AssetState& asset) const;

    // The last recomputation with rewriteEarlierYears, for the next one to continue from.
    struct Checkpoint
    {
        WorkingValues values;      // after the row
        bool rateReplaced = false; // taxaCorrente comes from a revaluation's new rate, not the record
        HistoryRow row;            // the row as read (its entered columns count) ...
        HistoryRow computed;       // ... and as the recomputation wrote it
    };
    struct Reuse
    {
        bool valid = false;
        int codigo = 0;
        double difPerc = 0;
        std::vector<AcquisitionMovement> movements;
        std::vector<Checkpoint> rows;
    };
    // The leading rows of asset that the last recomputation computed from the same inputs.
    size_t reusableRows(const AssetState& asset) const;

    double m_difPerc = 0;
    WorkingValues m_v;
    Reuse m_reuse;
    size_t m_rowsReused = 0;
    struct RowYear
    {
        int number;      // ANO as a number (0 when it is not one)
        bool fourDigits; // ANO is a year's four digits
    };
    std::vector<int> m_movementYears;
    std::vector<RowYear> m_rowYears;
};
