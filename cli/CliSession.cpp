// Opening the session of this workstation for a command.
#include "cli/CliSession.h"
#include "cli/ConsoleInput.h"

#include "platform/data/Dialogs.h"

#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace CliSession {

void addOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("password-stdin"),
                      QStringLiteral("Lê a palavra-passe da entrada padrão e grava-a no registo de entrada do posto.")});
}

QString configPath(const QCommandLineParser& parser)
{
    return InstallationConfig::resolvePath(parser.value(QStringLiteral("config")));
}

QString readPassword(const QString& prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        QTextStream(stderr) << prompt;
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = readConsoleLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        QTextStream(stderr) << "\n";
    }
    return line;
}

namespace {

std::unique_ptr<AppContext> openWith(const QString& path, bool passwordFromStdin, Dialogs* dialogs, QString* error)
{
    const auto config = InstallationConfig::load(path, error);
    if (!config)
        return nullptr;
    const WorkstationFilesResult ws = WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    if (!ws.ok) {
        if (error)
            *error = ws.message;
        return nullptr;
    }
    if (passwordFromStdin) {
        const QString password = readPassword(QStringLiteral("Palavra-passe: "));
        // The launcher's row gets the password just typed; the rest of the row stays as it is.
        ConnectionRegistry connections;
        const Login login = config->generalLogin;
        if (!connections.connect(LogicalDb::General, config->aliases, config->generalAlias, login, error))
            return nullptr;
        auto row = LauncherRow::read(connections.database(LogicalDb::General), ws.name, error);
        if (!row) {
            if (error && error->isEmpty())
                *error = QStringLiteral("Não há registo de entrada para o posto %1: use o comando login.").arg(ws.name);
            return nullptr;
        }
        row->password = password;
        if (!LauncherRow::write(connections.database(LogicalDb::General), *row, error))
            return nullptr;
    }
    SessionOpenResult r = SessionOpener::open(*config, ws.name, ws.type, dialogs);
    if (!r.ok()) {
        if (dialogs && r.beep)
            dialogs->beep();
        if (error)
            *error = r.failure;
        return nullptr;
    }
    return std::move(r.context);
}

} // namespace

std::unique_ptr<AppContext> open(const QCommandLineParser& parser, Dialogs* dialogs, QString* error)
{
    return openWith(configPath(parser), parser.isSet(QStringLiteral("password-stdin")), dialogs, error);
}

} // namespace CliSession
