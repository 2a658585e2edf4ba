// "ruvovovided-cli print": the reference-table reports written to files on this workstation's session, and
// the help and messages that name them.
#include "tests/support/CliRunner.h"
#include "tests/support/TestInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

CliResult cli(const QStringList& args, const QByteArray& input = "SEGREDO\n")
{
    // Every call waits up to 120 seconds for the tool. Standard input defaults to the test
    // installation's password.
    return runCli(args, input, 120000);
}

class PrintCommand : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Each test builds a fresh TestInstallation for its backend. writeFiles returns the config
        // path the tool is given.
        inst = std::make_unique<TestInstallation>(GetParam());
        config = inst->writeFiles();
    }

    void addOfficialCode(int code, const QString& design)
    {
        QSqlQuery q(inst->company->db());
        // Only the code and designation vary. The rate and table-code columns get fixed values,
        // enough to fill every report column.
        q.prepare(QStringLiteral(
            "INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, TAXAATE90) "
            "VALUES (?, ?, 12.5, '1', '2', '3', 10)"));
        q.addBindValue(code);
        q.addBindValue(design);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    CliResult print(const QString& report, const QString& format, const QString& out)
    {
        // --format is given explicitly here. The format-from-file-name test uses cli directly
        // without it.
        return cli(
            {"print", report, "--config", config, "--password-stdin", "--format", format, "--out", out});
    }

    std::unique_ptr<TestInstallation> inst;
    QString config;
    QTemporaryDir out;
};

TEST_P(PrintCommand, WritesTheOfficialCodesInEveryFormat)
{
    // The higher code goes in first, so the order check below shows the report sorts by code, not
    // by insertion.
    addOfficialCode(2040, QStringLiteral("Construções ligeiras — pavilhões"));
    addOfficialCode(105, QStringLiteral("Edifícios habitacionais"));
    for (const QString& f : QStringList{"pdf", "png", "svg", "txt", "html", "xml", "csv", "xlsx", "rtf"}) {
        const QString path = out.filePath("codofic." + f);
        const CliResult r = print("codofic", f, path);
        ASSERT_EQ(r.code, 0) << f.toStdString() << ": " << r.err.toStdString();
        // On success standard output holds just the written path, and standard error stays empty.
        EXPECT_EQ(r.out.trimmed(), path) << "the file written is named";
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // More than 100 bytes is taken as a real report rather than an empty shell in each format.
        EXPECT_GT(QFileInfo(path).size(), 100) << f.toStdString();
    }
    QFile txt(out.filePath("codofic.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    // The session row written when the session opened gives the company name.
    for (const char* s : {"Códigos Oficiais", "Designação", "Taxa até 1990", "Edifícios habitacionais",
                          "Construções ligeiras — pavilhões", "Empresa : Empresa Um", "Aviso", "Página : 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // Code 105 must come before code 2040 in the text file.
    EXPECT_LT(text.indexOf("Edifícios"), text.indexOf("Construções")) << "code order";
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start("pdftotext", {"-enc", "UTF-8", out.filePath("codofic.pdf"), "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(
            QString::fromUtf8(p.readAllStandardOutput()).contains("Construções ligeiras — pavilhões"));
    }
}

TEST_P(PrintCommand, TheFormatComesFromTheFileNameAndEachReportHasItsTitle)
{
    struct Case
    {
        const char* report;
        const char* insert;
        const char* title;
    };
    const Case cases[] = {
        {"taxas", "INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (1, 12.5)",
         "Taxas de Amortização e Reavaliações"},
        {"sucursais", "INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Évora')", "Sucursais"},
        {"normativos",
         "INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (1, 1.05, '31/98', '1998')",
         "Normativos Legais"},
    };
    for (const Case& c : cases) {
        // The row keeps the table non-empty, since an empty table makes the tool exit with code 3
        // and write nothing.
        execOrFail(inst->company->db(), QString::fromUtf8(c.insert));
        const QString path = out.filePath(QString::fromLatin1(c.report) + ".xml");
        // No --format: the ".xml" extension alone must select XML, whose root element carries the
        // report title.
        const CliResult r = cli({"print", c.report, "--config", config, "--password-stdin", "--out", path});
        ASSERT_EQ(r.code, 0) << c.report << ": " << r.err.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll())
                        .contains(QStringLiteral("<report title=\"%1\"").arg(QString::fromUtf8(c.title))))
            << c.report;
    }
}

TEST_P(PrintCommand, AnEmptyTablePrintsNothing)
{
    const QString path = out.filePath("vazio.pdf");
    // A fresh installation has no branch rows, so printing them exits with code 3 and creates no
    // file.
    const CliResult r = print("sucursais", "pdf", path);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains("vazia")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_P(PrintCommand, RefusesWhatItCannotDo)
{
    struct Case
    {
        QStringList args;
        const char* message;
    };
    const QString path = out.filePath("x.pdf");
    const Case cases[] = {
        {{"print", "mapas", "--out", path}, "Indique um relatório"},
        {{"print", "taxas"}, "--out"},
        {{"print", "taxas", "--format", "wmf", "--out", path}, "Formato desconhecido: wmf"},
        {{"print", "taxas", "--out", out.filePath("x.doc")}, "Formato desconhecido: doc"},
        {{"print", "taxas", "--preview", "--out", path}, "pré-visualização"},
    };
    for (const Case& c : cases) {
        // Only --config is added, with no --password-stdin. Every case is a usage error, code 2.
        const CliResult r = cli(c.args + QStringList{"--config", config});
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // None of the refused cases leaves any file in the output folder.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(PrintCommand, TakesTheReportNameInAnyCase)
{
    execOrFail(inst->company->db(),
               QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Évora')"));
    const QString path = out.filePath("sucursais.txt");
    // "Sucursais" with a capital letter must select the same report as "sucursais".
    const CliResult r = print("Sucursais", "txt", path);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Évora")));
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

namespace {

// The reports offered come from the catalogue; the help and the messages name them as they always have.
TEST(PrintUsage, HelpAndMessagesNameTheCatalogueReports)
{
    // Help needs no config or session and exits with code 0. Its text must contain these lines
    // verbatim, including the exit codes.
    const CliResult help = runCli({"print", "--help"});
    ASSERT_EQ(help.code, 0) << help.err.toStdString();
    for (const char* line :
         {"\nImprime um relatório das tabelas para um ficheiro, na sessão deste posto.\n"
          "Relatórios: taxas, codofic, sucursais, normativos.\n"
          "PNG e SVG gravam uma imagem por página (ficheiro-1.png, ficheiro-2.png, ... quando há várias).\n"
          "Saída: 0 gravado; 1 erro; 2 utilização errada; 3 tabela vazia, nada a imprimir.\n",
          "  relatório            taxas | codofic | sucursais | normativos\n"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(line))) << line << "\n" << help.out.toStdString();

    // With no arguments at all the tool prints the command list and exits with code 2.
    const CliResult usage = runCli({});
    EXPECT_EQ(usage.code, 2);
    EXPECT_TRUE(usage.out.contains(QStringLiteral(
        "\n  print     Imprime taxas, códigos oficiais, sucursais ou normativos para um ficheiro\n")))
        << usage.out.toStdString();

    // No name, an unknown one or two: the same message and exit code, before any session is opened.
    for (const QStringList& names : {QStringList{}, QStringList{"mapas"}, QStringList{"taxas", "codofic"}}) {
        // No --config is given, so these calls only reach argument checking.
        const CliResult r = runCli(QStringList{"print"} + names + QStringList{"--out", "x.pdf"});
        EXPECT_EQ(r.code, 2) << names.join(' ').toStdString();
        // The whole of standard error must be this exact message, with nothing on standard output.
        EXPECT_EQ(r.err, QStringLiteral("Indique um relatório: taxas, codofic, sucursais ou normativos.\n"));
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
