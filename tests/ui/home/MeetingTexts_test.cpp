// The time a meeting-list row and the detail pane show for bookings around the room's midnight.

#include <gtest/gtest.h>

#include <string>

#include "clock/ManualClock.h"
#include "core/QBTAppUtils.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/pages/home/MeetingTexts.h"

namespace {

// Runs a table of bookings, each in its own time zone, through MeetingTexts::TimeText and compares
// the result with the all-day string loaded from the resources, so a booking counts as all-day by
// the room's midnights and not by UTC's.
TEST(MeetingTextsTest, AllDayTextOnlyForBookingsFromMidnightToMidnight)
{
    qbt::ManualClock clock;
    qbt_test::StartTestResources();
    const std::wstring allDay = QBTAppUtils::LoadStringFromRes(str::kId2014);
    // An empty string here would equal an empty result below and let an all-day row pass with no
    // text shown.
    ASSERT_FALSE(allDay.empty());
    // Times are UTC instants, read in the row's zone: New York is four hours behind in June, so
    // 04:00Z is its midnight, while 00:00Z to 00:00Z runs from 20:00 to 20:00 and is not all-day.
    struct Case {
        const char* zone;
        const char* start;
        const char* end;
        bool allDay;
    } cases[] = {
        {"Europe/Berlin", "2026-06-15T21:00:00Z", "2026-06-15T22:00:00Z", false}, // 23:00-24:00
        {"Europe/Berlin", "2026-06-15T20:00:00Z", "2026-06-15T23:00:00Z", false}, // 22:00-01:00
        {"Europe/Berlin", "2026-06-14T22:00:00Z", "2026-06-15T22:00:00Z", true},  // 00:00-24:00
        {"America/New_York", "2026-06-16T03:00:00Z", "2026-06-16T04:00:00Z", false},
        {"America/New_York", "2026-06-15T04:00:00Z", "2026-06-16T04:00:00Z", true},
        {"America/New_York", "2026-06-15T00:00:00Z", "2026-06-16T00:00:00Z", false}, // UTC's midnights
        {"UTC", "", "", true},
    };
    for (const Case& c : cases) {
        clock.SetTimeZone(c.zone);
        MeetingItem m;
        m.startTime = c.start;
        m.endTime = c.end;
        const std::wstring text = MeetingTexts::TimeText(m, true);
        EXPECT_EQ(text == allDay, c.allDay) << c.zone << " " << c.start << ": " << Bsx::WideToUtf8(text);
        // Differing from the all-day string is not enough, since an empty text would differ too; a
        // timed row must also hold the separator between start and end.
        if (!c.allDay) {
            EXPECT_NE(text.find(L" - "), std::wstring::npos) << c.zone << " " << c.start;
        }
    }
}

} // namespace
