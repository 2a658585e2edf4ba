// The update check as the installation sets it up: the updater's settings, the workstation's information
// file, and the start-up check's message for a user that is not there.
#pragma once

#include "SrcRirivoderov/data/InstallationConfig.h"
#include "platform/updater/UpdaterSettings.h"

namespace UpdateCheckSettings {

inline const QString UserMissing = QStringLiteral("Utilizador Inexistente (Teste Actualização) : ");
inline const QString Hint = QStringLiteral("Procurar actualizações");

// The installation's server, key, trusted certificates and paths, for the program's version.
UpdaterSettings fromInstallation(const InstallationConfig& config, const QString& programVersion);

// The information file of a workstation type: the one of type "S", or the one of every other type.
QString informationPathFor(const InstallationConfig& config, const QString& workstationType);

} // namespace UpdateCheckSettings
