// The administration program's windows driven offscreen: the company choice and the main window's menu,
// the users window typed into, and the access-levels window's check boxes.
#include "tests/support/AdminInstallation.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/ui/FormTesting.h"
#include "tests/ui/ModalAnswer.h"

#include "admin/AccessLevels.h"
#include "admin/UserAdmin.h"
#include "admin/ui/ImbPutil003.h"
#include "admin/ui/UnitImbMenuUtil.h"
#include "admin/ui/imbputil001.h"
#include "admin/ui/unitmudImbempr.h"
#include "platform/forms/ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace formtesting;

namespace {

// A picture of a window into RUVO_SCREENSHOT_DIR when it is set.
void picture(QWidget& w, const QString& name)
{
    // The directory variable lives only inside the if, and nothing is saved when it is unset or
    // empty; otherwise the window's current rendering goes to dir/name.png, replacing any earlier
    // picture of the same name.
    if (const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void clickRow(QTableView* grid, int row)
{
    // The click lands 10 pixels in from the left and 3 below the top of the row's section, so it
    // hits that row's first column whenever rows are taller than 3 pixels; the grid must already
    // be laid out for the row position to be right.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(10, grid->verticalHeader()->sectionViewportPosition(row) + 3));
}

// Lets events run until done() holds, for two seconds at most; whether it came to hold.
bool waitFor(const std::function<bool()>& done)
{
    // done() is checked before each 10 ms wait, so a condition that already holds returns at once,
    // and 200 rounds cap the wait at about two seconds.
    for (int i = 0; i < 200 && !done(); ++i)
        QTest::qWait(10);
    // Checked once more after the loop so that the events run by the last wait still count.
    return done();
}

// Linear search comparing the field's value as a string; the first match wins on duplicates and -1
// means no row has the value.
int rowOf(DataSet* ds, const QString& field, const QString& value)
{
    for (int r = 0; r < ds->rowCount(); ++r)
        if (ds->value(r, field).toString() == value)
            return r;
    return -1;
}

class TolvaneMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Company 2 gets an empty third argument; the first test shows that choosing it is refused
        // as having no database, while company 1 opens.
        admin.inst->addCompany(2, QStringLiteral("Sem Contabilidade"), QString());
        // Written after the company is added so the files start() points at include both
        // companies.
        config = admin.inst->writeFiles();
        // A right granted before the program runs: what closing copies to the general database.
        ASSERT_TRUE(succeeded(AccessLevels::createMissingRows(admin.company(), 1, QStringLiteral("ANA"))));
    }
    int suiteRows()
    {
        // Counts rows in the general database, where closing the main window copies the granted
        // rights; the tests compare it before and after closing.
        return AdminInstallation::count(admin.general(), "SELECT COUNT(*) FROM SOD_APLICACAODET");
    }
    std::unique_ptr<TIMBFMENUUTIL> start()
    {
        AdminWindowOptions o;
        o.configPath = config;
        o.dialogs = &dialogs;
        // Each call builds a new main window from the files of SetUp, with its dialogs sent to the
        // recorder so messages and beeps are counted instead of shown.
        return std::make_unique<TIMBFMENUUTIL>(o);
    }

    AdminInstallation admin{Backend::Sqlite};
    QString config;
    RecordingDialogs dialogs;
};

TEST_F(TolvaneMainWindow, ChoiceRefusesACompanyWithoutDatabaseThenOpensTheChosenOne)
{
    int shown = 0;
    ModalAnswer<TIMBMDUTILEMPR> choose([&](TIMBMDUTILEMPR& choice) {
        ++shown;
        EXPECT_EQ(choice.windowTitle(), QStringLiteral("Seleccione a Empresa"));
        // The companies are read when the window first activates.
        ASSERT_TRUE(waitFor([&] { return choice.companies()->rowCount() == 2; }));
        EXPECT_EQ(choice.okButton()->toolTip(), QStringLiteral("Entrar Aplicação"));
        EXPECT_EQ(choice.grid()->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Emp. Nº"));
        picture(choice, QStringLiteral("TIMBMDUTILEMPR"));
        // Company 2 is chosen first to get the refusal before entering with company 1.
        clickRow(choice.grid(), rowOf(choice.companies(), "EMPNRO", "2"));
        QTest::mouseClick(choice.okButton(), Qt::LeftButton);
        // The refusal leaves the choice open for another pick instead of ending it.
        EXPECT_TRUE(choice.isVisible());
        EXPECT_EQ(dialogs.messages,
                  QStringList{QStringLiteral("Base de Dados Contabilidade Inexistente !!!")});
        EXPECT_EQ(dialogs.beeps, 1);
        clickRow(choice.grid(), rowOf(choice.companies(), "EMPNRO", "1"));
        QTest::mouseClick(choice.okButton(), Qt::LeftButton);
    });
    auto window = start();
    ASSERT_TRUE(showActive(*window));
    // The company panel is filled only after the choice is answered, so its text marks that the
    // main window took the chosen company.
    ASSERT_TRUE(waitFor([&] { return !window->companyPanel()->text().isEmpty(); }));
    EXPECT_EQ(window->companyPanel()->text(), QStringLiteral("Empresa Um"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ruvovovided"));
    EXPECT_TRUE(window->action("Utilizadores")->isEnabled());
    picture(*window, QStringLiteral("TIMBFMENUUTIL"));

    // The users window opens and closes; the choice does not come back.
    ModalAnswer<TIMBFUTIL001> users([](TIMBFUTIL001& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Abertura e Manutenção de Utilizadores"));
        QTest::mouseClick(form.button(StandardButton::Close), Qt::LeftButton);
    });
    window->action("Utilizadores")->trigger();
    EXPECT_EQ(users.answered(), 1);
    // Lets pending events run so that a choice reopening after the users window would be counted
    // in shown.
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);

    // Closing copies the granted rights into the general database.
    EXPECT_EQ(suiteRows(), 0);
    window->close();
    // One row is copied for each program of AccessRights, all from the right granted in SetUp.
    EXPECT_EQ(suiteRows(), int(AccessRights::programs().size()));
}

TEST_F(TolvaneMainWindow, SairInTheChoiceEndsAtOnceWithoutTheClosingCopy)
{
    // "Sair" at the start, and "Sair" when the company is changed later: either ends the program with nothing
    // of closing (no copy of the rights, no message).
    for (bool later : {false, true}) {
        int shown = 0;
        ModalAnswer<TIMBMDUTILEMPR> answer([&](TIMBMDUTILEMPR& choice) {
            ++shown;
            // In the later case the first showing enters with whatever company the grid has
            // current, so the quit happens only on the second showing, opened by MudarEmpresa.
            if (later && shown == 1) {
                ASSERT_TRUE(waitFor([&] { return choice.companies()->rowCount() > 0; }));
                QTest::mouseClick(choice.okButton(), Qt::LeftButton);
                return;
            }
            QTest::mouseClick(choice.quitButton(), Qt::LeftButton);
        });
        auto window = start();
        ASSERT_TRUE(showActive(*window));
        if (later) {
            ASSERT_TRUE(waitFor([&] { return !window->companyPanel()->text().isEmpty(); }));
            window->action("MudarEmpresa")->trigger();
        }
        // The message prints which round failed, since both rounds share these checks.
        EXPECT_TRUE(waitFor([&] { return !window->isVisible(); })) << later;
        EXPECT_TRUE(window->ended());
        EXPECT_EQ(window->exitCode(), 0);
        // Each round starts a new window and counter, so shown counts only that round's showings.
        EXPECT_EQ(shown, later ? 2 : 1);
        EXPECT_EQ(suiteRows(), 0);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    }
}

class TolvaneForms : public ::testing::Test
{
protected:
    AdminInstallation admin{Backend::Sqlite};
    RecordingDialogs dialogs;
    // Every form in this fixture shares the recorded dialogs and this title through env.
    FormEnvironment env{&dialogs, QStringLiteral("Ruvovovided (ensaio)")};
};

TEST_F(TolvaneForms, UsersWindowOpensAUserFromTheKeyboard)
{
    const QDateTime now(QDate(2011, 1, 2), QTime(3, 4, 5));
    // A fixed clock is handed to the form so the opening date stored for the new user can be
    // compared exactly at the end.
    TIMBFUTIL001 form(env, admin.ctx, nullptr, [&] { return now; });
    ASSERT_TRUE(showActive(form));
    ASSERT_EQ(focused(), form.grid());
    // The first user, ANA, is current when the form opens.
    EXPECT_EQ(form.codeEdit()->text(), QStringLiteral("ANA"));
    // A stored password shows as a row of "£", whatever the hash is.
    EXPECT_EQ(form.edit("PASSWOR")->displayText(), QString(8, QChar(0xA3)));
    picture(form, QStringLiteral("TIMBFUTIL001"));

    // A code that is there, in the same case, is refused and the new row dropped.
    QTest::mouseClick(form.button(StandardButton::Insert), Qt::LeftButton);
    // Insert moves the focus to the code field of the new row.
    ASSERT_EQ(focused(), form.codeEdit());
    QTest::keyClicks(form.codeEdit(), QStringLiteral("ANA"));
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>")});
    EXPECT_EQ(focused(), form.grid());

    QTest::mouseClick(form.button(StandardButton::Insert), Qt::LeftButton);
    // The lowercase code passes the check and is stored as typed, as the query on NRO = 'ana'
    // shows.
    QTest::keyClicks(form.codeEdit(), QStringLiteral("ana"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), form.edit("NOM"));
    QTest::keyClicks(form.edit("NOM"), QStringLiteral("Ana Pequena"));
    for (int i = 0; i < 7; ++i) // Título, the two lines of Morada, Localidade, Telefone, Fax
        press(Qt::Key_Return);
    ASSERT_EQ(focused(), form.edit("PASSWOR"));
    press(Qt::Key_Return); // empty: a beep, the focus stays
    EXPECT_EQ(focused(), form.edit("PASSWOR"));
    QTest::keyClicks(form.edit("PASSWOR"), QStringLiteral("abc"));
    // Each typed character adds one mask sign, so the masked text keeps the password's length.
    EXPECT_EQ(form.edit("PASSWOR")->displayText(), QString(3, QChar(0xA3)));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), form.edit("SUPUTIL"));
    QTest::keyClicks(form.edit("SUPUTIL"), QStringLiteral("x"));
    press(Qt::Key_Return);
    // Anything other than S or N is refused with this prompt and the focus stays on the field.
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Digite [S...N]"));
    EXPECT_EQ(focused(), form.edit("SUPUTIL"));
    form.edit("SUPUTIL")->clear();
    QTest::keyClicks(form.edit("SUPUTIL"), QStringLiteral("s"));
    // The field turns typed letters to upper case.
    EXPECT_EQ(form.edit("SUPUTIL")->text(), QStringLiteral("S"));
    press(Qt::Key_Return); // the last field wraps to the grid, which writes the new row
    EXPECT_EQ(focused(), form.grid());

    QSqlQuery q(admin.company());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT NOM, SUPUTIL, PASSWOR, DATABERT FROM IMBUTILIZADORES WHERE NRO = "
                              "'ana'")) &&
        q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ana Pequena"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("S"));
    // The hash verifies against "ABC" though "abc" was typed, so the password is stored from its
    // upper-cased text.
    EXPECT_TRUE(PasswordHash::verify(q.value(2).toString(), QStringLiteral("ABC")));
    EXPECT_EQ(q.value(3).toDateTime(), now);
    // At least the refusals above beep; GE lets further beeps pass.
    EXPECT_GE(dialogs.beeps, 3);
    form.close();
}

TEST_F(TolvaneForms, AccessLevelsWindowMakesTheSelectedUsersRowsAndWritesTickedBoxes)
{
    UserRightsGateway chapters(admin.company());
    // Four chapters for the application are written straight into the company database before the
    // form reads them.
    for (const char* c : {"Tabelas", "Fichas do Ruvovovided", "Process/Relatorios", "Mapas Legais"}) {
        RowValues row = chapters.newRow(UserRightsTable::APLICACAOCAP);
        ASSERT_TRUE(succeeded(
            chapters.insert(row.set("APLICACAO", "RIRIVODEROV").set("CAPITULO", QString::fromUtf8(c)))));
    }
    NewUser bea;
    bea.code = QStringLiteral("BEA");
    bea.name = QStringLiteral("Beatriz");
    bea.password = QStringLiteral("X");
    ASSERT_TRUE(
        succeeded(UserAdmin::add(admin.company(), bea, QDateTime::currentDateTime(), admin.ctx.hashCost())));
    auto rowsOf = [&](const QString& user) {
        // Counts the rights rows of one user in the company database.
        return AdminInstallation::count(admin.company(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = ?",
                                        {user});
    };
    const int programs = int(AccessRights::programs().size());

    TIMBFUTIL003 form(env, admin.ctx);
    // Fatal mode makes any inconsistency the rights model reports during the test end it at once.
    QAbstractItemModelTester tester(form.rightsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(showActive(form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Niveis de Acesso por Utilizador"));
    ASSERT_EQ(focused(), form.usersGrid());
    // Users by name: ANA ("ANA") before Beatriz; the first is selected and gets her rows.
    EXPECT_EQ(form.sets().currentUser(), QStringLiteral("ANA"));
    // Opening the form made a row for each program for the selected user only; BEA has none yet.
    EXPECT_EQ(rowsOf("ANA"), programs);
    EXPECT_EQ(rowsOf("BEA"), 0);

    clickRow(form.usersGrid(), rowOf(form.sets().users(), "NRO", "BEA"));
    EXPECT_EQ(form.sets().currentUser(), QStringLiteral("BEA"));
    // Selecting a user makes that user's missing rows.
    EXPECT_EQ(rowsOf("BEA"), programs);
    clickRow(form.chaptersGrid(), rowOf(form.sets().chapters(), "CAPITULO", "Tabelas"));
    // Five programs belong to the Tabelas chapter of those rows.
    ASSERT_EQ(form.rightsModel()->rowCount(), 5);
    const QStringList headers{"Programa", "Aceder", "Inserir", "Eliminar", "Imprimir", "Scanner"};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(form.rightsModel()->headerData(c, Qt::Horizontal).toString(), headers.at(c));
    const int taxas = rowOf(form.sets().rights(), "PROGRAMA", "Taxas");
    // Column 3 is the Eliminar box, by the headers checked just above.
    const QModelIndex eliminar = form.rightsModel()->index(taxas, 3);
    EXPECT_EQ(eliminar.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    picture(form, QStringLiteral("TIMBFUTIL003"));

    // The box is ticked in the grid; the row is written when the grid is left.
    form.rightsGrid()->setFocus();
    form.rightsGrid()->setCurrentIndex(eliminar);
    // Space toggles the check box of the current cell.
    QTest::keyClick(form.rightsGrid(), Qt::Key_Space);
    EXPECT_EQ(eliminar.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    const QString sql =
        "SELECT ELIMINAR FROM APLICACAODET WHERE UTIL = 'BEA' AND PROGRAMA = 'Taxas' AND EMPNRO = 1";
    // Right after the tick the database still holds N; the change is only in the grid.
    EXPECT_EQ(AdminInstallation::scalar(admin.company(), sql).toString(), QStringLiteral("N"));
    form.usersGrid()->setFocus();
    // Moving the focus off the rights grid writes the pending row, so the stored value becomes S.
    EXPECT_EQ(AdminInstallation::scalar(admin.company(), sql).toString(), QStringLiteral("S"));
    // Nothing of it reached another company.
    EXPECT_EQ(
        AdminInstallation::count(admin.company(), "SELECT COUNT(*) FROM APLICACAODET WHERE EMPNRO <> 1"), 0);
    form.close();
}

} // namespace
