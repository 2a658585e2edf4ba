// "ruvovovided-cli list" on the demo installation: the three listings written to files, the grouped listing's
// totals in the spreadsheet formats agreeing with its lines and with the PDF, the options and criteria, and
// the refusals (no right, a bad report name, an option the report does not take).
#include "tests/support/CliRunner.h"
#include "tests/support/XlsxReader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <map>

namespace {

class ListCommand : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        const CliResult r = demo.create();
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    // Runs "list" with the given arguments, then adds the demo's config and --password-stdin. The
    // password argument is then fed on standard input. The default is the password the ADMIN login
    // uses further down, newline included. Tests that act as another user pass that user's
    // password instead.
    CliResult list(QStringList args, const QByteArray& password = "DEMO\n")
    {
        // prepend puts the subcommand first whatever the caller passed. The config options go
        // last, after the report name and any report options, which callers may also follow with
        // --out.
        args.prepend(QStringLiteral("list"));
        args << QStringLiteral("--config") << demo.config() << QStringLiteral("--password-stdin");
        return runCli(args, password);
    }

    static QString read(const QString& path)
    {
        QFile f(path);
        // Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened. A
        // missing file therefore shows up as failed "contains" checks rather than as a crash.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Built from GetParam(), so each backend instance of every test gets its own demo
    // installation, which SetUp creates.
    CliDemo demo{GetParam(), QStringLiteral("POSTO-L")};
    // QTemporaryDir deletes its folder and everything written into it when the fixture is
    // destroyed, so files never carry over between tests.
    QTemporaryDir out;
};

// The amounts of an exported grouped listing by the kind of its rows ("Linha", "Total do grupo", "Sumário"):
// the sums of "Valor Actual" and "Val.Líquido" over the rows of each kind, and how many rows of each.
struct Sums
{
    // Keyed by a row's first cell, its kind. The pair holds the sum of "Valor Actual" first and
    // the sum of "Val.Líquido" second.
    std::map<QString, std::pair<double, double>> amounts;
    // The number of rows of each kind. The grouped test compares these maps between the CSV and
    // XLSX files.
    std::map<QString, int> rows;
};

Sums sumsOfCsv(const QString& text)
{
    Sums s;
    // Rows end in CRLF. SkipEmptyParts drops the empty piece after the last one. An empty text
    // returns empty Sums, which then fails the first assertion of expectTotalsAgree.
    QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (rows.isEmpty())
        return s;
    // The separator is taken from the header: ';' when it holds one, ',' otherwise. With ';' the
    // amounts may carry decimal commas.
    const QChar separator = rows.first().contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QStringList header = rows.takeFirst().split(separator);
    const qsizetype actual = header.indexOf("Valor Actual"), net = header.indexOf("Val.Líquido");
    for (const QString& row : rows) {
        const QStringList cells = row.split(separator);
        // A decimal comma becomes a point before conversion, so "1234,56" reads as 1234.56. Text
        // that is not a number reads as 0.
        const auto number = [&](qsizetype i) { return QString(cells.value(i)).replace(',', '.').toDouble(); };
        s.amounts[cells.first()].first += number(actual);
        s.amounts[cells.first()].second += number(net);
        ++s.rows[cells.first()];
    }
    return s;
}

Sums sumsOfXlsx(const XlsxSheet& sheet)
{
    Sums s;
    // Maps a zero-based column index to its single letter, so 0 gives "A" and 2 gives "C". This is
    // why the header scan stops at 26 columns.
    const auto column = [](int c) { return QString(QChar(u'A' + c)); };
    int actual = -1, net = -1;
    for (int c = 0; c < 26; ++c) {
        // Header captions are on row 1. A missing cell becomes XlsxCell{}, whose text matches
        // neither caption.
        const QString title = sheet.cell(column(c) + "1").value_or(XlsxCell{}).text;
        if (title == QLatin1String("Valor Actual"))
            actual = c;
        if (title == QStringLiteral("Val.Líquido"))
            net = c;
    }
    // If either caption is not found, the empty Sums make expectTotalsAgree fail on its first
    // assertion.
    if (actual < 0 || net < 0)
        return s;
    // Data rows run from 2 to lastRow, and column A holds each row's kind. A missing cell adds the
    // number of a default XlsxCell.
    for (int r = 2; r <= sheet.lastRow; ++r) {
        const QString kind = sheet.cell("A" + QString::number(r)).value_or(XlsxCell{}).text;
        s.amounts[kind].first += sheet.cell(column(actual) + QString::number(r)).value_or(XlsxCell{}).number;
        s.amounts[kind].second += sheet.cell(column(net) + QString::number(r)).value_or(XlsxCell{}).number;
        ++s.rows[kind];
    }
    return s;
}

void expectTotalsAgree(const Sums& s)
{
    // The kinds are asserted present before the at() lookups below, which would otherwise throw on
    // a missing key.
    ASSERT_EQ(s.rows.count("Sumário"), 1u);
    EXPECT_EQ(s.rows.at("Sumário"), 1);
    ASSERT_GT(s.rows.count("Linha"), 0u);
    ASSERT_GT(s.rows.count("Total do grupo"), 0u);
    // Each group heading row ("Grupo") must be closed by exactly one "Total do grupo" row.
    EXPECT_EQ(s.rows.at("Grupo"), s.rows.at("Total do grupo"));
    const auto [actual, net] = s.amounts.at("Sumário");
    EXPECT_GT(actual, 0);
    // Both the lines and the group totals must each add up to the summary within half a cent. For
    // example, lines of 100.00 and 50.25 need a summary of 150.25 ± 0.005.
    EXPECT_NEAR(s.amounts.at("Linha").first, actual, 0.005);
    EXPECT_NEAR(s.amounts.at("Linha").second, net, 0.005);
    EXPECT_NEAR(s.amounts.at("Total do grupo").first, actual, 0.005);
    EXPECT_NEAR(s.amounts.at("Total do grupo").second, net, 0.005);
}

TEST_P(ListCommand, TheGroupedListingsTotalsAgreeInEveryFileWritten)
{
    // Both grouped listings run under the same criterion, accounts from 42, so the three files of
    // one report describe the same rows.
    for (const char* report : {"account", "costcentre"}) {
        SCOPED_TRACE(report);
        std::map<QString, Sums> sums;
        for (const char* format : {"csv", "xlsx", "pdf"}) {
            const QString path = out.filePath(QStringLiteral("%1.%2").arg(report, format));
            const CliResult r = list({QString::fromLatin1(report), QStringLiteral("--account-from"),
                                      QStringLiteral("42"), QStringLiteral("--out"), path});
            // ASSERT stops this report at the first format that fails. The files read below would
            // otherwise be missing.
            ASSERT_EQ(r.code, 0) << format << ": " << r.err.toStdString();
            // On success the tool prints only the path it wrote on standard output.
            EXPECT_EQ(r.out.trimmed(), path);
        }
        const Sums csv = sumsOfCsv(read(out.filePath(QStringLiteral("%1.csv").arg(report))));
        expectTotalsAgree(csv);
        const std::optional<XlsxSheet> sheet =
            readXlsxSheet(out.filePath(QStringLiteral("%1.xlsx").arg(report)));
        ASSERT_TRUE(sheet.has_value());
        const Sums xlsx = sumsOfXlsx(*sheet);
        expectTotalsAgree(xlsx);
        // Across formats, the summary's "Valor Actual" and the per-kind row counts must match
        // between XLSX and CSV.
        EXPECT_NEAR(xlsx.amounts.at("Sumário").first, csv.amounts.at("Sumário").first, 0.005);
        EXPECT_EQ(xlsx.rows, csv.rows);
        // The PDF is checked only when pdftotext is on the PATH; otherwise that part passes
        // silently.
        if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            QProcess p;
            // "-" makes pdftotext write the text to standard output, read below. The wait is
            // capped at 30 seconds.
            p.start("pdftotext", {"-enc", "UTF-8", out.filePath(QStringLiteral("%1.pdf").arg(report)), "-"});
            ASSERT_TRUE(p.waitForFinished(30000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            // pdftotext drops the captions' trailing spaces.
            EXPECT_EQ(text.count("Totais Gerais :"), 1);
            // "Totais Gerais :" does not contain "Totais :" as a substring. The count is therefore
            // one per group, matching the CSV's group total rows.
            EXPECT_EQ(text.count("Totais :"), csv.rows.at("Total do grupo"));
            // Each group on its own pages: no page closes two.
            for (const QString& page : text.split(QChar('\f')))
                EXPECT_LE(page.count("Totais :"), 1);
        }
    }
}

TEST_P(ListCommand, EachListingGoesToTheFileWithItsOptionsAndCriteria)
{
    // Every case writes the same file, overwriting the previous case's output before it is read.
    const QString file = out.filePath(QStringLiteral("listagem.txt"));
    struct Case
    {
        QStringList args;
        QStringList texts;  // in the written file
        QStringList absent; // not in it
    };
    // complete lacks grand totals, account with --order alpha names that order, and costcentre
    // falls back to "Numérica". With --photo and a single asset, the listing fits without a second
    // page.
    const Case cases[] = {
        {{"complete"},
         {"Listagem de Bens do Ruvovovided", "Código do Bem : ", "Valores de Aquisição", "Legislação"},
         {"Totais Gerais : "}},
        {{"account", "--order", "alpha"},
         {"Listagem de Bens do Ruvovovided (Quebra por Conta)", "Alfabética", "Conta Nº : ", "Totais : "},
         {}},
        {{"costcentre"},
         {"Listagem de Bens do Ruvovovided (Quebra p/ C.Custo)", "Numérica", "Centro de Custo : "},
         {}},
        // One asset chosen by the criteria: one group.
        {{"account", "--code-from", "5", "--code-to", "5", "--account-from", "42", "--disposed", "A"},
         {"Do Bem Nº :", "Totais : "},
         {}},
        {{"complete", "--photo", "--code-from", "5", "--code-to", "5", "--account-from", "42"},
         {"Código do Bem : "},
         {"Página : 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // --out goes after the case's own arguments, and the list helper then appends the config
        // options.
        const CliResult r = list(c.args + QStringList{QStringLiteral("--out"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString text = read(file);
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        for (const QString& t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
    }
}

TEST_P(ListCommand, RefusesWhatTheListingWindowWouldNotTake)
{
    const QString file = out.filePath(QStringLiteral("l.txt"));
    struct Case
    {
        QStringList args;
        const char* message;
    };
    // Every case must exit with code 2 and leave no file. These cover an unknown or missing
    // report, --photo on a report that does not take it, an unknown order or format, --preview,
    // inverted rate limits and a non-numeric code.
    const Case cases[] = {
        {{"inventory"}, "Indique a listagem"},
        {{}, "Indique a listagem"},
        {{"account", "--photo"}, "--photo"},
        {{"account", "--order", "official"}, "Ordem desconhecida"},
        {{"complete", "--preview"}, "pré-visualização"},
        {{"account", "--format", "doc"}, "Formato desconhecido"},
        {{"account", "--rate-from", "10", "--rate-to", "5"}, "Lim.Taxas"},
        {{"account", "--code-from", "x"}, "--code-from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = list(c.args + QStringList{QStringLiteral("--out"), file});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    // Leaving out --out is itself a usage error whose message names the option.
    const CliResult noFile = list({QStringLiteral("account")});
    EXPECT_EQ(noFile.code, 2);
    EXPECT_TRUE(noFile.err.contains(QStringLiteral("--out")));

    // USER may not print the listing: refused before anything is written.
    demo.rows(QStringLiteral("empresa1"),
              QStringLiteral("UPDATE APLICACAODET SET IMPRIMIR = 'N' WHERE UTIL = "
                             "'USER' AND PROGRAMA = 'Listagem de Bens'"));
    // Logs the workstation in as USER. The list call below then runs with USER's password and is
    // refused for the right turned off above.
    ASSERT_EQ(
        runCli({QStringLiteral("login"), QStringLiteral("--config"), demo.config(), QStringLiteral("--user"),
                QStringLiteral("USER"), QStringLiteral("--company"), QStringLiteral("1")},
               "UTIL\n")
            .code,
        0);
    const CliResult refused = list({QStringLiteral("account"), QStringLiteral("--out"), file}, "UTIL\n");
    // Exit code 1 marks a refusal at run time, as distinct from the usage errors' code 2.
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("não tem acesso a \"Listagem de Bens\"")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // Without the general parameters nothing is listed, as the window's first activation finds.
    ASSERT_EQ(
        runCli({QStringLiteral("login"), QStringLiteral("--config"), demo.config(), QStringLiteral("--user"),
                QStringLiteral("ADMIN"), QStringLiteral("--company"), QStringLiteral("1")},
               "DEMO\n")
            .code,
        0);
    // The session was first switched back to ADMIN. Removing every general-parameters row then
    // makes the refusal come from the missing parameters, not from a missing right.
    demo.rows(QStringLiteral("empresa1"), QStringLiteral("DELETE FROM IMBPARGER"));
    const CliResult noParameters = list({QStringLiteral("complete"), QStringLiteral("--out"), file});
    EXPECT_EQ(noParameters.code, 1);
    EXPECT_TRUE(noParameters.err.contains(QStringLiteral("Parâmetros Gerais Inexistentes ...")))
        << noParameters.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// Runs every test of the suite once for each backend testBackends() returns, naming each instance
// with BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, ListCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
