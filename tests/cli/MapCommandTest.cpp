// "ruvovovided-cli map" on the demo installation: the six legal maps of a year written to a folder, one map
// to a file, the management maps with their options and criteria, and the refusals (no right, a bad year,
// a bad map name, an option the map does not take).
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class MapCommand : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        const CliResult r = demo.create();
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    void login(const QString& user, const QByteArray& password)
    {
        ASSERT_EQ(runCli({QStringLiteral("login"), QStringLiteral("--config"), demo.config(),
                          QStringLiteral("--user"), user, QStringLiteral("--company"), QStringLiteral("1")},
                         password + "\n")
                      .code,
                  0);
    }

    CliResult map(QStringList args, const QByteArray& password = "DEMO\n")
    {
        args.prepend(QStringLiteral("map"));
        args << QStringLiteral("--config") << demo.config() << QStringLiteral("--password-stdin");
        return runCli(args, password);
    }

    // Runs a statement on the first company's database.
    void onCompany(const QString& sql)
    {
        const QString name =
            QStringLiteral("map_company_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        {
            QSqlDatabase db;
            if (GetParam() == Backend::Sqlite) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(demo.dataDir() + QStringLiteral("/empresa1.sqlite"));
            } else {
                TempDatabase probe(Backend::Postgres, QStringLiteral("probe"));
                const DatabaseAlias server = probe.alias(QStringLiteral("X"));
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(server.host);
                db.setPort(server.port);
                db.setUserName(probe.login().userName);
                db.setPassword(probe.login().password);
                db.setDatabaseName(demo.prefix() + QStringLiteral("_empresa1"));
            }
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    CliDemo demo{GetParam(), QStringLiteral("POSTO-M")};
    QTemporaryDir out;
};

TEST_P(MapCommand, AllWritesTheSixMapsOfTheYearIntoTheFolder)
{
    const QString folder = out.filePath(QStringLiteral("mapas"));
    const CliResult r =
        map({QStringLiteral("all"), QStringLiteral("--year"), QStringLiteral("2008"),
             QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--out"), folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList names{"Mapa_32.1_2008.txt",  "Mapa_32.1i_2008.txt", "Mapa_33.6_2008.txt",
                            "Mapa_33.15_2008.txt", "Mapa_33.17_2008.txt", "Mapa_33.18_2008.txt"};
    QStringList written = QDir(folder).entryList(QDir::Files);
    QStringList expected = names;
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    const char* numbers[] = {"32.1", "32.1", "33.6", "33.15", "33.17", "33.18"};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        QFile f(QDir(folder).filePath(names[i]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("PEDIDO DE TRIBUTAÇÃO : 01/01/2008 a 31/12/2008")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(numbers[i])));
        EXPECT_TRUE(text.contains(QStringLiteral("Total ...")));
        EXPECT_TRUE(r.out.contains(names[i]));
    }
    // No terminal: no progress bar among the messages.
    EXPECT_FALSE(r.err.contains(QLatin1Char('\r')));
}

TEST_P(MapCommand, OneMapGoesToTheFileNamed)
{
    const QString file = out.filePath(QStringLiteral("m.pdf"));
    const CliResult r = map({QStringLiteral("33.15"), QStringLiteral("--out"), file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(file));
}

TEST_P(MapCommand, RefusesWhatTheUserMayNotOrCannotAsk)
{
    const QString file = out.filePath(QStringLiteral("m.txt"));
    struct Case
    {
        QStringList args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"33.99", "--out", file}, 2, "Indique um mapa"},
        {{"33.6", "--year", "20x8", "--out", file}, 2, "Exercício inválido"},
        {{"33.6", "--year", "1899", "--out", file}, 2, "Exercício inválido"},
        {{"all", "--out", out.filePath("d")}, 2, "--format"},
        {{"33.6", "--format", "doc", "--out", file}, 2, "Formato desconhecido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = map(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }

    // USER may not print map 33.6: that map, and "all", are refused before anything is written.
    onCompany(
        QStringLiteral("UPDATE APLICACAODET SET IMPRIMIR = 'N' WHERE UTIL = 'USER' AND PROGRAMA = '33.6'"));
    login(QStringLiteral("USER"), "UTIL");
    for (const QString& which : {QStringLiteral("33.6"), QStringLiteral("all")}) {
        const QString target = out.filePath(QStringLiteral("refused-") + which);
        const CliResult r =
            map({which, QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--out"), target},
                "UTIL\n");
        EXPECT_EQ(r.code, 1) << which.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("não tem acesso a \"Mapa 33.6\""))) << r.err.toStdString();
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(QFile::exists(target) && QFileInfo(target).isFile());
    }
    // Another map stays open to USER.
    EXPECT_EQ(map({QStringLiteral("33.15"), QStringLiteral("--out"), file}, "UTIL\n").code, 0);
}

TEST_P(MapCommand, ManagementMapsGoToTheFileWithTheirOptionsAndCriteria)
{
    const QString file = out.filePath(QStringLiteral("gestao.txt"));
    struct Case
    {
        QStringList args;
        QStringList texts; // in the written file
        int partials;      // "Total Parcial : " lines; -1: not counted
    };
    const Case cases[] = {
        {{"reint"},
         {"Mapa de Reintegrações do Ano :", "2008", "Código Oficial", "Conta Nº : ", "Totais Gerais : "},
         -1},
        {{"reint", "--year", "2007", "--break", "costcentre", "--order", "alpha"},
         {"Mapa de Reintegrações por C.Custo do Ano : ", "2007", "Alfabética", "Centro de Custo : "},
         -1},
        {{"aquis", "--from-year", "2005", "--to-year", "2006"},
         {"Mapa de Aquisições do Ano : ", "2005 a 2006"},
         -1},
        {{"reav", "--account-from", "42"},
         {"Mapa de Reavaliações", "Total bens Reavaliados : ", "264/92"},
         0},
        {{"alien", "--year", "2007", "--account-from", "42"},
         {"Mapa de Alienações do Ano : ", "(+/-) Valia", "Total Parcial : "},
         -1},
        // One asset chosen by the criteria: one group.
        {{"reint", "--code-from", "5", "--code-to", "5", "--account-from", "42", "--disposed", "A"},
         {"Do Bem Nº :"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = map(c.args + QStringList{QStringLiteral("--out"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        if (c.partials >= 0) {
            EXPECT_EQ(text.count(QStringLiteral("Total Parcial : ")), c.partials);
        }
    }
}

TEST_P(MapCommand, ManagementMapsRefuseWhatTheirWindowsWouldNotTake)
{
    const QString file = out.filePath(QStringLiteral("m.txt"));
    struct Case
    {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"reav", "--break", "account"}, "não tem quebra"},
        {{"aquis", "--order", "official"}, "não tem a ordem por código oficial"},
        {{"aquis", "--year", "2008"}, "--from-year"},
        {{"reint", "--from-year", "2005"}, "só se aplicam"},
        {{"aquis", "--from-year", "2006", "--to-year", "2005"}, "Limites Anual Inválido ... <ENTER)"},
        {{"aquis", "--to-year", "99"}, "Ano Inválido ... <ENTER)"},
        {{"alien", "--year", "20x8"}, "Ano Inválido ... <ENTER)"},
        {{"alien", "--disposed", "S"}, "--disposed"},
        {{"reint", "--order", "size"}, "Ordem desconhecida"},
        {{"reint", "--break", "branch"}, "Quebra desconhecida"},
        {{"reint", "--rate-from", "10", "--rate-to", "5"}, "Lim.Taxas"},
        {{"reint", "--code-from", "x"}, "--code-from"},
        {{"33.6", "--order", "alpha"}, "só se aplica aos mapas de gestão"},
        {{"33.6", "--code-from", "3"}, "só se aplica aos mapas de gestão"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = map(c.args + QStringList{QStringLiteral("--out"), file});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    const CliResult noFile = map({QStringLiteral("reint")});
    EXPECT_EQ(noFile.code, 2);
    EXPECT_TRUE(noFile.err.contains(QStringLiteral("--out")));

    // USER may not print the depreciation map; the acquisitions map stays open to USER.
    onCompany(QStringLiteral("UPDATE APLICACAODET SET IMPRIMIR = 'N' WHERE UTIL = 'USER' AND PROGRAMA = "
                             "'Mapa de Reintegracoes'"));
    login(QStringLiteral("USER"), "UTIL");
    const CliResult refused = map({QStringLiteral("reint"), QStringLiteral("--out"), file}, "UTIL\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("não tem acesso a \"Mapa de Reintegrações\"")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(map({QStringLiteral("aquis"), QStringLiteral("--out"), file}, "UTIL\n").code, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, MapCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
