// What the tables hold for one asset at a given moment: the engine columns of its record, its movements
// and its history rows. The engine reads and changes this image exactly as it would read and write the
// tables, so a later step sees the values an earlier one wrote.
#pragma once

#include "SrcRirivoderov/data/AcquisitionMovement.h"
#include "SrcRirivoderov/data/HistoryRow.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The calculation's mark of an asset (IMBCALCMARCA), see CalculationMark.h.
struct CalculationMark
{
    bool present = false; // the asset has a mark row
    QString stamp;        // ASSINATURA
    QString record;       // FICHA: the digest of the record as the run left it, then ";" and the
                          // digest of the record as a run again leaves it when that differs
    QString finalRecord;  // FICHA_FINAL: the columns a run again changes, or empty
};

// Date-times here are civil date-times without a zone, held as Qt::UTC date-times so that reading,
// comparing and building them never consults the local time zone; they are stored as they read.
struct AssetState
{
    int codigo = 0;

    // IMBIMOBMAS columns the engine and the run read or write (NULL as nullopt / null date-time).
    std::optional<double> taxaActual;  // TAXAACTUAL
    std::optional<double> valAqui;     // VALAQUI
    std::optional<double> valorActual; // VALORACTUAL
    std::optional<double> valAmorAcum; // VALAMORACUM
    std::optional<double> valAReint;   // VALAREINT
    std::optional<QString> totReint;   // TOTREINT
    QDateTime dataUltAmor;             // DATAULTAMOR
    QDateTime dataUltReav;             // DATAULTREAV
    QDateTime dataUltAqui;             // DATAULTAQUI
    std::optional<double> sumulExerc;  // SUMUL_EXERC
    std::optional<double> sumulValLiq; // SUMUL_VALLIQ

    std::vector<AcquisitionMovement> movements;
    std::vector<HistoryRow> rows; // in ANO, DETAIL order

    // Read only when a run asks for marks. Movements and rows are not read for an asset whose mark holds
    // for that run (detailsRead false): both stay empty.
    CalculationMark mark;
    bool detailsRead = true;

    // DESIGN and TIPOIMOB, read only when a run asks for the columns its grid shows (not the engine's).
    QString design;
    QString tipoImob;
};

// Calls f(index, column name, member pointer) for each record column above, in a fixed order; the
// members are std::optional<double>, std::optional<QString> or QDateTime.
constexpr int RecordColumnCount = 11;
template <class F> void forEachRecordColumn(F&& f)
{
    f(0, "TAXAACTUAL", &AssetState::taxaActual);
    f(1, "VALAQUI", &AssetState::valAqui);
    f(2, "VALORACTUAL", &AssetState::valorActual);
    f(3, "VALAMORACUM", &AssetState::valAmorAcum);
    f(4, "VALAREINT", &AssetState::valAReint);
    f(5, "TOTREINT", &AssetState::totReint);
    f(6, "DATAULTAMOR", &AssetState::dataUltAmor);
    f(7, "DATAULTREAV", &AssetState::dataUltReav);
    f(8, "DATAULTAQUI", &AssetState::dataUltAqui);
    f(9, "SUMUL_EXERC", &AssetState::sumulExerc);
    f(10, "SUMUL_VALLIQ", &AssetState::sumulValLiq);
}

// Bit c set for each record column c (in forEachRecordColumn's order) whose values differ.
inline unsigned changedRecordColumns(const AssetState& a, const AssetState& b)
{
    unsigned mask = 0;
    forEachRecordColumn([&](int c, const char*, auto member) {
        if (!(a.*member == b.*member))
            mask |= 1u << c;
    });
    return mask;
}
