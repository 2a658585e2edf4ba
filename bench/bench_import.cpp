// Benchmark: the import of an asset register (checked, written, recomputed) against a floor measured in the
// same run.
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "bench/common/BenchDatabase.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

// Sizes: RUVO_BENCH_SIZES (comma-separated asset counts, default 1000,100000). SQLite always; PostgreSQL
// too when RUVO_BENCH_PG is set. For each size, timed on a new company each:
//   floor   the same asset rows and one movement per asset inserted with prepared statements in one
//           transaction, nothing checked or computed;
//   import  the register read from in-memory sheets (as the readers give them), every row checked as the
//           card checks it, written in one transaction and every asset recalculated by the card's
//           recalculation.
// Reported: both times and import/floor.

namespace {

const QString Year = QStringLiteral("2024");

Expected<void> exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return unexpected(q.lastError().text());
    return {};
}

// The tables the card's checks look into.
Expected<void> prepareCompany(QSqlDatabase db)
{
    if (Expected<void> made = SchemaSteps::createCompany(db); !made)
        return made;
    for (const char* sql :
         {"INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES ('2024', '423', 'Equipamento', 'I'), "
          "('2024', '4231', 'Máquinas', 'L'), ('2024', '6423', 'Amortizações', 'L'), ('2024', '2211', "
          "'Zeta', "
          "'L')",
          "INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES ('CC01', 'Produção', '2024', 'L')",
          "INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES (2375, 'Computadores', 25, "
          "33.33)",
          "INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede')",
          "INSERT INTO CNTPARDES (NRO, NOME, DIARIO, ANO) VALUES (7, 'Compras', 'COM', '2024')"}) {
        if (Expected<void> done = exec(db, QString::fromUtf8(sql)); !done)
            return done;
    }
    return {};
}

SheetCell text(const QString& t)
{
    SheetCell c;
    c.kind = SheetCell::Kind::Text;
    c.text = t;
    return c;
}

// The register as a CSV reader gives it: texts, decimal commas, day/month/year dates.
struct Register
{
    ImportSource assets{QStringLiteral("bens.csv"), {}};
    ImportSource movements{QStringLiteral("mov.csv"), {}};
};

const QStringList AssetTitles{"Código do Bem", "DESIGN",   "SIGLA",    "FORNEC",     "TIPOIMOB",    "ESTADO",
                              "CODOFIC",       "INIUTIL",  "SUCURSAL", "CCUSTO",     "AGRUPACONTA", "POCAQUI",
                              "POCAMORDEB",    "ALIENADO", "TOTREINT", "REAVALIAVEL"};

Register makeRegister(int assets)
{
    Register r;
    const auto titles = [](const QStringList& l) {
        SheetRow row;
        row.line = 1;
        for (const QString& t : l)
            row.cells << text(t);
        return row;
    };
    r.assets.sheet.rows.reserve(assets + 1);
    r.movements.sheet.rows.reserve(assets + 1);
    r.assets.sheet.rows << titles(AssetTitles);
    r.movements.sheet.rows << titles({"CODIGO", "DATA", "CODDES", "DIARIO", "DOCNRO", "VALLIQUIDO"});
    for (int i = 1; i <= assets; ++i) {
        const QString code = QString::number(i);
        const QDate bought = QDate(2015, 1, 1).addDays(i % 3000);
        SheetRow a;
        a.line = i + 1;
        for (const QString& t :
             {code, QStringLiteral("Equipamento %1").arg(i), QStringLiteral("E%1").arg(i),
              QStringLiteral("2211"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("2375"),
              bought.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("1"), QStringLiteral("CC01"),
              QStringLiteral("423"), QStringLiteral("4231"), QStringLiteral("6423"), QStringLiteral("N"),
              QStringLiteral("N"), QStringLiteral("S")})
            a.cells << text(t);
        r.assets.sheet.rows << a;
        SheetRow m;
        m.line = i + 1;
        for (const QString& t : {code, bought.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("7"),
                                 QStringLiteral("COM"), code, QStringLiteral("%1,50").arg(1000 + i % 5000)})
            m.cells << text(t);
        r.movements.sheet.rows << m;
    }
    return r;
}

// The floor: the same rows bound and inserted, one transaction, no checks and no engine.
Expected<void> floorPass(QSqlDatabase db, int assets)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    if (!db.transaction())
        return unexpected(db.lastError().text());
    QSqlQuery rec(db), mov(db);
    rec.prepare(AssetGateway::records().insertSql());
    mov.prepare(AssetGateway::movements().insertSql());
    const TableColumns& rc = AssetGateway::records();
    for (int i = 1; i <= assets; ++i) {
        const QDate bought = QDate(2015, 1, 1).addDays(i % 3000);
        for (int c = 0; c < rc.size(); ++c)
            rec.bindValue(c, QVariant());
        rec.bindValue(rc.at("CODIGO"), i);
        rec.bindValue(rc.at("DESIGN"), QStringLiteral("Equipamento %1").arg(i));
        rec.bindValue(rc.at("SIGLA"), QStringLiteral("E%1").arg(i));
        rec.bindValue(rc.at("FORNEC"), QStringLiteral("2211"));
        rec.bindValue(rc.at("TIPOIMOB"), QStringLiteral("C"));
        rec.bindValue(rc.at("CODOFIC"), 2375);
        rec.bindValue(rc.at("INIUTIL"), dialect.dayValue(bought));
        rec.bindValue(rc.at("SUCURSAL"), 1);
        rec.bindValue(rc.at("CCUSTO"), QStringLiteral("CC01"));
        rec.bindValue(rc.at("AGRUPACONTA"), QStringLiteral("423"));
        if (!rec.exec()) {
            db.rollback();
            return unexpected(rec.lastError().text());
        }
        const QVariantList m{i,
                             dialect.dayValue(bought),
                             7,
                             QStringLiteral("COM"),
                             i,
                             QStringLiteral("Compras"),
                             1000.5 + i % 5000,
                             0.0,
                             0.0};
        for (int c = 0; c < m.size(); ++c)
            mov.bindValue(c, m.at(c));
        if (!mov.exec()) {
            db.rollback();
            return unexpected(mov.lastError().text());
        }
    }
    if (!db.commit())
        return unexpected(db.lastError().text());
    return {};
}

void Import(benchmark::State& state, bool postgres)
{
    const int assets = int(state.range(0));
    const bench::Engine engine = postgres ? bench::Engine::Postgres : bench::Engine::Sqlite;
    for (auto _ : state) {
        const Register reg = makeRegister(assets);
        double floorMs = 0, importMs = 0;
        {
            bench::BenchDatabase database(engine, QStringLiteral("bench_import_floor_%1").arg(assets));
            if (!database.ok() || !prepareCompany(database.db())) {
                state.SkipWithError("database not reachable");
                return;
            }
            QElapsedTimer t;
            t.start();
            if (const Expected<void> done = floorPass(database.db(), assets); !done) {
                state.SkipWithError(qPrintable(done.error()));
                return;
            }
            floorMs = double(t.nsecsElapsed()) / 1e6;
        }
        {
            bench::BenchDatabase database(engine, QStringLiteral("bench_import_%1").arg(assets));
            QSqlDatabase db = database.db();
            if (!database.ok() || !prepareCompany(db)) {
                state.SkipWithError("database not reachable");
                return;
            }
            DataSet codOfic, sucursal, ccusto;
            for (auto [set, sql] :
                 {std::pair{&codOfic, "SELECT * FROM IMBCODOFIC ORDER BY CODIGO"},
                  std::pair{&sucursal, "SELECT * FROM IMBSUCURSAL ORDER BY CODIGO"},
                  std::pair{&ccusto, "SELECT * FROM CCUSTO WHERE ANO = :WAno AND TIPO = 'L' "
                                     "ORDER BY CODIGO"}}) {
                set->setDatabase(db);
                set->setSql(QString::fromLatin1(sql));
            }
            ccusto.setParam(QStringLiteral("WAno"), Year);
            AssetCardLookups lookups(db, Year, codOfic, sucursal, ccusto);
            QElapsedTimer t;
            t.start();
            for (DataSet* set : {&codOfic, &sucursal, &ccusto})
                (void)set->open();
            (void)lookups.openAccounts();
            AssetImport import({db, Year, QDate(2024, 12, 31), 0, &lookups});
            const Expected<void> checked = import.check(reg.assets, reg.movements);
            if (!checked || !import.refusals().isEmpty()) {
                state.SkipWithError(checked ? qPrintable(import.refusals().first().message)
                                            : qPrintable(checked.error()));
                return;
            }
            const double checkMs = double(t.nsecsElapsed()) / 1e6;
            if (const Expected<void> written = import.write(); !written) {
                state.SkipWithError(qPrintable(written.error()));
                return;
            }
            importMs = double(t.nsecsElapsed()) / 1e6;
            std::printf(
                "%s %d assets with a movement each: floor %.0f ms, import %.0f ms (checked in %.0f ms), "
                "import/floor %.1f\n",
                postgres ? "PostgreSQL" : "SQLite", assets, floorMs, importMs, checkMs, importMs / floorMs);
            std::fflush(stdout);
        }
        state.SetIterationTime(importMs / 1000.0);
        state.counters["floor_ms"] = floorMs;
        state.counters["import_ms"] = importMs;
        state.counters["import/floor"] = importMs / floorMs;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{1000, 100000};
    if (qEnvironmentVariableIsSet("RUVO_BENCH_SIZES")) {
        sizes.clear();
        for (const QString& s :
             qEnvironmentVariable("RUVO_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << s.trimmed().toInt();
    }
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true}) {
        if (postgres && !bench::postgresConfigured())
            continue;
        for (int n : sizes) {
            benchmark::RegisterBenchmark(postgres ? "Import/PostgreSQL" : "Import/SQLite",
                                         [postgres](benchmark::State& s) { Import(s, postgres); })
                ->Arg(n)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
