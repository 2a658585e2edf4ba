// The sums of an asset's movements and the values its record takes from them.
#pragma once

#include <QDateTime>

struct AcquisitionTotals
{
    double sumLiquido = 0; // Σ VALLIQUIDO
    double sumIvaDed = 0;  // Σ VALIVADED
    double sumIvaNDed = 0; // Σ VALIVANDED
    double valAqui = 0;    // VALAQUI: Σ VALLIQUIDO + Σ VALIVANDED, not rounded
    QDateTime lastDate;    // DATAULTAQUI: latest DATA, the date system's day zero when there is none
};
