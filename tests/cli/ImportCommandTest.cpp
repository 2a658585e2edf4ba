// "ruvovovided-cli import assets" on the demo installation: --check lists every refused value and writes
// nothing, an import writes records and movements with the assets recalculated, and a user without the card's
// insert right is refused; cost-centre shares and the report of refused rows; a process killed while it
// writes leaves nothing of its file.
#include "tests/support/CliRunner.h"
#include "tests/support/PrintQt.h"
#include "tests/support/XlsxReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <cstdio>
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

// --shares: the shares checked with the cost-centre page's messages beside the other refusals; --report
// saves the refused rows as the card's report window saves them, the same rows the command lists.
TEST_P(ImportCommand, SharesGoInWithTheirAssetsAndRefusedRowsGoToAReport)
{
    const QStringList centres =
        demo.rows(QStringLiteral("empresa1"),
                  QStringLiteral(
                      "SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = '2008' AND TIPO = 'L' ORDER BY CODIGO"));
    ASSERT_GE(centres.size(), 2);
    const QString first = centres.at(0).section(QLatin1Char('|'), 0, 0);
    const QString second = centres.at(1).section(QLatin1Char('|'), 0, 0);
    const QStringList shareTitles{"CODIGO", "CCUSTO", "PERC"};
    const QString records = csv(QStringLiteral("bens.csv"), {titles, asset("9301"), asset("9302")});
    const QString faulty = csv(QStringLiteral("cc.csv"), {shareTitles,
                                                          {"9301", first, "60"},
                                                          {"9301", first, "40"},
                                                          {"9399", first, "10"},
                                                          {"9302", second, "0"},
                                                          {"9302", first, "70,5"},
                                                          {"9302", second, "30"}});
    const QString reportPath = demo.path(QStringLiteral("recusas.xlsx"));
    const CliResult checked = import({records, QStringLiteral("--shares"), faulty, QStringLiteral("--check"),
                                      QStringLiteral("--report"), reportPath});
    EXPECT_EQ(checked.code, 1) << checked.err.toStdString();
    const QStringList lines = checked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << checked.out.toStdString();
    EXPECT_EQ(lines.mid(1, 3),
              (QStringList{"cc.csv\t3\tCCUSTO\t" + first + "\tErro Grave, o Registo já existe",
                           "cc.csv\t4\tCODIGO\t9399\tBem inexistente no ficheiro de bens",
                           "cc.csv\t5\tPERC\t0\tPercentagem Inválida ..."}));
    // 70,5 + 30 for asset 9302: above 100, refused at its last share.
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("cc.csv\t7\tPERC\t")) &&
                lines.at(4).endsWith(QStringLiteral("\tDistribuição Percentual por C.Custo está Errada")))
        << lines.at(4).toStdString();
    EXPECT_TRUE(checked.err.contains(QStringLiteral("Linhas recusadas gravadas em ") + reportPath))
        << checked.err.toStdString();

    // The report: three headings, the titles, then the rows the command listed, cell for cell, and the grey
    // closing row of blank cells.
    const std::optional<XlsxSheet> report = readXlsxSheet(reportPath);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->lastRow, 4 + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QStringList cells;
        for (const char* column : {"A", "B", "C", "D", "E"}) {
            const XlsxCell cell =
                report->cell(QLatin1String(column) + QString::number(4 + i)).value_or(XlsxCell{});
            cells << (cell.isNumber ? QString::number(cell.number) : cell.text);
        }
        EXPECT_EQ(cells.join(QLatin1Char('\t')), lines.at(i));
    }
    EXPECT_EQ(demo.rows(QStringLiteral("empresa1"),
                        QStringLiteral("SELECT COUNT(*) FROM IMBIMOBCCUSTO WHERE CODIGO > 9300")),
              QStringList{"0"});

    // A report that is no workbook is refused before anything is read.
    const CliResult ods =
        import({records, QStringLiteral("--shares"), faulty, QStringLiteral("--report"), demo.path("r.ods")});
    EXPECT_EQ(ods.code, 2);
    EXPECT_TRUE(
        ods.err.contains(QStringLiteral("O relatório das linhas recusadas é gravado numa folha .xlsx")))
        << ods.err.toStdString();

    // The shares corrected: written with the centres' names, beside their assets.
    const QString good =
        csv(QStringLiteral("cc-ok.csv"),
            {shareTitles, {"9301", first, "60"}, {"9301", second, "40"}, {"9302", second, "30"}});
    const CliResult done = import({records, QStringLiteral("--shares"), good, QStringLiteral("--report"),
                                   demo.path(QStringLiteral("nada.xlsx"))});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_TRUE(done.out.contains(QStringLiteral("3 distribuição(ões) por centro de custo")))
        << done.out.toStdString();
    EXPECT_FALSE(QFile::exists(demo.path(QStringLiteral("nada.xlsx"))));
    EXPECT_EQ(
        demo.rows(QStringLiteral("empresa1"),
                  QStringLiteral("SELECT CODIGO, CCUSTO, DESIGN, PERC FROM IMBIMOBCCUSTO WHERE CODIGO > "
                                 "9300 ORDER BY CODIGO, CCUSTO")),
        (QStringList{"9301|" + centres.at(0) + "|60", "9301|" + centres.at(1) + "|40",
                     "9302|" + centres.at(1) + "|30"}));
}

// An import killed (SIGKILL) while it writes a register of thousands of assets leaves the company as it
// was: no record, movement, history row or share of its file, the database whole. The kill lands ever later
// in the write (at once, then 0.1 s, 0.2 s, 0.4 s ... after the write is seen) until the import outruns it
// and writes the whole file, which the killed runs therefore never left a row of.
TEST_P(ImportCommand, AnImportKilledWhileItWritesLeavesNothing)
{
    // Large enough that writing it takes a second or more on each engine (SQLite writes several times
    // faster).
    const int count = GetParam() == Backend::Sqlite ? 20000 : 3000;
    const QString share =
        demo.rows(QStringLiteral("empresa1"),
                  QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = '2008' AND TIPO = 'L' "
                                 "ORDER BY CODIGO"))
            .value(0);
    QList<QStringList> records{titles}, movements{{"CODIGO", "DATA", "DOCNRO", "VALLIQUIDO"}},
        history{{"CODIGO", "ANO", "DETAIL", "EXERC_TAXA", "EXERC_VALOR"}},
        shares{{"CODIGO", "CCUSTO", "PERC"}};
    for (int i = 0; i < count; ++i) {
        const QString code = QString::number(20000 + i);
        records << asset(code, QStringLiteral("Bem %1").arg(i));
        movements << QStringList{code, "15/01/2007", QString::number(i + 1), "1.000,00"};
        history << QStringList{code, "2007", "1", "12,5", "125"};
        shares << QStringList{code, share, "100"};
    }
    const QStringList args{csv(QStringLiteral("grande.csv"), records),       QStringLiteral("--movements"),
                           csv(QStringLiteral("grande-mov.csv"), movements), QStringLiteral("--history"),
                           csv(QStringLiteral("grande-hist.csv"), history),  QStringLiteral("--shares"),
                           csv(QStringLiteral("grande-cc.csv"), shares)};
    const QString counts =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM IMBIMOBMAS), (SELECT COUNT(*) FROM IMBIMOBAQUIS), "
                       "(SELECT COUNT(*) FROM IMBIMOBREINT), (SELECT COUNT(*) FROM IMBIMOBCCUSTO), "
                       "(SELECT COUNT(*) FROM IMBIMOBMAS WHERE VALAQUI = 1000)");
    const QStringList before = demo.rows(QStringLiteral("empresa1"), counts);
    ASSERT_EQ(before.size(), 1);
    // Each table with the file's rows once, beside what it held.
    QStringList all;
    for (const QString& n : before.first().split(QLatin1Char('|')))
        all << QString::number(n.toInt() + count);
    const QStringList after{all.join(QLatin1Char('|'))};

    // A connection of its own that sees the import's write transaction: on SQLite the write lock, which
    // BEGIN IMMEDIATE cannot take while it is held; on PostgreSQL the insert lock on the records' table.
    const QString probeName = QStringLiteral("kill_probe_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    int kills = 0;
    bool completed = false;
    {
        QSqlDatabase probe;
        if (GetParam() == Backend::Sqlite) {
            probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName);
            probe.setDatabaseName(demo.dataDir() + QStringLiteral("/empresa1.sqlite"));
            probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        } else {
            TempDatabase server(Backend::Postgres, QStringLiteral("probe"));
            const DatabaseAlias alias = server.alias(QStringLiteral("X"));
            probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), probeName);
            probe.setHostName(alias.host);
            probe.setPort(alias.port);
            probe.setUserName(server.login().userName);
            probe.setPassword(server.login().password);
            probe.setDatabaseName(demo.prefix() + QStringLiteral("_empresa1"));
        }
        ASSERT_TRUE(probe.open()) << probe.lastError().text().toStdString();
        const auto importWrites = [&] {
            QSqlQuery q(probe);
            if (GetParam() == Backend::Sqlite) {
                if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    return true;
                q.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
            return q.exec(
                       QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                      "WHERE lower(c.relname) = 'imbimobmas' AND l.mode = "
                                      "'RowExclusiveLock' AND l.pid <> pg_backend_pid()")) &&
                   q.next() && q.value(0).toInt() > 0;
        };

        for (int delay = 0; !completed && delay <= 60000; delay = delay == 0 ? 100 : delay * 2) {
            SCOPED_TRACE(delay);
            QProcess process;
            process.start(QStringLiteral(RUVO_CLI_PATH),
                          QStringList{QStringLiteral("import"), QStringLiteral("assets")} + args +
                              QStringList{QStringLiteral("--config"), demo.config(),
                                          QStringLiteral("--password-stdin")});
            ASSERT_TRUE(process.waitForStarted());
            process.write("DEMO\n");
            process.closeWriteChannel();
            // The write seen on four probes in a row, 50 ms apart: the import's transaction, not a short
            // write of the session's opening; then the delay.
            QElapsedTimer clock;
            clock.start();
            int seen = 0;
            while (seen < 4 && process.state() == QProcess::Running && clock.elapsed() < 240000) {
                seen = importWrites() ? seen + 1 : 0;
                process.waitForFinished(seen > 0 ? 50 : 20);
            }
            ASSERT_EQ(seen, 4) << "the import was not seen writing: "
                               << process.readAllStandardOutput().toStdString()
                               << process.readAllStandardError().toStdString();
            if (process.state() == QProcess::Running)
                process.waitForFinished(delay);
            if (process.state() != QProcess::Running) {
                // The import outran the kill: it wrote everything.
                EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
                completed = true;
                break;
            }
            process.kill(); // SIGKILL
            process.waitForFinished();
            const qint64 killedAt = clock.elapsed();
            ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);
            // The write lock goes with the process (the server notices the lost connection within moments).
            QElapsedTimer gone;
            gone.start();
            while (importWrites() && gone.elapsed() < 10000)
                QThread::msleep(50);
            EXPECT_FALSE(importWrites());
            if (GetParam() == Backend::Sqlite) {
                QSqlQuery q(probe);
                ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
                EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
            }
            // All or nothing: nothing, or (a kill that came after the commit, as the process ended) all.
            const QStringList held = demo.rows(QStringLiteral("empresa1"), counts);
            if (held == after) {
                completed = true;
                break;
            }
            ASSERT_EQ(held, before);
            ++kills;
            std::printf("Killed %lld ms after the start, %d ms after the write was seen: nothing written\n",
                        killedAt, delay);
        }
    }
    QSqlDatabase::removeDatabase(probeName);
    EXPECT_GE(kills, 1);
    EXPECT_TRUE(completed);

    EXPECT_EQ(demo.rows(QStringLiteral("empresa1"), counts), after);
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
