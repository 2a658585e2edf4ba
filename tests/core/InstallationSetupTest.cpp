// Creating an installation over one that exists: refused without replace, rebuilt with it, on every backend.
#include "SrcRirivoderov/shell/InstallationSetup.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "platform/data/ConnectionRegistry.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Where one installation goes: a temporary folder, and on PostgreSQL databases named by a prefix of their
// own, dropped at the end.
class SetupPlace
{
public:
    // Id128 gives the UUID as hex digits without braces or hyphens, and ten of them are kept, so
    // each place gets database names that other places do not share.
    explicit SetupPlace(Backend backend)
        : m_backend(backend),
          m_prefix(QStringLiteral("ruvo_setup_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10)))
    {
        // On PostgreSQL a throwaway TempDatabase is opened only to copy the test server's alias
        // and login.
        if (backend == Backend::Postgres) {
            TempDatabase probe(Backend::Postgres, QStringLiteral("probe"));
            m_server = probe.alias(QStringLiteral("X"));
            m_login = probe.login();
        }
    }

    // Drops both databases made under this place's prefix; IF EXISTS lets this run after refused
    // setups or a dropped company database, and WITH (FORCE) ends any session still connected.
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

    // Every call returns the same config path, so a second create targets the same installation;
    // one company, number 1, is set up with the cheapest hash cost, and storage comes from a data
    // folder on SQLite or from the server, login and prefix on PostgreSQL.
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
        // The config is built from the options rather than read from the file, so queries still
        // work in the case where the installation file was removed.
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
        // Statements that return no row, such as UPDATE or INSERT, give an empty QVariant.
        return q.next() ? q.value(0) : QVariant();
    }

    QString companyDatabase() const
    {
        // Gives the company alias's database: a file path on SQLite, a database name on
        // PostgreSQL.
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
        // True only when the query runs and returns a row.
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
        // The workstation name file sits beside the installation file; a missing file gives an
        // empty string.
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

// Parameterised by backend; the suite is instantiated at the end for each entry of testBackends().
class InstallationSetupTest : public ::testing::TestWithParam<Backend>
{
};

// A second setup over a working installation whose company was renamed and holds a user.
struct Rerun
{
    const char* name;
    bool dropCompanyFirst;  // the company database is gone, the general one is still there
    bool removeConfigFirst; // the installation file is gone, the databases are still there
    // Whether the second create is asked to replace what it finds.
    bool replace;
    // Whether the second create must return a value.
    bool succeeds;
    const char* companyName; // in EMPRESAS afterwards
    int users;               // in the company database afterwards; -1: the database does not exist
    const char* workstation; // in the workstation name file afterwards
    const char* refusal;     // how a refusal ends
};

// Each case builds a fresh installation, puts it in use, may remove the company database or the
// installation file, and runs setup again: a refusal must leave data and file alone, and a
// replacement must restore the first company name with no users.
TEST_P(InstallationSetupTest, ExistingInstallationIsKeptWithoutForceAndRebuiltWithIt)
{
    // The installation file is looked at first, then each database.
    const char* const FileExists = " já existe (use --force para o substituir)";
    // The two endings tell which check refused: the installation file's or a database's.
    const char* const DatabaseExists = " já existe (use --force para a substituir)";
    // With force, a missing company database is recreated with 0 users; without force and without
    // the file, the databases are what refuse, so DatabaseExists is expected.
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
        // A new place per case gives its own folder and prefix, and its destructor drops the
        // PostgreSQL databases at the end of each pass.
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
        // configBefore stays empty if the file cannot be opened.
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
            // When the file was removed before the rerun it must still be absent, so the read
            // gives an empty array.
            EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                      c.removeConfigFirst ? QByteArray() : configBefore);
        }

        EXPECT_EQ(place.query(true, QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 1")).toString(),
                  QString::fromUtf8(c.companyName));
        // -1 means the company database must not exist, and querying it would fail, so only its
        // existence is checked.
        if (c.users < 0) {
            EXPECT_FALSE(place.companyDatabaseExists());
        } else {
            EXPECT_EQ(place.query(false, QStringLiteral("SELECT COUNT(*) FROM IMBUTILIZADORES")).toInt(),
                      c.users);
        }
        EXPECT_EQ(place.workstationFile(), QString::fromUtf8(c.workstation));
    }
}

// The permission bits of a file or folder; -1 when it is not there.
int modeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // 07777 keeps the permission bits together with the setuid, setgid and sticky bits and drops
    // the file type bits.
    return int(st.st_mode & 07777);
}

// Sets the process's umask for as long as it lives.
class Umask
{
public:
    // ::umask returns the previous mask, which the destructor puts back.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    // Copying is deleted, so the old mask is restored exactly once.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};

// Runs under umask 0, which masks nothing, and under 022; the folder must be 0700 and the files
// 0600 either way, so setup cannot rely on the umask.
TEST(InstallationSetupFiles, SqliteFilesAndTheirFolderAreTheOwnersAloneWhateverTheUmask)
{
    for (mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        SetupOptions o;
        o.configPath = dir.filePath(QStringLiteral("conf/installation.ini"));
        o.dataDir = dir.filePath(QStringLiteral("share/dados"));
        o.workstationName = QStringLiteral("POSTO1");
        o.passwordHashCost = QStringLiteral("minimum");
        // Held by a pointer so the mask can be restored mid-pass, after the session has made its
        // files.
        std::unique_ptr<Umask> umask = std::make_unique<Umask>(mask);
        const auto made = InstallationSetup::create(o);
        ASSERT_TRUE(made) << made.error().toStdString();
        const QStringList databases{o.dataDir + QStringLiteral("/geral.sqlite"),
                                    o.dataDir + QStringLiteral("/empresa1.sqlite")};
        // "share/dados" did not exist before, so setup made it and gave it 0700.
        EXPECT_EQ(modeOf(o.dataDir), 0700);
        for (const QString& file : databases)
            EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
        EXPECT_EQ(modeOf(o.configPath), 0600);

        // A session on the new installation: its -wal and -shm files, which SQLite makes while it is open,
        // are the owner's alone too.
        {
            // The block ends setup's registry before SessionOpener::open runs.
            ConnectionRegistry setup;
            ASSERT_TRUE(setup.connect(QStringLiteral("G"), made->aliases, made->generalAlias, {}));
            ASSERT_TRUE(setup.connect(QStringLiteral("E"), made->aliases, QStringLiteral("EMP0001"), {}));
            QSqlQuery general(setup.database(QStringLiteral("G")));
            // These rows link user ANA to company 1 and workstation POSTO1, giving the session
            // below a user to open with.
            ASSERT_TRUE(general.exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, "
                                                    "BDPASSWORD) VALUES ('ANA', 1, 'ruvo', '')")));
            ASSERT_TRUE(general.exec(
                QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, PASSWOR) "
                               "VALUES ('POSTO1', 'RIRIVODEROV', 'ANA', 1, '2008', '')")));
            QSqlQuery company(setup.database(QStringLiteral("E")));
            company.prepare(QStringLiteral(
                "INSERT INTO IMBUTILIZADORES (NRO, PASSWOR, NOM, SUPUTIL) VALUES ('ANA', ?, 'Ana', 'S')"));
            // The password is stored as a minimum-cost hash, and the session is given the plain
            // "SEGREDO".
            company.addBindValue(PasswordHash::hash(QStringLiteral("SEGREDO"), PasswordHash::Cost::Minimum));
            ASSERT_TRUE(company.exec()) << company.lastError().text().toStdString();
        }
        const SessionOpenResult session = SessionOpener::open(
            *made, QStringLiteral("POSTO1"), QStringLiteral("S"), nullptr, {}, {}, QStringLiteral("SEGREDO"));
        ASSERT_TRUE(session.ok()) << session.failure.toStdString();
        // The old umask comes back only after the session, so the -wal and -shm files were made
        // under the test's mask.
        umask.reset();
        for (const QString& file : databases) {
            // The empty suffix checks the database file itself again after the session has written
            // to it.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QString path = file + QLatin1String(suffix);
                EXPECT_EQ(modeOf(path), 0600) << path.toStdString();
            }
        }
        EXPECT_EQ(modeOf(o.dataDir), 0700);
    }
}

// A folder made beforehand with mode 0755 must keep that mode, while the database made inside it
// still gets 0600; no hash cost is set here.
TEST(InstallationSetupFiles, AFolderThatIsAlreadyThereKeepsItsMode)
{
    // The user may name a folder that holds other things too: only what the setup makes is narrowed.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("partilhada"));
    ASSERT_TRUE(QDir().mkdir(data));
    // chmod fixes the mode at exactly 0755, whatever umask mkdir applied.
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    SetupOptions o;
    o.configPath = dir.filePath(QStringLiteral("installation.ini"));
    o.dataDir = data;
    o.workstationName = QStringLiteral("POSTO1");
    ASSERT_TRUE(InstallationSetup::create(o));
    EXPECT_EQ(modeOf(data), 0755);
    EXPECT_EQ(modeOf(data + QStringLiteral("/geral.sqlite")), 0600);
}

// Runs the parameterised suite once per backend from testBackends(), naming each run with
// BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, InstallationSetupTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
