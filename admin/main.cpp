// The administration program: main window, company choice on first activation, message loop.
#include "admin/ui/UnitImbMenuUtil.h"
#include "platform/base/LocalTime.h"
#include "platform/base/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

// Starts the administration program. It calls LocalTime::readZoneOnce before the QApplication is
// built and installs the Qt translations; a translation failure only produces a warning. It then
// parses --config, --company, --screenshot and --screenshot-windows into AdminWindowOptions, and a
// --company value that is not a number becomes 0 through toInt. The installation file is loaded
// here only to set the default locale from its currency locale, with pt_PT when it cannot be read;
// the main window loads the file again on its first activation. The exit code is the event loop's
// when non-zero, otherwise the one the main window recorded, such as 1 when its start failed.
int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    QApplication app(argc, argv);
    if (const auto translations = QtTranslations::install(app); !translations)
        qWarning("%s", qUtf8Printable(translations.error()));
    QApplication::setApplicationName(QStringLiteral("tolvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ruvovovided, Utilizadores"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ruvovovided, Utilizadores"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("company"),
                      QStringLiteral("Escolhe esta empresa logo, sem a janela de escolha."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Grava uma imagem da janela principal depois de escolher a empresa "
                                     "(com --company) e termina."),
                      QStringLiteral("ficheiro.png")});
    parser.addOption({QStringLiteral("screenshot-windows"),
                      QStringLiteral("Grava uma imagem de cada janela (escolha da empresa, utilizadores, "
                                     "acessos) nesta pasta depois de escolher a empresa (com --company) e "
                                     "termina."),
                      QStringLiteral("pasta")});
    parser.process(app);

    AdminWindowOptions options;
    options.configPath = parser.value(QStringLiteral("config"));
    if (parser.isSet(QStringLiteral("company")))
        options.company = parser.value(QStringLiteral("company")).toInt();
    options.screenshotPath = parser.value(QStringLiteral("screenshot"));
    options.windowScreenshotsFolder = parser.value(QStringLiteral("screenshot-windows"));
    const auto config = InstallationConfig::load(InstallationConfig::resolvePath(options.configPath));
    QLocale::setDefault(QLocale(config ? config->currencyLocale : QStringLiteral("pt_PT")));

    TIMBFMENUUTIL window(options);
    window.show();
    window.activateWindow();
    const int rc = QApplication::exec();
    return rc != 0 ? rc : window.exitCode();
}
