// Options shared by "setup" and "demo": where the installation file and the databases go.
#pragma once

#include "SrcRirivoderov/shell/InstallationSetup.h"

#include <QCommandLineParser>

namespace SetupOptionsParser {
void addOptions(QCommandLineParser& parser);
// The options as parsed; a message on bad input.
Expected<SetupOptions> read(const QCommandLineParser& parser);
} // namespace SetupOptionsParser
