// The asset selection criteria: ranges and one-letter flags over the asset record's columns.
#pragma once

#include <QDate>
#include <QString>

// The defaults are those of the inquiry's dialog; AssetSelection::defaults gives each caller's own, and the
// start-of-use "to" date, which follows the session's working date, is only set there.
struct SelectionCriteria
{
    int codigoFrom = 0, codigoTo = 999999999;                           // "Do Bem Nº : "       CODIGO
    int codOficFrom = 0, codOficTo = 999999;                            // "Cod.Oficiais : "    CODOFIC
    int sucursalFrom = 0, sucursalTo = 999999;                          // "Sucursal : "        SUCURSAL
    QString fornecFrom, fornecTo = QStringLiteral("27999999999999999"); // "Fornecedor : " FORNEC
    QString ccustoFrom, ccustoTo = QStringLiteral("9999999999");        // "C.Custo : "    CCUSTO
    QDate iniUtilFrom = QDate(1900, 1, 1), iniUtilTo;                   // "Inicio Util.de  : " INIUTIL
    double taxaFrom = 0, taxaTo = 100;                                  // "Lim.Taxas  : "      TAXAACTUAL
    QString quebraFrom = QStringLiteral("42"), quebraTo = QStringLiteral("49999999999999999"); // AGRUPACONTA
    QString tipoImob = QStringLiteral("A");    // "C", "I" or "A" (both)
    QString reavaliavel = QStringLiteral("A"); // "S", "N" or "A"
    QString estado = QStringLiteral("A");      // "N", "U" or "A"
    QString totReint = QStringLiteral("A");    // "S", "N" or "A"
    QString alienado = QStringLiteral("N");    // "S", "N" or "A"

    // False for passes over the whole company: no range applies, only the flags.
    bool ranges = true;
};
