// Session opening from the launcher's row: every refusal, the session row, the working year and the version.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "platform/data/SqlDialect.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SessionOpenerTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        inst = std::make_unique<TestInstallation>(GetParam());
        general = inst->general.get();
        company = inst->company.get();
    }

    void addCompany(int n, const QString& name, const QString& alias) { inst->addCompany(n, name, alias); }
    void addUtilPassword(const QString& user, int companyNo, const QString& dbUser)
    {
        inst->addUtilPassword(user, companyNo, dbUser);
    }
    void setLauncher(const QString& user, int companyNo, const QString& year, const QDate& date,
                     const QString& pw)
    {
        inst->setLauncher(user, companyNo, year, date, pw);
    }

    void exec(QSqlDatabase db, const QString& sql) { execOrFail(db, sql); }

    int count(QSqlDatabase db, const QString& sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }

    SessionOpenResult open(const QString& workstation = QStringLiteral("POSTO1"))
    {
        return SessionOpener::open(inst->config, workstation, QStringLiteral("S"), &dialogs);
    }

    std::unique_ptr<TestInstallation> inst;
    TempDatabase* general = nullptr;
    TempDatabase* company = nullptr;
    RecordingDialogs dialogs;
};

TEST_P(SessionOpenerTest, OpensAndFillsTheContext)
{
    SessionOpenResult r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    const SessionContext& s = r.context->session;
    EXPECT_EQ(s.userCode, QStringLiteral("ANA"));
    EXPECT_EQ(s.companyNumber, 1);
    EXPECT_EQ(s.companyName, QStringLiteral("Empresa Um"));
    EXPECT_EQ(s.accountingAlias, QStringLiteral("EMP0001"));
    EXPECT_EQ(s.workingDate.date(), QDate(2008, 3, 15));
    EXPECT_EQ(s.workingYear, QStringLiteral("2008"));
    EXPECT_EQ(s.workingMonth, 3);
    EXPECT_EQ(s.workingDay, 15);
    EXPECT_EQ(s.databaseVersion, SessionContext::ProgramVersion);
    EXPECT_EQ(s.reportNotice, QStringLiteral("Aviso"));
    EXPECT_TRUE(r.context->accounting().isOpen());

    // The session row, the disposals program and the blanked launcher password.
    QSqlQuery q(company->db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT EMPNRO, EMPNOM, ANO, MES, DIA FROM IMBPARAMTMP WHERE UTIL = 'ANA' "
                              "AND APLICACAO = 'RIRIVODEROV'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Empresa Um"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("2008"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("3"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("15"));
    EXPECT_EQ(
        count(company->db(),
              QStringLiteral("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'RIRIVODEROV' "
                             "AND CAPITULO = 'Process/Relatorios' AND PROGRAMA = 'Mapa de Alienacoes'")),
        1);
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM PARAMUTIL WHERE PASSWOR <> ''")), 0);
}

TEST_P(SessionOpenerTest, EachRefusalGivesItsMessage)
{
    struct Case
    {
        const char* label;
        std::function<void()> arrange;
        QString workstation;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no launcher row for the workstation", [] {}, QStringLiteral("OUTRO"),
         QStringLiteral("Empresa Inexistente : 0")},
        {"company not in EMPRESAS",
         [&] {
             setLauncher(QStringLiteral("ANA"), 7, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("SEGREDO"));
         },
         QStringLiteral("POSTO1"), QStringLiteral("Empresa Inexistente : 7")},
        {"company without accounting database",
         [&] {
             addCompany(2, QStringLiteral("Sem base"), QString());
             setLauncher(QStringLiteral("ANA"), 2, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("SEGREDO"));
         },
         QStringLiteral("POSTO1"), SessionOpener::NoAccountingDb},
        {"no database log-in for user and company",
         [&] {
             setLauncher(QStringLiteral("RUI"), 1, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("X"));
         },
         QStringLiteral("POSTO1"), SessionOpener::NoCompanyAccess},
        {"empty database user name, although the user does not exist either",
         [&] {
             addUtilPassword(QStringLiteral("RUI"), 1, QString());
             setLauncher(QStringLiteral("RUI"), 1, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("X"));
         },
         QStringLiteral("POSTO1"), SessionOpener::NoCompanyAccess},
        {"user not in the application's users",
         [&] {
             addUtilPassword(QStringLiteral("EVA"), 1, inst->databaseUser());
             setLauncher(QStringLiteral("EVA"), 1, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("X"));
         },
         QStringLiteral("POSTO1"), QStringLiteral("Utilizador Inexistente : EVA")},
        {"wrong password",
         [&] {
             setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("OUTRA"));
         },
         QStringLiteral("POSTO1"), SessionOpener::WrongPassword},
        {"password differing only in letter case",
         [&] {
             setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 1, 2),
                         QStringLiteral("segredo"));
         },
         QStringLiteral("POSTO1"), SessionOpener::WrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        SessionOpenResult r = open(c.workstation);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, c.message);
        EXPECT_TRUE(r.beep);
    }
}

TEST_P(SessionOpenerTest, SessionRowIsWrittenBeforeThePasswordCheckAndRewrittenLater)
{
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15),
                QStringLiteral("ERRADA"));
    EXPECT_EQ(open().failure, SessionOpener::WrongPassword);
    EXPECT_EQ(count(company->db(), QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA'")), 1);

    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2009"), QDate(2009, 6, 1),
                QStringLiteral("SEGREDO"));
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(company->db(), QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA'")), 1);
    EXPECT_EQ(count(company->db(),
                    QStringLiteral("SELECT COUNT(*) FROM IMBPARAMTMP WHERE UTIL = 'ANA' AND ANO = '2009' "
                                   "AND MES = '6' AND DIA = '1'")),
              1);
}

TEST_P(SessionOpenerTest, WorkingYearIsTheLaunchersYearUntilADayIsChosen)
{
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2007"), QDate(2008, 3, 15),
                QStringLiteral("SEGREDO"));
    SessionOpenResult r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(r.context->session.workingYear, QStringLiteral("2007"));
    EXPECT_EQ(r.context->session.workingYearNumber, 2008);
    r.context->session.chooseDay(QDate(2010, 1, 4));
    EXPECT_EQ(r.context->session.workingYear, QStringLiteral("2010"));
}

TEST_P(SessionOpenerTest, LauncherPasswordWorksOnce)
{
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(open().failure, SessionOpener::WrongPassword);
}

TEST_P(SessionOpenerTest, UnreachableDatabaseGivesOneLineWithoutPassword)
{
    DatabaseAlias broken = company->alias(QStringLiteral("EMP0001"));
    if (GetParam() == Backend::Sqlite)
        broken.database = QStringLiteral("/nonexistent/dir/x.sqlite");
    else
        broken.port = 1;
    inst->config.aliases.insert(QStringLiteral("EMP0001"), broken);
    SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failure.contains(QStringLiteral("EMP0001"))) << r.failure.toStdString();
    EXPECT_FALSE(r.failure.contains(QLatin1Char('\n')));
    if (!company->login().password.isEmpty()) {
        EXPECT_FALSE(r.failure.contains(company->login().password));
    }

    inst->config.aliases.remove(QStringLiteral("EMP0001"));
    r = open();
    EXPECT_EQ(r.failure, QStringLiteral("Alias de base de dados desconhecido: EMP0001"));
}

TEST_P(SessionOpenerTest, AMistypedDatabaseFileIsRefusedAndNotCreated)
{
    // A SQLite alias whose file is not there (in a folder that is): refused by name, and no empty file made.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("empresa-inexistente.sqlite"));
    DatabaseAlias mistyped = company->alias(QStringLiteral("EMP0001"));
    mistyped.driver = QStringLiteral("QSQLITE");
    mistyped.database = missing;
    mistyped.host.clear();
    mistyped.port = 0;
    inst->config.aliases.insert(QStringLiteral("EMP0001"), mistyped);
    const SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, QStringLiteral("A base de dados do alias EMP0001 não existe: ") + missing);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_P(SessionOpenerTest, NewCompanyIsUpgradedToTheProgramVersionOnce)
{
    exec(company->db(), QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES "
                                       "('RIRIVODEROV', 'Tabelas', 'Taxas')"));
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE EMPRESA = 1 AND "
                                                  "PROGRAMA = 'IMOBIL' AND VERSAO = '01.008'")),
              1);
    EXPECT_EQ(
        count(company->db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE VERSAO = '01.012'")),
        1);
    // Only programs the company knows get their actions: "Taxas" and the disposals map added at opening.
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);
    EXPECT_EQ(count(general->db(),
                    QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS WHERE ACTION_REF = 'IMB-IMBP035'")),
              1);

    // Running the last step again adds nothing.
    exec(company->db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.011'"));
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15),
                QStringLiteral("SEGREDO"));
    ASSERT_TRUE(open().ok());
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);

    // A version no step knows ends with a message instead of looping.
    exec(company->db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.005'"));
    setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15),
                QStringLiteral("SEGREDO"));
    SessionOpenResult r = open();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failure.contains(QStringLiteral("01.005"))) << r.failure.toStdString();
}

TEST_P(SessionOpenerTest, AnOlderCompanyIsBroughtUpToDateWhenTheSessionOpens)
{
    // A company database at version 01.010, made before the marks table; the general database has no SOD
    // tables yet.
    TempDatabase older(GetParam(), QStringLiteral("emp_antiga"));
    for (int step : {1, 3}) {
        ASSERT_TRUE(succeeded(SchemaSteps::run(older.db(), SchemaSteps::step(DatabaseKind::Company, step))));
    }
    exec(older.db(),
         QStringLiteral(
             "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (1, 'IMOBIL', '01.010')"));
    exec(older.db(), QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES "
                                    "('RIRIVODEROV', 'Tabelas', 'Taxas')"));
    QSqlQuery user(older.db());
    user.prepare(QStringLiteral(
        "INSERT INTO IMBUTILIZADORES (NRO, PASSWOR, NOM, SUPUTIL) VALUES ('ANA', ?, 'ANA', 'S')"));
    user.addBindValue(PasswordHash::hash(QStringLiteral("SEGREDO"), PasswordHash::Cost::Minimum));
    ASSERT_TRUE(user.exec());
    inst->config.aliases.insert(QStringLiteral("EMP0001"), older.alias(QStringLiteral("EMP0001")));
    ASSERT_FALSE(SqlDialect::of(older.db()).tableExists(older.db(), QStringLiteral("IMBCALCMARCA")));
    ASSERT_FALSE(SqlDialect::of(general->db()).tableExists(general->db(), QStringLiteral("SOD_ACTIONS")));

    QStringList reached;
    SessionOpenResult r = SessionOpener::open(inst->config, QStringLiteral("POSTO1"), QStringLiteral("S"),
                                              &dialogs, {}, [&](const QString& v) { reached << v; });
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("01.011"), QStringLiteral("01.012")}));
    EXPECT_EQ(r.context->session.databaseVersion, SessionContext::ProgramVersion);
    EXPECT_EQ(count(older.db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE VERSAO = '01.012'")),
              1);
    // "Taxas" and the disposals map added at opening.
    EXPECT_EQ(count(general->db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 2);
    // The marks table came with its triggers: a change to an asset's rows clears its mark.
    exec(older.db(), QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA) VALUES (5, 'x')"));
    exec(older.db(),
         QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG) VALUES (5, '2008', 1, 0)"));
    EXPECT_EQ(count(older.db(), QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionOpenerTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

namespace {

class ServerKindTest : public SessionOpenerTest
{
};

TEST_P(ServerKindTest, EmptyKindUsesTheConfiguredDefaultAliasAndLogIn)
{
    execOrFail(general->db(), QStringLiteral("UPDATE EMPRESAS SET BDSIGLACONTAB = '' WHERE EMPNRO = 1"));
    SessionOpenResult r = open();
    EXPECT_EQ(r.failure, QStringLiteral("Alias de base de dados desconhecido: KELVARRACONTAB"));

    DatabaseAlias fallback = company->alias(QStringLiteral("KELVARRACONTAB"));
    fallback.userName.clear();
    inst->config.aliases.insert(QStringLiteral("KELVARRACONTAB"), fallback);
    inst->config.defaultAccountingLogin = company->login();
    inst->setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15),
                      QStringLiteral("SEGREDO"));
    r = open();
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    EXPECT_TRUE(r.context->accounting().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerKindTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
