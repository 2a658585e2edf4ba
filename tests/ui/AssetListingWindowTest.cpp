// The asset listing window TIMBF023 on a small company: first-activation defaults, the list re-sorted by the
// order and the break, the preview of each report against the listing's own print, rights, closing.
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "SrcRirivoderov/listings/ListingPrint.h"
#include "SrcRirivoderov/listings/ui/IMBP023.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/report/ui/ReportPreview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace formtesting;

namespace {

using F = SelectionField;

// The amounts of every band of a kind, in order.
std::vector<std::vector<double>> amounts(const LaidOutReport& r, BandKind kind)
{
    // One inner vector per band of the requested kind, in page order and then band order. A band
    // without numbers still adds an empty vector, so the result's size is the count of such bands.
    std::vector<std::vector<double>> out;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands) {
            if (b.kind != kind)
                continue;
            std::vector<double> l;
            // A band's primitives are a contiguous slice of its page's primitive array, starting
            // at firstPrimitive and primitiveCount long; the int index is cast to size_t to index
            // the vector.
            for (int i = 0; i < b.primitiveCount; ++i) {
                const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                // Only primitives flagged as carrying a number count, so texts on the same band
                // are skipped. A group footer of account 432 yields {4000, 3700}.
                if (prim.has(PagePrimitive::HasNumber))
                    l.push_back(prim.number);
            }
            out.push_back(l);
        }
    return out;
}

// The texts of every band but the page footer (which prints the time), page by page.
QStringList textsBeyondFooter(const LaidOutReport& r)
{
    QStringList l;
    // Texts are collected page by page and band by band, so comparing two results also compares
    // the order in which the texts were laid out.
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands)
            if (b.kind != BandKind::PageFooter)
                for (int i = 0; i < b.primitiveCount; ++i)
                    if (p.primitives[size_t(b.firstPrimitive + i)].isText())
                        l << p.primitives[size_t(b.firstPrimitive + i)].text;
    return l;
}

// The texts of every band of one kind across all pages. It is used with PageHeader, where the
// title can repeat on every page, so callers test with contains rather than equality.
QStringList texts(const LaidOutReport& r, BandKind kind)
{
    QStringList l;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands)
            if (b.kind == kind)
                for (int i = 0; i < b.primitiveCount; ++i)
                    if (p.primitives[size_t(b.firstPrimitive + i)].isText())
                        l << p.primitives[size_t(b.firstPrimitive + i)].text;
    return l;
}

// The first text of every detail band: the code each grouped listing's line starts with.
QList<int> printedCodes(const LaidOutReport& r)
{
    // Only detail bands with at least one primitive count. Their first text goes through toInt, so
    // a text that is not a number gives 0.
    QList<int> codes;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands)
            if (b.kind == BandKind::Detail && b.primitiveCount > 0)
                codes << p.primitives[size_t(b.firstPrimitive)].text.toInt();
    return codes;
}

// The pictures on each page.
std::vector<int> imagesPerPage(const LaidOutReport& r)
{
    // One entry per page, so the vector's size is also the page count: {1, 0, 0, 0} means four
    // pages with a picture on the first only.
    std::vector<int> out;
    for (const LaidOutPage& p : r.pages)
        out.push_back(
            int(std::count_if(p.primitives.begin(), p.primitives.end(), [](const PagePrimitive& prim) {
                return prim.kind == PagePrimitive::Kind::Image;
            })));
    return out;
}

// What one press of "&Imprimir" opened: the previewed report, if any.
std::optional<LaidOutReport> print(TIMBF023& window)
{
    // Stays empty when no visible ReportPreview became the active modal widget while the button's
    // click ran.
    std::optional<LaidOutReport> shown;
    // The click opens the preview modally and does not return until it closes. A timer running
    // inside that modal loop is what lets the test read the report and close it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Any other modal widget, or a preview not yet visible, is ignored until a later tick.
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        // Stopped before closing, so the handler cannot run again while the preview goes away.
        poll.stop();
        // The report is taken before close() is called.
        shown = preview->report();
        EXPECT_EQ(preview->parentWidget(), &window);
        preview->close();
    });
    poll.start();
    window.printButton()->click();
    // Ends polling in the case where the click returned without any preview having been found.
    poll.stop();
    return shown;
}

// The company of the working year 2008: four assets in use over two accounts and three cost centres, and a
// disposed one the listing's defaults leave out. Torno's photograph is in the folder photographs (when
// given), Balança's file is missing.
//   code design     account cc  value  to depreciate
//   1    Torno      432     20  1000   700
//   2    Fresadora  433     10  2000   1200
//   3    Balança    432     30  3000   3000
//   4    Carrinha   434     10  4000   3000   disposed
//   5    Prensa     433     20   500   0
void addCompany(FormSession& session, const QString& photographs = {})
{
    // PATHFOTO is the folder given, spliced into the statement with arg. The other values set the
    // starting year to 2000 and DIFPERC to 0.
    session.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC, PATHFOTO) VALUES (1, "
                                "'2000', 0, '%1')")
                     .arg(photographs));
    // The reference rows go through the gateway rather than raw SQL. The three accounts, of type
    // I, are the AGRUPACONTA values the assets use for the break by account.
    ReferenceTablesGateway reference(session.db());
    for (const auto& [conta, nome] : {std::pair{"432", "Equipamento básico"}, std::pair{"433", "Ferramentas"},
                                      std::pair{"434", "Transporte"}}) {
        RowValues r = reference.newRow(ReferenceTable::PLANOIDENT);
        r.set("ANO", "2008").set("CONTA", conta).set("NOME", QString::fromUtf8(nome)).set("TIPO", "I");
        ASSERT_TRUE(reference.insert(r)) << conta;
    }
    // Cost centres 10, 20 and 30 for 2008, matching the CCUSTO of the assets below.
    for (const auto& [codigo, design] :
         {std::pair{"10", "Produção"}, std::pair{"20", "Armazém"}, std::pair{"30", "Laboratório"}}) {
        RowValues r = reference.newRow(ReferenceTable::CCUSTO);
        r.set("ANO", "2008").set("CODIGO", codigo).set("DESIGN", QString::fromUtf8(design)).set("TIPO", "L");
        ASSERT_TRUE(reference.insert(r)) << codigo;
    }
    const struct
    {
        int codigo;
        const char* design;
        const char* conta;
        const char* ccusto;
        double valorActual, valAReint;
        bool disposed;
    } assets[] = {
        {1, "Torno", "432", "20", 1000, 700, false},    {2, "Fresadora", "433", "10", 2000, 1200, false},
        {3, "Balança", "432", "30", 3000, 3000, false}, {4, "Carrinha", "434", "10", 4000, 3000, true},
        {5, "Prensa", "433", "20", 500, 0, false},
    };
    // Every asset shares the same official code, rate, start of use, branch and supplier. Only the
    // account, cost centre, amounts, disposal and photograph differ.
    AssetGateway gateway(session.db());
    for (const auto& a : assets) {
        RowValues r = gateway.newRow(AssetGateway::records());
        r.set("CODIGO", a.codigo)
            .set("DESIGN", QString::fromUtf8(a.design))
            .set("TIPOIMOB", "C")
            .set("ESTADO", "N")
            .set("CODOFIC", 2005)
            .set("TAXAACTUAL", 10)
            .set("INIUTIL", QDate(2005, 3, 1))
            .set("SUCURSAL", 1)
            .set("FORNEC", "2211")
            .set("CCUSTO", a.ccusto)
            .set("AGRUPACONTA", a.conta)
            .set("REAVALIAVEL", "S")
            .set("TOTREINT", "N")
            .set("ALIENADO", a.disposed ? "S" : "N")
            .set("VALORACTUAL", a.valorActual)
            .set("VALAMORACUM", a.valorActual - a.valAReint)
            .set("VALAREINT", a.valAReint)
            .set("VALAQUI", a.valorActual)
            .set("ANOAQUI", "2006");
        // Only Carrinha gets a disposal date and value, alongside ALIENADO "S".
        if (a.disposed)
            r.set("DATALIENA", QDate(2008, 2, 10)).set("VALORALIENA", 1500);
        // Torno and Balança get photograph names, but SetUp writes only 1.Bmp, so Balança's name
        // points at no file.
        if (a.codigo == 1 || a.codigo == 3)
            r.set("NOMEFOTO", QStringLiteral("%1.Bmp").arg(a.codigo));
        // A failed ASSERT here returns only from addCompany, not from the test, so any later
        // assets are not inserted.
        ASSERT_TRUE(gateway.insert(r)) << a.codigo;
    }
}

// The codes a window's list holds, in its order.
QList<int> listed(const TIMBF023& w)
{
    QList<int> codes;
    DataSet& list = w.list();
    // A closed set gives an empty list instead of rows being read from it.
    if (!list.isOpen())
        return codes;
    for (int r = 0; r < list.rowCount(); ++r)
        codes << list.value(r, QStringLiteral("CODIGO")).toInt();
    return codes;
}

// Each test gets a fresh FormSession on the backend under test.
class ListingWindowTest : public ::testing::TestWithParam<Backend>
{
protected:
    ListingWindowTest() : session(GetParam()) {}

    void SetUp() override
    {
        // Empty Rights are the "every right" case of the rights test below, so the window opens
        // and shows "&Imprimir".
        session.grant(AssetListing::Program, {}, AssetListing::Chapter);
        ASSERT_TRUE(photographs.isValid());
        // A 40 by 30 picture saved as Torno's photograph in the folder the parameters point at.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(photographs.filePath(QStringLiteral("1.Bmp"))));
        // The company is seeded before the session opens.
        addCompany(session, photographs.path());
        ASSERT_TRUE(session.open());
    }

    std::unique_ptr<TIMBF023> open()
    {
        // The callback counts how often the window ends the application, so tests can prove it
        // never did.
        auto w =
            std::make_unique<TIMBF023>(*session.ctx, &session.dialogs, nullptr, [this] { ++terminations; });
        EXPECT_TRUE(showActive(*w));
        // Lets events queued by showing and activating the window run before the test reads it.
        QTest::qWait(20);
        return w;
    }

    // The options the listing starts with for this session. Print cases change only what their
    // window clicks change.
    ListingOptions defaults() const { return ListingOptions::defaults(session.ctx->session); }

    PortugueseLocale portuguese;
    QTemporaryDir photographs;
    FormSession session;
    int terminations = 0;
};

// The first activation puts the listing's options and criteria, opens its lookups and lists the assets in
// use by account, then by code.
TEST_P(ListingWindowTest, FirstActivationPutsTheListingsDefaultsAndListsByAccount)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Listagem de Bens"));
    EXPECT_EQ(w->objectName(), QStringLiteral("TIMBF023"));
    // True only when activation went through; the rights test ties it to the window not
    // terminating.
    ASSERT_TRUE(w->setUpDone());
    const struct
    {
        QAbstractButton* button;
        const char* text;
        bool checked;
    } options[] = {
        {w->orderButton(SelectionOrder::Numeric), "Ordem Númerica", true},
        {w->orderButton(SelectionOrder::Alphabetic), "Ordem Alfabética", false},
        {w->kindButton(ListingKind::Simple), "Listagem Simples", true},
        {w->kindButton(ListingKind::Complete), "Listagem Completa", false},
        {w->breakButton(SelectionBreak::Account), "Quebra por Conta", true},
        {w->breakButton(SelectionBreak::CostCentre), "Quebra por C.Custo", false},
        {w->photographBox(), "Imprime Fotografia?", false},
    };
    for (const auto& o : options) {
        SCOPED_TRACE(o.text);
        ASSERT_NE(o.button, nullptr);
        EXPECT_EQ(o.button->text(), QString::fromUtf8(o.text));
        EXPECT_EQ(o.button->isChecked(), o.checked);
    }
    // The official-code order has no button in this window.
    EXPECT_EQ(w->orderButton(SelectionOrder::OfficialCode), nullptr);

    AssetSelectionPanel* panel = w->criteriaPanel();
    EXPECT_EQ(panel->field(F::QuebraFrom)->text(), QStringLiteral("43"));
    EXPECT_EQ(panel->field(F::FornecTo)->text(), QStringLiteral("27999999999999999999"));
    EXPECT_EQ(panel->caption(F::IniUtilFrom)->text(), QStringLiteral("Inicio Util. a partir de  : "));
    EXPECT_EQ(panel->caption(F::TaxaFrom)->text(), QStringLiteral("Limite Taxas  : "));
    EXPECT_EQ(focused(), panel->field(F::CodigoFrom));

    // Account 432 holds 1 and 3 and account 433 holds 2 and 5, each by code. The disposed asset 4
    // is left out by the defaults.
    EXPECT_EQ(listed(*w), (QList<int>{1, 3, 2, 5}));
    QStringList titles;
    for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
        titles << w->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Código do Bem"), QStringLiteral("Designação do Bem"),
                           QStringLiteral("T.Imob"), QStringLiteral("T.Reint?"), QStringLiteral("Alien?")}));
    // Enter from the last criterion goes past the options to the list.
    panel->field(F::Alienado)->setFocus(Qt::OtherFocusReason);
    // Enter is sent to the focused widget, here the last criterion field.
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), w->grid());
    EXPECT_FALSE(w->printButton()->isHidden());
    EXPECT_EQ(w->printButton()->toolTip(), QStringLiteral("Imprimir Relatório"));
    TDTTABELAS& t = session.ctx->modules->tabelas;
    // The lookups opened by the first activation.
    for (DataSet* set : {&t.IMBPARGER, &t.CODOFIC, &t.SUCURSAL, &t.CCUSTO, &t.PARDES})
        EXPECT_TRUE(set->isOpen());
    w->close();
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(terminations, 0);
}

// Choosing an order or a break sorts the list again at once, so that the grouped listing never prints the
// groups of one break over rows sorted by the other; the kind and the photograph leave the list alone.
TEST_P(ListingWindowTest, ChoosingABreakOrAnOrderSortsTheListAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(TIMBF023&)> choose;
        QList<int> listed;
        int runs; // selections run by the choice
    };
    const std::vector<Case> cases = {
        // 10 holds 2, 20 holds 1 and 5, 30 holds 3.
        {"by cost centre",
         [](TIMBF023& w) { w.breakButton(SelectionBreak::CostCentre)->click(); },
         {2, 1, 5, 3},
         1},
        // 432: Balança before Torno; 433: Fresadora before Prensa.
        {"alphabetic by account",
         [](TIMBF023& w) { w.orderButton(SelectionOrder::Alphabetic)->click(); },
         {3, 1, 2, 5},
         1},
        {"alphabetic by cost centre",
         [](TIMBF023& w) {
             w.orderButton(SelectionOrder::Alphabetic)->click();
             w.breakButton(SelectionBreak::CostCentre)->click();
         },
         {2, 5, 1, 3},
         2},
        {"there and back",
         [](TIMBF023& w) {
             w.breakButton(SelectionBreak::CostCentre)->click();
             w.breakButton(SelectionBreak::Account)->click();
         },
         {1, 3, 2, 5},
         2},
        {"kind and photograph",
         [](TIMBF023& w) {
             w.kindButton(ListingKind::Complete)->click();
             w.photographBox()->click();
         },
         {1, 3, 2, 5},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        // The spy is made after open(), so the query run by the first activation is not counted.
        QSignalSpy ran(w->criteriaPanel(), &AssetSelectionPanel::queryRan);
        c.choose(*w);
        EXPECT_EQ(listed(*w), c.listed);
        EXPECT_EQ(w->grid()->model()->rowCount(), c.listed.size());
        // Each order or break click runs the query once, even when "there and back" ends with the
        // starting list. Kind and photograph run none.
        EXPECT_EQ(ran.count(), c.runs);
        w->close();
    }
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// "&Imprimir" previews the report of the kind and break chosen, as the listing's own print lays it out for
// the same options; a second press gives the same report again.
TEST_P(ListingWindowTest, PrintPreviewsTheChosenReportAsTheListingPrintsIt)
{
    struct Case
    {
        const char* name;
        std::function<void(TIMBF023&)> choose; // what the user does in the window
        std::function<void(ListingOptions&)> same;
        QString title;
        QList<int> codes;                        // the grouped listing's lines
        std::vector<std::vector<double>> groups; // its group totals
        std::vector<int> images;                 // the pictures on each page
    };
    // Group totals are value and amount to depreciate per group, without the disposed asset.
    // Account 432 gives 1000 + 3000 = 4000 and 700 + 3000 = 3700; 433 gives 2000 + 500 = 2500 and
    // 1200 + 0 = 1200. Cost centre 20 gives 1000 + 500 = 1500 and 700.
    const std::vector<Case> cases = {
        {"simple by account",
         [](TIMBF023&) {},
         [](ListingOptions&) {},
         QStringLiteral("Listagem de Bens do Ruvovovided (Quebra por Conta)"),
         {1, 3, 2, 5},
         {{4000, 3700}, {2500, 1200}},
         {0, 0}},
        {"simple by cost centre, alphabetic",
         [](TIMBF023& w) {
             w.breakButton(SelectionBreak::CostCentre)->click();
             w.orderButton(SelectionOrder::Alphabetic)->click();
         },
         [](ListingOptions& o) {
             o.breakBy = SelectionBreak::CostCentre;
             o.order = SelectionOrder::Alphabetic;
         },
         QStringLiteral("Listagem de Bens do Ruvovovided (Quebra p/ C.Custo)"),
         {2, 5, 1, 3},
         {{2000, 1200}, {1500, 700}, {3000, 3000}},
         {0, 0, 0}},
        // One page to an asset, in the order of the list: 1, 3, 2, 5.
        {"complete",
         [](TIMBF023& w) { w.kindButton(ListingKind::Complete)->click(); },
         [](ListingOptions& o) { o.kind = ListingKind::Complete; },
         QStringLiteral("Listagem de Bens do Ruvovovided"),
         {},
         {},
         {0, 0, 0, 0}},
        // Only Torno's file exists.
        {"complete with photograph",
         [](TIMBF023& w) {
             w.kindButton(ListingKind::Complete)->click();
             w.photographBox()->click();
         },
         [](ListingOptions& o) {
             o.kind = ListingKind::Complete;
             o.photograph = true;
         },
         QStringLiteral("Listagem de Bens do Ruvovovided"),
         {},
         {},
         {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        c.choose(*w);
        // The options handed to the listing's own print mirror the case's clicks in the window,
        // starting from the same defaults.
        ListingOptions same = defaults();
        c.same(same);
        // The reference report, laid out without the window, for the same options.
        const Expected<LaidOutReport> own = ListingPrint::print(*session.ctx, same);
        ASSERT_TRUE(own) << own.error().toStdString();
        // The second run checks that a second press gives the same report.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const std::optional<LaidOutReport> shown = print(*w);
            ASSERT_TRUE(shown.has_value());
            // This also checks the page count: four pages for the complete kind, one per listed
            // asset.
            EXPECT_EQ(imagesPerPage(*shown), c.images);
            const QStringList header = texts(*shown, BandKind::PageHeader);
            EXPECT_TRUE(header.contains(c.title)) << header.join('|').toStdString();
            // The page footer is left out because it prints the time, which can differ between the
            // two layouts.
            EXPECT_EQ(textsBeyondFooter(*shown), textsBeyondFooter(*own));
            // The complete kind has no grouped lines or group totals, so only pictures, title and
            // texts are compared.
            if (same.kind == ListingKind::Complete)
                continue;
            EXPECT_EQ(printedCodes(*shown), c.codes);
            const auto groups = amounts(*shown, BandKind::GroupFooter);
            ASSERT_EQ(groups.size(), c.groups.size());
            for (size_t g = 0; g < groups.size(); ++g) {
                ASSERT_EQ(groups[g].size(), c.groups[g].size()) << "group " << g;
                for (size_t i = 0; i < groups[g].size(); ++i)
                    EXPECT_NEAR(groups[g][i], c.groups[g][i], 0.005) << "group " << g << " column " << i;
            }
            const auto summary = amounts(*shown, BandKind::Summary);
            ASSERT_EQ(summary.size(), 1u);
            ASSERT_EQ(summary[0].size(), 2u);
            // The summary totals all four listed assets: 1000 + 2000 + 3000 + 500 = 6500, and 700
            // + 1200 + 3000 + 0 = 4900.
            EXPECT_NEAR(summary[0][0], 6500, 0.005);
            EXPECT_NEAR(summary[0][1], 4900, 0.005);
            // Besides the fixed numbers, the totals must equal the own print's exactly.
            EXPECT_EQ(groups, amounts(*own, BandKind::GroupFooter));
            EXPECT_EQ(summary, amounts(*own, BandKind::Summary));
        }
        w->close();
    }
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// Closing puts the shared asset set back to every asset, closed, and closes the lookups, the general
// parameters and the document types.
TEST_P(ListingWindowTest, ClosingPutsTheUnfilteredAssetQueryBack)
{
    TDTFILES& files = session.ctx->modules->files;
    TDTTABELAS& tables = session.ctx->modules->tabelas;
    auto w = open();
    // Changing the break runs a filtered query, so before closing the shared set's sql differs
    // from AllAssets, as the next check requires.
    w->breakButton(SelectionBreak::CostCentre)->click();
    ASSERT_TRUE(files.IMOBMAS.isOpen());
    EXPECT_NE(files.IMOBMAS.sql(), TDTFILES::AllAssets);
    w->closeButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(files.IMOBMAS.sql(), TDTFILES::AllAssets);
    // After closing, the asset files, the lookups, the general parameters and PARDES are all shut.
    for (DataSet* set : {&files.IMOBMAS, &files.IMOBAQUIS, &files.IMOBREINT, &tables.CODOFIC,
                         &tables.SUCURSAL, &tables.CCUSTO, &tables.IMBPARGER, &tables.PARDES})
        EXPECT_FALSE(set->isOpen());
    // The set put back selects every asset, the disposed one too, by code.
    ASSERT_TRUE(files.IMOBMAS.open().has_value());
    QList<int> codes;
    for (int r = 0; r < files.IMOBMAS.rowCount(); ++r)
        codes << files.IMOBMAS.value(r, QStringLiteral("CODIGO")).toInt();
    // The disposed asset 4 is included, and the rows come by code.
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5}));
    // Closed again, as the window's closing left the set.
    files.IMOBMAS.close();
}

INSTANTIATE_TEST_SUITE_P(Backends, ListingWindowTest, ::testing::ValuesIn(testBackends()), BackendName());

// Family B on the program "Listagem de Bens": no row or ACEDER "N" ends the application without a message;
// IMPRIMIR "N" hides "&Imprimir".
class ListingWindowRightsTest : public ::testing::TestWithParam<Backend>
{
};

TEST_P(ListingWindowRightsTest, FamilyBRightsDecideTheWindowAndItsPrintButton)
{
    const struct
    {
        const char* name;
        std::optional<Rights> rights;
        bool terminates;
        bool printShown;
    } cases[] = {
        {"every right", Rights{}, false, true},
        {"no printing", Rights{"S", "S", "S", "N"}, false, false},
        {"no access", Rights{"N", "S", "S", "S"}, true, false},
        {"no row", std::nullopt, true, false},
    };
    PortugueseLocale portuguese;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session per case, since each grants different rights or none.
        FormSession session(GetParam());
        // No grant at all leaves the program without a rights row.
        if (c.rights)
            session.grant(AssetListing::Program, *c.rights, AssetListing::Chapter);
        // No photograph folder is given; printing is not exercised here.
        addCompany(session);
        ASSERT_TRUE(session.open());
        int terminations = 0;
        TIMBF023 w(*session.ctx, &session.dialogs, nullptr, [&] { ++terminations; });
        EXPECT_TRUE(showActive(w));
        // A longer wait, so a termination triggered by the activation has time to reach the
        // callback.
        QTest::qWait(50);
        EXPECT_EQ(terminations, c.terminates ? 1 : 0);
        EXPECT_EQ(w.isVisible(), !c.terminates);
        // A terminated window shows no "&Imprimir" either, as the no-access and no-row cases
        // expect.
        EXPECT_EQ(!w.printButton()->isHidden(), c.printShown);
        EXPECT_EQ(w.setUpDone(), !c.terminates);
        w.close();
        // No case shows a message, the terminating ones included.
        EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ListingWindowRightsTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
