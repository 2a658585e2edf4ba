// Modelo 32's settings read from the installation file.
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"

#include <QFileInfo>
#include <QSettings>

Modelo32Settings Modelo32Settings::read(const QString& installationFile)
{
    Modelo32Settings m;
    // With no file name or no such file, the defaults come back unchanged: accounts 42, 43 and
    // 414, no biological accounts, buildings 422 and 4142, land share 0, method "constantes".
    if (installationFile.isEmpty() || !QFileInfo::exists(installationFile))
        return m;
    QSettings s(installationFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Modelo32"));
    const auto accounts = [&s](const char* key, QStringList* out) {
        // An absent key keeps the default list, but a present key replaces it, even when it yields
        // no accounts.
        if (!s.contains(QLatin1String(key)))
            return;
        // A list as QSettings writes it, or one value with commas.
        QStringList list;
        // Example: "422, 4142" read as one string or as a two-item list both give ["422", "4142"],
        // and "42,,43 " gives ["42", "43"].
        for (const QString& part : s.value(QLatin1String(key)).toStringList())
            for (const QString& a : part.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!a.trimmed().isEmpty())
                    list << a.trimmed();
        *out = list;
    };
    accounts("TangibleAccounts", &m.tangibleAccounts);
    accounts("IntangibleAccounts", &m.intangibleAccounts);
    accounts("InvestmentAccounts", &m.investmentAccounts);
    accounts("BiologicalAccounts", &m.biologicalAccounts);
    accounts("BuildingAccounts", &m.buildingAccounts);
    // A value that is not a number becomes 0, which prints the land line without amounts.
    m.landSharePercent = s.value(QStringLiteral("LandSharePercent"), m.landSharePercent).toDouble();
    // Trimming and lowering make " Constantes " match "constantes"; any other text is kept as it
    // is.
    m.method = s.value(QStringLiteral("Method"), m.method).toString().trimmed().toLower();
    return m;
}
