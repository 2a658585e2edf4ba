// The administration program's connections for a command: the installation's general database and the
// accounting database of one of its companies.
#pragma once

#include "admin/AdminContext.h"
#include "platform/base/Expected.h"

#include <QCommandLineParser>
#include <memory>

namespace AdminCliSession {

// Adds --config and --company to a command's parser.
void addOptions(QCommandLineParser& parser);

// Loads the installation file and connects to the company of --company (1 when not given), refused as the
// company choice refuses it. On failure the message a user would have seen.
Expected<std::unique_ptr<AdminContext>> open(const QCommandLineParser& parser);

} // namespace AdminCliSession
