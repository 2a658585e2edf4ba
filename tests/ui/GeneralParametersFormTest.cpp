// The general parameters form: the row REGISTO = 1 edited in place, the start year check, family B rights.
#include "tests/support/PrintQt.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/ui/IMBP001.h"
#include "platform/forms/FormColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// The column list that stored() reads back; the expectations show each row as these seven values
// joined by "|", so a fresh row with only REGISTO set reads "1||||||".
const QString Columns = QStringLiteral("REGISTO, ANOARRANQUE, NIF, ACTIVIDADE, CAE, PATHFOTO, DIFPERC");

// Fixture for the general parameters form: one session on the chosen backend, the form built by
// open(), and a count of the terminate callbacks.
class GeneralParameters : public ::testing::Test
{
protected:
    // Plain TEST_F cases use SQLite; GeneralParametersWrites passes its test parameter through
    // here.
    explicit GeneralParameters(Backend backend = Backend::Sqlite) : session(backend) {}

    void open()
    {
        // A failed ASSERT inside this helper returns only from open(), so the tests go on to use
        // form afterwards.
        ASSERT_TRUE(session.open());
        // The last argument is the terminate callback. These tests expect it never to run while
        // the form stays open.
        form =
            std::make_unique<TIMBF001>(*session.ctx, &session.dialogs, nullptr, [this] { ++terminations; });
        ASSERT_TRUE(showActive(*form));
    }
    QStringList stored() const { return session.rows(QStringLiteral("IMBPARGER"), Columns); }
    QLineEdit* edit(const char* field) const { return form->edit(QString::fromLatin1(field)); }
    // Requires the field to already hold the focus. Select-all and Delete empty it so the typed
    // text replaces the old value rather than adding to it.
    void retype(const char* field, const QString& text)
    {
        QLineEdit* e = edit(field);
        ASSERT_EQ(focused(), e);
        e->selectAll();
        press(Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

    // Declared before session and form, so comma decimals are in force before they are built and
    // the old locale comes back only after both are destroyed.
    PortugueseLocale portuguese;
    FormSession session;
    // Declared after session, so the form is destroyed before the session it uses.
    std::unique_ptr<TIMBF001> form;
    int terminations = 0;
};

TEST_F(GeneralParameters, FirstUseCreatesTheRowAndTheFocusStartsInActividade)
{
    session.grant(QStringLiteral("Parametros Gerais"));
    open();
    // The row exists before anything is typed.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1||||||")});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Parâmetros Gerais"));
    EXPECT_EQ(focused(), edit("ACTIVIDADE"));
    EXPECT_EQ(form->caption(QStringLiteral("ACTIVIDADE"))->palette().color(QPalette::Window),
              FormColors::focusedCaption());
    EXPECT_EQ(form->caption(QStringLiteral("CAE"))->palette().color(QPalette::Window),
              FormColors::background());
    // Panel 0 the hints, panel 1 the product tag; the only button is Terminar.
    EXPECT_EQ(form->statusText(1), QStringLiteral("Ruvovovided (ensaio)"));
    EXPECT_EQ(form->statusText(0), QString());
    EXPECT_EQ(form->closeButton()->text(), QStringLiteral("&Terminar"));
    EXPECT_EQ(form->findChildren<QToolButton*>().size(), 1);
    // The row is already in edit mode after opening, so the fields are edited in place with no
    // insert step.
    EXPECT_EQ(session.ctx->modules->tabelas.IMBPARGER.state(), DataSet::State::Edit);

    // Tab order: ANOARRANQUE, NIF, ACTIVIDADE, CAE, PATHFOTO, DIFPERC, with the hints of the first two.
    QTest::keyClicks(edit("ACTIVIDADE"), QStringLiteral("Metalomecanica"));
    // Return moves to the next field in tab order, as Tab does.
    press(Qt::Key_Return);
    QTest::keyClicks(edit("CAE"), QStringLiteral("25110"));
    press(Qt::Key_Return);
    QTest::keyClicks(edit("PATHFOTO"), QStringLiteral("/srv/fotos"));
    press(Qt::Key_Return);
    // Under the Portuguese locale "2,5" is the decimal 2.5, which the database later holds as
    // "2.5".
    QTest::keyClicks(edit("DIFPERC"), QStringLiteral("2,5"));
    press(Qt::Key_Return); // wraps to the first field
    ASSERT_EQ(focused(), edit("ANOARRANQUE"));
    EXPECT_EQ(form->statusText(0), QStringLiteral("Digite um Ano Válido a partir de (1900)"));
    QTest::keyClicks(edit("ANOARRANQUE"), QStringLiteral("2008"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("NIF"));
    EXPECT_EQ(form->statusText(0), QStringLiteral("Digite o Nº de Contribuinte da Empresa"));
    QTest::keyClicks(edit("NIF"), QStringLiteral("500123456"));
    press(Qt::Key_Return);
    EXPECT_EQ(form->statusText(0), QString());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1||||||")}); // nothing written while moving

    // Closing the form writes the edited row and closes the data set. Moving between fields wrote
    // nothing.
    QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.ctx->modules->tabelas.IMBPARGER.isOpen());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|2008|500123456|Metalomecanica|25110|/srv/fotos|2.5")});
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    EXPECT_TRUE(session.dialogs.errors.isEmpty());
    EXPECT_EQ(terminations, 0);
}

// Each case follows a string comparison against "1900": "" and "0999" sort below it and are
// refused, while "19A0" sorts above because 'A' comes after '0'.
TEST_F(GeneralParameters, TheStartYearIsComparedAsText)
{
    session.grant(QStringLiteral("Parametros Gerais"));
    session.exec(QStringLiteral(
        "INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, ACTIVIDADE) VALUES (1, '2001', 'Têxtil')"));
    open();
    EXPECT_EQ(edit("ACTIVIDADE")->text(), QStringLiteral("Têxtil"));
    // Two Shift+Tab presses from ACTIVIDADE go back through NIF to ANOARRANQUE.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    struct Case
    {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"1899", false}, {"", false},    {"0999", false},
                          {"1900", true},  {"19A0", true}, {"2008", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Fresh dialogs for each case, so the message and beep checks see only this case.
        session.dialogs = RecordingDialogs();
        retype("ANOARRANQUE", QString::fromUtf8(c.typed));
        press(Qt::Key_Return);
        if (c.accepted) {
            EXPECT_EQ(focused(), edit("NIF"));
            EXPECT_TRUE(session.dialogs.messages.isEmpty());
            // Back to ANOARRANQUE so the next case starts on the year field.
            press(Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            EXPECT_EQ(focused(), edit("ANOARRANQUE"));
            EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Ano de Arranque Inválido ...")});
            EXPECT_EQ(session.dialogs.beeps, 1);
        }
    }
    form->close();
    // Only the last accepted year, 2008, reaches the database on close.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|2008||Têxtil|||")});
}

TEST_F(GeneralParameters, FamilyBRights)
{
    struct Case
    {
        const char* name;
        bool row;
        Rights rights;
        bool terminates;
        bool opensData;
    };
    // The rights begin with ACEDER and INSERIR. The last case shows that lower case and empty
    // values still open the data.
    const Case cases[] = {
        {"no row", false, {}, true, false},
        {"ACEDER N", true, {"N", "S", "S", "S"}, true, false},
        {"INSERIR N", true, {"S", "N", "S", "S"}, false, false},
        {"INSERIR s", true, {"", "s", "N", "N"}, false, true}, // family B refuses only on "N"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own session, so rights rows and triggers never carry over between
        // cases.
        FormSession s;
        if (c.row)
            s.grant(QStringLiteral("Parametros Gerais"), c.rights);
        s.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ACTIVIDADE) VALUES (1, 'Têxtil')"));
        s.exec(QStringLiteral("CREATE TABLE ESCRITAS (N INTEGER)"));
        s.exec(QStringLiteral("INSERT INTO ESCRITAS VALUES (0)"));
        // This trigger counts every update of IMBPARGER. It reads 1 only when the form opened its
        // data and wrote the row back on close.
        s.exec(QStringLiteral("CREATE TRIGGER CONTA BEFORE UPDATE ON IMBPARGER BEGIN "
                              "UPDATE ESCRITAS SET N = N + 1; END"));
        ASSERT_TRUE(s.open());
        int terminations = 0;
        auto f = std::make_unique<TIMBF001>(*s.ctx, &s.dialogs, nullptr, [&] { ++terminations; });
        ASSERT_TRUE(showActive(*f));
        // Gives work queued after activation, such as the terminate call, time to run before the
        // checks.
        QTest::qWait(20);
        EXPECT_EQ(terminations, c.terminates ? 1 : 0);
        EXPECT_EQ(f->isVisible(), !c.terminates);
        EXPECT_EQ(f->dataOpen(), c.opensData);
        EXPECT_EQ(f->edit(QStringLiteral("ACTIVIDADE"))->text(),
                  c.opensData ? QStringLiteral("Têxtil") : QString());
        EXPECT_EQ(f->edit(QStringLiteral("ACTIVIDADE"))->isEnabled(), c.opensData);
        f->close();
        EXPECT_EQ(s.rows(QStringLiteral("ESCRITAS"), QStringLiteral("N")),
                  QStringList{c.opensData ? "1" : "0"});
        EXPECT_TRUE(s.dialogs.messages.isEmpty());
        EXPECT_TRUE(s.dialogs.errors.isEmpty());
    }
}

// Closing writes the row; a refusal of the database reaches the session's update-error handler.
class GeneralParametersWrites : public GeneralParameters, public ::testing::WithParamInterface<Backend>
{
protected:
    // The fixture is built with the backend of this instance.
    GeneralParametersWrites() : GeneralParameters(GetParam()) {}
};

TEST_P(GeneralParametersWrites, ARefusedWriteOnClosingReachesTheUpdateErrorHandler)
{
    session.grant(QStringLiteral("Parametros Gerais"));
    session.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ACTIVIDADE) VALUES (1, 'Têxtil')"));
    // Both branches refuse every update of IMBPARGER with the same text: SQLite through
    // RAISE(ABORT), PostgreSQL through a plpgsql trigger function.
    if (GetParam() == Backend::Sqlite) {
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON IMBPARGER BEGIN "
                                    "SELECT RAISE(ABORT, 'Parâmetros recusados'); END"));
    } else {
        session.exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'Parâmetros recusados'; END $$ LANGUAGE plpgsql"));
        session.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON IMBPARGER FOR EACH ROW "
                                    "EXECUTE FUNCTION recusa()"));
    }
    open();
    retype("ACTIVIDADE", QStringLiteral("Cortica"));
    // The refused write on close must reach session.updateErrors once, with the new value, and
    // show one error dialog.
    form->close();
    ASSERT_EQ(session.updateErrors.size(), 1);
    UpdateError e = session.updateErrors.first();
    EXPECT_EQ(e.kind, UpdateKind::Modified);
    EXPECT_TRUE(e.message.contains(QStringLiteral("Parâmetros recusados"))) << e.message.toStdString();
    EXPECT_EQ(e.field(QStringLiteral("ACTIVIDADE"))->newValue.toString(), QStringLiteral("Cortica"));
    ASSERT_EQ(session.dialogs.errors.size(), 1);
    // The refusal leaves the stored row as it was inserted.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|||Têxtil|||")});
}

// One instance for each backend that testBackends() returns, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, GeneralParametersWrites, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace
