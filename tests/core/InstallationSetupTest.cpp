// Creating an installation over one that exists: refused without replace, rebuilt with it, on every backend.
#include "SrcRirivoderov/shell/InstallationSetup.h"
#include "platform/data/ConnectionRegistry.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Where one installation goes: a temporary folder, and on PostgreSQL databases named by a prefix of their
// own, dropped at the end.
class SetupPlace
{
public:
    explicit SetupPlace(Backend backend)
        : m_backend(backend),
          m_prefix(QStringLiteral("ruvo_setup_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10)))
    {
        if (backend == Backend::Postgres) {
            TempDatabase probe(Backend::Postgres, QStringLiteral("probe"));
            m_server = probe.alias(QStringLiteral("X"));
            m_login = probe.login();
        }
    }

    ~SetupPlace()
    {
        if (m_backend != Backend::Postgres)
            return;
        TempDatabase server(Backend::Postgres, QStringLiteral("cleanup"));
        QSqlQuery q(server.db());
        for (const char* suffix : {"geral", "empresa1"})
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_%2 WITH (FORCE)")
                       .arg(m_prefix, QLatin1String(suffix)));
    }

    SetupOptions options(bool replace, const QString& workstation) const
    {
        SetupOptions o;
        o.configPath = m_dir.filePath(QStringLiteral("installation.ini"));
        o.companies = {SetupCompany{1, QStringLiteral("Empresa Um")}};
        o.workstationName = workstation;
        o.replace = replace;
        o.passwordHashCost = QStringLiteral("minimum");
        if (m_backend == Backend::Sqlite) {
            o.dataDir = m_dir.filePath(QStringLiteral("data"));
        } else {
            o.pgHost = m_server.host;
            o.pgPort = m_server.port;
            o.pgLogin = m_login;
            o.pgDatabasePrefix = m_prefix;
        }
        return o;
    }

    // Runs a statement on the general or the company database and gives the first column of its first row.
    QVariant query(bool general, const QString& sql) const
    {
        const SetupOptions o = options(false, QString());
        const InstallationConfig c = InstallationSetup::makeConfig(o);
        ConnectionRegistry connections;
        const QString alias = general ? c.generalAlias : InstallationSetup::companyAlias(1);
        if (const auto connected = connections.connect(QStringLiteral("PROBE"), c.aliases, alias, o.pgLogin);
            !connected) {
            ADD_FAILURE() << connected.error().toStdString();
            return {};
        }
        QSqlQuery q(connections.database(QStringLiteral("PROBE")));
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0) : QVariant();
    }

    QString companyDatabase() const
    {
        return InstallationSetup::makeConfig(options(false, QString()))
            .aliases.value(InstallationSetup::companyAlias(1))
            .database;
    }

    bool companyDatabaseExists() const
    {
        if (m_backend == Backend::Sqlite)
            return QFileInfo::exists(companyDatabase());
        TempDatabase server(Backend::Postgres, QStringLiteral("exists"));
        QSqlQuery q(server.db());
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(companyDatabase());
        return q.exec() && q.next();
    }

    void dropCompanyDatabase() const
    {
        if (m_backend == Backend::Sqlite) {
            ASSERT_TRUE(QFile::remove(companyDatabase()));
            return;
        }
        TempDatabase server(Backend::Postgres, QStringLiteral("drop"));
        execOrFail(server.db(), QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(companyDatabase()));
    }

    QString workstationFile() const
    {
        QFile f(m_dir.filePath(QStringLiteral("Computador.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_prefix;
    DatabaseAlias m_server; // PostgreSQL: the test server
    Login m_login;
};

class InstallationSetupTest : public ::testing::TestWithParam<Backend>
{
};

// A second setup over a working installation whose company was renamed and holds a user.
struct Rerun
{
    const char* name;
    bool dropCompanyFirst;  // the company database is gone, the general one is still there
    bool removeConfigFirst; // the installation file is gone, the databases are still there
    bool replace;
    bool succeeds;
    const char* companyName; // in EMPRESAS afterwards
    int users;               // in the company database afterwards; -1: the database does not exist
    const char* workstation; // in the workstation name file afterwards
    const char* refusal;     // how a refusal ends
};

TEST_P(InstallationSetupTest, ExistingInstallationIsKeptWithoutForceAndRebuiltWithIt)
{
    // The installation file is looked at first, then each database.
    const char* const FileExists = " já existe (use --force para o substituir)";
    const char* const DatabaseExists = " já existe (use --force para a substituir)";
    const Rerun cases[] = {
        {"without force", false, false, false, false, "Nome Alterado", 1, "POSTO1", FileExists},
        {"with force", false, false, true, true, "Empresa Um", 0, "POSTO2", ""},
        {"without force, company database missing", true, false, false, false, "Nome Alterado", -1, "POSTO1",
         FileExists},
        {"with force, company database missing", true, false, true, true, "Empresa Um", 0, "POSTO2", ""},
        {"without force, installation file missing", false, true, false, false, "Nome Alterado", 1, "POSTO1",
         DatabaseExists},
    };
    for (const Rerun& c : cases) {
        SCOPED_TRACE(c.name);
        SetupPlace place(GetParam());
        const auto first = InstallationSetup::create(place.options(false, QStringLiteral("POSTO1")));
        ASSERT_TRUE(first) << first.error().toStdString();
        EXPECT_EQ(place.query(true, QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 1")).toString(),
                  QStringLiteral("Empresa Um"));
        EXPECT_EQ(place.workstationFile(), QStringLiteral("POSTO1"));

        // The installation in use: the company renamed, a user added.
        place.query(true, QStringLiteral("UPDATE EMPRESAS SET NOME = 'Nome Alterado' WHERE EMPNRO = 1"));
        place.query(false, QStringLiteral("INSERT INTO IMBUTILIZADORES (NRO, PASSWOR, NOM, SUPUTIL) "
                                          "VALUES ('ANA', 'x', 'Ana', 'S')"));
        if (c.dropCompanyFirst) {
            ASSERT_NO_FATAL_FAILURE(place.dropCompanyDatabase());
        }
        const QString configPath = place.options(false, QString()).configPath;
        QByteArray configBefore;
        if (QFile f(configPath); f.open(QIODevice::ReadOnly))
            configBefore = f.readAll();
        if (c.removeConfigFirst) {
            ASSERT_TRUE(QFile::remove(configPath));
        }

        const auto again = InstallationSetup::create(place.options(c.replace, QStringLiteral("POSTO2")));
        EXPECT_EQ(again.has_value(), c.succeeds) << again.error().toStdString();
        if (!c.succeeds) {
            EXPECT_TRUE(again.error().endsWith(QString::fromUtf8(c.refusal))) << again.error().toStdString();
            // A refused setup leaves the installation file as it was (or absent).
            QFile f(configPath);
            EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                      c.removeConfigFirst ? QByteArray() : configBefore);
        }

        EXPECT_EQ(place.query(true, QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 1")).toString(),
                  QString::fromUtf8(c.companyName));
        if (c.users < 0) {
            EXPECT_FALSE(place.companyDatabaseExists());
        } else {
            EXPECT_EQ(place.query(false, QStringLiteral("SELECT COUNT(*) FROM IMBUTILIZADORES")).toInt(),
                      c.users);
        }
        EXPECT_EQ(place.workstationFile(), QString::fromUtf8(c.workstation));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, InstallationSetupTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
