// "ruvovovided-cli import assets" on the demo installation: --check lists every refused value and writes
// nothing, an import writes records and movements with the assets recalculated, and a user without the card's
// insert right is refused.
#include "tests/support/CliRunner.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ImportCommand : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        const CliResult r = demo.create();
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Asset 1's branch, cost centre and grouping account: values the demo's tables hold.
        const QStringList known = demo.rows(
            QStringLiteral("empresa1"), QStringLiteral("SELECT SUCURSAL, CCUSTO, AGRUPACONTA FROM IMBIMOBMAS "
                                                       "WHERE CODIGO = 1"));
        ASSERT_EQ(known.size(), 1);
        const QStringList v = known.first().split(QLatin1Char('|'));
        sucursal = v.at(0);
        ccusto = v.at(1);
        conta = v.at(2);
    }

    CliResult import(QStringList args, const QByteArray& password = "DEMO\n")
    {
        args.prepend(QStringLiteral("assets"));
        args.prepend(QStringLiteral("import"));
        args << QStringLiteral("--config") << demo.config() << QStringLiteral("--password-stdin");
        return runCli(args, password);
    }

    // A CSV file as a spreadsheet program saves it on a Portuguese workstation: ';' and decimal commas.
    QString csv(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = demo.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QStringList& r : rows)
            f.write((r.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
        return path;
    }

    QStringList asset(const QString& code, const QString& design = QStringLiteral("Prensa")) const
    {
        return {code,
                design,
                QStringLiteral("PR"),
                QStringLiteral("C"),
                QStringLiteral("N"),
                QStringLiteral("12,5"),
                QStringLiteral("15/01/2008"),
                sucursal,
                ccusto,
                conta};
    }

    int assetCount() const
    {
        return demo.rows(QStringLiteral("empresa1"), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS"))
            .value(0)
            .toInt();
    }

    const QStringList titles{"Código do Bem", "DESIGN",  "SIGLA",    "TIPOIMOB", "ESTADO",
                             "TAXAACTUAL",    "INIUTIL", "SUCURSAL", "CCUSTO",   "AGRUPACONTA"};
    CliDemo demo{GetParam(), QStringLiteral("POSTO-I")};
    QString sucursal, ccusto, conta;
};

TEST_P(ImportCommand, ChecksEveryRowImportsAllOrNothingAndNeedsTheInsertRight)
{
    const int before = assetCount();
    // Ten faults planted in eight rows of a file.
    QList<QStringList> faulty{titles};
    const auto with = [&](QStringList r, int column, const QString& value) {
        r[column] = value;
        return r;
    };
    faulty << asset(QStringLiteral("1"))                                           // an existing code
           << with(asset(QStringLiteral("9001")), 1, QString())                    // no designation
           << with(with(asset(QStringLiteral("9002")), 3, "X"), 4, "Q")            // kind and state
           << with(asset(QStringLiteral("9003")), 7, QStringLiteral("999"))        // no such branch
           << with(with(asset(QStringLiteral("9004")), 8, "ZZZ"), 9, "999")        // centre, account
           << with(asset(QStringLiteral("9005")), 6, QStringLiteral("32/01/2008")) // not a date
           << with(asset(QStringLiteral("9006")), 5, QStringLiteral("150"))        // a rate above 100
           << asset(QStringLiteral("9006"));                                       // a code twice
    const QString faults = csv(QStringLiteral("faltas.csv"), faulty);
    const CliResult checked = import({faults, QStringLiteral("--check")});
    EXPECT_EQ(checked.code, 1) << checked.err.toStdString();
    const QStringList lines = checked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected{"Ficheiro\tLinha\tColuna\tValor\tMensagem",
                               "faltas.csv\t2\tCódigo do Bem\t1\tRegisto já foi Aberto ... <ENTER>",
                               "faltas.csv\t3\tDESIGN\t\tDesignação Inválida ...",
                               "faltas.csv\t4\tTIPOIMOB\tX\t[C]-Corpóreo [I]-Incorpóreo",
                               "faltas.csv\t4\tESTADO\tQ\t[N]-Novo [U]-Usado",
                               "faltas.csv\t5\tSUCURSAL\t999\tSucursal Inexistente",
                               "faltas.csv\t6\tCCUSTO\tZZZ\tC.Custo Inexistente",
                               "faltas.csv\t6\tAGRUPACONTA\t999\tConta Inválida",
                               "faltas.csv\t7\tINIUTIL\t32/01/2008\t'32/01/2008' não é uma data válida",
                               "faltas.csv\t8\tTAXAACTUAL\t150\tTaxa Inválida ...",
                               "faltas.csv\t9\tCódigo do Bem\t9006\tRegisto repetido no ficheiro (linha 8)"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(checked.err.contains(QStringLiteral("10 valor(es) recusado(s): nada foi gravado.")))
        << checked.err.toStdString();
    // The same file imported: refused as a whole.
    EXPECT_EQ(import({faults}).code, 1);
    EXPECT_EQ(assetCount(), before);

    // A good file with a movement: checked, then written with the asset recalculated.
    const QString good =
        csv(QStringLiteral("bens.csv"), {titles, asset("9101"), asset("9102", "Guilhotina")});
    const QString movements = csv(QStringLiteral("mov.csv"), {{"CODIGO", "DATA", "DOCNRO", "VALLIQUIDO"},
                                                              {"9101", "20/01/2008", "1", "1.234,56"}});
    const CliResult dry = import({good, QStringLiteral("--movements"), movements, QStringLiteral("--check")});
    EXPECT_EQ(dry.code, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("Verificação sem erros: 2 bem(ns), 1 movimento(s)")))
        << dry.out.toStdString();
    EXPECT_EQ(assetCount(), before);
    const CliResult done = import({good, QStringLiteral("--movements"), movements});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_EQ(assetCount(), before + 2);
    EXPECT_EQ(demo.rows(QStringLiteral("empresa1"),
                        QStringLiteral(
                            "SELECT CODIGO, DESIGN, ANOAQUI, VALAQUI FROM IMBIMOBMAS WHERE CODIGO > 9100 "
                            "ORDER BY CODIGO")),
              (QStringList{"9101|Prensa|2008|1234.56", "9102|Guilhotina|NULL|0"}));

    // USER without the card's insert right imports nothing.
    demo.rows(QStringLiteral("empresa1"), QStringLiteral("UPDATE APLICACAODET SET INSERIR = 'N' WHERE UTIL = "
                                                         "'USER' AND PROGRAMA = 'Abertura de Bens'"));
    ASSERT_EQ(
        runCli({QStringLiteral("login"), QStringLiteral("--config"), demo.config(), QStringLiteral("--user"),
                QStringLiteral("USER"), QStringLiteral("--company"), QStringLiteral("1")},
               "UTIL\n")
            .code,
        0);
    const QString other = csv(QStringLiteral("outro.csv"), {titles, asset("9201")});
    const CliResult refused = import({other}, "UTIL\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("não tem o direito de inserir em \"Abertura de Bens\"")))
        << refused.err.toStdString();
    EXPECT_EQ(assetCount(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
