// Official codes of the legal depreciation tables, as the demo installation loads them into IMBCODOFIC.
#pragma once

#include <QList>
#include <QString>

struct OfficialCode
{
    int code;
    QString design;
    double rate;       // current rate in percent
    QString table;     // CODTAB
    QString division;  // CODDIV
    QString group;     // CODGRP
    double rateTo1990; // TAXAATE90
};

namespace OfficialCodes {
// Every code of the reference list, in code order.
const QList<OfficialCode>& all();
} // namespace OfficialCodes
