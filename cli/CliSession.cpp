// Opening the session of this workstation for a command.
#include "cli/CliSession.h"
#include "cli/ConsoleInput.h"

#include "platform/data/Dialogs.h"

#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace CliSession {

// --password-stdin is a flag: it takes no value.
void addOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("password-stdin"),
         QStringLiteral("Lê a palavra-passe da entrada padrão e abre a sessão com ela, sem a gravar nem usar "
                        "a senha do registo de entrada do posto.")});
}

QString configPath(const QCommandLineParser& parser)
{
    return InstallationConfig::resolvePath(parser.value(QStringLiteral("config")));
}

QString readPassword(const QString& prompt)
{
    // Echo is turned off, and the prompt shown, only when standard input is a terminal; piped
    // input is read as it comes.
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
        // The saved settings are put back after the line is read, and a newline is written because
        // the user's Enter was not echoed.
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
    std::optional<QString> typed;
    // With --password-stdin, the password is read first; the general database is then connected
    // only to check that this workstation has a launcher row, and a missing row ends with a hint
    // to run login.
    if (passwordFromStdin) {
        typed = readPassword(QStringLiteral("Palavra-passe: "));
        // The session checks the password itself; the launcher's row is only read, for its other values.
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
    }
    // The first attempt passes typed, which is empty unless --password-stdin set it.
    SessionOpenResult r = SessionOpener::open(*config, ws->name, ws->type, dialogs, {}, {}, typed);
    // Without a valid ticket in the row, a command on a terminal asks for the password, as the main program
    // does, three times at most.
    for (int tries = 0; !r.ok() && r.failure == SessionOpener::WrongPassword && !passwordFromStdin &&
                        isatty(STDIN_FILENO) && tries < 3;
         ++tries) {
        // The loop prompts again only after a wrong password, on a terminal, without
        // --password-stdin, and at most three times, so up to four opens in all; the first
        // attempt's failure is not printed, but each failure after a typed password is.
        if (tries > 0)
            QTextStream(stderr) << r.failure << "\n";
        const Expected<LoginPrompt> prompt = LauncherLogin::prompt(*config, ws->name);
        // If the prompt's details cannot be read, the loop stops and the last failure is returned.
        if (!prompt)
            break;
        typed = readPassword(QStringLiteral("Palavra-passe de %1 (empresa %2, %3): ")
                                 .arg(prompt->user)
                                 .arg(prompt->company)
                                 .arg(prompt->date.toString(QStringLiteral("dd/MM/yyyy"))));
        r = SessionOpener::open(*config, ws->name, ws->type, dialogs, {}, {}, typed);
    }
    if (!r.ok()) {
        // The beep happens only with a dialogs object and when the result asks for it.
        if (dialogs && r.beep)
            dialogs->beep();
        return unexpected(r.failure);
    }
    // On success the context is moved out of the result to the caller.
    return std::move(r.context);
}

} // namespace

Expected<std::unique_ptr<AppContext>> open(const QCommandLineParser& parser, Dialogs* dialogs)
{
    return openWith(configPath(parser), parser.isSet(QStringLiteral("password-stdin")), dialogs);
}

} // namespace CliSession
