// The process's local time zone, read once.
#pragma once

namespace LocalTime {

// Without TZ in the environment, glibc looks at /etc/localtime again (a file status at least) at every
// conversion to or from local time, and Qt converts every date-time read from PostgreSQL through local
// time: tens of microseconds per value. With TZ naming that same file the zone is read once and stays the
// same. Called first thing in main, before any thread starts; nothing changes when TZ is already set.
void readZoneOnce();

} // namespace LocalTime
