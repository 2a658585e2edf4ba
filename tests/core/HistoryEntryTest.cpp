// Tests of the asset card's history entry without a window: its rules, the steps over the history set, the
// save with the asset's recalculation, and a write the database refuses.
#include "SrcRirivoderov/assets/HistoryEntry.h"
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/data/DataSet.h"
#include "tests/support/AssetHistorySeed.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A history row in failure messages: its columns by name.
static std::string rowText(const HistoryRow& r)
{
    // Formats an optional number with 17 significant digits, so two doubles that differ only in
    // their last bits print differently; an empty value prints as NULL.
    const auto n = [](const auto& v) {
        return v ? QString::number(double(*v), 'g', 17) : QStringLiteral("NULL");
    };
    // Each chained arg fills the lowest remaining placeholder: ANO, DETAIL and NORMLEG fill %1 to
    // %3 one at a time, and the nine strings of the last call fill %4 to %12 in order.
    return QStringLiteral(
               "%1/%2 norm %3 '%4' taxa %5 nova %6 duod %7 actual %8 exerc %9 acum %10 liq %11 perd %12")
        .arg(r.ano)
        .arg(r.detail)
        .arg(r.normLeg)
        .arg(r.normLegDescri.value_or(QStringLiteral("NULL")), n(r.exercTaxa), n(r.exercNewTaxa),
             n(r.duodecimos), n(r.valorActual), n(r.exercValor), n(r.acumValor), n(r.acumValLiq),
             n(r.taxaPerd))
        .toStdString();
}

namespace {

using Fields = HistoryEntry::Fields;
using Focus = HistoryEntry::Focus;
using Mode = HistoryEntry::Mode;

// Checks the static rules one group at a time, with no database or data set behind them.
TEST(HistoryEntryRules, NumberRateMinimumMonthsAndFullDepreciation)
{
    // nextDetail gives one more than the highest number in any order, and 1 for an empty list,
    // e.g. {5, 2, 1} gives 6.
    const struct
    {
        std::vector<int> details;
        int next;
    } numbers[] = {{{}, 1}, {{1, 2, 5}, 6}, {{5, 2, 1}, 6}, {{3}, 4}};
    for (const auto& c : numbers)
        EXPECT_EQ(HistoryEntry::nextDetail(c.details), c.next) << c.details.size();

    // Years up to 1989 take taxasAte89 and later years take taxaActual, so "1988" and "1989" give
    // 5 while "1990" gives 20.
    HistoryEntry::MasterRates master;
    master.taxasAte89 = 5;
    master.taxaActual = 20;
    const struct
    {
        const char* year;
        double rate;
    } rates[] = {{"1989", 5}, {"1988", 5}, {"1990", 20}, {"2008", 20}};
    for (const auto& c : rates)
        EXPECT_EQ(HistoryEntry::defaultRate(QString::fromLatin1(c.year), master), c.rate) << c.year;

    // With a minimum of 10, a rate of 8 or a missing rate is refused and 10 itself passes; with a
    // minimum of 0, every case here passes, a missing rate included.
    const struct
    {
        double quoMin;
        std::optional<double> rate;
        bool refused;
    } minimum[] = {{10, 8, true},   {10, 10, false},         {10, 12.5, false}, {10, std::nullopt, true},
                   {0, 0.5, false}, {0, std::nullopt, false}};
    // Only a refusal carries a message, and it is always the same text.
    for (const auto& c : minimum) {
        const std::optional<QString> m = HistoryEntry::checkMinimumRate(c.rate, c.quoMin);
        EXPECT_EQ(m.has_value(), c.refused) << c.quoMin << " " << c.rate.value_or(-1);
        if (m) {
            EXPECT_EQ(*m, QStringLiteral("Taxa Inválida, não pode baixar da taxa miníma ..."));
        }
    }

    // Month counts from 0 to 12 pass; 13, -1 and 99 get the message.
    for (int months : {0, 1, 6, 12})
        EXPECT_FALSE(HistoryEntry::checkMonths(months)) << months;
    for (int months : {13, -1, 99})
        EXPECT_EQ(HistoryEntry::checkMonths(months), QStringLiteral("Digite de [01] a [11]")) << months;

    // Nothing left to depreciate refuses every entry but the asset's first.
    EXPECT_FALSE(HistoryEntry::checkFullyDepreciated(1, 0));
    // With nothing left to depreciate, entry 1 passes and entry 2 is refused; 0.01 left is enough
    // for entry 2 to pass.
    EXPECT_EQ(HistoryEntry::checkFullyDepreciated(2, 0),
              QStringLiteral("O Bem já está totalmente reintegrado ..."));
    EXPECT_FALSE(HistoryEntry::checkFullyDepreciated(2, 0.01));
}

// A depreciation entry writes 0, not NULL, for its missing norm and new rate, and NULL for the
// missing label; DETAIL comes from the second argument.
TEST(HistoryEntryRules, EmptyNumbersAreWrittenAsZero)
{
    Fields depreciation;
    depreciation.rate = 25;
    depreciation.duodecimos = 6;
    const QVariantMap d = HistoryEntry::writtenValues(depreciation, 4);
    EXPECT_EQ(d.value("DETAIL").toInt(), 4);
    EXPECT_EQ(d.value("NORMLEG").toInt(), 0);
    EXPECT_TRUE(d.value("NORMLEG_DESCRI").isNull());
    EXPECT_EQ(d.value("EXERC_TAXA").toDouble(), 25);
    EXPECT_EQ(d.value("DUODECIMOS").toInt(), 6);
    EXPECT_EQ(d.value("EXERC_NEWTAXA").toDouble(), 0);
    EXPECT_FALSE(d.value("EXERC_NEWTAXA").isNull());

    // A revaluation typed without a rate still writes EXERC_TAXA as 0, not NULL.
    Fields revaluation;
    revaluation.normLeg = 5;
    revaluation.normLabel = QStringLiteral("264/92");
    revaluation.newRate = 12.5;
    const QVariantMap r = HistoryEntry::writtenValues(revaluation, 7);
    EXPECT_EQ(r.value("NORMLEG").toInt(), 5);
    EXPECT_EQ(r.value("NORMLEG_DESCRI").toString(), QStringLiteral("264/92"));
    EXPECT_EQ(r.value("EXERC_TAXA").toDouble(), 0);
    EXPECT_FALSE(r.value("EXERC_TAXA").isNull());
    EXPECT_EQ(r.value("EXERC_NEWTAXA").toDouble(), 12.5);
}

// A company with norms 5 and 7; the asset sets as the card has them (the history a detail of the master, its
// refused writes recorded and aborted), and the entry of a working year over them.
class HistoryEntryTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Each backend gets a fresh temporary database with the company schema and the norms. The
    // history is keyed by CODIGO, ANO and DETAIL and hangs off the master by CODIGO.
    void SetUp() override
    {
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("hist"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        assetseed::addNorms(db());
        master.setDatabase(db());
        master.setSql(QStringLiteral("Select * From IMBIMOBMAS Order By CODIGO"));
        ASSERT_TRUE(
            succeeded(master.setUpdateTable(QStringLiteral("IMBIMOBMAS"), {QStringLiteral("CODIGO")})));
        history.setDatabase(db());
        history.setSql(
            QStringLiteral("Select * From IMBIMOBREINT Where CODIGO = :CODIGO Order By ANO, DETAIL"));
        ASSERT_TRUE(succeeded(history.setUpdateTable(
            QStringLiteral("IMBIMOBREINT"),
            {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL")})));
        history.setMaster(&master, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
        // Each refused write is recorded and aborted, so the row stays pending in the set rather
        // than being dropped.
        history.setUpdateErrorHandler([this](DataSet&, UpdateError& e) {
            updateErrors << e.message;
            return UpdateAction::Abort;
        });
    }

    QSqlDatabase db() const { return m_temp->db(); }

    // Asset codigo bought on 2005-03-01 for 10000 at 20 % (5 % up to 1989), with yearly rows of the given
    // years and numbers computed by the engine from 2005 on.
    void addAsset(int codigo, const std::vector<std::pair<const char*, int>>& rows, double quoMin = 0)
    {
        // The asset's rates are 20 now and 5 up to 1989, with an optional minimum. The
        // recalculation with totals makes the stored rows hold the engine's figures before any
        // entry is made.
        assetseed::addAsset(db(), codigo, {20, 5, quoMin});
        assetseed::addMovement(db(), codigo, QDate(2005, 3, 1), 10000);
        for (const auto& [year, detail] : rows)
            assetseed::addYearly(db(), codigo, QString::fromLatin1(year), detail, 20);
        ASSERT_TRUE(succeeded(AssetRecalculation(db(), QStringLiteral("2005"), 0).run(codigo, true)));
    }

    // Opens the sets on asset codigo and enters the page of workingYear with the list focused.
    void start(int codigo, const QString& workingYear = QStringLiteral("2008"))
    {
        // Closing before opening makes the master read what addAsset wrote, and locate puts it on
        // the asset the history follows.
        master.close();
        ASSERT_TRUE(succeeded(master.open()));
        ASSERT_TRUE(master.locate({{QStringLiteral("CODIGO"), codigo}}));
        HistoryEntry::Hooks hooks;
        // Records each withTotals flag and then runs a real recalculation for the working year, so
        // tests can check both the calls and what they stored.
        hooks.recalculate = [this, workingYear](int c, bool withTotals) {
            recalculations.push_back(withTotals);
            return AssetRecalculation(db(), workingYear, 0).run(c, withTotals);
        };
        // The master is reopened and placed back on the asset, so its columns show what the
        // recalculation wrote.
        hooks.masterChanged = [this, codigo] {
            ++masterChanges;
            master.close();
            if (master.open())
                master.locate({{QStringLiteral("CODIGO"), codigo}});
        };
        hooks.showPage = [this] { ++pageShown; };
        // The entry works on the fixture's own sets and dialogs, and the hooks are moved in.
        entry = std::make_unique<HistoryEntry>(history, master, db(), dialogs, workingYear, std::move(hooks));
        entry->setAsset(codigo);
        EXPECT_EQ(entry->enterPage(), Focus::List);
        entry->enterList();
    }

    // Inserir and Ano typed; the focus the year's step gave.
    Focus insertYear(Fields& f, const QString& year)
    {
        // Inserir has to show the page exactly once and move the focus to Ano before the typed
        // year is judged.
        const int shown = pageShown;
        EXPECT_EQ(entry->insert(f), Focus::Year);
        EXPECT_EQ(pageShown, shown + 1);
        f.ano = year;
        return entry->leaveYear(f);
    }

    // A whole depreciation entry of the working year, written and saved.
    void enterDepreciation(double rate, int months)
    {
        // The steps run in the card's field order. An empty norm makes a depreciation entry, so
        // the norm step leads to Rate, and the months step writes the row.
        Fields f;
        ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
        ASSERT_EQ(entry->leaveNorm(f), Focus::Rate);
        f.rate = rate;
        ASSERT_EQ(entry->leaveRate(f), Focus::Proceed);
        f.duodecimos = months;
        ASSERT_EQ(entry->leaveMonths(f), Focus::List);
        EXPECT_EQ(f, Fields{}); // cleared for the list
        entry->enterList();
    }

    AssetState load(int codigo)
    {
        // On a failed load the empty record is returned, so the caller's comparisons fail instead
        // of dereferencing nothing.
        AssetGateway gateway(db());
        const Expected<std::optional<AssetState>> a = gateway.loadOne(codigo);
        EXPECT_TRUE(a && a->has_value());
        return a && a->has_value() ? **a : AssetState{};
    }

    // The asset as the engine computes it for the working year after row was added to what the tables hold.
    AssetState engineAfter(AssetState a, const HistoryRow& row)
    {
        // Rows are sorted by ANO and then by DETAIL, as the history query orders them; the string
        // compare holds for four-digit years.
        a.rows.push_back(row);
        std::sort(a.rows.begin(), a.rows.end(), [](const HistoryRow& x, const HistoryRow& y) {
            return x.ano < y.ano || (x.ano == y.ano && x.detail < y.detail);
        });
        // The totals come first, as in the save. The recomputation uses zero tolerance and does
        // not rewrite earlier years, so those keep their stored figures.
        DepreciationEngine engine(0);
        DepreciationEngine::updateImobAqui(a, engine.calculaAqui(a));
        engine.calculaReint(a, false, QStringLiteral("2008"));
        return a;
    }

    QStringList storedRows(int codigo)
    {
        QStringList rows;
        QSqlQuery q(db());
        // The seven selected columns are joined with '|', which gives text such as
        // "2008|2|0|30|3|750|2750".
        q.prepare(
            QStringLiteral("SELECT ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, EXERC_VALOR, ACUM_VALOR "
                           "FROM IMBIMOBREINT WHERE CODIGO = ? ORDER BY ANO, DETAIL"));
        q.addBindValue(codigo);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 7; ++i)
                v << q.value(i).toString();
            rows << v.join(QLatin1Char('|'));
        }
        return rows;
    }

    std::unique_ptr<TempDatabase> m_temp;
    DataSet master, history;
    RecordingDialogs dialogs;
    // Filled by the update error handler, one message for each refused write.
    QStringList updateErrors;
    std::vector<bool> recalculations; // withTotals of each recalculation
    int masterChanges = 0;
    int pageShown = 0;
    std::unique_ptr<HistoryEntry> entry;
};

// The working year is 2008, so a 2007 year is refused: focus goes back to the list with one beep,
// and the pending insert is cancelled, which leaves two rows.
TEST_P(HistoryEntryTest, AnotherYearIsRefusedAndItsRowsCanBeNeitherChangedNorDeleted)
{
    addAsset(1, {{"2005", 1}, {"2007", 2}});
    start(1);
    const QStringList before = storedRows(1);

    Fields f;
    EXPECT_EQ(insertYear(f, QStringLiteral("2007")), Focus::List);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral(
                  "Não pode lançar esta amortização neste ano ..., altere a data de Menu ...")});
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(entry->mode(), Mode::Browse);
    EXPECT_TRUE(entry->cancelling());
    EXPECT_FALSE(entry->inserting());
    EXPECT_EQ(history.state(), DataSet::State::Browse);
    EXPECT_EQ(history.rowCount(), 2);
    entry->enterList();

    // The current row is the last one, of 2007.
    ASSERT_EQ(history.value(QStringLiteral("ANO")).toString(), QStringLiteral("2007"));
    // Cleared so that only the messages from the change and remove steps are checked below.
    dialogs = RecordingDialogs();
    // Both are refused before anything is asked, so there are no confirmations, nothing is pending
    // and nothing is recalculated.
    EXPECT_EQ(entry->change(f), Focus::List);
    EXPECT_EQ(history.state(), DataSet::State::Browse);
    EXPECT_EQ(entry->remove(f), Focus::List);
    EXPECT_EQ(dialogs.messages,
              (QStringList{QStringLiteral("Não pode alterar neste ano ..., altere a data de Menu ..."),
                           QStringLiteral("Não pode Eliminar ano ..., altere a data de Menu ...")}));
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_FALSE(history.updatesPending());
    EXPECT_EQ(storedRows(1), before);
    EXPECT_TRUE(recalculations.empty());
}

TEST_P(HistoryEntryTest, TheNumberFollowsTheHighestOfEveryYearAndTheRateTheYear)
{
    // The number is one more than the highest DETAIL of any year, even a later one: rows 2007/2
    // and 2009/7 give 8. The rate is 5 for 1989 and 20 otherwise.
    const struct
    {
        const char* workingYear;
        std::vector<std::pair<const char*, int>> rows;
        int detail;
        double rate;
    } cases[] = {
        {"2008", {}, 1, 20},
        {"2008", {{"2005", 1}, {"2006", 2}, {"2007", 5}}, 6, 20},
        {"2008", {{"2007", 2}, {"2009", 7}}, 8, 20},
        {"1989", {}, 1, 5},
        {"1990", {{"1990", 3}}, 4, 20},
    };
    // Each case uses its own asset code in the same database, so the cases do not share rows.
    int codigo = 0;
    for (const auto& c : cases) {
        ++codigo;
        SCOPED_TRACE(codigo);
        addAsset(codigo, c.rows);
        start(codigo, QString::fromLatin1(c.workingYear));
        Fields f;
        ASSERT_EQ(insertYear(f, QString::fromLatin1(c.workingYear)), Focus::Proceed);
        EXPECT_EQ(f.detail, c.detail);
        EXPECT_EQ(entry->detail(), c.detail);
        EXPECT_EQ(f.rate, c.rate);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // The pending row has the asset, the year and the number.
        EXPECT_EQ(history.state(), DataSet::State::Insert);
        EXPECT_EQ(history.value(QStringLiteral("CODIGO")).toInt(), codigo);
        EXPECT_EQ(history.value(QStringLiteral("ANO")).toString(), QString::fromLatin1(c.workingYear));
        EXPECT_EQ(history.value(QStringLiteral("DETAIL")).toInt(), c.detail);
        // Ano left twice gives the same number: the pending row does not count.
        EXPECT_EQ(entry->leaveYear(f), Focus::Proceed);
        EXPECT_EQ(f.detail, c.detail);
        // Cancelling drops the pending row, so the count returns to the stored rows.
        EXPECT_EQ(entry->cancel(), Focus::List);
        EXPECT_EQ(history.rowCount(), int(c.rows.size()));
    }
}

// Row 2008/3 goes into the table behind the open set. The entry computes 3 from the rows it
// loaded, finds the key taken, and keeps the focus in insert mode.
TEST_P(HistoryEntryTest, ARowAnotherSessionEnteredMeanwhileIsAGraveError)
{
    addAsset(1, {{"2006", 1}, {"2007", 2}});
    start(1);
    assetseed::addYearly(db(), 1, QStringLiteral("2008"), 3, 20);
    Fields f;
    EXPECT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Stay);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Erro Grave, o Registo já existe")});
    EXPECT_EQ(entry->mode(), Mode::Insert);
    EXPECT_EQ(f.detail, 3);
}

// Both assets have nothing left to depreciate. Asset 1 already has a row, so its new entry is
// number 2 and is refused at the norm; asset 2 has none, so entry 1 goes on.
TEST_P(HistoryEntryTest, NothingLeftToDepreciateRefusesAllButTheFirstEntry)
{
    addAsset(1, {{"2007", 1}});
    addAsset(2, {});
    assetseed::execBound(db(), QStringLiteral("UPDATE IMBIMOBMAS SET VALAREINT = 0"));

    start(1);
    Fields f;
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
    EXPECT_EQ(entry->leaveNorm(f), Focus::List);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("O Bem já está totalmente reintegrado ...")});
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(entry->mode(), Mode::Browse);
    EXPECT_EQ(history.rowCount(), 1);

    // Cleared so that asset 2's check sees no message left over from asset 1.
    dialogs = RecordingDialogs();
    start(2);
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
    EXPECT_EQ(f.detail, 1);
    EXPECT_EQ(entry->leaveNorm(f), Focus::Rate);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_P(HistoryEntryTest, TheMinimumRateAndTheMonthsKeepTheFocus)
{
    // The asset's minimum rate is 10.
    addAsset(1, {{"2007", 1}}, 10);
    start(1);
    Fields f;
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
    ASSERT_EQ(entry->leaveNorm(f), Focus::Rate);
    const struct
    {
        std::optional<double> rate;
        Focus focus;
    } rates[] = {{8, Focus::Stay}, {std::nullopt, Focus::Stay}, {10, Focus::Proceed}};
    // A new rate typed on a depreciation entry is cleared when Rate is left, whatever the outcome;
    // each refusal shows one message.
    for (const auto& c : rates) {
        dialogs = RecordingDialogs();
        f.rate = c.rate;
        f.newRate = 3; // a depreciation entry has no new rate
        EXPECT_EQ(entry->leaveRate(f), c.focus) << c.rate.value_or(-1);
        EXPECT_FALSE(f.newRate.has_value());
        EXPECT_EQ(dialogs.messages.size(), c.focus == Focus::Stay ? 1 : 0);
    }
    dialogs = RecordingDialogs();
    // Month 13 keeps the focus in insert mode; 12 passes and the row is written with the last
    // accepted rate, 10.
    f.duodecimos = 13;
    EXPECT_EQ(entry->leaveMonths(f), Focus::Stay);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Digite de [01] a [11]")});
    EXPECT_EQ(entry->mode(), Mode::Insert);
    f.duodecimos = 12;
    EXPECT_EQ(entry->leaveMonths(f), Focus::List);
    entry->enterList();
    // The first five columns of the second row: year, number, norm 0, rate 10 and 12 months.
    EXPECT_EQ(storedRows(1).value(1).section(QLatin1Char('|'), 0, 4), QStringLiteral("2008|2|0|10|12"));
    EXPECT_EQ(entry->year(), QStringLiteral("2008"));
    EXPECT_EQ(entry->detail(), 2);
}

TEST_P(HistoryEntryTest, ASavedDepreciationEntryIsWhatTheEngineComputesAndEarlierYearsKeepTheirValues)
{
    // After the recalculation, a 5 000 movement dated 2006 goes straight into the database, so the
    // stored 2006 and 2007 rows are stale on purpose.
    addAsset(1, {{"2005", 1}, {"2006", 2}, {"2007", 3}});
    // An earlier movement the stored rows of 2006 and 2007 do not know about yet.
    assetseed::addMovement(db(), 1, QDate(2006, 6, 1), 5000, 2);
    const AssetState before = load(1);
    start(1);

    enterDepreciation(25, 6);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(updateErrors.isEmpty());
    // Saving ran one recalculation with totals and refreshed the master once.
    EXPECT_EQ(recalculations, std::vector<bool>{true});
    EXPECT_EQ(masterChanges, 1);

    // The row as a depreciation entry writes it: number 4 after the highest 3, with a new rate of
    // 0.
    HistoryRow entered;
    entered.ano = QStringLiteral("2008");
    entered.detail = 4;
    entered.exercTaxa = 25;
    entered.exercNewTaxa = 0;
    entered.duodecimos = 6;
    const AssetState expected = engineAfter(before, entered);
    const AssetState after = load(1);
    ASSERT_EQ(after.rows.size(), 4u);
    // The earlier years keep their stale values, while 2008 starts from 15 000, the 10 000 plus
    // the 5 000 movement.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(after.rows[i], before.rows[i])
            << rowText(after.rows[i]) << " kept as " << rowText(before.rows[i]);
    EXPECT_EQ(after.rows[3], expected.rows[3])
        << rowText(after.rows[3]) << " computed " << rowText(expected.rows[3]);
    EXPECT_EQ(after.rows[3].valorActual, 15000);
    EXPECT_EQ(changedRecordColumns(after, expected), 0u);
    EXPECT_EQ(after.valAqui, 15000); // the totals ran first
    EXPECT_EQ(after.dataUltAmor, DepreciationEngine::endOfYear(QStringLiteral("2008")));

    // The list was read again and stands on the entry; the master shows the new values.
    EXPECT_FALSE(history.updatesPending());
    EXPECT_EQ(history.value(QStringLiteral("ANO")).toString(), QStringLiteral("2008"));
    EXPECT_EQ(history.value(QStringLiteral("DETAIL")).toInt(), 4);
    EXPECT_EQ(history.value(QStringLiteral("EXERC_VALOR")).toDouble(), *expected.rows[3].exercValor);
    EXPECT_EQ(master.value(QStringLiteral("VALAREINT")).toDouble(), *expected.valAReint);

    // Entering the list again with nothing written saves nothing.
    entry->enterList();
    EXPECT_EQ(recalculations.size(), 1u);
    EXPECT_EQ(masterChanges, 1);
}

TEST_P(HistoryEntryTest, ARevaluationTakesTheNormsCoefficientAndSetsTheNewRate)
{
    addAsset(1, {{"2006", 1}, {"2007", 2}});
    const AssetState before = load(1);
    start(1);
    Fields f;
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);

    // Code 0 is refused as invalid; 99 and 70000 are codes the norms table does not hold.
    const struct
    {
        qint64 code;
        const char* message;
    } refused[] = {{0, "Normativo Legal Inválido"},
                   {99, "Normativo Legal Inexistente"},
                   {70000, "Normativo Legal Inexistente"}};
    for (const auto& c : refused) {
        dialogs = RecordingDialogs();
        f.normLeg = c.code;
        EXPECT_EQ(entry->leaveNorm(f), Focus::Stay) << c.code;
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.message)});
    }
    // The lookup's choice fills the field, the label and the rate; one it cannot find is named.
    dialogs = RecordingDialogs();
    // A choice from the lookup keeps the focus on the norm field. An unknown code is named in the
    // message, and norm 7 fills its label and its coefficient, 1.05.
    EXPECT_EQ(entry->chooseNorm(QStringLiteral("42"), f), Focus::Stay);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Normativo legal Inexistente ... 42")});
    EXPECT_EQ(entry->chooseNorm(QStringLiteral("7"), f), Focus::Stay);
    EXPECT_EQ(f.normLeg, 7);
    EXPECT_EQ(f.normLabel, QStringLiteral("31/98"));
    EXPECT_EQ(f.rate, 1.05);

    // Leaving the norm replaces the typed rate 99 with norm 5's coefficient 1.1 and its label,
    // then moves on to the new rate.
    f.normLeg = 5;
    f.rate = 99;
    EXPECT_EQ(entry->leaveNorm(f), Focus::NewRate);
    EXPECT_EQ(f.rate, 1.1);
    EXPECT_EQ(f.normLabel, QStringLiteral("264/92"));
    f.newRate = 25;
    EXPECT_EQ(entry->leaveRate(f), Focus::List); // written: Duodecimos is not passed
    entry->enterList();

    const AssetState after = load(1);
    ASSERT_EQ(after.rows.size(), 3u);
    const HistoryRow& r = after.rows[2];
    EXPECT_EQ(r.ano, QStringLiteral("2008"));
    EXPECT_EQ(r.detail, 3);
    EXPECT_EQ(r.normLeg, 5);
    EXPECT_EQ(r.normLegDescri, QStringLiteral("264/92"));
    EXPECT_EQ(r.exercTaxa, 1.1);
    EXPECT_EQ(r.exercNewTaxa, 25);
    EXPECT_EQ(r.duodecimos, 0);
    // The computed columns are cleared, so the engine fills them in from the entered fields alone.
    HistoryRow entered = r;
    entered.valorActual = entered.exercValor = entered.acumValor = entered.acumValLiq = std::nullopt;
    const AssetState expected = engineAfter(before, entered);
    EXPECT_EQ(r, expected.rows[2]) << rowText(r) << " computed " << rowText(expected.rows[2]);
    EXPECT_EQ(changedRecordColumns(after, expected), 0u);
    // The revaluation's new rate becomes the asset's rate, and its year's end becomes the date of
    // the last revaluation.
    EXPECT_EQ(after.taxaActual, 25);
    EXPECT_EQ(after.dataUltReav, DepreciationEngine::endOfYear(QStringLiteral("2008")));
}

// Change copies the 2008 row into the fields. At rate 30 for 3 months the year is 10000 × 30 / 100
// / 12 × 3 = 750, and the accumulation is 2000 from 2007 plus 750, which gives 2750.
TEST_P(HistoryEntryTest, AWorkingYearRowIsChangedOrDeletedAndTheAssetRecalculated)
{
    addAsset(1, {{"2007", 1}, {"2008", 2}});
    start(1);
    ASSERT_EQ(history.value(QStringLiteral("ANO")).toString(), QStringLiteral("2008"));

    Fields f;
    ASSERT_EQ(entry->change(f), Focus::NewRate);
    EXPECT_EQ(entry->mode(), Mode::Change);
    EXPECT_EQ(f.ano, QStringLiteral("2008"));
    EXPECT_EQ(f.detail, 2);
    EXPECT_EQ(f.rate, 20);
    EXPECT_EQ(f.normLeg, 0);
    f.rate = 30;
    ASSERT_EQ(entry->leaveRate(f), Focus::Proceed);
    f.duodecimos = 3;
    ASSERT_EQ(entry->leaveMonths(f), Focus::List);
    entry->enterList();
    EXPECT_EQ(storedRows(1).value(1), QStringLiteral("2008|2|0|30|3|750|2750"));
    EXPECT_EQ(recalculations, std::vector<bool>{true});

    // A refused confirmation deletes nothing and triggers no recalculation.
    dialogs.answer = false;
    EXPECT_EQ(entry->remove(f), Focus::List);
    EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Eliminação !!! Confirma ?")});
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(recalculations.size(), 1u);

    dialogs.answer = true;
    EXPECT_EQ(entry->remove(f), Focus::List);
    EXPECT_EQ(storedRows(1).size(), 1);
    EXPECT_EQ(recalculations, (std::vector<bool>{true, false})); // a deletion leaves the totals
    EXPECT_EQ(masterChanges, 2);
    const AssetState after = load(1);
    // With 2008 gone, the last depreciation is the end of 2007, and 10000 - 2000 = 8000 is left.
    EXPECT_EQ(after.dataUltAmor, DepreciationEngine::endOfYear(QStringLiteral("2007")));
    EXPECT_EQ(after.valAReint, 8000);
    EXPECT_EQ(history.rowCount(), 1);
    // The list is read again and stands on its single remaining row.
    EXPECT_EQ(history.currentRow(), 0);
}

// Another session writes 2008/2 between the rate and the months, so the entry's write hits a taken
// key.
TEST_P(HistoryEntryTest, ARefusedWriteKeepsTheEntryAndTheAssetIsNotRecalculated)
{
    addAsset(1, {{"2007", 1}});
    start(1);
    Fields f;
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
    ASSERT_EQ(entry->leaveNorm(f), Focus::Rate);
    ASSERT_EQ(entry->leaveRate(f), Focus::Proceed);
    // Another session takes the key before the entry reaches the database.
    assetseed::addYearly(db(), 1, QStringLiteral("2008"), 2, 33);
    const QStringList stored = storedRows(1);
    ASSERT_EQ(entry->leaveMonths(f), Focus::List);
    entry->enterList();

    // The handler recorded the refusal and one error was shown. With the write aborted there is no
    // recalculation or master refresh, and the row stays pending.
    EXPECT_EQ(updateErrors.size(), 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(recalculations.empty());
    EXPECT_EQ(masterChanges, 0);
    EXPECT_EQ(history.pendingCount(), 1); // nothing lost
    EXPECT_EQ(storedRows(1), stored);
    EXPECT_EQ(entry->mode(), Mode::Browse);
}

// Going back to the list before the months are left cancels the pending insert.
TEST_P(HistoryEntryTest, AnEntryLeftBeforeItWasWrittenIsDropped)
{
    addAsset(1, {{"2007", 1}});
    start(1);
    Fields f;
    ASSERT_EQ(insertYear(f, QStringLiteral("2008")), Focus::Proceed);
    entry->enterList(); // the user went back to the list from Lei a Aplicar
    EXPECT_EQ(history.state(), DataSet::State::Browse);
    EXPECT_EQ(history.rowCount(), 1);
    EXPECT_FALSE(history.updatesPending());
    EXPECT_TRUE(recalculations.empty());
    // A later move in the list posts nothing.
    history.first();
    EXPECT_FALSE(history.updatesPending());
}

// Every test runs once for each test backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, HistoryEntryTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
