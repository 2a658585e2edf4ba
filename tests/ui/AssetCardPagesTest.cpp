// The asset card's movements and cost-centre pages driven offscreen inside a stand-in card: keys, fields,
// checks, lookups, rights, saving with the master's recalculation and the shares' total.
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/ui/AssetCardTestHost.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/ui/AssetCostCentresPage.h"
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"
#include "platform/data/SqlDialect.h"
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
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace formtesting;

namespace {

using F = MovementField;

class AssetCardPages : public ::testing::TestWithParam<Backend>
{
protected:
    // The backend comes from the test parameter, so the session is built for it before SetUp runs;
    // opening is left to SetUp, where an ASSERT can stop the test.
    AssetCardPages() : session(GetParam()) {}

    void SetUp() override
    {
        ASSERT_TRUE(session.open());
        // Types 7 and 8 belong to 2008 and type 9 to 2007; the movement type lookup later counts
        // two rows, so only the working year's types are offered.
        session.exec(QStringLiteral("INSERT INTO CNTPARDES (NRO, NOME, DIARIO, ANO) VALUES "
                                    "(7, 'Compras', 'COM', '2008'), (8, 'Abates', 'ABT', '2008'), "
                                    "(9, 'Vendas', 'VEN', '2007')"));
        // Cost centres 10 to 12 exist in 2008; 20 exists only in 2007 and is the one the shares
        // test expects to be refused as nonexistent.
        session.exec(QStringLiteral("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES "
                                    "('10', 'Produção', '2008', 'L'), ('11', 'Armazém', '2008', 'L'), "
                                    "('12', 'Loja', '2008', 'L'), ('20', 'Oficina', '2007', 'L')"));
        // Both assets start with VALAQUI 0, so each later valAqui check reads only what the test's
        // own saves recalculated; asset 2 serves the test that switches assets.
        session.exec(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, TAXAACTUAL, "
                                    "TOTREINT, ALIENADO, VALAQUI) VALUES (1, 'Torno', 'C', 'N', 10, 'N', "
                                    "'N', 0), (2, 'Prensa', 'C', 'N', 10, 'N', 'N', 0)"));
        // The host is built last, over the opened and seeded session, before any page is placed in
        // it.
        host = std::make_unique<AssetCardTestHost>(session);
    }

    // Builds the page on its notebook page, shows the card on asset 1 and enters the page.
    template <class Page> Page* enter(int asset = 1)
    {
        // The page is placed before the card is shown, and the asset is set before enterPage, so
        // the page loads that asset's rows on entry; EXPECT is used instead of ASSERT because
        // gtest's ASSERT macros cannot be used in a function that returns a value.
        auto* page = new Page(*host);
        host->place(Page::PageIndex, page);
        host->resize(900, 620);
        EXPECT_TRUE(showActive(*host));
        EXPECT_TRUE(host->setAsset(asset));
        host->showPage(Page::PageIndex);
        page->enterPage();
        EXPECT_EQ(focused(), page->grid());
        return page;
    }

    // Replaces the focused field's text by typing, then Enter.
    static void typeAndEnter(const QString& text)
    {
        // The ASSERT only returns from this helper, so the calling test goes on after recording
        // the failure.
        auto* e = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(e, nullptr);
        // A plain field is emptied first. A masked field keeps its placeholders, so the cursor
        // goes to the start and the typed characters overwrite them: "10022008" fills "__/__/____"
        // as 10/02/2008. An empty text then just presses Enter on the field as it stands.
        if (e->inputMask().isEmpty()) {
            e->selectAll();
            press(Qt::Key_Delete);
        } else {
            e->setCursorPosition(0);
        }
        QTest::keyClicks(e, text);
        press(Qt::Key_Return);
    }

    // Returns the first column of the first row. A failed query or an empty result records a
    // non-fatal failure and returns an invalid QVariant, which valAqui turns into 0.
    QVariant stored(const QString& sql)
    {
        QSqlQuery q(session.db());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        return q.value(0);
    }
    // The asset's acquisition value as stored, which is the master column the pages' saves
    // recalculate.
    double valAqui(int codigo)
    {
        return stored(QStringLiteral("SELECT VALAQUI FROM IMBIMOBMAS WHERE CODIGO = %1").arg(codigo))
            .toDouble();
    }

    // Saves a picture of the card when RUVO_SCREENSHOT_DIR names a folder (to look at the layout).
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        // Pictures are taken only on the Sqlite run, so each name is written once per test and not
        // once per backend.
        if (!dir.isEmpty() && GetParam() == Backend::Sqlite)
            host->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    // Members are constructed in declaration order, so the Portuguese locale is in place before
    // the session and host; the expected texts such as "1000,00" and "25,50" depend on its comma
    // decimals.
    PortugueseLocale portuguese;
    FormSession session;
    std::unique_ptr<AssetCardTestHost> host;
};

// Net 1000, deductible VAT 190 and non-deductible VAT 50 give VALAQUI 1000 + 50 = 1050; the
// deductible VAT is kept out of the value and is reported separately by the totals.
TEST_P(AssetCardPages, AMovementTypedWithTheKeysIsSavedOnReturnToTheListAndSetsTheValue)
{
    AssetMovementsPage* page = enter<AssetMovementsPage>();
    // While the list is browsed, all seven movement fields are disabled.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(page->edit(F(i))->isEnabled());
    EXPECT_TRUE(page->insertButton()->isEnabled());
    EXPECT_EQ(host->masterChanges, 0); // entering the page saves nothing

    // Insert starts a new row and puts the focus on the date.
    press(Qt::Key_Insert);
    ASSERT_EQ(focused(), page->edit(F::Date));
    EXPECT_EQ(page->edit(F::Date)->displayText(), QStringLiteral("__/__/____"));
    EXPECT_EQ(page->caption(F::Date)->palette().color(QPalette::Window), FormColors::focusedCaption());
    // While a row is typed the list's commands are off; Cancelar stays.
    EXPECT_FALSE(page->insertButton()->isEnabled());
    EXPECT_FALSE(page->changeButton()->isEnabled());
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    EXPECT_FALSE(page->navigator()->isEnabled());
    EXPECT_TRUE(page->cancelButton()->isEnabled());

    // 10/02/2008 is before the working date, 15/03/2008, that the next test finds, so the date is
    // taken.
    typeAndEnter(QStringLiteral("10022008"));
    ASSERT_EQ(focused(), page->edit(F::Document));
    typeAndEnter(QStringLiteral("31"));
    ASSERT_EQ(focused(), page->edit(F::Type));
    EXPECT_EQ(host->hintText(), QStringLiteral("Tecla <INS> Procurar ..."));
    // Type 7 is looked up among the 2008 types, and its name fills the label.
    typeAndEnter(QStringLiteral("7"));
    EXPECT_EQ(page->typeNameLabel()->text(), QStringLiteral("Compras"));
    ASSERT_EQ(focused(), page->edit(F::Journal));
    EXPECT_EQ(host->hintText(), QStringLiteral("Tecla <INS> Procurar ..."));
    // The journal is typed as FAC even though type 7's journal is COM; the stored row keeps what
    // was typed.
    typeAndEnter(QStringLiteral("FAC"));
    typeAndEnter(QStringLiteral("1000"));
    EXPECT_EQ(page->edit(F::Net)->text(), QStringLiteral("1000,00"));
    typeAndEnter(QStringLiteral("190"));
    EXPECT_EQ(valAqui(1), 0); // nothing written before the row is
    shot(QStringLiteral("movements-typing"));
    // Enter on the last field writes the row and gives the focus back to the list.
    typeAndEnter(QStringLiteral("50"));

    ASSERT_EQ(focused(), page->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty())
        << session.dialogs.messages.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBAQUIS"),
                           QStringLiteral("CODIGO, DOCNRO, CODDES, DIARIO, CODDESCRI, VALLIQUIDO, VALIVADED, "
                                          "VALIVANDED")),
              QStringList{"1|31|7|FAC|Compras|1000|190|50"});
    EXPECT_DOUBLE_EQ(valAqui(1), 1050);
    const Expected<AcquisitionTotals> totals =
        AssetRecalculation(session.db(), QStringLiteral("2008"), 0).totals(1);
    // The stored row is FAC, not COM, and VALAQUI is 1000 + 50, as traced above.
    ASSERT_TRUE(totals);
    EXPECT_DOUBLE_EQ(totals->sumIvaDed, 190); // the card's "IVA Dedutível"
    // One saved row gives exactly one master recalculation.
    EXPECT_EQ(host->masterChanges, 1);
    EXPECT_EQ(host->master().value(QStringLiteral("CODIGO")).toInt(), 1);
    EXPECT_DOUBLE_EQ(host->master().value(QStringLiteral("VALAQUI")).toDouble(), 1050);

    // The list shows the saved row; the disabled fields show it too.
    QAbstractItemModel* model = page->grid()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data"));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor Líquido"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("10/02/2008"));
    // Amounts in the workstation's currency format.
    EXPECT_EQ(model->index(0, 5).data().toString(),
              ValueFormatter::forLocaleName(session.ctx->config.currencyLocale).currency(1000));
    EXPECT_FALSE(page->edit(F::Net)->isEnabled());
    EXPECT_EQ(page->edit(F::Date)->text(), QStringLiteral("10/02/2008"));
    EXPECT_EQ(page->edit(F::Net)->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(page->typeNameLabel()->text(), QStringLiteral("Compras"));
    EXPECT_TRUE(page->insertButton()->isEnabled());
    EXPECT_TRUE(page->navigator()->isEnabled());
    shot(QStringLiteral("movements-saved"));
}

// 16/03/2008 is one day after the working date and is refused with a message and a beep, while the
// date itself is accepted; a document number of 0 is refused next.
TEST_P(AssetCardPages, ADateAfterTheWorkingDateKeepsTheFocusUntilCancelled)
{
    AssetMovementsPage* page = enter<AssetMovementsPage>();
    QTest::mouseClick(page->insertButton(), Qt::LeftButton);
    ASSERT_EQ(focused(), page->edit(F::Date));
    typeAndEnter(QStringLiteral("16032008"));
    EXPECT_EQ(focused(), page->edit(F::Date));
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Data superior à data do Menu ...")});
    EXPECT_EQ(session.dialogs.beeps, 1);
    // The working date itself is taken.
    typeAndEnter(QStringLiteral("15032008"));
    EXPECT_EQ(focused(), page->edit(F::Document));
    typeAndEnter(QStringLiteral("0"));
    EXPECT_EQ(focused(), page->edit(F::Document));
    EXPECT_EQ(session.dialogs.messages.last(), QStringLiteral("Nº de Documento Inválido ..."));
    // F7 leaves the refused field for the list; nothing is saved.
    press(Qt::Key_F7);
    EXPECT_EQ(focused(), page->grid());
    EXPECT_EQ(host->shownPage(), AssetMovementsPage::PageIndex);
    // After F7 the page is out of insert mode and its fields are disabled again.
    EXPECT_FALSE(page->entry().inserting());
    EXPECT_FALSE(page->edit(F::Date)->isEnabled());
    EXPECT_EQ(page->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(session.rows(QStringLiteral("IMBIMOBAQUIS"), QStringLiteral("CODIGO")).isEmpty());
    EXPECT_EQ(host->masterChanges, 0);
    // The two refusals are the only messages, so F7 adds none.
    EXPECT_EQ(session.dialogs.messages.size(), 2);
}

TEST_P(AssetCardPages, AlterarChangesTheAmountsOnlyAndEliminarRecalculates)
{
    // The date goes in through the dialect's day value, so the same prepared insert works on
    // either backend.
    const SqlDialect& d = SqlDialect::of(session.db());
    QSqlQuery q(session.db());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, "
                                         "CODDESCRI, VALLIQUIDO, VALIVADED, VALIVANDED) VALUES "
                                         "(1, ?, 8, 'ABT', 4, 'Abates', 700, 0, 0)")));
    q.addBindValue(d.dayValue(QDate(2007, 6, 1)));
    ASSERT_TRUE(q.exec());
    // The recalculation brings VALAQUI to 700 from the seeded row before the page opens, so the
    // page starts from a consistent master.
    ASSERT_TRUE(succeeded(AssetRecalculation(session.db(), QStringLiteral("2008"), 0).run(1, true)));
    EXPECT_DOUBLE_EQ(valAqui(1), 700);

    AssetMovementsPage* page = enter<AssetMovementsPage>();
    // F1 (Alterar) goes straight to the net amount and keeps the key fields (date, document, type,
    // journal) disabled.
    press(Qt::Key_F1);
    ASSERT_EQ(focused(), page->edit(F::Net));
    for (F key : {F::Date, F::Document, F::Type, F::Journal})
        EXPECT_FALSE(page->edit(key)->isEnabled());
    EXPECT_EQ(page->edit(F::Document)->text(), QStringLiteral("4"));
    EXPECT_EQ(page->typeNameLabel()->text(), QStringLiteral("Abates"));
    // Net -300, deductible VAT left empty and non-deductible 25 give VALAQUI -300 + 25 = -275; the
    // empty field is stored as 0.
    typeAndEnter(QStringLiteral("-300"));
    typeAndEnter(QString());
    typeAndEnter(QStringLiteral("25"));
    ASSERT_EQ(focused(), page->grid());
    EXPECT_EQ(
        session.rows(QStringLiteral("IMBIMOBAQUIS"),
                     QStringLiteral("CODIGO, DOCNRO, CODDES, DIARIO, VALLIQUIDO, VALIVADED, VALIVANDED")),
        QStringList{"1|4|8|ABT|-300|0|25"});
    EXPECT_DOUBLE_EQ(valAqui(1), -275);
    EXPECT_EQ(host->masterChanges, 1);

    // Eliminar asks first; No keeps the row.
    session.dialogs.answer = false;
    press(Qt::Key_Delete);
    EXPECT_EQ(session.dialogs.confirmations, QStringList{QStringLiteral("Eliminação !!! Confirma ?")});
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    session.dialogs.answer = true;
    // The button goes through the same confirmation; this time Yes deletes the row, VALAQUI
    // returns to 0 and the master is recalculated a second time.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(session.rows(QStringLiteral("IMBIMOBAQUIS"), QStringLiteral("CODIGO")).isEmpty());
    EXPECT_DOUBLE_EQ(valAqui(1), 0);
    EXPECT_EQ(host->masterChanges, 2);
    EXPECT_EQ(page->grid()->model()->rowCount(), 0);
    EXPECT_EQ(focused(), page->grid());
}

TEST_P(AssetCardPages, TheMovementTypeLookupFillsTypeNameAndJournal)
{
    AssetMovementsPage* page = enter<AssetMovementsPage>();
    // The list menu offers each command with the key that also triggers it.
    std::unique_ptr<QMenu> listMenu(page->createListMenu());
    QStringList entries;
    for (QAction* a : listMenu->actions())
        entries << a->text() + QLatin1Char('/') + a->shortcut().toString();
    EXPECT_EQ(entries, (QStringList{"Inserir/Ins", "Alterar/F1", "Eliminar/Del"}));

    press(Qt::Key_Insert);
    typeAndEnter(QStringLiteral("01032008"));
    typeAndEnter(QStringLiteral("5"));
    ASSERT_EQ(focused(), page->edit(F::Type));
    std::unique_ptr<QMenu> fieldMenu(page->createFieldMenu(F::Type));
    entries.clear();
    for (QAction* a : fieldMenu->actions())
        entries << a->text() + QLatin1Char('/') + a->shortcut().toString();
    EXPECT_EQ(entries, (QStringList{"Procurar Tipo Movimento/Ins", "Cancelar/F7"}));

    QStringList titles;
    // The callback runs when the lookup window opens: it records the title, the column headers and
    // the row count, then picks the second row and accepts.
    ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
        titles << dialog.windowTitle();
        for (int c = 0; c < dialog.grid()->model()->columnCount(); ++c)
            titles << dialog.grid()->model()->headerData(c, Qt::Horizontal).toString();
        titles << QString::number(dialog.grid()->model()->rowCount());
        dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(1, 0));
        dialog.accept();
    });
    press(Qt::Key_Insert);
    EXPECT_EQ(answer.answered(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get())); // back from the window
    // The working year's two types, and the second chosen.
    EXPECT_EQ(titles, (QStringList{"Localizar", "Tipo Movim.", "Descrição", "Diário", "2"}));
    EXPECT_EQ(focused(), page->edit(F::Type));
    EXPECT_EQ(page->edit(F::Type)->text(), QStringLiteral("8"));
    EXPECT_EQ(page->typeNameLabel()->text(), QStringLiteral("Abates"));
    EXPECT_EQ(page->edit(F::Journal)->text(), QStringLiteral("ABT"));
    // Enter keeps the type the lookup put in.
    press(Qt::Key_Return);
    press(Qt::Key_Return); // the journal as the lookup left it
    // Net -40 with both VAT fields empty gives VALAQUI -40.
    typeAndEnter(QStringLiteral("-40"));
    typeAndEnter(QString());
    typeAndEnter(QString());
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBAQUIS"),
                           QStringLiteral("DOCNRO, CODDES, DIARIO, CODDESCRI, VALLIQUIDO, VALIVANDED")),
              QStringList{"5|8|ABT|Abates|-40|0"});
    EXPECT_DOUBLE_EQ(valAqui(1), -40);
}

TEST_P(AssetCardPages, WithoutRightsTheCommandsAreHiddenAndTheirKeysDoNothing)
{
    // Only the insert and delete rights are withdrawn here, yet the change and cancel buttons are
    // hidden as well and F1 does nothing either.
    host->m_insert = false;
    host->m_delete = false;
    // One share is seeded so the list has a row that F1 or Delete could act on.
    session.exec(QStringLiteral("INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) VALUES "
                                "(1, '10', 'Produção', 100)"));
    AssetCostCentresPage* shares = enter<AssetCostCentresPage>();
    for (QToolButton* b :
         {shares->insertButton(), shares->changeButton(), shares->deleteButton(), shares->cancelButton()})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    // None of the command keys moves the focus or asks for a confirmation.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F1, Qt::Key_Delete}) {
        press(key);
        EXPECT_EQ(focused(), shares->grid());
    }
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    std::unique_ptr<QMenu> menu(shares->createListMenu());
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CCUSTO, PERC")),
              QStringList{"10|100"});
}

TEST_P(AssetCardPages, ARefusedMovementGoesToTheUpdateErrorHandlingAndIsNotLost)
{
    // Each backend gets a trigger that refuses every insert into the movements table, in its own
    // SQL dialect.
    if (GetParam() == Backend::Sqlite) {
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON IMBIMOBAQUIS BEGIN "
                                    "SELECT RAISE(ABORT, 'Movimento recusado'); END"));
    } else {
        session.exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'Movimento recusado'; END $$ LANGUAGE plpgsql"));
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON IMBIMOBAQUIS FOR EACH ROW "
                                    "EXECUTE FUNCTION recusa()"));
    }
    AssetMovementsPage* page = enter<AssetMovementsPage>();
    press(Qt::Key_Insert);
    // The values go to date, document 9, type 0, empty journal, net 120 and two empty VAT fields.
    for (const char* text : {"01032008", "9", "0", "", "120", "", ""})
        typeAndEnter(QString::fromUtf8(text));
    ASSERT_EQ(focused(), page->grid());
    // The refusal is reported once through the session's update error handling, as an insertion,
    // carrying the database's message.
    ASSERT_EQ(session.updateErrors.size(), 1);
    EXPECT_EQ(session.updateErrors.first().kind, UpdateKind::Inserted);
    EXPECT_TRUE(session.updateErrors.first().message.contains(QStringLiteral("Movimento recusado")));
    EXPECT_DOUBLE_EQ(valAqui(1), 0);
    EXPECT_EQ(host->masterChanges, 0); // no recalculation
    // The row waits in the cache and stays in the list.
    EXPECT_TRUE(session.ctx->modules->files.IMOBAQUIS.updatesPending());
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
}

// Seeded at 300, and recalculated so that VALAQUI starts at 300 before the delete trigger exists.
TEST_P(AssetCardPages, ARefusedDeletionIsAskedOnceAndLeavesTheValueAlone)
{
    session.exec(QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, CODDESCRI, "
                                "VALLIQUIDO, VALIVADED, VALIVANDED) VALUES (1, '2007-06-01', 0, '', 4, '', "
                                "300, 0, 0)"));
    ASSERT_TRUE(succeeded(AssetRecalculation(session.db(), QStringLiteral("2008"), 0).run(1, true)));
    if (GetParam() == Backend::Sqlite) {
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON IMBIMOBAQUIS BEGIN "
                                    "SELECT RAISE(ABORT, 'Eliminação recusada'); END"));
    } else {
        session.exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'Eliminação recusada'; END $$ LANGUAGE plpgsql"));
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON IMBIMOBAQUIS FOR EACH ROW "
                                    "EXECUTE FUNCTION recusa()"));
    }
    AssetMovementsPage* page = enter<AssetMovementsPage>();
    // The deletion fails at the database: one update error and one error dialog, the row stays and
    // VALAQUI keeps 300 without any recalculation.
    press(Qt::Key_Delete);
    EXPECT_EQ(focused(), page->grid());
    EXPECT_EQ(session.updateErrors.size(), 1);
    EXPECT_EQ(session.dialogs.errors.size(), 1);
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBAQUIS"), QStringLiteral("DOCNRO")), QStringList{"4"});
    EXPECT_DOUBLE_EQ(valAqui(1), 300);
    EXPECT_EQ(host->masterChanges, 0);
    EXPECT_TRUE(session.ctx->modules->files.IMOBAQUIS.updatesPending());
}

// 60 + 40 make exactly 100 without a warning; after three refusals, a share of 1 brings the total
// to 101, which warns; changing that share to -10 gives 60 + 40 - 10 = 90 and no further warning.
TEST_P(AssetCardPages, SharesAddUpIntoTheTotalWhichWarnsAboveOneHundred)
{
    const QString warning = QStringLiteral("Distribuição Percentual por C.Custo está Errada");
    AssetCostCentresPage* page = enter<AssetCostCentresPage>();
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("0,00"));
    auto addShare = [&](const QString& code, const QString& percent) {
        press(Qt::Key_Insert);
        ASSERT_EQ(focused(), page->codeEdit());
        typeAndEnter(code);
        ASSERT_EQ(focused(), page->percentEdit());
        typeAndEnter(percent);
        ASSERT_EQ(focused(), page->grid());
    };
    addShare(QStringLiteral("10"), QStringLiteral("60"));
    addShare(QStringLiteral("11"), QStringLiteral("40"));
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(session.dialogs.messages.isEmpty());

    // A second share of the same cost centre, and a share of 0, keep the focus in their field.
    press(Qt::Key_Insert);
    typeAndEnter(QStringLiteral("10"));
    EXPECT_EQ(focused(), page->codeEdit());
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Erro Grave, o Registo já existe")});
    // The refused duplicate still shows its cost centre's name.
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Produção"));
    typeAndEnter(QStringLiteral("20")); // a cost centre of 2007 only
    EXPECT_EQ(focused(), page->codeEdit());
    EXPECT_EQ(session.dialogs.messages.last(), QStringLiteral("Centro de Custo Inexistente ..."));
    typeAndEnter(QStringLiteral("12"));
    ASSERT_EQ(focused(), page->percentEdit());
    typeAndEnter(QStringLiteral("0"));
    EXPECT_EQ(focused(), page->percentEdit());
    EXPECT_EQ(session.dialogs.messages.last(), QStringLiteral("Percentagem Inválida ..."));
    typeAndEnter(QStringLiteral("1"));
    ASSERT_EQ(focused(), page->grid());
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("101,00"));
    EXPECT_EQ(session.dialogs.messages.last(), warning);
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CCUSTO, DESIGN, PERC")),
              (QStringList{"10|Produção|60", "11|Armazém|40", "12|Loja|1"}));
    shot(QStringLiteral("costcentres"));

    // Every later entry into the list warns again: after Alterar cancelled, and on entering the page.
    const int warnings = int(session.dialogs.messages.count(warning));
    press(Qt::Key_F1);
    ASSERT_EQ(focused(), page->percentEdit());
    EXPECT_FALSE(page->codeEdit()->isEnabled());
    press(Qt::Key_F7);
    ASSERT_EQ(focused(), page->grid());
    page->enterPage();
    // Two more warnings: one when the cancelled Alterar returns to the list, one when the page is
    // entered again.
    EXPECT_EQ(session.dialogs.messages.count(warning), warnings + 2);

    // A negative share is taken and brings the total back.
    press(Qt::Key_F1);
    // F1 alters the current row, the share of 1 for centre 12.
    typeAndEnter(QStringLiteral("-10"));
    ASSERT_EQ(focused(), page->grid());
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("90,00"));
    EXPECT_EQ(session.dialogs.messages.count(warning), warnings + 2);
}

TEST_P(AssetCardPages, TheCostCentreLookupFillsTheCodeAndName)
{
    AssetCostCentresPage* page = enter<AssetCostCentresPage>();
    press(Qt::Key_Insert);
    QStringList titles;
    // The three 2008 cost centres are listed (2007's 20 is not). Row 2 is centre 12, and closing
    // without choosing still counts that row.
    ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
        titles << dialog.windowTitle();
        for (int c = 0; c < dialog.grid()->model()->columnCount(); ++c)
            titles << dialog.grid()->model()->headerData(c, Qt::Horizontal).toString();
        titles << QString::number(dialog.grid()->model()->rowCount());
        dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(2, 0));
        dialog.reject(); // closed without choosing: the row it ended on counts
    });
    press(Qt::Key_Insert);
    EXPECT_EQ(answer.answered(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get())); // back from the window
    EXPECT_EQ(titles, (QStringList{"Localizar", "CC Nº", "Centro de Custo", "3"}));
    EXPECT_EQ(focused(), page->codeEdit());
    EXPECT_EQ(page->codeEdit()->text(), QStringLiteral("12"));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Loja"));
    press(Qt::Key_Return);
    // Typed with a comma, stored as 25.5 and totalled as 25,50.
    typeAndEnter(QStringLiteral("25,5"));
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CODIGO, CCUSTO, DESIGN, PERC")),
              QStringList{"1|12|Loja|25.5"});
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("25,50"));
}

TEST_P(AssetCardPages, AnotherAssetShowsItsOwnRows)
{
    // Asset 1 has one share of 70; asset 2 has 30 + 20 = 50.
    session.exec(
        QStringLiteral("INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) VALUES "
                       "(1, '10', 'Produção', 70), (2, '11', 'Armazém', 30), (2, '12', 'Loja', 20)"));
    AssetCostCentresPage* page = enter<AssetCostCentresPage>();
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("70,00"));
    // Setting the asset alone is followed by assetChanged, which reloads the page's rows and total
    // for asset 2.
    ASSERT_TRUE(host->setAsset(2));
    page->assetChanged();
    EXPECT_EQ(page->grid()->model()->rowCount(), 2);
    EXPECT_EQ(page->codeEdit()->text(), QStringLiteral("12")); // the last row
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Loja"));
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("50,00"));
}

// Each test runs once for every backend that testBackends returns, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, AssetCardPages, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
