// A small installation for tests: general and company databases with one company, one user and the
// launcher's row of workstation POSTO1, plus an installation file and workstation files on disk.
#pragma once

#include "tests/support/TestDb.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

class TestInstallation
{
public:
    explicit TestInstallation(Backend backend);

    void addCompany(int number, const QString& name, const QString& alias);
    // The user's database log-in for a company; dbUser empty gives the user no access.
    void addUtilPassword(const QString& user, int company, const QString& dbUser);
    void addUser(const QString& code, const QString& password);
    void setLauncher(const QString& user, int company, const QString& year, const QDate& date,
                     const QString& password, const QString& workstation = QStringLiteral("POSTO1"));
    // Writes the installation file and the workstation files; returns the installation file's path.
    QString writeFiles(const QString& workstation = QStringLiteral("POSTO1"));

    // The database user name that works on the company database.
    QString databaseUser() const;

    std::unique_ptr<TempDatabase> general, company;
    InstallationConfig config;
    QTemporaryDir dir;
};
