// Tests of the asset selection dialog on a session: how each showing starts, the checks on leaving its
// fields and the shared asset set it rewrites, for the inquiry and the calculation run.
#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"
#include "tests/ui/SessionForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using namespace formtesting;

namespace {

using F = SelectionField;
using Start = TIMBF022A::Start;

// Every test here runs once per backend from the parameter, each time on a fresh session and a
// freshly seeded asset table, so no test sees another's dialogs, beeps or criteria.
class SelectionDialog : public ::testing::TestWithParam<Backend>
{
protected:
    SelectionDialog() : session(GetParam()) {}

    void SetUp() override
    {
        // The rows below are written through session.db(), so an open that fails stops the test
        // here before any insert is tried.
        ASSERT_TRUE(session.open());
        // 1 and 2 meet every default; 3 has no official code; 4 is disposed; 5 is fully depreciated and
        // rated 12; 6 started in December of the working year, after the working date.
        addAsset(1, QStringLiteral("'C'"), QStringLiteral("1"), QStringLiteral("'N'"), QStringLiteral("'N'"));
        addAsset(2, QStringLiteral("'I'"), QStringLiteral("1"), QStringLiteral("'N'"), QStringLiteral("'N'"));
        addAsset(3, QStringLiteral("'C'"), QStringLiteral("NULL"), QStringLiteral("'N'"),
                 QStringLiteral("'N'"));
        addAsset(4, QStringLiteral("'C'"), QStringLiteral("1"), QStringLiteral("'S'"), QStringLiteral("'N'"));
        // The rate of 12 is what lets the range 11 to 12 later keep asset 5 alone, since every
        // other asset has the default rate of 10.
        addAsset(5, QStringLiteral("'C'"), QStringLiteral("1"), QStringLiteral("'N'"), QStringLiteral("'S'"),
                 12);
        // With the inquiry's default IniUtilTo of 15/03/2008 this asset falls outside the
        // selection, but the run's default of 31/12/2008 takes it in.
        addAsset(6, QStringLiteral("'C'"), QStringLiteral("1"), QStringLiteral("'N'"), QStringLiteral("'N'"),
                 10, QDate(2008, 12, 1));
    }

    // The four text arguments are spliced into the SQL as written, so callers pass quoted literals
    // or NULL. Code, name, start date and rate are bound instead. Mind the order: .arg fills %3
    // with totReint and %4 with alienado, so addAsset(4, 'C', 1, 'S', 'N') stores ALIENADO 'S' and
    // TOTREINT 'N'.
    void addAsset(int codigo, const QString& tipo, const QString& codOfic, const QString& alienado,
                  const QString& totReint, double rate = 10, const QDate& start = QDate(2005, 1, 1))
    {
        QSqlQuery q(session.db());
        ASSERT_TRUE(q.prepare(
            QStringLiteral(
                "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, FORNEC, "
                "CCUSTO, INIUTIL, TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO) VALUES "
                "(?, ?, %1, 'N', %2, 1, '2211', '10', ?, ?, '4231', 'S', %3, %4)")
                .arg(tipo, codOfic, totReint, alienado)));
        q.addBindValue(codigo);
        q.addBindValue(QStringLiteral("Bem %1").arg(codigo));
        // The date goes through the connection's SqlDialect so that the same insert stores a day
        // value on each backend.
        q.addBindValue(SqlDialect::of(session.db()).dayValue(start));
        q.addBindValue(rate);
        ASSERT_TRUE(q.exec());
    }

    // This is the asset set the session's data modules share. The dialog rewrites its query and
    // the tests read the selected codes from it.
    DataSet& assets() const { return session.ctx->modules->files.IMOBMAS; }

    // The codes the shared asset set holds now.
    QList<int> shown() const
    {
        QList<int> codes;
        // The set stays closed until a query has run, so this returns an empty list rather than
        // reading a closed set.
        if (!assets().isOpen())
            return codes;
        for (int r = 0; r < assets().rowCount(); ++r)
            codes << assets().value(r, QStringLiteral("CODIGO")).toInt();
        return codes;
    }

    // The dialog records every beep, message and error in session.dialogs. EXPECT is used rather
    // than ASSERT because gtest's fatal assertions only work in functions returning void.
    std::unique_ptr<TIMBF022A> open(AssetSelection& selection, Start start)
    {
        auto dialog = std::make_unique<TIMBF022A>(*session.ctx, selection, start, &session.dialogs);
        dialog->resize(dialog->sizeHint());
        EXPECT_TRUE(showActive(*dialog));
        return dialog;
    }

    // Puts the focus into a field (leaving the one before), replaces its text, then Enter.
    static void typeInto(AssetSelectionPanel* panel, F f, const QString& text)
    {
        QLineEdit* e = panel->field(f);
        // When the field already has the focus, nothing is left, so no check runs. Otherwise
        // setFocus leaves the previous field and runs that field's checks.
        if (focused() != e)
            e->setFocus(Qt::OtherFocusReason);
        // This fails when the field left before refused to let the focus go.
        ASSERT_EQ(focused(), e);
        // A field without an input mask is emptied by selecting all and deleting. A masked field,
        // such as the dates, keeps its mask characters, so the cursor goes to the start and the
        // typed text overwrites them in place.
        if (e->inputMask().isEmpty()) {
            e->selectAll();
            press(Qt::Key_Delete);
        } else {
            e->setCursorPosition(0);
        }
        QTest::keyClicks(e, text);
        // Return leaves the field the way a user does, so its checks and any query run happen
        // here.
        press(Qt::Key_Return);
    }

    PortugueseLocale portuguese;
    FormSession session;
};

TEST_P(SelectionDialog, FirstShowingOfTheInquiryPutsTheDefaultsAndRunsTheQuery)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    auto dialog = open(selection, TIMBF022A::startFor(SelectionVariant::Inquiry, true));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Selecção da Consulta"));
    AssetSelectionPanel* panel = dialog->panel();
    EXPECT_EQ(focused(), panel->field(F::CodigoFrom));
    EXPECT_EQ(dialog->hintText(),
              QStringLiteral("Teclas <INS> Procura Numérica, <CTRL+INS> Procura Alfabética"));
    // These are the first showing's defaults for the inquiry. IniUtilTo holds the working date,
    // and the flags start at A (all) for TotReint and N for Alienado.
    const QList<std::pair<F, QString>> expected{{F::CodigoTo, QStringLiteral("999999999")},
                                                {F::FornecTo, QStringLiteral("27999999999999999")},
                                                {F::IniUtilFrom, QStringLiteral("01/01/1900")},
                                                {F::IniUtilTo, QStringLiteral("15/03/2008")},
                                                {F::TaxaTo, QStringLiteral("100")},
                                                {F::QuebraFrom, QStringLiteral("42")},
                                                {F::TotReint, QStringLiteral("A")},
                                                {F::Alienado, QStringLiteral("N")}};
    for (const auto& [f, text] : expected)
        EXPECT_EQ(panel->field(f)->text(), text) << int(f);
    // No official code (3), disposed (4) and started after the working date (6) are not selected.
    EXPECT_EQ(shown(), (QList<int>{1, 2, 5}));
    // Running the query also opens the IMOBREINT set, not only the asset set.
    EXPECT_TRUE(session.ctx->modules->files.IMOBREINT.isOpen());
    // A picture of the dialog into RUVO_SCREENSHOT_DIR when it is set.
    if (const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(QDir(dir).filePath(QStringLiteral("TIMBF022A.png"))));
    }
}

TEST_P(SelectionDialog, FlagsRunTheQueryUpperCasedAndRefuseOtherLetters)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    auto dialog = open(selection, Start::Defaults);
    AssetSelectionPanel* panel = dialog->panel();
    QSignalSpy runs(panel, &AssetSelectionPanel::queryRan);

    // Alienado A takes disposed and kept assets alike, so disposed asset 4 joins 1, 2 and 5. Asset
    // 3 is still out for lacking an official code.
    typeInto(panel, F::Alienado, QStringLiteral("A"));
    EXPECT_EQ(shown(), (QList<int>{1, 2, 4, 5}));
    // A lower-case letter is stored upper-cased. Type C then drops asset 2, which is the only
    // asset of type I.
    typeInto(panel, F::TipoImob, QStringLiteral("c"));
    EXPECT_EQ(panel->field(F::TipoImob)->text(), QStringLiteral("C"));
    EXPECT_EQ(shown(), (QList<int>{1, 4, 5}));
    EXPECT_GE(runs.count(), 2);

    // Into "Estado?" (leaving the flag before it, which runs the query once more), then a wrong letter.
    panel->field(F::Estado)->setFocus(Qt::OtherFocusReason);
    // The counts are taken after the move into Estado, so only what the wrong letter causes is
    // measured.
    const int ran = int(runs.count());
    const int beeps = session.dialogs.beeps;
    // The focus is already in Estado, so only Estado's own check runs. It refuses the letter with
    // a beep and no message, and the query is not run.
    typeInto(panel, F::Estado, QStringLiteral("X"));
    EXPECT_EQ(session.dialogs.beeps, beeps + 1);
    EXPECT_EQ(focused(), panel->field(F::Estado));
    EXPECT_EQ(runs.count(), ran);
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
}

TEST_P(SelectionDialog, ReversedRangeBeepsAndReturnsToFromWithoutRunning)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    auto dialog = open(selection, Start::Defaults);
    AssetSelectionPanel* panel = dialog->panel();
    QSignalSpy runs(panel, &AssetSelectionPanel::queryRan);

    // TaxaFrom 10 passes on its own because TaxaTo still holds its default of 100.
    typeInto(panel, F::TaxaFrom, QStringLiteral("10"));
    // Now the range runs from 10 to 5. The refusal beeps, sends the focus back to TaxaFrom and
    // leaves the shown set as the defaults chose it.
    typeInto(panel, F::TaxaTo, QStringLiteral("5"));
    EXPECT_EQ(session.dialogs.beeps, 1);
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    EXPECT_TRUE(session.dialogs.errors.isEmpty());
    EXPECT_EQ(focused(), panel->field(F::TaxaFrom));
    EXPECT_EQ(runs.count(), 0);
    EXPECT_EQ(shown(), (QList<int>{1, 2, 5}));

    // A sound range runs it: rates 11 to 12 leave asset 5 only.
    typeInto(panel, F::TaxaFrom, QStringLiteral("11"));
    typeInto(panel, F::TaxaTo, QStringLiteral("12"));
    // Exactly one run is counted over both leaves, and the range 11 to 12 keeps only asset 5, the
    // one rated 12.
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(shown(), (QList<int>{5}));
}

TEST_P(SelectionDialog, ConversionErrorsKeepTheStoredCriterion)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    auto dialog = open(selection, Start::Defaults);
    AssetSelectionPanel* panel = dialog->panel();
    struct Case
    {
        F field;
        QString text;
    };
    // The cases are a non-number in a code, a non-number in a rate and a date with no 31 February.
    // Each is a conversion error, which is recorded as an error, not as a beep.
    for (const Case& c : {Case{F::CodigoTo, QStringLiteral("abc")}, Case{F::TaxaFrom, QStringLiteral("x")},
                          Case{F::IniUtilTo, QStringLiteral("31/02/2008")}}) {
        const SelectionCriteria before = selection.criteria();
        const int errors = int(session.dialogs.errors.size());
        typeInto(panel, c.field, c.text);
        EXPECT_EQ(session.dialogs.errors.size(), errors + 1) << c.text.toStdString();
        EXPECT_EQ(focused(), panel->field(c.field));
        EXPECT_TRUE(selection.criteria() == before) << c.text.toStdString();
        // Moving on without checks gets the focus out of the refused field. Otherwise the next
        // case's setFocus would run that field's check again and be refused.
        dialog->focusWithoutChecks(panel->field(F::CodigoFrom));
    }
}

TEST_P(SelectionDialog, LaterShowingOfTheInquiryStartsEmptyAndRunsNothing)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    // The first showing runs the default query and is destroyed at once. The selection object
    // outlives it and keeps its criteria.
    open(selection, Start::Defaults).reset();
    ASSERT_EQ(shown(), (QList<int>{1, 2, 5}));
    // Un-disposing asset 4 makes it meet the defaults. It can only appear if the set is read
    // again.
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET ALIENADO = 'N' WHERE CODIGO = 4"));

    auto dialog = open(selection, TIMBF022A::startFor(SelectionVariant::Inquiry, false));
    AssetSelectionPanel* panel = dialog->panel();
    EXPECT_EQ(panel->field(F::CodigoTo)->text(), QString());
    EXPECT_EQ(panel->field(F::Alienado)->text(), QString());
    // The empty date still shows its mask: blanks between the separators.
    EXPECT_EQ(panel->field(F::IniUtilFrom)->displayText(), QStringLiteral("  /  /    "));
    // The set was not read again (asset 4 now qualifies but is not there), and the criteria stay.
    EXPECT_EQ(shown(), (QList<int>{1, 2, 5}));
    // The fields start empty, yet the criteria object still holds the N that the first showing put
    // in.
    EXPECT_EQ(selection.criteria().alienado, QStringLiteral("N"));
}

TEST_P(SelectionDialog, RunDialogHasItsDefaultsKeepsTheCriteriaAndRefusesARateFromOfZero)
{
    AssetSelection selection(SelectionVariant::CalculationRun);
    {
        auto dialog = open(selection, TIMBF022A::startFor(SelectionVariant::CalculationRun, true));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Selecção de Bens"));
        AssetSelectionPanel* panel = dialog->panel();
        EXPECT_EQ(panel->field(F::TotReint)->text(), QStringLiteral("N"));
        EXPECT_EQ(panel->field(F::IniUtilTo)->text(), QStringLiteral("31/12/2008"));
        // Fully depreciated 5 is left out; 6, started in December, is in.
        EXPECT_EQ(shown(), (QList<int>{1, 2, 6}));

        // The calculation run refuses a rate-from of 0 with a beep and keeps the focus. The
        // inquiry test further down accepts the same 0.
        typeInto(panel, F::TaxaFrom, QStringLiteral("0"));
        EXPECT_EQ(session.dialogs.beeps, 1);
        EXPECT_TRUE(session.dialogs.messages.isEmpty());
        EXPECT_EQ(focused(), panel->field(F::TaxaFrom));
        typeInto(panel, F::TaxaFrom, QStringLiteral("1"));
        EXPECT_EQ(focused(), panel->field(F::TaxaTo));
        typeInto(panel, F::TipoImob, QStringLiteral("I"));
        EXPECT_EQ(shown(), (QList<int>{2}));
    }
    // The spy is created after the first dialog is gone, so it counts only openings of the shared
    // set during the later showing.
    QSignalSpy runs(&assets(), &DataSet::opened);
    // A later showing of the run fills its fields back from the stored criteria (I, 1, N) and
    // opens nothing. Asset 2 alone stays shown from the last query.
    auto dialog = open(selection, TIMBF022A::startFor(SelectionVariant::CalculationRun, false));
    AssetSelectionPanel* panel = dialog->panel();
    EXPECT_EQ(panel->field(F::TipoImob)->text(), QStringLiteral("I"));
    EXPECT_EQ(panel->field(F::TaxaFrom)->text(), QStringLiteral("1"));
    EXPECT_EQ(panel->field(F::TotReint)->text(), QStringLiteral("N"));
    EXPECT_EQ(runs.count(), 0);
    EXPECT_EQ(shown(), (QList<int>{2}));
}

TEST_P(SelectionDialog, InquiryTakesARateFromOfZero)
{
    AssetSelection selection(SelectionVariant::Inquiry);
    auto dialog = open(selection, Start::Defaults);
    typeInto(dialog->panel(), F::TaxaFrom, QStringLiteral("0"));
    EXPECT_EQ(session.dialogs.beeps, 0);
    // In the inquiry, 0 is accepted silently and the focus moves on to TaxaTo.
    EXPECT_EQ(focused(), dialog->panel()->field(F::TaxaTo));
}

// Each test is instantiated once per backend that testBackends() returns, named through
// BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, SelectionDialog, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace
