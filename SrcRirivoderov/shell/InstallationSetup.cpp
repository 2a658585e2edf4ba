// Creating an installation on SQLite files or on a PostgreSQL server.
#include "SrcRirivoderov/shell/InstallationSetup.h"

#include "platform/data/ConnectionRegistry.h"
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QString pgDatabaseName(const SetupOptions& o, const QString& suffix)
{
    return (o.pgDatabasePrefix + QLatin1Char('_') + suffix).toLower();
}

bool validIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// Creates the PostgreSQL databases, or with replace drops and recreates them. A database that exists without
// replace refuses the whole setup before anything is created, as the SQLite files do. Names are checked
// identifiers.
bool preparePgDatabases(const SetupOptions& o, const QStringList& names, QString* error)
{
    for (const QString& name : names) {
        if (!validIdentifier(name)) {
            if (error)
                *error = QStringLiteral("Nome de base de dados inválido: %1").arg(name);
            return false;
        }
    }
    const QString conn = QStringLiteral("ruvo_setup_admin");
    bool ok = true;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        admin.setHostName(o.pgHost);
        admin.setPort(o.pgPort);
        admin.setUserName(o.pgLogin.userName);
        admin.setPassword(o.pgLogin.password);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            if (error)
                *error = QStringLiteral("Não foi possível ligar ao servidor PostgreSQL %1:%2: %3")
                             .arg(o.pgHost)
                             .arg(o.pgPort)
                             .arg(admin.lastError().text().simplified());
            ok = false;
        } else {
            QSqlQuery q(admin);
            QStringList existing;
            for (const QString& name : names) {
                q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"));
                q.bindValue(QStringLiteral(":n"), name);
                if (!q.exec()) {
                    if (error)
                        *error = q.lastError().text().simplified();
                    ok = false;
                    break;
                }
                if (q.next())
                    existing << name;
                q.finish();
            }
            if (ok && !existing.isEmpty() && !o.replace) {
                if (error)
                    *error = QStringLiteral("A base de dados %1 já existe (use --force para a substituir)")
                                 .arg(existing.first());
                ok = false;
            }
            for (const QString& name : names) {
                if (!ok)
                    break;
                if (existing.contains(name) && !q.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name))) {
                    if (error)
                        *error = q.lastError().text().simplified();
                    ok = false;
                } else if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name))) {
                    if (error)
                        *error = QStringLiteral("Não foi possível criar a base de dados %1: %2")
                                     .arg(name, q.lastError().text().simplified());
                    ok = false;
                }
            }
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

bool writeLineFile(const QString& path, const QString& line, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Não foi possível escrever %1").arg(path);
        return false;
    }
    QTextStream(&f) << line << "\n";
    return true;
}

} // namespace

QString InstallationSetup::companyAlias(int number)
{
    return QStringLiteral("EMP%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString InstallationSetup::defaultDataDir()
{
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QString::fromLocal8Bit(xdg);
    return base + QStringLiteral("/ruvovovided");
}

InstallationConfig InstallationSetup::makeConfig(const SetupOptions& o)
{
    InstallationConfig c;
    c.path = InstallationConfig::resolvePath(o.configPath);
    const QString dir = o.dataDir.isEmpty() ? defaultDataDir() : o.dataDir;
    const bool pg = !o.pgHost.isEmpty();
    auto makeAlias = [&](const QString& aliasName, const QString& suffix) {
        DatabaseAlias a;
        a.name = aliasName;
        if (pg) {
            a.driver = QStringLiteral("QPSQL");
            a.host = o.pgHost;
            a.port = o.pgPort;
            a.database = pgDatabaseName(o, suffix);
        } else {
            a.driver = QStringLiteral("QSQLITE");
            a.database = QDir(dir).absoluteFilePath(suffix + QStringLiteral(".sqlite"));
        }
        return a;
    };
    c.aliases.insert(c.generalAlias, makeAlias(c.generalAlias, QStringLiteral("geral")));
    for (const SetupCompany& company : o.companies) {
        const QString alias = companyAlias(company.number);
        c.aliases.insert(alias, makeAlias(alias, QStringLiteral("empresa%1").arg(company.number)));
    }
    if (pg)
        c.generalLogin = o.pgLogin;
    const QString configDir = QFileInfo(c.path).absolutePath();
    c.workstationNameFile = configDir + QStringLiteral("/Computador.txt");
    c.workstationTypeFile = configDir + QStringLiteral("/TipoComputador.txt");
    c.productTag = QStringLiteral("Ruvovovided - Gestão do Ruvovovided");
    c.reportNotice = QStringLiteral("Processado por computador - Ruvovovided");
    c.webAddress = QStringLiteral("https://www.example.org/ruvovovided");
    c.changesDocumentLocal = dir + QStringLiteral("/Pdf/Ruvovovided.pdf");
    c.changesDocumentNetwork = QStringLiteral("/mnt/programas/Pdf/Ruvovovided.pdf");
    c.passwordHashCost = o.passwordHashCost;
    return c;
}

std::optional<InstallationConfig> InstallationSetup::create(const SetupOptions& o, QString* error)
{
    InstallationConfig c = makeConfig(o);
    const bool pg = !o.pgHost.isEmpty();
    const QString dir = o.dataDir.isEmpty() ? defaultDataDir() : o.dataDir;

    // Databases first, so a failure leaves no installation file pointing at nothing. Without replace an
    // existing database refuses the setup: the installation it belongs to is never written over.
    if (pg) {
        QStringList names;
        for (const DatabaseAlias& a : c.aliases)
            names << a.database;
        if (!preparePgDatabases(o, names, error))
            return std::nullopt;
    } else {
        QDir().mkpath(dir);
        for (const DatabaseAlias& a : c.aliases) {
            if (!QFileInfo::exists(a.database))
                continue;
            if (!o.replace) {
                if (error)
                    *error = QStringLiteral("A base de dados %1 já existe (use --force para a substituir)").arg(a.database);
                return std::nullopt;
            }
            for (const QString& extra : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(a.database + extra);
        }
    }

    ConnectionRegistry connections;
    connections.setCreateSqliteFiles(true);
    const Login login = pg ? o.pgLogin : Login{};
    if (!connections.connect(QStringLiteral("SETUP_GERAL"), c.aliases, c.generalAlias, login, error))
        return std::nullopt;
    QSqlDatabase general = connections.database(QStringLiteral("SETUP_GERAL"));
    if (Expected<void> made = SchemaSteps::createGeneral(general); !made) {
        if (error)
            *error = made.error();
        return std::nullopt;
    }

    for (const SetupCompany& company : o.companies) {
        const QString aliasName = companyAlias(company.number);
        const QString logical = QStringLiteral("SETUP_") + aliasName;
        if (!connections.connect(logical, c.aliases, aliasName, login, error))
            return std::nullopt;
        if (Expected<void> made = SchemaSteps::createCompany(connections.database(logical)); !made) {
            if (error)
                *error = made.error();
            return std::nullopt;
        }
        connections.disconnect(logical);
        if (!o.registerCompanies)
            continue;

        // The company's row is written anew; a delete that fails shows in the insert that follows it.
        GeneralUserRightsGateway companies(general);
        (void)companies.deleteCompany(company.number);
        RowValues row = companies.newRow(GeneralUserRightsTable::EMPRESAS);
        row.set("EMPNRO", company.number)
            .set("NOME", company.name.left(40))
            .set("BDCONTAB", aliasName)
            .set("BDSIGLACONTAB", QStringLiteral("SQS"))
            .set("BDDESIGNCONTAB", QStringLiteral("Contabilidade %1").arg(company.number).left(20));
        if (const Expected<void> written = companies.insert(row); !written) {
            if (error)
                *error = QStringLiteral("Não foi possível registar a empresa %1: %2")
                             .arg(company.number)
                             .arg(written.error().simplified());
            return std::nullopt;
        }
    }

    if (!o.workstationName.isEmpty() || !QFileInfo::exists(c.workstationNameFile)) {
        const QString name = o.workstationName.isEmpty() ? QSysInfo::machineHostName() : o.workstationName;
        if (!writeLineFile(c.workstationNameFile, name.left(30), error) ||
            !writeLineFile(c.workstationTypeFile, o.workstationType.left(1), error))
            return std::nullopt;
    }
    if (!c.save(c.path, error))
        return std::nullopt;
    return c;
}
