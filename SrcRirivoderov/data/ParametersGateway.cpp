// The general parameters: the row in force and its insertion.
#include "SrcRirivoderov/data/ParametersGateway.h"

#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

// The descriptor of every IMBPARGER column is built from the schema on the first call and shared
// by read and insert.
const TableColumns& ParametersGateway::columns()
{
    static const TableColumns c(Schema::table(QStringLiteral("IMBPARGER")));
    return c;
}

Expected<GeneralParameters> ParametersGateway::read(QSqlDatabase db)
{
    const TableColumns& c = columns();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Reads the whole table, with no condition, sorted by REGISTO, so the loop below can return
    // row 1 as soon as it is seen and otherwise fall back to the first row fetched.
    if (!q.exec(c.selectSql({}, QStringLiteral("REGISTO"))))
        return unexpected(QStringLiteral("IMBPARGER: %1").arg(q.lastError().text()));
    // One RowValues serves every fetched row; each pass copies what it needs into a fresh
    // GeneralParameters before the next read.
    RowValues row(c, SqlDialect::of(db));
    std::optional<GeneralParameters> first;
    while (q.next()) {
        row.read(q);
        GeneralParameters p;
        const QVariant registo = row.value(QStringLiteral("REGISTO"));
        // A NULL REGISTO becomes nullopt rather than 0, so such a row can never pass for row 1.
        p.registo = registo.isNull() ? std::nullopt : std::optional<int>(registo.toInt());
        p.actividade = row.value(QStringLiteral("ACTIVIDADE")).toString();
        p.cae = row.value(QStringLiteral("CAE")).toString();
        p.pathFoto = row.value(QStringLiteral("PATHFOTO")).toString();
        p.difPerc = row.value(QStringLiteral("DIFPERC")).toDouble();
        p.anoArranque = row.value(QStringLiteral("ANOARRANQUE")).toString().trimmed();
        p.nif = row.value(QStringLiteral("NIF")).toString();
        // Returns at once on REGISTO = 1. With rows 2 and 3 only, row 2 is kept as the first and
        // returned after the loop.
        if (p.registo == 1)
            return p;
        if (!first)
            first = p;
    }
    // An empty table gives the struct's defaults, REGISTO 1 included, rather than an error.
    return first.value_or(GeneralParameters{});
}

Expected<void> ParametersGateway::insert(QSqlDatabase db, const GeneralParameters& p)
{
    const TableColumns& c = columns();
    RowValues row(c, SqlDialect::of(db));
    // An absent REGISTO is bound as a NULL typed as int, not as an invalid QVariant, so the driver
    // still gets a typed value for the column.
    row.set("REGISTO", p.registo ? QVariant(*p.registo) : QVariant(QMetaType::fromType<int>()))
        .set("ACTIVIDADE", p.actividade)
        .set("CAE", p.cae)
        .set("PATHFOTO", p.pathFoto)
        .set("DIFPERC", p.difPerc)
        .set("ANOARRANQUE", p.anoArranque)
        .set("NIF", p.nif);
    QSqlQuery q(db);
    if (!q.prepare(c.insertSql()))
        return unexpected(QStringLiteral("IMBPARGER: %1").arg(q.lastError().text()));
    row.bindInsert(q);
    if (!q.exec())
        return unexpected(QStringLiteral("IMBPARGER: %1").arg(q.lastError().text()));
    return {};
}

Expected<bool> ParametersGateway::registo1Exists(QSqlDatabase db)
{
    // A one-column descriptor of the same table, built once, so the lookup fetches REGISTO only.
    static const TableColumns registo(columns().table(), {QStringLiteral("REGISTO")});
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(registo.selectSql(QStringLiteral("REGISTO = ?")));
    q.addBindValue(1);
    if (!q.exec())
        return unexpected(QStringLiteral("IMBPARGER: %1").arg(q.lastError().text()));
    // True when the statement returns any row; the value in it is never read.
    return q.next();
}
