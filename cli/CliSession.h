// Opening the session of this workstation for a command, exactly as the main program opens it.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "platform/base/Expected.h"

#include <QCommandLineParser>
#include <QString>
#include <memory>

namespace CliSession {

// Adds --config and --password-stdin to a command's parser.
void addOptions(QCommandLineParser& parser);

// Loads the installation file, reads the workstation files and opens the session. With --password-stdin
// the session checks the password read from standard input and leaves the launcher's row untouched;
// without it, it takes the ticket the login command left there.
// On failure the message a user would have seen.
Expected<std::unique_ptr<AppContext>> open(const QCommandLineParser& parser, Dialogs* dialogs);

// The installation file named by --config or the default places.
QString configPath(const QCommandLineParser& parser);

// Reads a password from standard input (first line) or, on a terminal, prompts without echo.
QString readPassword(const QString& prompt);

} // namespace CliSession
