// The asset selection criteria: ranges and one-letter flags over the asset record's columns, each caller's
// defaults and the check of all criteria at once.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct SessionContext;

// Who selects: the inquiry's dialog, the calculation run's dialog, the asset listing, the maps.
enum class SelectionVariant
{
    Inquiry,
    CalculationRun,
    Listing,
    Map
};

// The criteria fields of the selection dialogs, in tab order.
enum class SelectionField
{
    CodigoFrom,
    CodigoTo,
    CodOficFrom,
    CodOficTo,
    SucursalFrom,
    SucursalTo,
    FornecFrom,
    FornecTo,
    CCustoFrom,
    CCustoTo,
    IniUtilFrom,
    IniUtilTo,
    TaxaFrom,
    TaxaTo,
    QuebraFrom,
    QuebraTo,
    TipoImob,
    Reavaliavel,
    Estado,
    TotReint,
    Alienado
};

// The member defaults are those of the inquiry's dialog; defaults() gives each caller's own, and the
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

    bool operator==(const SelectionCriteria&) const = default;

    // The defaults of a caller; dates follow the session's working date.
    static SelectionCriteria defaults(SelectionVariant variant, const SessionContext& session);
    // Every asset: no range, every flag "A".
    static SelectionCriteria everyAsset();

    // All criteria at once, as a batch caller gives them: empty when sound, else one message per fault, in
    // the fields' tab order. Ranges are checked also when they do not apply.
    QStringList validate() const;
};
