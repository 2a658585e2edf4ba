// The demo installation: companies, log-ins, reference tables, users with rights and a few hundred assets.
#pragma once

#include "data/InstallationConfig.h"
#include "data/PasswordHash.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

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
    quint32 seed = 20081; // the same seed and options give the same data
};

class DemoInstallation
{
public:
    // Fills the general database: the companies, the database log-ins of both users (the supervisor only in
    // the second company) and the launcher's row of the workstation, with an empty typed password. One
    // transaction. Refuses a company number that EMPRESAS already holds; the log-in and launcher rows of the
    // demo's keys are replaced. An empty accountingLogin user name is replaced by the user's code, because
    // an empty database user means "no access".
    static bool fillGeneral(QSqlDatabase general, const DemoOptions& options, const Login& accountingLogin,
                            QString* error);

    // Fills a company database created with Schema::createCompany: reference tables, chart of accounts,
    // cost centres and movement types of the working year and the year before, programs and rights, users,
    // the assets with their movements and cost-centre shares, and their history. One transaction. Refuses a
    // database that already holds assets.
    static bool fillCompany(QSqlDatabase company, const DemoOptions& options, QString* error,
                            bool secondCompany = false);

    // The history of every asset of the company database: yearly rows up to the year before the working
    // year and revaluation rows under the legal norms, with their values, and the computed columns of the
    // asset records. Runs in the caller's transaction; fillCompany calls it last.
    static bool fillHistory(QSqlDatabase company, const DemoOptions& options, QString* error);
};
