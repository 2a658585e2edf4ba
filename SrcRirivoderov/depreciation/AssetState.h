// What the tables hold for one asset at a given moment: the engine columns of its record, its movements
// and its history rows. The engine reads and changes this image exactly as it would read and write the
// tables, so a later step sees the values an earlier one wrote.
#pragma once

#include "depreciation/AcquisitionMovement.h"
#include "depreciation/HistoryRow.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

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
};
