/*
 * Checks calendar fields, formatting and time arithmetic against a clock the test controls. The
 * time classes are not handed the ManualClock; they pick up the wall time and zone set on it, so
 * it has to be created and set before a time is read. Stored values are UTC seconds, and the zone
 * matters when local fields are taken out or put back in. Two fixed Mondays, one in summer and one
 * in winter, bring out daylight saving.
 */
#include "bsx/BsxTime.h"

#include <gtest/gtest.h>

#include "clock/Clock.h"

namespace {

constexpr int64_t kMay6_1430Utc = 1715005800;  // 2024-05-06 14:30:00 UTC, a Monday (summer time)
constexpr int64_t kJan15_1200Utc = 1705320000; // 2024-01-15 12:00:00 UTC, a Monday (winter time)

TEST(BsxTime, LocalAndUtcFieldsInTwoTimeZones)
{
    struct Case {
        const char* zone;
        int64_t utc;
        int day, hour, minute;
    };
    // The summer instant is 14:30 UTC: Berlin adds 2 hours and New York takes off 4. In winter the
    // offsets are 1 and 5, so 12:00 becomes 13:00 and 7:00.
    const Case cases[] = {
        {"Europe/Berlin", kMay6_1430Utc, 6, 16, 30},
        {"America/New_York", kMay6_1430Utc, 6, 10, 30},
        {"Europe/Berlin", kJan15_1200Utc, 15, 13, 0},
        {"America/New_York", kJan15_1200Utc, 15, 7, 0},
        {"UTC", kMay6_1430Utc, 6, 14, 30},
    };
    qbt::ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utc));
        clock.SetTimeZone(c.zone);
        // The extra 999 ms must be dropped, not rounded up to the next second.
        clock.SetWallTimeMs(c.utc * 1000 + 999);
        const Bsx::CTime now = Bsx::CTime::GetCurrentTime();
        EXPECT_EQ(now.GetTime(), c.utc); // whole seconds
        EXPECT_EQ(Bsx::CTime::GetTickCount(), now);
        EXPECT_EQ(Bsx::CTime::GetCurrentGmtTime(), now);
        EXPECT_EQ(now.GetYear(), 2024);
        EXPECT_EQ(now.GetDay(), c.day);
        EXPECT_EQ(now.GetHour(), c.hour);
        EXPECT_EQ(now.GetMinute(), c.minute);
        EXPECT_EQ(now.GetSecond(), 0);
        EXPECT_EQ(now.GetDayOfWeek(), 2); // Monday; 1 is Sunday

        qbt::LocalTime gmt;
        ASSERT_TRUE(now.GetGmtTm(gmt));
        EXPECT_EQ(gmt.hour, c.utc == kMay6_1430Utc ? 14 : 12);
        // LocalTime numbers Monday 1, while GetDayOfWeek above gives 2 for the same day.
        EXPECT_EQ(gmt.weekday, 1);
        EXPECT_EQ(now.FormatGmt(L"%Y-%m-%dT%H:%M:%SZ"),
                  c.utc == kMay6_1430Utc ? L"2024-05-06T14:30:00Z" : L"2024-01-15T12:00:00Z");

        // Local fields back to the same absolute time.
        const Bsx::CTime rebuilt(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), 0);
        EXPECT_EQ(rebuilt.GetTime(), c.utc);
    }
}

TEST(BsxTime, FormatLocalAndDayOfYear)
{
    qbt::ManualClock clock;
    clock.SetTimeZone("Europe/Berlin");
    const Bsx::CTime t(kMay6_1430Utc);
    EXPECT_EQ(t.Format(L"%H:%M %#d.%m.%Y"), L"16:30 6.05.2024"); // "%#d": no leading zero
    // 2024 is a leap year: 31 + 29 + 31 + 30 days up to April, plus 6, is 127.
    EXPECT_EQ(t.GetDayOfYear(), 127);
    EXPECT_EQ(Bsx::CTime(kJan15_1200Utc).FormatGmt(L"%j"), L"015");
    EXPECT_EQ(Bsx::CTime(0).FormatGmt(L"%Y-%m-%d %H:%M:%S"), L"1970-01-01 00:00:00");
    // Times before 1970 have to count backwards, into the previous day and year.
    EXPECT_EQ(Bsx::CTime(-1).FormatGmt(L"%Y-%m-%d %H:%M:%S"), L"1969-12-31 23:59:59");
    EXPECT_EQ(Bsx::CTime(951782400).FormatGmt(L"%Y-%m-%d %j"), L"2000-02-29 060"); // leap day
}

TEST(BsxTime, TimeAndDeltaFollowTheManualClock)
{
    qbt::ManualClock clock;
    clock.SetWallTimeMs(kMay6_1430Utc * 1000);
    const Bsx::Time start = Bsx::Time::Now();
    EXPECT_EQ(start.ToTimeT(), kMay6_1430Utc);
    EXPECT_FALSE(start.is_null());
    EXPECT_TRUE(Bsx::Time().is_null());
    clock.AdvanceMs(90500);
    const Bsx::TimeDelta elapsed = Bsx::Time::Now() - start;
    // Units are cut down to whole ones: 90500 ms is 90 seconds and 1 minute.
    EXPECT_EQ(elapsed.InSeconds(), 90);
    EXPECT_EQ(elapsed.InMilliseconds(), 90500);
    EXPECT_EQ(elapsed.InMinutes(), 1);
    EXPECT_EQ(Bsx::Time::FromInternalValue(start.ToInternalValue()), start);
    EXPECT_EQ(start + Bsx::TimeDelta::FromSeconds(90), Bsx::Time::FromTimeT(kMay6_1430Utc + 90));
    EXPECT_EQ(Bsx::CTime::GetCurrentTime() - Bsx::CTime(kMay6_1430Utc), 90);
}

} // namespace
