// The legal map windows on the hand-made company: first-activation set-up, build with gauge and grid,
// preview, messages, rights, and the main window's six entries.
#include "tests/support/LegalMapCompany.h"
#include "tests/support/Modelo32Company.h"
#include "tests/support/TestInstallation.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapEntriesModel.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP041.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP042.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP043.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP044.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP045.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP046.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP047.h"
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"
#include "platform/report/ui/ReportPreview.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSpinBox>
#include <QSqlError>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace formtesting;

namespace {

const QString NoAssets = QStringLiteral("Não foram encontrados bens para este Mapa");
const QString NoParameters = QStringLiteral("Parâmetros Gerais Inexistentes ...");

using WindowFactory =
    std::function<std::unique_ptr<LegalMapWindow>(AppContext&, Dialogs*, std::function<void()>)>;

template <class Window> WindowFactory factory()
{
    return [](AppContext& ctx, Dialogs* dialogs, std::function<void()> terminate) {
        return std::make_unique<Window>(ctx, dialogs, nullptr, std::move(terminate));
    };
}

// The six windows: the class, the map it is configured for, its form name and menu action.
struct WindowKind
{
    const char* form;
    LegalMap map;
    const char* action;
    WindowFactory make;
};

const std::vector<WindowKind>& windowKinds()
{
    static const std::vector<WindowKind> kinds = {
        {"TIMBF041", LegalMap::Map33_15, "MAPLEG3315", factory<TIMBF041>()},
        {"TIMBF042", LegalMap::Map33_17, "MAPLEG3317", factory<TIMBF042>()},
        {"TIMBF043", LegalMap::Map33_18, "MAPLEG3318", factory<TIMBF043>()},
        {"TIMBF044", LegalMap::Map32_1Tangible, "MAPLEG3201", factory<TIMBF044>()},
        {"TIMBF045", LegalMap::Map32_1Intangible, "MAPLEG3202", factory<TIMBF045>()},
        {"TIMBF046", LegalMap::Map33_6, "MAPLEG3306", factory<TIMBF046>()},
        {"TIMBF047", LegalMap::Modelo32, "MAPLEGM32", factory<TIMBF047>()},
    };
    return kinds;
}

const WindowKind& kindOf(LegalMap map)
{
    for (const WindowKind& k : windowKinds())
        if (k.map == map)
            return k;
    throw std::logic_error("no window for the map");
}

// What one press of "&Imprimir" showed: the gauge and the grid as the build went, and the preview.
struct PrintRun
{
    std::optional<LaidOutReport> preview;
    QWidget* previewParent = nullptr;
    QList<int> gaugeValues;
    QList<int> gridRows;     // the grid's rows at each gauge step
    bool gaugeHidden = true; // whether the gauge was hidden at any gauge step
};

// Presses "&Imprimir"; a preview that opens is read and closed.
PrintRun print(LegalMapWindow& window)
{
    PrintRun run;
    QObject::connect(window.gauge(), &QProgressBar::valueChanged, &window, [&](int value) {
        run.gaugeValues << value;
        run.gridRows << window.grid()->model()->rowCount();
        if (!window.gauge()->isVisible())
            run.gaugeHidden = true;
    });
    run.gaugeHidden = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        poll.stop();
        run.preview = preview->report();
        run.previewParent = preview->parentWidget();
        preview->close();
    });
    poll.start();
    window.printButton()->click();
    poll.stop();
    QObject::disconnect(window.gauge(), &QProgressBar::valueChanged, &window, nullptr);
    return run;
}

class LegalMapWindowTest : public ::testing::TestWithParam<Backend>
{
protected:
    LegalMapWindowTest() : company(GetParam())
    {
        company.ctx.session.companyNumber = 1;
        company.ctx.session.productTag = QStringLiteral("Ruvovovided Teste");
    }

    // A rights row of the test user for a program of chapter "Mapas Legais".
    void grant(const QString& program, const char* aceder = "S", const char* imprimir = "S")
    {
        company.exec(
            QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, "
                           "ACEDER, INSERIR, IMPRIMIR) VALUES ('RIRIVODEROV', 'Mapas Legais', ?, 1, "
                           "?, ?, 'N', ?)"),
            {program, LegalMapCompany::User, QString::fromUtf8(aceder), QString::fromUtf8(imprimir)});
    }
    void grantAll()
    {
        for (const LegalMapInfo& info : LegalMaps::all())
            grant(info.program);
    }

    std::unique_ptr<LegalMapWindow> open(LegalMap map)
    {
        auto w = kindOf(map).make(company.ctx, &dialogs, [this] { ++terminations; });
        EXPECT_TRUE(showActive(*w));
        QTest::qWait(20);
        return w;
    }

    // A map built for a user outside the window, as an earlier opening would have left it.
    void leaveMap(const QString& user)
    {
        LegalMapBuilder builder(company.db(), user, LegalMapCompany::WorkingYear);
        const auto built = builder.build(LegalMap::Map32_1Tangible, QStringLiteral("2024"));
        ASSERT_TRUE(built) << built.error().toStdString();
    }

    // The user's rows of the three work tables, e.g. {3, 5, 7}.
    std::vector<int> workRows(const QString& user)
    {
        std::vector<int> counts;
        for (const char* table : {"IMBMAPALEG", "IMBMPLEGREAV", "IMBMAPADET"}) {
            QSqlQuery q(company.db());
            q.prepare(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UTIL = ?").arg(QString::fromLatin1(table)));
            q.addBindValue(user);
            EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
            counts.push_back(q.value(0).toInt());
        }
        return counts;
    }

    // The asset codes of the user's entries, in the order the table's rows are read.
    QList<int> storedEntries()
    {
        QList<int> codes;
        LegalMapTablesGateway tables(company.db());
        const auto rows = tables.userRows(LegalMapTable::IMBMAPADET, LegalMapCompany::User);
        EXPECT_TRUE(rows) << rows.error().toStdString();
        if (rows)
            for (const RowValues& r : *rows)
                codes << r.value(QStringLiteral("CODIGO")).toInt();
        return codes;
    }

    static QList<int> gridCodes(const LegalMapWindow& w)
    {
        QList<int> codes;
        for (const LegalMapEntry& e : w.entries()->entries())
            codes << e.codigo;
        return codes;
    }

    LegalMapCompany company;
    RecordingDialogs dialogs;
    int terminations = 0;
};

// Opening deletes the user's rows of every work table once, leaving the other users' rows; coming back to
// the window (from the preview or another window) does not delete again.
TEST_P(LegalMapWindowTest, OpeningClearsTheUsersRowsOnce)
{
    grantAll();
    leaveMap(LegalMapCompany::User);
    leaveMap(LegalMapCompany::OtherUser);
    const std::vector<int> others = workRows(LegalMapCompany::OtherUser);
    ASSERT_GT(others.at(2), 0);
    ASSERT_EQ(workRows(LegalMapCompany::User), others);

    auto w = open(LegalMap::Map33_6);
    EXPECT_TRUE(w->setUpDone());
    EXPECT_EQ(workRows(LegalMapCompany::User), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(workRows(LegalMapCompany::OtherUser), others);
    EXPECT_EQ(w->entries()->rowCount(), 0);
    EXPECT_EQ(w->yearEdit()->value(), 2024);
    EXPECT_EQ(w->yearEdit()->minimum(), 1900);
    EXPECT_EQ(w->yearEdit()->maximum(), 9999);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mapa 33.6"));
    EXPECT_EQ(w->statusText(0), QStringLiteral("Ruvovovided Teste"));
    EXPECT_EQ(QApplication::focusWidget(), w->yearEdit());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    leaveMap(LegalMapCompany::User);
    QWidget elsewhere;
    ASSERT_TRUE(showActive(elsewhere));
    ASSERT_TRUE(showActive(*w));
    EXPECT_EQ(w->activationCount(), 2);
    EXPECT_EQ(workRows(LegalMapCompany::User), others);
}

// "&Imprimir" builds the window's map for the year shown (the gauge and the grid following the build),
// then previews that map's layout for that year; the messages of the build and of the layout reach the
// window's Dialogs.
TEST_P(LegalMapWindowTest, ImprimirBuildsAndPreviewsTheMapOfTheYear)
{
    grantAll();
    const QString missingAccount = QStringLiteral("Conta de Agrupamento Contabililístico Inex no bem Nº : 7");
    struct Case
    {
        LegalMap map;
        const char* year;
        QStringList messages;
    };
    const Case cases[] = {
        {LegalMap::Map32_1Tangible, "2024", {missingAccount}},
        {LegalMap::Map32_1Intangible, "2024", {}},
        {LegalMap::Map33_6, "2024", {}},
        {LegalMap::Map33_15, "2024", {QStringLiteral("Código Oficial Inex : 9999")}},
        {LegalMap::Map33_17, "2023", {}},
        {LegalMap::Map33_18, "2025", {}},
    };
    for (const Case& c : cases) {
        const LegalMapInfo& info = LegalMaps::info(c.map);
        SCOPED_TRACE(info.caption.toStdString());
        dialogs.messages.clear();
        auto w = open(c.map);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(kindOf(c.map).form));
        EXPECT_EQ(w->windowTitle(), info.caption);
        ASSERT_FALSE(w->printButton()->isHidden());
        EXPECT_EQ(w->printButton()->text(), QStringLiteral("&Imprimir"));
        EXPECT_EQ(w->printButton()->toolTip(), QStringLiteral("Imprimir Relatório"));
        QAbstractItemModelTester tester(w->entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);

        // The year is typed.
        w->yearEdit()->setFocus();
        w->yearEdit()->selectAll();
        QTest::keyClicks(w->yearEdit(), QString::fromLatin1(c.year));
        const PrintRun run = print(*w);

        ASSERT_TRUE(run.preview.has_value()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(run.previewParent, w.get());
        const QString page = run.preview->pageTexts(0).join(QLatin1Char('\n'));
        const QString year = QString::fromLatin1(c.year);
        EXPECT_TRUE(page.contains(QStringLiteral("01/01/") + year)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("31/12/") + year)) << page.toStdString();
        EXPECT_TRUE(page.contains(info.number)) << page.toStdString();
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

        // The gauge ran to 100 while shown and is hidden again; the grid grew with the build and shows the
        // user's entries as stored.
        ASSERT_FALSE(run.gaugeValues.isEmpty());
        EXPECT_EQ(run.gaugeValues.last(), 100);
        EXPECT_FALSE(run.gaugeHidden);
        EXPECT_TRUE(w->gauge()->isHidden());
        EXPECT_TRUE(std::is_sorted(run.gaugeValues.begin(), run.gaugeValues.end()));
        EXPECT_TRUE(std::is_sorted(run.gridRows.begin(), run.gridRows.end()));
        const QList<int> stored = storedEntries();
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(run.gridRows.last(), stored.size());
        EXPECT_EQ(gridCodes(*w), stored);
        w->close();
    }
}

// Modelo 32's window asks the nature and method besides the year: the map built and previewed is the one
// chosen, its nature crossed on the form; the other windows have neither choice.
TEST_P(LegalMapWindowTest, Modelo32BuildsAndPreviewsTheNatureAndMethodChosen)
{
    Modelo32Company::replaceAssets(company);
    grantAll();
    auto w = open(LegalMap::Modelo32);
    EXPECT_EQ(w->objectName(), QStringLiteral("TIMBF047"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Modelo 32 (DR 25/2009)"));
    ASSERT_NE(w->natureEdit(), nullptr);
    ASSERT_NE(w->methodEdit(), nullptr);
    EXPECT_EQ(w->natureEdit()->currentText(), QStringLiteral("Activos fixos tangíveis"));
    EXPECT_EQ(w->methodEdit()->currentText(), QStringLiteral("Quotas constantes"));

    w->natureEdit()->setCurrentIndex(
        w->natureEdit()->findText(QStringLiteral("Propriedades de investimento")));
    const PrintRun run = print(*w);
    ASSERT_TRUE(run.preview.has_value()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const QString page = run.preview->pageTexts(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("MODELO 32"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Terreno - Armazém arrendado"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Pavilhão"))) << "a tangible asset";
    bool crossed = false;
    for (const PagePrimitive& p : run.preview->pages.front().primitives)
        crossed = crossed || run.preview->nameOf(p) == QStringLiteral("QRLabelNatureza_propriedadesX");
    EXPECT_TRUE(crossed);
    EXPECT_EQ(gridCodes(*w), QList<int>{14});
    // A picture of the window into RUVO_SCREENSHOT_DIR when it is set.
    if (const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("TIMBF047.png"))));
    }

    // The declining balance is not the installation's method: no assets, no preview.
    w->methodEdit()->setCurrentIndex(w->methodEdit()->findText(QStringLiteral("Quotas decrescentes")));
    dialogs.messages.clear();
    EXPECT_FALSE(print(*w).preview.has_value());
    EXPECT_EQ(dialogs.messages, QStringList{NoAssets});
    w->close();

    auto other = open(LegalMap::Map33_6);
    EXPECT_EQ(other->natureEdit(), nullptr);
    EXPECT_EQ(other->methodEdit(), nullptr);
}

// The grid holds the entries of the map built, worked out by hand from the company: map 32.1 tangible takes
// the tangible assets without revaluation (not the disposed 11), ordered by account, code and flag.
TEST_P(LegalMapWindowTest, TheGridShowsTheEntriesOfTheMapBuilt)
{
    grantAll();
    auto w = open(LegalMap::Map32_1Tangible);
    const PrintRun run = print(*w);
    ASSERT_TRUE(run.preview.has_value());
    EXPECT_EQ(gridCodes(*w), (QList<int>{1, 2, 12, 3, 4, 6, 7}));
    // The grid's rows during the build came in the order of the assets, one at a time.
    EXPECT_GT(run.gridRows.size(), 1);
    EXPECT_LT(run.gridRows.first(), run.gridRows.last());
    const QAbstractItemModel* m = w->grid()->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Codigo"), QStringLiteral("Conta"), QStringLiteral("Cód.Ofic."),
                           QStringLiteral("TReint"), QStringLiteral("Ini.Util"), QStringLiteral("Designação"),
                           QStringLiteral("Taxa")}));
    EXPECT_EQ(m->index(0, LegalMapEntriesModel::Designacao).data().toString(), QStringLiteral("Torno CNC"));
}

// A build that writes no asset entry shows its message once and opens no preview.
TEST_P(LegalMapWindowTest, AnEmptyMapGivesItsMessageAndNoPreview)
{
    grantAll();
    company.exec(QStringLiteral("UPDATE IMBIMOBMAS SET ALIENADO = 'S'"));
    auto w = open(LegalMap::Map33_17);
    const int beeps = dialogs.beeps;
    const PrintRun run = print(*w);
    EXPECT_FALSE(run.preview.has_value());
    EXPECT_EQ(dialogs.messages, QStringList{NoAssets});
    EXPECT_EQ(dialogs.beeps, beeps + 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(w->entries()->rowCount(), 0);
    EXPECT_TRUE(w->gauge()->isHidden());
    EXPECT_TRUE(w->isVisible());
}

// Without the general parameters the first activation beeps and shows the message, and prepares nothing:
// the user's rows stay. Imprimir then says the same and previews nothing.
TEST_P(LegalMapWindowTest, MissingParametersStopTheSetUp)
{
    grantAll();
    company.exec(QStringLiteral("DELETE FROM IMBPARGER"));
    company.exec(QStringLiteral("INSERT INTO IMBMAPALEG (UTIL, CONTA, DESIGNACAO) VALUES (?, '4231', 'x')"),
                 {LegalMapCompany::User});
    auto w = open(LegalMap::Map33_15);
    EXPECT_EQ(dialogs.messages, QStringList{NoParameters});
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_FALSE(w->setUpDone());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(workRows(LegalMapCompany::User), (std::vector<int>{1, 0, 0}));

    const PrintRun run = print(*w);
    EXPECT_FALSE(run.preview.has_value());
    EXPECT_EQ(dialogs.messages, (QStringList{NoParameters, NoParameters}));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, LegalMapWindowTest, ::testing::ValuesIn(testBackends()), BackendName());

// Family B: no row or ACEDER "N" closes the window and ends the application, touching nothing; IMPRIMIR
// "N" hides Imprimir, any other value shows it. "32.1 - Incorpóreo" is governed by program "32.2".
TEST(LegalMapWindowRights, FamilyB)
{
    struct Case
    {
        const char* name;
        LegalMap map;
        const char* program; // nullptr: no row
        const char* aceder;
        const char* imprimir;
        bool terminates;
        bool printShown;
    };
    const Case cases[] = {
        {"no row", LegalMap::Map33_18, nullptr, "", "", true, false},
        {"ACEDER N", LegalMap::Map33_18, "33.18", "N", "S", true, false},
        {"IMPRIMIR N", LegalMap::Map33_18, "33.18", "S", "N", false, false},
        {"IMPRIMIR empty", LegalMap::Map33_18, "33.18", "", "", false, true},
        {"IMPRIMIR s", LegalMap::Map33_6, "33.6", "s", "s", false, true},
        {"intangible under 32.1", LegalMap::Map32_1Intangible, "32.1", "S", "S", true, false},
        {"intangible under 32.2", LegalMap::Map32_1Intangible, "32.2", "S", "N", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LegalMapCompany company(Backend::Sqlite);
        company.ctx.session.companyNumber = 1;
        if (c.program)
            company.exec(
                QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, "
                               "ACEDER, IMPRIMIR) VALUES ('RIRIVODEROV', 'Mapas Legais', ?, 1, ?, ?, ?)"),
                {QString::fromLatin1(c.program), LegalMapCompany::User, QString::fromLatin1(c.aceder),
                 QString::fromLatin1(c.imprimir)});
        company.exec(
            QStringLiteral("INSERT INTO IMBMAPADET (UTIL, CODIGO, CONTA, CODOFIC, TOTREINT, INIUTIL) "
                           "VALUES (?, 1, '4231', 2375, 'N', '2020')"),
            {LegalMapCompany::User});
        RecordingDialogs dialogs;
        int terminations = 0;
        auto w = kindOf(c.map).make(company.ctx, &dialogs, [&] { ++terminations; });
        ASSERT_TRUE(showActive(*w));
        QTest::qWait(30);
        EXPECT_EQ(terminations, c.terminates ? 1 : 0);
        EXPECT_EQ(w->isVisible(), !c.terminates);
        EXPECT_EQ(!w->printButton()->isHidden(), c.printShown);
        EXPECT_EQ(w->setUpDone(), !c.terminates);
        QSqlQuery q(company.db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM IMBMAPADET")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), c.terminates ? 1 : 0);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    }
}

// The main window's entries under "&E - Mapas Legais" (the six maps and Modelo 32) are enabled for a user
// with the rights and each opens its own window, modal over the main window.
TEST(LegalMapWindowMenu, EachEntryOpensItsWindow)
{
    TestInstallation inst(Backend::Sqlite);
    for (const LegalMapInfo& info : LegalMaps::all()) {
        QSqlQuery q(inst.company->db());
        q.prepare(
            QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, UTIL, EMPNRO, ACEDER, "
                           "IMPRIMIR) VALUES ('RIRIVODEROV', 'Mapas Legais', ?, 'ANA', 1, 'S', 'S')"));
        q.addBindValue(info.program);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    RecordingDialogs dialogs;
    MainWindowOptions options;
    options.configPath = inst.writeFiles(QStringLiteral("POSTO1"));
    options.dialogs = &dialogs;
    TIMBFMENU window(options);
    window.show();
    window.activateWindow();
    QElapsedTimer t;
    t.start();
    while (!window.context() && window.isVisible() && t.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_NE(window.context(), nullptr) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    for (const WindowKind& k : windowKinds()) {
        SCOPED_TRACE(k.form);
        QAction* entry = window.action(QString::fromLatin1(k.action));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        onModal([&] { entry->trigger(); },
                [&](QWidget* modal) {
                    auto* w = qobject_cast<LegalMapWindow*>(modal);
                    ASSERT_NE(w, nullptr) << modal->metaObject()->className();
                    ASSERT_TRUE(QTest::qWaitFor([w] { return w->activationCount() > 0; }));
                    EXPECT_STREQ(w->metaObject()->className(), k.form);
                    EXPECT_EQ(w->map(), k.map);
                    EXPECT_EQ(w->windowTitle(), LegalMaps::info(k.map).caption);
                    EXPECT_EQ(w->parentWidget(), &window);
                    EXPECT_FALSE(w->printButton()->isHidden());
                });
    }
}

} // namespace
