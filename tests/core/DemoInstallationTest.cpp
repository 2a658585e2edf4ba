// The demo installation on every test backend: what it fills and the invariants the programs rely on.
#include "demo/DemoInstallation.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "shell/AccessRights.h"
#include "support/TestDb.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

int count(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return -1;
    }
    return q.value(0).toInt();
}

// Every row of a statement as text, one line per row, for comparing whole tables.
QStringList dump(QSqlDatabase db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return rows;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

DemoOptions demoOptions()
{
    DemoOptions o;
    o.companyName = QStringLiteral("Metalúrgica de Ensaio, S.A.");
    o.accountingAlias = QStringLiteral("CONTAB1");
    o.accountingAliasB = QStringLiteral("CONTAB2");
    o.secondCompanyName = QStringLiteral("Comércio de Ensaio, Lda.");
    o.workstationName = QStringLiteral("POSTO-7");
    o.workingDate = QDate(2008, 6, 30);
    o.supervisorPassword = QStringLiteral("Segredo1");
    o.userPassword = QStringLiteral("outra");
    o.hashCost = PasswordHash::Cost::Minimum;
    return o;
}

// One demo installation: the general database and the two company databases.
struct Installation
{
    explicit Installation(Backend b)
        : general(b, QStringLiteral("general")), companyA(b, QStringLiteral("companyA")),
          companyB(b, QStringLiteral("companyB"))
    {
    }
    TempDatabase general, companyA, companyB;
};

// The tests read one demo per backend, filled by the first test that needs it.
class DemoInstallationTest : public ::testing::TestWithParam<Backend>
{
protected:
    static std::map<Backend, std::unique_ptr<Installation>>& filled()
    {
        static std::map<Backend, std::unique_ptr<Installation>> m;
        return m;
    }
    static void TearDownTestSuite() { filled().clear(); }

    void fillAll()
    {
        std::unique_ptr<Installation>& slot = filled()[GetParam()];
        if (!slot) {
            auto fresh = std::make_unique<Installation>(GetParam());
            QString error;
            ASSERT_TRUE(Schema::createGeneral(fresh->general.db(), &error)) << error.toStdString();
            ASSERT_TRUE(Schema::createCompany(fresh->companyA.db(), &error)) << error.toStdString();
            ASSERT_TRUE(Schema::createCompany(fresh->companyB.db(), &error)) << error.toStdString();
            ASSERT_TRUE(DemoInstallation::fillGeneral(fresh->general.db(), options,
                                                      {QStringLiteral("ruvo"), QStringLiteral("pw")}, &error))
                << error.toStdString();
            ASSERT_TRUE(DemoInstallation::fillCompany(fresh->companyA.db(), options, &error))
                << error.toStdString();
            ASSERT_TRUE(DemoInstallation::fillCompany(fresh->companyB.db(), options, &error, true))
                << error.toStdString();
            slot = std::move(fresh);
        }
        m_demo = slot.get();
    }

    QSqlDatabase generalDb() const { return m_demo->general.db(); }
    QSqlDatabase companyADb() const { return m_demo->companyA.db(); }
    QSqlDatabase companyBDb() const { return m_demo->companyB.db(); }
    const SqlDialect& dialect() const { return SqlDialect::of(companyADb()); }

    DemoOptions options = demoOptions();
    Installation* m_demo = nullptr;
};

TEST_P(DemoInstallationTest, GeneralDatabaseHoldsCompaniesLoginsAndTheLauncherRow)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = generalDb();
    EXPECT_EQ(dump(db, QStringLiteral(
                           "SELECT EMPNRO, NOME, BDCONTAB, BDSIGLACONTAB FROM EMPRESAS ORDER BY EMPNRO")),
              (QStringList{QStringLiteral("1|Metalúrgica de Ensaio, S.A.|CONTAB1|SQS"),
                           QStringLiteral("2|Comércio de Ensaio, Lda.|CONTAB2|SQS")}));
    // The supervisor reaches both companies, the user only the first.
    EXPECT_EQ(
        dump(db,
             QStringLiteral(
                 "SELECT UTIL, EMPRESA, BDUSERNAME, BDPASSWORD FROM UTILPASSWORD ORDER BY UTIL, EMPRESA")),
        (QStringList{QStringLiteral("ADMIN|1|ruvo|pw"), QStringLiteral("ADMIN|2|ruvo|pw"),
                     QStringLiteral("USER|1|ruvo|pw")}));

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("POSTO-7"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("RIRIVODEROV"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2008"));
    EXPECT_EQ(SqlDialect::of(db).toDateTime(q.value(5)), QDateTime(QDate(2008, 6, 30), QTime(0, 0)));
    EXPECT_TRUE(q.value(6).toString().isEmpty());
    EXPECT_FALSE(q.next());
    q.finish();

    // A second demo in the same general database is refused and changes nothing.
    QString error;
    EXPECT_FALSE(DemoInstallation::fillGeneral(db, options, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("empresa 1"))) << error.toStdString();
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM UTILPASSWORD WHERE BDUSERNAME = ?"),
                    {QStringLiteral("ruvo")}),
              3);
}

TEST_P(DemoInstallationTest, EmptyDatabaseLoginFallsBackToTheUserCode)
{
    // An empty BDUSERNAME would mean "no access": SQLite installations have no database log-in.
    TempDatabase general(GetParam(), QStringLiteral("general"));
    QString error;
    ASSERT_TRUE(Schema::createGeneral(general.db(), &error)) << error.toStdString();
    options.accountingAliasB.clear();
    ASSERT_TRUE(DemoInstallation::fillGeneral(general.db(), options, {}, &error)) << error.toStdString();
    EXPECT_EQ(dump(general.db(),
                   QStringLiteral("SELECT UTIL, EMPRESA, BDUSERNAME FROM UTILPASSWORD ORDER BY UTIL")),
              (QStringList{QStringLiteral("ADMIN|1|ADMIN"), QStringLiteral("USER|1|USER")}));
    EXPECT_EQ(count(general.db(), QStringLiteral("SELECT COUNT(*) FROM EMPRESAS")), 1);
}

TEST_P(DemoInstallationTest, AssetsAreCompleteAndConsistent)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = companyADb();
    const QVariantList year{QStringLiteral("2008")};

    EXPECT_GE(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS")), 300);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'C'")), 200);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'I'")), 20);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB NOT IN ('C', 'I')")),
              0);

    // Accounts: grouping accounts are grouping ("I") accounts of the working year, the others take postings.
    EXPECT_EQ(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM PLANOIDENT P "
                             "WHERE P.ANO = ? AND P.CONTA = M.AGRUPACONTA AND P.TIPO = 'I')"),
              year),
        0);
    for (const char* column : {"POCAQUI", "POCAMORDEB", "POCAMORCRE", "FORNEC"})
        EXPECT_EQ(count(db,
                        QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM PLANOIDENT P "
                            "WHERE P.ANO = ? AND P.CONTA = M.%1 AND P.TIPO = 'L')")
                            .arg(QLatin1String(column)),
                        year),
                  0)
            << column;
    // Grouping accounts lie in the legal maps' range of accounts.
    EXPECT_EQ(
        count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE AGRUPACONTA < '42' OR AGRUPACONTA > "
                                 "'49999999999999'")),
        0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(DISTINCT AGRUPACONTA) FROM IMBIMOBMAS")), 5);

    // Official codes exist and give the asset's rate; branches and cost centres exist.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBMAS M JOIN IMBCODOFIC C ON C.CODIGO = M.CODOFIC "
                            "WHERE C.TAXAACTUAL <> M.TAXAACTUAL")),
              0);
    EXPECT_EQ(
        count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS M WHERE M.CODOFIC <> 0 AND NOT EXISTS "
                                 "(SELECT 1 FROM IMBCODOFIC C WHERE C.CODIGO = M.CODOFIC)")),
        0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE CODOFIC <> 0")), 250);
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM IMBSUCURSAL S "
                            "WHERE S.CODIGO = M.SUCURSAL)")),
              0);
    EXPECT_EQ(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM CCUSTO C "
                             "WHERE C.ANO = ? AND C.CODIGO = M.CCUSTO AND C.TIPO = 'L')"),
              year),
        0);
    EXPECT_EQ(
        count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT CODIGO FROM IMBIMOBCCUSTO GROUP BY CODIGO "
                                 "HAVING SUM(PERC) <> 100) X")),
        0);
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM IMBIMOBCCUSTO C "
                      "WHERE C.CODIGO = M.CODIGO AND C.CCUSTO = M.CCUSTO)")),
        0);

    // Start of use over many years; acquisitions over many years, with write-downs and non-deductible VAT.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT INIUTIL FROM IMBIMOBMAS")));
    QSet<int> startYears;
    while (q.next()) {
        const QDate d = dialect().toDateTime(q.value(0)).date();
        ASSERT_TRUE(d.isValid());
        EXPECT_LE(d, QDate(2008, 6, 30));
        startYears << d.year();
    }
    EXPECT_GE(startYears.size(), 15);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DISTINCT %1 FROM IMBIMOBAQUIS")
                           .arg(dialect().yearOf(QStringLiteral("DATA")))));
    int acquisitionYears = 0;
    while (q.next())
        ++acquisitionYears;
    EXPECT_GE(acquisitionYears, 15);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE VALLIQUIDO < 0")), 5);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE VALIVANDED > 0")), 5);
    EXPECT_EQ(count(db,
                    QStringLiteral(
                        "SELECT COUNT(*) FROM IMBIMOBAQUIS A WHERE NOT EXISTS (SELECT 1 FROM CNTPARDES P "
                        "WHERE P.ANO = ? AND P.NRO = A.CODDES AND P.DIARIO = A.DIARIO)"),
                    year),
              0);
    // Every asset has its acquisition, dated on its start of use, and its totals add up.
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS M WHERE NOT EXISTS (SELECT 1 FROM IMBIMOBAQUIS A "
                      "WHERE A.CODIGO = M.CODIGO AND A.DATA = M.INIUTIL AND A.VALLIQUIDO > 0)")),
        0);
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS M JOIN (SELECT CODIGO, SUM(VALLIQUIDO + VALIVANDED) "
                      "AS T, MAX(DATA) AS LAST FROM IMBIMOBAQUIS GROUP BY CODIGO) A ON A.CODIGO = M.CODIGO "
                      "WHERE ABS(A.T - M.VALAQUI) > 0.001 OR A.LAST <> M.DATAULTAQUI")),
        0);

    // Disposals carry their date and value; the others have neither.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO = 'S'")), 5);
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO = 'S' AND (DATALIENA IS NULL OR "
                            "VALORALIENA IS NULL OR DATALIENA < INIUTIL)")),
              0);
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO = 'N' AND DATALIENA IS NOT NULL")),
        0);
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO NOT IN ('S', 'N') OR TOTREINT "
                      "NOT IN ('S', 'N') OR REAVALIAVEL NOT IN ('S', 'N') OR ESTADO NOT IN ('N', 'U')")),
        0);

    // The second company is smaller and independent.
    EXPECT_GE(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'I'")), 1);
    EXPECT_GE(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'C'")), 1);
    EXPECT_EQ(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM IMBPARGER WHERE REGISTO = 1")), 1);
}

TEST_P(DemoInstallationTest, ReferenceTablesHoldTheOfficialCodesNormsAndParameters)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = companyADb();

    // The official codes are those of the reference list, with their designations and rates.
    QFile csv(QStringLiteral(RUVO_REFERENCE_DIR "/official-codes.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&csv);
    QStringList expected;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("CODIGO")) || line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(';'));
        ASSERT_EQ(f.size(), 3) << line.toStdString();
        expected << QStringLiteral("%1|%2").arg(f[0], f[2]);
    }
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT CODIGO, TAXAACTUAL, DESIGN, CODTAB, CODDIV, CODGRP FROM IMBCODOFIC "
                              "ORDER BY CODIGO")));
    QStringList stored;
    csv.seek(0);
    const QString reference = QString::fromUtf8(csv.readAll());
    while (q.next()) {
        stored << QStringLiteral("%1|%2").arg(q.value(0).toString(), QString::number(q.value(1).toDouble()));
        const QString design = q.value(2).toString();
        EXPECT_LE(design.size(), 60);
        // Designations come from the list (one is shortened to the column's 60 characters).
        if (q.value(0).toInt() != 2275) {
            EXPECT_TRUE(
                reference.contains(q.value(0).toString() + QLatin1Char(';') + design + QLatin1Char(';')))
                << design.toStdString();
        }
        // The form's own checks: table 1 to 2, division 1 to 7, group 1 to 6 (as text).
        EXPECT_TRUE(q.value(3).toString() >= QLatin1String("1") &&
                    q.value(3).toString() <= QLatin1String("2"));
        EXPECT_TRUE(q.value(4).toString() >= QLatin1String("1") &&
                    q.value(4).toString() <= QLatin1String("7"));
        EXPECT_TRUE(q.value(5).toString() >= QLatin1String("1") &&
                    q.value(5).toString() <= QLatin1String("6"));
    }
    EXPECT_EQ(stored, expected);

    // Norms under the decrees the maps test, each decree in the decree list.
    for (const char* decree : {"264/92", "31/98", "399-G/84", "126/77", "24/82"})
        EXPECT_GT(
            count(db,
                  QStringLiteral("SELECT COUNT(*) FROM IMBNORMATIVOS N JOIN IMBDECLEI D ON D.IDENTIFICACAO = "
                                 "N.DECLEI WHERE N.DECLEI = ? AND N.COEFIC > 1"),
                  {QString::fromLatin1(decree)}),
            0)
            << decree;

    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT REGISTO, ANOARRANQUE, DIFPERC, NIF, ACTIVIDADE, CAE FROM IMBPARGER")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_GE(q.value(1).toString(), QStringLiteral("1900"));
    EXPECT_LE(q.value(1).toString(), QStringLiteral("1988"));
    EXPECT_GT(q.value(2).toDouble(), 0);
    EXPECT_FALSE(q.value(3).toString().isEmpty());
    EXPECT_FALSE(q.value(4).toString().isEmpty());
    EXPECT_FALSE(q.value(5).toString().isEmpty());
    EXPECT_FALSE(q.next());

    // Chart of accounts, cost centres and movement types of the working year and the year before.
    for (const char* table : {"PLANOIDENT", "CCUSTO", "CNTPARDES"})
        for (const char* y : {"2007", "2008"})
            EXPECT_GT(count(db,
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANO = ?").arg(QLatin1String(table)),
                            {QString::fromLatin1(y)}),
                      3)
                << table << " " << y;
    EXPECT_GT(
        count(db,
              QStringLiteral(
                  "SELECT COUNT(*) FROM PLANOIDENT WHERE ANO = '2008' AND CONTA LIKE '22%' AND TIPO = 'L'")),
        3);
    EXPECT_GT(
        count(db, QStringLiteral("SELECT COUNT(*) FROM PLANOIDENT WHERE ANO = '2008' AND CONTA LIKE '64%'")),
        3);
    EXPECT_GT(
        count(db, QStringLiteral("SELECT COUNT(*) FROM PLANOIDENT WHERE ANO = '2008' AND CONTA LIKE '66%'")),
        3);
}

TEST_P(DemoInstallationTest, UsersAndRightsCoverEveryProgram)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    const QString rights = QStringLiteral("SELECT ACEDER || INSERIR || ALTERAR || ELIMINAR || IMPORTAR || "
                                          "IMPRIMIR || ARQUIVAR || MAIL || SCANNER "
                                          "FROM APLICACAODET WHERE APLICACAO = 'RIRIVODEROV' AND CAPITULO = "
                                          "? AND PROGRAMA = ? AND EMPNRO = ? AND UTIL = ?");
    for (const GuardedProgram& p : AccessRights::programs()) {
        SCOPED_TRACE(p.program.toStdString());
        for (QSqlDatabase db : {companyADb(), companyBDb()}) {
            EXPECT_EQ(
                count(db,
                      QStringLiteral("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'RIRIVODEROV' AND "
                                     "CAPITULO = ? AND PROGRAMA = ?"),
                      {p.chapter, p.program}),
                1);
            EXPECT_EQ(
                count(db,
                      QStringLiteral("SELECT COUNT(*) FROM APLICACAOCAP WHERE APLICACAO = 'RIRIVODEROV' AND "
                                     "CAPITULO = ?"),
                      {p.chapter}),
                1);
        }
        auto letters = [&](QSqlDatabase db, int company, const QString& user) {
            QSqlQuery q(db);
            q.prepare(rights);
            for (const QVariant& v : QVariantList{p.chapter, p.program, company, user})
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            QStringList rows;
            while (q.next())
                rows << q.value(0).toString();
            return rows;
        };
        EXPECT_EQ(letters(companyADb(), 1, QStringLiteral("ADMIN")),
                  QStringList{QStringLiteral("SSSSSSSSS")});
        EXPECT_EQ(letters(companyADb(), 1, QStringLiteral("USER")), QStringList{QStringLiteral("SSNNNSNNN")});
        EXPECT_EQ(letters(companyBDb(), 2, QStringLiteral("ADMIN")),
                  QStringList{QStringLiteral("SSSSSSSSS")});
        EXPECT_TRUE(letters(companyBDb(), 2, QStringLiteral("USER")).isEmpty());
    }
    EXPECT_EQ(count(companyADb(), QStringLiteral("SELECT COUNT(*) FROM APLICACAODET")),
              2 * AccessRights::programs().size());
    EXPECT_EQ(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM APLICACAODET")),
              AccessRights::programs().size());

    // Users: the supervisor flag and Argon2id hashes that verify exactly as typed.
    QSqlQuery q(companyADb());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NRO, SUPUTIL, PASSWOR FROM IMBUTILIZADORES ORDER BY NRO")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("S"));
    EXPECT_TRUE(PasswordHash::verify(q.value(2).toString(), QStringLiteral("Segredo1")));
    EXPECT_FALSE(PasswordHash::verify(q.value(2).toString(), QStringLiteral("SEGREDO1")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("USER"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N"));
    EXPECT_TRUE(PasswordHash::verify(q.value(2).toString(), QStringLiteral("outra")));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(dump(companyBDb(), QStringLiteral("SELECT NRO, SUPUTIL FROM IMBUTILIZADORES")),
              QStringList{QStringLiteral("ADMIN|S")});
}

TEST_P(DemoInstallationTest, HistoryRowsAndAssetRecordsAgree)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = companyADb();

    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE NORMLEG = 0")), 1000);
    // History ends before the working year, which is left for the calculation run.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE ANO >= '2008'")), 0);
    // Yearly rows: net value = gross value - accumulated depreciation, never negative. (The year's amount
    // itself is negative where a write-down hits an asset already fully depreciated.)
    EXPECT_EQ(
        count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE NORMLEG = 0 AND "
                                 "(ABS(VALORACTUAL - ACUM_VALOR - ACUM_VALLIQ) > 0.011 OR ACUM_VALLIQ < 0 OR "
                                 "EXERC_TAXA <= 0)")),
        0);
    // Revaluation rows: the coefficient and decree of their norm, in the norm's year.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE NORMLEG_DESCRI = '264/92'")),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE NORMLEG_DESCRI = '31/98'")),
              0);
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBREINT R LEFT JOIN IMBNORMATIVOS N ON N.CODIGO = "
                      "R.NORMLEG WHERE R.NORMLEG <> 0 AND (N.CODIGO IS NULL OR N.COEFIC <> R.EXERC_TAXA "
                      "OR N.DECLEI <> R.NORMLEG_DESCRI OR N.ANOREAV <> R.ANO OR "
                      "ABS((R.VALORACTUAL - R.EXERC_VALOR) * N.COEFIC - R.VALORACTUAL) > 0.006)")),
        0);
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = R.CODIGO "
                            "WHERE R.NORMLEG <> 0 AND (M.REAVALIAVEL <> 'S' OR R.ACUM_VALLIQ <= 0)")),
              0);

    // The record holds the values of its last row; fully depreciated exactly when nothing is left.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT M.CODIGO, M.VALORACTUAL, M.VALAMORACUM, M.VALAREINT, M.TOTREINT, M.VALAQUI, R.VALORACTUAL, "
        "R.ACUM_VALOR, R.ACUM_VALLIQ, M.DATAULTAMOR, R.ANO, R.NORMLEG FROM IMBIMOBMAS M LEFT JOIN "
        "IMBIMOBREINT R ON "
        "R.CODIGO = M.CODIGO AND R.DETAIL = (SELECT MAX(DETAIL) FROM IMBIMOBREINT X WHERE X.CODIGO = "
        "M.CODIGO)")));
    int withHistory = 0, fullyDepreciated = 0, rows = 0;
    while (q.next()) {
        ++rows;
        const int code = q.value(0).toInt();
        if (q.value(6).isNull()) {
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), q.value(5).toDouble()) << code;
            EXPECT_EQ(q.value(2).toDouble(), 0.0) << code;
            EXPECT_EQ(q.value(4).toString(), QStringLiteral("N")) << code;
            EXPECT_TRUE(q.value(9).isNull()) << code;
            continue;
        }
        ++withHistory;
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), q.value(6).toDouble()) << code;
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), q.value(7).toDouble()) << code;
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), q.value(8).toDouble()) << code;
        const bool done = q.value(8).toDouble() <= 0;
        fullyDepreciated += done ? 1 : 0;
        EXPECT_EQ(q.value(4).toString(), done ? QStringLiteral("S") : QStringLiteral("N")) << code;
        if (q.value(11).toInt() == 0) {
            EXPECT_EQ(dialect().toDateTime(q.value(9)).date(), QDate(q.value(10).toInt(), 12, 31)) << code;
        }
    }
    EXPECT_GE(rows, 300);
    EXPECT_GT(withHistory, 200);
    EXPECT_GT(fullyDepreciated, 20);
    EXPECT_LT(fullyDepreciated, withHistory);
}

TEST_P(DemoInstallationTest, SameSeedSameDataAndFilledDatabasesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    TempDatabase again(GetParam(), QStringLiteral("again"));
    TempDatabase otherSeed(GetParam(), QStringLiteral("otherseed"));
    QString error;
    ASSERT_TRUE(Schema::createCompany(again.db(), &error)) << error.toStdString();
    ASSERT_TRUE(Schema::createCompany(otherSeed.db(), &error)) << error.toStdString();
    ASSERT_TRUE(DemoInstallation::fillCompany(again.db(), options, &error)) << error.toStdString();
    DemoOptions other = options;
    other.seed = options.seed + 1;
    ASSERT_TRUE(DemoInstallation::fillCompany(otherSeed.db(), other, &error)) << error.toStdString();

    const QString assets = QStringLiteral("SELECT CODIGO, DESIGN, CODOFIC, TAXAACTUAL, INIUTIL, AGRUPACONTA, "
                                          "CCUSTO, VALAQUI, VALAMORACUM, ALIENADO "
                                          "FROM IMBIMOBMAS ORDER BY CODIGO");
    const QString history = QStringLiteral("SELECT * FROM IMBIMOBREINT ORDER BY CODIGO, ANO, DETAIL");
    const QString movements = QStringLiteral("SELECT * FROM IMBIMOBAQUIS ORDER BY CODIGO, DATA, DOCNRO");
    EXPECT_EQ(dump(again.db(), assets), dump(companyADb(), assets));
    EXPECT_EQ(dump(again.db(), history), dump(companyADb(), history));
    EXPECT_EQ(dump(again.db(), movements), dump(companyADb(), movements));
    EXPECT_NE(dump(otherSeed.db(), assets), dump(companyADb(), assets));

    // A company database that already holds assets is left alone.
    const int before = count(companyADb(), QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS"));
    EXPECT_FALSE(DemoInstallation::fillCompany(companyADb(), options, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("já tem bens"))) << error.toStdString();
    EXPECT_EQ(count(companyADb(), QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS")), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoInstallationTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
