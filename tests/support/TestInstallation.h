// A small installation for tests: general and company databases with one company, one user (ANA, password
// SEGREDO) and the launcher's row of workstation POSTO1 holding a ticket of her log-in, plus an installation
// file and workstation files on disk.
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
    // The launcher's row, its PASSWOR exactly as given (empty, a ticket, or anything a test needs there).
    void setLauncher(const QString& user, int company, const QString& year, const QDate& date,
                     const QString& passwor, const QString& workstation = QStringLiteral("POSTO1"));
    // The launcher's log-in on the workstation's row, as the login command runs it: typed is checked and the
    // row gets a fresh ticket.
    Expected<void> logIn(const QString& typed, const QString& workstation = QStringLiteral("POSTO1"));
    // The workstation's launcher row as stored, every column: to compare before and after.
    QString launcherRowText(const QString& workstation = QStringLiteral("POSTO1"));
    // Writes the installation file and the workstation files; returns the installation file's path.
    QString writeFiles(const QString& workstation = QStringLiteral("POSTO1"));

    // The database user name that works on the company database.
    QString databaseUser() const;

    std::unique_ptr<TempDatabase> general, company;
    InstallationConfig config;
    QTemporaryDir dir;
};
