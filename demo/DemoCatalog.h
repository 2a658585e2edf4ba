// Reference data of the demo installation: chart of accounts, cost centres, movement types, norms, assets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace DemoCatalog {

struct Account
{
    QString account; // PLANOIDENT.CONTA
    QString name;    // NOME, at most 35 characters
    QString type;    // "L" takes postings, "I" groups
};

struct CostCentre
{
    QString code; // at most 8 characters
    QString name; // at most 30 characters (the asset's share copies it)
    QString type; // "L" or "I"
    int sector;
    int department;
    int level;
    QString parent; // INTEGRA
};

struct MovementType
{
    int number;
    QString name; // at most 35 characters
    QString journal;
    QString map;
    QString treasury;
    int documentType;
};

// Movement types the demo's acquisitions use.
enum Movement
{
    Acquisition = 1,
    Improvement = 2,
    WriteDown = 3
};

struct Branch
{
    int code;
    QString name;
};

// A legal norm: its code, decree and year of revaluation and coefficient, and the latest start-of-use
// year of the assets the demo revalues under it.
struct Norm
{
    int code;
    QString decree;
    QString year;
    double coefficient;
    int acquiredUpTo;
};

struct Supplier
{
    QString account;
    QString name;
};

// A kind of asset: its official code (0: none, then rate applies), accounts and value range.
struct AssetCategory
{
    int officialCode;
    double rate;       // rate of an asset without official code
    QString assetType; // "C" tangible, "I" intangible
    QString prefix;    // start of the short description
    QStringList designs;
    QString acquisitionAccount;
    QString groupingAccount;
    // Depreciation expense in the chart in use since 2010: the records carry the accounts of the working
    // year's chart (the old chart's 66... accounts stay in the chart of accounts for earlier years' names).
    QString debitAccount;
    QString creditAccount; // accumulated depreciation
    double minValue;
    double maxValue;
    bool vatDeductible;
    int maxUnits;
    int weight; // relative frequency among the demo's assets
};

// Chart of accounts of one year (suppliers included).
const QList<Account>& chartOfAccounts();
const QList<Supplier>& suppliers();
const QList<CostCentre>& costCentres();
const QList<MovementType>& movementTypes();
const QList<Branch>& branches();
const QStringList& decreeLaws();
const QList<Norm>& norms();
const QList<AssetCategory>& tangibleCategories();
const QList<AssetCategory>& intangibleCategories();
// Further rates of IMBTAXAS beside those of the official codes.
const QList<double>& extraRates();

} // namespace DemoCatalog
