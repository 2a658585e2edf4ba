// Tests of the cost-centre page's steps without widgets: the code and share checks, the rows written, the
// total and its warning, changing and deleting.
#include "SrcRirivoderov/assets/CostShareEntry.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/DataSet.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

// This is the exact text the page shows, through the recording dialogs, when the total is wrong.
const QString Warning = QStringLiteral("Distribuição Percentual por C.Custo está Errada");

// warns judges the total as it is shown, with two decimals. 100.004 shows as 100,00 and stays
// quiet, while 100.005 shows as 100,01 and warns. A negative total such as -10 never warns.
TEST(CostShareTotal, WarnsAboveOneHundredAsTheLabelShowsIt)
{
    struct Case
    {
        double total;
        bool warns;
    };
    // 99.9 + 0.01 + 0.09 adds up to 100.00000000000001: the label shows 100,00 and must not warn.
    const Case cases[] = {{50, false},      {100, false},    {99.9 + 0.01 + 0.09, false},
                          {100.004, false}, {100.005, true}, {100.01, true},
                          {101, true},      {-10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(CostShareEntry::warns(c.total), c.warns);
    }
}

class CostShareEntryTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // The Portuguese locale makes the page read "35,5" and makes totalText give "100,00";
        // TearDown puts back the default saved in m_locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("ccusto"));
        // The company schema must exist before the inserts below, which fill its CCUSTO and
        // IMBIMOBMAS tables.
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        // 10 and 11 are the working year's detail centres; 20 exists only in 2007; 30 is a total centre.
        for (const auto& [codigo, design, ano, tipo] :
             {std::tuple{"10", "Produção", "2008", "L"}, std::tuple{"11", "Armazém", "2008", "L"},
              std::tuple{"12", "Loja", "2008", "L"}, std::tuple{"20", "Oficina", "2007", "L"},
              std::tuple{"30", "Geral", "2008", "I"}}) {
            exec(QStringLiteral("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES (?, ?, ?, ?)"),
                 {QString::fromUtf8(codigo), QString::fromUtf8(design), QString::fromUtf8(ano),
                  QString::fromUtf8(tipo)});
        }
        // Asset 1 is the one the page opens; its VALAQUI of 5000 is checked at the end to prove
        // that saving shares leaves the asset row alone.
        exec(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, VALAQUI) VALUES (1, 'Torno', 5000)"));

        shares.setDatabase(db());
        shares.setSql(
            QStringLiteral("Select * From IMBIMOBCCUSTO Where CODIGO = :CODIGO Order By CODIGO, CCUSTO"));
        // CODIGO and CCUSTO form the update key, so each written share is identified by asset and
        // cost centre, and locate can find a row by CCUSTO.
        ASSERT_TRUE(succeeded(shares.setUpdateTable(QStringLiteral("IMBIMOBCCUSTO"),
                                                    {QStringLiteral("CODIGO"), QStringLiteral("CCUSTO")})));
        CostShareEntrySetup setup;
        setup.shares = &shares;
        setup.company = db();
        // The working year 2008 is what makes centre 20, which exists only in 2007, unknown to the
        // page.
        setup.workingYear = QStringLiteral("2008");
        setup.dialogs = &dialogs;
        entry = std::make_unique<CostShareEntry>(setup);
        // open(1) followed by enterList leaves the page in its list state, as a user would see it
        // after opening asset 1.
        ASSERT_TRUE(succeeded(entry->open(1)));
        entry->enterList();
    }

    void TearDown() override { QLocale::setDefault(m_locale); }

    QSqlDatabase db() const { return m_temp->db(); }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        if (values.isEmpty()) { // statements a server will not prepare (functions, triggers) run as they are
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The asset's shares as stored: "code|name|percent".
    QStringList stored()
    {
        QStringList rows;
        QSqlQuery q(db());
        // Ordering by CCUSTO makes the comparison independent of the order in which shares were
        // typed.
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT CCUSTO, DESIGN, PERC FROM IMBIMOBCCUSTO WHERE CODIGO = 1 ORDER BY CCUSTO")));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }

    // A share typed and saved as the page does it: Inserir, C.Custo, (%), back to the list.
    bool addShare(const QString& code, const QString& percent)
    {
        // The helper stops at the first refused step and leaves the page in the middle of the
        // insert, so callers assert its result.
        if (!entry->startInsert() || !entry->leaveCode(code) || !entry->leavePercent(percent))
            return false;
        entry->enterList();
        return true;
    }

    // The default locale is captured before SetUp replaces it, so TearDown can restore it.
    const QLocale m_locale;
    std::unique_ptr<TempDatabase> m_temp;
    DataSet shares;
    RecordingDialogs dialogs;
    std::unique_ptr<CostShareEntry> entry;
};

// A code is accepted only if CCUSTO holds it for 2008 as a detail centre ("L") and the asset does
// not already have a share for it.
TEST_P(CostShareEntryTest, TheCostCentreMustBeOneOfTheWorkingYearAndNewToTheAsset)
{
    ASSERT_TRUE(addShare(QStringLiteral("10"), QStringLiteral("40")));
    struct Case
    {
        const char* code;
        const char* message;
        const char* name; // the name label afterwards
    };
    // The duplicate "10" still shows the name "Produção" while it is refused. "12abcdefghij" is
    // cut to ten characters, and the cut value does not match "12".
    const Case cases[] = {
        {"", "Centro de Custo Inexistente ...", ""},
        {"99", "Centro de Custo Inexistente ...", ""},
        {"20", "Centro de Custo Inexistente ...", ""}, // only in 2007
        {"30", "Centro de Custo Inexistente ...", ""}, // not a detail centre
        {"10", "Erro Grave, o Registo já existe", "Produção"},
        {"11", nullptr, "Armazém"},
        {"12abcdefghij", "Centro de Custo Inexistente ...", ""}, // ten characters: "12abcdefgh"
    };
    ASSERT_TRUE(entry->startInsert());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The dialogs are reset for every case, so the messages and beeps checked belong to this
        // call alone.
        dialogs = RecordingDialogs();
        EXPECT_EQ(entry->leaveCode(QString::fromUtf8(c.code)), c.message == nullptr);
        EXPECT_EQ(dialogs.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(dialogs.beeps, c.message ? 1 : 0);
        EXPECT_EQ(entry->name(), QString::fromUtf8(c.name));
    }
    // cancel drops the pending insert, so only the first share, 40 % on centre 10, is stored.
    entry->cancel();
    entry->enterList();
    EXPECT_EQ(stored(), QStringList{"10|Produção|40"});
}

TEST_P(CostShareEntryTest, ZeroIsRefusedANegativeShareIsTaken)
{
    struct Case
    {
        const char* percent;
        const char* message;
        const char* error;
    };
    // "0", an empty field and "0,0" all read as zero and give the message. "dez" cannot be read as
    // a number at all, so it goes to the error list instead of the messages.
    const Case cases[] = {{"0", "Percentagem Inválida ...", nullptr},
                          {"", "Percentagem Inválida ...", nullptr},
                          {"0,0", "Percentagem Inválida ...", nullptr},
                          {"dez", nullptr, "'dez' não é um número válido"}};
    ASSERT_TRUE(entry->startInsert());
    ASSERT_TRUE(entry->leaveCode(QStringLiteral("11")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        dialogs = RecordingDialogs();
        EXPECT_FALSE(entry->leavePercent(QString::fromUtf8(c.percent)));
        EXPECT_EQ(dialogs.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(dialogs.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
    }
    // No refused percentage writes a row.
    EXPECT_TRUE(stored().isEmpty());
    // A negative share is accepted; the total of -10 lies below 100, so no warning follows.
    EXPECT_TRUE(entry->leavePercent(QStringLiteral("-10")));
    entry->enterList();
    EXPECT_EQ(stored(), QStringList{"11|Armazém|-10"});
    EXPECT_EQ(entry->total(), -10);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_P(CostShareEntryTest, ATotalAboveOneHundredWarnsOnEveryEntryIntoTheList)
{
    ASSERT_TRUE(addShare(QStringLiteral("10"), QStringLiteral("60")));
    ASSERT_TRUE(addShare(QStringLiteral("11"), QStringLiteral("40")));
    EXPECT_EQ(stored(), (QStringList{"10|Produção|60", "11|Armazém|40"}));
    EXPECT_EQ(entry->total(), 100);
    EXPECT_EQ(CostShareEntry::totalText(entry->total()), QStringLiteral("100,00"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0);

    // The total is 60 + 40 + 1 = 101, shown as "101,00", so entering the list after this share
    // gives the first warning.
    ASSERT_TRUE(addShare(QStringLiteral("12"), QStringLiteral("1")));
    EXPECT_EQ(CostShareEntry::totalText(entry->total()), QStringLiteral("101,00"));
    EXPECT_EQ(dialogs.messages, QStringList{Warning});
    // The rows are saved all the same, and every later entry warns again, the page's first one included.
    EXPECT_EQ(stored().size(), 3);
    // The warning count grows to three: one from the add, one from this enterList, and one from
    // the enterList after reopening. Each warning also beeps once.
    entry->enterList();
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    EXPECT_EQ(dialogs.messages, (QStringList{Warning, Warning, Warning}));
    EXPECT_EQ(dialogs.beeps, 3);
    // The list is back on the cost centre last shown.
    EXPECT_EQ(shares.value(QStringLiteral("CCUSTO")).toString(), QStringLiteral("12"));
}

TEST_P(CostShareEntryTest, ChangingKeepsTheCostCentreAndDeletingLowersTheTotal)
{
    ASSERT_TRUE(addShare(QStringLiteral("10"), QStringLiteral("30")));
    ASSERT_TRUE(addShare(QStringLiteral("11"), QStringLiteral("20")));
    EXPECT_EQ(entry->total(), 50);
    // locate moves the data set onto centre 10's row, so shown() and startChange work on that
    // share.
    ASSERT_TRUE(shares.locate({{QStringLiteral("CCUSTO"), QStringLiteral("10")}}));
    const CostShareFields shown = entry->shown();
    EXPECT_EQ(shown.code, QStringLiteral("10"));
    EXPECT_EQ(shown.name, QStringLiteral("Produção"));
    EXPECT_EQ(shown.percent, QStringLiteral("30"));
    ASSERT_TRUE(entry->startChange());
    // "35,5" is read in the Portuguese locale and stored as 35.5, which makes the total 35.5 + 20
    // = 55.5.
    ASSERT_TRUE(entry->leavePercent(QStringLiteral("35,5")));
    entry->enterList();
    EXPECT_EQ(stored(), (QStringList{"10|Produção|35.5", "11|Armazém|20"}));
    EXPECT_EQ(entry->total(), 55.5);
    EXPECT_EQ(shares.value(QStringLiteral("CCUSTO")).toString(), QStringLiteral("10"));

    // With the confirmation answered "no", remove deletes nothing; answered "yes", it deletes the
    // current row, centre 10, and the total falls to 20.
    dialogs.answer = false;
    EXPECT_FALSE(entry->remove());
    dialogs.answer = true;
    EXPECT_TRUE(entry->remove());
    EXPECT_EQ(dialogs.confirmations.last(), QStringLiteral("Eliminação !!! Confirma ?"));
    EXPECT_EQ(stored(), QStringList{"11|Armazém|20"});
    EXPECT_EQ(entry->total(), 20);
    // The asset record is not touched by its shares.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT VALAQUI FROM IMBIMOBMAS WHERE CODIGO = 1")) && q.next());
    EXPECT_EQ(q.value(0).toDouble(), 5000);
}

TEST_P(CostShareEntryTest, TheLookupLocatesTheChosenCodeAgain)
{
    ASSERT_TRUE(entry->startInsert());
    // A code picked from the lookup is checked like a typed one: "12" fills in the name "Loja". An
    // empty pick or a 2007 code is refused with a message that ends in the picked code.
    EXPECT_TRUE(entry->lookupPicked(QStringLiteral("12")));
    EXPECT_EQ(entry->name(), QStringLiteral("Loja"));
    EXPECT_FALSE(entry->lookupPicked(QString()));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral(" Centro de Custo Inexistente ... ")});
    EXPECT_FALSE(entry->lookupPicked(QStringLiteral("20")));
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral(" Centro de Custo Inexistente ... 20"));
    EXPECT_EQ(entry->name(), QString());
}

// The suite runs once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, CostShareEntryTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
