// The main window opens the session on its first activation, or shows the refusal and ends.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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
    TIMBFMENU window(optionsFor(inst, dialogs, QStringLiteral("POSTO1")));
    showActive(window);
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_EQ(window.exitCode(), 1);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Palavra-passe Inválida")});
    EXPECT_EQ(dialogs.beeps, 1);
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

} // namespace
