// Test rows for an asset's card: a record with its rates, acquisition movements, history rows and norms,
// written with bound values on either engine.
#pragma once

#include "platform/data/SqlDialect.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <gtest/gtest.h>

namespace assetseed {

// Values are bound by position, in list order. A failed ASSERT returns only from this helper, so
// the calling test goes on after the failure is recorded.
inline void execBound(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// The record's rates: TAXAACTUAL, TAXASATE89 and QUOMIN.
struct Rates
{
    double actual = 20;
    double upTo89 = 5;
    double minimum = 0;
};

// The start-of-use date goes through SqlDialect::of(db).dayValue, so the same call binds a day on
// either engine. The design and abbreviation are built from the code, e.g. 3 gives "Viatura 3" and
// "V3".
inline void addAsset(QSqlDatabase db, int codigo, const Rates& rates = {})
{
    execBound(
        db,
        QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, SIGLA, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, "
                       "FORNEC, CCUSTO, INIUTIL, TAXAACTUAL, TAXASATE89, QUOMIN, AGRUPACONTA, REAVALIAVEL, "
                       "TOTREINT, ALIENADO) VALUES (?, ?, ?, 'C', 'N', 1, 1, '2211', '1', ?, ?, ?, ?, "
                       "'4231', 'S', 'N', 'N')"),
        {codigo, QStringLiteral("Viatura %1").arg(codigo), QStringLiteral("V%1").arg(codigo),
         SqlDialect::of(db).dayValue(QDate(2005, 1, 1)), rates.actual, rates.upTo89, rates.minimum});
}

// Records a net value, with both VAT columns at 0. doc becomes DOCNRO.
inline void addMovement(QSqlDatabase db, int codigo, const QDate& date, double net, int doc = 1)
{
    execBound(db,
              QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, "
                             "VALIVADED, VALIVANDED) VALUES (?, ?, 0, '', ?, ?, 0, 0)"),
              {codigo, SqlDialect::of(db).dayValue(date), doc, net});
}

// A yearly depreciation row (NORMLEG 0) as the card enters it, before any recalculation.
inline void addYearly(QSqlDatabase db, int codigo, const QString& year, int detail, double rate,
                      int months = 0)
{
    // The year is bound as text. The new rate starts at 0.
    execBound(db,
              QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, "
                             "EXERC_TAXA, DUODECIMOS, EXERC_NEWTAXA) VALUES (?, ?, ?, 0, '', ?, ?, 0)"),
              {codigo, year, detail, rate, months});
}

// Legal norms 5 (coefficient 1.1) and 7 (1.05).
inline void addNorms(QSqlDatabase db)
{
    // Both identifiers go in first, because the norms below name them in DECLEI.
    execBound(db, QStringLiteral("INSERT INTO IMBDECLEI (IDENTIFICACAO) VALUES ('264/92'), ('31/98')"));
    execBound(db, QStringLiteral("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES "
                                 "(5, 1.1, '264/92', '1992'), (7, 1.05, '31/98', '1998')"));
}

} // namespace assetseed
