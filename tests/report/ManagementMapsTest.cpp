// The four management maps on a small company worked out by hand: each map's lines, partial and general
// totals, group headers, the refusals of their years, and the empty selection, read back from the laid-out
// pages on both engines.
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "SrcRirivoderov/maps/MapSelection.h"
#include "platform/report/ReportLayout.h"
#include "tests/report/CompanyReportFixture.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One asset record as the tests give it; what is left out is stored as the defaults select it.
struct Asset
{
    int codigo;
    const char* design;
    // Stored as AGRUPACONTA; the account break groups and orders by it.
    const char* conta; // AGRUPACONTA
    const char* ccusto;
    int codOfic;
    double taxa;
    // Stored as VALORACTUAL, VALAMORACUM, VALAREINT and VALAQUI, in that order.
    double valorActual, valAmorAcum, valAReint, valAqui;
    const char* anoAqui = nullptr; // NULL when none
    // "S" marks a disposed record. Asset 9 keeps "N" although it has a disposal date, and it does
    // not print on the disposals map.
    const char* alienado = "N";
    // An invalid date means add() stores neither DATALIENA nor VALORALIENA.
    QDate dataAliena = {};
    double valorAliena = 0;
    const char* totReint = "N";
};

// One history row.
struct Row
{
    int codigo;
    const char* ano;
    // Several rows of one asset and year differ only in this field. The disposals map prints the
    // DETAIL 3 row of asset 7, and the depreciation map prints the DETAIL 2 row of asset 3.
    int detail;
    // Non-zero marks a revaluation row. In these tests such rows carry a NORMLEG_DESCRI, and only
    // they print on the revaluations map.
    int normLeg;
    double exercTaxa, exercValor, valorActual, acumValor, acumValLiq;
    int duodecimos = 0;
    const char* descri = nullptr;
};

// Fixes the working day at 2024-12-31 and adds the chart and cost-centre names that the group
// headers look up.
class ManagementMapPrinting : public CompanyReportFixture
{
protected:
    void SetUp() override
    {
        // An ASSERT in the base SetUp returns only from that function, so a fatal failure must be
        // checked here before using the connection.
        CompanyReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The working day sets the year the map options default to; the depreciation test asserts
        // it as "2024".
        ctx.session.chooseDay(QDate(2024, 12, 31));
        ReferenceTablesGateway reference(db->db());
        // The chart of the working year names 432 only; 434 is named in another year.
        for (const auto& [ano, conta, nome] : {std::tuple{"2024", "432", "Equipamento básico"},
                                               std::tuple{"2023", "434", "Transporte de 2023"}}) {
            RowValues r = reference.newRow(ReferenceTable::PLANOIDENT);
            r.set("ANO", ano).set("CONTA", conta).set("NOME", QString::fromUtf8(nome)).set("TIPO", "I");
            ASSERT_TRUE(reference.insert(r)) << conta;
        }
        // Cost centre 10 in the working year, 20 only in another.
        for (const auto& [ano, codigo, design] :
             {std::tuple{"2024", "10", "Produção"}, std::tuple{"2023", "20", "Armazém de 2023"}}) {
            RowValues r = reference.newRow(ReferenceTable::CCUSTO);
            r.set("ANO", ano).set("CODIGO", codigo).set("DESIGN", QString::fromUtf8(design));
            ASSERT_TRUE(reference.insert(r)) << codigo;
        }
    }

public:
    // The records and rows of a test, stored as given.
    void add(const Asset& a)
    {
        AssetGateway assets(db->db());
        RowValues r = assets.newRow(AssetGateway::records());
        r.set("CODIGO", a.codigo)
            .set("DESIGN", QString::fromUtf8(a.design))
            .set("TIPOIMOB", "C")
            .set("ESTADO", "N")
            .set("CODOFIC", a.codOfic)
            .set("TAXAACTUAL", a.taxa)
            .set("INIUTIL", QDate(2005, 3, 1))
            .set("SUCURSAL", 1)
            .set("FORNEC", "2211")
            .set("CCUSTO", a.ccusto)
            .set("AGRUPACONTA", a.conta)
            .set("REAVALIAVEL", "S")
            .set("TOTREINT", a.totReint)
            .set("ALIENADO", a.alienado)
            .set("VALORACTUAL", a.valorActual)
            .set("VALAMORACUM", a.valAmorAcum)
            .set("VALAREINT", a.valAReint)
            .set("VALAQUI", a.valAqui);
        // A null acquisition year leaves ANOAQUI NULL; asset 6 of the acquisitions test uses this.
        if (a.anoAqui)
            r.set("ANOAQUI", a.anoAqui);
        if (a.dataAliena.isValid())
            r.set("DATALIENA", a.dataAliena).set("VALORALIENA", a.valorAliena);
        // As in insert(), an ASSERT in a helper returns only from the helper, so the calling test
        // carries on after a failed insert.
        ASSERT_TRUE(assets.insert(r)) << a.codigo;
    }

    void add(const Row& row)
    {
        AssetGateway assets(db->db());
        RowValues r = assets.newRow(AssetGateway::history());
        r.set("CODIGO", row.codigo)
            .set("ANO", row.ano)
            .set("DETAIL", row.detail)
            .set("NORMLEG", row.normLeg)
            .set("EXERC_TAXA", row.exercTaxa)
            .set("EXERC_VALOR", row.exercValor)
            .set("VALORACTUAL", row.valorActual)
            .set("ACUM_VALOR", row.acumValor)
            .set("ACUM_VALLIQ", row.acumValLiq)
            .set("DUODECIMOS", row.duodecimos);
        // A null description leaves NORMLEG_DESCRI NULL; only revaluation rows set one.
        if (row.descri)
            r.set("NORMLEG_DESCRI", row.descri);
        ASSERT_TRUE(assets.insert(r)) << row.codigo << " " << row.ano;
    }

protected:
    // Starts from the options the session defaults give. The break is set on every map except
    // revaluations, which keeps its default and prints no groups.
    MapOptions options(ManagementMap map, SelectionBreak breakBy = SelectionBreak::Account) const
    {
        MapOptions o = MapOptions::defaults(map, ctx.session);
        if (map != ManagementMap::Revaluations)
            o.breakBy = breakBy;
        return o;
    }

    // A refused or failed print is recorded as a failed expectation and gives an empty report.
    LaidOutReport print(ManagementMap map, const MapOptions& o)
    {
        return succeeded(ManagementMapPrint::print(ctx, map, o));
    }

    // The printings of one kind of band, each as its texts (empty ones left out) or its amounts.
    static std::vector<QStringList> bands(const LaidOutReport& r, BandKind kind)
    {
        // Empty texts are skipped, so a header without a name compares as two items, such as
        // {"Conta Nº : ", "434"}.
        std::vector<QStringList> out;
        for (const LaidOutPage& p : r.pages)
            for (const PlacedBand& b : p.bands) {
                if (b.kind != kind)
                    continue;
                QStringList l;
                for (int i = 0; i < b.primitiveCount; ++i) {
                    const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                    if (prim.isText() && !prim.text.isEmpty())
                        l << prim.text;
                }
                out.push_back(l);
            }
        return out;
    }
    // Only primitives flagged HasNumber count, so captions drop out and a footer reduces to its
    // amounts in column order.
    static std::vector<std::vector<double>> amounts(const LaidOutReport& r, BandKind kind)
    {
        std::vector<std::vector<double>> out;
        for (const LaidOutPage& p : r.pages)
            for (const PlacedBand& b : p.bands) {
                if (b.kind != kind)
                    continue;
                std::vector<double> l;
                for (int i = 0; i < b.primitiveCount; ++i) {
                    const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                    if (prim.has(PagePrimitive::HasNumber))
                        l.push_back(prim.number);
                }
                out.push_back(l);
            }
        return out;
    }

    // The general totals equal the column sums of the partial totals.
    static void expectGeneralIsSumOfPartials(const LaidOutReport& r)
    {
        // Exactly one summary band is required, and each partial must have as many amounts as it.
        // A tolerance of 0.005 allows rounding below half a cent; for example, the disposal
        // partials 3750 and 1000 must add up to the general 4750.
        const auto partials = amounts(r, BandKind::GroupFooter);
        const auto general = amounts(r, BandKind::Summary);
        ASSERT_EQ(general.size(), 1u);
        std::vector<double> sum(general[0].size(), 0.0);
        for (const auto& p : partials) {
            ASSERT_EQ(p.size(), sum.size());
            for (size_t i = 0; i < p.size(); ++i)
                sum[i] += p[i];
        }
        for (size_t i = 0; i < sum.size(); ++i)
            EXPECT_NEAR(sum[i], general[0][i], 0.005) << "column " << i;
    }

    static QString money(double v) { return ValueFormatter().currency(v); }
    // The currency formatter with an explicit precision of 2, used for the year's depreciation
    // column of the depreciation map.
    static QString money2(double v) { return ValueFormatter().currency(v, 2); }
};

// The depreciation company: a row of the year, no row of the year, two rows of the year (and a revaluation
// row before them), an account outside the maps' default range, a disposed asset.
void addDepreciationCompany(ManagementMapPrinting& t)
{
    // Asset 4 sits in account 422 and asset 5 is disposed; neither appears on the depreciation
    // map's lines.
    const Asset assets[] = {
        {1, "Torno", "432", "10", 2100, 10, 1000, 300, 700, 1200, "2005"},
        {2, "Fresadora", "432", "20", 2050, 20, 2000, 800, 1200, 2500, "2005"},
        {3, "Carrinha", "434", "10", 2300, 15, 3000, 1000, 2000, 3000, "2006"},
        {4, "Armazém", "422", "10", 2000, 2, 9000, 0, 9000, 9000, "2005"},
        {5, "Vendido", "432", "10", 2100, 10, 700, 700, 0, 700, "2005", "S", QDate(2024, 2, 1), 100},
    };
    for (const Asset& a : assets)
        t.add(a);
    // Asset 2 has a row only for 2023, and asset 3 only rows for 2024; asset 1 has one of each.
    const Row rows[] = {
        {1, "2023", 1, 0, 10, 100, 1000, 300, 700},
        {1, "2024", 2, 0, 12.5, 125, 1000, 425, 575},
        {2, "2023", 1, 0, 20, 400, 2000, 800, 1200},
        // Asset 3: the higher DETAIL stored first; the revaluation row has the lowest DETAIL of all.
        {3, "2024", 5, 0, 25, 750, 3000, 1750, 1250},
        {3, "2024", 2, 0, 25, 375, 3000, 1375, 1625, 6},
        {3, "2024", 1, 1, 1.1, 300, 3000, 1000, 2000, 0, "31/98"},
    };
    for (const Row& r : rows)
        t.add(r);
}

TEST_P(ManagementMapPrinting, DepreciationMapByAccountAndByCostCentre)
{
    addDepreciationCompany(*this);
    struct Line
    {
        int codigo;
        const char* design;
        double valorActual, taxa;
        int duodecimos;
        double exerc, acum, liq;
    };
    // Asset 2 has no row of 2024: its record's rate, accumulated depreciation and net value, 0 for the year.
    const Line l1{1, "Torno", 1000, 12.5, 0, 125, 425, 575};
    const Line l2{2, "Fresadora", 2000, 20, 0, 0, 800, 1200};
    const Line l3{3, "Carrinha", 3000, 25, 6, 375, 1375, 1625};
    const struct
    {
        SelectionBreak breakBy;
        const char* title;
        std::vector<QStringList> headers;
        std::vector<Line> lines;
        std::vector<std::vector<double>> partials; // current value, year, accumulated, net
    } cases[] = {
        {SelectionBreak::Account,
         "Mapa de Reintegrações do Ano :",
         // Names from the chart of the working year only.
         {{"Conta Nº : ", "432", "Equipamento básico"}, {"Conta Nº : ", "434"}},
         {l2, l1, l3}, // by official code within the account
         {{3000, 125, 1225, 1775}, {3000, 375, 1375, 1625}}},
        {SelectionBreak::CostCentre,
         "Mapa de Reintegrações por C.Custo do Ano : ",
         {{"Centro de Custo : ", "10", "Produção"}, {"Centro de Custo : ", "20"}},
         {l1, l3, l2},
         {{4000, 500, 1800, 2200}, {2000, 0, 800, 1200}}},
    };
    // Account 432 adds l2 and l1 to 3000, 125, 1225 and 1775. Cost centre 10 adds l1 and l3 to
    // 4000, 500, 1800 and 2200.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const MapOptions o = options(ManagementMap::Depreciation, c.breakBy);
        // The year comes from the working day chosen in SetUp.
        ASSERT_EQ(o.year, "2024");
        const LaidOutReport r = print(ManagementMap::Depreciation, o);
        ASSERT_EQ(r.pageCount(), 1);
        const QStringList page = r.pageTexts(0);
        // The first two page texts are the title and the year, in that order.
        EXPECT_EQ(page.value(0), QString::fromUtf8(c.title));
        EXPECT_EQ(page.value(1), "2024");
        EXPECT_TRUE(page.contains("Código Oficial"));
        // Account 434 and cost centre 20 are named only in 2023, so their headers carry the code
        // alone.
        EXPECT_EQ(bands(r, BandKind::GroupHeader), c.headers);

        const auto got = lines(r);
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Line& l = c.lines[i];
            // The official code is taken from the asset table of addDepreciationCompany: 2100,
            // 2050 and 2300 for assets 1, 2 and 3.
            const QStringList expected{QString::number(l.codigo),
                                       QString::fromUtf8(l.design),
                                       "2005",
                                       "C",
                                       "N",
                                       QString::number(l.codigo == 1   ? 2100
                                                       : l.codigo == 2 ? 2050
                                                                       : 2300),
                                       money(l.valorActual),
                                       ValueFormatter().number(l.taxa),
                                       QString::number(l.duodecimos),
                                       money2(l.exerc),
                                       money(l.acum),
                                       money(l.liq)};
            EXPECT_EQ(got[i], expected) << i;
        }
        const auto partials = amounts(r, BandKind::GroupFooter);
        EXPECT_EQ(partials, c.partials);
        EXPECT_EQ(bands(r, BandKind::GroupFooter).front().value(0), "Total Parcial : ");
        // The same general totals under both breaks: 6000 = 1000 + 2000 + 3000, 500 = 125 + 0 +
        // 375, 2600 = 425 + 800 + 1375 and 3400 = 575 + 1200 + 1625.
        EXPECT_EQ(bands(r, BandKind::Summary).front(),
                  (QStringList{"Totais Gerais : ", money(6000), money(500), money(2600), money(3400)}));
        expectGeneralIsSumOfPartials(r);
        // The legend and the page footer.
        for (const char* text :
             {"Observações", "T.I", "Tipo de Ruvovovided", "T.Rei", "Totalmente Reintegrados?",
              "Empresa : Açores & Madeira, Lda.", "Página : 1"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    }
}

// With no rows in 2019, every line comes from its record.
TEST_P(ManagementMapPrinting, DepreciationMapOfAYearWithoutRowsPrintsEveryAssetFromItsRecord)
{
    addDepreciationCompany(*this);
    MapOptions o = options(ManagementMap::Depreciation);
    o.year = QStringLiteral("2019");
    o.order = SelectionOrder::Numeric;
    const LaidOutReport r = print(ManagementMap::Depreciation, o);
    std::vector<int> codes;
    for (const QStringList& l : lines(r))
        codes.push_back(l.value(0).toInt());
    // Assets 4 and 5 stay out, just as in the working year.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
    // The year's column is 0, and 2100 = 300 + 800 + 1000 and 3900 = 700 + 1200 + 2000 come from
    // the records.
    EXPECT_EQ(amounts(r, BandKind::Summary).front(), (std::vector<double>{6000, 0, 2100, 3900}));
    // The chosen numeric order is named on the page.
    EXPECT_TRUE(r.pageTexts(0).contains("Numérica"));
}

TEST_P(ManagementMapPrinting, EveryRunStartsItsSumsFromZero)
{
    addDepreciationCompany(*this);
    for (ManagementMap map : {ManagementMap::Depreciation, ManagementMap::Disposals}) {
        const MapOptions o = options(map);
        // One layout and one set of rows per map, so the two runs below differ only in being
        // repeated.
        const MapLayout& layout = ManagementMapPrint::layoutOf(map, o.breakBy);
        const Expected<TableDataSource> rows = ManagementMapPrint::read(db->db(), map, o);
        ASSERT_TRUE(rows) << rows.error().toStdString();
        // One report laid out twice, as a preview shown twice: the second run prints what the first did.
        const Report report = layout.build(MapLayout::Frame{}, ManagementMapPrint::headingOf(map, o));
        ReportLayout engine(report);
        // The same engine runs the same data source twice. If the engine kept its running sums,
        // the second run's totals would come out doubled.
        const LaidOutReport first = engine.run(&*rows);
        const LaidOutReport second = engine.run(&*rows);
        EXPECT_EQ(amounts(second, BandKind::Summary), amounts(first, BandKind::Summary));
        EXPECT_EQ(amounts(second, BandKind::GroupFooter), amounts(first, BandKind::GroupFooter));
    }
}

TEST_P(ManagementMapPrinting, AcquisitionsMapListsTheAcquisitionYearsAsText)
{
    addDepreciationCompany(*this);
    // No acquisition year and zero amounts; asset 6 matches none of the ranges below.
    add(Asset{6, "Sem aquisições", "432", "10", 2100, 10, 0, 0, 0, 0, nullptr});
    const struct
    {
        const char* from;
        const char* to;
        std::vector<int> codes;
        std::vector<std::vector<double>> partials; // acquisition value, current value
    } cases[] = {
        {"2005", "2005", {1, 2}, {{3700, 3000}}},
        {"2005", "2006", {1, 2, 3}, {{3700, 3000}, {3000, 3000}}},
        // "19ab" passes the year check; as text it lies after "1900" and before "2005".
        {"19ab", "2004", {}, {}},
    };
    // Range 2005 to 2005 takes assets 1 and 2, giving acquisition 1200 + 2500 = 3700 and current
    // 1000 + 2000 = 3000. Asset 3 joins once the range reaches 2006.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        MapOptions o = options(ManagementMap::Acquisitions);
        o.acquisitionFrom = QString::fromLatin1(c.from);
        o.acquisitionTo = QString::fromLatin1(c.to);
        const LaidOutReport r = print(ManagementMap::Acquisitions, o);
        const QStringList page = r.pageTexts(0);
        EXPECT_EQ(page.value(0), "Mapa de Aquisições do Ano : ");
        // The second page text shows the range as "from a to".
        EXPECT_EQ(page.value(1), QStringLiteral("%1 a %2").arg(c.from, c.to));
        std::vector<int> codes;
        for (const QStringList& l : lines(r))
            codes.push_back(l.value(0).toInt());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(amounts(r, BandKind::GroupFooter), c.partials);
        expectGeneralIsSumOfPartials(r);
    }
    // By cost centre, centre 10 holds assets 1 and 3 (1200 + 3000 = 4200 and 1000 + 3000 = 4000),
    // and centre 20 holds asset 2 alone (2500 and 2000).
    MapOptions o = options(ManagementMap::Acquisitions, SelectionBreak::CostCentre);
    o.acquisitionFrom = QStringLiteral("2005");
    o.acquisitionTo = QStringLiteral("2006");
    const LaidOutReport r = print(ManagementMap::Acquisitions, o);
    EXPECT_EQ(r.pageTexts(0).value(0), "Mapa de Aquisições por C.Custo do Ano : ");
    // Code, designation, type, state, official code, acquisition year, acquisition value and
    // current value.
    EXPECT_EQ(lines(r).front(),
              (QStringList{"1", "Torno", "C", "N", "2100", "2005", money(1200), money(1000)}));
    EXPECT_EQ(amounts(r, BandKind::GroupFooter),
              (std::vector<std::vector<double>>{{4200, 4000}, {2500, 2000}}));
}

TEST_P(ManagementMapPrinting, RefusedYearsStopThePrintWithTheFieldsMessage)
{
    // No table to read: a refused year must fail before any query.
    QSqlQuery q(db->db());
    // With the table dropped, any query would fail with a database error instead of the expected
    // message, so a matching message shows the year was refused before reading.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IMBIMOBMAS")));
    const struct
    {
        ManagementMap map;
        const char* year; // the map's single year, or the acquisition range "from-to"
        const char* message;
    } cases[] = {
        {ManagementMap::Acquisitions, "2006-2005", "Limites Anual Inválido ... <ENTER)"},
        {ManagementMap::Acquisitions, "2005-99", "Ano Inválido ... <ENTER)"},
        {ManagementMap::Revaluations, "1899-2024", "Ano Inválido ... <ENTER)"},
        {ManagementMap::Disposals, "20x8", "Ano Inválido ... <ENTER)"},
        {ManagementMap::Disposals, "19ab", "Ano Inválido ... <ENTER)"},
        {ManagementMap::Depreciation, "", "Ano Inválido ... <ENTER)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        MapOptions o = options(c.map);
        // "2006-2005" gives an inverted range, and "1899-2024" a refused starting year. An empty
        // text splits into one empty part, which becomes the depreciation year.
        const QStringList years = QString::fromLatin1(c.year).split(QLatin1Char('-'));
        if (c.map == ManagementMap::Disposals)
            o.disposalYear = years.first();
        else if (c.map == ManagementMap::Depreciation)
            o.year = years.first();
        else {
            // value(1) is empty when the text has no second part.
            o.acquisitionFrom = years.value(0);
            o.acquisitionTo = years.value(1);
        }
        const Expected<LaidOutReport> r = ManagementMapPrint::print(ctx, c.map, o);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), QString::fromUtf8(c.message));
    }
}

// Asset 4, acquired in 2025, falls outside the default acquisition range.
TEST_P(ManagementMapPrinting, RevaluationsMapPrintsEveryRevaluationRowWithOneTotal)
{
    add(Asset{1, "Torno", "432", "10", 2100, 10, 1000, 300, 700, 1200, "2005"});
    add(Asset{2, "Fresadora", "432", "20", 2050, 20, 2000, 800, 1200, 2500, "1990"});
    add(Asset{3, "Carrinha", "434", "10", 2300, 15, 3000, 1000, 2000, 3000, "1985"});
    add(Asset{4, "Anexo recente", "432", "10", 2100, 10, 500, 0, 500, 500, "2025"});
    // Asset 3's rows stored out of year order; asset 1 has only yearly rows; asset 4 was acquired after
    // the working year.
    const Row rows[] = {
        {1, "2023", 1, 0, 10, 100, 1000, 300, 700},
        {3, "1998", 3, 2, 1.1, 250, 2750, 900, 1850, 0, "31/98"},
        {3, "1992", 1, 1, 1.25, 500, 2500, 700, 1800, 0, "264/92"},
        {2, "1992", 1, 1, 1.37, 740, 2740, 500, 2240, 0, "264/92"},
        {4, "2024", 1, 1, 1.5, 100, 600, 0, 600, 0, "99/24"},
    };
    for (const Row& r : rows)
        add(r);

    const LaidOutReport r = print(ManagementMap::Revaluations, options(ManagementMap::Revaluations));
    const QStringList page = r.pageTexts(0);
    EXPECT_EQ(page.value(0), "Mapa de Reavaliações");
    EXPECT_EQ(page.value(1), "Ordenação : ");
    // The revaluations map prints no groups, only the lines and one total.
    EXPECT_TRUE(bands(r, BandKind::GroupHeader).empty());
    EXPECT_TRUE(bands(r, BandKind::GroupFooter).empty());
    // Only rows with a non-zero NORMLEG print, so asset 1's yearly row is left out. Asset 3's 1992
    // row comes before its 1998 row although it was stored after it, and the total is 740 + 500 +
    // 250 = 1490.
    const std::vector<QStringList> expected{
        {"2", "Fresadora", "C", "N", "1992", "264/92", "1,37", money(740), money(2740)},
        {"3", "Carrinha", "C", "N", "1992", "264/92", "1,25", money(500), money(2500)},
        {"3", "Carrinha", "C", "N", "1998", "31/98", "1,1", money(250), money(2750)},
    };
    EXPECT_EQ(lines(r), expected);
    EXPECT_EQ(bands(r, BandKind::Summary).front(), (QStringList{"Total bens Reavaliados : ", money(1490)}));

    // Alphabetic: by account, then designation; the asset acquired in 2025 once the range reaches it.
    MapOptions alpha = options(ManagementMap::Revaluations);
    alpha.order = SelectionOrder::Alphabetic;
    alpha.acquisitionTo = QStringLiteral("2025");
    std::vector<int> codes;
    for (const QStringList& l : lines(print(ManagementMap::Revaluations, alpha)))
        codes.push_back(l.value(0).toInt());
    // Account 432 comes first, with "Anexo recente" before "Fresadora", then account 434's two
    // rows of "Carrinha".
    EXPECT_EQ(codes, (std::vector<int>{4, 2, 3, 3}));
}

TEST_P(ManagementMapPrinting, DisposalsMapTakesTheLastYearlyRowOfTheDisposalYear)
{
    // Asset 9 is not flagged as disposed and asset 10 was disposed in 2023, so neither prints.
    const Asset assets[] = {
        {7, "Viatura", "434", "20", 2350, 25, 8000, 7600, 400, 8000, "2019", "S", QDate(2024, 6, 15), 1000},
        {8, "Computador", "432", "10", 2450, 33.33, 900, 900, 0, 900, "2020", "S", QDate(2024, 3, 1), 250},
        {9, "Impressora", "432", "10", 2450, 20, 600, 120, 480, 600, "2021", "N", QDate(2024, 5, 5), 99},
        {10, "Vendida antes", "432", "10", 2450, 20, 600, 600, 0, 600, "2018", "S", QDate(2023, 5, 5), 50},
        {11, "Prejuízo", "432", "10", 2450, 20, 5000, 1000, 4000, 5000, "2022", "S", QDate(2024, 9, 9), 3500},
    };
    for (const Asset& a : assets)
        add(a);
    const Row rows[] = {
        {7, "2023", 1, 0, 25, 2000, 8000, 5000, 3000},
        {7, "2024", 3, 0, 25, 2600, 8000, 7600, 400},
        {7, "2024", 2, 0, 25, 2000, 8000, 7000, 1000},
        {8, "2023", 1, 0, 33.33, 300, 900, 900, 0}, // none in 2024
        {11, "2024", 1, 0, 20, 1000, 5000, 1000, 4000},
    };
    for (const Row& r : rows)
        add(r);

    const LaidOutReport r = print(ManagementMap::Disposals, options(ManagementMap::Disposals));
    const QStringList page = r.pageTexts(0);
    EXPECT_EQ(page.value(0), "Mapa de Alienações do Ano : ");
    EXPECT_EQ(page.value(1), "2024");
    EXPECT_FALSE(page.contains("Alienados : ")) << "the disposals map has no such criterion";
    // Account 432 prints before 434. The last amount is the disposal value less the net value: for
    // asset 11, 3500 less 4000 gives -500.
    const std::vector<QStringList> expected{
        // 250 without a row of 2024: nothing depreciated, the whole disposal value is gained.
        {"8", "Computador", "C", "N", "2450", "01/03/2024", money(250), money(0), money(0), money(0),
         money(250)},
        {"11", "Prejuízo", "C", "N", "2450", "09/09/2024", money(3500), money(1000), money(4000), money(5000),
         money(-500)},
        // 1 000 less the last row's 400.
        {"7", "Viatura", "C", "N", "2350", "15/06/2024", money(1000), money(7600), money(400), money(8000),
         money(600)},
    };
    EXPECT_EQ(lines(r), expected);
    // 4750 = 250 + 3500 + 1000, 8600 = 0 + 1000 + 7600, 4400 = 0 + 4000 + 400, 13000 = 0 + 5000 +
    // 8000 and 350 = 250 - 500 + 600.
    EXPECT_EQ(amounts(r, BandKind::Summary).front(), (std::vector<double>{4750, 8600, 4400, 13000, 350}));
    expectGeneralIsSumOfPartials(r);

    const LaidOutReport byCentre =
        print(ManagementMap::Disposals, options(ManagementMap::Disposals, SelectionBreak::CostCentre));
    EXPECT_EQ(byCentre.pageTexts(0).value(0), "Mapa de Alienações por C.Custo do Ano : ");
    EXPECT_EQ(
        bands(byCentre, BandKind::GroupHeader),
        (std::vector<QStringList>{{"Centro de Custo : ", "10", "Produção"}, {"Centro de Custo : ", "20"}}));
    // Centre 10 holds assets 8 and 11, so its gain is 250 - 500 = -250; centre 20 holds asset 7
    // alone.
    EXPECT_EQ(
        amounts(byCentre, BandKind::GroupFooter),
        (std::vector<std::vector<double>>{{3750, 1000, 4000, 5000, -250}, {1000, 7600, 400, 8000, 600}}));
}

TEST_P(ManagementMapPrinting, AnEmptySelectionPrintsTheFrameAndZeros)
{
    addDepreciationCompany(*this);
    for (const ManagementMapInfo& info : ManagementMaps::all()) {
        SCOPED_TRACE(info.key.toStdString());
        MapOptions o = options(info.map);
        // No asset has a code between 900 and 901, so every map selects nothing.
        o.criteria.codigoFrom = 900;
        o.criteria.codigoTo = 901;
        const LaidOutReport r = print(info.map, o);
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_FALSE(bands(r, BandKind::PageHeader).empty());
        // The column titles still print over an empty body.
        EXPECT_FALSE(bands(r, BandKind::ColumnHeader).front().isEmpty());
        EXPECT_TRUE(lines(r).empty());
        EXPECT_TRUE(bands(r, BandKind::GroupHeader).empty());
        const auto summary = amounts(r, BandKind::Summary);
        ASSERT_EQ(summary.size(), 1u);
        // The summary still carries its amounts, each of them zero.
        EXPECT_FALSE(summary.front().empty());
        for (double v : summary.front())
            EXPECT_EQ(v, 0.0);
        // The page header shows the code range selected.
        EXPECT_TRUE(bands(r, BandKind::PageHeader).front().contains("900"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ManagementMapPrinting, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
