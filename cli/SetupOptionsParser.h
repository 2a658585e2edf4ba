// Options shared by "setup" and "demo": where the installation file and the databases go.
#pragma once

#include "SrcRirivoderov/shell/InstallationSetup.h"

#include <QCommandLineParser>

namespace SetupOptionsParser {
void addOptions(QCommandLineParser& parser);
// Fills o from the parsed options; false with a message on bad input.
bool read(const QCommandLineParser& parser, SetupOptions& o, QString* error);
} // namespace SetupOptionsParser
