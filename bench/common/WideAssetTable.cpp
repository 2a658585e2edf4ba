// Benchmark data: a wide asset-like table.
#include "bench/common/WideAssetTable.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>

namespace bench {

namespace {

enum class Kind
{
    Int,
    Small,
    Real,
    Date,
    Text
};

struct Column
{
    const char* name;
    Kind kind;
    int size = 0;
};

const std::array<Column, 44> kColumns{{
    {"CODIGO", Kind::Int},          {"DESIGN", Kind::Text, 50},     {"SIGLA", Kind::Text, 20},
    {"FORNEC", Kind::Text, 20},     {"NROUNI", Kind::Int},          {"TIPOIMOB", Kind::Text, 1},
    {"ESTADO", Kind::Text, 1},      {"CODOFIC", Kind::Int},         {"TAXASATE89", Kind::Real},
    {"TAXAACTUAL", Kind::Real},     {"VIDAUTIL", Kind::Small},      {"UTILPREVISTA", Kind::Small},
    {"QUOMIN", Kind::Real},         {"INIUTIL", Kind::Date},        {"SUCURSAL", Kind::Int},
    {"CCUSTO", Kind::Text, 10},     {"ALIENADO", Kind::Text, 1},    {"DATALIENA", Kind::Date},
    {"VALORALIENA", Kind::Real},    {"TOTREINT", Kind::Text, 1},    {"POCAQUI", Kind::Text, 20},
    {"POCAMORDEB", Kind::Text, 20}, {"POCAMORCRE", Kind::Text, 20}, {"AGRUPACONTA", Kind::Text, 20},
    {"OBSERV1", Kind::Text, 60},    {"OBSERV2", Kind::Text, 60},    {"VALAQUI", Kind::Real},
    {"VALAMORACUM", Kind::Real},    {"VALORACTUAL", Kind::Real},    {"VALAREINT", Kind::Real},
    {"VALRESIDUAL", Kind::Real},    {"DATAABERTURA", Kind::Date},   {"DATAULTAMOR", Kind::Date},
    {"DATAULTREAV", Kind::Date},    {"DATAULTAQUI", Kind::Date},    {"PATHFOTO", Kind::Text, 60},
    {"NOMEFOTO", Kind::Text, 30},   {"REAVALIAVEL", Kind::Text, 1}, {"SUMUL_EXERC", Kind::Real},
    {"ANOAQUI", Kind::Text, 4},     {"SUMUL_VALLIQ", Kind::Real},   {"INIAMORACUM", Kind::Real},
    {"INIVALORACTUAL", Kind::Real}, {"INIVALAREINT", Kind::Real},
}};

const char* const kNames[] = {"Computador portátil",      "Viatura ligeira de passageiros",
                              "Secretária de escritório", "Servidor de base de dados",
                              "Máquina de embalar",       "Empilhador eléctrico",
                              "Armário metálico",         "Impressora multifunções",
                              "Ar condicionado",          "Programa de contabilidade"};

QString sqlType(const Column& c, bool sqlite)
{
    switch (c.kind) {
    case Kind::Int:
        return QStringLiteral("INTEGER");
    case Kind::Small:
        return QStringLiteral("SMALLINT");
    case Kind::Real:
        return QStringLiteral("DOUBLE PRECISION");
    case Kind::Date:
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP");
    case Kind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.size);
    }
    return {};
}

double money(QRandomGenerator& rng, double max)
{
    return double(rng.bounded(int(max * 100))) / 100.0;
}

} // namespace

QStringList wideAssetColumns()
{
    QStringList names;
    for (const Column& c : kColumns)
        names.append(QString::fromLatin1(c.name));
    return names;
}

bool createWideAssetTable(QSqlDatabase db, const QString& table, int rows, QString* error, quint32 seed)
{
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    auto failed = [&](const QSqlError& e, const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), e.text());
        return false;
    };
    QStringList defs, marks;
    for (const Column& c : kColumns) {
        defs.append(QStringLiteral("%1 %2").arg(QLatin1String(c.name), sqlType(c, sqlite)));
        marks.append(QStringLiteral("?"));
    }
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (CODIGO))")
                        .arg(table, defs.join(QStringLiteral(", ")))))
            return failed(q.lastError(), "CREATE TABLE");
    }
    if (!db.transaction())
        return failed(db.lastError(), "BEGIN");
    {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, wideAssetColumns().join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", "))))) {
            const QSqlError e = q.lastError();
            db.rollback();
            return failed(e, "INSERT");
        }
        QRandomGenerator rng(seed);
        const QDate base(2000, 1, 1);
        auto date = [&](const QDate& d) -> QVariant {
            if (!d.isValid())
                return sqlite ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(QMetaType::fromType<QDateTime>());
            const QDateTime dt(d, QTime(0, 0));
            return sqlite ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(dt);
        };
        for (int r = 1; r <= rows; ++r) {
            const QDate start = base.addDays(rng.bounded(8000));
            const bool disposed = rng.bounded(20) == 0;
            const double value = money(rng, 50000.0) + 100.0;
            const double rate = QList<double>{10, 12.5, 14.28, 20, 25, 33.33}.at(rng.bounded(6));
            const double accum = std::min(value, value * rate / 100.0 * (rng.bounded(8) + 1));
            const QString year = QString::number(start.year());
            QList<QVariant> v;
            v.reserve(int(kColumns.size()));
            v << r << QStringLiteral("%1 n.º %2").arg(QString::fromUtf8(kNames[r % 10])).arg(r)
              << QStringLiteral("B%1").arg(r)
              << QStringLiteral("2211%1").arg(rng.bounded(1000), 4, 10, QLatin1Char('0'))
              << int(rng.bounded(1, 5)) << QString(r % 7 == 0 ? QStringLiteral("I") : QStringLiteral("C"))
              << QString(r % 3 == 0 ? QStringLiteral("U") : QStringLiteral("N")) << int(rng.bounded(2400) + 1)
              << rate << rate << int(100.0 / rate + 0.5) << int(100.0 / rate + 0.5) << rate / 2.0
              << date(start) << int(rng.bounded(20) + 1)
              << QStringLiteral("CC%1").arg(rng.bounded(50), 3, 10, QLatin1Char('0'))
              << QString(disposed ? QStringLiteral("S") : QStringLiteral("N"))
              << date(disposed ? start.addYears(3) : QDate()) << (disposed ? money(rng, 5000.0) : 0.0)
              << QString(accum >= value ? QStringLiteral("S") : QStringLiteral("N"))
              << QStringLiteral("42%1").arg(rng.bounded(10, 99))
              << QStringLiteral("6624%1").arg(rng.bounded(10, 99))
              << QStringLiteral("4823%1").arg(rng.bounded(10, 99))
              << QStringLiteral("42%1").arg(rng.bounded(1, 9))
              << (r % 4 == 0 ? QStringLiteral("Adquirido com o contrato %1").arg(r) : QString()) << QString()
              << value << accum << value - accum << value - accum << 0.0 << date(start)
              << date(QDate(2008, 12, 31)) << date(r % 10 == 0 ? QDate(2008, 12, 31) : QDate()) << date(start)
              << QString() << (r % 25 == 0 ? QStringLiteral("B%1.jpg").arg(r) : QString())
              << QString(r % 2 == 0 ? QStringLiteral("S") : QStringLiteral("N")) << value * rate / 100.0
              << year << value - accum << 0.0 << 0.0 << 0.0;
            Q_ASSERT(v.size() == qsizetype(kColumns.size()));
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v.at(i));
            if (!q.exec()) {
                const QSqlError e = q.lastError();
                q.finish();
                db.rollback();
                return failed(e, "INSERT");
            }
        }
    }
    if (!db.commit())
        return failed(db.lastError(), "COMMIT");
    return true;
}

} // namespace bench
