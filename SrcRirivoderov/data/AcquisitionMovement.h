// One acquisition or value movement of an asset (IMBIMOBAQUIS), as the engine reads it.
#pragma once

#include <QDateTime>

struct AcquisitionMovement
{
    QDateTime data;        // DATA, a civil date-time without zone (held as Qt::UTC, see AssetState)
    double valLiquido = 0; // VALLIQUIDO: signed net amount, negative for a write-down
    double valIvaDed = 0;  // VALIVADED: deductible VAT
    double valIvaNDed = 0; // VALIVANDED: non-deductible VAT, part of the acquisition value
};
