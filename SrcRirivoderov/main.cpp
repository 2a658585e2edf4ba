// The main program: splash window, main window, session on first activation, message loop.
#include "SrcRirivoderov/shell/ui/UnitImbAPMenu.h"
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"
#include "platform/base/LocalTime.h"
#include "platform/base/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

// An option that is not given reads as an empty value, so each of these fields is empty unless set
// on the command line.
int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    QApplication app(argc, argv);
    // Before any of Qt's texts is made: the help options and the standard buttons read in Portuguese.
    if (const auto translations = QtTranslations::install(app); !translations)
        qWarning("%s", qUtf8Printable(translations.error()));
    QApplication::setApplicationName(QStringLiteral("ruvovovided"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ruvovovided - Gestão do Ruvovovided"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gestão do Ruvovovided"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("exit-after-session"),
                      QStringLiteral("Termina logo que a sessão esteja aberta (ensaios sem ecrã).")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Grava uma imagem da janela principal depois de abrir a sessão."),
                      QStringLiteral("ficheiro.png")});
    parser.addOption(
        {QStringLiteral("screenshot-menus"),
         QStringLiteral("Grava uma imagem de cada menu aberto nesta pasta depois de abrir a sessão."),
         QStringLiteral("pasta")});
    // QCommandLineParser::process prints the help and ends the program for the help option, and
    // prints an error and ends it for an unknown option or a missing value, so everything after
    // this line runs with valid options.
    parser.process(app);

    MainWindowOptions options;
    options.configPath = parser.value(QStringLiteral("config"));
    options.exitAfterSession = parser.isSet(QStringLiteral("exit-after-session"));
    options.screenshotPath = parser.value(QStringLiteral("screenshot"));
    options.menuScreenshotsFolder = parser.value(QStringLiteral("screenshot-menus"));

    // When the installation file cannot be loaded, the program still starts: the locale falls back
    // to pt_PT and the splash window gets an empty web address.
    const auto config = InstallationConfig::load(InstallationConfig::resolvePath(options.configPath));
    // Numbers and amounts in every form read as the installation's locale says (Portuguese unless set).
    QLocale::setDefault(QLocale(config ? config->currencyLocale : QStringLiteral("pt_PT")));
    // The event loop does not run yet, so repaint and processEvents are what draw the splash
    // before the main window's constructor, which may take a while, runs.
    auto* splash = new TIMBAPMENU(config ? config->webAddress : QString());
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TIMBFMENU window(options);
    // The splash is owned here and deleted only after the main window exists, so it stays on
    // screen while the window is built.
    delete splash;
    window.show();
    window.activateWindow();
    const int rc = QApplication::exec();
    // A nonzero code from the event loop wins; otherwise the window's own code is returned, for
    // example 0 from exec and 2 from exitCode gives 2.
    return rc != 0 ? rc : window.exitCode();
}
