/*
 * Checks that a ManualClock takes over the static qbt::Clock calls while it is in scope and gives
 * the real time and TZ setting back afterwards. Both tests read the real state first, work in an
 * inner block where the manual clock lives, and compare again once it is gone. One test drives
 * elapsed and wall time, the other converts UTC seconds to local time and back in several zones.
 */
#include "clock/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ManualClockTest, ReplacesTheProgramsTimeAndRestoresIt)
{
    const int64_t realBefore = qbt::Clock::NowMs();
    {
        qbt::ManualClock clock;
        clock.SetWallTimeMs(1'700'000'000'000);
        EXPECT_EQ(qbt::Clock::NowMs(), qbt::ManualClock::kStartMs);
        clock.AdvanceMs(1500);
        EXPECT_EQ(qbt::Clock::NowMs(), qbt::ManualClock::kStartMs + 1500);
        // AdvanceMs moves the wall time along with the elapsed time: 1'700'000'000'000 + 1500.
        EXPECT_EQ(qbt::Clock::WallTimeMs(), 1'700'000'001'500);
        clock.AdvanceMs(-10); // time never goes back
        EXPECT_EQ(qbt::Clock::NowMs(), qbt::ManualClock::kStartMs + 1500);
    }
    EXPECT_GE(qbt::Clock::NowMs(), realBefore);
    EXPECT_GT(qbt::Clock::WallTimeMs(), 1'600'000'000'000);
}

TEST(ManualClockTest, LocalTimeFollowsTheChosenZone)
{
    const char* tzBefore = std::getenv("TZ");
    // Copied, because the pointer from getenv may not survive a change of TZ. Unset and empty
    // count as the same here and in the check at the end.
    const std::string saved = tzBefore ? tzBefore : "";
    {
        qbt::ManualClock clock;
        struct Row {
            const char* zone;
            int64_t utc;
            int hour;
            int offset;
            bool dst;
        };
        // 2024-01-15 12:00:00 UTC and 2024-07-15 12:00:00 UTC.
        const Row rows[] = {
            {"Europe/Berlin", 1705320000, 13, 3600, false},
            {"Europe/Berlin", 1721044800, 14, 7200, true},
            {"America/New_York", 1705320000, 7, -5 * 3600, false},
            {"UTC", 1721044800, 12, 0, false},
        };
        for (const Row& row : rows) {
            clock.SetTimeZone(row.zone);
            EXPECT_EQ(qbt::Clock::TimeZoneName(), row.zone);
            qbt::LocalTime local;
            ASSERT_TRUE(qbt::Clock::ToLocal(row.utc, local)) << row.zone;
            EXPECT_EQ(local.hour, row.hour) << row.zone;
            EXPECT_EQ(local.utcOffsetSeconds, row.offset) << row.zone;
            EXPECT_EQ(local.isDst, row.dst) << row.zone;
            // Noon UTC shifted by -5 to +2 hours stays on the same day in all rows.
            EXPECT_EQ(local.day, 15);
            EXPECT_EQ(qbt::Clock::FromLocal(local), row.utc) << row.zone;
        }
        // The zone is still UTC from the last row. Monday is weekday 1, months count from 1 and
        // yearDay from 0, so 15 January is 14.
        qbt::LocalTime monday;
        ASSERT_TRUE(qbt::Clock::ToLocal(1705320000, monday));
        EXPECT_EQ(monday.weekday, 1);
        EXPECT_EQ(monday.month, 1);
        EXPECT_EQ(monday.yearDay, 14);
    }
    const char* tzAfter = std::getenv("TZ");
    EXPECT_EQ(tzAfter ? std::string(tzAfter) : std::string(), saved);
}

} // namespace
