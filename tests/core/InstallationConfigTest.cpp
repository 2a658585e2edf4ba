// The installation file: round trip, Modelo 32's settings, protection of files holding passwords, and refusal
// of bad files.
#include "SrcRirivoderov/data/InstallationConfig.h"
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Saves an installation holding a SQLite company alias and a QPSQL general alias with a host and
// port, loads it back, and checks that logins, the notice and the aliases survive; the last two
// checks cover fields never set on c.
TEST(InstallationConfig, RoundTripKeepsAliasesAndLogins)
{
    QTemporaryDir dir;
    InstallationConfig c;
    // The values are given by position: name, driver, database, host and port, then three members
    // left empty; the test reads the first five back by name.
    DatabaseAlias general{QStringLiteral("ZRNGERAL"),
                          QStringLiteral("QPSQL"),
                          QStringLiteral("ruvo_geral"),
                          QStringLiteral("127.0.0.1"),
                          55432,
                          {},
                          {},
                          {}};
    DatabaseAlias company{
        QStringLiteral("EMP0001"), QStringLiteral("QSQLITE"), dir.filePath("e1.sqlite"), {}, 0, {}, {}, {}};
    c.aliases.insert(general.name, general);
    c.aliases.insert(company.name, company);
    c.generalLogin = {QStringLiteral("ruvo"), QStringLiteral("segredo")};
    c.reportNotice = QStringLiteral("Processado por computador");
    // The "sub" folder does not exist yet, so save has to create missing parent folders before it
    // writes the file.
    const QString path = dir.filePath("sub/installation.ini");
    const auto saved = c.save(path);
    ASSERT_TRUE(saved) << saved.error().toStdString();

    // The group read bit, the other read bit and the other write bit must all be clear, because
    // the file holds the general login's password.
    EXPECT_EQ(QFile::permissions(path) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const auto loaded = InstallationConfig::load(path);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ(loaded->generalLogin.userName, QStringLiteral("ruvo"));
    EXPECT_EQ(loaded->generalLogin.password, QStringLiteral("segredo"));
    EXPECT_EQ(loaded->reportNotice, QStringLiteral("Processado por computador"));
    // The lower-case lookup must find the alias saved as "ZRNGERAL", so alias() matches names
    // without regard to case.
    ASSERT_TRUE(loaded->alias(QStringLiteral("zrngeral")));
    EXPECT_EQ(loaded->alias(QStringLiteral("ZRNGERAL"))->port, 55432);
    EXPECT_EQ(loaded->alias(QStringLiteral("EMP0001"))->driver, QStringLiteral("QSQLITE"));
    // An unknown name gives an empty result, which tests as false.
    EXPECT_FALSE(loaded->alias(QStringLiteral("NOPE")));
    // Neither accounting field was set on c, so load must supply these values when the file has
    // none.
    EXPECT_EQ(loaded->defaultAccountingAlias, QStringLiteral("KELVARRACONTAB"));
    EXPECT_EQ(loaded->defaultAccountingLogin.userName, QStringLiteral("ZRN_ADM"));
}

// Modelo 32's group: the defaults when absent; lists by commas, an empty list, the land share and the method
// as written by hand; a save of the installation file keeps the group.
TEST(InstallationConfig, Modelo32SettingsReadTheirGroupAndSurviveASave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("installation.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Aliases]\nEMP0001\\Driver=QSQLITE\nEMP0001\\Database=e1.sqlite\n");
    f.close();
    // The file has an Aliases group but no Modelo32 group, so read gives a default-built
    // Modelo32Settings.
    EXPECT_EQ(Modelo32Settings::read(path), Modelo32Settings{});
    // A missing file also gives the defaults, not an error.
    EXPECT_EQ(Modelo32Settings::read(dir.filePath("none.ini")), Modelo32Settings{});
    EXPECT_EQ(Modelo32Settings{}.buildingAccounts,
              (QStringList{QStringLiteral("422"), QStringLiteral("4142")}));

    // Append keeps the Aliases group and adds the Modelo32 group after it.
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The values are written as a person would type them: a quoted list with a space after the
    // comma, an empty value, a single entry, and a capitalised method with a leading space.
    f.write("[Modelo32]\nTangibleAccounts=\"42, 44\"\nInvestmentAccounts=\nBiologicalAccounts=4\n"
            "LandSharePercent=25\nMethod= Decrescentes\n");
    f.close();
    const Modelo32Settings m = Modelo32Settings::read(path);
    // "42, 44" gives "42" and "44", so each entry is trimmed after the split.
    EXPECT_EQ(m.tangibleAccounts, (QStringList{QStringLiteral("42"), QStringLiteral("44")}));
    // An empty value gives an empty list, not the default list.
    EXPECT_TRUE(m.investmentAccounts.isEmpty());
    EXPECT_EQ(m.biologicalAccounts, QStringList{QStringLiteral("4")});
    // IntangibleAccounts is absent from the group, so it keeps its default "43" while the keys
    // beside it are read.
    EXPECT_EQ(m.intangibleAccounts, QStringList{QStringLiteral("43")});
    EXPECT_DOUBLE_EQ(m.landSharePercent, 25);
    // " Decrescentes" becomes "decrescentes", so the method is trimmed and lower-cased.
    EXPECT_EQ(m.method, QStringLiteral("decrescentes"));

    const auto loaded = InstallationConfig::load(path);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    // A load followed by a save through InstallationConfig must write the Modelo32 group back so
    // that it reads equal to m.
    ASSERT_TRUE(loaded->save(path));
    EXPECT_EQ(Modelo32Settings::read(path), m);
    ASSERT_TRUE(InstallationConfig::load(path));
}

// The saved file must give the owner read and write access and nothing else, both with an empty
// password and with one.
TEST(InstallationConfig, TheFileIsTheOwnersAloneWithOrWithoutAPassword)
{
    QTemporaryDir dir;
    DatabaseAlias sqlite{
        QStringLiteral("ZRNGERAL"), QStringLiteral("QSQLITE"), dir.filePath("g.sqlite"), {}, 0, {}, {}, {}};
    for (const QString& password : {QString(), QStringLiteral("segredo")}) {
        SCOPED_TRACE(password.toStdString());
        InstallationConfig c;
        c.aliases.insert(sqlite.name, sqlite);
        c.generalLogin = {QStringLiteral("ruvo"), password};
        // password.size() is 0 and then 7, so each pass writes its own file: installation-0.ini
        // and installation-7.ini.
        const QString path = dir.filePath(QStringLiteral("installation-%1.ini").arg(password.size()));
        // Written twice: the second write goes over a file that is already there.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(c.save(path));
        // The user bits, which Qt reports for the current user, are masked out, so what remains
        // must be exactly owner read and owner write: no execute bit and no group or other bits.
        EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(InstallationConfig, BadFilesGiveOneLineMessages)
{
    QTemporaryDir dir;
    // A missing file fails with a message that starts with the wording for a file that does not
    // exist.
    const auto missing = InstallationConfig::load(dir.filePath("none.ini"));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("Ficheiro de instalação inexistente")))
        << missing.error().toStdString();

    const QString bad = dir.filePath("bad.ini");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The alias uses a driver that load refuses and carries a password: the error must name the
    // driver, must not echo the password and must stay on one line.
    f.write("[Aliases]\nZRNGERAL\\Driver=QMYSQL\nZRNGERAL\\Password=xyz\n");
    f.close();
    const auto loaded = InstallationConfig::load(bad);
    EXPECT_FALSE(loaded);
    const QString error = loaded.error();
    EXPECT_TRUE(error.contains(QStringLiteral("QMYSQL"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("xyz")));
    EXPECT_FALSE(error.contains(QLatin1Char('\n')));

    // An empty file and one that is not an INI file are named as the culprit.
    for (const QByteArray& content : {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        const QString odd = dir.filePath("odd.ini");
        QFile o(odd);
        // The same path serves both passes, and Truncate makes the second content replace the
        // first completely.
        ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o.write(content);
        o.close();
        const auto read = InstallationConfig::load(odd);
        ASSERT_FALSE(read);
        // Both contents give the same message, which ends with the file's path, because neither
        // yields any alias.
        EXPECT_EQ(
            read.error(),
            QStringLiteral("Ficheiro de instalação sem aliases de bases de dados (vazio ou mal formado): ") +
                odd);
    }
}

TEST(InstallationConfig, PathResolutionOrder)
{
    // Both variables are put back as they were: the CLI processes later tests start inherit them.
    struct Restore
    {
        const char* name;
        // name is declared before had and value, so it is already set when these initialisers read
        // it.
        bool had = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~Restore()
        {
            // The variable is set back if it existed and removed otherwise, so the environment
            // ends as the test found it.
            if (had)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    } config{"RUVOVOVIDED_CONFIG"}, xdg{"XDG_CONFIG_HOME"};
    qputenv("RUVOVOVIDED_CONFIG", "/tmp/from-env.ini");
    // An explicit path wins even while the environment variable is set.
    EXPECT_EQ(InstallationConfig::resolvePath(QStringLiteral("/x/explicit.ini")),
              QStringLiteral("/x/explicit.ini"));
    // With no argument, the environment variable comes next.
    EXPECT_EQ(InstallationConfig::resolvePath(), QStringLiteral("/tmp/from-env.ini"));
    qunsetenv("RUVOVOVIDED_CONFIG");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    // With the variable unset, the path is built from XDG_CONFIG_HOME with
    // "ruvovovided/installation.ini" appended.
    EXPECT_EQ(InstallationConfig::resolvePath(), QStringLiteral("/tmp/xdg/ruvovovided/installation.ini"));
    qunsetenv("XDG_CONFIG_HOME");
}
