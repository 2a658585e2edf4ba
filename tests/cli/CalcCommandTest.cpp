// "ruvovovided-cli calc" as a user runs it on the demo installation, on SQLite and PostgreSQL.
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "platform/data/DatabaseLock.h"
#include "tests/support/CliRunner.h"
#include "tests/support/PrintQt.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <ostream>

namespace {

class CalcCommand : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        const CliResult r = demo.create();
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    void login(const QString& user, const QByteArray& password)
    {
        ASSERT_EQ(runCli({QStringLiteral("login"), QStringLiteral("--config"), config,
                          QStringLiteral("--user"), user, QStringLiteral("--company"), QStringLiteral("1")},
                         password + "\n")
                      .code,
                  0);
    }

    // calc with the session's password typed again (the launcher's row is used up by each session).
    CliResult calc(QStringList args, const QByteArray& input = "DEMO\n")
    {
        args.prepend(QStringLiteral("calc"));
        args << QStringLiteral("--config") << config << QStringLiteral("--password-stdin");
        return runCli(args, input);
    }

    // calc on the session just registered with login: standard input holds only the answers.
    CliResult calcAfterLogin(QStringList args, const QByteArray& answers)
    {
        login(QStringLiteral("ADMIN"), "DEMO");
        args.prepend(QStringLiteral("calc"));
        args << QStringLiteral("--config") << config;
        return runCli(args, answers);
    }

    // Runs a statement on the first company's database.
    void onCompany(const QString& sql)
    {
        const QString name =
            QStringLiteral("calc_company_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        {
            QSqlDatabase db = openCompany(name);
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A connection of this process to the first company's database, under name (removed by the caller).
    QSqlDatabase openCompany(const QString& name)
    {
        QSqlDatabase db;
        {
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
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        }
        return db;
    }

    static QString totalsLine(const QString& out)
    {
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

    static int count(const QString& out)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Nº de Bens : (\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    CliDemo demo{GetParam(), QStringLiteral("POSTO-C")};
    const QString& config = demo.config();
};

TEST_P(CalcCommand, SimulateThenShowGiveTheSameGridAndTotals)
{
    login(QStringLiteral("ADMIN"), "DEMO");
    const CliResult sim = calc({QStringLiteral("simulate"), QStringLiteral("--yes")});
    ASSERT_EQ(sim.code, 0) << sim.err.toStdString();
    EXPECT_TRUE(sim.out.startsWith(QStringLiteral("Código Bem"))) << sim.out.toStdString();
    const int n = count(sim.out);
    EXPECT_GT(n, 0);
    // One line per asset between the header and the count.
    EXPECT_EQ(sim.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), n + 3);
    EXPECT_TRUE(totalsLine(sim.out).startsWith(QStringLiteral("Totais : ")));
    EXPECT_TRUE(totalsLine(sim.out).contains(QStringLiteral("€")));

    const CliResult show = calc({QStringLiteral("show")});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    EXPECT_EQ(show.out, sim.out);

    // Running it again gives the same figures.
    const CliResult again = calc({QStringLiteral("simulate"), QStringLiteral("--yes")});
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(again.out, sim.out);

    // One asset's year removed: that asset shows zero, the others keep theirs.
    const QString firstCode = sim.out.split(QLatin1Char('\n'))[1].trimmed().section(QLatin1Char(' '), 0, 0);
    const CliResult elim =
        calc({QStringLiteral("eliminate"), QStringLiteral("--yes"), QStringLiteral("--code-from"), firstCode,
              QStringLiteral("--code-to"), firstCode});
    ASSERT_EQ(elim.code, 0) << elim.err.toStdString();
    EXPECT_EQ(count(elim.out), 1);
    // The year's depreciation totals exactly zero (the first amount of the line).
    EXPECT_TRUE(totalsLine(elim.out)
                    .mid(QStringLiteral("Totais : ").size())
                    .trimmed()
                    .startsWith(QStringLiteral("0,00")))
        << elim.out.toStdString();
    const CliResult after = calc({QStringLiteral("show")});
    EXPECT_EQ(count(after.out), n);
    EXPECT_NE(totalsLine(after.out), totalsLine(sim.out));
}

TEST_P(CalcCommand, DesignationsPrintAsTyped)
{
    // Text that looks like the grid line's own placeholders stays in its column.
    onCompany(QStringLiteral("UPDATE IMBIMOBMAS SET DESIGN = 'Armário %3 de %1 arquivo' WHERE CODIGO = 2"));
    const CliResult show = calc({QStringLiteral("show")});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    EXPECT_TRUE(show.out.contains(QStringLiteral("         2  Armário %3 de %1 arquivo")))
        << show.out.toStdString();
}

TEST_P(CalcCommand, RefusalsAndMistakesEndWithoutSuccess)
{
    login(QStringLiteral("ADMIN"), "DEMO");
    // Not the working year (2008).
    CliResult r = calc({QStringLiteral("simulate"), QStringLiteral("--yes"), QStringLiteral("--year"),
                        QStringLiteral("2009")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ano inválido, altere a data de Menu ...")))
        << r.err.toStdString();
    // The confirmation: No runs nothing, Yes runs.
    r = calcAfterLogin({QStringLiteral("simulate")}, "n\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Simulação de Armotizações !!! Confirma ?")));
    EXPECT_TRUE(r.out.isEmpty());
    r = calcAfterLogin({QStringLiteral("eliminate")}, "s\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Tem a certeza que deseja Eliminar !!! Confirma ?")));
    EXPECT_GT(count(r.out), 0);
    // The password and the answer come in turn from the same standard input.
    r = calc({QStringLiteral("simulate")}, "DEMO\ns\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GT(count(r.out), 0);
    // Criteria checked as the dialog checks them.
    r = calc({QStringLiteral("show"), QStringLiteral("--rate-from"), QStringLiteral("10"),
              QStringLiteral("--rate-to"), QStringLiteral("5")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Lim.Taxas"))) << r.err.toStdString();
    r = calc({QStringLiteral("show"), QStringLiteral("--type"), QStringLiteral("X")});
    EXPECT_EQ(r.code, 2);
    r = calc({QStringLiteral("show"), QStringLiteral("--months"), QStringLiteral("12")});
    EXPECT_EQ(r.code, 2);
    r = calc({QStringLiteral("show"), QStringLiteral("--supplier-from"), QStringLiteral("' OR '1'='1"),
              QStringLiteral("--supplier-to"), QStringLiteral("' OR '1'='1")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(count(r.out), 0);

    // A user whose right to the program says "N" can look but not process.
    onCompany(QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'N' WHERE UTIL = 'USER' AND "
                             "PROGRAMA = 'Calculo de Amortizacoes'"));
    login(QStringLiteral("USER"), "UTIL");
    r = calc({QStringLiteral("simulate"), QStringLiteral("--yes")}, "UTIL\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("não tem acesso"))) << r.err.toStdString();
    EXPECT_EQ(calc({QStringLiteral("show")}, "UTIL\n").code, 0);
}

// Another workstation holds the company's run: --no-wait ends at once without success; otherwise the command
// says it waits and goes on when the other run ends.
TEST_P(CalcCommand, ARunOnAnotherWorkstationIsWaitedForOrRefused)
{
    const QString name = QStringLiteral("calc_other_workstation");
    {
        QSqlDatabase other = openCompany(name);
        auto held = DatabaseLock::tryTake(other, CalculationRun::CompanyWriterLock);
        ASSERT_TRUE(held && held->has_value());

        const CliResult refused =
            calc({QStringLiteral("simulate"), QStringLiteral("--yes"), QStringLiteral("--no-wait")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(CalculationRun::BusyMessage)) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains(QStringLiteral("Totais"))) << refused.out.toStdString();

        QProcess waiting;
        waiting.start(QStringLiteral(RUVO_CLI_PATH),
                      {QStringLiteral("calc"), QStringLiteral("show"), QStringLiteral("--config"), config,
                       QStringLiteral("--password-stdin")});
        ASSERT_TRUE(waiting.waitForStarted());
        waiting.write("DEMO\n");
        waiting.closeWriteChannel();
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(CalculationRun::WaitingMessage.toUtf8()) && clock.elapsed() < 60000 &&
               waiting.state() == QProcess::Running) {
            waiting.waitForReadyRead(200);
            err += waiting.readAllStandardError();
        }
        EXPECT_TRUE(err.contains(CalculationRun::WaitingMessage.toUtf8())) << err.toStdString();
        EXPECT_EQ(waiting.state(), QProcess::Running) << "it waits while the other run holds the company";
        (*held)->release();
        ASSERT_TRUE(waiting.waitForFinished(60000));
        EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
        EXPECT_TRUE(waiting.readAllStandardOutput().contains("Totais"));
    }
    QSqlDatabase::removeDatabase(name);
}

INSTANTIATE_TEST_SUITE_P(Backends, CalcCommand, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
