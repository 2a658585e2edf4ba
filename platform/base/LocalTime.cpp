// Setting TZ to the system's zone file.
#include "platform/base/LocalTime.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace LocalTime {

void readZoneOnce()
{
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
#endif
}

} // namespace LocalTime
