// The four reference-table forms on an open session: codes, checks, proposals, rights, printing, writes.
#include "tests/support/PrintQt.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/ui/IMBP002.h"
#include "SrcRirivoderov/tables/ui/IMBP003.h"
#include "SrcRirivoderov/tables/ui/IMBP004.h"
#include "SrcRirivoderov/tables/ui/IMBP005.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/report/ui/ReportPreview.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// These are the table names that session.rows() reads back to see what a form actually wrote.
const QString Rates = QStringLiteral("IMBTAXAS"), Branches = QStringLiteral("IMBSUCURSAL");

// A form of each kind on a session of user ANA with every right on the tables, over a few rows.
class TableForms : public ::testing::Test
{
protected:
    // Sqlite is the default backend. TableFormWrites passes its test parameter instead.
    explicit TableForms(Backend backend = Backend::Sqlite) : session(backend) {}

    // grantAll() runs before each test so every button and field is available. TableFormRights
    // builds its own sessions and grants rights case by case.
    void SetUp() override { session.grantAll(); }

    // Every seeded rate has TAXA 12.5, which is why rows read back as "1|12.5" and the grid shows
    // "12,50".
    void seedRates(const QStringList& codes)
    {
        for (const QString& code : codes)
            session.exec(QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (%1, 12.5)").arg(code));
    }
    // Row 2005 comes first in the form and has CODTAB, CODDIV and CODGRP all '1'. The tests edit
    // that row.
    void seedOfficialCodes()
    {
        session.exec(
            QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, CODTAB, CODDIV, CODGRP, TAXAATE90, "
                           "TAXAACTUAL) VALUES (2005, 'Edifícios industriais', '1', '1', '1', 4, 5), "
                           "(2010, 'Edifícios comerciais', '1', '2', '1', 2, 2)"));
    }
    void seedBranches()
    {
        session.exec(
            QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede'), (2, 'Porto'), "
                           "(3, 'Faro')"));
    }
    // The decree identifications are inserted first because each norm's DECLEI refers to one of
    // them. Code 9 has the earliest year, 1984.
    void seedNorms()
    {
        session.exec(QStringLiteral("INSERT INTO IMBDECLEI (IDENTIFICACAO) VALUES ('264/92'), ('31/98'), "
                                    "('399-G/84')"));
        session.exec(QStringLiteral("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES "
                                    "(5, 1.1, '264/92', '1992'), (7, 1.05, '31/98', '1998'), "
                                    "(9, 2.5, '399-G/84', '1984')"));
    }

    // Opening the session, building the form on its context and recording dialogs, then showing it
    // active. Each test starts with focus on the grid.
    template <class Form> void open()
    {
        ASSERT_TRUE(session.open());
        form = std::make_unique<Form>(*session.ctx, &session.dialogs);
        ASSERT_TRUE(showActive(*form));
        ASSERT_EQ(focused(), form->grid());
    }

    void click(StandardButton b) { QTest::mouseClick(form->button(b), Qt::LeftButton); }
    // The click lands 10 pixels in from the left and 3 pixels below the row's top in viewport
    // coordinates, so it hits the requested row, not the one above.
    void clickGridRow(int row)
    {
        QHeaderView* rows = form->grid()->verticalHeader();
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                          QPoint(10, rows->sectionViewportPosition(row) + 3));
    }
    QLineEdit* edit(const char* field) { return form->detailEdit(QString::fromLatin1(field)); }
    // Replaces the text of the focused line edit by typing.
    void retype(const QString& text)
    {
        // Select-all plus Delete empties the field first, so typing replaces the text. For
        // example, a proposal of "8" retyped as "5" gives "5", not "85".
        auto* e = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        press(Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Inserir, then the code typed over the proposal and Enter.
    void insertCode(const QString& code)
    {
        // Inserir fills the code field with a proposal (or leaves it empty) and focuses it. Return
        // then runs the code check.
        click(StandardButton::Insert);
        ASSERT_EQ(focused(), form->codeEdit());
        retype(code);
        press(Qt::Key_Return);
    }

    // The expected texts use comma decimals and Portuguese messages, such as "12,50" and "'2,5'
    // não é um número inteiro válido".
    PortugueseLocale portuguese;
    FormSession session;
    // The form is rebuilt per case or test and is always built on *session.ctx.
    std::unique_ptr<ReferenceTableForm> form;
};

TEST_F(TableForms, RatesProposeTheNextCodeWhichTheRangeMayRefuse)
{
    struct Case
    {
        QStringList codes; // in the table
        const char* proposed;
        bool accepted;
    };
    // The proposal is one more than the highest code, not the first gap: {1,2,7} gives 8. With
    // {3,999} the proposal is 1000, which the code check then refuses.
    const Case cases[] = {{{}, "1", true}, {{"1", "2", "7"}, "8", true}, {{"3", "999"}, "1000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        // The form was built on the old context, so it is destroyed before that context. Then the
        // table and the recorder are reset, so each case starts empty.
        form.reset();
        session.ctx.reset();
        session.exec(QStringLiteral("DELETE FROM IMBTAXAS"));
        seedRates(c.codes);
        session.dialogs = RecordingDialogs();
        open<TIMBF002>();
        click(StandardButton::Insert);
        EXPECT_EQ(form->codeEdit()->text(), QString::fromUtf8(c.proposed));
        EXPECT_TRUE(form->codeEdit()->isEnabled());
        EXPECT_EQ(focused(), form->codeEdit());
        press(Qt::Key_Return);
        if (c.accepted) {
            EXPECT_EQ(focused(), edit("TAXA"));
            EXPECT_TRUE(session.dialogs.messages.isEmpty());
        } else {
            EXPECT_EQ(focused(), form->codeEdit());
            EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Código Inválido ... <ENTER)")});
            EXPECT_EQ(session.dialogs.beeps, 1);
        }
    }
}

TEST_F(TableForms, ARateIsRoundedToCentsAndWrittenWhenTheGridIsEnteredAgain)
{
    seedRates({"1", "2"});
    open<TIMBF002>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Taxas de Amortização e Reavaliações"));
    EXPECT_EQ(form->grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Taxa (%)"));
    // The seeded 12.5 is shown with two decimals and a comma, as "12,50".
    EXPECT_EQ(form->grid()->model()->index(0, 1).data().toString(), QStringLiteral("12,50"));
    EXPECT_EQ(form->statusText(0), QStringLiteral("Ruvovovided (ensaio)"));
    insertCode(QStringLiteral("5"));
    ASSERT_EQ(focused(), edit("TAXA"));
    // Typed "12,346" becomes 12,35 on return to the grid, both on screen and as 12.35 in the
    // table.
    QTest::keyClicks(edit("TAXA"), QStringLiteral("12,346"));
    EXPECT_EQ(session.rows(Rates, "CODIGO, TAXA"), (QStringList{"1|12.5", "2|12.5"})); // nothing yet
    press(Qt::Key_Return); // the last field: back to the grid
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(form->grid()->model()->index(2, 1).data().toString(), QStringLiteral("12,35"));
    EXPECT_EQ(session.rows(Rates, "CODIGO, TAXA"), (QStringList{"1|12.5", "2|12.5", "5|12.35"}));
    EXPECT_TRUE(session.dialogs.errors.isEmpty());
    EXPECT_TRUE(session.updateErrors.isEmpty());

    // Moving through the grid shows each row's code in the code field.
    for (NavigatorButton b : {NavigatorButton::Last, NavigatorButton::Prior, NavigatorButton::First}) {
        QTest::mouseClick(form->navigator()->button(b), Qt::LeftButton);
        EXPECT_EQ(form->codeEdit()->text(),
                  session.ctx->modules->tabelas.TAXAS.value(QStringLiteral("CODIGO")).toString());
    }
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
}

TEST_F(TableForms, BranchCodesOutsideTheRangeOrTakenAreRefused)
{
    struct Case
    {
        const char* typed;
        const char* message; // information box
        const char* error;   // standard error message
        bool backToGrid;
    };
    // 0 and 10000 fall outside the range, and 9999 is accepted at the end. "2,5" fails integer
    // conversion, giving an error instead of a message. "2" already exists, which ends the insert
    // and returns focus to the grid.
    const Case cases[] = {
        {"0", "Código Inválido ... <ENTER)", nullptr, false},
        {"10000", "Código Inválido ... <ENTER)", nullptr, false},
        {"2,5", nullptr, "'2,5' não é um número inteiro válido", false},
        {"2", "Registo já foi Aberto ... <ENTER>", nullptr, true},
    };
    seedBranches();
    open<TIMBF004>();
    const QStringList before = session.rows(Branches, "CODIGO, DESIGN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        session.dialogs = RecordingDialogs();
        insertCode(QString::fromUtf8(c.typed));
        EXPECT_EQ(session.dialogs.messages,
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(session.dialogs.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        // The cast gives both branches of the conditional the same QWidget* type.
        EXPECT_EQ(focused(), c.backToGrid ? static_cast<QWidget*>(form->grid()) : form->codeEdit());
        // A refused code keeps the insert open with focus on the code field. Cancelar ends it, so
        // every case ends back at the grid.
        if (!c.backToGrid)
            click(StandardButton::Cancel);
        EXPECT_EQ(focused(), form->grid());
        EXPECT_FALSE(form->maintenance().inserting());
        // No case leaves a half-inserted row: the three seeded branches stay and the table is
        // unchanged.
        EXPECT_EQ(form->grid()->model()->rowCount(), 3);
    }
    EXPECT_EQ(session.rows(Branches, "CODIGO, DESIGN"), before);
    // A free code inside the range starts the new row; its name is written on return to the grid.
    insertCode(QStringLiteral("9999"));
    ASSERT_EQ(focused(), edit("DESIGN"));
    QTest::keyClicks(edit("DESIGN"), QStringLiteral("Braga"));
    press(Qt::Key_Return);
    EXPECT_EQ(session.rows(Branches, "CODIGO, DESIGN"), before + QStringList{QStringLiteral("9999|Braga")});
}

TEST_F(TableForms, OfficialTextCodesAreUpperCasedAndCheckedAsTexts)
{
    seedOfficialCodes();
    open<TIMBF003>();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("NoteCODGRP"))->text(), QStringLiteral("( 1...9 )"));
    // Return on the grid edits the current row, 2005, starting at DESIGN. The next Return moves to
    // CODTAB.
    press(Qt::Key_Return); // the first row, in edit
    ASSERT_EQ(focused(), edit("DESIGN"));
    press(Qt::Key_Return);
    struct Step
    {
        const char* field;
        const char* typed;
        const char* shown;
        const char* message; // nullptr: accepted, the focus moves on
    };
    // The typed text is upper-cased, so "7a" shows as "7A". "10" passes CODDIV although the
    // message says 1 to 7. That fits a text comparison, where "10" sorts between "1" and "7" while
    // "8" sorts after "7".
    const Step steps[] = {
        {"CODTAB", "3", "3", "Digite de 1 a 2"},
        {"CODTAB", "", "", "Digite de 1 a 2"},
        {"CODTAB", "2", "2", nullptr},
        {"CODDIV", "8", "8", "Digite de 1 a 7"},
        {"CODDIV", "7a", "7A", "Digite de 1 a 7"},
        {"CODDIV", "10", "10", nullptr},
        {"CODGRP", "7", "7", "Digite de 1 a 6"},
        {"CODGRP", "6", "6", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " " + s.typed);
        session.dialogs = RecordingDialogs();
        ASSERT_EQ(focused(), edit(s.field));
        retype(QString::fromUtf8(s.typed));
        EXPECT_EQ(edit(s.field)->text(), QString::fromUtf8(s.shown));
        press(Qt::Key_Return);
        if (s.message) {
            EXPECT_EQ(focused(), edit(s.field));
            EXPECT_EQ(session.dialogs.messages, QStringList{QString::fromUtf8(s.message)});
            EXPECT_EQ(session.dialogs.beeps, 1);
        } else {
            EXPECT_NE(focused(), edit(s.field));
            EXPECT_TRUE(session.dialogs.messages.isEmpty());
        }
    }
    form->close(); // a change pending at closing is written
    // Only row 2005 changed, to 2|10|6. Row 2010 keeps its seeded values.
    EXPECT_EQ(session.rows(QStringLiteral("IMBCODOFIC"), "CODIGO, CODTAB, CODDIV, CODGRP"),
              (QStringList{"2005|2|10|6", "2010|1|2|1"}));
}

TEST_F(TableForms, OfficialCodesProposeNoCode)
{
    seedOfficialCodes();
    open<TIMBF003>();
    // The first row's code shows before the insert. Inserir then leaves the code empty, with no
    // proposal.
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("2005"));
    click(StandardButton::Insert);
    EXPECT_EQ(form->codeEdit()->text(), QString());
    EXPECT_EQ(focused(), form->codeEdit());
    press(Qt::Key_Return); // empty: a beep, the focus stays
    EXPECT_EQ(focused(), form->codeEdit());
    EXPECT_EQ(session.dialogs.beeps, 1);
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    // A five-digit code is accepted here, with focus moving on to DESIGN.
    retype(QStringLiteral("99999"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), edit("DESIGN"));
}

TEST_F(TableForms, DeletingAsksAndWritesOnlyOnYes)
{
    seedBranches();
    open<TIMBF004>();
    // The same row is clicked twice. After the refused deletion, row 1 still holds code 2, so the
    // second pass deletes that code.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        session.dialogs.answer = yes;
        session.dialogs.confirmations.clear();
        clickGridRow(1);
        ASSERT_EQ(form->codeEdit()->text(), QStringLiteral("2"));
        click(StandardButton::Delete);
        // Both answers are asked the same confirmation. Only answer=true removes code 2 from the
        // table and the grid.
        EXPECT_EQ(session.dialogs.confirmations, QStringList{QStringLiteral("ELIMINAÇÃO !!! Confirma ?")});
        EXPECT_EQ(session.rows(Branches, "CODIGO"),
                  (yes ? QStringList{"1", "3"} : QStringList{"1", "2", "3"}));
        EXPECT_EQ(form->grid()->model()->rowCount(), yes ? 2 : 3);
    }
}

TEST_F(TableForms, ImprimirPreviewsTheTablesReport)
{
    struct Case
    {
        std::function<std::unique_ptr<ReferenceTableForm>(AppContext&, Dialogs*)> make;
        const char* title;
        const char* aRow; // a text of the first detail line
    };
    seedRates({"1", "2"});
    seedBranches();
    seedNorms();
    // The session opens once, and each case builds its form on the same context.
    ASSERT_TRUE(session.open());
    const Case cases[] = {
        {[](AppContext& c, Dialogs* d) { return std::make_unique<TIMBF002>(c, d); },
         "Taxas de Amortização e Reavaliações", "12,50"},
        {[](AppContext& c, Dialogs* d) { return std::make_unique<TIMBF004>(c, d); }, "Sucursais", "Sede"},
        {[](AppContext& c, Dialogs* d) { return std::make_unique<TIMBF005>(c, d); }, "Normativos Legais",
         "399-G/84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        form = c.make(*session.ctx, &session.dialogs);
        ASSERT_TRUE(showActive(*form));
        QStringList texts;
        QString title;
        // onModal clicks Imprimir and hands over the modal widget that appears. That widget must
        // be a ReportPreview with at least one page, and its window title and first-page texts are
        // captured for the checks below.
        onModal([&] { click(StandardButton::Print); },
                [&](QWidget* w) {
                    auto* preview = qobject_cast<ReportPreview*>(w);
                    ASSERT_NE(preview, nullptr);
                    title = preview->windowTitle();
                    ASSERT_GE(preview->report().pageCount(), 1);
                    texts = preview->report().pageTexts(0);
                });
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.title))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.aRow))) << texts.join('|').toStdString();
        EXPECT_TRUE(session.dialogs.errors.isEmpty());
        form->close();
    }
}

TEST_F(TableForms, NormsOfferTheDecreeListAndCheckTheirFields)
{
    seedNorms();
    open<TIMBF005>();
    // By revaluation year, then code.
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("9"));
    EXPECT_EQ(form->grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dec.Lei Nº"));
    EXPECT_EQ(form->grid()->headerColors().background, QColor(0xFF, 0xFF, 0x80));
    QComboBox* decree = form->detailChoice(QStringLiteral("DECLEI"));
    ASSERT_NE(decree, nullptr);
    // The decree list is filled from the open IMBDECLEI dataset, in its seeded order.
    EXPECT_TRUE(session.ctx->modules->tabelas.IMBDECLEI.isOpen());
    QStringList offered;
    for (int i = 0; i < decree->count(); ++i)
        offered << decree->itemText(i);
    EXPECT_EQ(offered, (QStringList{"264/92", "31/98", "399-G/84"}));
    EXPECT_EQ(decree->maxVisibleItems(), 12);

    press(Qt::Key_Return); // leaving the grid: the decree list has the focus, the header turns blue
    ASSERT_EQ(focused(), decree);
    // The list shows the current row's decree. Code 9 refers to "399-G/84".
    EXPECT_EQ(decree->currentText(), QStringLiteral("399-G/84"));
    EXPECT_EQ(form->grid()->headerColors().background, QColor(0x78, 0xAA, 0xDC));
    EXPECT_EQ(form->grid()->headerColors().text, QColor(0xFF, 0xFF, 0x80));
    press(Qt::Key_Return);
    struct Step
    {
        const char* field;
        const char* typed;
        const char* message; // information box; nullptr: accepted
        const char* error;   // conversion error
    };
    // Zero and empty give a message, "abc" gives a conversion error, and "-1,5" is accepted. Years
    // 199 and 1899 are refused and 2001 is accepted.
    const Step steps[] = {
        {"COEFIC", "0", "Coeficiente Inválido", nullptr},
        {"COEFIC", "", "Coeficiente Inválido", nullptr},
        {"COEFIC", "abc", nullptr, "'abc' não é um número válido"},
        {"COEFIC", "-1,5", nullptr, nullptr},
        {"ANOREAV", "199", "Ano Inválido ... <ENTER)", nullptr},
        {"ANOREAV", "1899", "Ano Inválido ... <ENTER)", nullptr},
        {"ANOREAV", "2001", nullptr, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " " + s.typed);
        session.dialogs = RecordingDialogs();
        ASSERT_EQ(focused(), edit(s.field));
        retype(QString::fromUtf8(s.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(session.dialogs.messages,
                  s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList());
        EXPECT_EQ(session.dialogs.errors, s.error ? QStringList{QString::fromUtf8(s.error)} : QStringList());
        if (s.message || s.error)
            EXPECT_EQ(focused(), edit(s.field));
        else
            EXPECT_NE(focused(), edit(s.field));
    }
    // The year is the last field, so leaving it writes the row and returns to the grid. Code 9
    // stays current, and its row reads back with -1.5 and 2001.
    EXPECT_EQ(focused(), form->grid()); // the year was the last field: written, reopened on code 9
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("9"));
    EXPECT_EQ(session.rows(QStringLiteral("IMBNORMATIVOS"), "CODIGO, COEFIC, DECLEI, ANOREAV"),
              (QStringList{"5|1.1|264/92|1992", "7|1.05|31/98|1998", "9|-1.5|399-G/84|2001"}));
}

TEST_F(TableForms, ANewNormTakesAWholeCodeNotTakenAndADecree)
{
    seedNorms();
    open<TIMBF005>();
    const QStringList before =
        session.rows(QStringLiteral("IMBNORMATIVOS"), "CODIGO, COEFIC, DECLEI, ANOREAV");
    // Given the year order 9, 5, 7, grid row 1 is code 5.
    clickGridRow(1); // code 5
    ASSERT_EQ(form->codeEdit()->text(), QStringLiteral("5"));

    // No proposal; an empty code is a conversion error; code 5 exists: the grid is back as it was.
    click(StandardButton::Insert);
    EXPECT_EQ(form->codeEdit()->text(), QString());
    press(Qt::Key_Return);
    // An empty code fails integer conversion, so it raises an error box, not an information
    // message.
    EXPECT_EQ(session.dialogs.errors, QStringList{QStringLiteral("'' não é um número inteiro válido")});
    EXPECT_EQ(focused(), form->codeEdit());
    retype(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Registo já foi Aberto ... <ENTER>")});
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(form->grid()->model()->rowCount(), 3);
    EXPECT_EQ(session.rows(QStringLiteral("IMBNORMATIVOS"), "CODIGO, COEFIC, DECLEI, ANOREAV"), before);

    // A new code: the decree must be chosen, then the rest is written on closing.
    session.dialogs = RecordingDialogs();
    // The new code 12 moves to the decree list, which starts with no selection (index -1). Return
    // there is refused with "Identificação Inválida".
    insertCode(QStringLiteral("12"));
    QComboBox* decree = form->detailChoice(QStringLiteral("DECLEI"));
    ASSERT_EQ(focused(), decree);
    EXPECT_EQ(decree->currentIndex(), -1);
    press(Qt::Key_Return);
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Identificação Inválida")});
    EXPECT_EQ(focused(), decree);
    // Two Down presses from no selection land on "31/98", the decree the written row expects.
    QTest::keyClick(decree, Qt::Key_Down);
    QTest::keyClick(decree, Qt::Key_Down);
    press(Qt::Key_Return);
    QTest::keyClicks(edit("COEFIC"), QStringLiteral("1,25"));
    press(Qt::Key_Return);
    QTest::keyClicks(edit("ANOREAV"), QStringLiteral("2003"));
    // Closing writes the pending row and closes both datasets the form used.
    form->close();
    EXPECT_FALSE(session.ctx->modules->tabelas.NORMATIVOS.isOpen());
    EXPECT_FALSE(session.ctx->modules->tabelas.IMBDECLEI.isOpen());
    EXPECT_EQ(session.rows(QStringLiteral("IMBNORMATIVOS"), "CODIGO, COEFIC, DECLEI, ANOREAV"),
              before + QStringList{QStringLiteral("12|1.25|31/98|2003")});
}

// Family A: only "S" grants; a missing row grants nothing.
TEST(TableFormRights, FamilyAShowsButtonsAndEnablesFieldsOnlyOnS)
{
    // The cases show what each Rights entry does. The second entry, when "S", gives Inserir,
    // Cancelar and enabled fields. The third gives Eliminar and the fourth Imprimir. Lowercase
    // "s", "N" and "" grant nothing.
    struct Case
    {
        const char* form;
        const char* program; // nullptr: no row
        Rights rights;
        bool insert, remove, print;
    };
    const Case cases[] = {
        {"TIMBF002", "Taxas", {"S", "S", "S", "S"}, true, true, true},
        {"TIMBF003", "Codigos Oficiais", {"S", "s", "S", "N"}, false, true, false},
        {"TIMBF004", nullptr, {}, false, false, false},
        {"TIMBF005", "Normativos Legais", {"N", "S", "", "S"}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // This session has no grantAll, so only the row granted here, if any, applies.
        FormSession session;
        if (c.program)
            session.grant(QString::fromUtf8(c.program), c.rights);
        ASSERT_TRUE(session.open());
        AppContext& ctx = *session.ctx;
        std::unique_ptr<ReferenceTableForm> form;
        const QString name = QString::fromLatin1(c.form);
        if (name == QLatin1String("TIMBF002"))
            form = std::make_unique<TIMBF002>(ctx, &session.dialogs);
        else if (name == QLatin1String("TIMBF003"))
            form = std::make_unique<TIMBF003>(ctx, &session.dialogs);
        else if (name == QLatin1String("TIMBF004"))
            form = std::make_unique<TIMBF004>(ctx, &session.dialogs);
        else
            form = std::make_unique<TIMBF005>(ctx, &session.dialogs);
        ASSERT_TRUE(showActive(*form));
        EXPECT_EQ(form->button(StandardButton::Insert)->isVisible(), c.insert);
        EXPECT_EQ(form->button(StandardButton::Cancel)->isVisible(), c.insert);
        EXPECT_EQ(form->button(StandardButton::Delete)->isVisible(), c.remove);
        EXPECT_EQ(form->button(StandardButton::Print)->isVisible(), c.print);
        EXPECT_TRUE(form->button(StandardButton::Close)->isVisible());
        // Every widget whose object name starts with "Edit" is checked, except the code edit. More
        // than one must exist, so at least one detail editor is tested.
        const QList<QWidget*> editors =
            form->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^Edit")));
        ASSERT_GT(editors.size(), 1);
        for (QWidget* e : editors) {
            if (e != form->codeEdit()) {
                EXPECT_EQ(e->isEnabled(), c.insert) << e->objectName().toStdString();
            }
        }
    }
}

// A write the database refuses reaches the session's update-error handler, and its abort the error message.
class TableFormWrites : public TableForms, public ::testing::WithParamInterface<Backend>
{
protected:
    // The backend parameter reaches the fixture's session through the base constructor.
    TableFormWrites() : TableForms(GetParam()) {}
    // Each backend installs a trigger that aborts any update of IMBTAXAS with "Taxa recusada".
    // SQLite raises in the trigger body, while PostgreSQL needs a plpgsql function called by the
    // trigger.
    void refuseRateUpdates()
    {
        if (GetParam() == Backend::Sqlite) {
            session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON IMBTAXAS BEGIN "
                                        "SELECT RAISE(ABORT, 'Taxa recusada'); END"));
        } else {
            session.exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN "
                                        "RAISE EXCEPTION 'Taxa recusada'; END $$ LANGUAGE plpgsql"));
            session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON IMBTAXAS FOR EACH ROW "
                                        "EXECUTE FUNCTION recusa()"));
        }
    }
};

TEST_P(TableFormWrites, ARefusedWriteReachesTheUpdateErrorHandler)
{
    seedRates({"1", "2"});
    refuseRateUpdates();
    open<TIMBF002>();
    clickGridRow(1);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("TAXA"));
    retype(QStringLiteral("30"));
    press(Qt::Key_Return); // back to the grid: the cache is applied
    // The refused update reaches the handler once, as a Modified error. The error carries the
    // database text and the TAXA field's old value, 12.5, and new value, 30.
    ASSERT_EQ(session.updateErrors.size(), 1);
    const UpdateError& e = session.updateErrors.first();
    EXPECT_EQ(e.kind, UpdateKind::Modified);
    EXPECT_TRUE(e.message.contains(QStringLiteral("Taxa recusada"))) << e.message.toStdString();
    UpdateError shown = e;
    EXPECT_EQ(shown.field(QStringLiteral("TAXA"))->newValue.toDouble(), 30);
    EXPECT_EQ(shown.field(QStringLiteral("TAXA"))->oldValue.toDouble(), 12.5);
    // The handler aborted: the user is told, nothing was written and the change waits in the cache.
    ASSERT_EQ(session.dialogs.errors.size(), 1);
    EXPECT_TRUE(session.dialogs.errors.first().contains(QStringLiteral("Taxa recusada")));
    EXPECT_EQ(session.rows(Rates, "CODIGO, TAXA"), (QStringList{"1|12.5", "2|12.5"}));
    EXPECT_TRUE(session.ctx->modules->tabelas.TAXAS.updatesPending());

    // Closing tries again: the handler is asked again.
    form->close();
    // The change is still cached, so closing applies it again and the handler receives a second
    // error.
    EXPECT_EQ(session.updateErrors.size(), 2);
}

// One instance runs per backend from testBackends(), each named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, TableFormWrites, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
