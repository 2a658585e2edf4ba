// The legal maps' test company. Map year 2024 (the working year). The figures each map gives are worked out
// in the tests that read them; here, what each asset is for:
//
//  1, 2   32.1 tangible: one account, code and start-of-use year, months 3 and 7: one line, the sums of both,
//         designation, acquisition year and expected years of 1, rate of 2.
//  3, 4   32.1 tangible: "ELEMENTOS REINTEGRADOS" (last yearly row 2019; a 2023 row with net value 0).
//  5      a revaluation in 2010: never in map 32.1.
//  6      acquired 2025: its line is filtered out of 32.1 tangible; its account 4241 keeps a heading.
//  7      account 4299 exists only in the chart of 2023: message, no heading; line and entry written.
//  8      intangible without official code: skipped.  9: intangible starting 2026: filtered by INIUTIL.
//  10     intangible, no history.  11: disposed.  12: tangible acquired 2024 starting 2025: stays in 32.1.
//  21-24  map 33.6: 21 included with two "126/77" and one "24/82"; 22's last revaluation is "264/92"; 23's
//         net value before "399-G/84" is 0.004; 24 has no yearly row then (VALAREINT decides), no 2024 row.
//  31-35  map 33.15: 31 with two "264/92" rows and a 2024 row split in two; 32's first "264/92" row has net
//         value 0; 33 stops at its second "264/92" row, code 9999 missing; 34 has no code; 35 has rate 0.
//  41-43  maps 33.17/33.18: 41 was fully depreciated before "31/98" and revalued later under "126/77"; 42
//         had a net value; 43's VALAREINT of 0.004 rounds to 0 and it has no 2024 row.
#include "tests/support/LegalMapCompany.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using A = LegalMapCompany::Asset;
using R = LegalMapCompany::Row;

const A Assets[] = {
    {1, "Torno CNC", "C", 2375, "2020", 12.5, 8, QDate(2020, 3, 15), "4231", 1000, 625, 375},
    {2, "Fresadora", "C", 2375, "2019", 20, 5, QDate(2020, 7, 1), "4231", 2000, 1200, 800},
    {3, "Engenho de furar", "C", 2375, "2014", 25, 4, QDate(2015, 1, 10), "4231", 300, 300, 0},
    {4, "Serrote mecânico", "C", 2375, "2018", 25, 4, QDate(2018, 5, 5), "4231", 400, 400, 0},
    {5, "Prensa reavaliada", "C", 2375, "2005", 10, 10, QDate(2005, 2, 1), "4231", 800, 600, 200},
    {6, "Carrinha nova", "C", 2375, "2025", 25, 4, QDate(2024, 12, 1), "4241", 9000, 0, 9000},
    {7, "Balança", "C", 2375, "2021", 10, 10, QDate(2021, 6, 1), "4299", 150, 45, 105},
    {8, "Programa sem código", "I", 0, "2022", 33.33, 3, QDate(2022, 1, 1), "4231", 600, 400, 200},
    {9, "Licença futura", "I", 3010, "2022", 20, 5, QDate(2026, 1, 1), "4231", 700, 0, 700},
    {10, "Trespasse", "I", 3010, "2021", 0, 0, QDate(2021, 9, 1), "4231", 900, 0, 900},
    {11, "Vendido", "C", 2375, "2020", 10, 10, QDate(2020, 1, 1), "4231", 5000, 2000, 3000, "S"},
    {12, "Empilhador", "C", 2375, "2024", 20, 5, QDate(2025, 2, 1), "4231", 3000, 0, 3000},

    {21, "Pavilhão fabril", "C", 2010, "1980", 8, 50, QDate(1980, 1, 1), "4231", 5000, 3000, 2000},
    {22, "Armazém", "I", 2010, "1980", 5, 20, QDate(1980, 1, 1), "4231", 1000, 500, 500},
    {23, "Caldeira", "C", 2010, "1982", 10, 10, QDate(1982, 1, 1), "4231", 2000, 2000, 0},
    {24, "Patente antiga", "I", 3010, "1983", 5, 20, QDate(1983, 6, 1), "4241", 1000, 900, 100},

    {31, "Linha de montagem", "C", 2010, "1990", 8, 10, QDate(2000, 4, 1), "4231", 1000, 700, 300},
    {32, "Forno", "C", 2010, "1990", 10, 10, QDate(2000, 1, 1), "4231", 500, 500, 0},
    {33, "Compressor", "C", 9999, "1991", 5, 20, QDate(2001, 1, 1), "4241", 400, 100, 300},
    {34, "Sem código", "C", 0, "1991", 5, 20, QDate(2001, 1, 1), "4241", 400, 100, 300},
    {35, "Guincho", "C", 2010, "1992", 0, 10, QDate(2002, 1, 1), "4231", 200, 150, 50},

    {41, "Gerador", "C", 2375, "1990", 10, 10, QDate(1990, 1, 1), "4231", 2000, 2300, 0},
    {42, "Ponte rolante", "C", 2375, "1988", 7.5, 10, QDate(1988, 1, 1), "4231", 2000, 1500, 500},
    {43, "Talha", "C", 2375, "1985", 10, 10, QDate(1985, 1, 1), "4241", 500, 499.996, 0.004},
};

// codigo, ano, detail, normleg, decree, VALORACTUAL, EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ
const R Rows[] = {
    {1, "2023", 1, 0, "", 0, 125, 500, 500},
    {1, "2024", 1, 0, "", 0, 125, 625, 375},
    {2, "2023", 1, 0, "", 0, 400, 800, 1200},
    {2, "2024", 1, 0, "", 0, 400, 1200, 800},
    {3, "2019", 1, 0, "", 0, 75, 300, 0},
    {4, "2023", 1, 0, "", 0, 100, 400, 0},
    {5, "2010", 1, 3, "126/77", 900, 0, 0, 100},
    {5, "2024", 1, 0, "", 0, 80, 600, 200},
    {7, "2024", 1, 0, "", 0, 15, 45, 105},

    {21, "1985", 1, 2, "126/77", 5500, 0, 0, 0},
    {21, "1986", 1, 2, "126/77", 5800, 0, 0, 0},
    {21, "1988", 1, 4, "24/82", 6000, 0, 0, 0},
    {21, "1990", 1, 0, "", 0, 100, 2400, 2500},
    {21, "1991", 1, 5, "399-G/84", 7000, 0, 0, 0},
    {21, "2023", 1, 0, "", 0, 500, 2500.456, 2500},
    {21, "2024", 1, 0, "", 0, 500, 3000, 2000},
    {22, "1990", 1, 0, "", 0, 50, 400, 600},
    {22, "1991", 1, 5, "399-G/84", 1200, 0, 0, 0},
    {22, "1993", 1, 6, "264/92", 1300, 0, 0, 400},
    {23, "1990", 1, 0, "", 0, 200, 1999.996, 0.004},
    {23, "1991", 1, 5, "399-G/84", 2500, 0, 0, 0},
    {24, "1991", 1, 5, "399-G/84", 1200, 0, 0, 0},

    {31, "1989", 1, 4, "430/78", 1100, 0, 0, 0},
    {31, "1993", 1, 6, "264/92", 1500, 0, 0, 800},
    {31, "1994", 1, 6, "264/92", 1600, 0, 0, 700},
    {31, "2023", 1, 0, "", 0, 100, 600, 400},
    {31, "2024", 1, 0, "", 0, 50, 650, 350},
    {31, "2024", 2, 0, "", 0, 50, 700, 300},
    {32, "1993", 1, 6, "264/92", 600, 0, 0, 0},
    {33, "1993", 1, 6, "264/92", 900, 0, 0, 500},
    {33, "1995", 1, 6, "264/92", 950, 0, 0, 0},
    {33, "2024", 1, 0, "", 0, 20, 100, 300},
    {34, "1993", 1, 6, "264/92", 450, 0, 0, 100},
    {35, "1993", 1, 6, "264/92", 250, 0, 0, 100},
    {35, "2024", 1, 0, "", 0, 0, 150, 50},

    {41, "1997", 1, 0, "", 0, 200, 2000, 0},
    {41, "1998", 1, 7, "31/98", 3000, 0, 0, 0},
    {41, "2005", 1, 2, "126/77", 3100, 0, 0, 0},
    {41, "2023", 1, 0, "", 0, 0, 2000, 1000},
    {41, "2024", 1, 0, "", 0, 300, 2300, 700},
    {42, "1990", 1, 4, "430/78", 2500, 0, 0, 0},
    {42, "1997", 1, 0, "", 0, 150, 1000, 1000},
    {42, "1998", 1, 7, "31/98", 4000, 0, 0, 0},
    {42, "2024", 1, 0, "", 0, 200, 1500, 500},
    {43, "1998", 1, 7, "31/98", 600, 0, 0, 0},
};

} // namespace

LegalMapCompany::LegalMapCompany(Backend backend)
    : m_db(std::make_unique<TempDatabase>(backend, QStringLiteral("mapas")))
{
    const Expected<void> created = SchemaSteps::createCompany(db());
    EXPECT_TRUE(created) << created.error().toStdString();
    ctx.session.userCode = User;
    ctx.session.workingYear = WorkingYear;
    ctx.session.reportNotice = QStringLiteral("Processado por computador");
    const Expected<void> connected =
        ctx.connections.connect(LogicalDb::Accounting, m_db->alias(QStringLiteral("EMP")), m_db->login());
    EXPECT_TRUE(connected) << connected.error().toStdString();

    for (const QString& user : {User, OtherUser})
        exec(QStringLiteral("INSERT INTO IMBPARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES (?, ?, ?, ?)"),
             {user, QStringLiteral("RIRIVODEROV"), 1, QStringLiteral("Metalúrgica do Vouga, S.A.")});
    exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ACTIVIDADE, CAE, NIF) VALUES (?, ?, ?, ?)"),
         {1, QStringLiteral("Metalomecânica ligeira"), QStringLiteral("25620"), QStringLiteral("500123456")});
    const char* accounts[][3] = {{"2024", "4231", "Equipamento básico"},
                                 {"2024", "4241", "Equipamento de transporte"},
                                 {"2024", "41", "Investimentos financeiros"},
                                 {"2023", "4299", "Conta só do ano anterior"}};
    for (const auto& a : accounts)
        exec(
            QStringLiteral("INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES (?, ?, ?, ?)"),
            {QString::fromUtf8(a[0]), QString::fromUtf8(a[1]), QString::fromUtf8(a[2]), QStringLiteral("M")});
    const std::pair<int, const char*> codes[] = {
        {2375, "Máquinas-ferramentas"}, {2010, "Edifícios industriais"}, {3010, "Trespasses"}};
    for (const auto& [code, design] : codes)
        exec(QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN) VALUES (?, ?)"),
             {code, QString::fromUtf8(design)});
    for (const A& a : Assets)
        add(a);
    for (const R& r : Rows)
        add(r);
}

void LegalMapCompany::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

void LegalMapCompany::add(const Asset& a)
{
    AssetGateway gateway(db());
    RowValues row = gateway.newRow(AssetGateway::records());
    row.set("CODIGO", a.codigo)
        .set("DESIGN", QString::fromUtf8(a.design))
        .set("TIPOIMOB", QString::fromUtf8(a.tipo))
        .set("CODOFIC", a.codofic)
        .set("ANOAQUI", QString::fromUtf8(a.anoaqui))
        .set("TAXAACTUAL", a.taxa)
        .set("UTILPREVISTA", a.utilPrevista)
        .set("INIUTIL", QDateTime(a.iniUtil, QTime(0, 0), Qt::UTC))
        .set("ALIENADO", QString::fromUtf8(a.alienado))
        .set("AGRUPACONTA", QString::fromUtf8(a.conta))
        .set("VALAQUI", a.valAqui)
        .set("VALAMORACUM", a.valAmorAcum)
        .set("VALORACTUAL", a.valAqui)
        .set("VALAREINT", a.valAReint);
    const Expected<void> ok = gateway.insert(row);
    ASSERT_TRUE(ok) << ok.error().toStdString();
}

void LegalMapCompany::add(const Row& r)
{
    AssetGateway gateway(db());
    RowValues row = gateway.newRow(AssetGateway::history());
    row.set("CODIGO", r.codigo)
        .set("ANO", QString::fromUtf8(r.ano))
        .set("DETAIL", r.detail)
        .set("NORMLEG", r.normLeg)
        .set("VALORACTUAL", r.valorActual)
        .set("EXERC_VALOR", r.exercValor)
        .set("ACUM_VALOR", r.acumValor)
        .set("ACUM_VALLIQ", r.acumValLiq);
    if (*r.decree)
        row.set("NORMLEG_DESCRI", QString::fromUtf8(r.decree));
    const Expected<void> ok = gateway.insert(row);
    ASSERT_TRUE(ok) << ok.error().toStdString();
}
