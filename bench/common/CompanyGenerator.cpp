// Benchmark data: a generated company whose history is the engine's own figures.
#include "bench/common/CompanyGenerator.h"

#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <memory>

namespace bench {

namespace {

// Rows of one table written by multi-row INSERT statements of bound values (rowsPerStatement at a time),
// so that PostgreSQL is not paid one round trip per row.
class BatchInsert
{
public:
    BatchInsert(QSqlDatabase db, QString table, QStringList columns, int rowsPerStatement)
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_rows(rowsPerStatement)
    {
    }

    bool add(const QVariantList& row, QString* error)
    {
        m_pending += row;
        if (m_pending.size() == m_rows * m_columns.size())
            return flush(error);
        return true;
    }

    bool flush(QString* error)
    {
        if (m_pending.isEmpty())
            return true;
        const int rows = int(m_pending.size() / m_columns.size());
        QSqlQuery* q = statement(rows, error);
        if (!q)
            return false;
        for (int i = 0; i < m_pending.size(); ++i)
            q->bindValue(i, m_pending[i]);
        if (!q->exec()) {
            *error = m_table + QStringLiteral(": ") + q->lastError().text();
            return false;
        }
        m_pending.clear();
        return true;
    }

private:
    QSqlQuery* statement(int rows, QString* error)
    {
        // One statement for full batches, one for the last, shorter batch.
        std::unique_ptr<QSqlQuery>& slot = rows == m_rows ? m_full : m_partial;
        if (slot && (rows == m_rows || rows == m_partialRows))
            return slot.get();
        QStringList marks;
        for (int i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString one = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << one;
        slot = std::make_unique<QSqlQuery>(m_db);
        if (!slot->prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(m_table, m_columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))))) {
            *error = m_table + QStringLiteral(": ") + slot->lastError().text();
            return nullptr;
        }
        if (rows != m_rows)
            m_partialRows = rows;
        return slot.get();
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rows;
    QVariantList m_pending;
    std::unique_ptr<QSqlQuery> m_full, m_partial;
    int m_partialRows = 0;
};

QVariant opt(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

} // namespace

bool CompanyGenerator::generate(QSqlDatabase db, const CompanyShape& shape, QString* error)
{
    if (Expected<void> made = SchemaSteps::createCompany(db); !made) {
        *error = made.error();
        return false;
    }
    const SqlDialect& dialect = SqlDialect::of(db);
    QRandomGenerator rng(shape.seed);
    const int firstYear = shape.workingYear - shape.historyYears;
    const QString workingYear = QString::number(shape.workingYear);

    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES (1, ?, ?)"));
        q.addBindValue(5.0);
        q.addBindValue(QString::number(firstYear));
        if (!q.exec()) {
            *error = q.lastError().text();
            db.rollback();
            return false;
        }
    }

    const int perStatement = 100;
    BatchInsert records(
        db, QStringLiteral("IMBIMOBMAS"),
        {QStringLiteral("CODIGO"),      QStringLiteral("DESIGN"),      QStringLiteral("TIPOIMOB"),
         QStringLiteral("ESTADO"),      QStringLiteral("CODOFIC"),     QStringLiteral("SUCURSAL"),
         QStringLiteral("FORNEC"),      QStringLiteral("CCUSTO"),      QStringLiteral("INIUTIL"),
         QStringLiteral("TAXAACTUAL"),  QStringLiteral("AGRUPACONTA"), QStringLiteral("REAVALIAVEL"),
         QStringLiteral("TOTREINT"),    QStringLiteral("ALIENADO"),    QStringLiteral("VALAQUI"),
         QStringLiteral("VALORACTUAL"), QStringLiteral("VALAMORACUM"), QStringLiteral("VALAREINT"),
         QStringLiteral("DATAULTAMOR"), QStringLiteral("DATAULTREAV"), QStringLiteral("DATAULTAQUI"),
         QStringLiteral("ANOAQUI")},
        perStatement);
    BatchInsert movements(db, QStringLiteral("IMBIMOBAQUIS"),
                          {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("CODDES"),
                           QStringLiteral("DIARIO"), QStringLiteral("DOCNRO"), QStringLiteral("CODDESCRI"),
                           QStringLiteral("VALLIQUIDO"), QStringLiteral("VALIVADED"),
                           QStringLiteral("VALIVANDED")},
                          perStatement);
    BatchInsert history(
        db, QStringLiteral("IMBIMOBREINT"),
        {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL"), QStringLiteral("NORMLEG"),
         QStringLiteral("NORMLEG_DESCRI"), QStringLiteral("EXERC_TAXA"), QStringLiteral("EXERC_NEWTAXA"),
         QStringLiteral("DUODECIMOS"), QStringLiteral("VALORACTUAL"), QStringLiteral("EXERC_VALOR"),
         QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ")},
        perStatement);

    static const double rates[] = {5, 6.25, 7.5, 8, 9, 12.5, 20};
    DepreciationEngine engine(5.0);
    for (int codigo = 1; codigo <= shape.assets; ++codigo) {
        AssetState a;
        a.codigo = codigo;
        const double rate = rates[rng.bounded(int(std::size(rates)))];
        a.taxaActual = rate;
        const QDate bought(firstYear, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        const double cost = double(rng.bounded(10000, 5000000)) / 100.0;
        AcquisitionMovement first;
        first.data = QDateTime(bought, QTime(0, 0));
        first.valLiquido = cost;
        first.valIvaDed = round2(cost * 0.23);
        a.movements.push_back(first);
        for (int m = 1; m < shape.movementsPerAsset; ++m) {
            AcquisitionMovement later;
            const int year = firstYear + 1 + int(rng.bounded(std::max(1, shape.historyYears - 1)));
            later.data =
                QDateTime(QDate(year, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28))), QTime(0, 0));
            // Additions and write-downs alternate between assets.
            later.valLiquido = (codigo % 2 ? 1 : -1) * round2(cost * double(rng.bounded(5, 30)) / 100.0);
            later.valIvaNDed = codigo % 2 ? round2(later.valLiquido * 0.05) : 0;
            a.movements.push_back(later);
        }
        std::sort(a.movements.begin(), a.movements.end(),
                  [](const AcquisitionMovement& x, const AcquisitionMovement& y) { return x.data < y.data; });

        int detail = 0;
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
            r.duodecimos = year == firstYear ? 13 - bought.month() : 0;
            if (*r.duodecimos == 12)
                r.duodecimos = 0;
            a.rows.push_back(r);
            if (year == revaluationYear) {
                HistoryRow v;
                v.ano = r.ano;
                v.detail = ++detail;
                v.normLeg = 1;
                v.normLegDescri = QStringLiteral("264/92");
                v.exercTaxa = 1.1;
                v.exercNewTaxa = 0;
                v.duodecimos = 0;
                a.rows.push_back(v);
            }
        }
        DepreciationEngine::updateImobAqui(a, engine.calculaAqui(a));
        engine.calculaReint(a, true, workingYear);

        const QString year = QString::number(bought.year());
        bool ok = records.add({codigo,
                               QStringLiteral("Bem gerado %1").arg(codigo),
                               codigo % 5 ? QStringLiteral("C") : QStringLiteral("I"),
                               QStringLiteral("N"),
                               2000 + codigo % 300,
                               1 + codigo % 4,
                               QStringLiteral("2211%1").arg(codigo % 50),
                               QStringLiteral("%1").arg(100 + codigo % 20),
                               dialect.dayValue(bought),
                               rate,
                               QStringLiteral("42%1").arg(codigo % 7 + 1),
                               QStringLiteral("S"),
                               *a.totReint,
                               QStringLiteral("N"),
                               opt(a.valAqui),
                               opt(a.valorActual),
                               opt(a.valAmorAcum),
                               opt(a.valAReint),
                               dialect.dateValue(a.dataUltAmor),
                               dialect.dateValue(a.dataUltReav),
                               dialect.dateValue(a.dataUltAqui),
                               year},
                              error);
        int doc = 0;
        for (const AcquisitionMovement& m : a.movements) {
            ok = ok && movements.add({codigo, dialect.dateValue(m.data), 1, QStringLiteral("FAC"), ++doc,
                                      QStringLiteral("Fatura"), m.valLiquido, m.valIvaDed, m.valIvaNDed},
                                     error);
        }
        for (const HistoryRow& r : a.rows) {
            ok = ok &&
                 history.add(
                     {codigo, r.ano, r.detail, r.normLeg,
                      r.normLegDescri ? QVariant(*r.normLegDescri) : QVariant(QMetaType::fromType<QString>()),
                      opt(r.exercTaxa), opt(r.exercNewTaxa), r.duodecimos.value_or(0), opt(r.valorActual),
                      opt(r.exercValor), opt(r.acumValor), opt(r.acumValLiq)},
                     error);
        }
        if (!ok) {
            db.rollback();
            return false;
        }
    }
    if (!records.flush(error) || !movements.flush(error) || !history.flush(error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    // Statistics for the planner after a bulk load, as the server's own maintenance would gather them.
    QSqlQuery analyze(db);
    if (!analyze.exec(QStringLiteral("ANALYZE"))) {
        *error = analyze.lastError().text();
        return false;
    }
    return true;
}

} // namespace bench
