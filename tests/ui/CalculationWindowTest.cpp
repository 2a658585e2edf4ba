// Tests of the calculation window TIMBF031 on a session: the year check, confirmations, the Simulação against
// the calculation run on an identical company, the rebuild alone, an empty selection, the rate drop-down,
// and a run stopped or failing half-way.
#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/depreciation/ui/IMBP031.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"
#include "platform/data/DataSet.h"
#include "platform/data/DatabaseLock.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/report/ValueFormatter.h"
#include "tests/support/AssetHistorySeed.h"
#include "tests/support/Succeeded.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/SessionForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QTabWidget>
#include <QToolButton>

using namespace formtesting;

namespace {

using Action = CalculationRun::Action;

// Polls done() every 10 ms while qWait processes events, until it holds or ms milliseconds pass.
// The result is done() asked once more, so a condition that turns true on the last wait still
// counts. The default wait is 20000 ms.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

// The selection dialog of the window's first activation made the active window (the window's own
// activation may come after the dialog showed), its first activation done.
bool makeActive(QWidget& dialog)
{
    dialog.activateWindow();
    // The wait is capped at 3000 ms. Keys sent with press go to the focus of the active window, so
    // typing into the dialog needs it active first.
    return waitFor([&] { return QApplication::activeWindow() == &dialog; }, 3000);
}

// Every record's engine columns and every history row, one line each starting with the asset's code; the
// records first.
QStringList stored(QSqlDatabase company)
{
    QStringList lines;
    for (const char* sql :
         {"SELECT CODIGO, TAXAACTUAL, VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT, TOTREINT, "
          "DATAULTAMOR, DATAULTAQUI, SUMUL_EXERC, SUMUL_VALLIQ FROM IMBIMOBMAS ORDER BY CODIGO",
          "SELECT CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, VALORACTUAL, "
          "EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ FROM IMBIMOBREINT ORDER BY CODIGO, ANO, DETAIL"}) {
        QSqlQuery q(company);
        // On a failed query the failure is recorded and an empty list returned, so any comparison
        // then fails instead of passing on partial rows.
        if (!q.exec(QString::fromLatin1(sql))) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            // Values are joined with single spaces, so the first token is always the asset's code.
            // In history lines the second token is the year, the third DETAIL, the fourth NORMLEG,
            // the fifth EXERC_TAXA and the eighth EXERC_VALOR.
            lines << values.join(QLatin1Char(' '));
        }
    }
    return lines;
}

// The history rows among lines of stored(): those with a year second.
QStringList historyRows(const QStringList& lines)
{
    // Record lines carry TAXAACTUAL second. So "1 20 ..." is left out, while "1 2008 1 ..." is
    // kept, because its second token has four digits.
    return lines.filter(QRegularExpression(QStringLiteral("^\\d+ \\d{4} ")));
}

// The lines of stored() by asset.
QMap<int, QStringList> byAsset(const QStringList& lines)
{
    QMap<int, QStringList> assets;
    for (const QString& line : lines)
        assets[line.section(QLatin1Char(' '), 0, 0).toInt()] << line;
    return assets;
}

// The user may process; rates 12.5, 20 and 25 in code order; start year 2000; working year 2008.
// Assets 1 to 3 are plain, 2 with a write-down; 4 has rate 0 and a row of 2008 already; 5 (50 % since
// 2006) becomes fully depreciated when rebuilt; 6 is disposed of and never selected.
void seed(QSqlDatabase db)
{
    // A rights row for the calculation program with ACEDER 'S', which is what lets the window show
    // "&Processar". One test turns it to 'N'.
    execOrFail(
        db, QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                           "INSERIR, ALTERAR, "
                           "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES ('RIRIVODEROV', "
                           "'Process/Relatorios', 'Calculo de Amortizacoes', 1, 'ANA', 'S', 'S', 'S', 'S', "
                           "'N', 'S', 'N', "
                           "'N', 'N')"));
    // The start year 2000 becomes the year spin box's minimum.
    execOrFail(db,
               QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC) VALUES (1, '2000', 0)"));
    // The rates are inserted out of code order. The window's list and its drop-down must give them
    // back by code: 12.5, 20, 25.
    execOrFail(db, QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (3, 25), (1, 12.5), (2, 20)"));
    using namespace assetseed;
    addAsset(db, 1, {20});
    addMovement(db, 1, QDate(2006, 3, 1), 1000);
    addYearly(db, 1, QStringLiteral("2006"), 1, 20);
    addYearly(db, 1, QStringLiteral("2007"), 2, 20);
    addAsset(db, 2, {12.5});
    addMovement(db, 2, QDate(2005, 1, 10), 2400, 1);
    // A negative amount on a second movement is asset 2's write-down.
    addMovement(db, 2, QDate(2007, 6, 1), -400, 2);
    addYearly(db, 2, QStringLiteral("2005"), 1, 12.5);
    addYearly(db, 2, QStringLiteral("2006"), 2, 12.5);
    addYearly(db, 2, QStringLiteral("2007"), 3, 12.5);
    addAsset(db, 3, {25});
    addMovement(db, 3, QDate(2007, 2, 1), 800);
    addYearly(db, 3, QStringLiteral("2007"), 1, 25);
    addAsset(db, 4, {0});
    addMovement(db, 4, QDate(2006, 1, 1), 500);
    // Asset 4 already has a yearly row for 2008 before any run, so the tests can see what each
    // action does to an existing row of the year.
    addYearly(db, 4, QStringLiteral("2008"), 1, 0);
    addAsset(db, 5, {50});
    addMovement(db, 5, QDate(2006, 1, 1), 600);
    addYearly(db, 5, QStringLiteral("2006"), 1, 50);
    addYearly(db, 5, QStringLiteral("2007"), 2, 50);
    addAsset(db, 6, {20});
    addMovement(db, 6, QDate(2006, 1, 1), 300);
    // Disposed only after seeding, so asset 6 has its record and movement but is never selected.
    execOrFail(db, QStringLiteral("UPDATE IMBIMOBMAS SET ALIENADO = 'S' WHERE CODIGO = 6"));
}

class CalculationWindow : public ::testing::TestWithParam<Backend>
{
protected:
    CalculationWindow() : session(GetParam()) {}

    void SetUp() override
    {
        // The company is seeded before the session opens, so the rights and data the session loads
        // already hold these rows.
        seed(session.db());
        ASSERT_TRUE(session.open());
    }

    // Opens the window; act (if any) works the selection dialog of the first activation before it is closed.
    void openWindow(const std::function<void(TIMBF022A&)>& act = {})
    {
        // The answer is set up before the window exists, so the selection dialog that the first
        // activation shows modally is caught. Whatever act does, the dialog is then closed with
        // its own button.
        ModalAnswer<TIMBF022A> answer([&](TIMBF022A& dialog) {
            if (act)
                act(dialog);
            dialog.closeButton()->click();
        });
        window = std::make_unique<TIMBF031>(*session.ctx, &session.dialogs);
        // Not waited for: the dialog opened by the first activation must be the active window.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(
            waitFor([&] { return answer.answered() == 1 && !window->running() && shownCount() >= 0; }));
        QTest::qWait(20);
    }

    int shownCount() const
    {
        // -1 stands for a count label still empty; any filled label gives its number, 0 included.
        return window->countLabel()->text().isEmpty() ? -1 : window->countLabel()->text().toInt();
    }

    // Chooses the action and presses "&Processar" as the user does; confirmations get answer.
    void process(Action action, bool answer = true)
    {
        // The recording dialogs give this answer to every confirmation asked during the click.
        session.dialogs.answer = answer;
        window->actionButton(action)->setChecked(true);
        ASSERT_TRUE(window->processButton()->isVisible());
        QTest::mouseClick(window->processButton(), Qt::LeftButton);
        // The whole action runs inside the click, so once it returns nothing may still be running.
        ASSERT_FALSE(window->running());
    }

    // A company seeded alike, with change (if any) made to it; then what the window does on opening (the
    // showing pass over the run's default selection) and what run then does with that selection, on the
    // session's working year and date. Returns what it stores.
    QStringList twinAfter(const std::function<void(CalculationRun&)>& run, const QString& change = {})
    {
        // A second company on the same backend, under its own name. It is kept in a member so that
        // run lambdas can read stored(twin->db()) while it lives.
        twin = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("twin"));
        EXPECT_TRUE(succeeded(SchemaSteps::createCompany(twin->db())));
        seed(twin->db());
        if (!change.isEmpty())
            execOrFail(twin->db(), change);
        // The run's defaults and the run itself take the session's working year and date, so the
        // twin selects as the window's dialog did.
        twinSelection.applyDefaults(session.ctx->session);
        twinRun = std::make_unique<CalculationRun>(twin->db(), session.ctx->session, twinSelection);
        // Visualizar for 2008 is the showing pass the window makes on opening. Running it first
        // lets the later actions start from the same stored state.
        EXPECT_EQ(twinRun->visualizar(QStringLiteral("2008")), CalculationRun::Outcome::Done);
        run(*twinRun);
        // The grid is reloaded and the totals recomputed after the run, so totals() matches what
        // the window shows after its own pass.
        EXPECT_TRUE(twinRun->loadGrid());
        twinRun->calculaTotais();
        return stored(twin->db());
    }

    QString money(double v) const
    {
        // The currency text in the configured currency locale, padded on the left to 18
        // characters, the form the total labels carry.
        return ValueFormatter::forLocaleName(session.ctx->config.currencyLocale)
            .currency(v)
            .rightJustified(18);
    }

    // Every asset's lines are either all as before or all as after: no asset was left half done.
    static void expectWholeAssets(const QStringList& now, const QStringList& before, const QStringList& after,
                                  int* done, int* untouched)
    {
        // Each asset's lines now are compared with its lines before and after a full uninterrupted
        // run. value() on a missing code gives an empty list.
        const QMap<int, QStringList> n = byAsset(now), b = byAsset(before), a = byAsset(after);
        *done = *untouched = 0;
        for (auto it = n.begin(); it != n.end(); ++it) {
            const bool wasDone = it.value() == a.value(it.key());
            const bool wasUntouched = it.value() == b.value(it.key());
            EXPECT_TRUE(wasDone || wasUntouched)
                << "asset " << it.key() << ": " << it.value().join(QLatin1Char('/')).toStdString();
            // An asset the full run leaves unchanged equals both before and after, so it counts
            // neither as done nor as untouched.
            if (wasDone && !wasUntouched)
                ++*done;
            else if (wasUntouched && !wasDone)
                ++*untouched;
        }
    }

    PortugueseLocale portuguese;
    FormSession session;
    std::unique_ptr<TIMBF031> window;
    std::unique_ptr<TempDatabase> twin;
    // The twin's own selection, so the twin's defaults never touch the window's selection.
    AssetSelection twinSelection{AssetSelection::Variant::CalculationRun};
    std::unique_ptr<CalculationRun> twinRun;
};

TEST_P(CalculationWindow, OpensOnTheWorkingYearWithTheRunsSelectionShown)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Cálculo e Simulação de Amortizações"));
    EXPECT_EQ(window->yearEdit()->value(), 2008);
    // The minimum comes from the seeded start year, and the working year 2008 lies within the
    // range.
    EXPECT_EQ(window->yearEdit()->minimum(), 2000);
    EXPECT_GE(window->yearEdit()->maximum(), 2008);
    EXPECT_EQ(window->monthsEdit()->value(), 0);
    EXPECT_EQ(window->monthsEdit()->maximum(), 11);
    EXPECT_TRUE(window->actionButton(Action::Visualizar)->isChecked());
    EXPECT_FALSE(window->rebuildOnly()->isChecked());
    // These are in code order, not in the order they were inserted.
    EXPECT_EQ(window->rates(), (QList<double>{12.5, 20, 25}));
    // The disposed asset is not selected; the showing pass wrote the shown figures of 2008 (none yet but
    // asset 4's row, whose figures are not computed).
    EXPECT_EQ(shownCount(), 5);
    EXPECT_EQ(window->grid()->model()->rowCount(), 5);
    EXPECT_EQ(window->totalExercicio()->text(), money(0));
    // The window opens on its second page, with the gauge and "&Parar" hidden until a run starts.
    EXPECT_EQ(window->pages()->currentIndex(), 1);
    EXPECT_FALSE(window->gauge()->isVisible());
    EXPECT_FALSE(window->stopButton()->isVisible());
    EXPECT_EQ(window->focusWidget(), window->grid());
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

TEST_P(CalculationWindow, WithoutTheRightToProcessTheUserCanOnlySelectAndLook)
{
    // Access to the program is withdrawn in the database.
    session.exec(
        QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Calculo de Amortizacoes'"));
    DataSet& rights = session.ctx->modules->empresas.APLICACAODET;
    // The rights set is read again, so the session sees ACEDER 'N' before the window opens.
    rights.close();
    ASSERT_TRUE(rights.open());
    openWindow();
    EXPECT_FALSE(window->processButton()->isVisible());
    EXPECT_TRUE(window->selectButton()->isVisible());
    EXPECT_EQ(shownCount(), 5);
}

TEST_P(CalculationWindow, ClosingPutsTheSharedAssetSetBackToEveryAsset)
{
    openWindow();
    DataSet& assets = session.ctx->modules->files.IMOBMAS;
    // While open, the shared set holds the window's selection query instead of every asset.
    EXPECT_NE(assets.sql(), TDTFILES::AllAssets);
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Closing puts back the query over every asset and leaves the set closed.
    EXPECT_EQ(assets.sql(), TDTFILES::AllAssets);
    EXPECT_FALSE(assets.isOpen());
}

TEST_P(CalculationWindow, YearOtherThanTheWorkingYearIsRefusedAndNothingRuns)
{
    openWindow();
    const QStringList before = stored(session.db());
    const struct
    {
        Action action;
        int year;
    } cases[] = {{Action::Simulacao, 2007}, {Action::Eliminacao, 2009}, {Action::Visualizar, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const int beeps = session.dialogs.beeps;
        window->yearEdit()->setValue(c.year);
        process(c.action);
        EXPECT_EQ(session.dialogs.beeps, beeps + 1);
        // value() on the last index gives the newest message, and an empty string if none was
        // shown.
        EXPECT_EQ(session.dialogs.messages.value(session.dialogs.messages.size() - 1),
                  QStringLiteral("Ano inválido, altere a data de Menu ..."));
    }
    EXPECT_EQ(session.dialogs.messages.size(), 3);
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    EXPECT_EQ(stored(session.db()), before);
}

TEST_P(CalculationWindow, DeclinedConfirmationRunsNothing)
{
    openWindow();
    const QStringList before = stored(session.db());
    const QString totals = window->totalValorLiquido()->text();
    // Both confirmations are answered no, so neither action changes stored rows or totals.
    process(Action::Simulacao, false);
    process(Action::Eliminacao, false);
    EXPECT_EQ(session.dialogs.confirmations,
              (QStringList{QStringLiteral("Simulação de Armotizações !!! Confirma ?"),
                           QStringLiteral("Tem a certeza que deseja Eliminar !!! Confirma ?")}));
    EXPECT_EQ(stored(session.db()), before);
    EXPECT_EQ(window->totalValorLiquido()->text(), totals);
    EXPECT_EQ(shownCount(), 5);
}

TEST_P(CalculationWindow, SimulationLeavesWhatTheCalculationRunLeavesOnAnIdenticalCompany)
{
    openWindow();
    const QStringList before = stored(session.db());
    process(Action::Simulacao);
    const QStringList afterWindow = stored(session.db());
    QStringList afterOneRun;
    CalculationRun::Totals totalsOfOneRun;
    // The twin runs the Simulação twice. The state after the first run is compared with the
    // window's first pass, and the state after the second with the window's second.
    const QStringList afterTwoRuns = twinAfter([&](CalculationRun& run) {
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
        afterOneRun = stored(twin->db());
        totalsOfOneRun = run.totals();
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
    });
    EXPECT_NE(afterWindow, before);
    EXPECT_EQ(afterWindow, afterOneRun);
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    // Asset 5 became fully depreciated and left the grid; the totals are the run's over the same assets.
    EXPECT_EQ(totalsOfOneRun.count, 4);
    EXPECT_GT(totalsOfOneRun.exercicio, 0);
    EXPECT_EQ(shownCount(), totalsOfOneRun.count);
    EXPECT_EQ(window->grid()->model()->rowCount(), totalsOfOneRun.count);
    EXPECT_EQ(window->totalExercicio()->text(), money(totalsOfOneRun.exercicio));
    EXPECT_EQ(window->totalValorLiquido()->text(), money(totalsOfOneRun.valorLiquido));
    // The run's default selection keeps TotReint N, which is why a fully depreciated asset leaves
    // the grid.
    EXPECT_EQ(window->selection().criteria().totReint, QStringLiteral("N"));

    // Run again: what the run leaves when run again, the same history rows and totals.
    process(Action::Simulacao);
    EXPECT_EQ(stored(session.db()), afterTwoRuns);
    // A second Simulação replaces the year's rows rather than adding to them, so the history rows
    // match those of one run.
    EXPECT_EQ(historyRows(afterTwoRuns), historyRows(afterOneRun));
    EXPECT_EQ(window->totalExercicio()->text(), money(totalsOfOneRun.exercicio));
    EXPECT_EQ(window->totalValorLiquido()->text(), money(totalsOfOneRun.valorLiquido));
}

TEST_P(CalculationWindow, EliminationAfterASimulationLeavesWhatTheCalculationRunLeaves)
{
    openWindow();
    process(Action::Simulacao);
    process(Action::Eliminacao);
    const QStringList afterRun = twinAfter([](CalculationRun& run) {
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
        EXPECT_EQ(run.eliminacao(QStringLiteral("2008")), CalculationRun::Outcome::Done);
    });
    const QStringList afterWindow = stored(session.db());
    EXPECT_EQ(afterWindow, afterRun);
    // No yearly row of 2008 stays, asset 4's (rate 0, passed over by the Simulação) neither.
    EXPECT_TRUE(historyRows(afterWindow).filter(QRegularExpression(QStringLiteral("^\\d+ 2008 "))).isEmpty());
    EXPECT_EQ(shownCount(), twinRun->totals().count);
    EXPECT_EQ(window->totalExercicio()->text(), money(twinRun->totals().exercicio));
}

TEST_P(CalculationWindow, RebuildAloneLeavesTheYearsRowsTheGridAndTheTotals)
{
    openWindow();
    const QString count = window->countLabel()->text();
    const QString totals = window->totalValorLiquido()->text();
    const QStringList before = stored(session.db());
    window->rebuildOnly()->setChecked(true);
    // With rebuildOnly checked the window passes true as the Simulação's third argument, as the
    // twin does below.
    process(Action::Simulacao);
    const QStringList afterWindow = stored(session.db());
    const QStringList afterRun = twinAfter([](CalculationRun& run) {
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, true), CalculationRun::Outcome::Done);
    });
    EXPECT_NE(afterWindow, before);
    EXPECT_EQ(afterWindow, afterRun);
    // No row of the year came or went (asset 4's row of 2008 is recomputed by the rebuild).
    const auto rowsOf2008 = [](const QStringList& lines) {
        QStringList keys;
        for (const QString& row : historyRows(lines))
            if (row.section(QLatin1Char(' '), 1, 1) == QLatin1String("2008"))
                keys << row.section(QLatin1Char(' '), 0, 3);
        return keys;
    };
    // Only asset 4's row of 2008 exists, before and after, so the rebuild neither added nor
    // removed any.
    EXPECT_EQ(rowsOf2008(afterWindow), QStringList{QStringLiteral("4 2008 1 0")});
    EXPECT_EQ(rowsOf2008(before), rowsOf2008(afterWindow));
    // Asset 5 is now fully depreciated, but the grid was not read again.
    EXPECT_EQ(window->countLabel()->text(), count);
    EXPECT_EQ(window->grid()->model()->rowCount(), 5);
    EXPECT_EQ(window->totalValorLiquido()->text(), totals);
}

TEST_P(CalculationWindow, EmptySelectionShowsNoAssetsAndZeroTotalsAndRunsNothing)
{
    openWindow([](TIMBF022A& dialog) {
        AssetSelectionPanel* panel = dialog.panel();
        ASSERT_TRUE(makeActive(dialog));
        // Codes 900 to 999 match none of the seeded codes 1 to 6, so the selection comes out
        // empty.
        for (const auto& [field, text] : {std::pair{SelectionField::CodigoFrom, QStringLiteral("900")},
                                          std::pair{SelectionField::CodigoTo, QStringLiteral("999")}}) {
            QLineEdit* e = panel->field(field);
            e->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(focused(), e);
            e->selectAll();
            press(Qt::Key_Delete);
            QTest::keyClicks(e, text);
            press(Qt::Key_Return);
        }
    });
    EXPECT_EQ(window->countLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(window->totalExercicio()->text(), money(0));
    EXPECT_EQ(window->totalValorLiquido()->text(), money(0));
    EXPECT_EQ(window->grid()->model()->rowCount(), 0);
    const QStringList before = stored(session.db());
    // The confirmations are answered yes, yet with no asset selected both actions leave every
    // stored row as it was.
    process(Action::Simulacao);
    process(Action::Eliminacao);
    EXPECT_EQ(stored(session.db()), before);
    EXPECT_EQ(window->countLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(window->totalExercicio()->text(), money(0));
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

TEST_P(CalculationWindow, RateChosenInTheGridIsSavedAndUsedByTheNextSimulation)
{
    openWindow();
    DataGrid* grid = window->grid();
    // columnOf gives a negative index when the grid has no such column, which the assert turns
    // into a stop.
    const int taxa = grid->dataModel()->columnOf(QStringLiteral("TAXAACTUAL"));
    ASSERT_GE(taxa, 0);
    grid->setFocus(Qt::OtherFocusReason);
    // Row 0 holds asset 1, seeded with rate 20, the lowest code selected.
    const QModelIndex cell = grid->model()->index(0, taxa); // asset 1, rate 20
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->maxVisibleItems(), 10);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The drop-down offers the seeded rates in code order, formatted by the Portuguese locale with
    // a decimal comma.
    EXPECT_EQ(items, (QStringList{QStringLiteral("12,5"), QStringLiteral("20"), QStringLiteral("25")}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("20"));
    // Index 0 picks 12,5 instead of 20.
    combo->setCurrentIndex(0);
    // Leaving the cell saves the record at once.
    QTest::keyClick(combo, Qt::Key_Tab);
    // Waits for the editor to go, that is, for the cell to be committed and the record saved.
    EXPECT_TRUE(waitFor([&] { return grid->findChild<QComboBox*>() == nullptr; }));
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBMAS"), QStringLiteral("CODIGO, TAXAACTUAL")).value(0),
              QStringLiteral("1|12.5"));
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();

    process(Action::Simulacao);
    const QStringList afterRun = twinAfter(
        [](CalculationRun& run) {
            EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
        },
        QStringLiteral("UPDATE IMBIMOBMAS SET TAXAACTUAL = 12.5 WHERE CODIGO = 1"));
    const QStringList afterWindow = stored(session.db());
    EXPECT_EQ(afterWindow, afterRun);
    // 12.5 % of 1,000.00 for 2008.
    EXPECT_EQ(afterWindow.filter(QRegularExpression(QStringLiteral("^1 2008 ")))
                  .value(0)
                  .section(' ', 4, 4)
                  .toDouble(),
              12.5);
    EXPECT_EQ(afterWindow.filter(QRegularExpression(QStringLiteral("^1 2008 ")))
                  .value(0)
                  .section(' ', 7, 7)
                  .toDouble(),
              125);
}

// A run stopped half-way and a run failing half-way leave every asset either done or untouched, say so once
// and give the window back.
TEST_P(CalculationWindow, StoppedRunKeepsWholeAssetsAndSaysSo)
{
    openWindow();
    const QStringList before = stored(session.db());
    // The full uninterrupted run on the twin gives, for each asset, the after lines.
    const QStringList full = twinAfter([](CalculationRun& run) {
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
    });
    window->setPaintInterval(0);
    // "&Parar" is pressed, through the event queue, once the gauge shows half the assets done.
    bool pressed = false;
    QStringList statuses;
    // Records the status text at every gauge step and presses "&Parar" once, the first time the
    // gauge is visible at 40 % or more.
    QObject::connect(window->gauge(), &QProgressBar::valueChanged, window.get(), [&](int percent) {
        statuses << window->statusText(0);
        if (pressed || percent < 40 || !window->gauge()->isVisible())
            return;
        pressed = true;
        EXPECT_TRUE(window->stopButton()->isVisible());
        EXPECT_TRUE(window->stopButton()->isEnabled());
        EXPECT_FALSE(window->processButton()->isEnabled());
        EXPECT_FALSE(window->grid()->isEnabled());
        // The click is queued with singleShot(0), so it reaches the window from the event loop the
        // running pass serves, not from inside the gauge's own signal.
        QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->stopButton(), Qt::LeftButton); });
    });
    process(Action::Simulacao);
    ASSERT_TRUE(pressed);
    // The status names the asset in hand while the pass works.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Aquisição - Bem Nº : 2")))
        << statuses.join('|').toStdString();
    int done = 0, untouched = 0;
    expectWholeAssets(stored(session.db()), before, full, &done, &untouched);
    // At least one asset done and one untouched shows the stop fell mid-run, between whole assets.
    EXPECT_GE(done, 1);
    EXPECT_GE(untouched, 1);
    EXPECT_EQ(session.dialogs.messages,
              QStringList{QStringLiteral("Interrompido: os bens já processados ficam gravados.")});
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    EXPECT_FALSE(window->stopButton()->isVisible());
    EXPECT_FALSE(window->gauge()->isVisible());
    EXPECT_TRUE(window->processButton()->isEnabled());
    EXPECT_TRUE(window->statusText(0).isEmpty());

    // Run again to the end: the history rows of a run in one go.
    process(Action::Simulacao);
    // A second, complete Simulação makes the history rows the same as after one uninterrupted run.
    EXPECT_EQ(historyRows(stored(session.db())), historyRows(full));
}

TEST_P(CalculationWindow, WaitingForAnotherWorkstationsRunCanBeStopped)
{
    openWindow();
    const QStringList before = stored(session.db());
    const QString otherName = QStringLiteral("calcwindow_other_workstation");
    {
        // A second connection under another name plays another workstation and holds the company
        // writer lock.
        QSqlDatabase other = session.inst.company->connectAgain(otherName);
        auto held = DatabaseLock::tryTake(other, CalculationRun::CompanyWriterLock);
        // The lock was actually taken: the result exists and holds a value.
        ASSERT_TRUE(held && held->has_value());
        // "&Parar" is pressed once the window says it waits: the window takes events while it waits.
        bool pressed = false;
        QTimer watch;
        watch.setInterval(20);
        // Every 20 ms the timer checks whether the window's status reads the waiting message, and
        // clicks "&Parar" the first time it does. The gauge must still be hidden while waiting.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pressed || window->statusText(0) != CalculationRun::WaitingMessage)
                return;
            pressed = true;
            EXPECT_FALSE(window->gauge()->isVisible());
            QTest::mouseClick(window->stopButton(), Qt::LeftButton);
        });
        watch.start();
        process(Action::Simulacao);
        EXPECT_TRUE(pressed);
    }
    // The connection is removed only after the block, once the lock holder and the connection
    // handle in it are gone.
    QSqlDatabase::removeDatabase(otherName);
    EXPECT_EQ(stored(session.db()), before);
    EXPECT_EQ(session.dialogs.messages, QStringList{CalculationRun::CancelledMessage});
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    // The grid still shows the 5 assets of the opening pass.
    EXPECT_EQ(shownCount(), 5);
    EXPECT_TRUE(window->processButton()->isEnabled());
}

TEST_P(CalculationWindow, DatabaseErrorEndsTheRunWithWholeAssetsAndOneMessage)
{
    openWindow();
    const QStringList before = stored(session.db());
    const QStringList full = twinAfter([](CalculationRun& run) {
        EXPECT_EQ(run.simulacao(QStringLiteral("2008"), 0, false), CalculationRun::Outcome::Done);
    });
    // A trigger refuses any history row for asset 3, in each backend's own syntax. The Simulação
    // fails when it reaches that asset.
    if (GetParam() == Backend::Sqlite) {
        session.exec(
            QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON IMBIMOBREINT WHEN NEW.CODIGO = 3 "
                           "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    } else {
        session.exec(
            QStringLiteral("CREATE FUNCTION refuse3() RETURNS trigger AS $$ BEGIN IF NEW.CODIGO = 3 "
                           "THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        session.exec(QStringLiteral("CREATE TRIGGER refuse3 BEFORE INSERT ON IMBIMOBREINT FOR EACH ROW "
                                    "EXECUTE FUNCTION refuse3()"));
    }
    process(Action::Simulacao);
    // Exactly one error is shown, and it carries the database's own text.
    ASSERT_EQ(session.dialogs.errors.size(), 1) << session.dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors[0].contains(QStringLiteral("recusado")));
    int done = 0, untouched = 0;
    const QStringList now = stored(session.db());
    expectWholeAssets(now, before, full, &done, &untouched);
    // Asset 3, where the failure struck, is left exactly as before.
    EXPECT_EQ(byAsset(now).value(3), byAsset(before).value(3));
    EXPECT_FALSE(window->stopButton()->isVisible());
    EXPECT_FALSE(window->gauge()->isVisible());
    EXPECT_TRUE(window->processButton()->isEnabled());
    EXPECT_TRUE(window->grid()->isEnabled());
    // The grid and totals show what is stored.
    EXPECT_EQ(shownCount(), window->grid()->model()->rowCount());
}

// The session of the installation RUVO_DEMO_CONFIG names (a demo company, its user logged in on the
// workstation), else none.
std::unique_ptr<AppContext> demoSession(RecordingDialogs& dialogs)
{
    // Without RUVO_DEMO_CONFIG no session is built and nothing is recorded as a failure. Each
    // later step that fails records a failure and gives no session.
    const QString demo = qEnvironmentVariable("RUVO_DEMO_CONFIG");
    if (demo.isEmpty())
        return nullptr;
    const Expected<InstallationConfig> config = InstallationConfig::load(demo);
    EXPECT_TRUE(config) << config.error().toStdString();
    if (!config)
        return nullptr;
    const Expected<Workstation> ws =
        WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    EXPECT_TRUE(ws) << ws.error().toStdString();
    if (!ws)
        return nullptr;
    SessionOpenResult r = SessionOpener::open(*config, ws->name, ws->type, &dialogs);
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
    // The context is returned even when the open reported a failure, after that failure has been
    // recorded.
    return std::move(r.context);
}

// Saves a picture into RUVO_SCREENSHOT_DIR when it is set.
void picture(QWidget& w, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
}

// Every caption whole, every column title whole, and the window within a small screen.
void expectWholeCaptions(QWidget& w)
{
    // The window's frame fits a 1366 by 768 screen.
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            // A caption narrower than its size hint would be cut.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->isVisible() && !b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
    for (DataGrid* grid : w.findChildren<DataGrid*>()) {
        if (!grid->isVisible())
            continue;
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // Each column needs room for its title's text width plus 4 pixels.
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + 4)
                << title.toStdString();
        }
    }
}

// The window on the demo company (or the small one) pictured before, during and after a Simulação, and its
// selection dialog: whole captions each time; during the pass the gauge is part filled and the status names
// the asset in hand.
TEST(CalculationWindowLook, BeforeDuringAndAfterASimulation)
{
    PortugueseLocale portuguese;
    RecordingDialogs demoDialogs;
    // The small session is built in any case but seeded and opened only when there is no demo
    // session. Its context and recorder are then taken over.
    FormSession small;
    std::unique_ptr<AppContext> ctx = demoSession(demoDialogs);
    RecordingDialogs* dialogs = &demoDialogs;
    if (!ctx) {
        seed(small.db());
        ASSERT_TRUE(small.open());
        ctx = std::move(small.ctx);
        dialogs = &small.dialogs;
    }
    ASSERT_NE(ctx, nullptr);
    bool dialogSeen = false;
    ModalAnswer<TIMBF022A> answer([&](TIMBF022A& dialog) {
        ASSERT_TRUE(makeActive(dialog));
        QTest::qWait(50);
        // The run's selection dialog carries its own object name, different from its class name.
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TIMBF031A"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Selecção de Bens"));
        // Shown with the run's defaults.
        EXPECT_EQ(dialog.panel()->field(SelectionField::TotReint)->text(), QStringLiteral("N"));
        expectWholeCaptions(dialog);
        picture(dialog, QStringLiteral("TIMBF031A"));
        dialogSeen = true;
        dialog.closeButton()->click();
    });
    TIMBF031 window(*ctx, dialogs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(
        waitFor([&] { return dialogSeen && !window.running() && !window.countLabel()->text().isEmpty(); }));
    QTest::qWait(50);
    ASSERT_GT(window.grid()->model()->rowCount(), 0);
    expectWholeCaptions(window);
    picture(window, QStringLiteral("TIMBF031-antes"));

    window.setPaintInterval(0);
    bool pictured = false;
    QObject::connect(window.gauge(), &QProgressBar::valueChanged, &window, [&](int percent) {
        if (pictured || percent < 40 || !window.gauge()->isVisible())
            return;
        pictured = true;
        // Picturing happens mid-pass, with the gauge part filled and never yet at 100.
        EXPECT_LT(percent, 100);
        EXPECT_TRUE(window.statusText(0).contains(QRegularExpression(QStringLiteral(" : \\d+$"))))
            << window.statusText(0).toStdString();
        EXPECT_TRUE(window.stopButton()->isVisible());
        picture(window, QStringLiteral("TIMBF031-durante"));
    });
    // Answering yes lets the Simulação's confirmation through.
    dialogs->answer = true;
    window.actionButton(Action::Simulacao)->setChecked(true);
    QTest::mouseClick(window.processButton(), Qt::LeftButton);
    // The pass runs inside the click, so the gauge handler has already pictured the window by the
    // time the click returns.
    EXPECT_TRUE(pictured);
    QTest::qWait(50);
    expectWholeCaptions(window);
    picture(window, QStringLiteral("TIMBF031-depois"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('|').toStdString();
    window.close();
}

// Every CalculationWindow test runs once for each backend in testBackends().
INSTANTIATE_TEST_SUITE_P(Backends, CalculationWindow, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
