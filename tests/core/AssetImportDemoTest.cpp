// The demo company's register exported as the card exports it, with its movements and history, imported into
// an empty company with the same tables: the year's Simulação gives the same figures on both.
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "demo/DemoInstallation.h"
#include "platform/data/DataSet.h"
#include "platform/sheets/SheetReader.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The working date sets both companies' install day and the Simulação's day; the import is given
// its year, 2008, as text.
const QDate WorkingDate(2008, 6, 30);

DemoOptions options()
{
    DemoOptions o;
    o.companyName = QStringLiteral("Metalúrgica de Ensaio, S.A.");
    o.accountingAlias = QStringLiteral("CONTAB1");
    o.workingDate = WorkingDate;
    o.hashCost = PasswordHash::Cost::Minimum;
    return o;
}

// The year's Simulação of every asset: one line per asset (code, year's depreciation, net value) and the
// totals.
QStringList simulation(QSqlDatabase db)
{
    // Choosing the working date sets the session's working year, and the selection takes its
    // defaults from that session, so the run covers the same year on either database.
    SessionContext session;
    session.chooseDay(WorkingDate);
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    selection.applyDefaults(session);
    CalculationRun run(db, session, selection);
    // EXPECT is used rather than ASSERT because gtest's ASSERT can only return from functions that
    // return void; a failed run still yields the grid, which then differs from the other
    // company's.
    EXPECT_EQ(run.simulacao(session.workingYear, 0, false), CalculationRun::Outcome::Done)
        << run.lastError().toStdString();
    QStringList lines;
    // Amounts are printed to two decimals, so both companies are compared to the cent and not by
    // raw doubles.
    for (const CalculationRun::GridRow& r : run.grid())
        lines << QStringLiteral("%1 %2 %3")
                     .arg(r.codigo)
                     .arg(r.sumulExerc, 0, 'f', 2)
                     .arg(r.sumulValLiq, 0, 'f', 2);
    // The totals line is always last; the test prints it as the summary of the run.
    lines << QStringLiteral("total %1 %2 %3")
                 .arg(run.totals().count)
                 .arg(run.totals().exercicio, 0, 'f', 2)
                 .arg(run.totals().valorLiquido, 0, 'f', 2);
    return lines;
}

// Parameterised by backend: the instantiation at the end runs the test once for each backend in
// testBackends().
class AssetImportDemoTest : public ::testing::TestWithParam<Backend>
{
};

TEST_P(AssetImportDemoTest, TheDemosRegisterReimportedGivesTheSameSimulacao)
{
    // Both databases get the same schema and the same demo, so the second holds every chart, code,
    // branch and cost centre the imported rows are looked up against.
    TempDatabase demo(GetParam(), QStringLiteral("demo")), empty(GetParam(), QStringLiteral("empty"));
    for (const TempDatabase* d : {&demo, &empty}) {
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(d->db())));
        ASSERT_TRUE(succeeded(DemoInstallation::fillCompany(d->db(), options())));
    }
    // The second company keeps the demo's tables and loses its assets.
    for (const char* table : {"IMBIMOBMAS", "IMBIMOBAQUIS", "IMBIMOBREINT", "IMBIMOBCCUSTO"})
        execOrFail(empty.db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    execOrFail(empty.db(), QStringLiteral("DELETE FROM IMBCALCMARCA"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const GridExport::Headings headings{options().companyName, QStringLiteral("BDE Alias: CONTAB1"),
                                        QStringLiteral("Tabela: Fichas do Ruvovovided")};
    const QString records = dir.filePath(QStringLiteral("bens.xlsx"));
    const QString movements = dir.filePath(QStringLiteral("aquisicoes.xlsx"));
    const QString history = dir.filePath(QStringLiteral("historico.xlsx"));
    const QString shares = dir.filePath(QStringLiteral("ccusto.xlsx"));
    // A lambda, because ASSERT returns from the enclosing function and that must return void; a
    // failed export ends only the export, and reading the files then reports it.
    const auto exportDemo = [&] {
        ASSERT_TRUE(succeeded(AssetExportColumns::writeXlsx(demo.db(), headings, records)));
        ASSERT_TRUE(succeeded(AssetExportColumns::writeDetailXlsx(demo.db(), QStringLiteral("IMBIMOBAQUIS"),
                                                                  headings, movements)));
        ASSERT_TRUE(succeeded(AssetExportColumns::writeDetailXlsx(demo.db(), QStringLiteral("IMBIMOBREINT"),
                                                                  headings, history)));
        ASSERT_TRUE(succeeded(AssetExportColumns::writeDetailXlsx(demo.db(), QStringLiteral("IMBIMOBCCUSTO"),
                                                                  headings, shares)));
    };
    // Only the first sheet is taken; when reading fails the failure is recorded and an empty
    // source is returned, so the check still runs.
    const auto read = [](const QString& path) {
        Expected<QList<Sheet>> sheets = readSheets(path);
        EXPECT_TRUE(succeeded(sheets));
        return sheets && !sheets->isEmpty() ? ImportSource{QFileInfo(path).fileName(), sheets->first()}
                                            : ImportSource{};
    };

    QSqlDatabase db = empty.db();
    const QString year = QStringLiteral("2008");
    // The look-up sets match the card's: official codes, branches, and the year's detail cost
    // centres (TIPO 'L', bound to the year below); all are opened before AssetCardLookups is built
    // over them.
    DataSet codOfic, sucursal, ccusto;
    for (auto [set, sql] :
         {std::pair{&codOfic, "SELECT * FROM IMBCODOFIC ORDER BY CODIGO"},
          std::pair{&sucursal, "SELECT * FROM IMBSUCURSAL ORDER BY CODIGO"},
          std::pair{&ccusto, "SELECT * FROM CCUSTO WHERE ANO = :WAno AND TIPO = 'L' ORDER BY "
                             "CODIGO"}}) {
        set->setDatabase(db);
        set->setSql(QString::fromLatin1(sql));
    }
    ccusto.setParam(QStringLiteral("WAno"), year);
    for (DataSet* set : {&codOfic, &sucursal, &ccusto})
        ASSERT_TRUE(succeeded(set->open()));
    AssetCardLookups lookups(db, year, codOfic, sucursal, ccusto);
    ASSERT_TRUE(succeeded(lookups.openAccounts()));
    const Expected<GeneralParameters> parameters = ParametersGateway::read(db);
    ASSERT_TRUE(succeeded(parameters));
    // Unlike the other import tests, which pass 0, this one takes difPerc from the company's own
    // general parameters.
    AssetImport import({db, year, WorkingDate, parameters->difPerc, &lookups});
    // Refusals are counted per file, column and message, so a failure lists each kind once with
    // its count; the map keeps them sorted.
    const auto refusals = [&] {
        std::map<QString, int> refused; // file, column and message: how many times
        for (const ImportRefusal& r : import.refusals())
            ++refused[QStringLiteral("%1 %2: %3").arg(r.file, r.column, r.message)];
        QStringList out;
        for (const auto& [what, count] : refused)
            out << QStringLiteral("%1 x%2").arg(what).arg(count);
        return out;
    };

    exportDemo();
    // The sources are given in the order records, movements, history, shares.
    ASSERT_TRUE(succeeded(import.check(read(records), read(movements), read(history), read(shares))));
    EXPECT_EQ(refusals(), QStringList());
    ASSERT_TRUE(succeeded(import.write()));
    // A floor on the asset count, so an export that lost its rows cannot pass by comparing two
    // near-empty registers.
    EXPECT_GE(import.assetCount(), 300);
    // The demo's cost-centre shares, as they were.
    const auto sharesOf = [](QSqlDatabase company) {
        QStringList out;
        QSqlQuery q(company);
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT CODIGO, CCUSTO, DESIGN, PERC FROM IMBIMOBCCUSTO ORDER BY CODIGO, "
                                  "CCUSTO")));
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(q.value(3).toDouble());
        return out;
    };
    const QStringList demoShares = sharesOf(demo.db());
    // The demo has at least one share for each imported asset, so the comparison below covers the
    // shares of the whole register.
    EXPECT_GE(demoShares.size(), import.assetCount());
    EXPECT_EQ(sharesOf(db), demoShares);

    const QStringList expected = simulation(demo.db());
    // The Simulação on the imported company must match the demo's line for line, totals included.
    EXPECT_EQ(simulation(db), expected);
    std::printf(
        "Demo: %d assets, %d movements, %d history rows, %d cost-centre shares imported; Simulação %s\n",
        import.assetCount(), import.movementCount(), import.historyCount(), import.shareCount(),
        qPrintable(expected.last()));
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetImportDemoTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
