// The asset card's history page in a stand-in card: list, keys, entry steps, refusals, saves and their
// recalculation, the norm lookup, rights and the look of the page.
#include "tests/support/AssetHistorySeed.h"
#include "tests/ui/AssetCardTestHost.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace formtesting;
using Button = AssetHistoryPage::PageButton;

namespace {

// Table that stored() reads through the session, so the tests compare what was written to the
// database with what the page shows.
const QString History = QStringLiteral("IMBIMOBREINT");
// A history row as "ANO|DETAIL|NORMLEG|NORMLEG_DESCRI|EXERC_TAXA|DUODECIMOS|EXERC_NEWTAXA|EXERC_VALOR".
const QString HistoryColumns = QStringLiteral(
    "ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, DUODECIMOS, EXERC_NEWTAXA, EXERC_VALOR");

// Gives a menu's command texts in order, leaving out separators, so a comparison sees only
// commands; each text keeps its shortcut after a tab, as "Inserir\tIns". A menu with no actions
// gives an empty list.
QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    return texts;
}

// Asset 1 bought on 2005-03-01 for 10000 at 20 %, with the yearly rows of 2005 to 2007 as the engine
// computed them, and norms 5 and 7. The stand-in card shows the history page of asset 1, its list focused.
class HistoryPageBase : public ::testing::Test
{
protected:
    // The backend chooses the database the session runs on: HistoryPageLook fixes it to Sqlite,
    // and HistoryPage takes it from the test parameter.
    explicit HistoryPageBase(Backend backend) : session(backend) {}

    // Seeding happens before open(), so the page reads these rows when it is built; a test that
    // needs more rows adds them before calling open().
    void SetUp() override
    {
        QSqlDatabase db = session.db();
        assetseed::addNorms(db);
        assetseed::addAsset(db, 1);
        assetseed::addMovement(db, 1, QDate(2005, 3, 1), 10000);
        // Rows for 2005, 2006 and 2007 with details 1, 2 and 3, each at rate 20; their values are
        // left to the recalculation below.
        for (int i = 0; i < 3; ++i)
            assetseed::addYearly(db, 1, QString::number(2005 + i), i + 1, 20);
        // Fills in the yearly values, 2000 a year at 20 % of 10000, so that 6000 has been
        // accumulated by the end of 2007.
        recalculate(QStringLiteral("2005"));
    }

    void recalculate(const QString& fromYear)
    {
        // Recalculates asset 1 from fromYear and fails the test if the engine returns no value.
        ASSERT_TRUE(AssetRecalculation(session.db(), fromYear, 0).run(1, true).has_value());
    }

    // Opens the session and the card on asset 1; before runs on the card before the page is built.
    void open(const std::function<void(AssetCardTestHost&)>& before = {})
    {
        ASSERT_TRUE(session.open());
        host = std::make_unique<AssetCardTestHost>(session);
        if (before)
            before(*host);
        // The page takes the card as its host, so the rights and values that before() set are
        // already in place when it is constructed.
        page = new AssetHistoryPage(*host);
        // Adding the page to a layout on the notebook page makes it a child widget, so the host
        // owns it and page stays a non-owning pointer.
        host->place(AssetHistoryPage::PageIndex, page);
        host->resize(900, 520);
        ASSERT_TRUE(host->setAsset(1));
        // Key presses go to the focused widget, so the card has to be shown and active before any
        // keys are sent.
        ASSERT_TRUE(showActive(*host));
        host->showPage(AssetHistoryPage::PageIndex);
        // Entering the page moves focus to the list; every test starts from there.
        page->enterPage();
        ASSERT_EQ(focused(), page->grid());
    }

    // The rows of asset 1's history as stored, in ANO, DETAIL order.
    QStringList stored() const
    {
        // A plain string sort; with four-digit years and one-digit details it gives ANO, DETAIL
        // order, so index 3 is the fourth row.
        QStringList rows = session.rows(History, HistoryColumns);
        rows.sort();
        return rows;
    }
    QString masterValue(const char* column) const
    {
        // Reads CODIGO with the column and keeps what follows the first '|'; only asset 1 is
        // seeded, so the first row is its row, and no rows gives an empty string.
        return session
            .rows(QStringLiteral("IMBIMOBMAS"), QStringLiteral("CODIGO, %1").arg(QLatin1String(column)))
            .value(0)
            .section(QLatin1Char('|'), 1);
    }
    // The data set the page edits, used to check the cursor row, the edit state and the pending
    // updates.
    DataSet& historySet() const { return session.ctx->modules->files.IMOBREINT; }

    // Replaces the text of the focused field by typing.
    void retype(const QString& text)
    {
        QWidget* w = focused();
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it; any other kind of widget fails the test before any key is sent.
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
        else
            FAIL() << "not a field";
        QTest::keyClicks(w, text);
    }
    // Inserir from the list and the year typed, Enter.
    void insertYear(const QString& year)
    {
        ASSERT_EQ(focused(), page->grid());
        // Insert from the list moves focus to the year field, and Return confirms the year.
        press(Qt::Key_Insert);
        ASSERT_EQ(focused(), page->yearEdit());
        QTest::keyClicks(page->yearEdit(), year);
        press(Qt::Key_Return);
    }
    // True when any one of the five fields is enabled, so EXPECT_FALSE on it means all of them are
    // disabled.
    bool fieldsEnabled() const
    {
        for (QWidget* w :
             std::initializer_list<QWidget*>{page->yearEdit(), page->normEdit(), page->newRateEdit(),
                                             page->rateEdit(), page->monthsBox()}) {
            if (w->isEnabled())
                return true;
        }
        return false;
    }
    // A caption is painted in its palette's Window colour: focusedCaption() beside the field being
    // typed into, background() beside the others.
    QColor captionColour(QWidget* field) const
    {
        return page->caption(field)->palette().color(QPalette::Window);
    }
    // Reads the text the grid displays, so money columns come back formatted as currency and not
    // as raw numbers.
    QString cell(int row, const QString& field) const
    {
        DataSetModel* model = page->grid()->dataModel();
        return model->index(row, model->columnOf(field)).data().toString();
    }

    // Saves the card's picture into RUVO_SCREENSHOT_DIR when it is set.
    void picture(const QString& name)
    {
        // Without the variable nothing is written, so an ordinary run leaves no files; with it
        // each picture is saved as history-<name>.png.
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(host->grab().save(QDir(dir).filePath(QStringLiteral("history-%1.png").arg(name))));
        }
    }

    // Declared before session and host, so it is constructed before them and destroyed after them.
    PortugueseLocale portuguese;
    FormSession session;
    // Declared after session, so the card, which keeps a reference to the session, is destroyed
    // first.
    std::unique_ptr<AssetCardTestHost> host;
    AssetHistoryPage* page = nullptr;
};

class HistoryPageLook : public HistoryPageBase
{
protected:
    HistoryPageLook() : HistoryPageBase(Backend::Sqlite) {}
};

// Runs once for each backend returned by testBackends().
class HistoryPage : public HistoryPageBase, public ::testing::WithParamInterface<Backend>
{
protected:
    HistoryPage() : HistoryPageBase(GetParam()) {}
};

TEST_F(HistoryPageLook, TheListTheFieldsAndTheButtonsWithWholeCaptions)
{
    open();
    const QStringList titles{"Ano",           "Det",         "Cód.Lei",       "Taxa %",
                             "Duod.",         "ValorActual", "Val.Exercício", "Amort. Acum.",
                             "Valor Líquido", "Legislação",  "N.Taxa%"};
    QHeaderView* header = page->grid()->horizontalHeader();
    ASSERT_EQ(header->count(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        const QString title = page->grid()->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(title, titles[c]);
        // Each column has to be at least as wide as its title plus 4 pixels, so no title is cut
        // off.
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + 4) << c;
    }
    EXPECT_EQ(page->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    // The second row is 2006: 20 % of 10000 = 2000, shown in the pt_PT currency format.
    EXPECT_EQ(cell(1, "EXERC_VALOR"), ValueFormatter::forLocaleName("pt_PT").currency(2000));

    const struct
    {
        QWidget* field;
        const char* caption;
    } captions[] = {{page->yearEdit(), "Ano : "},
                    {page->normEdit(), "Lei a Aplicar : "},
                    {page->newRateEdit(), "Nova Taxa (%) : "},
                    {page->rateEdit(), "Taxa (%) : "},
                    {page->monthsBox(), "Duodecimos : "}};
    for (const auto& c : captions)
        EXPECT_EQ(page->caption(c.field)->text(), QString::fromUtf8(c.caption));
    // Every visible label with text has to be at least as wide as its size hint, so each caption
    // shows whole.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    // All four command buttons are visible, and each one's tooltip repeats its text.
    for (Button b : {Button::Insert, Button::Change, Button::Delete, Button::Cancel}) {
        EXPECT_TRUE(page->button(b)->isVisible());
        EXPECT_EQ(page->button(b)->toolTip(), page->button(b)->text());
    }
    EXPECT_EQ(page->button(Button::Change)->toolTip(), QStringLiteral("Alterar"));
    EXPECT_TRUE(page->navigator()->isEnabled());
    std::unique_ptr<QMenu> menu(page->createListMenu());
    // The list menu offers one command for each key the list answers to, with the key written
    // after a tab.
    EXPECT_EQ(actionTexts(menu.get()), (QStringList{"Inserir\tIns", "Alterar\tF1", "Eliminar\tDel"}));

    // Browsing: the fields are disabled and show the current row, the last one.
    EXPECT_FALSE(fieldsEnabled());
    // The list stands on its last row, 2007 with detail 3; a depreciation row carries norm 0 and 0
    // months.
    EXPECT_EQ(page->yearEdit()->text(), QStringLiteral("2007"));
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(page->rateEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(page->normEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(page->monthsBox()->value(), 0);
    picture(QStringLiteral("list"));

    // A revaluation being typed: the norm's decree beside its code, its coefficient in Taxa.
    insertYear(QStringLiteral("2008"));
    // Giving a norm makes Return go on to Nova Taxa; the norm's decree appears in normLabel and
    // its coefficient in Taxa, written with a decimal comma.
    QTest::keyClicks(page->normEdit(), QStringLiteral("5"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->newRateEdit());
    EXPECT_EQ(page->normLabel()->text(), QStringLiteral("264/92"));
    EXPECT_EQ(page->rateEdit()->text(), QStringLiteral("1,1"));
    EXPECT_EQ(captionColour(page->newRateEdit()), FormColors::focusedCaption());
    picture(QStringLiteral("entry"));
    // F7 drops the entry being typed and returns focus to the list.
    press(Qt::Key_F7);
    EXPECT_EQ(focused(), page->grid());
}

TEST_P(HistoryPage, ADepreciationEntryTypedWithTheKeysIsSavedRecalculatedAndShown)
{
    open();
    // The new entry takes detail 4, one after the 3 already used, and Taxa starts at the asset's
    // current rate.
    insertYear(QStringLiteral("2008"));
    ASSERT_EQ(focused(), page->normEdit());
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("4"));
    EXPECT_EQ(page->rateEdit()->text(), QStringLiteral("20")); // TAXAACTUAL
    EXPECT_EQ(captionColour(page->normEdit()), FormColors::focusedCaption());
    EXPECT_EQ(captionColour(page->yearEdit()), FormColors::background());
    press(Qt::Key_Return); // no norm: a depreciation entry skips Nova Taxa
    ASSERT_EQ(focused(), page->rateEdit());
    // Taxa is 25; with 6 months the year's value is 10000 × 25 % × 6 / 12 = 1250.
    retype(QStringLiteral("25"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->monthsBox());
    EXPECT_EQ(host->hintText(), QStringLiteral("Digite um número de 1 a 11"));
    EXPECT_EQ(stored().size(), 3); // nothing written before the list is entered again
    retype(QStringLiteral("6"));
    press(Qt::Key_Return);

    ASSERT_EQ(focused(), page->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(session.updateErrors.isEmpty());
    // 25 % of 10000 for 6 months; 6000 accumulated before.
    EXPECT_EQ(stored().value(3), QStringLiteral("2008|4|0||25|6|0|1250"));
    // 6000 + 1250 = 7250 accumulated; the card is told once, and its reread master gives 10000 -
    // 7250 = 2750 remaining.
    EXPECT_EQ(masterValue("VALAMORACUM"), QStringLiteral("7250"));
    EXPECT_EQ(host->masterChanges, 1);
    EXPECT_EQ(host->master().value(QStringLiteral("VALAREINT")).toDouble(), 2750);
    // The list was read again and stands on the entry; the fields show it, disabled.
    ASSERT_EQ(page->grid()->model()->rowCount(), 4);
    // The cursor stands on the fourth row, the entry just saved, not on the first row.
    EXPECT_EQ(historySet().currentRow(), 3);
    EXPECT_EQ(cell(3, "ACUM_VALLIQ"), ValueFormatter::forLocaleName("pt_PT").currency(2750));
    EXPECT_FALSE(fieldsEnabled());
    EXPECT_EQ(page->yearEdit()->text(), QStringLiteral("2008"));
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("4"));
    EXPECT_EQ(page->monthsBox()->value(), 6);
    EXPECT_TRUE(page->button(Button::Insert)->isEnabled());
}

TEST_P(HistoryPage, TheSavedEntryIsTheRowShownThoughALaterYearFollowsIt)
{
    // A 2009 row with detail 4 is added before open(), so the 2008 entry typed below takes detail
    // 5.
    assetseed::addYearly(session.db(), 1, QStringLiteral("2009"), 4, 20);
    open();
    insertYear(QStringLiteral("2008"));
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("5"));
    // Return on the norm, the rate and the months accepts their defaults and saves the entry.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->grid());
    ASSERT_EQ(page->grid()->model()->rowCount(), 5);
    // The saved entry sorts before 2009, and the cursor stands on it and not on the last row.
    EXPECT_EQ(historySet().currentRow(), 3);
    EXPECT_EQ(historySet().value(QStringLiteral("DETAIL")).toInt(), 5);
    EXPECT_EQ(page->yearEdit()->text(), QStringLiteral("2008"));
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("5"));
}

TEST_P(HistoryPage, AnotherYearIsRefusedAndItsRowsCanBeNeitherChangedNorDeleted)
{
    open();
    const QStringList before = stored();
    // 2007 is not the working year: the year is refused with a message and one beep, and no edit
    // is started.
    insertYear(QStringLiteral("2007"));
    EXPECT_EQ(focused(), page->grid());
    EXPECT_EQ(session.dialogs.messages,
              QStringList{QStringLiteral(
                  "Não pode lançar esta amortização neste ano ..., altere a data de Menu ...")});
    EXPECT_EQ(session.dialogs.beeps, 1);
    EXPECT_FALSE(fieldsEnabled());
    EXPECT_EQ(page->grid()->model()->rowCount(), 3);
    EXPECT_FALSE(historySet().isEditing());

    // The current row is of 2007.
    session.dialogs = RecordingDialogs();
    // The recorder was cleared just before, so the messages checked below come only from F1 and
    // Del on the 2007 row.
    press(Qt::Key_F1);
    EXPECT_EQ(focused(), page->grid());
    EXPECT_FALSE(fieldsEnabled());
    press(Qt::Key_Delete);
    EXPECT_EQ(session.dialogs.messages,
              (QStringList{QStringLiteral("Não pode alterar neste ano ..., altere a data de Menu ..."),
                           QStringLiteral("Não pode Eliminar ano ..., altere a data de Menu ...")}));
    // The delete is refused before any confirmation is asked, so nothing is pending and no row
    // changes.
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    EXPECT_EQ(focused(), page->grid());
    EXPECT_FALSE(historySet().updatesPending());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(host->masterChanges, 0);
}

TEST_P(HistoryPage, TheMinimumRateTheMonthsAndALawThatIsNoNumberKeepTheFocusAndF7Cancels)
{
    // Sets the asset's minimum rate to 10, so a Taxa below 10 is refused.
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET QUOMIN = 10"));
    open();
    insertYear(QStringLiteral("2008"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->rateEdit());
    retype(QStringLiteral("8"));
    // 8 is below the minimum: a message and one beep, and focus stays on Taxa.
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), page->rateEdit());
    EXPECT_EQ(session.dialogs.messages,
              QStringList{QStringLiteral("Taxa Inválida, não pode baixar da taxa miníma ...")});
    EXPECT_EQ(session.dialogs.beeps, 1);
    retype(QStringLiteral("10"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->monthsBox());
    // 13 months is refused, with the message added after the earlier rate message.
    retype(QStringLiteral("13"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), page->monthsBox());
    EXPECT_EQ(session.dialogs.messages.value(1), QStringLiteral("Digite de [01] a [11]"));
    retype(QStringLiteral("12"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->grid());
    // 12 months at 10 % gives 10000 × 10 % × 12 / 12 = 1000.
    EXPECT_EQ(stored().value(3), QStringLiteral("2008|4|0||10|12|0|1000"));

    // The next entry: a law code that is no number is the conversion error; F7 drops the entry.
    session.dialogs = RecordingDialogs();
    insertYear(QStringLiteral("2008"));
    // Detail 4 is now used by the saved entry, so the next entry takes 5.
    EXPECT_EQ(page->detailLabel()->text(), QStringLiteral("5"));
    QTest::keyClicks(page->normEdit(), QStringLiteral("x"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), page->normEdit());
    // The text that is not a whole number is reported as an error, not as a message, and focus
    // stays on the norm field.
    EXPECT_EQ(session.dialogs.errors, QStringList{QStringLiteral("'x' não é um número inteiro válido")});
    press(Qt::Key_F7);
    EXPECT_EQ(focused(), page->grid());
    EXPECT_FALSE(fieldsEnabled());
    EXPECT_FALSE(historySet().isEditing());
    // Dropping the entry leaves the four rows; the card was told only once, for the first save.
    EXPECT_EQ(page->grid()->model()->rowCount(), 4);
    EXPECT_EQ(stored().size(), 4);
    EXPECT_EQ(host->masterChanges, 1);
}

TEST_P(HistoryPage, ARevaluationEnteredThroughTheNormLookup)
{
    open();
    insertYear(QStringLiteral("2008"));
    ASSERT_EQ(focused(), page->normEdit());
    // The norm field's menu offers the lookup on Ins; the rate field's menu offers only Cancel.
    std::unique_ptr<QMenu> normMenu(page->createFieldMenu(page->normEdit()));
    EXPECT_TRUE(actionTexts(normMenu.get()).contains(QStringLiteral("Cancelar\tF7")));
    EXPECT_TRUE(actionTexts(normMenu.get()).contains(QStringLiteral("Procurar\tIns")));
    std::unique_ptr<QMenu> rateMenu(page->createFieldMenu(page->rateEdit()));
    EXPECT_TRUE(actionTexts(rateMenu.get()).contains(QStringLiteral("Cancelar\tF7")));
    EXPECT_FALSE(actionTexts(rateMenu.get()).contains(QStringLiteral("Procurar\tIns")));

    QStringList titles;
    QString windowTitle;
    // Answers the lookup dialog while it is open: records its title and column titles, moves to
    // norm 7 and accepts.
    ModalAnswer<LookupDialog> choose([&](LookupDialog& dialog) {
        windowTitle = dialog.windowTitle();
        for (int c = 0; c < dialog.grid()->model()->columnCount(); ++c)
            titles << dialog.grid()->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(dialog.grid()->dataSet()->locate({{QStringLiteral("CODIGO"), 7}}));
        dialog.accept();
    });
    // In the norm field, Insert opens the lookup instead of starting a new row.
    press(Qt::Key_Insert);
    ASSERT_EQ(choose.answered(), 1);
    // Waits until the card is active again after the modal dialog has closed, so that later key
    // presses reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    EXPECT_EQ(windowTitle, QStringLiteral("Localizar"));
    EXPECT_EQ(titles, (QStringList{"Código", "Coeficiente", "Dec.Lei Nº", "Ano Reav."}));
    EXPECT_EQ(focused(), page->normEdit());
    EXPECT_EQ(page->normEdit()->text(), QStringLiteral("7"));
    EXPECT_EQ(page->normLabel()->text(), QStringLiteral("31/98"));
    EXPECT_EQ(page->rateEdit()->text(), QStringLiteral("1,05"));

    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->newRateEdit());
    QTest::keyClicks(page->newRateEdit(), QStringLiteral("25"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->rateEdit());
    press(Qt::Key_Return); // a revaluation is written on leaving Taxa
    ASSERT_EQ(focused(), page->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    const QString row = stored().value(3);
    // Compares the first seven fields only; the coefficient is stored with a decimal point
    // although the field shows a comma, and the new rate 25 is kept in EXERC_NEWTAXA.
    EXPECT_EQ(row.section(QLatin1Char('|'), 0, 6), QStringLiteral("2008|4|7|31/98|1.05|0|25"));
    // Saving a revaluation makes its new rate the asset's current rate.
    EXPECT_EQ(masterValue("TAXAACTUAL"), QStringLiteral("25"));
    EXPECT_EQ(page->normLabel()->text(), QStringLiteral("31/98"));
    EXPECT_EQ(page->newRateEdit()->text(), QStringLiteral("25"));
}

TEST_P(HistoryPage, AWorkingYearRowIsChangedWithF1AndDeletedWithDel)
{
    // Adds a 2008 row and recalculates from 2008, so the list opens on a row of the working year.
    assetseed::addYearly(session.db(), 1, QStringLiteral("2008"), 4, 20);
    recalculate(QStringLiteral("2008"));
    open();
    ASSERT_EQ(page->yearEdit()->text(), QStringLiteral("2008"));

    // F1 starts a change on the current row: the year stays locked, Delete and the navigator are
    // disabled, and focus starts at Nova Taxa.
    press(Qt::Key_F1);
    ASSERT_EQ(focused(), page->newRateEdit());
    EXPECT_FALSE(page->yearEdit()->isEnabled());
    EXPECT_TRUE(page->normEdit()->isEnabled());
    EXPECT_FALSE(page->button(Button::Delete)->isEnabled());
    EXPECT_FALSE(page->navigator()->isEnabled());
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->rateEdit());
    retype(QStringLiteral("30"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->monthsBox());
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->grid());
    // With months left at 0 the full year is counted: 30 % of 10000 = 3000.
    EXPECT_EQ(stored().value(3), QStringLiteral("2008|4|0||30|0|0|3000"));
    EXPECT_EQ(host->masterChanges, 1);

    // The recorder declines the confirmation, so the first Del deletes nothing.
    session.dialogs.answer = false;
    press(Qt::Key_Delete);
    EXPECT_EQ(session.dialogs.confirmations, QStringList{QStringLiteral("Eliminação !!! Confirma ?")});
    EXPECT_EQ(stored().size(), 4);
    session.dialogs.answer = true;
    // Confirmed this time: the row is deleted, the list is read again and the card is told a
    // second time.
    press(Qt::Key_Delete);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(page->grid()->model()->rowCount(), 3);
    EXPECT_EQ(host->masterChanges, 2);
    // Without the 2008 row, 10000 - 6000 accumulated by 2007 leaves 4000, and the list goes back
    // to the 2007 row.
    EXPECT_EQ(masterValue("VALAREINT"), QStringLiteral("4000"));
    EXPECT_EQ(page->yearEdit()->text(), QStringLiteral("2007"));
    EXPECT_EQ(focused(), page->grid());
}

TEST_P(HistoryPage, AWriteTheDatabaseRefusesGoesToTheUpdateErrorHandlingAndIsKept)
{
    open();
    insertYear(QStringLiteral("2008"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), page->monthsBox());
    // Another session takes the key meanwhile.
    assetseed::addYearly(session.db(), 1, QStringLiteral("2008"), 4, 33);
    // The insert meets the row just added with the same key, so the database refuses the write.
    press(Qt::Key_Return);

    EXPECT_EQ(focused(), page->grid());
    EXPECT_EQ(session.updateErrors.size(), 1);
    // The refusal goes to the session's update error handling as a failed insert, and the card is
    // not told of any change.
    EXPECT_EQ(session.updateErrors.value(0).kind, UpdateKind::Inserted);
    EXPECT_EQ(host->masterChanges, 0);
    // The refused insert is kept pending in the data set, and the stored row is the one written
    // directly, with rate 33 and no value.
    EXPECT_EQ(historySet().pendingCount(), 1);
    EXPECT_EQ(stored().value(3), QStringLiteral("2008|4|0||33|0|0|"));
}

TEST_P(HistoryPage, WithoutRightsTheCommandsAreHiddenAndTheirKeysDoNothing)
{
    // Takes away the insert and delete rights before the page is built; scanning keeps its
    // default.
    open([](AssetCardTestHost& card) {
        card.m_insert = false;
        card.m_delete = false;
    });
    // With both rights gone, all four buttons are hidden, Change and Cancel among them.
    for (Button b : {Button::Insert, Button::Change, Button::Delete, Button::Cancel})
        EXPECT_TRUE(page->button(b)->isHidden());
    // The keys are ignored without a message or a confirmation, and no edit is started.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F1, Qt::Key_Delete})
        press(key);
    EXPECT_EQ(focused(), page->grid());
    EXPECT_FALSE(fieldsEnabled());
    EXPECT_FALSE(historySet().isEditing());
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    std::unique_ptr<QMenu> menu(page->createListMenu());
    // Every command needs a right the card withholds, so the list menu comes out empty.
    EXPECT_TRUE(actionTexts(menu.get()).isEmpty());
}

// Each instance is named with BackendName() after the backend it runs on.
INSTANTIATE_TEST_SUITE_P(Backends, HistoryPage, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
