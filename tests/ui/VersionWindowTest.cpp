// The version upgrade window over a real upgrade: each version reached, then the new version.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/ui/GERPVERSAO.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A snapshot of the window taken at each version step, while the upgrade is still under way.
struct Shown
{
    QString version;
    bool visible;
    QString status;
    bool success;

    // The defaulted == lets EXPECT_EQ compare whole lists of snapshots.
    bool operator==(const Shown&) const = default;
};

// Found by gtest in this namespace to print a snapshot on failure, for example: 01.010 visible
// "Processamento em curso ... ".
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.version.toStdString() << (s.visible ? " visible " : " hidden ") << '"' << s.status.toStdString()
        << '"' << (s.success ? " success" : "");
}

TEST(VersionWindow, ShowsEachVersionTheUpgradeReachesThenTheNewVersion)
{
    TestInstallation inst(Backend::Sqlite);
    RecordingDialogs dialogs;
    // Each start sets the launcher's user and logs in again, ignoring the result. The step
    // callback forwards the version to the window first, then records what the window shows.
    const auto start = [&](TGERFVERSAO& window, QList<Shown>& shown) {
        inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
        (void)inst.logIn(QStringLiteral("SEGREDO"));
        const auto forward = window.progress();
        return SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"), &dialogs, {},
                                   [&](const QString& version) {
                                       forward(version);
                                       shown << Shown{window.previousVersionText(), window.isVisible(),
                                                      window.statusText(), window.successShown()};
                                   });
    };
    // A first start makes the version rows; the company database is then put back to 01.009.
    {
        // This window is only passed so start can read it. Its snapshots are not looked at, and it
        // goes out of scope before the real window is made.
        TGERFVERSAO unused;
        QList<Shown> none;
        ASSERT_TRUE(start(unused, none).ok());
    }
    // Setting the company database back to 01.009 makes the next start go through 01.010, 01.011
    // and 01.012.
    execOrFail(inst.company->db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.009'"));

    QWidget owner;
    TGERFVERSAO window(&owner);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Actualização de Versão ..."));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    QList<Shown> shown;
    SessionOpenResult r = start(window, shown);
    ASSERT_TRUE(r.ok()) << r.failure.toStdString();
    const QString processing = QStringLiteral("Processamento em curso ... ");
    // Three steps produce three snapshots. Each shows the version just reached, with the window
    // visible and no success yet.
    EXPECT_EQ(shown, (QList<Shown>{{QStringLiteral("01.010"), true, processing, false},
                                   {QStringLiteral("01.011"), true, processing, false},
                                   {QStringLiteral("01.012"), true, processing, false}}));
    // It opened on the version the database had.
    EXPECT_EQ(window.versionsShown(), (QStringList{QStringLiteral("01.009"), QStringLiteral("01.010"),
                                                   QStringLiteral("01.011"), QStringLiteral("01.012")}));
    auto* previousCaption = window.findChild<QLabel*>(QStringLiteral("LabelVersaoAnterior"));
    ASSERT_NE(previousCaption, nullptr);
    EXPECT_EQ(previousCaption->text(), QStringLiteral("Versão  Anterior : "));

    // finish(true) shows the success labels and the new version, blanks the status, hides the
    // previous-version caption and closes the window.
    window.finish(r.ok());
    EXPECT_TRUE(window.successShown());
    EXPECT_EQ(window.newVersionText(), QStringLiteral("01.012"));
    EXPECT_EQ(window.statusText(), QStringLiteral(" "));
    EXPECT_TRUE(previousCaption->isHidden());
    QStringList success;
    for (const char* name : {"LabelFinalizada", "LabelSucesso", "LabelNovaVersao"}) {
        auto* label = window.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->isHidden()) << name;
        success << label->text();
    }
    EXPECT_EQ(success, (QStringList{QStringLiteral("Actualização da Versão finalizada"),
                                    QStringLiteral("com Sucesso !!! "), QStringLiteral("Nova Versão :")}));
    EXPECT_FALSE(window.isVisible());

    // At the program's version the next start never shows the window.
    TGERFVERSAO again(&owner);
    QList<Shown> none;
    ASSERT_TRUE(start(again, none).ok());
    again.finish(true);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(again.wasShown());
    EXPECT_FALSE(again.successShown());
}

TEST(VersionWindow, AFailedUpgradeClosesWithoutTheSuccessLabels)
{
    TGERFVERSAO window;
    // A single step to 01.011 shows the window with no session behind it, and the list holds
    // 01.010 and then 01.011.
    window.stepReached(QStringLiteral("01.011"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.versionsShown(), (QStringList{QStringLiteral("01.010"), QStringLiteral("01.011")}));
    window.finish(false);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.successShown());
    EXPECT_EQ(window.newVersionText(), QString());
}

} // namespace
