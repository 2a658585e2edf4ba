// The two credential calls answer from the installation file's [General] section.
#include "platform/credentials/Credentials.h"

#include "data/InstallationConfig.h"

namespace Credentials {

QString userName(const InstallationConfig& config)
{
    return config.generalLogin.userName;
}

QString password(const InstallationConfig& config)
{
    return config.generalLogin.password;
}

} // namespace Credentials
