// The main window opens the session on its first activation, or shows the refusal and ends.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "SrcRirivoderov/shell/MainMenu.h"
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

MainWindowOptions optionsFor(TestInstallation& inst, RecordingDialogs& dialogs,
                             const QString& workstationFile)
{
    MainWindowOptions options;
    options.configPath = inst.writeFiles(workstationFile);
    options.dialogs = &dialogs;
    return options;
}

void showActive(TIMBFMENU& window)
{
    window.show();
    window.activateWindow();
}

TEST(MainWindow, OpensTheSessionAndShowsCompanyAndWorkstation)
{
    TestInstallation inst(Backend::Sqlite);
    RecordingDialogs dialogs;
    TIMBFMENU window(optionsFor(inst, dialogs, QStringLiteral("POSTO1")));
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return window.context() != nullptr || !window.isVisible(); }));
    ASSERT_NE(window.context(), nullptr) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("PARAMTMP_EMPNOM"))->text(),
              QStringLiteral("Empresa Um"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LabelComputador"))->text(), QStringLiteral("POSTO1"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("BotPassord"))->text(), QStringLiteral("ANA"));

    // A working year that is not the current one paints the calendar panel light red; choosing a day of
    // the current year makes that day's year the working year and the panel light blue again.
    auto* panel = window.findChild<QWidget*>(QStringLiteral("PanelData"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x80));
    auto* calendar = window.findChild<QCalendarWidget*>(QStringLiteral("Edit_Data"));
    calendar->setSelectedDate(QDate::currentDate());
    emit calendar->clicked(QDate::currentDate());
    EXPECT_EQ(window.context()->session.workingYear, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0xAF, 0xCA, 0xE4));

    // The window draws itself: its picture saves and reads back at the window's size.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("janela-principal.png"));
    ASSERT_TRUE(window.grab().save(shot));
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
}

TEST(MainWindow, RefusedSessionShowsTheMessageAndEnds)
{
    TestInstallation inst(Backend::Sqlite);
    inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15),
                     QStringLiteral("ERRADA"));
    RecordingDialogs dialogs;
    MainWindowOptions options = optionsFor(inst, dialogs, QStringLiteral("POSTO1"));
    QList<LoginPrompt> asked;
    options.askPassword = [&](const LoginPrompt& p) {
        asked << p;
        return std::optional<QString>(); // the user gives up
    };
    TIMBFMENU window(options);
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_EQ(window.exitCode(), 1);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Palavra-passe Inválida")});
    EXPECT_EQ(dialogs.beeps, 1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].user, QStringLiteral("ANA"));
    EXPECT_EQ(asked[0].company, 1);
    EXPECT_EQ(asked[0].companyName, QStringLiteral("Empresa Um"));
    EXPECT_EQ(asked[0].date, QDate(2008, 3, 15));
}

// Without a valid ticket (a second start after the first used it up) the password is asked for; a wrong one
// is refused with the message and asked again; the right one opens the session, and the row keeps no secret.
TEST(MainWindow, WithoutATicketThePasswordIsAskedUntilItIsRight)
{
    TestInstallation inst(Backend::Sqlite);
    inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
    const QString rowBefore = inst.launcherRowText();
    RecordingDialogs dialogs;
    MainWindowOptions options = optionsFor(inst, dialogs, QStringLiteral("POSTO1"));
    QStringList answers{QStringLiteral("ERRADA"), QStringLiteral("SEGREDO")};
    options.askPassword = [&](const LoginPrompt&) { return std::optional<QString>(answers.takeFirst()); };
    TIMBFMENU window(options);
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return window.context() != nullptr || !window.isVisible(); }));
    ASSERT_NE(window.context(), nullptr) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Palavra-passe Inválida")});
    EXPECT_EQ(inst.launcherRowText(), rowBefore) << "a typed password leaves the row as it was";
}

TEST(MainWindow, EmptyWorkstationLineEndsBeforeTheSession)
{
    TestInstallation inst(Backend::Sqlite);
    RecordingDialogs dialogs;
    TIMBFMENU window(optionsFor(inst, dialogs, QStringLiteral("POSTO1\n\nPOSTO2")));
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Parâmetros de Pc_Name não definidos ...")});
}

// One APLICACAODET row of the test user ANA.
void grant(TestInstallation& inst, const QString& chapter, const QString& program, const QString& aceder,
           int company = 1)
{
    QSqlQuery q(inst.company->db());
    q.prepare(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, UTIL, EMPNRO, ACEDER) "
                             "VALUES ('RIRIVODEROV', ?, ?, 'ANA', ?, ?)"));
    q.addBindValue(chapter);
    q.addBindValue(program);
    q.addBindValue(company);
    q.addBindValue(aceder);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// The menu check: a guarded entry is enabled unless its row is missing (or of another company) or its ACEDER
// is "N"; an entry whose form this version does not have stays disabled and says so; the general menu works.
TEST(MainWindow, MenuEntriesFollowTheRightsAndTheFormsThatExist)
{
    TestInstallation inst(Backend::Sqlite);
    grant(inst, QStringLiteral("Tabelas"), QStringLiteral("Taxas"), QString());
    grant(inst, QStringLiteral("Tabelas"), QStringLiteral("Sucursais"), QStringLiteral("s"));
    grant(inst, QStringLiteral("Tabelas"), QStringLiteral("Codigos Oficiais"), QStringLiteral("S"), 2);
    grant(inst, QStringLiteral("Process/Relatorios"), QStringLiteral("Calculo de Amortizacoes"),
          QStringLiteral("N"));
    grant(inst, QStringLiteral("Mapas Legais"), QStringLiteral("32.2"), QStringLiteral("S"));
    grant(inst, QStringLiteral("Fichas do Ruvovovided"), QStringLiteral("Abertura de Bens"),
          QStringLiteral("S"));
    RecordingDialogs dialogs;
    MainWindowOptions options = optionsFor(inst, dialogs, QStringLiteral("POSTO1"));
    QStringList opened;
    QHash<QString, FormOpener> forms;
    for (const char* form : {"TIMBF002", "TIMBF003", "TIMBF004", "TIMBF031", "TIMBF044", "TIMBF045"})
        forms.insert(QString::fromLatin1(form),
                     [&opened, form](TIMBFMENU&, AppContext&) { opened << QString::fromLatin1(form); });
    options.forms = forms;
    TIMBFMENU window(options);

    // Before the session only the general menu is usable.
    EXPECT_FALSE(window.action(QStringLiteral("Tab002"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("Sair1"))->isEnabled());

    showActive(window);
    ASSERT_TRUE(waitFor([&] { return window.context() != nullptr || !window.isVisible(); }));
    ASSERT_NE(window.context(), nullptr) << dialogs.messages.join(QLatin1Char('|')).toStdString();

    struct Case
    {
        const char* name;
        bool enabled;
    };
    for (const Case& c : {Case{"Tab002", true},      // ACEDER empty
                          Case{"Tab004", true},      // any value but "N"
                          Case{"Tab003", false},     // a row of another company only
                          Case{"PROC001", false},    // "N"
                          Case{"BotAmort", false},   // its toolbar button too
                          Case{"MAPLEG3202", true},  // "32.1 - Incorpóreo" is program 32.2
                          Case{"MAPLEG3201", false}, // no row for 32.1
                          Case{"FICHAS001", false},  // granted, but no such form in this version
                          Case{"BotFichasImobil", false}, Case{"AEmpresaeData1", false},
                          Case{"CInformaosltimasalteraes1", true}, Case{"Sair1", true}}) {
        QAction* a = window.action(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->isEnabled(), c.enabled) << c.name;
    }
    EXPECT_EQ(window.action(QStringLiteral("FICHAS001"))->toolTip(), TIMBFMENU::NotYetAvailable);
    EXPECT_EQ(window.action(QStringLiteral("BotAmort"))->toolTip(),
              QStringLiteral("Cálculo de Amortizações"));

    window.action(QStringLiteral("Tab002"))->trigger();
    window.action(QStringLiteral("MAPLEG3202"))->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TIMBF002"), QStringLiteral("TIMBF045")}));

    // Every menu of the table is there, in order, with its entries' captions.
    QStringList menus;
    for (QAction* m : window.menuBar()->actions())
        menus << m->text();
    EXPECT_EQ(menus, MainMenu::groups());
}

// With the program's own forms, "Abertura de Bens" and "Consulta de Bens" and their toolbar buttons open the
// asset card and the asset inquiry modally, and "Listagem de Bens" the asset listing.
TEST(MainWindow, TheAssetCardAndInquiryOpenFromTheirMenuEntries)
{
    TestInstallation inst(Backend::Sqlite);
    for (const char* program : {"Abertura de Bens", "Consulta de Bens", "Listagem de Bens"})
        grant(inst, QStringLiteral("Fichas do Ruvovovided"), QString::fromUtf8(program), QStringLiteral("S"));
    RecordingDialogs dialogs;
    TIMBFMENU window(optionsFor(inst, dialogs, QStringLiteral("POSTO1")));
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return window.context() != nullptr || !window.isVisible(); }));
    ASSERT_NE(window.context(), nullptr) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const QPair<const char*, const char*> entries[] = {
        {"FICHAS001", "TIMBF021 Abertura de Bens"},
        {"BotFichasImobil", "TIMBF021 Abertura de Bens"},
        {"FICHAS002", "TIMBF022 Consulta de Bens do Ruvovovided"},
        {"BotConsFichas", "TIMBF022 Consulta de Bens do Ruvovovided"},
        {"FICHAS003", "TIMBF023 Listagem de Bens"}};
    for (const auto& [name, form] : entries) {
        SCOPED_TRACE(name);
        QAction* entry = window.action(QString::fromLatin1(name));
        ASSERT_TRUE(entry->isEnabled());
        EXPECT_NE(entry->toolTip(), TIMBFMENU::NotYetAvailable);
        QString opened;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            opened = modal->objectName() + QLatin1Char(' ') + modal->windowTitle();
            modal->close();
        });
        poll.start();
        entry->trigger();
        poll.stop();
        EXPECT_EQ(opened, QString::fromUtf8(form));
    }
}

TEST(MainMenuTest, ChangesDocumentIsTheLocalFileWhenItExistsElseTheNetworkOne)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("Ruvovovided.pdf"));
    const QString network = QStringLiteral("/rede/Programas/Pdf/Ruvovovided.pdf");
    EXPECT_EQ(MainMenu::changesDocument(local, network), network);
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(MainMenu::changesDocument(local, network), local);
    EXPECT_EQ(MainMenu::changesDocument(QString(), QString()), QString());
}

} // namespace
