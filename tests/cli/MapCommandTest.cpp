// "ruvovovided-cli map" on the demo installation: the legal maps of a year written to a folder (the six and
// Modelo 32 of each nature), one map to a file, Modelo 32 in the spreadsheet formats, the management maps
// with their options and criteria, and the refusals (no right, a bad year, a bad map name, an option the map
// does not take).
#include "tests/support/CliRunner.h"
#include "tests/support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include <array>
#include <map>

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
        // The password gets its trailing newline here, so callers pass it bare. A failed assertion
        // returns only from this helper.
        ASSERT_EQ(runCli({QStringLiteral("login"), QStringLiteral("--config"), demo.config(),
                          QStringLiteral("--user"), user, QStringLiteral("--company"), QStringLiteral("1")},
                         password + "\n")
                      .code,
                  0);
    }

    // Same pattern as list in the list tests. The subcommand goes first, then config and
    // --password-stdin, and the default password is the ADMIN one.
    CliResult map(QStringList args, const QByteArray& password = "DEMO\n")
    {
        args.prepend(QStringLiteral("map"));
        args << QStringLiteral("--config") << demo.config() << QStringLiteral("--password-stdin");
        return runCli(args, password);
    }

    // Runs a statement on the first company's database.
    void onCompany(const QString& sql)
    {
        // A unique connection name per call keeps this connection apart from any other in the
        // process. It uses the first 8 hex digits of a fresh UUID.
        const QString name =
            QStringLiteral("map_company_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        {
            // The inner block ends db and q before removeDatabase. Qt expects no live handles to a
            // connection when it is removed.
            QSqlDatabase db;
            if (GetParam() == Backend::Sqlite) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                // On SQLite the first company's database is the empresa1.sqlite file in the demo's
                // data folder.
                db.setDatabaseName(demo.dataDir() + QStringLiteral("/empresa1.sqlite"));
            } else {
                // On PostgreSQL a throwaway TempDatabase supplies only the server's host, port and
                // login. The database opened is the demo's prefix followed by "_empresa1".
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

TEST_P(MapCommand, AllWritesEveryMapOfTheYearIntoTheFolder)
{
    const QString folder = out.filePath(QStringLiteral("mapas"));
    const CliResult r =
        map({QStringLiteral("all"), QStringLiteral("--year"), QStringLiteral("2008"),
             QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--out"), folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The order matters. The loop below checks the first six names against numbers[i] and treats
    // indexes 6 and above as Modelo 32 files.
    const QStringList names{
        "Mapa_32.1_2008.txt",          "Mapa_32.1i_2008.txt",          "Mapa_33.6_2008.txt",
        "Mapa_33.15_2008.txt",         "Mapa_33.17_2008.txt",          "Mapa_33.18_2008.txt",
        "Mapa_m32-tangivel_2008.txt",  "Mapa_m32-intangivel_2008.txt", "Mapa_m32-propriedades_2008.txt",
        "Mapa_m32-biologicos_2008.txt"};
    QStringList written = QDir(folder).entryList(QDir::Files);
    QStringList expected = names;
    // Both lists are sorted so the comparison ignores the order in which the folder lists its
    // files.
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    // Parallel to the first six names: both "32.1" and "32.1i" are expected to contain "32.1".
    const char* numbers[] = {"32.1", "32.1", "33.6", "33.15", "33.17", "33.18"};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        QFile f(QDir(folder).filePath(names[i]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The four Modelo 32 files, one per nature, must show the year's full period, a total line
        // and their name on standard output.
        if (i >= 6) {
            EXPECT_TRUE(text.contains(QStringLiteral("MODELO 32")));
            EXPECT_TRUE(text.contains(QStringLiteral("01/01/2008 a 31/12/2008")));
            EXPECT_TRUE(text.contains(QStringLiteral("Total ...")));
            EXPECT_TRUE(r.out.contains(names[i]));
            continue;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("PEDIDO DE TRIBUTAÇÃO : 01/01/2008 a 31/12/2008")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(numbers[i])));
        EXPECT_TRUE(text.contains(QStringLiteral("Total ...")));
        EXPECT_TRUE(r.out.contains(names[i]));
    }
    // No terminal: no progress bar among the messages.
    EXPECT_FALSE(r.err.contains(QLatin1Char('\r')));
}

// A written Modelo 32's amounts: per column, the sums over its lines and over its sections' partials, and
// each line's (8), (12) and (15).
struct Modelo32Sums
{
    // Keyed by column number (5, 6, 8, 9, 12, 15). lines sums the "Linha" rows and partials sums
    // the "Total do grupo" rows.
    std::map<int, double> lines, partials;
    std::vector<std::array<double, 3>> each; // (8), (12), (15)
    // Counts the "Total do grupo" rows, one for each section.
    int sections = 0;
};

// The column of a map's heading ending in its number, e.g. "(8)"; -1 when none.
int columnOf(const QStringList& captions, int nn)
{
    // Returns the index within captions. Callers offset it themselves to reach the matching row
    // cell.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QString c = captions[i].trimmed();
        // CSV captions may end in a closing quote. Chopping it lets "(8)" be matched as the
        // suffix.
        if (c.endsWith(QLatin1Char('"')))
            c.chop(1); // quoted in the CSV file
        // Matching the whole parenthesised number as a suffix keeps 5 from matching "(15)", since
        // "(15)" does not end in "(5)".
        if (c.endsWith(QStringLiteral("(%1)").arg(nn)))
            return int(i);
    }
    return -1;
}

// kind(r): a row's kind ("Linha", "Total do grupo", ...); number(r, c): the number under caption c.
template <class Kind, class Number>
Modelo32Sums modelo32Sums(const QStringList& captions, int rows, const Kind& kind, const Number& number)
{
    Modelo32Sums s;
    // These six columns are summed for both lines and partials. Columns (8), (12) and (15) are
    // also kept per line for the row checks.
    const int amounts[] = {5, 6, 8, 9, 12, 15};
    for (int r = 0; r < rows; ++r) {
        const QString k = kind(r);
        // Any other kind, such as a summary row, is ignored, so only lines and section partials
        // are compared.
        if (k != QLatin1String("Linha") && k != QLatin1String("Total do grupo"))
            continue;
        auto& sums = k == QLatin1String("Linha") ? s.lines : s.partials;
        for (int nn : amounts)
            sums[nn] += number(r, columnOf(captions, nn));
        if (k == QLatin1String("Linha"))
            s.each.push_back({number(r, columnOf(captions, 8)), number(r, columnOf(captions, 12)),
                              number(r, columnOf(captions, 15))});
        else
            ++s.sections;
    }
    return s;
}

// Lines add up to their partials in every amount column; no line has (15) below (8) - (12) or below 0; (8)
// adds up to the year's depreciation of the demo's tangible assets.
void expectConsistent(const Modelo32Sums& s, double yearDepreciation)
{
    EXPECT_GT(s.sections, 0);
    ASSERT_FALSE(s.each.empty());
    // Every amount column's line sum must equal its partial sum within half a cent.
    for (const auto& [nn, sum] : s.lines) {
        SCOPED_TRACE(nn);
        EXPECT_NEAR(sum, s.partials.at(nn), 0.005);
    }
    EXPECT_GT(s.lines.at(5), 0);
    // Column (8) over all lines must equal the year's depreciation the test reads from the company
    // database.
    EXPECT_NEAR(s.lines.at(8), yearDepreciation, 0.005);
    for (const auto& [v8, v12, v15] : s.each) {
        EXPECT_GE(v15, -0.005);
        // Column (15) may not fall below (8) minus (12). For example, with (8) = 100 and (12) =
        // 30, (15) must be at least 70.
        EXPECT_GE(v15, v8 - v12 - 0.005);
    }
}

// The demo's last calculated year, 2007.
TEST_P(MapCommand, Modelo32InTheSpreadsheetFormatsAddsUpToItsPartialsAndTheYearsDepreciation)
{
    // Sums the 2007 EXERC_VALOR of assets that are not disposed, whose POCAQUI starts with 42 and
    // whose ANOAQUI is 2007 or earlier, with NORMLEG null or not positive. Modelo 32's column (8)
    // must add up to this figure.
    const QStringList sum = demo.rows(
        QStringLiteral("empresa1"),
        QStringLiteral(
            "SELECT SUM(r.EXERC_VALOR) FROM IMBIMOBREINT r JOIN IMBIMOBMAS m ON m.CODIGO = r.CODIGO "
            "WHERE r.ANO = '2007' AND COALESCE(r.NORMLEG, 0) <= 0 AND m.ALIENADO = 'N' AND "
            "m.POCAQUI LIKE '42%' AND m.ANOAQUI <= '2007'"));
    // A SUM query yields exactly one row. An empty list means the query failed.
    ASSERT_EQ(sum.size(), 1);
    const double yearDepreciation = sum.first().toDouble();
    EXPECT_GT(yearDepreciation, 0);

    // Writes the tangible Modelo 32 for 2007 with the format taken from the extension. EXPECT
    // rather than ASSERT lets the lambda still return the path.
    const auto run = [&](const char* format) {
        const QString file = out.filePath(QStringLiteral("m32.") + QString::fromLatin1(format));
        const CliResult r =
            map({QStringLiteral("m32"), QStringLiteral("--nature"), QStringLiteral("tangivel"),
                 QStringLiteral("--year"), QStringLiteral("2007"), QStringLiteral("--out"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return file;
    };

    QFile csvFile(run("csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // The byte-order mark is removed so the first caption and first kind compare as plain text.
    QStringList rows = QString::fromUtf8(csvFile.readAll())
                           .remove(QChar(0xFEFF))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    // The first header cell is the kind column. Dropping it makes caption index c match row cell c
    // + 1, as the number lambda below reads it.
    const QStringList captions = rows.takeFirst().split(QLatin1Char(';')).mid(1);
    // All six amount columns must be found, or the sums below would read cell 0 for them.
    for (int nn : {5, 6, 8, 9, 12, 15})
        ASSERT_GE(columnOf(captions, nn), 0) << nn << ": " << captions.join(QLatin1Char('|')).toStdString();
    const Modelo32Sums csv = modelo32Sums(
        captions, int(rows.size()), [&](int r) { return rows[r].split(QLatin1Char(';')).value(0); },
        [&](int r, int c) {
            return rows[r]
                .split(QLatin1Char(';'))
                .value(c + 1)
                .replace(QLatin1Char(','), QLatin1Char('.'))
                .toDouble();
        });
    expectConsistent(csv, yearDepreciation);

    const std::optional<XlsxSheet> sheet = readXlsxSheet(run("xlsx"));
    ASSERT_TRUE(sheet.has_value());
    // Builds an A1 reference from a one-based row and a zero-based column, so (1, 1) gives "B1".
    const auto ref = [](int row, int column) { return QString(QChar(u'A' + column)) + QString::number(row); };
    QStringList xlsxCaptions;
    // Captions are read from columns B to Z of row 1. Caption index 0 is therefore column B,
    // matching cellAt's c + 1 below.
    for (int c = 1; c < 26; ++c)
        xlsxCaptions << sheet->cell(ref(1, c)).value_or(XlsxCell{}).text;
    const auto cellAt = [&](int r, int column) {
        // A zero-based data row r is sheet row r + 2, past the header on row 1.
        return sheet->cell(ref(r + 2, column)).value_or(XlsxCell{});
    };
    const Modelo32Sums xlsx = modelo32Sums(
        xlsxCaptions, sheet->lastRow - 1, [&](int r) { return cellAt(r, 0).text; },
        [&](int r, int c) { return cellAt(r, c + 1).number; });
    expectConsistent(xlsx, yearDepreciation);
    // Both files must hold the same number of lines.
    EXPECT_EQ(xlsx.each.size(), csv.each.size());

    // For the PDF only a non-empty file is checked.
    EXPECT_TRUE(QFileInfo(run("pdf")).size() > 0);
}

TEST_P(MapCommand, OneMapGoesToTheFileNamed)
{
    const QString file = out.filePath(QStringLiteral("m.pdf"));
    // The ".pdf" extension picks the format, and no --year is given.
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
    // Each case's exit code and message are checked. Unlike the management map cases below, no
    // absence of the file is checked here.
    const Case cases[] = {
        {{"33.99", "--out", file}, 2, "Indique um mapa"},
        {{"33.6", "--year", "20x8", "--out", file}, 2, "Exercício inválido"},
        {{"33.6", "--year", "1899", "--out", file}, 2, "Exercício inválido"},
        {{"all", "--out", out.filePath("d")}, 2, "--format"},
        {{"33.6", "--format", "doc", "--out", file}, 2, "Formato desconhecido"},
        {{"m32", "--out", file}, 2, "--nature"},
        {{"m32", "--nature", "moveis", "--out", file}, 2, "Natureza desconhecida"},
        {{"m32", "--nature", "tangivel", "--method", "linear", "--out", file}, 2, "Método desconhecido"},
        {{"33.6", "--nature", "tangivel", "--out", file}, 2, "só se aplica ao Modelo 32"},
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
    // Later map calls that pass USER's password run in USER's session.
    login(QStringLiteral("USER"), "UTIL");
    // "all" includes map 33.6, so it is refused as a whole with the same message naming that map.
    for (const QString& which : {QStringLiteral("33.6"), QStringLiteral("all")}) {
        const QString target = out.filePath(QStringLiteral("refused-") + which);
        const CliResult r =
            map({which, QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--out"), target},
                "UTIL\n");
        EXPECT_EQ(r.code, 1) << which.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("não tem acesso a \"Mapa 33.6\""))) << r.err.toStdString();
        // The target is a folder for "all" and a file for 33.6. These two checks together cover
        // both shapes.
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
        // -1 skips the count. For "reav" with accounts from 42 the file must have no "Total
        // Parcial" line, and for the single asset exactly one.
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
        // On success the written path is named on standard output.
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
    // Every case must exit with code 2 and leave no file. The ones naming 33.6 show that the
    // management options are refused on a legal map.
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
    // Leaving out --out is a usage error naming that option, as for list.
    const CliResult noFile = map({QStringLiteral("reint")});
    EXPECT_EQ(noFile.code, 2);
    EXPECT_TRUE(noFile.err.contains(QStringLiteral("--out")));

    // USER may not print the depreciation map; the acquisitions map stays open to USER.
    onCompany(QStringLiteral("UPDATE APLICACAODET SET IMPRIMIR = 'N' WHERE UTIL = 'USER' AND PROGRAMA = "
                             "'Mapa de Reintegracoes'"));
    // From here map calls that pass USER's password act as USER, whose right to the depreciation
    // map was just turned off.
    login(QStringLiteral("USER"), "UTIL");
    const CliResult refused = map({QStringLiteral("reint"), QStringLiteral("--out"), file}, "UTIL\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("não tem acesso a \"Mapa de Reintegrações\"")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // The file absent after the refusal is now written by the acquisitions map. This shows the
    // right was turned off per program.
    EXPECT_EQ(map({QStringLiteral("aquis"), QStringLiteral("--out"), file}, "UTIL\n").code, 0);
}

// Each test runs once per backend from testBackends(), with instances named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, MapCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
