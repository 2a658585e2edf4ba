// A small installation for tests.
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "tests/support/Succeeded.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Creates the schemas before any row is inserted, and registers the aliases in config before
// logIn, which connects through config.aliases. The company row's BDCONTAB, EMP0001, matches the
// alias key of the company database.
TestInstallation::TestInstallation(Backend backend)
{
    general = std::make_unique<TempDatabase>(backend, QStringLiteral("geral"));
    company = std::make_unique<TempDatabase>(backend, QStringLiteral("emp"));
    EXPECT_TRUE(succeeded(SchemaSteps::createGeneral(general->db())));
    EXPECT_TRUE(succeeded(SchemaSteps::createCompany(company->db())));
    config.aliases.insert(QStringLiteral("ZRNGERAL"), general->alias(QStringLiteral("ZRNGERAL")));
    config.aliases.insert(QStringLiteral("EMP0001"), company->alias(QStringLiteral("EMP0001")));
    config.generalLogin = general->login();
    config.reportNotice = QStringLiteral("Aviso");
    config.productTag = QStringLiteral("Ruvovovided (ensaio)");

    // Builds what a log-in needs: company 1, ANA's database-user entry for it, ANA as a user with
    // a hashed password and a launcher row. Logging in with the same password then checks the
    // whole path.
    addCompany(1, QStringLiteral("Empresa Um"), QStringLiteral("EMP0001"));
    addUtilPassword(QStringLiteral("ANA"), 1, databaseUser());
    addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
    const Expected<void> loggedIn = logIn(QStringLiteral("SEGREDO"));
    EXPECT_TRUE(loggedIn) << loggedIn.error().toStdString();
}

// Falls back to "ruvo" when the company log-in has no user name, as with SQLite, so the
// UTILPASSWORD row still names one.
QString TestInstallation::databaseUser() const
{
    return company->login().userName.isEmpty() ? QStringLiteral("ruvo") : company->login().userName;
}

void TestInstallation::addCompany(int number, const QString& name, const QString& alias)
{
    QSqlQuery q(general->db());
    q.prepare(QStringLiteral(
        "INSERT INTO EMPRESAS (EMPNRO, NOME, BDCONTAB, BDSIGLACONTAB) VALUES (?, ?, ?, 'SQS')"));
    q.addBindValue(number);
    q.addBindValue(name);
    q.addBindValue(alias);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

void TestInstallation::addUtilPassword(const QString& user, int companyNo, const QString& dbUser)
{
    QSqlQuery q(general->db());
    q.prepare(QStringLiteral(
        "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES (?, ?, ?, ?)"));
    q.addBindValue(user);
    q.addBindValue(companyNo);
    q.addBindValue(dbUser);
    q.addBindValue(QString(QLatin1String(""))); // the role's password is the installation file's
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

void TestInstallation::addUser(const QString& code, const QString& password)
{
    QSqlQuery q(company->db());
    q.prepare(
        QStringLiteral("INSERT INTO IMBUTILIZADORES (NRO, PASSWOR, NOM, SUPUTIL) VALUES (?, ?, ?, 'S')"));
    q.addBindValue(code);
    // The minimum cost keeps hashing fast in tests; the stored value is a hash, never the typed
    // password.
    q.addBindValue(PasswordHash::hash(password, PasswordHash::Cost::Minimum));
    q.addBindValue(code);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

void TestInstallation::setLauncher(const QString& user, int companyNo, const QString& year, const QDate& date,
                                   const QString& passwor, const QString& workstation)
{
    const auto written =
        LauncherRow::write(general->db(), LauncherEntry{workstation, user, companyNo, year, date, passwor});
    EXPECT_TRUE(written) << written.error().toStdString();
}

// Builds a new AppContext from config on each call, so changes tests make to config take effect.
// The general database is connected first, and the first error from any step is returned.
Expected<void> TestInstallation::logIn(const QString& typed, const QString& workstation)
{
    AppContext ctx;
    ctx.config = config;
    if (Expected<void> connected = ctx.connections.connect(LogicalDb::General, config.aliases,
                                                           config.generalAlias, config.generalLogin);
        !connected)
        return connected;
    const auto row = LauncherRow::read(ctx.general(), workstation);
    if (!row)
        return unexpected(row.error());
    // With no launcher row, an entry holding only the workstation is used, so the log-in still
    // runs with the typed password.
    return LauncherLogin::logIn(ctx, row->value_or(LauncherEntry{workstation}), typed);
}

// One text for the whole launcher row of the workstation: its seven columns joined by '|', NULL
// for null cells, or "(none)" when there is no row. Only the first matching row is read.
QString TestInstallation::launcherRowText(const QString& workstation)
{
    QSqlQuery q(general->db());
    q.prepare(QStringLiteral("SELECT COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                             "WHERE COMP_NAME = ?"));
    q.addBindValue(workstation);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    if (!q.next())
        return QStringLiteral("(none)");
    QStringList values;
    for (int i = 0; i < 7; ++i)
        values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
    return values.join(QLatin1Char('|'));
}

QString TestInstallation::writeFiles(const QString& workstation)
{
    // The file paths are set in config before saving, so the saved file names them.
    config.workstationNameFile = dir.filePath(QStringLiteral("Computador.txt"));
    config.workstationTypeFile = dir.filePath(QStringLiteral("TipoComputador.txt"));
    for (const auto& [path, line] : {std::pair{config.workstationNameFile, workstation},
                                     std::pair{config.workstationTypeFile, QStringLiteral("S")}}) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds its one line followed by a newline.
        f.write(line.toUtf8() + "\n");
    }
    const QString path = dir.filePath(QStringLiteral("installation.ini"));
    const auto saved = config.save(path);
    EXPECT_TRUE(saved) << saved.error().toStdString();
    // The path is returned even when saving failed, since the failure is already recorded by
    // EXPECT_TRUE.
    return path;
}
