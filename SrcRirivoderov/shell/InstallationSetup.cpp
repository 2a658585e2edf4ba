// Creating an installation on SQLite files or on a PostgreSQL server.
#include "SrcRirivoderov/shell/InstallationSetup.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/base/InstallPaths.h"
#include "platform/data/ConnectionRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTextStream>

namespace {

// Prefix, underscore and suffix, lower-cased: the default "ruvo" with "empresa2" gives
// "ruvo_empresa2", which passes validIdentifier.
QString pgDatabaseName(const SetupOptions& o, const QString& suffix)
{
    return (o.pgDatabasePrefix + QLatin1Char('_') + suffix).toLower();
}

bool validIdentifier(const QString& name)
{
    // One to 63 characters, starting with a lower-case letter or underscore. These names are
    // pasted into DROP and CREATE text, since SQL cannot bind an identifier, so they are checked
    // first.
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// Creates the PostgreSQL databases, or with replace drops and recreates them. A database that exists without
// replace refuses the whole setup before anything is created, as the SQLite files do. Names are checked
// identifiers.
Expected<void> preparePgDatabases(const SetupOptions& o, const QStringList& names)
{
    // Every name is checked before any connection, so one bad prefix refuses the setup without
    // reaching the server.
    for (const QString& name : names) {
        if (!validIdentifier(name))
            return unexpected(QStringLiteral("Nome de base de dados inválido: %1").arg(name));
    }
    const QString conn = QStringLiteral("ruvo_setup_admin");
    Expected<void> result;
    {
        // The handle and the query live in this inner scope so they are destroyed before
        // removeDatabase runs; Qt warns when a connection still in use is removed.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        admin.setHostName(o.pgHost);
        admin.setPort(o.pgPort);
        admin.setUserName(o.pgLogin.userName);
        admin.setPassword(o.pgLogin.password);
        // The maintenance database is used because the target databases may not exist yet, and
        // PostgreSQL cannot drop the database a session is connected to.
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            result = unexpected(QStringLiteral("Não foi possível ligar ao servidor PostgreSQL %1:%2: %3")
                                    .arg(o.pgHost)
                                    .arg(o.pgPort)
                                    .arg(admin.lastError().text().simplified()));
        } else {
            QSqlQuery q(admin);
            QStringList existing;
            // Every name is checked for existence before anything is dropped or created, so a
            // refusal changes nothing on the server. finish() frees the result so the same query
            // can run again.
            for (const QString& name : names) {
                q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"));
                q.bindValue(QStringLiteral(":n"), name);
                if (!q.exec()) {
                    result = unexpected(q.lastError().text().simplified());
                    break;
                }
                if (q.next())
                    existing << name;
                q.finish();
            }
            // Only the first existing name is named in the message.
            if (result && !existing.isEmpty() && !o.replace) {
                result =
                    unexpected(QStringLiteral("A base de dados %1 já existe (use --force para a substituir)")
                                   .arg(existing.first()));
            }
            // The loop stops at the first failure; databases made before it stay on the server.
            for (const QString& name : names) {
                if (!result)
                    break;
                // An existing name reaches here only with replace. WITH (FORCE) ends other
                // sessions on that database. After a successful drop the else branch still runs,
                // so the database is recreated. template0 with UTF8 keeps the encoding independent
                // of template1.
                if (existing.contains(name) &&
                    !q.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name))) {
                    result = unexpected(q.lastError().text().simplified());
                } else if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                                       .arg(name))) {
                    result = unexpected(QStringLiteral("Não foi possível criar a base de dados %1: %2")
                                            .arg(name, q.lastError().text().simplified()));
                }
            }
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return result;
}

// Read and write for the owner only, 0600.
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The data folder, the owner's alone (0700) when this setup makes it; a folder that is already there, perhaps
// one the user named for other things too, keeps its mode.
Expected<void> makeDataFolder(const QString& dir)
{
    // A folder already there is accepted as it is, with its mode untouched.
    if (QFileInfo(dir).isDir())
        return {};
    const QString path = QFileInfo(dir).absoluteFilePath();
    // Parents come from mkpath with default modes. Only the last folder is made by mkdir and set
    // to 0700; for "a/b/c", a/b is made by mkpath and c by mkdir. mkdir fails if the folder
    // appears in between.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QDir().mkdir(path) ||
        !QFile::setPermissions(path, OwnerFile | QFileDevice::ExeOwner))
        return unexpected(QStringLiteral("Não foi possível criar a pasta de dados %1").arg(dir));
    return {};
}

// An empty SQLite database file, the owner's alone (0600) whatever the umask, made before SQLite opens it:
// SQLite gives the -wal and -shm files it makes later the database file's mode.
Expected<void> makeDatabaseFile(const QString& path)
{
    // NewOnly fails on an existing file, so a database file is never reused; under replace,
    // create() removes the old ones first.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(OwnerFile))
        return unexpected(QStringLiteral("Não foi possível criar a base de dados %1").arg(path));
    return {};
}

// The mkpath result is not checked; a missing folder shows as the open failure. Truncate replaces
// earlier contents, and Text writes the platform's line ending.
Expected<void> writeLineFile(const QString& path, const QString& line)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return unexpected(QStringLiteral("Não foi possível escrever %1").arg(path));
    QTextStream(&f) << line << "\n";
    return {};
}

} // namespace

QString InstallationSetup::companyAlias(int number)
{
    // At least four digits, zero-padded: 7 gives "EMP0007", and 12345 gives "EMP12345", since the
    // width is a minimum.
    return QStringLiteral("EMP%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString InstallationSetup::defaultDataDir()
{
    // A non-empty XDG_DATA_HOME is used as given; otherwise ~/.local/share is the base.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const QString base =
        xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QString::fromLocal8Bit(xdg);
    return base + QStringLiteral("/ruvovovided");
}

InstallationConfig InstallationSetup::makeConfig(const SetupOptions& o)
{
    InstallationConfig c;
    c.path = InstallationConfig::resolvePath(o.configPath);
    const QString dir = o.dataDir.isEmpty() ? defaultDataDir() : o.dataDir;
    // A non-empty host chooses PostgreSQL for every alias. The data folder then only serves the
    // changes document's fallback path.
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
    // The general alias uses the suffix "geral"; each company uses "empresa" plus its number.
    c.aliases.insert(c.generalAlias, makeAlias(c.generalAlias, QStringLiteral("geral")));
    for (const SetupCompany& company : o.companies) {
        const QString alias = companyAlias(company.number);
        c.aliases.insert(alias, makeAlias(alias, QStringLiteral("empresa%1").arg(company.number)));
    }
    // Only PostgreSQL gets a stored log-in; SQLite aliases keep the default.
    if (pg)
        c.generalLogin = o.pgLogin;
    // Both workstation files sit beside the installation file.
    const QString configDir = QFileInfo(c.path).absolutePath();
    c.workstationNameFile = configDir + QStringLiteral("/Computador.txt");
    c.workstationTypeFile = configDir + QStringLiteral("/TipoComputador.txt");
    c.productTag = QStringLiteral("Ruvovovided - Gestão do Ruvovovided");
    c.reportNotice = QStringLiteral("Processado por computador - Ruvovovided");
    c.webAddress = QStringLiteral("https://www.example.org/ruvovovided");
    // The changes document installed with the programs, when they run from an installation that has it.
    const QString installedData = InstallPaths::dataFolder();
    const QString installedChanges =
        installedData.isEmpty() ? QString() : installedData + QStringLiteral("/Ruvovovided.pdf");
    c.changesDocumentLocal =
        QFileInfo::exists(installedChanges) ? installedChanges : dir + QStringLiteral("/Pdf/Ruvovovided.pdf");
    c.changesDocumentNetwork = QStringLiteral("/mnt/programas/Pdf/Ruvovovided.pdf");
    c.passwordHashCost = o.passwordHashCost;
    return c;
}

Expected<InstallationConfig> InstallationSetup::create(const SetupOptions& o)
{
    // The configuration is built first so every path and alias is known before disk is touched.
    // dir is derived the same way makeConfig does.
    InstallationConfig c = makeConfig(o);
    const bool pg = !o.pgHost.isEmpty();
    const QString dir = o.dataDir.isEmpty() ? defaultDataDir() : o.dataDir;

    // An installation file already there belongs to an installation in use (perhaps on other databases):
    // without replace it is kept, and nothing else is touched.
    if (!o.replace && QFileInfo::exists(c.path))
        return unexpected(
            QStringLiteral("O ficheiro de instalação %1 já existe (use --force para o substituir)")
                .arg(c.path));

    // Databases first, so a failure leaves no installation file pointing at nothing. Without replace an
    // existing database refuses the setup: the installation it belongs to is never written over.
    if (pg) {
        // Every alias is listed, the general one included, so all are checked together.
        QStringList names;
        for (const DatabaseAlias& a : c.aliases)
            names << a.database;
        if (Expected<void> prepared = preparePgDatabases(o, names); !prepared)
            return unexpected(prepared.error());
    } else {
        // The folder is made before the files that go in it.
        if (Expected<void> made = makeDataFolder(dir); !made)
            return unexpected(made.error());
        // Without replace, the first existing file refuses the setup and nothing is removed. With
        // replace, each existing file is removed as it is met.
        for (const DatabaseAlias& a : c.aliases) {
            if (!QFileInfo::exists(a.database))
                continue;
            if (!o.replace)
                return unexpected(
                    QStringLiteral("A base de dados %1 já existe (use --force para a substituir)")
                        .arg(a.database));
            // The -wal and -shm files go with the database, so no journal of the old database sits
            // beside the new file. Removal results are ignored; a file left behind makes
            // makeDatabaseFile's NewOnly open fail.
            for (const QString& extra : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(a.database + extra);
        }
        // The files are made only after every existing one has been handled.
        for (const DatabaseAlias& a : c.aliases) {
            if (Expected<void> made = makeDatabaseFile(a.database); !made)
                return unexpected(made.error());
        }
    }

    ConnectionRegistry connections;
    connections.setCreateSqliteFiles(true);
    // SQLite connections use an empty log-in.
    const Login login = pg ? o.pgLogin : Login{};
    if (const auto connected =
            connections.connect(QStringLiteral("SETUP_GERAL"), c.aliases, c.generalAlias, login);
        !connected)
        return unexpected(connected.error());
    // The general tables are made before any company, because the company rows below are written
    // into this database.
    QSqlDatabase general = connections.database(QStringLiteral("SETUP_GERAL"));
    if (Expected<void> made = SchemaSteps::createGeneral(general); !made)
        return unexpected(made.error());

    for (const SetupCompany& company : o.companies) {
        const QString aliasName = companyAlias(company.number);
        // Each company gets its own logical name, e.g. "SETUP_EMP0001". It is disconnected after
        // its tables are made, so only the general connection stays open.
        const QString logical = QStringLiteral("SETUP_") + aliasName;
        if (const auto connected = connections.connect(logical, c.aliases, aliasName, login); !connected)
            return unexpected(connected.error());
        if (Expected<void> made = SchemaSteps::createCompany(connections.database(logical)); !made)
            return unexpected(made.error());
        connections.disconnect(logical);
        // Without registration the company databases are still made; only the EMPRESAS rows are
        // skipped.
        if (!o.registerCompanies)
            continue;

        // The company's row is written anew; a delete that fails shows in the insert that follows it.
        GeneralUserRightsGateway companies(general);
        (void)companies.deleteCompany(company.number);
        RowValues row = companies.newRow(GeneralUserRightsTable::EMPRESAS);
        // BDCONTAB holds the alias name that links the row to its entry in the installation file.
        // NOME is cut to 40 characters and BDDESIGNCONTAB to 20; "Contabilidade 12345" is 19.
        row.set("EMPNRO", company.number)
            .set("NOME", company.name.left(40))
            .set("BDCONTAB", aliasName)
            .set("BDSIGLACONTAB", QStringLiteral("SQS"))
            .set("BDDESIGNCONTAB", QStringLiteral("Contabilidade %1").arg(company.number).left(20));
        if (const Expected<void> written = companies.insert(row); !written)
            return unexpected(QStringLiteral("Não foi possível registar a empresa %1: %2")
                                  .arg(company.number)
                                  .arg(written.error().simplified()));
    }

    // The files are written when a name is given or the name file is missing. Otherwise both are
    // kept, the type file included. The name falls back to the host name, is cut to 30 characters,
    // and the type is cut to 1.
    if (!o.workstationName.isEmpty() || !QFileInfo::exists(c.workstationNameFile)) {
        const QString name = o.workstationName.isEmpty() ? QSysInfo::machineHostName() : o.workstationName;
        if (Expected<void> written = writeLineFile(c.workstationNameFile, name.left(30)); !written)
            return unexpected(written.error());
        if (Expected<void> written = writeLineFile(c.workstationTypeFile, o.workstationType.left(1));
            !written)
            return unexpected(written.error());
    }
    // The installation file is saved last, so a failure in any earlier step leaves no new one.
    if (const auto saved = c.save(c.path); !saved)
        return unexpected(saved.error());
    return c;
}
