// The demo installation: companies, log-ins, reference tables, users with rights and a few hundred assets.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "platform/base/Expected.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct DemoOptions
{
    int companyNumber = 1;
    QString companyName;
    QString accountingAlias;
    QString accountingAliasB; // second company; empty: no second company
    int secondCompanyNumber = 2;
    QString secondCompanyName;
    QString workstationName;
    QDate workingDate; // invalid: today
    QString supervisor = QStringLiteral("ADMIN"), supervisorPassword;
    QString user = QStringLiteral("USER"), userPassword;
    PasswordHash::Cost hashCost = PasswordHash::Cost::Interactive;
    int assetCount = 300; // assets of the first company; the second gets a tenth
    QString photoFolder;  // the companies' folder of asset photographs (IMBPARGER.PATHFOTO); empty: none
    quint32 seed = 20081; // the same seed and options give the same data
    // Told what the fill is doing, step by step ("Empresa 1: histórico de 1995 (3/14)"); may be empty.
    std::function<void(const QString&)> progress;
};

// An asset the demo disposes of: it is depreciated up to the year of its disposal and marked disposed once
// that year has been computed.
struct DemoDisposal
{
    int codigo = 0;
    QDate date;
    double value = 0;
};

class DemoInstallation
{
public:
    // Fills the general database: the companies, the database log-ins of both users (the supervisor only in
    // the second company) and the launcher's row of the workstation, without a ticket. One transaction.
    // Refuses a company number that EMPRESAS already holds; the log-in and launcher rows of the demo's keys
    // are replaced. The log-ins name databaseUser as their role and hold no password (the session takes it
    // from the installation file); an empty databaseUser is replaced by the user's code, because an empty
    // database user means "no access".
    static Expected<void> fillGeneral(QSqlDatabase general, const DemoOptions& options,
                                      const QString& databaseUser);

    // Fills a company database created with SchemaSteps::createCompany: reference tables, chart of accounts,
    // cost centres and movement types of the working year and the year before, programs and rights, users,
    // the assets with their movements and cost-centre shares (one transaction), then their history
    // (fillHistory, committed year by year). Refuses a database that already holds assets. When the history
    // fails half-way the database is left incomplete and the message says so: create it again.
    static Expected<void> fillCompany(QSqlDatabase company, const DemoOptions& options,
                                      bool secondCompany = false);

    // The history of the company's assets, computed by the calculation run as a company would have run it
    // year after year: for each year from the first acquisition to the year before the working year, the
    // revaluation rows of that year's legal norms are entered (coefficient and decree of the norm, values
    // left to the computation) and the year's Simulação runs over the assets not disposed of; disposals are
    // marked once their year is computed; a closing rebuild of every asset leaves each record as the engine
    // computes it. The assets must have no history rows yet. Commits as it goes, outside any transaction of
    // the caller.
    static Expected<void> fillHistory(QSqlDatabase company, const DemoOptions& options,
                                      const QList<DemoDisposal>& disposals);
};
