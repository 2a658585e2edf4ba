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
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("password-stdin"),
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

Expected<std::unique_ptr<AppContext>> openWith(const QString& path, bool passwordFromStdin, Dialogs* dialogs)
{
    const auto config = InstallationConfig::load(path);
    if (!config)
        return unexpected(config.error());
    const auto ws = WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    if (!ws)
        return unexpected(ws.error());
    if (passwordFromStdin) {
        const QString password = readPassword(QStringLiteral("Palavra-passe: "));
        // The launcher's row gets the password just typed; the rest of the row stays as it is.
        ConnectionRegistry connections;
        const Login login = config->generalLogin;
        if (const auto connected =
                connections.connect(LogicalDb::General, config->aliases, config->generalAlias, login);
            !connected)
            return unexpected(connected.error());
        const auto read = LauncherRow::read(connections.database(LogicalDb::General), ws->name);
        if (!read)
            return unexpected(read.error());
        if (!*read)
            return unexpected(
                QStringLiteral("Não há registo de entrada para o posto %1: use o comando login.")
                    .arg(ws->name));
        LauncherEntry row = **read;
        row.password = password;
        if (const auto written = LauncherRow::write(connections.database(LogicalDb::General), row); !written)
            return unexpected(written.error());
    }
    SessionOpenResult r = SessionOpener::open(*config, ws->name, ws->type, dialogs);
    if (!r.ok()) {
        if (dialogs && r.beep)
            dialogs->beep();
        return unexpected(r.failure);
    }
    return std::move(r.context);
}

} // namespace

Expected<std::unique_ptr<AppContext>> open(const QCommandLineParser& parser, Dialogs* dialogs)
{
    return openWith(configPath(parser), parser.isSet(QStringLiteral("password-stdin")), dialogs);
}

} // namespace CliSession
