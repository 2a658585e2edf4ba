// Benchmark data: a generated company whose history is the engine's own figures.
#include "bench/common/CompanyGenerator.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableWriter.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <memory>

namespace bench {

namespace {

// An absent value becomes a null QVariant typed as double rather than an invalid QVariant, so the
// bound parameter still carries a type.
QVariant opt(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

} // namespace

// The schema is created before the transaction starts. After that, the parameters and then, for
// each asset, its record, movements and history rows are queued in the TableWriters. Any failure
// from the parameters onward rolls back the transaction, and ANALYZE runs only after the commit.
Expected<void> CompanyGenerator::generate(QSqlDatabase db, const CompanyShape& shape)
{
    if (const Expected<void> made = SchemaSteps::createCompany(db); !made)
        return made;
    // Seeded, so the same shape.seed gives the same company on every run.
    QRandomGenerator rng(shape.seed);
    // For example, working year 2024 with 10 history years gives firstYear 2014 and history rows
    // for 2014 to 2023.
    const int firstYear = shape.workingYear - shape.historyYears;
    const QString workingYear = QString::number(shape.workingYear);

    if (!db.transaction())
        return unexpected(db.lastError().text());
    {
        GeneralParameters parameters;
        parameters.difPerc = 5.0;
        parameters.anoArranque = QString::number(firstYear);
        if (const Expected<void> ok = ParametersGateway::insert(db, parameters); !ok) {
            db.rollback();
            return ok;
        }
    }

    // Many rows per statement, so that PostgreSQL is not paid one round trip per row.
    const int perStatement = 100;
    // Rows are sent perStatement at a time; the rows still queued when the loop ends are written
    // by the flush after it.
    TableWriter records(db, AssetGateway::records(), perStatement),
        movements(db, AssetGateway::movements(), perStatement),
        history(db, AssetGateway::history(), perStatement);
    // One RowValues per table is reused for every row. Each use sets every column again, including
    // explicit nulls, so no value carries over from the previous asset.
    RowValues record = records.row(), movement = movements.row(), row = history.row();

    static const double rates[] = {5, 6.25, 7.5, 8, 9, 12.5, 20};
    DepreciationEngine engine(5.0);
    for (int codigo = 1; codigo <= shape.assets; ++codigo) {
        AssetState a;
        a.codigo = codigo;
        const double rate = rates[rng.bounded(int(std::size(rates)))];
        a.taxaActual = rate;
        // Days are capped at 28 so that every month gives a valid date.
        const QDate bought(firstYear, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        // bounded(10000, 5000000) gives whole cents from 10000 to 4999999, so the cost lies
        // between 100.00 and 49999.99.
        const double cost = double(rng.bounded(10000, 5000000)) / 100.0;
        AcquisitionMovement first;
        first.data = QDateTime(bought, QTime(0, 0));
        first.valLiquido = cost;
        first.valIvaDed = round2(cost * 0.23);
        a.movements.push_back(first);
        for (int m = 1; m < shape.movementsPerAsset; ++m) {
            AcquisitionMovement later;
            // Later movements fall from firstYear + 1 onward. With 10 history years, bounded(9)
            // gives 0 to 8, so years 2015 to 2023. max(1, ...) keeps the bound positive when
            // historyYears is 1, and the year is then firstYear + 1.
            const int year = firstYear + 1 + int(rng.bounded(std::max(1, shape.historyYears - 1)));
            later.data =
                QDateTime(QDate(year, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28))), QTime(0, 0));
            // Additions and write-downs alternate between assets.
            later.valLiquido = (codigo % 2 ? 1 : -1) * round2(cost * double(rng.bounded(5, 30)) / 100.0);
            // Odd assets add 5 to 29 percent of cost with 5 percent non-deductible VAT; even
            // assets write down the same share with none.
            later.valIvaNDed = codigo % 2 ? round2(later.valLiquido * 0.05) : 0;
            a.movements.push_back(later);
        }
        // The later movements are drawn independently, so they are sorted into date order. This is
        // also the order in which DOCNRO numbers them below.
        std::sort(a.movements.begin(), a.movements.end(),
                  [](const AcquisitionMovement& x, const AcquisitionMovement& y) { return x.data < y.data; });

        int detail = 0;
        // Every revaluationEvery-th asset is revalued in the middle history year, for example 2014
        // + 10 / 2 = 2019. A value of 0 means no revaluation.
        const int revaluationYear = shape.revaluationEvery > 0 && codigo % shape.revaluationEvery == 0
                                        ? firstYear + shape.historyYears / 2
                                        : 0;
        for (int year = firstYear; year < shape.workingYear; ++year) {
            HistoryRow r;
            r.ano = QString::number(year);
            r.detail = ++detail;
            r.normLeg = 0;
            r.exercTaxa = rate;
            r.exercNewTaxa = 0;
            // The first year counts months of use including the purchase month, so March gives 13
            // - 3 = 10. Later years store 0.
            r.duodecimos = year == firstYear ? 13 - bought.month() : 0;
            // A January purchase gives 12, which is stored as 0 like the later full years.
            if (*r.duodecimos == 12)
                r.duodecimos = 0;
            a.rows.push_back(r);
            if (year == revaluationYear) {
                HistoryRow v;
                v.ano = r.ano;
                v.detail = ++detail;
                v.normLeg = 1;
                // codigo / revaluationEvery numbers the revalued assets 1, 2, 3 and so on, taken
                // modulo the number of decrees. With every = 10 and two decrees, asset 10 takes
                // index 1 and asset 20 takes index 0.
                v.normLegDescri = shape.revaluationDecrees.at((codigo / shape.revaluationEvery) %
                                                              int(shape.revaluationDecrees.size()));
                v.exercTaxa = 1.1;
                v.exercNewTaxa = 0;
                v.duodecimos = 0;
                a.rows.push_back(v);
            }
        }
        // The acquisition figures are computed and applied to a first; depreciation then runs over
        // the history rows up to the working year. The stored figures below, such as totReint and
        // the per-row values, come from these two calls in this order.
        DepreciationEngine::updateImobAqui(a, engine.calculaAqui(a));
        engine.calculaReint(a, true, workingYear);

        // Zero disables disposals; otherwise the disposal is dated in the year before the working
        // year.
        const bool disposed = shape.disposedEvery > 0 && codigo % shape.disposedEvery == 0;
        record.set("CODIGO", codigo)
            .set("DESIGN", QStringLiteral("Bem gerado %1").arg(codigo))
            .set("TIPOIMOB", codigo % 5 ? QStringLiteral("C") : QStringLiteral("I"))
            .set("ESTADO", QStringLiteral("N"))
            .set("CODOFIC", 2000 + codigo % 300)
            .set("SUCURSAL", 1 + codigo % 4)
            .set("FORNEC", QStringLiteral("2211%1").arg(codigo % 50))
            .set("CCUSTO", QStringLiteral("%1").arg(100 + codigo % 20))
            .set("INIUTIL", bought)
            .set("TAXAACTUAL", rate)
            .set("AGRUPACONTA", QStringLiteral("42%1").arg(codigo % 7 + 1))
            .set("REAVALIAVEL", QStringLiteral("S"))
            .set("TOTREINT", *a.totReint)
            .set("ALIENADO", disposed ? QStringLiteral("S") : QStringLiteral("N"))
            .set("DATALIENA", disposed
                                  ? QVariant(QDate(shape.workingYear - 1, 1 + codigo % 12, 1 + codigo % 28))
                                  : QVariant())
            .set("VALORALIENA", disposed ? QVariant(round2(a.valAReint.value_or(0) * 0.8)) : QVariant())
            .set("VALAQUI", opt(a.valAqui))
            .set("VALORACTUAL", opt(a.valorActual))
            .set("VALAMORACUM", opt(a.valAmorAcum))
            .set("VALAREINT", opt(a.valAReint))
            .set("DATAULTAMOR", a.dataUltAmor)
            .set("DATAULTREAV", a.dataUltReav)
            .set("DATAULTAQUI", a.dataUltAqui)
            .set("ANOAQUI", QString::number(bought.year()));
        // ok holds the first failure. The loops below stop at it, and it skips straight to the
        // rollback.
        Expected<void> ok = records.add(record);
        int doc = 0;
        for (const AcquisitionMovement& m : a.movements) {
            if (!ok)
                break;
            movement.set("CODIGO", codigo)
                .set("DATA", m.data)
                .set("CODDES", 1)
                .set("DIARIO", QStringLiteral("FAC"))
                .set("DOCNRO", ++doc)
                .set("CODDESCRI", QStringLiteral("Fatura"))
                .set("VALLIQUIDO", m.valLiquido)
                .set("VALIVADED", m.valIvaDed)
                .set("VALIVANDED", m.valIvaNDed);
            ok = movements.add(movement);
        }
        for (const HistoryRow& r : a.rows) {
            if (!ok)
                break;
            row.set("CODIGO", codigo)
                .set("ANO", r.ano)
                .set("DETAIL", r.detail)
                .set("NORMLEG", r.normLeg)
                .set("NORMLEG_DESCRI",
                     r.normLegDescri ? QVariant(*r.normLegDescri) : QVariant(QMetaType::fromType<QString>()))
                .set("EXERC_TAXA", opt(r.exercTaxa))
                .set("EXERC_NEWTAXA", opt(r.exercNewTaxa))
                .set("DUODECIMOS", r.duodecimos.value_or(0))
                .set("VALORACTUAL", opt(r.valorActual))
                .set("EXERC_VALOR", opt(r.exercValor))
                .set("ACUM_VALOR", opt(r.acumValor))
                .set("ACUM_VALLIQ", opt(r.acumValLiq));
            ok = history.add(row);
        }
        if (!ok) {
            db.rollback();
            return ok;
        }
    }
    // Writes the partial statements still queued, tables in the same order as the rows were added.
    for (TableWriter* w : {&records, &movements, &history}) {
        if (const Expected<void> flushed = w->flush(); !flushed) {
            db.rollback();
            return flushed;
        }
    }
    if (!db.commit())
        return unexpected(db.lastError().text());
    // Statistics for the planner after a bulk load, as the server's own maintenance would gather them.
    QSqlQuery analyze(db);
    // Runs after the commit, outside the transaction.
    if (!analyze.exec(QStringLiteral("ANALYZE")))
        return unexpected(analyze.lastError().text());
    return {};
}

} // namespace bench
