#include "PanelTestSupport.h"

#include <vector>

#include "ui/panel/PanelAutoRelease.h"

namespace {

using namespace panel_test;

class MidnightBookingsTest : public PanelClockTest {
protected:
    void Fresh(const char* zone, int64_t now)
    {
        QBVReserveMeeting::DestroyInstance();
        QBTAppData::DestroyInstance();
        clock->SetTimeZone(zone);
        At(now);
    }
};

// Bookings late in the evening that cross or end at local midnight take their hours only: the
// room is free before them, the rest of the day can be booked, and an unattended one is released.
// Only a booking from one local midnight to the next fills the day.
TEST_F(MidnightBookingsTest, OnlyMidnightToMidnightFillsTheDay)
{
    struct Case {
        const char* zone;
        const char* name;
        int startHour, startMinute;
        int endDay, endHour, endMinute; // endDay: 31 (the same day) or 1 (of June)
        bool wholeDay;
        BookingState atTen;
        std::vector<MinuteRange> gapsAtTen;
    };
    const std::vector<Case> cases = {
        {"Europe/Berlin", "23:00-24:00", 23, 0, 1, 0, 0, false, BookingUpcoming, {{600, 1380}}},
        {"Europe/Berlin", "22:00-01:00", 22, 0, 1, 1, 0, false, BookingUpcoming, {{600, 1320}}},
        {"Europe/Berlin", "00:00-24:00", 0, 0, 1, 0, 0, true, BookingInProgress, {}},
        {"Europe/Berlin", "00:00-23:00", 0, 0, 31, 23, 0, false, BookingInProgress, {{1380, 1440}}},
        {"America/New_York", "23:00-24:00", 23, 0, 1, 0, 0, false, BookingUpcoming, {{600, 1380}}},
        {"America/New_York", "22:00-01:00", 22, 0, 1, 1, 0, false, BookingUpcoming, {{600, 1320}}},
        {"America/New_York", "00:00-24:00", 0, 0, 1, 0, 0, true, BookingInProgress, {}},
    };
    for (const Case& c : cases) {
        Fresh(c.zone, 0);
        const int64_t ten = Local(2024, 5, 31, 10, 0);
        const int64_t start = Local(2024, 5, 31, c.startHour, c.startMinute);
        const int64_t end = Local(2024, c.endDay == 1 ? 6 : 5, c.endDay, c.endHour, c.endMinute);
        const MeetingItem booking = Booking(c.name, start, end);
        const std::string where = std::string(c.zone) + " " + c.name;
        Fresh(c.zone, ten);
        SetBookings({booking});
        QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
        EXPECT_EQ(QBVReserveMeeting::IsWholeDay(booking), c.wholeDay) << where;
        EXPECT_EQ(model->todayBookings.size(), 1u) << where;
        EXPECT_EQ(model->GetBookingState(booking), c.atTen) << where;
        EXPECT_EQ(model->ComputeFreeGaps(), c.gapsAtTen) << where;
        if (c.wholeDay)
            continue;
        // Running, then over: it leaves the list once it has ended.
        At(start + 60);
        EXPECT_EQ(model->GetBookingState(booking), BookingInProgress) << where;
        At(end + 1);
        EXPECT_TRUE(model->RefreshTodayBookings().empty()) << where;
        // Nobody checked in: it is given back when its check-in window closes.
        EXPECT_TRUE(PanelAutoRelease::InReleaseWindow(booking, start + 600, start + 599, 600)) << where;
    }
}

// The booking the panel itself makes for the last half hour of the day, 23:30 to midnight, as
// its booking request writes the times.
TEST_F(MidnightBookingsTest, TheLastHalfHourBookedByThePanel)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        Fresh(zone, 0);
        const int64_t evening = Local(2024, 5, 31, 20, 0);
        Fresh(zone, evening);
        QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
        const int64_t start = model->TimeFromMinuteOfDay(1410);
        const int64_t end = model->TimeFromMinuteOfDay(QBVReserveMeeting::kMinutesPerDay);
        ASSERT_EQ(end - start, 1800) << zone;
        const MeetingItem booking = Booking("Late call", start, end); // as the booking request writes them
        SetBookings({booking});
        EXPECT_FALSE(QBVReserveMeeting::IsWholeDay(booking)) << zone;
        EXPECT_EQ(model->GetBookingState(booking), BookingUpcoming) << zone;
        EXPECT_EQ(model->ComputeFreeGaps(), (std::vector<MinuteRange>{{1200, 1410}})) << zone;
        At(start + 300);
        EXPECT_EQ(model->GetBookingState(booking), BookingInProgress) << zone;
        At(end);
        EXPECT_TRUE(model->RefreshTodayBookings().empty()) << zone;
    }
}

} // namespace
