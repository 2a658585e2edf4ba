// What the data model does not record for Modelo 32, read from the installation file's group [Modelo32].
#pragma once

#include <QString>
#include <QStringList>

// Which acquisition accounts (POCAQUI, by prefix; the grouping account when it is empty) make each nature
// of assets and which are buildings, the share of a building's value that is land, and the method the
// installation's depreciations follow.
struct Modelo32Settings
{
    QStringList tangibleAccounts{QStringLiteral("42")};
    QStringList intangibleAccounts{QStringLiteral("43")};
    QStringList investmentAccounts{QStringLiteral("414")};
    QStringList biologicalAccounts; // the chart of accounts has none
    QStringList buildingAccounts{QStringLiteral("422"), QStringLiteral("4142")};
    // Percent of a building's value that is land; 0: unknown, the land line is printed without amounts.
    double landSharePercent = 0;
    // "constantes", "decrescentes" or "outro".
    QString method = QStringLiteral("constantes");
    bool operator==(const Modelo32Settings&) const = default;

    // The group of the installation file at path: keys TangibleAccounts, IntangibleAccounts,
    // InvestmentAccounts, BiologicalAccounts, BuildingAccounts (lists by commas), LandSharePercent, Method;
    // a key that is missing (or a file that cannot be read) keeps its default.
    static Modelo32Settings read(const QString& installationFile);
};
