// The management maps' windows on a small company: first-activation defaults, the year checks, the list
// re-sorted by the options, the preview against the maps' own print, rights, missing parameters, closing,
// and the main window's four entries.
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "SrcRirivoderov/maps/ui/IMBP032.h"
#include "SrcRirivoderov/maps/ui/IMBP033.h"
#include "SrcRirivoderov/maps/ui/IMBP034.h"
#include "SrcRirivoderov/maps/ui/IMBP035.h"
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/report/ui/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace formtesting;

namespace {

using F = SelectionField;
const QString InvalidYear = QStringLiteral("Ano Inválido ... <ENTER)");
const QString InvalidRange = QStringLiteral("Limites Anual Inválido ... <ENTER)");
const QString NoParameters = QStringLiteral("Parâmetros Gerais Inexistentes ...");

using WindowFactory =
    std::function<std::unique_ptr<ManagementMapWindow>(AppContext&, Dialogs*, std::function<void()>)>;

template <class Window> WindowFactory factory()
{
    // Each factory hands the window the test's context, its dialogs and the termination callback,
    // with nullptr in the third constructor argument. open() passes a callback that counts calls
    // in `terminations`, so a test can see whether a window ended the application.
    return [](AppContext& ctx, Dialogs* dialogs, std::function<void()> terminate) {
        return std::make_unique<Window>(ctx, dialogs, nullptr, std::move(terminate));
    };
}

// The four windows: class, map, menu action.
struct WindowKind
{
    // Class name of the window. The tests compare it with objectName() and with
    // metaObject()->className(), and use it as the trace label in loops.
    const char* form;
    ManagementMap map;
    // Object name of the processing-menu entry that TIMBFMENU::action() looks up to open this
    // window.
    const char* action;
    WindowFactory make;
};

// Built once on first call and kept for the whole run, so the returned reference stays valid.
// Every loop over the four windows runs in this order.
const std::vector<WindowKind>& windowKinds()
{
    static const std::vector<WindowKind> kinds = {
        {"TIMBF032", ManagementMap::Depreciation, "PROC002", factory<TIMBF032>()},
        {"TIMBF033", ManagementMap::Acquisitions, "PROC003", factory<TIMBF033>()},
        {"TIMBF034", ManagementMap::Revaluations, "PROC004", factory<TIMBF034>()},
        {"TIMBF035", ManagementMap::Disposals, "PROC005", factory<TIMBF035>()},
    };
    return kinds;
}

const WindowKind& kindOf(ManagementMap map)
{
    // Linear search over the four kinds. A map with no entry throws, so the test fails with an
    // exception instead of using a wrong window.
    for (const WindowKind& k : windowKinds())
        if (k.map == map)
            return k;
    throw std::logic_error("no window for the map");
}

// The amounts of every band of a kind, in order.
std::vector<std::vector<double>> amounts(const LaidOutReport& r, BandKind kind)
{
    // One inner vector per band of the given kind, in page and band order. Only primitives flagged
    // HasNumber are taken, so text is skipped and a "column i" in the tests counts numbers only.
    // For example, a summary band holding captions and four amounts yields one vector of four.
    std::vector<std::vector<double>> out;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands) {
            if (b.kind != kind)
                continue;
            std::vector<double> l;
            for (int i = 0; i < b.primitiveCount; ++i) {
                // A band's primitives are a run inside its page's own array, starting at
                // firstPrimitive, so the index is taken relative to that page.
                const PagePrimitive& prim = p.primitives[size_t(b.firstPrimitive + i)];
                if (prim.has(PagePrimitive::HasNumber))
                    l.push_back(prim.number);
            }
            // A band with no numbers still adds an empty vector. The outer size therefore stays
            // the number of bands, which lets the tests assert exactly one summary band.
            out.push_back(l);
        }
    return out;
}

// The first text of every detail band: the code each printed line starts with.
QList<int> printedCodes(const LaidOutReport& r)
{
    // Only the first primitive of each detail band is read; bands with no primitives are skipped.
    // toInt() gives 0 for text that is not a number, so such a line would show up as code 0.
    QList<int> codes;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands)
            if (b.kind == BandKind::Detail && b.primitiveCount > 0)
                codes << p.primitives[size_t(b.firstPrimitive)].text.toInt();
    return codes;
}

QStringList texts(const LaidOutReport& r, BandKind kind)
{
    // All text primitives of all bands of the kind, flattened into one list across pages. Band
    // boundaries are lost, so callers either check membership or compare the whole list with
    // another report.
    QStringList l;
    for (const LaidOutPage& p : r.pages)
        for (const PlacedBand& b : p.bands)
            if (b.kind == kind)
                for (int i = 0; i < b.primitiveCount; ++i)
                    if (p.primitives[size_t(b.firstPrimitive + i)].isText())
                        l << p.primitives[size_t(b.firstPrimitive + i)].text;
    return l;
}

// What one press of "&Imprimir" opened: the previewed report, if any.
std::optional<LaidOutReport> print(ManagementMapWindow& window)
{
    // The preview is found as the active modal widget, so the timer has to fire while click() is
    // still inside it. Each 10 ms tick checks for a visible ReportPreview, copies its report,
    // checks that the window is its parent and closes it, which lets click() return. If the press
    // is refused and no preview opens, click() returns and `shown` stays empty.
    std::optional<LaidOutReport> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        // Stopping first keeps a later tick from reading the preview again while it is closing.
        poll.stop();
        shown = preview->report();
        EXPECT_EQ(preview->parentWidget(), &window);
        preview->close();
    });
    poll.start();
    window.printButton()->click();
    // Stopped once more after click() returns, covering the case where no preview ever appeared.
    poll.stop();
    return shown;
}

// The company: five assets over three accounts and three cost centres, two of them disposed (one in the
// working year 2008), yearly rows of 2008 for three and revaluation rows for three.
//   code design     account cc  off.code value  acq.year disposed
//   1    Torno      432     20  2005     1000   2008     -
//   2    Fresadora  433     10  2005     2000   2007     -
//   3    Balança    432     30  2010     3000   2008     -
//   4    Carrinha   434     10  2300     4000   2006     10/02/2008 for 1500
//   5    Prensa     433     20  2005      500   2005     01/06/2007 for 100
class MapWindowTest : public ::testing::TestWithParam<Backend>
{
protected:
    // The fixture is run once per backend, and each run gets its own session.
    MapWindowTest() : session(GetParam()) {}

    void SetUp() override
    {
        // Rights are granted before the session opens, one row per map program. rights() is
        // virtual so derived fixtures can change them, and a nullopt grants no row at all.
        for (const ManagementMapInfo& info : ManagementMaps::all())
            if (const std::optional<Rights> r = rights(info.map))
                session.grant(info.program, *r, ManagementMaps::Chapter);
        // withParameters is read here, after the constructor. A derived fixture must therefore set
        // it in its own constructor, as MapWindowNoParametersTest does.
        if (withParameters)
            session.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC) VALUES (1, "
                                        "'2000', 0)"));
        addCompany();
        // The session is opened only after the rights, parameters and company rows are in place,
        // so the windows see all of them from their first activation.
        ASSERT_TRUE(session.open());
    }

    // The user's rights row of each map's program; none when nullopt.
    virtual std::optional<Rights> rights(ManagementMap) const { return Rights{}; }

    // Inserts the company described above the fixture: three plan accounts and three cost centres
    // of 2008, five asset records and seven history rows. A failed insert stops the helper and
    // names the key that failed.
    void addCompany()
    {
        ReferenceTablesGateway reference(session.db());
        // Account rows carry year 2008. The map years default to 2008, which the first-activation
        // test checks.
        for (const auto& [conta, nome] : {std::pair{"432", "Equipamento básico"},
                                          std::pair{"433", "Ferramentas"}, std::pair{"434", "Transporte"}}) {
            RowValues r = reference.newRow(ReferenceTable::PLANOIDENT);
            r.set("ANO", "2008").set("CONTA", conta).set("NOME", QString::fromUtf8(nome)).set("TIPO", "I");
            ASSERT_TRUE(reference.insert(r)) << conta;
        }
        for (const auto& [codigo, design] :
             {std::pair{"10", "Produção"}, std::pair{"20", "Armazém"}, std::pair{"30", "Laboratório"}}) {
            RowValues r = reference.newRow(ReferenceTable::CCUSTO);
            r.set("ANO", "2008")
                .set("CODIGO", codigo)
                .set("DESIGN", QString::fromUtf8(design))
                .set("TIPO", "L");
            ASSERT_TRUE(reference.insert(r)) << codigo;
        }
        // An invalid dataAliena (the default) means not disposed. It decides both ALIENADO "S"/"N"
        // and whether the disposal date and value columns are written.
        struct Asset
        {
            int codigo;
            const char* design;
            const char* conta;
            const char* ccusto;
            int codOfic;
            double taxa, valorActual, valAmorAcum, valAReint;
            const char* anoAqui;
            QDate dataAliena = {};
            double valorAliena = 0;
        };
        // In every row valAReint equals valorActual minus valAmorAcum, for example 1000 − 300 =
        // 700 for asset 1. VALAQUI repeats valorActual. The depreciation totals of 2007, read from
        // these records, follow from this: accumulated 300 + 800 + 0 = 1100 and net 700 + 1200 +
        // 3000 = 4900.
        const Asset assets[] = {
            {1, "Torno", "432", "20", 2005, 10, 1000, 300, 700, "2008"},
            {2, "Fresadora", "433", "10", 2005, 20, 2000, 800, 1200, "2007"},
            {3, "Balança", "432", "30", 2010, 12.5, 3000, 0, 3000, "2008"},
            {4, "Carrinha", "434", "10", 2300, 25, 4000, 1000, 3000, "2006", QDate(2008, 2, 10), 1500},
            {5, "Prensa", "433", "20", 2005, 10, 500, 500, 0, "2005", QDate(2007, 6, 1), 100},
        };
        AssetGateway gateway(session.db());
        for (const Asset& a : assets) {
            RowValues r = gateway.newRow(AssetGateway::records());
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
                .set("TOTREINT", "N")
                .set("ALIENADO", a.dataAliena.isValid() ? "S" : "N")
                .set("VALORACTUAL", a.valorActual)
                .set("VALAMORACUM", a.valAmorAcum)
                .set("VALAREINT", a.valAReint)
                .set("VALAQUI", a.valorActual)
                .set("ANOAQUI", a.anoAqui);
            if (a.dataAliena.isValid())
                r.set("DATALIENA", a.dataAliena).set("VALORALIENA", a.valorAliena);
            // The inserted code is streamed into the failure message so a failed insert names the
            // asset.
            ASSERT_TRUE(gateway.insert(r)) << a.codigo;
        }
        // History rows. detail 1 rows are the 2008 yearly rows of assets 1, 2 and 4. Rows with
        // detail above 1 and normLeg 5 are revaluation rows and carry a legal-norm description.
        struct Row
        {
            int codigo;
            const char* ano;
            int detail, normLeg;
            double exercValor, valorActual, acumValor, acumValLiq;
            const char* descri = nullptr;
        };
        // The 2008 rows give asset 1 a year amount of 100 with accumulated 400 and net 600, and
        // asset 2 400, 1200 and 800. Asset 3 has no 2008 row. Hence the depreciation totals of
        // 2008 are year 500, accumulated 1600 and net 600 + 800 + 3000 = 4400.
        const Row rows[] = {
            {1, "2008", 1, 0, 100, 1000, 400, 600},        {2, "2008", 1, 0, 400, 2000, 1200, 800},
            {4, "2008", 1, 0, 1000, 4000, 2000, 2000},     {2, "1992", 2, 5, 150, 1650, 0, 1650, "264/92"},
            {2, "1998", 3, 5, 50, 1700, 0, 1700, "31/98"}, {1, "2001", 4, 5, 70, 1070, 0, 1070, "31/98"},
            {3, "2003", 2, 5, 30, 3030, 0, 3030, "31/98"},
        };
        for (const Row& row : rows) {
            RowValues r = gateway.newRow(AssetGateway::history());
            r.set("CODIGO", row.codigo)
                .set("ANO", row.ano)
                .set("DETAIL", row.detail)
                .set("NORMLEG", row.normLeg)
                .set("EXERC_TAXA", 10)
                .set("EXERC_VALOR", row.exercValor)
                .set("VALORACTUAL", row.valorActual)
                .set("ACUM_VALOR", row.acumValor)
                .set("ACUM_VALLIQ", row.acumValLiq)
                .set("DUODECIMOS", 12);
            // A null descri leaves the column unset on the yearly rows.
            if (row.descri)
                r.set("NORMLEG_DESCRI", row.descri);
            ASSERT_TRUE(gateway.insert(r)) << row.codigo << " " << row.ano;
        }
    }

    std::unique_ptr<ManagementMapWindow> open(ManagementMap map)
    {
        // showActive is checked with EXPECT, not ASSERT, so the window is still returned when
        // activation ended the application; the rights test needs those windows. The short wait
        // lets the first activation finish before the test reads the window.
        auto w = kindOf(map).make(*session.ctx, &session.dialogs, [this] { ++terminations; });
        EXPECT_TRUE(showActive(*w));
        QTest::qWait(20);
        return w;
    }

    // The codes the window's list holds, in its order.
    static QList<int> listed(const ManagementMapWindow& w)
    {
        QList<int> codes;
        DataSet& list = w.list();
        // A window that never opened its list yields an empty list here instead of reading a
        // closed set.
        if (!list.isOpen())
            return codes;
        for (int r = 0; r < list.rowCount(); ++r)
            codes << list.value(r, QStringLiteral("CODIGO")).toInt();
        return codes;
    }
    // This helper does not check whether the list is open. The tests call it only on windows whose
    // list is open.
    static QStringList listedValues(const ManagementMapWindow& w, const QString& field)
    {
        QStringList values;
        for (int r = 0; r < w.list().rowCount(); ++r)
            values << w.list().value(r, field).toString();
        return values;
    }

    // Puts the focus into a field (leaving the one before), replaces its text, then Enter.
    static void typeInto(QLineEdit* e, const QString& text)
    {
        // Moving the focus in first lets the field being left run its own check. The ASSERT fails
        // at once if a refused field kept the focus.
        if (focused() != e)
            e->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), e);
        // The old text is cleared by a selection and a Delete key press rather than setText, so
        // the field sees real keystrokes before the new text and the Return that makes it accept
        // the value.
        e->selectAll();
        press(Qt::Key_Delete);
        QTest::keyClicks(e, text);
        press(Qt::Key_Return);
    }

    // The window's starting options for a map in this session. The print test adjusts a copy by
    // hand and compares the map's own print with what the window previews.
    MapOptions defaults(ManagementMap map) const { return MapOptions::defaults(map, session.ctx->session); }

    // Set to false by a derived fixture to leave the IMBPARGER row out.
    bool withParameters = true;
    PortugueseLocale portuguese;
    FormSession session;
    // Counts calls of the termination callback from every window opened through open(); the rights
    // test resets it per case.
    int terminations = 0;
};

// ---------------------------------------------------------------------------------------------------
// Opening

// The first activation sets each map's options and years and the maps' criteria, and lists the map's
// selection in the order of its default break and order.
TEST_P(MapWindowTest, FirstActivationPutsEachMapsDefaultsAndListsItsSelection)
{
    // Each case lists the caption, the checked order and break (none for revaluations), the year
    // fields with their texts, and the asset codes the list should hold, in that order.
    const struct
    {
        ManagementMap map;
        const char* caption;
        SelectionOrder order;
        std::optional<SelectionBreak> breakBy;
        QList<std::pair<QString, QString>> years; // object name, text
        QList<int> listed;
    } cases[] = {
        // By account, then official code: 432 holds 1 (2005) and 3 (2010), 433 holds 2.
        {ManagementMap::Depreciation,
         "Mapa de Reintegrações",
         SelectionOrder::OfficialCode,
         SelectionBreak::Account,
         {{"Edit_Exerc_Ano", "2008"}},
         {1, 3, 2}},
        {ManagementMap::Acquisitions,
         "Mapa de Aquisições",
         SelectionOrder::Numeric,
         SelectionBreak::Account,
         {{"Edit_AnoAqui1", "2008"}, {"Edit_AnoAqui2", "2008"}},
         {1, 3}},
        // One line per revaluation row: account 432 with assets 1 and 3, then asset 2's two in 433.
        {ManagementMap::Revaluations,
         "Mapa de Reavaliações",
         SelectionOrder::Numeric,
         std::nullopt,
         {{"Edit_AnoAqui1", "1900"}, {"Edit_AnoAqui2", "2008"}},
         {1, 3, 2, 2}},
        // Disposed of in 2008: 4 only (5 was disposed of in 2007).
        {ManagementMap::Disposals,
         "Mapa de Alienações",
         SelectionOrder::Numeric,
         SelectionBreak::Account,
         {{"Edit_AnoAliena", "2008"}},
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each window is opened and closed in turn within the same session, so a case starts with
        // whatever shared state the previous window's closing left behind.
        auto w = open(c.map);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(kindOf(c.map).form));
        EXPECT_TRUE(w->setUpDone());
        EXPECT_TRUE(w->orderButton(c.order)->isChecked());
        // "Código Ofical" is the depreciation map's own order.
        EXPECT_EQ(w->orderButton(SelectionOrder::OfficialCode) != nullptr,
                  c.map == ManagementMap::Depreciation);
        // When a map has a break, both break buttons exist. When it has none, as for revaluations,
        // breakButton() returns nullptr.
        if (c.breakBy) {
            EXPECT_TRUE(w->breakButton(*c.breakBy)->isChecked());
            EXPECT_EQ(w->breakButton(SelectionBreak::CostCentre)->text(),
                      QStringLiteral("Quebra por C.Custo"));
        } else {
            EXPECT_EQ(w->breakButton(SelectionBreak::Account), nullptr);
        }
        for (const auto& [name, text] : c.years) {
            auto* field = w->findChild<QLineEdit*>(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            EXPECT_EQ(field->text(), text) << name.toStdString();
        }
        AssetSelectionPanel* panel = w->criteriaPanel();
        // The default criteria are the same for all four maps. Only the disposal criterion depends
        // on the map: it is absent from the disposals window alone.
        EXPECT_EQ(panel->field(F::QuebraFrom)->text(), QStringLiteral("43"));
        EXPECT_EQ(panel->caption(F::IniUtilFrom)->text(), QStringLiteral("Inicio Util. a partir de  : "));
        EXPECT_EQ(panel->caption(F::TaxaFrom)->text(), QStringLiteral("Limite Taxas  : "));
        EXPECT_EQ(panel->hasCriterion(F::Alienado), c.map != ManagementMap::Disposals);
        EXPECT_EQ(focused(), panel->field(F::CodigoFrom));
        // The grid is checked against the list row for row, so the grid shows the same selection.
        EXPECT_EQ(listed(*w), c.listed);
        EXPECT_EQ(w->grid()->model()->rowCount(), c.listed.size());
        EXPECT_FALSE(w->printButton()->isHidden());
        EXPECT_EQ(w->printButton()->toolTip(), QStringLiteral("Imprimir Relatório"));
        w->close();
    }
    // The four openings together must raise no message, no error and no termination.
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(terminations, 0);
}

// ---------------------------------------------------------------------------------------------------
// Year fields

// A refused year field beeps, shows its message and keeps (or moves) the focus, and no selection runs:
// the list keeps what it showed.
TEST_P(MapWindowTest, RefusedYearsShowTheirMessageBeforeAnySelection)
{
    // Each case types one value into one year field and expects exactly one message and one beep,
    // and the focus on the field named in focusAfter.
    const struct
    {
        const char* name;
        ManagementMap map;
        const char* field;
        const char* text;
        QString message;
        const char* focusAfter;
    } cases[] = {
        {"disposal year not a number", ManagementMap::Disposals, "Edit_AnoAliena", "19ab", InvalidYear,
         "Edit_AnoAliena"},
        {"disposal year short", ManagementMap::Disposals, "Edit_AnoAliena", "208", InvalidYear,
         "Edit_AnoAliena"},
        {"acquisition from before 1900", ManagementMap::Acquisitions, "Edit_AnoAqui1", "1899", InvalidYear,
         "Edit_AnoAqui1"},
        {"acquisition to short", ManagementMap::Acquisitions, "Edit_AnoAqui2", "99", InvalidYear,
         "Edit_AnoAqui2"},
        {"acquisition years reversed", ManagementMap::Acquisitions, "Edit_AnoAqui2", "2007", InvalidRange,
         "Edit_AnoAqui1"},
        {"revaluation to before 1900", ManagementMap::Revaluations, "Edit_AnoAqui2", "1899", InvalidYear,
         "Edit_AnoAqui2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The session and its dialog records are shared across the loop, so they are reset for
        // each case.
        session.dialogs.messages.clear();
        session.dialogs.beeps = 0;
        auto w = open(c.map);
        const QList<int> before = listed(*w);
        // queryRan counts selections. A refused year must leave it at zero and the list as it was
        // before.
        QSignalSpy ran(w->criteriaPanel(), &AssetSelectionPanel::queryRan);
        auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        // For "acquisition years reversed", "to" becomes 2007 while "from" still reads its default
        // 2008. That gives the range message, and the focus moves back to the "from" field.
        typeInto(field, QString::fromLatin1(c.text));
        EXPECT_EQ(session.dialogs.messages, QStringList{c.message});
        EXPECT_EQ(session.dialogs.beeps, 1);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focusAfter));
        EXPECT_EQ(ran.count(), 0);
        EXPECT_EQ(listed(*w), before);
        w->close();
    }
}

// A taken year runs the selection at once: the disposal year, the acquisition "to"; the acquisition
// "from" alone does not.
TEST_P(MapWindowTest, TakenYearsRunTheSelection)
{
    {
        auto w = open(ManagementMap::Disposals);
        typeInto(w->disposalYearEdit(), QStringLiteral("2007"));
        // Asset 5 is the only one disposed of in 2007 (1 June), so it alone is listed.
        EXPECT_EQ(listed(*w), QList<int>{5});
        w->close();
    }
    {
        auto w = open(ManagementMap::Acquisitions);
        // The "from" year alone runs no selection, so the list keeps the 2008–2008 result {1, 3}.
        typeInto(w->acquisitionFromEdit(), QStringLiteral("2007"));
        EXPECT_EQ(listed(*w), (QList<int>{1, 3}));
        typeInto(w->acquisitionToEdit(), QStringLiteral("2008"));
        // Once "to" is taken, 2007–2008 adds asset 2, acquired in 2007. It comes last because the
        // account break puts 432 (assets 1 and 3) before 433.
        EXPECT_EQ(listed(*w), (QList<int>{1, 3, 2}));
        w->close();
    }
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
}

// "&Imprimir" checks the year fields as they read, even when the field was not left: a refusal shows its
// message, puts the focus on the field and opens no preview.
TEST_P(MapWindowTest, PrintRefusesBadYearsWithoutAPreview)
{
    const struct
    {
        ManagementMap map;
        const char* field;
        const char* text;
        QString message;
        const char* focusAfter;
    } cases[] = {
        {ManagementMap::Depreciation, "Edit_Exerc_Ano", "20a8", InvalidYear, "Edit_Exerc_Ano"},
        {ManagementMap::Depreciation, "Edit_Exerc_Ano", "1899", InvalidYear, "Edit_Exerc_Ano"},
        {ManagementMap::Acquisitions, "Edit_AnoAqui1", "2009", InvalidRange, "Edit_AnoAqui1"},
        {ManagementMap::Revaluations, "Edit_AnoAqui2", "99", InvalidYear, "Edit_AnoAqui2"},
        {ManagementMap::Disposals, "Edit_AnoAliena", "19ab", InvalidYear, "Edit_AnoAliena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        session.dialogs.messages.clear();
        auto w = open(c.map);
        // setText changes the field without leaving it, so only the check made on pressing
        // "&Imprimir" can refuse the value.
        w->findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.text));
        bool previewed = false;
        QTimer poll;
        poll.setInterval(10);
        // Unlike print(), this poll records any modal preview and closes it, so a wrongly opened
        // preview cannot block the test.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget())) {
                previewed = true;
                preview->close();
            }
        });
        poll.start();
        w->printButton()->click();
        // Gives any preview or message time to appear before the checks. The case "from 2009"
        // against the default "to" 2008 is refused as a range error.
        QTest::qWait(30);
        poll.stop();
        EXPECT_FALSE(previewed);
        EXPECT_EQ(session.dialogs.messages, QStringList{c.message});
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focusAfter));
        w->close();
    }
}

// ---------------------------------------------------------------------------------------------------
// Options

// Choosing a break or an order sorts the list again at once, so that a map never prints the groups of one
// break over a list sorted by the other.
TEST_P(MapWindowTest, ChoosingABreakOrAnOrderSortsTheListAtOnce)
{
    {
        auto w = open(ManagementMap::Depreciation);
        // Cost centre break: centre 10 holds asset 2, 20 holds asset 1 and 30 holds asset 3. The
        // CCUSTO values show that the rows really are sorted by centre.
        w->breakButton(SelectionBreak::CostCentre)->click();
        EXPECT_EQ(listed(*w), (QList<int>{2, 1, 3}));
        EXPECT_EQ(listedValues(*w, QStringLiteral("CCUSTO")),
                  (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
        // Back to accounts, by designation: Balança before Torno in 432.
        w->breakButton(SelectionBreak::Account)->click();
        w->orderButton(SelectionOrder::Alphabetic)->click();
        // Alphabetic order within each account: 432 gives Balança (3) then Torno (1), and 433
        // gives Fresadora (2).
        EXPECT_EQ(listed(*w), (QList<int>{3, 1, 2}));
        w->close();
    }
    {
        // The acquisitions of 2005 to 2008, by cost centre: 10 holds 2, 20 holds 1, 30 holds 3.
        auto w = open(ManagementMap::Acquisitions);
        typeInto(w->acquisitionFromEdit(), QStringLiteral("2005"));
        typeInto(w->acquisitionToEdit(), QStringLiteral("2008"));
        // With 2005–2008 the account order is 432 {1, 3} then 433 {2}. Asset 5 is not listed here
        // even though it was acquired in 2005.
        EXPECT_EQ(listed(*w), (QList<int>{1, 3, 2}));
        w->breakButton(SelectionBreak::CostCentre)->click();
        EXPECT_EQ(listed(*w), (QList<int>{2, 1, 3}));
        w->close();
    }
    {
        // The revaluations map has no break; its order re-sorts by account, then designation, an asset's
        // rows by year.
        auto w = open(ManagementMap::Revaluations);
        w->orderButton(SelectionOrder::Alphabetic)->click();
        // Account 432 gives Balança (row 2003) then Torno (row 2001). Account 433 gives
        // Fresadora's rows of 1992 and 1998, in year order.
        EXPECT_EQ(listed(*w), (QList<int>{3, 1, 2, 2}));
        EXPECT_EQ(listedValues(*w, QStringLiteral("ANO")),
                  (QStringList{QStringLiteral("2003"), QStringLiteral("2001"), QStringLiteral("1992"),
                               QStringLiteral("1998")}));
        w->close();
    }
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// ---------------------------------------------------------------------------------------------------
// Printing

// "&Imprimir" previews the map of the break and year chosen, with the totals the map's own print gives for
// the same options; a second preview gives the same totals.
TEST_P(MapWindowTest, PrintPreviewsTheChosenMapWithTheMapsOwnTotals)
{
    // `choose` acts on the window the way a user would, and `same` builds the matching options
    // directly. Both must lead to the same report.
    struct Case
    {
        const char* name;
        ManagementMap map;
        std::function<void(ManagementMapWindow&)> choose; // what the user does in the window
        std::function<void(MapOptions&)> same;            // the same options made by hand
        QStringList title;                                // texts of the page header
        QList<int> codes;                                 // the printed lines
        std::vector<double> totals;                       // the summary's amounts
    };
    // Acquisitions 2007–2008 total 1000 + 3000 + 2000 = 6000 in each of the two columns.
    // Revaluations sum their rows' year amounts: 150 + 50 + 70 + 30 = 300. For disposals, the last
    // amount, −500, equals the sale value 1500 less the net 2000.
    const std::vector<Case> cases = {
        {"depreciation of the working year",
         ManagementMap::Depreciation,
         [](ManagementMapWindow&) {},
         [](MapOptions&) {},
         {QStringLiteral("Mapa de Reintegrações do Ano :"), QStringLiteral("2008")},
         {1, 3, 2},
         {6000, 500, 1600, 4400}},
        // 2007 has no yearly rows: every asset from its record, nothing for the year.
        {"depreciation of 2007 by cost centre",
         ManagementMap::Depreciation,
         [](ManagementMapWindow& w) {
             // The year is set as text without leaving the field, then the break click re-sorts.
             // The print press then checks and uses the year as the field reads.
             w.yearEdit()->setText(QStringLiteral("2007"));
             w.breakButton(SelectionBreak::CostCentre)->click();
         },
         [](MapOptions& o) {
             o.year = QStringLiteral("2007");
             o.breakBy = SelectionBreak::CostCentre;
         },
         {QStringLiteral("Mapa de Reintegrações por C.Custo do Ano : "), QStringLiteral("2007")},
         {2, 1, 3},
         {6000, 0, 1100, 4900}},
        {"acquisitions of 2007 to 2008",
         ManagementMap::Acquisitions,
         [](ManagementMapWindow& w) {
             typeInto(w.acquisitionFromEdit(), QStringLiteral("2007"));
             typeInto(w.acquisitionToEdit(), QStringLiteral("2008"));
         },
         [](MapOptions& o) { o.acquisitionFrom = QStringLiteral("2007"); },
         {QStringLiteral("Mapa de Aquisições do Ano : "), QStringLiteral("2007 a 2008")},
         {1, 3, 2},
         {6000, 6000}},
        {"revaluations",
         ManagementMap::Revaluations,
         [](ManagementMapWindow&) {},
         [](MapOptions&) {},
         {QStringLiteral("Mapa de Reavaliações")},
         {1, 3, 2, 2},
         {300}},
        // Asset 4: disposed of for 1500 with a net value of 2000 in its row of 2008.
        {"disposals of 2008",
         ManagementMap::Disposals,
         [](ManagementMapWindow&) {},
         [](MapOptions&) {},
         {QStringLiteral("Mapa de Alienações do Ano : "), QStringLiteral("2008")},
         {4},
         {1500, 2000, 2000, 4000, -500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open(c.map);
        c.choose(*w);
        MapOptions same = defaults(c.map);
        c.same(same);
        // The map's own print, made without the window, is the reference for every column of the
        // preview.
        const Expected<LaidOutReport> own = ManagementMapPrint::print(*session.ctx, c.map, same);
        ASSERT_TRUE(own) << own.error().toStdString();

        // Two presses on the same window must give the same report, so the first preview may not
        // change the options or the selection.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const std::optional<LaidOutReport> shown = print(*w);
            ASSERT_TRUE(shown.has_value());
            const QStringList header = texts(*shown, BandKind::PageHeader);
            for (const QString& t : c.title)
                EXPECT_TRUE(header.contains(t))
                    << t.toStdString() << " in " << header.join('|').toStdString();
            EXPECT_EQ(printedCodes(*shown), c.codes);
            const auto summary = amounts(*shown, BandKind::Summary);
            // Exactly one summary band is expected, and its amounts are checked one by one against
            // the traced totals with a small floating tolerance.
            ASSERT_EQ(summary.size(), 1u);
            ASSERT_EQ(summary[0].size(), c.totals.size());
            for (size_t i = 0; i < c.totals.size(); ++i)
                EXPECT_NEAR(summary[0][i], c.totals[i], 0.005) << "column " << i;
            // Beyond the traced totals, the summary, the group footers and the detail texts must
            // equal the reference exactly.
            EXPECT_EQ(summary, amounts(*own, BandKind::Summary));
            EXPECT_EQ(amounts(*shown, BandKind::GroupFooter), amounts(*own, BandKind::GroupFooter));
            EXPECT_EQ(texts(*shown, BandKind::Detail), texts(*own, BandKind::Detail));
        }
        w->close();
    }
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// Criteria that choose nothing leave the list empty and preview the frame of the map: header, column
// captions and a summary of zeros.
TEST_P(MapWindowTest, AnEmptySelectionPreviewsTheFrameWithZeroTotals)
{
    for (const WindowKind& k : windowKinds()) {
        SCOPED_TRACE(k.form);
        auto w = open(k.map);
        // No asset code lies between 900 and 999, so the selection is empty on every map.
        typeInto(w->criteriaPanel()->field(F::CodigoFrom), QStringLiteral("900"));
        typeInto(w->criteriaPanel()->field(F::CodigoTo), QStringLiteral("999"));
        EXPECT_TRUE(listed(*w).isEmpty());
        const std::optional<LaidOutReport> shown = print(*w);
        ASSERT_TRUE(shown.has_value());
        // An empty selection still prints one page: header, column captions and a summary whose
        // every amount is zero.
        EXPECT_EQ(shown->pageCount(), 1);
        EXPECT_TRUE(printedCodes(*shown).isEmpty());
        EXPECT_FALSE(texts(*shown, BandKind::PageHeader).isEmpty());
        EXPECT_FALSE(texts(*shown, BandKind::ColumnHeader).isEmpty());
        const auto summary = amounts(*shown, BandKind::Summary);
        ASSERT_EQ(summary.size(), 1u);
        ASSERT_FALSE(summary[0].empty());
        for (double v : summary[0])
            EXPECT_EQ(v, 0.0);
        w->close();
    }
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// ---------------------------------------------------------------------------------------------------
// Closing

// Closing puts the shared asset set back to every asset, closed, and closes the lookups and the general
// parameters.
TEST_P(MapWindowTest, ClosingPutsTheUnfilteredAssetQueryBack)
{
    // These data modules belong to the context shared by every window the test opens.
    TDTFILES& files = session.ctx->modules->files;
    TDTTABELAS& tables = session.ctx->modules->tabelas;
    for (const WindowKind& k : windowKinds()) {
        SCOPED_TRACE(k.form);
        auto w = open(k.map);
        ASSERT_TRUE(w->list().isOpen());
        ASSERT_TRUE(tables.CCUSTO.isOpen());
        if (k.map != ManagementMap::Revaluations) {
            // While a window other than revaluations is open, the shared asset set carries a query
            // other than the all-assets one.
            EXPECT_NE(files.IMOBMAS.sql(), TDTFILES::AllAssets);
        }
        w->closeButton()->click();
        EXPECT_FALSE(w->isVisible());
        // Closing restores the all-assets query and leaves the asset sets and lookups closed,
        // whichever map the window served.
        EXPECT_EQ(files.IMOBMAS.sql(), TDTFILES::AllAssets);
        for (DataSet* set : {&files.IMOBMAS, &files.IMOBAQUIS, &files.IMOBREINT, &tables.CODOFIC,
                             &tables.SUCURSAL, &tables.CCUSTO, &tables.IMBPARGER})
            EXPECT_FALSE(set->isOpen());
        // The set put back selects every asset, disposed ones too.
        ASSERT_TRUE(files.IMOBMAS.open().has_value());
        EXPECT_EQ(files.IMOBMAS.rowCount(), 5);
        files.IMOBMAS.close();
    }
}

// Runs every MapWindowTest once per backend returned by testBackends().
INSTANTIATE_TEST_SUITE_P(Backends, MapWindowTest, ::testing::ValuesIn(testBackends()), BackendName());

// ---------------------------------------------------------------------------------------------------
// Rights and parameters

// Family B: no row or ACEDER "N" ends the application without a message; IMPRIMIR "N" hides "&Imprimir".
class MapWindowRightsTest : public MapWindowTest
{
protected:
    std::optional<Rights> rights(ManagementMap map) const override
    {
        // The first field decides access: "N" ends the application and "" does not. Disposals
        // returns nullopt, so SetUp grants no row for its program.
        switch (map) {
        case ManagementMap::Depreciation:
            return Rights{"S", "N", "N", "N"};
        case ManagementMap::Acquisitions:
            return Rights{"N", "S", "S", "S"};
        case ManagementMap::Revaluations:
            return Rights{"", "S", "S", "S"}; // any ACEDER but "N" grants
        case ManagementMap::Disposals:
            return std::nullopt;
        }
        // Reached only for a value outside the four enumerators, and then grants no row.
        return std::nullopt;
    }
};

TEST_P(MapWindowRightsTest, FamilyBRightsDecideTheWindowAndItsPrintButton)
{
    const struct
    {
        ManagementMap map;
        bool terminates;
        bool printShown;
    } cases[] = {
        {ManagementMap::Depreciation, false, false},
        {ManagementMap::Acquisitions, true, false},
        {ManagementMap::Revaluations, false, true},
        {ManagementMap::Disposals, true, false}, // no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kindOf(c.map).form);
        // Reset per case, so each count covers one window only.
        terminations = 0;
        auto w = open(c.map);
        // The extra wait lets a termination requested during activation reach the callback before
        // it is counted.
        QTest::qWait(30);
        EXPECT_EQ(terminations, c.terminates ? 1 : 0);
        EXPECT_EQ(w->isVisible(), !c.terminates);
        // Acquisitions grants printing in its row, yet the test expects the print button hidden
        // once the window has terminated.
        EXPECT_EQ(!w->printButton()->isHidden(), c.printShown);
        EXPECT_EQ(w->setUpDone(), !c.terminates);
        w->close();
    }
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
}

// Runs the rights cases once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, MapWindowRightsTest, ::testing::ValuesIn(testBackends()), BackendName());

// Without the general parameters row the window beeps, shows the message and stays open without lookups
// and without a list.
class MapWindowNoParametersTest : public MapWindowTest
{
protected:
    // Set in the constructor because SetUp, which reads it, runs later.
    MapWindowNoParametersTest() { withParameters = false; }
};

TEST_P(MapWindowNoParametersTest, MissingGeneralParametersLeaveTheWindowEmpty)
{
    for (const WindowKind& k : windowKinds()) {
        SCOPED_TRACE(k.form);
        session.dialogs.messages.clear();
        session.dialogs.beeps = 0;
        auto w = open(k.map);
        // Each window shows the message once, beeps once and stays visible. Its setup is not done,
        // and neither the list nor the cost-centre lookup is open.
        EXPECT_EQ(session.dialogs.messages, QStringList{NoParameters});
        EXPECT_EQ(session.dialogs.beeps, 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->setUpDone());
        EXPECT_FALSE(w->list().isOpen());
        EXPECT_FALSE(session.ctx->modules->tabelas.CCUSTO.isOpen());
        w->close();
    }
}

// Runs the missing-parameters cases once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, MapWindowNoParametersTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

// ---------------------------------------------------------------------------------------------------
// The main window

// The four entries of the processing menu are enabled for a user with the rights and each opens its own
// window, modal over the main window.
TEST(MapWindowMenu, TheFourEntriesOpenTheFourWindows)
{
    // No fixture here: the main window builds its own context from the config files, so rights and
    // parameters are written straight into the session before it starts.
    FormSession session;
    for (const ManagementMapInfo& info : ManagementMaps::all())
        session.grant(info.program, {}, ManagementMaps::Chapter);
    session.exec(
        QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC) VALUES (1, '2000', 0)"));
    MainWindowOptions options;
    // The configuration files are written for the workstation name given, and the main window
    // reads them through configPath.
    options.configPath = session.inst.writeFiles(QStringLiteral("POSTO1"));
    options.dialogs = &session.dialogs;
    TIMBFMENU window(options);
    window.show();
    window.activateWindow();
    QElapsedTimer t;
    t.start();
    // Waits up to ten seconds for the main window's context, and stops early if the window closes.
    // A failure reports the messages shown meanwhile.
    while (!window.context() && window.isVisible() && t.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_NE(window.context(), nullptr) << session.dialogs.messages.join('|').toStdString();

    for (const WindowKind& k : windowKinds()) {
        SCOPED_TRACE(k.form);
        QAction* entry = window.action(QString::fromLatin1(k.action));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        // The entry is triggered and the second lambda receives the modal widget that opens. Its
        // checks run while that window is shown over the main window.
        onModal([&] { entry->trigger(); },
                [&](QWidget* modal) {
                    auto* w = qobject_cast<ManagementMapWindow*>(modal);
                    ASSERT_NE(w, nullptr) << modal->metaObject()->className();
                    // The checks wait until the window has been activated at least once, because
                    // its setup and print button are settled by then.
                    ASSERT_TRUE(QTest::qWaitFor([w] { return w->activationCount() > 0; }));
                    EXPECT_STREQ(w->metaObject()->className(), k.form);
                    EXPECT_EQ(w->map(), k.map);
                    EXPECT_EQ(w->windowTitle(), ManagementMaps::info(k.map).caption);
                    EXPECT_EQ(w->parentWidget(), &window);
                    EXPECT_TRUE(w->setUpDone());
                    EXPECT_FALSE(w->printButton()->isHidden());
                });
        // After each modal window closes, the main context's shared asset set again holds the
        // all-assets query.
        EXPECT_EQ(window.context()->modules->files.IMOBMAS.sql(), TDTFILES::AllAssets);
    }
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

} // namespace
