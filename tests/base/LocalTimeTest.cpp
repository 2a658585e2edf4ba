// The local time zone read once: the same zone as without TZ, and a TZ already set is left alone.
#include "platform/base/LocalTime.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

#if defined(__GLIBC__)

// Local hour, daylight-saving flag and offset of instants in winter, summer and around a change of hour.
std::vector<long> localTimes()
{
    std::vector<long> out;
    for (const time_t t : {time_t(0), time_t(1711846799), time_t(1711846800), time_t(1719835200),
                           time_t(1729990800), time_t(1735689599)}) {
        tm local{};
        localtime_r(&t, &local);
        out.insert(out.end(), {long(local.tm_hour), long(local.tm_isdst), local.tm_gmtoff});
    }
    return out;
}

// Puts TZ back as the test found it (test_main has already read the zone once).
class LocalTimeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_had)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had = qEnvironmentVariableIsSet("TZ");
    QByteArray m_tz = qgetenv("TZ");
};

TEST_F(LocalTimeTest, WithoutTzTheSystemsZoneIsNamedAndConvertsAsBefore)
{
    qunsetenv("TZ");
    tzset();
    const std::vector<long> before = localTimes();
    LocalTime::readZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(localTimes(), before);
}

TEST_F(LocalTimeTest, ATzAlreadySetIsKept)
{
    // Western European time, written out so that no zone file is needed.
    const QByteArray lisbon("WET0WEST,M3.5.0/1,M10.5.0");
    qputenv("TZ", lisbon);
    tzset();
    const std::vector<long> before = localTimes();
    LocalTime::readZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), lisbon);
    EXPECT_EQ(localTimes(), before);
    // Summer time in Lisbon: one hour ahead of UTC at noon UTC on 1 July 2024.
    EXPECT_EQ(before[9], 13);
    EXPECT_EQ(before[11], 3600);
}

#endif

} // namespace
