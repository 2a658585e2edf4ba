// The table-maintenance steps without widgets, and an example table form driven by keys and clicks.
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/ui/FormTesting.h"

#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/TableMaintenance.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/FormButtonBar.h"
#include "platform/forms/ui/TableMaintenanceForm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// Limits the code to 1..99 in the `CODIGO` column. `propose` decides whether Insert fills in a
// code.
TableMaintenanceSetup setupFor(CodeTable& table, bool propose = true)
{
    return TableMaintenanceSetup{&table.dataSet, QStringLiteral("CODIGO"), 1, 99, propose, {}};
}

// --- The steps, without widgets ---

TEST(TableMaintenance, InserirProposesTheLastCodePlusOneWhenTheFormDoes)
{
    // "1,7" giving 8 shows that the proposal follows the last code, not the first gap (which would
    // be 2). An empty table gives 1, and with no proposal the field stays empty.
    struct Case
    {
        const char* rows; // codes in the table
        bool propose;
        const char* proposed;
    };
    const Case cases[] = {{"1,2,3", true, "4"}, {"1,7", true, "8"}, {"", true, "1"}, {"1,2,3", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        CodeTable table;
        // `CodeTable` starts with codes 1, 2 and 3, so they are removed and only the case's codes
        // are inserted.
        execOrFail(table.db(), QStringLiteral("DELETE FROM TESTE_TAXAS"));
        // `SkipEmptyParts` turns the empty case into no rows at all.
        for (const QString& code : QString::fromUtf8(c.rows).split(QLatin1Char(','), Qt::SkipEmptyParts))
            execOrFail(table.db(), QStringLiteral("INSERT INTO TESTE_TAXAS (CODIGO) VALUES (%1)").arg(code));
        RecordingDialogs dialogs;
        TableMaintenance m(setupFor(table, c.propose), &dialogs);
        ASSERT_TRUE(succeeded(m.open()));
        // The grid is entered before Insert, as the form does when it opens.
        m.enterGrid();
        // Insert sends the focus to the code field and puts the data set in Insert state.
        EXPECT_EQ(m.insert(), TableMaintenance::Focus::Code);
        EXPECT_TRUE(m.inserting());
        EXPECT_TRUE(m.codeEnabled());
        EXPECT_EQ(m.shownCode(), QString::fromUtf8(c.proposed));
        EXPECT_EQ(table.dataSet.state(), DataSet::State::Insert);
    }
}

TEST(TableMaintenance, LeavingTheCodeFieldWhileInserting)
{
    struct Case
    {
        const char* typed;
        TableMaintenance::CodeOutcome outcome;
        int beeps;
        const char* message; // information box
        const char* error;   // standard error message
        bool stillInserting;
    };
    using O = TableMaintenance::CodeOutcome;
    // Blank input beeps with no message. Text that is not an integer gives a conversion error
    // without a beep. Codes outside 1..99 give the invalid-code box and a beep. An existing code
    // gives the duplicate box, drops the new row and goes back to the grid. 99 is accepted, so the
    // upper limit is inclusive.
    const Case cases[] = {
        {"", O::Stay, 1, nullptr, nullptr, true},
        {"  ", O::Stay, 1, nullptr, nullptr, true},
        {"abc", O::Stay, 0, nullptr, "'abc' não é um número inteiro válido", true},
        {"2,5", O::Stay, 0, nullptr, "'2,5' não é um número inteiro válido", true},
        {"0", O::Stay, 1, "Código Inválido ... <ENTER)", nullptr, true},
        {"100", O::Stay, 1, "Código Inválido ... <ENTER)", nullptr, true},
        {"2", O::BackToGrid, 1, "Registo já foi Aberto ... <ENTER>", nullptr, false},
        {"99", O::Accepted, 0, nullptr, nullptr, true},
        {"1", O::BackToGrid, 1, "Registo já foi Aberto ... <ENTER>", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CodeTable table;
        RecordingDialogs dialogs;
        TableMaintenance m(setupFor(table), &dialogs);
        ASSERT_TRUE(succeeded(m.open()));
        m.enterGrid();
        m.insert();
        EXPECT_EQ(m.leaveCode(QString::fromUtf8(c.typed)), c.outcome);
        EXPECT_EQ(dialogs.beeps, c.beeps);
        EXPECT_EQ(dialogs.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(dialogs.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        EXPECT_EQ(m.inserting(), c.stillInserting);
        // Delete stays disabled whatever the outcome of leaving the code.
        EXPECT_FALSE(m.deleteEnabled());
        if (c.outcome == O::BackToGrid) {
            // The new row is gone: the data set shows the table as it was, the code field its current row.
            EXPECT_EQ(table.codes(), (QStringList{"1", "2", "3"}));
            // After a duplicate, the data set is back in Browse over the three original rows, and
            // the code field shows the current row again.
            EXPECT_EQ(table.dataSet.state(), DataSet::State::Browse);
            EXPECT_EQ(m.shownCode(), table.dataSet.value(QStringLiteral("CODIGO")).toString());
        } else if (c.outcome == O::Accepted) {
            EXPECT_EQ(table.dataSet.state(), DataSet::State::Insert);
            EXPECT_EQ(table.dataSet.value(QStringLiteral("CODIGO")).toLongLong(), 99);
            // An accepted code keeps the new row in the data set (3 + 1 rows) while it is still in
            // Insert state.
            EXPECT_EQ(table.dataSet.rowCount(), 4);
        } else {
            EXPECT_EQ(table.dataSet.state(), DataSet::State::Insert);
        }
        // In every case nothing reaches the database yet.
        EXPECT_EQ(table.stored(), originalRows());
    }
}

TEST(TableMaintenance, ACodeLimitedOnlyByItsColumnRefusesEmptyAndOverflowAsConversionErrors)
{
    struct Case
    {
        const char* typed;
        TableMaintenance::CodeOutcome outcome;
        const char* error;
    };
    using O = TableMaintenance::CodeOutcome;
    const Case cases[] = {
        {"", O::Stay, "'' não é um número inteiro válido"},
        {"32768", O::Stay, "'32768' não é um número inteiro válido"},
        {"-32769", O::Stay, "'-32769' não é um número inteiro válido"},
        {"x", O::Stay, "'x' não é um número inteiro válido"},
        {"0", O::Accepted, nullptr}, // no range of the table's own
        {"-5", O::Accepted, nullptr},
        {"32767", O::Accepted, nullptr},
        {"3", O::BackToGrid, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CodeTable table;
        RecordingDialogs dialogs;
        // The bounds are those of a 16-bit signed integer. The proposal is off, so the field
        // starts empty.
        TableMaintenanceSetup setup{&table.dataSet, QStringLiteral("CODIGO"), -32768, 32767, false, {}};
        setup.codeLimits = CodeLimits::ColumnOnly;
        TableMaintenance m(setup, &dialogs);
        ASSERT_TRUE(succeeded(m.open()));
        m.enterGrid();
        m.insert();
        EXPECT_EQ(m.leaveCode(QString::fromUtf8(c.typed)), c.outcome);
        EXPECT_EQ(dialogs.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        // Never the table's own range message, and a beep only with the duplicate's message.
        EXPECT_EQ(dialogs.messages, c.outcome == O::BackToGrid
                                        ? QStringList{QStringLiteral("Registo já foi Aberto ... <ENTER>")}
                                        : QStringList());
        // Only a duplicate beeps here, because out-of-range values now fail as conversions, and
        // conversions never beep.
        EXPECT_EQ(dialogs.beeps, c.outcome == O::BackToGrid ? 1 : 0);
    }
}

TEST(TableMaintenance, TheGridIsReopenedOnTheRememberedCodeAndEditsAreWrittenThere)
{
    CodeTable table;
    RecordingDialogs dialogs;
    TableMaintenance m(setupFor(table), &dialogs);
    ASSERT_TRUE(succeeded(m.open()));
    m.enterGrid();
    // Row index 1 holds code 2.
    ASSERT_TRUE(table.dataSet.moveTo(1));
    EXPECT_EQ(m.shownCode(), QStringLiteral("2"));
    // Leaving the grid puts the current row in Edit, remembers its code and disables the grid
    // buttons and Delete until the grid is entered again.
    EXPECT_EQ(m.leaveGrid(), TableMaintenance::Focus::FirstDetail);
    EXPECT_FALSE(m.gridButtonsEnabled());
    EXPECT_FALSE(m.deleteEnabled());
    EXPECT_EQ(m.rememberedCode().toInt(), 2);
    EXPECT_EQ(table.dataSet.state(), DataSet::State::Edit);
    ASSERT_TRUE(table.dataSet.setValue(QStringLiteral("DESCRI"), QStringLiteral("Camiões")));
    // Another program adds a row before code 2: the reopened data set finds code 2 by its value.
    execOrFail(table.db(), QStringLiteral("UPDATE ESCRITAS SET N = 0"));
    // Entering the grid writes the edited row, then reopens the data set and finds the remembered
    // code by value, not by row position.
    m.enterGrid();
    EXPECT_TRUE(m.gridButtonsEnabled());
    EXPECT_TRUE(m.deleteEnabled());
    EXPECT_EQ(table.dataSet.value(QStringLiteral("CODIGO")).toInt(), 2);
    // Stored rows read code|description|rate|flag.
    EXPECT_EQ(table.stored().at(1), QStringLiteral("2|Camiões|25|S"));
    EXPECT_EQ(table.updates(), 1);
    // Exactly one update was written, and none is left pending.
    EXPECT_FALSE(table.dataSet.updatesPending());
}

TEST(TableMaintenance, CancelAndCloseDropANewRowWhoseCodeWasNotAccepted)
{
    CodeTable table;
    RecordingDialogs dialogs;
    TableMaintenance m(setupFor(table), &dialogs);
    ASSERT_TRUE(succeeded(m.open()));
    m.enterGrid();
    m.insert();
    // Cancel during an insert removes the new row and sends the focus back to the grid, where
    // Delete is enabled again.
    EXPECT_EQ(m.cancel(), TableMaintenance::Focus::Grid);
    EXPECT_FALSE(m.inserting());
    EXPECT_TRUE(m.deleteEnabled());
    EXPECT_EQ(table.codes(), (QStringList{"1", "2", "3"}));

    // Closing in the middle of an insert: the row without an accepted code is dropped, an accepted one kept.
    m.insert();
    // Closing during an insert whose code was never accepted drops the row, so the table stays as
    // it was.
    ASSERT_TRUE(succeeded(m.close()));
    EXPECT_EQ(table.stored(), originalRows());
    // `close` also closes the data set, so it must be opened again before the next insert.
    ASSERT_TRUE(succeeded(m.open()));
    m.insert();
    ASSERT_EQ(m.leaveCode(QStringLiteral("7")), TableMaintenance::CodeOutcome::Accepted);
    ASSERT_TRUE(table.dataSet.setValue(QStringLiteral("DESCRI"), QStringLiteral("Novo")));
    ASSERT_TRUE(succeeded(m.close()));
    EXPECT_FALSE(table.dataSet.isOpen());
    EXPECT_EQ(table.stored().size(), 4);
    // The accepted row is written on close, with the rate and flag left empty: "7|Novo||".
    EXPECT_EQ(table.stored().last(), QStringLiteral("7|Novo||"));
}

// --- The example table form ---

TableFormSetup exampleSetup(CodeTable& table, int* prints = nullptr)
{
    TableFormSetup s;
    s.title = QStringLiteral("Taxas");
    s.table = setupFor(table);
    s.codeHint = QStringLiteral("Código da taxa");
    // The rate column passes values through `amountText`, which the tests show with two decimals
    // and a comma in the Portuguese locale: 12.5 becomes "12,50". A null rate shows as empty.
    s.gridColumns = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRI"), QStringLiteral("Descrição")},
        {QStringLiteral("TAXA"), QStringLiteral("Taxa"), false,
         [](const QVariant& v) { return v.isNull() ? QString() : FieldText::amountText(v.toDouble()); }},
        {QStringLiteral("ACTIVO"), QStringLiteral("Activo")}};
    DetailFieldSetup description{QStringLiteral("DESCRI"), QStringLiteral("Descrição"),
                                 QStringLiteral("Descrição da taxa")};
    // Rejects a blank or whitespace-only description. The form then records the message, beeps
    // once and keeps the focus on the field.
    description.check = [](const QString& text) -> Expected<void> {
        if (text.trimmed().isEmpty())
            return unexpected(QStringLiteral("A descrição não pode ficar em branco"));
        return {};
    };
    // Return moves through the details in this order, and Return on the last one wraps to the
    // grid, which writes the row.
    s.details = {
        description,
        {QStringLiteral("TAXA"), QStringLiteral("Taxa"), QStringLiteral("Taxa anual"), FieldKind::Amount},
        {QStringLiteral("ACTIVO"), QStringLiteral("Activo"), QStringLiteral("S/N"), FieldKind::Flag}};
    // With `prints`, the report callback counts each call and then fails, so Print records "sem
    // relatório" as an error. Without a report, the Print button is hidden.
    if (prints) {
        s.report = [prints]() -> Expected<LaidOutReport> {
            ++*prints;
            return unexpected(QStringLiteral("sem relatório"));
        };
    }
    return s;
}

class ExampleForm : public ::testing::Test
{
protected:
    // Builds and shows the form. Each test relies on the focus starting in the grid.
    void open(TableFormSetup setup)
    {
        form = std::make_unique<TableMaintenanceForm>(FormEnvironment{&dialogs, QStringLiteral("RUVO")},
                                                      std::move(setup));
        ASSERT_TRUE(showActive(*form));
        ASSERT_EQ(focused(), form->grid());
    }
    void open() { open(exampleSetup(table)); }
    void click(StandardButton b) { QTest::mouseClick(form->button(b), Qt::LeftButton); }
    // Clicks 10 pixels in and 3 pixels below the top of the row, in viewport coordinates, so the
    // click falls inside that row.
    void clickGridRow(int row)
    {
        QHeaderView* rows = form->grid()->verticalHeader();
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                          QPoint(10, rows->sectionViewportPosition(row) + 3));
    }
    QLineEdit* edit(const char* field) { return form->detailEdit(QString::fromLatin1(field)); }

    // Members are destroyed in reverse order, so the form goes first, before the dialogs and table
    // it uses.
    PortugueseLocale portuguese;
    CodeTable table;
    RecordingDialogs dialogs;
    std::unique_ptr<TableMaintenanceForm> form;
};

TEST_F(ExampleForm, ShowsTheStandardButtonsTheGridAndTheCurrentCode)
{
    int prints = 0;
    open(exampleSetup(table, &prints));
    // The buttons take no focus, so clicking one leaves the focus on the grid or field it was on.
    const struct
    {
        StandardButton button;
        const char* caption;
        const char* hint;
    } buttons[] = {{StandardButton::Insert, "&Inserir", "Inserir"},
                   {StandardButton::Cancel, "&Cancelar", "Cancelar"},
                   {StandardButton::Delete, "&Eliminar", "Eliminar"},
                   {StandardButton::Print, "Im&primir", "Imprimir"},
                   {StandardButton::Close, "&Terminar", "Terminar"}};
    for (const auto& b : buttons) {
        QToolButton* button = form->button(b.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_TRUE(button->isVisible()) << b.hint;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    const struct
    {
        NavigatorButton button;
        const char* hint;
    } navigator[] = {{NavigatorButton::First, "Primeiro Registo"},
                     {NavigatorButton::Prior, "Registo Anterior"},
                     {NavigatorButton::Next, "Próximo Registo"},
                     {NavigatorButton::Last, "Último Registo"}};
    for (const auto& n : navigator)
        EXPECT_EQ(form->navigator()->button(n.button)->toolTip(), QString::fromUtf8(n.hint));

    EXPECT_EQ(form->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(form->grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    // Row 2, column 2 is the third row's rate, 12.5, shown by the column's formatter.
    EXPECT_EQ(form->grid()->model()->index(2, 2).data().toString(), QStringLiteral("12,50"));
    // Outside an insert, the code field shows the current row's code and is disabled.
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(form->codeEdit()->isEnabled());
    EXPECT_EQ(edit("TAXA")->text(), QStringLiteral("5,00"));

    // The grid and the data set move together, by navigator or by a click on a row.
    QTest::mouseClick(form->navigator()->button(NavigatorButton::Last), Qt::LeftButton);
    // Last moves the data set and the grid to row 2, the code field follows, and Next becomes
    // disabled.
    EXPECT_EQ(table.dataSet.currentRow(), 2);
    EXPECT_EQ(form->grid()->currentIndex().row(), 2);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("3"));
    EXPECT_FALSE(form->navigator()->button(NavigatorButton::Next)->isEnabled());
    // A click on a row moves the data set too, and the focus stays in the grid.
    clickGridRow(1);
    EXPECT_EQ(table.dataSet.currentRow(), 1);
    EXPECT_EQ(edit("DESCRI")->text(), QStringLiteral("Viaturas"));
    EXPECT_EQ(focused(), form->grid());

    // Print calls the report callback once, and its failure lands in the recorded errors.
    click(StandardButton::Print);
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("sem relatório")});

    // The picture of the form, for looking at it.
    const QString shot = QStringLiteral("/tmp/formkit-maintenance.png");
    ASSERT_TRUE(form->grab().save(shot));
}

TEST_F(ExampleForm, RightsHideTheirButtonsOnEveryActivation)
{
    // With these rights, Insert, Cancel and Delete are hidden and the detail fields are disabled,
    // while Close stays visible.
    MaintenanceRights rights{false, false, true};
    TableFormSetup setup = exampleSetup(table);
    // The callback is read by reference on every activation, so changing `rights` takes effect the
    // next time the form is activated.
    setup.rights = [&rights] { return rights; };
    open(std::move(setup));
    EXPECT_FALSE(form->button(StandardButton::Insert)->isVisible());
    EXPECT_FALSE(form->button(StandardButton::Cancel)->isVisible());
    EXPECT_FALSE(form->button(StandardButton::Delete)->isVisible());
    EXPECT_FALSE(form->button(StandardButton::Print)->isVisible()); // no report
    EXPECT_TRUE(form->button(StandardButton::Close)->isVisible());
    for (const char* field : {"DESCRI", "TAXA", "ACTIVO"})
        EXPECT_FALSE(edit(field)->isEnabled()) << field;
    // Default rights show the buttons and enable the fields again.
    rights = MaintenanceRights{};
    // Activating another window and then the form again triggers the re-reading of the rights.
    QWidget other;
    ASSERT_TRUE(showActive(other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->button(StandardButton::Insert)->isVisible());
    EXPECT_TRUE(form->button(StandardButton::Delete)->isVisible());
    for (const char* field : {"DESCRI", "TAXA", "ACTIVO"})
        EXPECT_TRUE(edit(field)->isEnabled()) << field;
}

TEST_F(ExampleForm, InsertWithTheProposedCodeIsWrittenWhenTheGridIsEnteredAgain)
{
    open();
    // Insert proposes 4 (last code 3 plus one). It disables Insert, Close and the navigator,
    // highlights the code caption and shows the code hint.
    click(StandardButton::Insert);
    EXPECT_EQ(focused(), form->codeEdit());
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("4"));
    EXPECT_TRUE(form->maintenance().inserting());
    EXPECT_FALSE(form->button(StandardButton::Insert)->isEnabled());
    EXPECT_FALSE(form->button(StandardButton::Close)->isEnabled());
    EXPECT_FALSE(form->navigator()->isEnabled());
    EXPECT_EQ(form->codeCaption()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(form->hintText(), QStringLiteral("Código da taxa"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESCRI"));
    QTest::keyClicks(edit("DESCRI"), QStringLiteral("Equipamento"));
    press(Qt::Key_Return);
    // On leaving, the amount is rounded to two decimals: 12,345 becomes 12,35, and it is stored as
    // 12.35.
    QTest::keyClicks(edit("TAXA"), QStringLiteral("12,345"));
    press(Qt::Key_Return);
    EXPECT_EQ(edit("TAXA")->text(), QStringLiteral("12,35"));
    // The flag field turns a typed lower-case s into S.
    QTest::keyClicks(edit("ACTIVO"), QStringLiteral("s"));
    EXPECT_EQ(edit("ACTIVO")->text(), QStringLiteral("S"));
    EXPECT_EQ(table.stored(), originalRows()); // nothing written while moving between fields
    press(Qt::Key_Return);                     // the last field wraps to the grid
    EXPECT_EQ(focused(), form->grid());
    EXPECT_FALSE(form->maintenance().inserting());
    EXPECT_TRUE(form->button(StandardButton::Insert)->isEnabled());
    EXPECT_EQ(table.stored(), originalRows() + QStringList{QStringLiteral("4|Equipamento|12.35|S")});
    // After writing, the data set reopens on its first row.
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1")); // reopened on the first row
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ExampleForm, ADuplicateCodeLeavesTheGridAsItWas)
{
    // Typing the existing code 2 gives the duplicate message with one beep, drops the new row and
    // returns to the grid without writing anything.
    open();
    click(StandardButton::Insert);
    form->codeEdit()->selectAll();
    QTest::keyClicks(form->codeEdit(), QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Registo já foi Aberto ... <ENTER>")});
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_FALSE(form->maintenance().inserting());
    EXPECT_FALSE(form->codeEdit()->isEnabled());
    EXPECT_EQ(form->grid()->model()->rowCount(), 3);
    EXPECT_EQ(table.codes(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(table.stored(), originalRows());
}

TEST_F(ExampleForm, AnEmptyOrInvalidCodeKeepsTheFocusUntilCancelar)
{
    // An empty code beeps without a message. Code 150 is above 99, so leaving by a click shows the
    // invalid-code box and keeps the focus; the unwritten new row is still the data set's fourth.
    open();
    click(StandardButton::Insert);
    form->codeEdit()->clear();
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form->codeEdit());
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QTest::keyClicks(form->codeEdit(), QStringLiteral("150"));
    clickGridRow(0); // a click elsewhere leaves the field just the same
    EXPECT_EQ(focused(), form->codeEdit());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Código Inválido ... <ENTER)")});
    EXPECT_EQ(table.dataSet.rowCount(), 4); // the new row is still there, the grid was never entered

    // Cancel drops the new row without checking the code again.
    click(StandardButton::Cancel);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_FALSE(form->maintenance().inserting());
    EXPECT_EQ(dialogs.messages.size(), 1); // the code was not checked again on the way out
    EXPECT_EQ(table.codes(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(table.stored(), originalRows());
}

TEST_F(ExampleForm, AFailingDetailCheckKeepsTheFocusAndCancelarAbandonsTheChange)
{
    // A cleared description fails its check on Tab, which keeps the focus. Cancel then restores
    // the stored text and writes nothing.
    open();
    press(Qt::Key_Return); // leaving the grid edits the first row
    ASSERT_EQ(focused(), edit("DESCRI"));
    EXPECT_EQ(table.dataSet.state(), DataSet::State::Edit);
    edit("DESCRI")->selectAll();
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), edit("DESCRI"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("A descrição não pode ficar em branco")});
    EXPECT_EQ(dialogs.beeps, 1);
    click(StandardButton::Cancel);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(edit("DESCRI")->text(), QStringLiteral("Edifícios"));
    EXPECT_EQ(table.stored(), originalRows());
}

TEST_F(ExampleForm, DeletingAsksFirst)
{
    // The first pass declines and the second accepts, on the same form. Because the declined pass
    // wrote nothing, row 1 is still code 2 in the second pass.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Clearing the confirmations makes each pass see only its own question.
        dialogs.answer = yes;
        dialogs.confirmations.clear();
        if (!form)
            open();
        clickGridRow(1);
        ASSERT_EQ(form->codeEdit()->text(), QStringLiteral("2"));
        click(StandardButton::Delete);
        EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("ELIMINAÇÃO !!! Confirma ?")});
        EXPECT_EQ(focused(), form->grid());
        if (yes) {
            // Accepting removes code 2, and the grid drops to two rows.
            EXPECT_EQ(table.stored(), (QStringList{originalRows().at(0), originalRows().at(2)}));
            EXPECT_EQ(form->grid()->model()->rowCount(), 2);
        } else {
            EXPECT_EQ(table.stored(), originalRows());
            EXPECT_EQ(form->grid()->model()->rowCount(), 3);
        }
        // Delete is written at once and leaves nothing pending.
        EXPECT_FALSE(table.dataSet.updatesPending());
    }
}

TEST_F(ExampleForm, LeavingTheGridAndComingBackWritesTheRowEvenUnchanged)
{
    // Entering the grid again writes the row once even though nothing changed, and reopens the
    // data set on that same row.
    open();
    clickGridRow(2);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESCRI"));
    EXPECT_EQ(table.updates(), 0);
    press(Qt::Key_Tab, Qt::ShiftModifier); // back past the disabled code field
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(table.updates(), 1);
    EXPECT_EQ(table.stored(), originalRows());
    // The data set was reopened on the row that was left.
    EXPECT_EQ(table.dataSet.currentRow(), 2);
    EXPECT_EQ(form->grid()->currentIndex().row(), 2);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("3"));

    // Coming back by a click: the row is written again, and the clicked row becomes current.
    press(Qt::Key_Return);
    // Leaving by a click writes the row again, then moves to the clicked row.
    ASSERT_EQ(focused(), edit("DESCRI"));
    clickGridRow(0);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(table.updates(), 2);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
}

TEST_F(ExampleForm, ClosingWritesThePendingChange)
{
    // Closing from a detail field writes the pending rate change before the data set closes, and
    // the form stops handling events afterwards.
    open();
    clickGridRow(1);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("TAXA"));
    edit("TAXA")->selectAll();
    QTest::keyClicks(edit("TAXA"), QStringLiteral("20"));
    EXPECT_FALSE(form->button(StandardButton::Close)->isEnabled()); // only from the grid
    form->close();
    EXPECT_FALSE(table.dataSet.isOpen());
    EXPECT_FALSE(form->eventsEnabled());
    EXPECT_EQ(table.stored().at(1), QStringLiteral("2|Viaturas|20|S"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Close from the grid hides the form and closes the data set without writing anything.
TEST_F(ExampleForm, TerminarFromTheGridCloses)
{
    open();
    click(StandardButton::Close);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(table.dataSet.isOpen());
    EXPECT_EQ(table.stored(), originalRows());
}

// A list of the flags a row may take, in a table of its own; the example form offers it for ACTIVO.
class ChoiceForm : public ExampleForm
{
protected:
    // The flag list comes from `ESTADOS` in the same database. The third detail (`ACTIVO`) gets
    // this list with five visible entries and a check that refuses an empty choice.
    void SetUp() override
    {
        execOrFail(table.db(), QStringLiteral("CREATE TABLE ESTADOS (ESTADO TEXT)"));
        execOrFail(table.db(), QStringLiteral("INSERT INTO ESTADOS VALUES ('N'), ('S'), ('X')"));
        // The form opens and closes `states` itself; the test only gives it a database and a
        // query.
        states.setDatabase(table.db());
        states.setSql(QStringLiteral("SELECT ESTADO FROM ESTADOS ORDER BY ESTADO"));
        TableFormSetup setup = exampleSetup(table);
        setup.details[2].choices = ChoiceSetup{&states, QStringLiteral("ESTADO"), 5};
        setup.details[2].check = [](const QString& text) -> Expected<void> {
            if (text.isEmpty())
                return unexpected(QStringLiteral("Escolha um estado"));
            return {};
        };
        // The form opens in `SetUp`, so each test starts with it shown and the grid focused.
        open(std::move(setup));
    }
    QComboBox* choice() { return form->detailChoice(QStringLiteral("ACTIVO")); }
    // Reads the combo box's entries in order, including any extra entry added for the current row.
    QStringList entries()
    {
        QStringList list;
        for (int i = 0; i < choice()->count(); ++i)
            list << choice()->itemText(i);
        return list;
    }

    DataSet states;
};

TEST_F(ChoiceForm, OffersTheListsRowsAndWritesTheChosenOne)
{
    ASSERT_NE(choice(), nullptr);
    // A field with choices gets a combo box instead of a line edit.
    EXPECT_EQ(form->detailEdit(QStringLiteral("ACTIVO")), nullptr);
    EXPECT_TRUE(states.isOpen()); // opened by the form
    EXPECT_EQ(choice()->maxVisibleItems(), 5);
    EXPECT_EQ(entries(), (QStringList{"N", "S", "X"}));
    // Row 1 stores S and row 3 stores N, and the combo box follows the current row.
    EXPECT_EQ(choice()->currentText(), QStringLiteral("S"));
    clickGridRow(2);
    EXPECT_EQ(choice()->currentText(), QStringLiteral("N"));

    // A stored value the list lacks is shown as one more entry, for that row only.
    execOrFail(table.db(), QStringLiteral("UPDATE TESTE_TAXAS SET ACTIVO = 'Z' WHERE CODIGO = 2"));
    // Entering the grid again reopens the data set, so it sees the stored Z.
    press(Qt::Key_Return);
    press(Qt::Key_Tab, Qt::ShiftModifier); // back to the grid: reopened
    clickGridRow(1);
    // Z is missing from the list, so it is added as an extra entry while its row is current and
    // removed on the next row.
    EXPECT_EQ(entries(), (QStringList{"N", "S", "X", "Z"}));
    EXPECT_EQ(choice()->currentText(), QStringLiteral("Z"));
    clickGridRow(0);
    EXPECT_EQ(entries(), (QStringList{"N", "S", "X"}));

    // Leaving the grid edits the row; choosing by key writes into it and reaches the table on return.
    press(Qt::Key_Return);
    // Three Returns go from the grid through the description and the rate to the choice.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), choice());
    EXPECT_EQ(form->detailCaption(QStringLiteral("ACTIVO"))->palette().color(QPalette::Window),
              FormColors::focusedCaption());
    // Down moves from S to X and writes X into the data set at once, but the table gets it only
    // when the focus wraps to the grid.
    QTest::keyClick(choice(), Qt::Key_Down);
    EXPECT_EQ(choice()->currentText(), QStringLiteral("X"));
    EXPECT_EQ(table.dataSet.value(QStringLiteral("ACTIVO")).toString(), QStringLiteral("X"));
    EXPECT_EQ(table.stored().at(0), originalRows().at(0)); // nothing written yet
    press(Qt::Key_Return);                                 // wraps to the grid
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(table.stored().at(0), QStringLiteral("1|Edifícios|5|X"));

    form->close();
    EXPECT_FALSE(states.isOpen()); // closed with the form
}

TEST_F(ChoiceForm, ANewRowsEmptyChoiceIsCheckedWhenLeft)
{
    // A new row's choice starts with no entry selected (index -1), and its check refuses leaving
    // it so, with a message and a beep.
    click(StandardButton::Insert);
    form->codeEdit()->selectAll();
    QTest::keyClicks(form->codeEdit(), QStringLiteral("9"));
    press(Qt::Key_Return);
    QTest::keyClicks(edit("DESCRI"), QStringLiteral("Novo"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), choice());
    EXPECT_EQ(choice()->currentIndex(), -1);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), choice());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Escolha um estado")});
    EXPECT_EQ(dialogs.beeps, 1);
    // Down from no selection picks the first entry, N.
    QTest::keyClick(choice(), Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form->grid());
    // The new row keeps an empty rate and the chosen flag: "9|Novo||N".
    EXPECT_EQ(table.stored().last(), QStringLiteral("9|Novo||N"));
}

TEST_F(ExampleForm, TheGridHeaderCanFollowTheFocus)
{
    open();
    // By default the header keeps one colour whether or not the grid has the focus.
    const DataGrid::HeaderColors grey{FormColors::gridFixed(), QColor(Qt::black)};
    EXPECT_EQ(form->grid()->headerColors().background, grey.background); // the kit's default, focused or not
    const DataGrid::HeaderColors focusedColors{FormColors::focusedCaption(), QColor(Qt::black)};
    const DataGrid::HeaderColors unfocusedColors{FormColors::gridFixedUnfocused(),
                                                 FormColors::focusedCaption()};
    // With a colour pair set, the header shows the focused colours while the grid has the focus
    // and the unfocused ones while a field has it.
    form->grid()->setHeaderColors(focusedColors, unfocusedColors);
    EXPECT_EQ(form->grid()->headerColors().background, QColor(0xFF, 0xFF, 0x80)); // it has the focus
    EXPECT_EQ(form->grid()->headerColors().text, QColor(Qt::black));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESCRI"));
    EXPECT_EQ(form->grid()->headerColors().background, QColor(0x78, 0xAA, 0xDC));
    EXPECT_EQ(form->grid()->headerColors().text, QColor(0xFF, 0xFF, 0x80));
    // The header colour is applied through the grid's style sheet as lower-case hex text.
    EXPECT_TRUE(form->grid()->styleSheet().contains(QStringLiteral("#78aadc")))
        << form->grid()->styleSheet().toStdString();
    // Going back to the grid brings the focused background back.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), form->grid());
    EXPECT_EQ(form->grid()->headerColors().background, QColor(0xFF, 0xFF, 0x80));
}

} // namespace
