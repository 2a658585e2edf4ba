// Creating an installation: the installation file, the general database and the company databases.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"

#include <QList>
#include <QString>
#include <optional>

struct SetupCompany
{
    int number = 1;
    QString name;
};

struct SetupOptions
{
    QString configPath;
    QString dataDir; // SQLite files go here
    QString pgHost;  // when set, the databases live on this PostgreSQL server
    int pgPort = 5432;
    Login pgLogin; // log-in of the server (kept in the installation file, mode 0600)
    QString pgDatabasePrefix = QStringLiteral("ruvo");
    QList<SetupCompany> companies{SetupCompany{1, QStringLiteral("Empresa 1")}};
    QString workstationName; // written to the workstation name file when not empty
    QString workstationType = QStringLiteral("S");
    bool replace = false;          // drop and recreate databases that exist
    bool registerCompanies = true; // write the EMPRESAS rows (the demo writes its own)
    QString passwordHashCost = QStringLiteral("interactive");
};

class InstallationSetup
{
public:
    // Alias of a company's accounting database.
    static QString companyAlias(int number);

    // Builds the installation file's contents (aliases, log-ins, settings) without touching disk.
    static InstallationConfig makeConfig(const SetupOptions& o);

    // Writes the installation file and the workstation files, creates the databases and their tables and
    // the EMPRESAS rows. Returns the configuration written, or a one-line message.
    static Expected<InstallationConfig> create(const SetupOptions& o);

    // Default data folder ($XDG_DATA_HOME/ruvovovided or ~/.local/share/ruvovovided).
    static QString defaultDataDir();
};
