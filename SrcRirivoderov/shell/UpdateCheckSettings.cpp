// The updater's settings from the installation file.
#include "SrcRirivoderov/shell/UpdateCheckSettings.h"

// Copies the installation's five update fields unchanged into a fresh UpdaterSettings and adds the
// program version; nothing is checked, so empty fields pass through as they are.
UpdaterSettings UpdateCheckSettings::fromInstallation(const InstallationConfig& config,
                                                      const QString& programVersion)
{
    UpdaterSettings s;
    s.server = config.updateServer;
    s.publicKey = config.updatePublicKey;
    s.caCertificateFile = config.updateCaCertificates;
    s.informationPath = config.updateInformationPath;
    s.setupPath = config.updateSetupPath;
    s.programVersion = programVersion;
    return s;
}

QString UpdateCheckSettings::informationPathFor(const InstallationConfig& config,
                                                const QString& workstationType)
{
    // The match is exact and case-sensitive: only type "S" gets updateInformationPath, while "s",
    // an empty type or any other value gets updateInformationPathOther.
    return workstationType == QLatin1String("S") ? config.updateInformationPath
                                                 : config.updateInformationPathOther;
}
