// The demo installation on every test backend: what it fills and the invariants the programs rely on.
#include "demo/DemoInstallation.h"
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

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

// count prepares the statement and binds its values by position. On any failure it records a
// non-fatal failure and returns -1, so the comparison that follows fails visibly without stopping
// the test.
int count(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    // The result of prepare is not checked here; a bad statement shows up when exec fails.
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
        // Each cell is converted with toString, so a NULL cell and an empty text print alike, and
        // a row reads like "1|Name|CONTAB1|SQS".
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The first difference between an asset as stored and as the engine recomputes it; empty when none. Values
// compare as the store compares them before writing (exactly).
std::string firstDifference(const AssetState& stored, const AssetState& computed)
{
    // Amounts are printed with 17 significant digits, so two doubles that differ only in their
    // last bits still print differently.
    auto number = [](const std::optional<double>& v) {
        return v ? QString::number(*v, 'g', 17).toStdString() : std::string("NULL");
    };
    auto text = [](const std::optional<QString>& v) { return v ? v->toStdString() : std::string("NULL"); };
    auto date = [](const QDateTime& d) { return d.toString(Qt::ISODate).toStdString(); };
    const std::string asset = "asset " + std::to_string(stored.codigo) + " ";
    auto amounts = [&](const char* column, const std::optional<double>& s, const std::optional<double>& c) {
        // The comparison is exact on the optionals: an empty value equals only another empty
        // value, and 0.1 + 0.2 does not equal 0.3.
        return s == c ? std::string() : column + (" stored " + number(s) + ", computed " + number(c));
    };
    // The asset-level columns are checked before any row, and the first one that differs is the
    // only one reported.
    const std::string record[] = {
        amounts("TAXAACTUAL", stored.taxaActual, computed.taxaActual),
        amounts("VALAQUI", stored.valAqui, computed.valAqui),
        amounts("VALORACTUAL", stored.valorActual, computed.valorActual),
        amounts("VALAMORACUM", stored.valAmorAcum, computed.valAmorAcum),
        amounts("VALAREINT", stored.valAReint, computed.valAReint),
        stored.totReint == computed.totReint
            ? std::string()
            : "TOTREINT stored " + text(stored.totReint) + ", computed " + text(computed.totReint),
        stored.dataUltAmor == computed.dataUltAmor
            ? std::string()
            : "DATAULTAMOR stored " + date(stored.dataUltAmor) + ", computed " + date(computed.dataUltAmor),
        stored.dataUltReav == computed.dataUltReav
            ? std::string()
            : "DATAULTREAV stored " + date(stored.dataUltReav) + ", computed " + date(computed.dataUltReav),
        stored.dataUltAqui == computed.dataUltAqui
            ? std::string()
            : "DATAULTAQUI stored " + date(stored.dataUltAqui) + ", computed " + date(computed.dataUltAqui),
    };
    for (const std::string& difference : record)
        if (!difference.empty())
            return asset + difference;
    // A different row count is reported on its own, because comparing the rows by index would pair
    // unrelated years.
    if (stored.rows.size() != computed.rows.size())
        return asset + "row count changed";
    for (size_t i = 0; i < stored.rows.size(); ++i) {
        const HistoryRow& s = stored.rows[i];
        const HistoryRow& c = computed.rows[i];
        const std::string row = asset + s.ano.toStdString() + "/" + std::to_string(s.detail) + " ";
        for (const std::string& difference : {amounts("VALORACTUAL", s.valorActual, c.valorActual),
                                              amounts("EXERC_VALOR", s.exercValor, c.exercValor),
                                              amounts("ACUM_VALOR", s.acumValor, c.acumValor),
                                              amounts("ACUM_VALLIQ", s.acumValLiq, c.acumValLiq)})
            if (!difference.empty())
                return row + difference;
        // After the four named amounts, the row's own equality catches any other field that
        // differs, reported only as "changed".
        if (!(s == c))
            return row + "changed";
    }
    return {};
}

// Rebuilds every asset of db in memory as the run's rebuild does (acquisition totals, then the history with
// every year rewritten) and expects nothing to change: each stored figure is the one the engine computes.
void expectEngineComputesEveryFigure(QSqlDatabase db)
{
    AssetSelection selection;
    // everyAsset selects every asset, so the load covers the whole table; the counts at the end
    // check this.
    selection.setCriteria(AssetSelection::everyAsset());
    std::vector<AssetState> assets;
    QString error;
    AssetGateway store(db);
    const Expected<void> loaded = store.load(selection.condition(db), AssetGateway::Scope{}, &assets);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    // The engine is built with DIFPERC from the general parameters, or with GeneralParameters'
    // default when none can be read.
    DepreciationEngine engine(ParametersGateway::read(db).value_or(GeneralParameters{}).difPerc);
    int rows = 0, differing = 0;
    for (const AssetState& stored : assets) {
        rows += int(stored.rows.size());
        AssetState computed = stored;
        // The acquisition totals are recomputed first, and the history is then recomputed from
        // them, in the order the existing comment gives for the rebuild.
        DepreciationEngine::updateImobAqui(computed, engine.calculaAqui(computed));
        engine.calculaReint(computed, true, QStringLiteral("9999"));
        const std::string difference = firstDifference(stored, computed);
        if (difference.empty())
            continue;
        // Only the first five differing assets are reported, to keep the output short, but
        // differing counts all of them.
        if (++differing <= 5)
            ADD_FAILURE() << difference;
    }
    EXPECT_EQ(differing, 0);
    // Every asset and every history row took part.
    QSqlQuery q(db);
    // Comparing the loaded assets and rows with the table counts proves that no asset or history
    // row was skipped by the selection.
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM IMBIMOBMAS), (SELECT COUNT(*) FROM IMBIMOBREINT)")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(int(assets.size()), q.value(0).toInt());
    EXPECT_EQ(rows, q.value(1).toInt());
    // This guards against an empty history, which would otherwise pass the check with nothing
    // compared.
    EXPECT_GT(rows, 0);
}

// The fixed options that the tests compare against. The working date of 30 June 2008 gives the
// working year 2008, and the minimum hash cost keeps password hashing fast.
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
    // Each database of the installation is a separate temporary database on the same backend.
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
    // A function-local static map shared by every test of the suite, holding one installation per
    // backend; TearDownTestSuite empties it so the temporary databases are released after the
    // suite.
    static std::map<Backend, std::unique_ptr<Installation>>& filled()
    {
        static std::map<Backend, std::unique_ptr<Installation>> m;
        return m;
    }
    static void TearDownTestSuite() { filled().clear(); }

    void fillAll()
    {
        // operator[] creates an empty slot on first use. The slot is filled only after every step
        // succeeds, so if an assertion stops a fill half-way, fresh is destroyed and the next test
        // tries again.
        std::unique_ptr<Installation>& slot = filled()[GetParam()];
        if (!slot) {
            auto fresh = std::make_unique<Installation>(GetParam());
            ASSERT_TRUE(succeeded(SchemaSteps::createGeneral(fresh->general.db())));
            ASSERT_TRUE(succeeded(SchemaSteps::createCompany(fresh->companyA.db())));
            ASSERT_TRUE(succeeded(SchemaSteps::createCompany(fresh->companyB.db())));
            // "ruvo" is the database login written for every user and company pair; the first test
            // finds it in BDUSERNAME. Company B is filled with the extra argument set, and the
            // later checks expect it to hold less: one user and rights only for ADMIN.
            ASSERT_TRUE(succeeded(
                DemoInstallation::fillGeneral(fresh->general.db(), options, QStringLiteral("ruvo"))));
            ASSERT_TRUE(succeeded(DemoInstallation::fillCompany(fresh->companyA.db(), options)));
            ASSERT_TRUE(succeeded(DemoInstallation::fillCompany(fresh->companyB.db(), options, true)));
            slot = std::move(fresh);
        }
        m_demo = slot.get();
    }

    QSqlDatabase generalDb() const { return m_demo->general.db(); }
    QSqlDatabase companyADb() const { return m_demo->companyA.db(); }
    QSqlDatabase companyBDb() const { return m_demo->companyB.db(); }
    // The dialect is taken from company A; all three databases of an installation share one
    // backend.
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
    // The supervisor reaches both companies, the user only the first; the role's password is never stored.
    EXPECT_EQ(
        dump(db,
             QStringLiteral(
                 "SELECT UTIL, EMPRESA, BDUSERNAME, BDPASSWORD FROM UTILPASSWORD ORDER BY UTIL, EMPRESA")),
        (QStringList{QStringLiteral("ADMIN|1|ruvo|"), QStringLiteral("ADMIN|2|ruvo|"),
                     QStringLiteral("USER|1|ruvo|")}));

    // PARAMUTIL must hold exactly one row: the workstation, the application, ADMIN, company 1, the
    // year 2008 taken from the working date, that date at midnight, and an empty password.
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
    // finish closes the open result set before the same database is used again.
    q.finish();

    // A second demo in the same general database is refused and changes nothing.
    const Expected<void> second = DemoInstallation::fillGeneral(db, options, QString());
    // A second fill fails with an error naming company 1, and the counts still show two companies
    // and three logins.
    EXPECT_FALSE(second);
    const QString& error = second.error();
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
    ASSERT_TRUE(succeeded(SchemaSteps::createGeneral(general.db())));
    // Clearing the second alias leaves a single company, so only the two logins of company 1 are
    // written.
    options.accountingAliasB.clear();
    // An empty login name is passed, so each BDUSERNAME takes the user's own code, ADMIN or USER.
    ASSERT_TRUE(succeeded(DemoInstallation::fillGeneral(general.db(), options, QString())));
    EXPECT_EQ(dump(general.db(),
                   QStringLiteral("SELECT UTIL, EMPRESA, BDUSERNAME FROM UTILPASSWORD ORDER BY UTIL")),
              (QStringList{QStringLiteral("ADMIN|1|ADMIN"), QStringLiteral("USER|1|USER")}));
    EXPECT_EQ(count(general.db(), QStringLiteral("SELECT COUNT(*) FROM EMPRESAS")), 1);
}

TEST_P(DemoInstallationTest, AssetsAreCompleteAndConsistent)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = companyADb();
    // The year is bound as text, "2008", the working year given by demoOptions.
    const QVariantList year{QStringLiteral("2008")};

    // Counts are lower bounds, so the demo may grow without breaking the test; the type check
    // below leaves no asset outside 'C' and 'I'.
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
    // Each posting account column is checked separately, and the column's name is attached to the
    // failure.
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
    // More than five different grouping accounts must be in use.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(DISTINCT AGRUPACONTA) FROM IMBIMOBMAS")), 5);

    // Official codes exist and give the asset's rate, unless a revaluation gave it a new rate; branches and
    // cost centres exist.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBMAS M JOIN IMBCODOFIC C ON C.CODIGO = M.CODOFIC "
                            "WHERE C.TAXAACTUAL <> M.TAXAACTUAL AND NOT EXISTS (SELECT 1 FROM IMBIMOBREINT R "
                            "WHERE R.CODIGO = M.CODIGO AND R.EXERC_NEWTAXA > 0)")),
              0);
    // Assets with CODOFIC 0 are not required to name an existing code; every other code must exist
    // in IMBCODOFIC.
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
    // The shares of each asset add up to exactly 100, and the asset's own CCUSTO must be one of
    // its shares.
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
    // INIUTIL goes through the dialect because each backend returns dates in its own form.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT INIUTIL FROM IMBIMOBMAS")));
    QSet<int> startYears;
    while (q.next()) {
        const QDate d = dialect().toDateTime(q.value(0)).date();
        ASSERT_TRUE(d.isValid());
        EXPECT_LE(d, QDate(2008, 6, 30));
        startYears << d.year();
    }
    EXPECT_GE(startYears.size(), 15);
    // yearOf gives the backend's expression for the year of DATA, so the distinct acquisition
    // years can be counted on any backend.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DISTINCT %1 FROM IMBIMOBAQUIS")
                           .arg(dialect().yearOf(QStringLiteral("DATA")))));
    int acquisitionYears = 0;
    while (q.next())
        ++acquisitionYears;
    EXPECT_GE(acquisitionYears, 15);
    // Rows with a negative VALLIQUIDO are the write-downs, and rows with VALIVANDED above 0 carry
    // non-deductible VAT.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE VALLIQUIDO < 0")), 5);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE VALIVANDED > 0")), 5);
    // Every movement's CODDES and DIARIO pair must exist among the 2008 movement types in
    // CNTPARDES.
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
    // VALAQUI must equal the sum of VALLIQUIDO plus VALIVANDED over all of the asset's movements,
    // within 0.001, and DATAULTAQUI must be the latest movement date.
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
    // Each flag column may hold only the letters listed for it.
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO NOT IN ('S', 'N') OR TOTREINT "
                      "NOT IN ('S', 'N') OR REAVALIAVEL NOT IN ('S', 'N') OR ESTADO NOT IN ('N', 'U')")),
        0);

    // The second company is smaller and independent.
    EXPECT_GE(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'I'")), 1);
    EXPECT_GE(count(companyBDb(), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE TIPOIMOB = 'C'")), 1);
    // Company B has its own single IMBPARGER row, with REGISTO 1.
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
        // Comment lines, the header starting with CODIGO and blank lines are skipped. Each
        // remaining line must have three fields, and the first and third give the expected
        // "code|rate" text.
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
    // The whole file is read again as one text, to search for each stored "code;designation;"
    // pair.
    csv.seek(0);
    const QString reference = QString::fromUtf8(csv.readAll());
    while (q.next()) {
        // The rate is printed with QString::number, so it matches the list only when the list
        // writes it in that same shortest form.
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
    // ANOARRANQUE is compared as text, so it must lie between "1900" and "1988".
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
    // For 2008 the chart must hold more than three detail accounts under 22, and more than three
    // accounts each under 64 and under 66.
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
    // The nine rights flags are joined with || into one string in column order, so "SSNNNSNNN"
    // reads as access, insert and print granted, the rest denied.
    const QString rights = QStringLiteral("SELECT ACEDER || INSERIR || ALTERAR || ELIMINAR || IMPORTAR || "
                                          "IMPRIMIR || ARQUIVAR || MAIL || SCANNER "
                                          "FROM APLICACAODET WHERE APLICACAO = 'RIRIVODEROV' AND CAPITULO = "
                                          "? AND PROGRAMA = ? AND EMPNRO = ? AND UTIL = ?");
    // Every guarded program needs exactly one master row and one chapter row in each company
    // database.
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
        // letters returns every matching row, so a duplicated rights row would show up as a second
        // string.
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
        // USER has no rights at all in company B.
        EXPECT_TRUE(letters(companyBDb(), 2, QStringLiteral("USER")).isEmpty());
    }
    // Company A holds exactly two rights rows per program and company B one, so no stray rows
    // exist.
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
    // The hash check is case-sensitive: the upper-case form of the same password is refused.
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

    // NORMLEG 0 marks the yearly depreciation rows; a non-zero NORMLEG marks a revaluation row
    // under that norm.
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
    // The LEFT JOIN makes a revaluation row without its norm count as a failure. The row's gross
    // value must be the gross before, VALORACTUAL minus EXERC_VALOR, times the coefficient, within
    // 0.006; for example (9360 − 1360) × 1.17 = 9360.
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBREINT R LEFT JOIN IMBNORMATIVOS N ON N.CODIGO = "
                      "R.NORMLEG WHERE R.NORMLEG <> 0 AND (N.CODIGO IS NULL OR N.COEFIC <> R.EXERC_TAXA "
                      "OR N.DECLEI <> R.NORMLEG_DESCRI OR N.ANOREAV <> R.ANO OR "
                      "ABS((R.VALORACTUAL - R.EXERC_VALOR) * N.COEFIC - R.VALORACTUAL) > 0.006)")),
        0);
    // Only assets marked revaluable, and with value still left to depreciate, may carry
    // revaluation rows.
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = R.CODIGO "
                            "WHERE R.NORMLEG <> 0 AND (M.REAVALIAVEL <> 'S' OR R.ACUM_VALLIQ <= 0)")),
              0);

    // The record holds the values of its last row; fully depreciated exactly when nothing is left.
    QSqlQuery q(db);
    // The subquery picks each asset's highest DETAIL, which is its last row; assets without
    // history keep NULL in the R columns through the LEFT JOIN.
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
        // With no history, the record still shows the acquisition value as its value, nothing
        // accumulated, 'N' and no last depreciation date.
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
        // An asset counts as done when its last row leaves ACUM_VALLIQ at 0 or below, and TOTREINT
        // must then be 'S'.
        const bool done = q.value(8).toDouble() <= 0;
        fullyDepreciated += done ? 1 : 0;
        EXPECT_EQ(q.value(4).toString(), done ? QStringLiteral("S") : QStringLiteral("N")) << code;
        // When the last row is a yearly one, DATAULTAMOR is 31 December of that year; a
        // revaluation row at the end is not checked this way.
        if (q.value(11).toInt() == 0) {
            EXPECT_EQ(dialect().toDateTime(q.value(9)).date(), QDate(q.value(10).toInt(), 12, 31)) << code;
        }
    }
    EXPECT_GE(rows, 300);
    EXPECT_GT(withHistory, 200);
    EXPECT_GT(fullyDepreciated, 20);
    // Both fully and partly depreciated assets must be present, so the flag is exercised both
    // ways.
    EXPECT_LT(fullyDepreciated, withHistory);
}

TEST_P(DemoInstallationTest, EveryStoredFigureIsTheEnginesOwn)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    {
        SCOPED_TRACE("first company");
        expectEngineComputesEveryFigure(companyADb());
    }
    {
        SCOPED_TRACE("second company");
        expectEngineComputesEveryFigure(companyBDb());
    }
}

TEST_P(DemoInstallationTest, HistoryFollowsRevaluationsRatesAndDisposalsYearByYear)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    QSqlDatabase db = companyADb();

    // Revaluations under several decrees, each in a year whose own depreciation follows it and stays
    // positive.
    EXPECT_GE(count(db, QStringLiteral(
                            "SELECT COUNT(DISTINCT NORMLEG_DESCRI) FROM IMBIMOBREINT WHERE NORMLEG <> 0")),
              3);
    // Every revaluation row must be followed, in the same year, by a yearly row with a higher
    // DETAIL and a positive amount.
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM IMBIMOBREINT R WHERE R.NORMLEG <> 0 AND NOT EXISTS (SELECT 1 "
                      "FROM IMBIMOBREINT Y WHERE Y.CODIGO = R.CODIGO AND Y.ANO = R.ANO AND Y.NORMLEG = 0 "
                      "AND Y.DETAIL > R.DETAIL AND Y.EXERC_VALOR > 0)")),
        0);

    // Yearly rows take the rate of their time: TAXASATE89 up to 1989, then the asset's rate; a revaluation
    // with a new rate gives that rate to its year and the years after.
    const QString newRateBy =
        QStringLiteral("EXISTS (SELECT 1 FROM IMBIMOBREINT N WHERE N.CODIGO = R.CODIGO AND "
                       "N.EXERC_NEWTAXA > 0 AND N.ANO %1 R.ANO)");
    const QString yearlyRows =
        QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = "
                       "R.CODIGO WHERE R.NORMLEG = 0 AND ");
    // Up to 1989, a yearly row takes TAXASATE89, unless a new rate has already come by its year.
    EXPECT_EQ(count(db, yearlyRows +
                            QStringLiteral("R.ANO <= '1989' AND R.EXERC_TAXA <> M.TAXASATE89 AND NOT ") +
                            newRateBy.arg(QLatin1String("<="))),
              0);
    // From 1990, a yearly row takes the asset's rate, unless a new rate comes only later, in which
    // case the row still has the old rate.
    EXPECT_EQ(count(db, yearlyRows +
                            QStringLiteral("R.ANO >= '1990' AND R.EXERC_TAXA <> M.TAXAACTUAL AND NOT ") +
                            newRateBy.arg(QLatin1String(">"))),
              0);
    // From a new rate on, the yearly rows carry the asset's current rate, which the next check
    // ties to EXERC_NEWTAXA.
    EXPECT_EQ(count(db, yearlyRows + QStringLiteral("R.EXERC_TAXA <> M.TAXAACTUAL AND ") +
                            newRateBy.arg(QLatin1String("<="))),
              0);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT WHERE EXERC_NEWTAXA > 0")), 0);
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = R.CODIGO "
                            "WHERE R.EXERC_NEWTAXA > 0 AND M.TAXAACTUAL <> R.EXERC_NEWTAXA")),
              0);

    // Disposed assets carry their history up to the year of the disposal and no further.
    const QString disposalYear = dialect().yearOf(QStringLiteral("M.DATALIENA"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = "
                                       "R.CODIGO WHERE M.ALIENADO = 'S' AND CAST(R.ANO AS INTEGER) > %1")
                            .arg(disposalYear)),
              0);
    // More than two disposed assets must have their yearly row in the year of disposal itself.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBREINT R JOIN IMBIMOBMAS M ON M.CODIGO = "
                                       "R.CODIGO WHERE M.ALIENADO = 'S' AND R.NORMLEG = 0 AND "
                                       "CAST(R.ANO AS INTEGER) = %1")
                            .arg(disposalYear)),
              2);

    // Assets in use and not fully depreciated have their row of the year before the working year.
    const QVariantList beforeWorkingYear{dialect().dayValue(QDate(2008, 1, 1))};
    EXPECT_GT(count(db,
                    QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE ALIENADO = 'N' AND TOTREINT = 'N' "
                                   "AND INIUTIL < ?"),
                    beforeWorkingYear),
              20);
    EXPECT_EQ(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS M WHERE M.ALIENADO = 'N' AND M.TOTREINT = 'N' "
                             "AND M.INIUTIL < ? AND NOT EXISTS (SELECT 1 FROM IMBIMOBREINT R WHERE "
                             "R.CODIGO = M.CODIGO AND R.ANO = '2007' AND R.NORMLEG = 0)"),
              beforeWorkingYear),
        0);
}

// fillHistory on a handful of assets whose every figure is worked out by hand.
class DemoHistoryTest : public ::testing::TestWithParam<Backend>
{
protected:
    // rate89 goes to TAXASATE89 and rate to TAXAACTUAL; value is stored as the acquisition value,
    // the current value and the value left to depreciate alike.
    struct Asset
    {
        int code;
        QDate start;
        double rate89, rate;
        bool revaluable;
        double value;
    };

    void SetUp() override
    {
        db = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("history"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db->db())));
        // The general parameters give DIFPERC 5 and the starting year 1987.
        execOrFail(db->db(), QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES "
                                            "(1, 5, '1987')"));
        int code = 0;
        // The rate table gets codes 1 to 5; its 10 % is the rate asset 8 moves to.
        for (double rate : {10.0, 12.5, 20.0, 25.0, 33.33})
            execOrFail(
                db->db(),
                QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (%1, %2)").arg(++code).arg(rate));
    }

    void addAsset(const Asset& a)
    {
        const SqlDialect& d = SqlDialect::of(db->db());
        QSqlQuery q(db->db());
        q.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, TAXASATE89, TAXAACTUAL, INIUTIL, "
            "ALIENADO, TOTREINT, REAVALIAVEL, VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT) VALUES (?, ?, "
            "'C', "
            "'N', ?, ?, ?, 'N', 'N', ?, ?, ?, 0, ?)"));
        // The values follow the placeholders in order; VALAMORACUM is the literal 0 in the
        // statement.
        for (const QVariant& v :
             QVariantList{a.code, QStringLiteral("Bem %1").arg(a.code), a.rate89, a.rate, d.dayValue(a.start),
                          QString(a.revaluable ? "S" : "N"), a.value, a.value, a.value})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // One acquisition per asset, on its start date, for its whole value, with document number
        // 100 plus the code.
        q.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, CODDESCRI, "
            "VALLIQUIDO, VALIVADED, VALIVANDED) VALUES (?, ?, 1, '05', ?, 'Aquisição', ?, 0, 0)"));
        for (const QVariant& v : QVariantList{a.code, d.dayValue(a.start), 100 + a.code, a.value})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Every history row of an asset: ANO|DETAIL|NORMLEG|EXERC_TAXA|EXERC_NEWTAXA|VALORACTUAL|EXERC_VALOR|
    // ACUM_VALOR|ACUM_VALLIQ, amounts to the cent.
    QStringList rowsOf(int code)
    {
        QStringList rows;
        QSqlQuery q(db->db());
        q.prepare(QStringLiteral("SELECT ANO, DETAIL, NORMLEG, EXERC_TAXA, EXERC_NEWTAXA, VALORACTUAL, "
                                 "EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ FROM IMBIMOBREINT WHERE CODIGO = ? "
                                 "ORDER BY ANO, DETAIL"));
        q.addBindValue(code);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) {
            // A NULL EXERC_NEWTAXA prints as "-", so it cannot be mistaken for a stored 0.
            QStringList cells{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              QString::number(q.value(3).toDouble()),
                              q.value(4).isNull() ? QStringLiteral("-")
                                                  : QString::number(q.value(4).toDouble())};
            // The four amounts are printed to the cent, so a row reads like
            // "1990|4|0|33.33|-|1000.00|250.00|1000.00|0.00".
            for (int i = 5; i < 9; ++i)
                cells << QString::number(q.value(i).toDouble(), 'f', 2);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The asset record: TAXAACTUAL|VALORACTUAL|VALAMORACUM|VALAREINT|TOTREINT|DATAULTAMOR|DATAULTREAV|
    // ALIENADO|DATALIENA|VALORALIENA.
    QString recordOf(int code)
    {
        const SqlDialect& d = SqlDialect::of(db->db());
        QSqlQuery q(db->db());
        q.prepare(
            QStringLiteral("SELECT TAXAACTUAL, VALORACTUAL, VALAMORACUM, VALAREINT, TOTREINT, DATAULTAMOR, "
                           "DATAULTREAV, ALIENADO, DATALIENA, VALORALIENA FROM IMBIMOBMAS WHERE CODIGO = ?"));
        q.addBindValue(code);
        if (!q.exec() || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        // NULL dates print as "-", and the others as ISO dates after the dialect's conversion.
        auto date = [&](int i) {
            return q.value(i).isNull() ? QStringLiteral("-")
                                       : d.toDateTime(q.value(i)).date().toString(Qt::ISODate);
        };
        return QStringList{QString::number(q.value(0).toDouble()),
                           QString::number(q.value(1).toDouble(), 'f', 2),
                           QString::number(q.value(2).toDouble(), 'f', 2),
                           QString::number(q.value(3).toDouble(), 'f', 2),
                           q.value(4).toString(),
                           date(5),
                           date(6),
                           q.value(7).toString(),
                           date(8),
                           q.value(9).isNull() ? QStringLiteral("-") : QString::number(q.value(9).toDouble())}
            .join(QLatin1Char('|'));
    }

    std::unique_ptr<TempDatabase> db;
};

TEST_P(DemoHistoryTest, YearByYearRunsGiveTheFiguresWorkedOutByHand)
{
    // A computer at 25 % until 1989 and 33.33 % after; revaluable machines and a heavily depreciated asset;
    // disposals in 1991 and in the working year 1994. With seed 20081 the decree 264/92 of 1992 picks the
    // assets 3, 5 and 8 among those in use (not 4), and gives asset 8 the next slower rate (10 %).
    for (const Asset& a : {Asset{1, QDate(1987, 3, 10), 25, 33.33, false, 1000},
                           Asset{2, QDate(1989, 5, 1), 12.5, 12.5, true, 8000},
                           Asset{3, QDate(1988, 2, 1), 20, 20, true, 5000},
                           Asset{4, QDate(1990, 1, 15), 12.5, 12.5, true, 4000},
                           Asset{5, QDate(1989, 5, 1), 12.5, 12.5, true, 8000},
                           Asset{8, QDate(1990, 1, 15), 12.5, 12.5, true, 10000}})
        ASSERT_NO_FATAL_FAILURE(addAsset(a));
    DemoOptions o;
    o.workingDate = QDate(1994, 6, 30);
    o.seed = 20081;
    // Asset 2 is disposed of in 1991 for 3000, and asset 4 in the working year 1994 for 1500.
    const QList<DemoDisposal> disposals{{2, QDate(1991, 9, 30), 3000}, {4, QDate(1994, 3, 31), 1500}};
    ASSERT_TRUE(succeeded(DemoInstallation::fillHistory(db->db(), o, disposals)));

    // The rate of the time; the last year is cut to the net value left, and the asset is done.
    EXPECT_EQ(rowsOf(1), (QStringList{QStringLiteral("1987|1|0|25|-|1000.00|250.00|250.00|750.00"),
                                      QStringLiteral("1988|2|0|25|-|1000.00|250.00|500.00|500.00"),
                                      QStringLiteral("1989|3|0|25|-|1000.00|250.00|750.00|250.00"),
                                      QStringLiteral("1990|4|0|33.33|-|1000.00|250.00|1000.00|0.00")}));
    EXPECT_EQ(recordOf(1), QStringLiteral("33.33|1000.00|1000.00|0.00|S|1990-12-31|-|N|-|-"));

    // Disposed of in 1991: depreciated that year, then left out of the runs and of the revaluation.
    EXPECT_EQ(rowsOf(2), (QStringList{QStringLiteral("1989|1|0|12.5|-|8000.00|1000.00|1000.00|7000.00"),
                                      QStringLiteral("1990|2|0|12.5|-|8000.00|1000.00|2000.00|6000.00"),
                                      QStringLiteral("1991|3|0|12.5|-|8000.00|1000.00|3000.00|5000.00")}));
    EXPECT_EQ(recordOf(2), QStringLiteral("12.5|8000.00|3000.00|5000.00|N|1991-12-31|-|S|1991-09-30|3000"));

    // 80 % depreciated: revalued by 1.26 its year of 1992 would go negative, so it is not revalued.
    EXPECT_EQ(rowsOf(3), (QStringList{QStringLiteral("1988|1|0|20|-|5000.00|1000.00|1000.00|4000.00"),
                                      QStringLiteral("1989|2|0|20|-|5000.00|1000.00|2000.00|3000.00"),
                                      QStringLiteral("1990|3|0|20|-|5000.00|1000.00|3000.00|2000.00"),
                                      QStringLiteral("1991|4|0|20|-|5000.00|1000.00|4000.00|1000.00"),
                                      QStringLiteral("1992|5|0|20|-|5000.00|1000.00|5000.00|0.00")}));
    EXPECT_EQ(recordOf(3), QStringLiteral("20|5000.00|5000.00|0.00|S|1992-12-31|-|N|-|-"));

    // Not chosen for the revaluation; disposed of in the working year, marked after the history.
    EXPECT_EQ(rowsOf(4), (QStringList{QStringLiteral("1990|1|0|12.5|-|4000.00|500.00|500.00|3500.00"),
                                      QStringLiteral("1991|2|0|12.5|-|4000.00|500.00|1000.00|3000.00"),
                                      QStringLiteral("1992|3|0|12.5|-|4000.00|500.00|1500.00|2500.00"),
                                      QStringLiteral("1993|4|0|12.5|-|4000.00|500.00|2000.00|2000.00")}));
    EXPECT_EQ(recordOf(4), QStringLiteral("12.5|4000.00|2000.00|2000.00|N|1993-12-31|-|S|1994-03-31|1500"));

    // Revalued by 1.17 before the year's run: the year itself is computed on the gross value before the
    // revaluation from the revalued accumulated depreciation; the next year on the revalued gross value.
    EXPECT_EQ(rowsOf(5), (QStringList{QStringLiteral("1989|1|0|12.5|-|8000.00|1000.00|1000.00|7000.00"),
                                      QStringLiteral("1990|2|0|12.5|-|8000.00|1000.00|2000.00|6000.00"),
                                      QStringLiteral("1991|3|0|12.5|-|8000.00|1000.00|3000.00|5000.00"),
                                      QStringLiteral("1992|4|7|1.17|0|9360.00|1360.00|3510.00|5850.00"),
                                      QStringLiteral("1992|5|0|12.5|-|8000.00|1000.00|4510.00|3490.00"),
                                      QStringLiteral("1993|6|0|12.5|-|9360.00|1170.00|5680.00|3680.00")}));
    EXPECT_EQ(recordOf(5), QStringLiteral("12.5|9360.00|5680.00|3680.00|N|1993-12-31|1992-12-31|N|-|-"));

    // Revalued by 1.09 with the new rate 10: the accumulated depreciation scaled by 10 / 12.5 first, and the
    // years from 1992 on at 10 %.
    EXPECT_EQ(rowsOf(8), (QStringList{QStringLiteral("1990|1|0|12.5|-|10000.00|1250.00|1250.00|8750.00"),
                                      QStringLiteral("1991|2|0|12.5|-|10000.00|1250.00|2500.00|7500.00"),
                                      QStringLiteral("1992|3|8|1.09|10|10900.00|900.00|2180.00|8720.00"),
                                      QStringLiteral("1992|4|0|10|-|10000.00|1000.00|3180.00|6820.00"),
                                      QStringLiteral("1993|5|0|10|-|10900.00|1090.00|4270.00|6630.00")}));
    EXPECT_EQ(recordOf(8), QStringLiteral("10|10900.00|4270.00|6630.00|N|1993-12-31|1992-12-31|N|-|-"));

    // The engine's own recomputation must reproduce these hand-worked figures exactly.
    expectEngineComputesEveryFigure(db->db());
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoHistoryTest, ::testing::ValuesIn(testBackends()), BackendName());

TEST_P(DemoInstallationTest, SameSeedSameDataAndFilledDatabasesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(fillAll());
    TempDatabase again(GetParam(), QStringLiteral("again"));
    TempDatabase otherSeed(GetParam(), QStringLiteral("otherseed"));
    ASSERT_TRUE(succeeded(SchemaSteps::createCompany(again.db())));
    ASSERT_TRUE(succeeded(SchemaSteps::createCompany(otherSeed.db())));
    // The same options, seed included, must give row-for-row identical assets, history and
    // movements.
    ASSERT_TRUE(succeeded(DemoInstallation::fillCompany(again.db(), options)));
    DemoOptions other = options;
    other.seed = options.seed + 1;
    ASSERT_TRUE(succeeded(DemoInstallation::fillCompany(otherSeed.db(), other)));

    const QString assets = QStringLiteral("SELECT CODIGO, DESIGN, CODOFIC, TAXAACTUAL, INIUTIL, AGRUPACONTA, "
                                          "CCUSTO, VALAQUI, VALAMORACUM, ALIENADO "
                                          "FROM IMBIMOBMAS ORDER BY CODIGO");
    const QString history = QStringLiteral("SELECT * FROM IMBIMOBREINT ORDER BY CODIGO, ANO, DETAIL");
    const QString movements = QStringLiteral("SELECT * FROM IMBIMOBAQUIS ORDER BY CODIGO, DATA, DOCNRO");
    EXPECT_EQ(dump(again.db(), assets), dump(companyADb(), assets));
    EXPECT_EQ(dump(again.db(), history), dump(companyADb(), history));
    EXPECT_EQ(dump(again.db(), movements), dump(companyADb(), movements));
    // A seed one higher must change the asset list.
    EXPECT_NE(dump(otherSeed.db(), assets), dump(companyADb(), assets));

    // A company database that already holds assets is left alone.
    const int before = count(companyADb(), QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS"));
    const Expected<void> refused = DemoInstallation::fillCompany(companyADb(), options);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("já tem bens"))) << refused.error().toStdString();
    EXPECT_EQ(count(companyADb(), QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS")), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoInstallationTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
