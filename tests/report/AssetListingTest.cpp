// The asset listing's three reports on a small company worked out by hand: the grouped listings' groups, one
// to a page, with their totals and general totals, the break column's empty values, the change of break,
// the empty selection, and the complete listing's pages with names, sums, details and photographs, read
// back from the laid-out pages on both engines.
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/listings/ListingPrint.h"
#include "tests/report/CompanyReportFixture.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <optional>

namespace {

// One asset record as the tests give it; what is left out is stored as the defaults select it.
struct Asset
{
    int codigo;
    const char* design;
    std::optional<const char*> conta;  // AGRUPACONTA; nullopt stores NULL
    std::optional<const char*> ccusto; // CCUSTO; nullopt stores NULL
    double valorActual, valAReint;
    const char* nomeFoto = nullptr;
};

class AssetListingPrinting : public CompanyReportFixture
{
protected:
    void SetUp() override
    {
        CompanyReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The session day falls in 2024, and the tests expect group and account names to come only
        // from the chart rows of "2024". That is why 434, named only under "2023", prints without
        // a name.
        ctx.session.chooseDay(QDate(2024, 12, 31));
        ReferenceTablesGateway reference(db->db());
        // The chart of the working year: two grouping accounts, a supplier (type L) and an account of
        // another type with the supplier's number range; 434 is named only in another year.
        for (const auto& [ano, conta, nome, tipo] :
             {std::tuple{"2024", "432", "Equipamento básico", "I"},
              std::tuple{"2024", "2211", "Ferragens Lda", "L"},
              std::tuple{"2024", "2212", "Conta geral", "I"}, std::tuple{"2024", "662", "Amortizações", "L"},
              std::tuple{"2023", "434", "Transporte de 2023", "I"}}) {
            RowValues r = reference.newRow(ReferenceTable::PLANOIDENT);
            r.set("ANO", ano).set("CONTA", conta).set("NOME", QString::fromUtf8(nome)).set("TIPO", tipo);
            ASSERT_TRUE(reference.insert(r)) << conta;
        }
        for (const auto& [ano, codigo, design] :
             {std::tuple{"2024", "10", "Produção"}, std::tuple{"2023", "20", "Armazém de 2023"}}) {
            RowValues r = reference.newRow(ReferenceTable::CCUSTO);
            r.set("ANO", ano).set("CODIGO", codigo).set("DESIGN", QString::fromUtf8(design));
            ASSERT_TRUE(reference.insert(r)) << codigo;
        }
        // Official code 2100 and branch 1 are the values every asset gets from add, so the
        // complete listing can print "2100 Máquinas" and "1 Guimarães" beside them.
        insert("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL) VALUES (?, ?, ?)",
               {2100, "Máquinas", 12.5});
        insert("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (?, ?)", {1, "Guimarães"});
    }

    // Each asset shares one set of fixed columns: supplier 2211, acquisition account 432, debit
    // account 662, official code 2100, branch 1. VALAQUI copies valorActual. Only the code,
    // design, break columns, amounts and photograph name vary.
    void add(const Asset& a)
    {
        AssetGateway assets(db->db());
        RowValues r = assets.newRow(AssetGateway::records());
        r.set("CODIGO", a.codigo)
            .set("DESIGN", QString::fromUtf8(a.design))
            .set("SIGLA", "MQ")
            .set("NROUNI", 2)
            .set("TIPOIMOB", "C")
            .set("ESTADO", "U")
            .set("CODOFIC", 2100)
            .set("TAXAACTUAL", 12.5)
            .set("INIUTIL", QDate(2005, 3, 1))
            .set("SUCURSAL", 1)
            .set("FORNEC", "2211")
            .set("REAVALIAVEL", "S")
            .set("TOTREINT", "N")
            .set("ALIENADO", "N")
            .set("POCAQUI", "432")
            .set("POCAMORDEB", "662")
            .set("VALORACTUAL", a.valorActual)
            .set("VALAREINT", a.valAReint)
            .set("VALAQUI", a.valorActual)
            .set("DATAULTAMOR", QDate(2023, 12, 31));
        // An empty text is stored as an empty text, never as NULL.
        const auto text = [](const char* t) { return *t ? QString::fromUtf8(t) : QStringLiteral(""); };
        // A nullopt skips set() entirely, so the column keeps whatever the gateway row holds; the
        // struct's comment says that is NULL. An engaged optional, even "", is written as text.
        if (a.conta)
            r.set("AGRUPACONTA", text(*a.conta));
        if (a.ccusto)
            r.set("CCUSTO", text(*a.ccusto));
        if (a.nomeFoto)
            r.set("NOMEFOTO", QString::fromUtf8(a.nomeFoto));
        // In a void helper, ASSERT_TRUE returns from add only, so the calling test carries on
        // after a failed insert and fails later on the listing's contents.
        ASSERT_TRUE(assets.insert(r)) << a.codigo;
    }

    // The hand-checked company: two assets in 432 (one in cost centre 20 between two of 10) and one in 434.
    void addCompany()
    {
        // The amounts are chosen so the totals can be checked by hand. Account 432 gets
        // 1000+2000=3000 current and 700+1200=1900 to reintegrate. Account 434 gets 3000 and 2000.
        // The general totals are 6000 and 3900.
        add({1, "Torno", "432", "10", 1000, 700});
        add({2, "Fresadora", "432", "20", 2000, 1200});
        add({3, "Carrinha", "434", "10", 3000, 2000});
    }

    ListingOptions options(ListingReport report) const
    {
        // The options come from the session, so their default criteria follow the working day
        // chosen in SetUp.
        return ListingOptions::forReport(report, ctx.session);
    }

    LaidOutReport print(const ListingOptions& o) { return succeeded(ListingPrint::print(ctx, o)); }

    // The printings of one kind of band, each as its non-empty texts, or as its amounts.
    static std::vector<QStringList> bands(const LaidOutReport& r, BandKind kind)
    {
        // The walk goes through pages in order and bands in page order. Each band owns the
        // contiguous slice primitives[firstPrimitive, firstPrimitive+primitiveCount) of its page.
        std::vector<QStringList> out;
        for (const LaidOutPage& p : r.pages)
            for (const PlacedBand& b : p.bands) {
                if (b.kind != kind)
                    continue;
                QStringList l;
                for (int i = 0; i < b.primitiveCount; ++i) {
                    const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                    // Empty texts are dropped, so a missing name shortens the list instead of
                    // leaving a gap. For example, the header for 434 reads {"Conta Nº : ", "434"}.
                    if (prim.isText() && !prim.text.isEmpty())
                        l << prim.text;
                }
                out.push_back(l);
            }
        return out;
    }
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
                    // Only primitives that carry a number are kept, so captions drop out. A footer
                    // printed as {"Totais : ", 3000, 1900} becomes {3000, 1900}, independent of
                    // the currency text.
                    if (prim.has(PagePrimitive::HasNumber))
                        l.push_back(prim.number);
                }
                out.push_back(l);
            }
        return out;
    }
    // The page each printing of a kind of band lands on.
    static std::vector<int> pagesOf(const LaidOutReport& r, BandKind kind)
    {
        std::vector<int> out;
        for (const LaidOutPage& p : r.pages)
            for (const PlacedBand& b : p.bands)
                if (b.kind == kind)
                    out.push_back(p.number);
        return out;
    }
    static int images(const LaidOutPage& p)
    {
        // Only image primitives are counted, so a page's texts and lines never affect the
        // photograph count.
        return int(std::count_if(p.primitives.begin(), p.primitives.end(), [](const PagePrimitive& prim) {
            return prim.kind == PagePrimitive::Kind::Image;
        }));
    }

    // Expected amounts go through the same formatter the report uses, so the tests do not depend
    // on the locale's currency format.
    static QString money(double v) { return ValueFormatter().currency(v); }
};

TEST_P(AssetListingPrinting, ByAccountEachGroupHasItsPageAndTotalsAndTheGeneralTotalsAreTheirSum)
{
    addCompany();
    const LaidOutReport r = print(options(ListingReport::Account));
    // One page per group: 432 on page 1 and 434 on page 2.
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.title, "Listagem de Bens do Ruvovovided (Quebra por Conta)");
    // Names from the chart of the working year only.
    EXPECT_EQ(
        bands(r, BandKind::GroupHeader),
        (std::vector<QStringList>{{"Conta Nº : ", "432", "Equipamento básico"}, {"Conta Nº : ", "434"}}));
    EXPECT_EQ(pagesOf(r, BandKind::GroupHeader), (std::vector<int>{1, 2}));
    EXPECT_EQ(pagesOf(r, BandKind::Detail), (std::vector<int>{1, 1, 2}));
    // The first detail line belongs to asset 1. Its rate comes from ValueFormatter::number and its
    // two amounts from currency, matching how the report formats them.
    EXPECT_EQ(lines(r).front(),
              (QStringList{"1", "Torno", "C", "2", "U", "N", "N", "S", "2211", "2100", "1", "01/03/2005",
                           ValueFormatter().number(12.5), money(1000), money(700), "31/12/2023"}));
    EXPECT_EQ(bands(r, BandKind::GroupFooter),
              (std::vector<QStringList>{{"Totais : ", money(3000), money(1900)},
                                        {"Totais : ", money(3000), money(2000)}}));
    EXPECT_EQ(bands(r, BandKind::Summary),
              (std::vector<QStringList>{{"Totais Gerais : ", money(6000), money(3900)}}));
    // The general totals print once, on the last page, after the last group's footer.
    EXPECT_EQ(pagesOf(r, BandKind::Summary), (std::vector<int>{2}));

    // Every page: the title, the order and every criterion in the header; company, page and legend below.
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const QStringList texts = r.pageTexts(page);
        EXPECT_EQ(texts.value(0), "Listagem de Bens do Ruvovovided (Quebra por Conta)");
        // Each criterion's caption must appear on every page, not just the first, because the page
        // header repeats.
        for (const char* text : {"Ordenação : ",
                                 "Numérica",
                                 "Do Bem Nº :",
                                 "Do Cod.Ofic. :",
                                 "Da Sucursal :",
                                 "Do Fornec. :",
                                 "27999999999999999999",
                                 "Do C.Custo :",
                                 "Taxa de : ",
                                 "Conta Quebra de : ",
                                 "43",
                                 "Tipo Imob. : ",
                                 "Reavaliáveis : ",
                                 "Tot.Reinteg(s) : ",
                                 "Estado : ",
                                 "Alienados : ",
                                 "Observações",
                                 "T.I",
                                 "Tipo de Ruvovovided",
                                 "Und",
                                 "Nrº de Unidades",
                                 "Est",
                                 "Estado dos Bens",
                                 "T.Rei",
                                 "Totalmente Reintegrados?",
                                 "Alie.",
                                 "Alienado?",
                                 "Rea",
                                 "Bens Reavaliáveis",
                                 "Empresa : Açores & Madeira, Lda."})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
        // Page numbers count from 1, hence page + 1.
        EXPECT_TRUE(texts.contains(QStringLiteral("Página : %1").arg(page + 1)));
    }
}

TEST_P(AssetListingPrinting, ByCostCentreTheRowsComeByCostCentreSoNoGroupRepeats)
{
    addCompany();
    // Assets 1, 2, 3 lie in cost centres 10, 20, 10: in code order alone 10 would open twice.
    ListingOptions o = options(ListingReport::Account);
    // Only the break changes here; report() is then expected to follow from the break and yield
    // CostCentre.
    o.breakBy = SelectionBreak::CostCentre;
    ASSERT_EQ(o.report(), ListingReport::CostCentre);
    // Both orders are checked, because the grouping must come first either way and the order
    // applies only within a group.
    for (SelectionOrder order : {SelectionOrder::Numeric, SelectionOrder::Alphabetic}) {
        SCOPED_TRACE(int(order));
        o.order = order;
        const LaidOutReport r = print(o);
        EXPECT_EQ(r.title, "Listagem de Bens do Ruvovovided (Quebra p/ C.Custo)");
        EXPECT_EQ(bands(r, BandKind::GroupHeader),
                  (std::vector<QStringList>{{"Centro de Custo : ", "10", "Produção"},
                                            {"Centro de Custo : ", "20"}}));
        std::vector<int> codes;
        for (const QStringList& l : lines(r))
            codes.push_back(l.value(0).toInt());
        // Within cost centre 10: Torno before Carrinha by number, Carrinha first by name.
        EXPECT_EQ(codes,
                  (order == SelectionOrder::Numeric ? std::vector<int>{1, 3, 2} : std::vector<int>{3, 1, 2}));
        EXPECT_EQ(pagesOf(r, BandKind::Detail), (std::vector<int>{1, 1, 2}));
        // Cost centre 10 holds assets 1 and 3: 1000+3000=4000 and 700+2000=2700. Cost centre 20
        // holds asset 2 alone: 2000 and 1200.
        EXPECT_EQ(amounts(r, BandKind::GroupFooter),
                  (std::vector<std::vector<double>>{{4000, 2700}, {2000, 1200}}));
        EXPECT_EQ(amounts(r, BandKind::Summary), (std::vector<std::vector<double>>{{6000, 3900}}));
        EXPECT_TRUE(r.pageTexts(0).contains(order == SelectionOrder::Numeric ? "Numérica" : "Alfabética"));
    }
}

TEST_P(AssetListingPrinting, AnEmptyBreakValueFormsItsOwnGroupAndANullOneIsNotSelected)
{
    addCompany();
    // Assets 4 to 7 add an empty and a NULL value to each break column; the cases below trace
    // which of them are listed.
    add({4, "Sem centro", "432", "", 100, 50});
    add({5, "Centro nulo", "432", std::nullopt, 200, 80});
    add({6, "Sem conta", "", "10", 400, 300});
    add({7, "Conta nula", std::nullopt, "10", 800, 600});
    const struct
    {
        SelectionBreak breakBy;
        const char* quebraFrom;
        std::vector<QString> groups;
        std::vector<int> codes;
    } cases[] = {
        // Cost centre: "" lies in the default range from "", NULL in none (so 5 is never listed); 6 has no
        // account in the default range.
        {SelectionBreak::CostCentre, "43", {"", "10", "20"}, {4, 1, 3, 2}},
        // Account: "" only once the range starts at ""; NULL never.
        {SelectionBreak::Account, "43", {"432", "434"}, {1, 2, 4, 3}},
        {SelectionBreak::Account, "", {"", "432", "434"}, {6, 1, 2, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.breakBy)) + " from \"" + c.quebraFrom + "\"");
        ListingOptions o = options(ListingReport::Account);
        o.breakBy = c.breakBy;
        // quebraFrom is the start of the break range. Lowering it from "43" to "" is what lets the
        // account "" of asset 6 in.
        o.criteria.quebraFrom = QString::fromLatin1(c.quebraFrom);
        const LaidOutReport r = print(o);
        std::vector<QString> groups;
        for (const QStringList& header : bands(r, BandKind::GroupHeader))
            groups.push_back(header.size() > 1 ? header.at(1) : QString());
        EXPECT_EQ(groups, c.groups);
        std::vector<int> codes;
        for (const QStringList& l : lines(r))
            codes.push_back(l.value(0).toInt());
        EXPECT_EQ(codes, c.codes);
        // The listing starts a page per group, so three groups make three pages.
        EXPECT_EQ(r.pageCount(), int(c.groups.size()));
        // The general totals are the sum of the groups'.
        std::vector<double> sum(2, 0.0);
        // In the cost-centre case: "" gives 100/50, 10 gives 4000/2700 and 20 gives 2000/1200,
        // summing to 6100 and 3950. at() throws if a footer lacks a number.
        for (const auto& totals : amounts(r, BandKind::GroupFooter))
            for (size_t i = 0; i < 2; ++i)
                sum[i] += totals.at(i);
        EXPECT_EQ(amounts(r, BandKind::Summary).front(), sum);
    }
}

TEST_P(AssetListingPrinting, AnEmptySelectionPrintsTheHeaderAndZeroGeneralTotals)
{
    addCompany();
    for (ListingReport report :
         {ListingReport::Complete, ListingReport::Account, ListingReport::CostCentre}) {
        SCOPED_TRACE(int(report));
        ListingOptions o = options(report);
        // No asset has a code from 900 to 901, so the selection is empty while the range still
        // prints in the header.
        o.criteria.codigoFrom = 900;
        o.criteria.codigoTo = 901;
        const LaidOutReport r = print(o);
        // An empty selection still produces one page, carrying the header and footer.
        ASSERT_EQ(r.pageCount(), 1);
        const QStringList header = bands(r, BandKind::PageHeader).front();
        EXPECT_TRUE(header.front().startsWith("Listagem de Bens do Ruvovovided"));
        EXPECT_TRUE(header.contains("900") && header.contains("901"));
        EXPECT_TRUE(lines(r).empty());
        EXPECT_TRUE(bands(r, BandKind::GroupHeader).empty());
        EXPECT_TRUE(bands(r, BandKind::PageFooter).front().contains("Empresa : Açores & Madeira, Lda."));
        // The complete listing has no general totals band. The grouped listings print it with two
        // zero amounts.
        if (report == ListingReport::Complete) {
            EXPECT_TRUE(bands(r, BandKind::Summary).empty());
        } else {
            EXPECT_EQ(bands(r, BandKind::Summary),
                      (std::vector<QStringList>{{"Totais Gerais : ", money(0), money(0)}}));
        }
    }
}

TEST_P(AssetListingPrinting, TheCompleteListingPrintsEachAssetOnItsOwnPageWithNamesSumsAndDetails)
{
    addCompany();
    AssetGateway assets(db->db());
    // Asset 1: two movements and two history rows; asset 3: one movement and none.
    const struct
    {
        int codigo;
        QDate data;
        int codDes;
        const char* diario;
        int docNro;
        const char* descri;
        double liquido, ivaDed, ivaNDed;
    } movements[] = {
        {1, QDate(2005, 3, 1), 1, "FC", 17, "Factura", 1000, 230, 0},
        {1, QDate(2006, 5, 2), 2, "FC", 31, "Nota de débito", 200, 0, 46},
        {3, QDate(2006, 1, 9), 1, "FC", 5, "Factura", 3000, 690, 0},
    };
    // Movements are keyed by asset code. Asset 2 gets none, and that shows in the sub-detail
    // bands, which come only from pages 1 and 3.
    for (const auto& m : movements) {
        RowValues r = assets.newRow(AssetGateway::movements());
        r.set("CODIGO", m.codigo)
            .set("DATA", m.data)
            .set("CODDES", m.codDes)
            .set("DIARIO", m.diario)
            .set("DOCNRO", m.docNro)
            .set("CODDESCRI", QString::fromUtf8(m.descri))
            .set("VALLIQUIDO", m.liquido)
            .set("VALIVADED", m.ivaDed)
            .set("VALIVANDED", m.ivaNDed);
        ASSERT_TRUE(assets.insert(r));
    }
    // Both history rows belong to asset 1. The "2023" row's empty legislation text is dropped by
    // bands, so its expected row has six texts against seven for "2024".
    for (const auto& [ano, taxa, exerc, acum, liq, descri] :
         {std::tuple{"2023", 12.5, 150.0, 150.0, 1050.0, ""},
          std::tuple{"2024", 12.5, 150.0, 300.0, 900.0, "31/98"}}) {
        RowValues r = assets.newRow(AssetGateway::history());
        r.set("CODIGO", 1)
            .set("ANO", ano)
            .set("DETAIL", 1)
            .set("NORMLEG", 0)
            .set("EXERC_TAXA", taxa)
            .set("EXERC_VALOR", exerc)
            .set("ACUM_VALOR", acum)
            .set("ACUM_VALLIQ", liq)
            .set("VALORACTUAL", 1200.0)
            .set("NORMLEG_DESCRI", descri);
        ASSERT_TRUE(assets.insert(r));
    }

    // Asset 3's supplier account exists in the chart, but not as a supplier (type "L").
    insert("UPDATE IMBIMOBMAS SET FORNEC = '2212' WHERE CODIGO = 3", {});

    const LaidOutReport r = print(options(ListingReport::Complete));
    EXPECT_EQ(r.title, "Listagem de Bens do Ruvovovided");
    // Break by account, then by number: 432 (1, 2), then 434 (3); each asset opens a page.
    ASSERT_EQ(r.pageCount(), 3);
    const std::vector<QStringList> cards = bands(r, BandKind::Detail);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(pagesOf(r, BandKind::Detail), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cards[0].mid(0, 3), (QStringList{"Código do Bem : ", "1", "Torno"}));
    EXPECT_EQ(cards[1].mid(0, 3), (QStringList{"Código do Bem : ", "2", "Fresadora"}));
    EXPECT_EQ(cards[2].mid(0, 3), (QStringList{"Código do Bem : ", "3", "Carrinha"}));
    // A caption followed by what it prints, on asset 1's page.
    const QStringList& card = cards[0];
    const auto after = [&card](const char* caption, int n = 1) {
        const qsizetype at = card.indexOf(QString::fromUtf8(caption));
        return at < 0 ? QStringList{QStringLiteral("<none>")} : card.mid(at + 1, n);
    };
    EXPECT_EQ(after("Tipo Ruvovovided : "), QStringList{"Corpóreo"});
    EXPECT_EQ(after("Estado : "), QStringList{"Usado"});
    EXPECT_EQ(after("Reavaliável : "), QStringList{"Sim"});
    EXPECT_EQ(after("Alienado? : "), QStringList{"Não"});
    EXPECT_EQ(after("Nº de Unidades : "), QStringList{"2"});
    // Supplier of type L; account names of any type from "42"; cost centre and official code named.
    EXPECT_EQ(after("Fornecedor : ", 2), (QStringList{"2211", "Ferragens Lda"}));
    EXPECT_EQ(after("Código Oficial : ", 2), (QStringList{"2100", "Máquinas"}));
    EXPECT_EQ(after("Sucursal : ", 2), (QStringList{"1", "Guimarães"}));
    EXPECT_EQ(after("C.Custo : ", 2), (QStringList{"10", "Produção"}));
    EXPECT_EQ(after("Quebra Relatórios : ", 2), (QStringList{"432", "Equipamento básico"}));
    EXPECT_EQ(after("POC - Aquisição  : ", 2), (QStringList{"432", "Equipamento básico"}));
    EXPECT_EQ(after("POC-Amortiz. (Deb)  : ", 2), (QStringList{"662", "Amortizações"}));
    // The acquisition box sums asset 1's movements only.
    EXPECT_EQ(after("Valor Líquido : "), QStringList{money(1200)});
    EXPECT_EQ(after("IVA Dedutível : "), QStringList{money(230)});
    EXPECT_EQ(after("IVA não Dedutível : "), QStringList{money(46)});
    // This is the asset's own VALORACTUAL of 1000, not the 1200 held in the history rows.
    EXPECT_EQ(after("Valor Actual do Bem : "), QStringList{money(1000)});
    EXPECT_EQ(after("Por Reintegrar : "), QStringList{money(700)});
    EXPECT_EQ(after("Data Iní.Utilização : "), QStringList{"01/03/2005"});

    // Asset 3 in 434, named in another year only: no name; its sums are its own.
    const auto nameOf3 = cards[2].indexOf("Quebra Relatórios : ");
    ASSERT_GE(nameOf3, 0);
    EXPECT_EQ(cards[2].value(nameOf3 + 1), "434");
    // With no name, the text after the code is already the next caption.
    EXPECT_EQ(cards[2].value(nameOf3 + 2), "POC - Aquisição  : ");
    EXPECT_EQ(cards[2].value(cards[2].indexOf("Valor Líquido : ") + 1), money(3000));
    const auto supplierOf3 = cards[2].indexOf("Fornecedor : ");
    ASSERT_GE(supplierOf3, 0);
    // Supplier 2212 exists in the chart but is not of type "L", so no name follows its code.
    EXPECT_EQ(cards[2].mid(supplierOf3 + 1, 2), (QStringList{"2212", "Código Oficial : "}));

    // Movements and history rows, under their titles, each on its asset's page.
    const std::vector<QStringList> details = bands(r, BandKind::SubDetail);
    const std::vector<QStringList> expected{
        {"01/03/2005", "FC", "17", "1", "Factura", money(1000), money(230), money(0)},
        {"02/05/2006", "FC", "31", "2", "Nota de débito", money(200), money(0), money(46)},
        {"2023", ValueFormatter().number(12.5), money(150), money(150), money(1050), money(1200)},
        {"2024", ValueFormatter().number(12.5), money(150), money(300), money(900), money(1200), "31/98"},
        {"09/01/2006", "FC", "5", "1", "Factura", money(3000), money(690), money(0)},
    };
    EXPECT_EQ(details, expected);
    // Asset 1's two movements and two history rows land on page 1, and asset 3's movement on page
    // 3.
    EXPECT_EQ(pagesOf(r, BandKind::SubDetail), (std::vector<int>{1, 1, 1, 1, 3}));
    const std::vector<QStringList> titles = bands(r, BandKind::SubDetailHeader);
    // Both titles print on each of the three pages, which makes six, even for asset 2 with nothing
    // under them.
    ASSERT_EQ(titles.size(), 6u) << "both lists' titles on every asset's page, also when empty";
    EXPECT_EQ(titles[0], (QStringList{"Data", "Diário", "Doc. Nº", "Tipo de Documento", "Valor Líquido",
                                      "Val. Iva Dedutível", "Val. Iva não Dedutível"}));
    EXPECT_EQ(titles[1], (QStringList{"Ano", "Taxa", "Val.Exercício", "Amort.Acum.", "Valor Líquido",
                                      "Valor Actual", "Legislação"}));
    // No legend on the complete listing; company and page on each.
    EXPECT_FALSE(r.pageTexts(0).contains("Observações"));
    // Page 3 exists and carries its own number.
    EXPECT_TRUE(r.pageTexts(2).contains("Página : 3"));
}

TEST_P(AssetListingPrinting, APhotographPrintsOnlyWhenAskedAndItsFileExists)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // Only 1.Bmp and 3.Bmp are written. Asset 2 names a file that does not exist, and asset 4
    // names none.
    ASSERT_TRUE(picture.save(folder.filePath("1.Bmp")));
    ASSERT_TRUE(picture.save(folder.filePath("3.Bmp")));
    GeneralParameters parameters;
    // The photograph folder is read from the general parameters, so it is stored before printing.
    parameters.pathFoto = folder.path();
    ASSERT_TRUE(ParametersGateway::insert(db->db(), parameters));
    // Asset 2's file is missing: its page must not keep asset 1's photograph.
    add({1, "Torno", "432", "10", 1000, 700, "1.Bmp"});
    add({2, "Fresadora", "432", "10", 2000, 1200, "2.Bmp"});
    add({3, "Carrinha", "432", "10", 3000, 2000, "3.Bmp"});
    add({4, "Sem fotografia", "432", "10", 500, 100});

    ListingOptions o = options(ListingReport::Complete);
    for (bool photograph : {true, false}) {
        SCOPED_TRACE(photograph);
        o.photograph = photograph;
        const LaidOutReport r = print(o);
        // The complete listing gives each of the four assets a page, whether or not photographs
        // are asked for.
        ASSERT_EQ(r.pageCount(), 4);
        std::vector<int> perPage;
        for (const LaidOutPage& p : r.pages)
            perPage.push_back(images(p));
        // With photographs on, only pages 1 and 3 show one, since their files exist. With them
        // off, no page has an image.
        EXPECT_EQ(perPage, (photograph ? std::vector<int>{1, 0, 1, 0} : std::vector<int>{0, 0, 0, 0}));
    }
}

TEST_P(AssetListingPrinting, RefusesOptionsTheListingDoesNotHaveAndMissingParameters)
{
    ListingOptions o = options(ListingReport::Account);
    // The listing accepts only numeric or alphabetic order, so an official-code order must come
    // back as an error, not a report.
    o.order = SelectionOrder::OfficialCode;
    const Expected<LaidOutReport> byOfficialCode = ListingPrint::print(ctx, o);
    ASSERT_FALSE(byOfficialCode.has_value());
    EXPECT_EQ(byOfficialCode.error(), "A Listagem de Bens ordena por número ou alfabeticamente.");
    o = options(ListingReport::Account);
    // A listing with no break is refused as well, with its own message.
    o.breakBy = SelectionBreak::None;
    const Expected<LaidOutReport> unbroken = ListingPrint::print(ctx, o);
    ASSERT_FALSE(unbroken.has_value());
    EXPECT_EQ(unbroken.error(), "A Listagem de Bens agrupa por conta ou por centro de custo.");

    // No general parameters row has been stored in this test, so the check must fail.
    const Expected<void> missing = ListingPrint::checkParameters(db->db());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Parâmetros Gerais Inexistentes ...");
    // A default-constructed parameters row is enough for the check to pass.
    ASSERT_TRUE(ParametersGateway::insert(db->db(), GeneralParameters{}));
    EXPECT_TRUE(ListingPrint::checkParameters(db->db()));
}

// Every TEST_P runs once per backend from testBackends(), and BackendName names each instance.
INSTANTIATE_TEST_SUITE_P(Backends, AssetListingPrinting, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
