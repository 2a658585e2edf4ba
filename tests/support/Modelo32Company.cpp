// Modelo 32's test company: the assets and yearly rows whose lines the tests work out by hand.
#include "tests/support/Modelo32Company.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

namespace {

struct Asset
{
    int codigo;
    const char* design;
    const char* tipo;
    int codofic;
    const char* pocaqui;
    const char* estado;
    int nroUni;
    const char* anoaqui;
    QDate iniUtil;
    double taxa;
    int utilPrevista;
    double valAqui, valorActual;
    const char* alienado = "N";
};

struct Row
{
    int codigo;
    const char* ano;
    double taxa, exercValor, acumValor;
    int duodecimos = 0;
    double taxaPerd = 0;
    int detail = 1;
};

// Map year 2024. What each asset is for:
//  1, 2  tangible, code 2375, start 2020, 12.5 %: one grouped line; months 3 and 7, so no month.
//  3     tangible, revalued to 12 000 and depreciated on it: 500 a year beyond the limit of 2 500, so 500
//        taken off (9) for 2023 and (15) = 3 000 - 2 500 = 500.
//  4     tangible, started in October 2024, its year split in rows of one and two twelfths: (8) and (12) are
//        the sums of both, 37.50.
//  5     tangible at 7.5 % with 5 % of lost rates: a line of its own, before the 12.5 % one; 40 depreciated
//        against a limit of 60, so (15) would be negative: 0.
//  6     a building (account 4221): its construction, then its land on the next line.
//  7, 8  unit costs of 600 and 500, depreciated in full in 2024: one "Elementos de reduzido valor" line.
//  9     acquired used: last, under "Bens adquiridos em estado de uso".
//  10    fully depreciated before 2024, nothing in 2024: left out.  11: starts in 2025: left out.
//  12    disposed: never read.  13: intangible (account 433).  14: an investment building (account 41421).
//  15    land (account 4211), no rate and no rows: not depreciated, left out.
const Asset Assets[] = {
    {1, "Torno", "C", 2375, "4231", "N", 1, "2020", QDate(2020, 3, 15), 12.5, 8, 1000, 1000},
    {2, "Fresadora", "C", 2375, "4231", "N", 1, "2020", QDate(2020, 7, 1), 12.5, 8, 2000, 2000},
    {3, "Camião", "C", 2400, "4241", "N", 1, "2022", QDate(2022, 1, 1), 25, 4, 10000, 12000},
    {4, "Prensa", "C", 2375, "4231", "N", 1, "2024", QDate(2024, 10, 1), 12.5, 8, 1200, 1200},
    {5, "Rectificadora", "C", 2375, "4231", "N", 1, "2020", QDate(2020, 5, 1), 12.5, 8, 800, 800},
    {6, "Pavilhão", "C", 2010, "4221", "N", 1, "2015", QDate(2015, 1, 1), 5, 20, 50000, 50000},
    {7, "Berbequim", "C", 2375, "4231", "N", 1, "2024", QDate(2024, 3, 1), 100, 1, 600, 600},
    {8, "Cadeiras", "C", 2375, "4261", "N", 4, "2024", QDate(2024, 6, 1), 100, 1, 2000, 2000},
    {9, "Empilhador", "C", 2375, "4231", "U", 1, "2023", QDate(2023, 1, 1), 25, 4, 4000, 4000},
    {10, "Serrote", "C", 2375, "4231", "N", 1, "2015", QDate(2015, 1, 1), 25, 4, 500, 500},
    {11, "Laser", "C", 2375, "4231", "N", 1, "2024", QDate(2025, 2, 1), 20, 5, 3000, 3000},
    {12, "Vendido", "C", 2375, "4231", "N", 1, "2020", QDate(2020, 1, 1), 10, 10, 5000, 5000, "S"},
    {13, "Software", "I", 2900, "433", "N", 1, "2023", QDate(2023, 1, 1), 20, 5, 3000, 3000},
    {14, "Armazém arrendado", "C", 2010, "41421", "N", 1, "2010", QDate(2010, 1, 1), 2, 50, 20000, 20000},
    {15, "Terreno em bruto", "C", 0, "4211", "N", 1, "2010", QDate(2010, 1, 1), 0, 0, 30000, 30000},
};

const Row Rows[] = {
    {1, "2023", 12.5, 125, 500},     {1, "2024", 12.5, 125, 625},      {2, "2023", 12.5, 250, 750},
    {2, "2024", 12.5, 250, 1000},    {3, "2022", 25, 2500, 2500},      {3, "2023", 25, 3000, 5500},
    {3, "2024", 25, 3000, 8500},     {4, "2024", 12.5, 12.5, 12.5, 1}, {4, "2024", 12.5, 25, 37.5, 2, 0, 2},
    {5, "2023", 7.5, 60, 300, 0, 5}, {5, "2024", 7.5, 40, 340, 0, 5},  {6, "2023", 5, 2500, 22500},
    {6, "2024", 5, 2500, 25000},     {7, "2024", 100, 600, 600},       {8, "2024", 100, 2000, 2000},
    {9, "2023", 25, 1000, 1000},     {9, "2024", 25, 1000, 2000},      {10, "2018", 25, 125, 500},
    {12, "2024", 10, 500, 2500},     {13, "2023", 20, 600, 600},       {13, "2024", 20, 600, 1200},
    {14, "2024", 2, 400, 6000},
};

} // namespace

void Modelo32Company::replaceAssets(LegalMapCompany& company)
{
    company.exec(QStringLiteral("DELETE FROM IMBIMOBREINT"));
    company.exec(QStringLiteral("DELETE FROM IMBIMOBMAS"));
    AssetGateway gateway(company.db());
    for (const Asset& a : Assets) {
        RowValues r = gateway.newRow(AssetGateway::records());
        r.set("CODIGO", a.codigo)
            .set("DESIGN", QString::fromUtf8(a.design))
            .set("TIPOIMOB", QString::fromUtf8(a.tipo))
            .set("ESTADO", QString::fromUtf8(a.estado))
            .set("NROUNI", a.nroUni)
            .set("CODOFIC", a.codofic)
            .set("POCAQUI", QString::fromUtf8(a.pocaqui))
            .set("AGRUPACONTA", QStringLiteral("4231"))
            .set("ANOAQUI", QString::fromUtf8(a.anoaqui))
            .set("INIUTIL", QDateTime(a.iniUtil, QTime(0, 0), Qt::UTC))
            .set("TAXAACTUAL", a.taxa)
            .set("UTILPREVISTA", a.utilPrevista)
            .set("ALIENADO", QString::fromUtf8(a.alienado))
            .set("VALAQUI", a.valAqui)
            .set("VALORACTUAL", a.valorActual);
        ASSERT_TRUE(succeeded(gateway.insert(r)));
    }
    for (const Row& h : Rows) {
        RowValues r = gateway.newRow(AssetGateway::history());
        r.set("CODIGO", h.codigo)
            .set("ANO", QString::fromUtf8(h.ano))
            .set("DETAIL", h.detail)
            .set("NORMLEG", 0)
            .set("EXERC_TAXA", h.taxa)
            .set("EXERC_VALOR", h.exercValor)
            .set("ACUM_VALOR", h.acumValor)
            .set("DUODECIMOS", h.duodecimos)
            .set("TAXAPERD", h.taxaPerd);
        ASSERT_TRUE(succeeded(gateway.insert(r)));
    }
}
