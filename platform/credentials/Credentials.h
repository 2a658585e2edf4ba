// Stand-in for the suite's credential library: the general database's log-in, read from the installation file.
#pragma once

#include <QString>

class InstallationConfig;

namespace Credentials {
// First call: the user name of the general database (empty when not set).
QString userName(const InstallationConfig& config);
// Second call: that user's password (empty when not set).
QString password(const InstallationConfig& config);
} // namespace Credentials
