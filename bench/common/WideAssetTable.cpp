// Benchmark data: the asset records table, filled with generated records.
#include "bench/common/WideAssetTable.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableWriter.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace bench {

namespace {

// There are ten designations, taken by record number modulo 10: record 1 gets the second and
// record 10 the first.
const char* const kNames[] = {"Computador portátil",      "Viatura ligeira de passageiros",
                              "Secretária de escritório", "Servidor de base de dados",
                              "Máquina de embalar",       "Empilhador eléctrico",
                              "Armário metálico",         "Impressora multifunções",
                              "Ar condicionado",          "Programa de contabilidade"};

// Draws a whole number of cents below max × 100, so money(rng, 50000) gives 0.00 to 49999.99.
double money(QRandomGenerator& rng, double max)
{
    return double(rng.bounded(int(max * 100))) / 100.0;
}

} // namespace

Expected<void> createWideAssetTable(QSqlDatabase db, int rows, quint32 seed)
{
    const TableDef& table = AssetGateway::records().table();
    const SqlDialect& dialect = SqlDialect::of(db);
    // Prefixes the database's error text with the name of the failed step, such as "COMMIT".
    auto failed = [&](const QSqlError& e, const char* what) {
        return unexpected(QStringLiteral("%1: %2").arg(QLatin1String(what), e.text()));
    };
    // An existing table is dropped, so the table is made from the current definition and holds
    // only the keys 1..rows written below.
    if (dialect.tableExists(db, table.name)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("DROP TABLE ") + table.name))
            return failed(q.lastError(), "DROP TABLE");
    }
    if (const Expected<void> made = SchemaSteps::createTableIfMissing(db, table); !made)
        return made;
    // All inserts go in one transaction, committed once after the last row.
    if (!db.transaction())
        return failed(db.lastError(), "BEGIN");
    {
        TableWriter writer(db, AssetGateway::records());
        // One row of values is reused for every record and cleared after each insert.
        RowValues row = writer.row();
        QRandomGenerator rng(seed);
        const QDate base(2000, 1, 1);
        for (int r = 1; r <= rows; ++r) {
            // The generator is drawn in this order, so that a seed gives the same records as before.
            const QDate start = base.addDays(rng.bounded(8000));
            // Start dates fall up to 7999 days after the base date, nearly 22 years; about one
            // record in twenty is disposed of.
            const bool disposed = rng.bounded(20) == 0;
            const double value = money(rng, 50000.0) + 100.0;
            // One of six annual rates, in percent.
            const double rate = QList<double>{10, 12.5, 14.28, 20, 25, 33.33}.at(rng.bounded(6));
            // Accumulated depreciation is one to eight years of value × rate, capped at the value:
            // value 1000, rate 20 and a draw of 5 (six years) give 1200, capped to 1000, which
            // makes TOTREINT "S".
            const double accum = std::min(value, value * rate / 100.0 * (rng.bounded(8) + 1));
            // Useful life is 100 / rate rounded to the nearest year: 12.5 gives 8, 14.28 gives
            // 7.003 and so 7, 33.33 gives 3.
            const int life = int(100.0 / rate + 0.5);
            // Each set's argument is evaluated after the previous set call, so the draws inside
            // the chain (FORNEC, NROUNI, CODOFIC, SUCURSAL, CCUSTO) happen in that order, after
            // the ones above.
            row.set("CODIGO", r)
                .set("DESIGN", QStringLiteral("%1 n.º %2").arg(QString::fromUtf8(kNames[r % 10])).arg(r))
                .set("SIGLA", QStringLiteral("B%1").arg(r))
                .set("FORNEC", QStringLiteral("2211%1").arg(rng.bounded(1000), 4, 10, QLatin1Char('0')))
                .set("NROUNI", int(rng.bounded(1, 5)))
                .set("TIPOIMOB", r % 7 == 0 ? QStringLiteral("I") : QStringLiteral("C"))
                .set("ESTADO", r % 3 == 0 ? QStringLiteral("U") : QStringLiteral("N"))
                .set("CODOFIC", int(rng.bounded(2400) + 1))
                .set("TAXASATE89", rate)
                .set("TAXAACTUAL", rate)
                .set("VIDAUTIL", life)
                .set("UTILPREVISTA", life)
                .set("QUOMIN", rate / 2.0)
                .set("INIUTIL", start)
                .set("SUCURSAL", int(rng.bounded(20) + 1))
                .set("CCUSTO", QStringLiteral("CC%1").arg(rng.bounded(50), 3, 10, QLatin1Char('0')))
                .set("ALIENADO", disposed ? QStringLiteral("S") : QStringLiteral("N"))
                .set("DATALIENA", disposed ? start.addYears(3) : QDate());
            // VALORALIENA draws from the generator only for disposed records, so every later draw
            // depends on which records are disposed.
            row.set("VALORALIENA", disposed ? money(rng, 5000.0) : 0.0)
                .set("TOTREINT", accum >= value ? QStringLiteral("S") : QStringLiteral("N"))
                .set("POCAQUI", QStringLiteral("42%1").arg(rng.bounded(10, 99)))
                .set("POCAMORDEB", QStringLiteral("6624%1").arg(rng.bounded(10, 99)))
                .set("POCAMORCRE", QStringLiteral("4823%1").arg(rng.bounded(10, 99)))
                .set("AGRUPACONTA", QStringLiteral("42%1").arg(rng.bounded(1, 9)))
                .set("OBSERV1", r % 4 == 0 ? QStringLiteral("Adquirido com o contrato %1").arg(r) : QString())
                .set("OBSERV2", QString())
                .set("VALAQUI", value)
                .set("VALAMORACUM", accum)
                .set("VALORACTUAL", value - accum)
                .set("VALAREINT", value - accum)
                .set("VALRESIDUAL", 0.0)
                .set("DATAABERTURA", start)
                .set("DATAULTAMOR", QDate(2008, 12, 31))
                .set("DATAULTREAV", r % 10 == 0 ? QDate(2008, 12, 31) : QDate())
                .set("DATAULTAQUI", start)
                .set("PATHFOTO", QString())
                .set("NOMEFOTO", r % 25 == 0 ? QStringLiteral("B%1.jpg").arg(r) : QString())
                .set("REAVALIAVEL", r % 2 == 0 ? QStringLiteral("S") : QStringLiteral("N"))
                .set("SUMUL_EXERC", value * rate / 100.0)
                .set("ANOAQUI", QString::number(start.year()))
                .set("SUMUL_VALLIQ", value - accum)
                .set("INIAMORACUM", 0.0)
                .set("INIVALORACTUAL", 0.0)
                .set("INIVALAREINT", 0.0);
            // On a failed insert, the rows added so far are rolled back before the error is
            // returned, prefixed with "INSERT: ".
            if (const Expected<void> ok = writer.add(row); !ok) {
                db.rollback();
                return unexpected(QStringLiteral("INSERT: ") + ok.error());
            }
            row.clear();
        }
    }
    if (!db.commit())
        return failed(db.lastError(), "COMMIT");
    return {};
}

} // namespace bench
