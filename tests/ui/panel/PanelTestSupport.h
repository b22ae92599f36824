#pragma once

// Shared set-up of the panel suites: the manual clock in a fixed time zone, a fresh store and
// reservation list, and bookings written as a calendar would send them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clock/Clock.h"
#include "clock/ManualClock.h"
#include "core/QBTAppData.h"
#include "services/meetings/CalendarSettings.h"
#include "ui/panel/QBVReserveMeeting.h"

namespace panel_test {

inline constexpr const char* kRoom = "boardroom@example.invalid";

// UTC seconds of a local wall-clock time in the clock's zone.
inline int64_t Local(int year, int month, int day, int hour, int minute, int second = 0)
{
    qbt::LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return qbt::Clock::FromLocal(t);
}

inline std::string Iso(int64_t t)
{
    return Bsx::WideToUtf8(QBVReserveMeeting::FormatIsoUtc(t));
}

inline MeetingItem Booking(const std::string& topic, int64_t start, int64_t end, bool checkedIn = false)
{
    MeetingItem m;
    m.topic = topic;
    m.meetingNumber = "8" + std::to_string(start % 1000000);
    m.startTime = start == -1 ? "not a time" : Iso(start);
    m.endTime = end == -1 ? "not a time" : Iso(end);
    m.checkInStatus = checkedIn ? "1" : "0";
    m.reservationType = 0;
    m.organizerEmail = "dana.reyes@example.invalid";
    m.auxList = {kRoom};
    return m;
}

inline MeetingItem WholeDay(const std::string& topic)
{
    MeetingItem m;
    m.topic = topic;
    m.auxList = {kRoom};
    return m;
}

class PanelClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_unique<qbt::ManualClock>();
        clock->SetTimeZone("Europe/Berlin");
        QBVReserveMeeting::DestroyInstance();
        QBTAppData::DestroyInstance();
        CalendarSettings::DestroyInstance();
    }
    void TearDown() override
    {
        QBVReserveMeeting::DestroyInstance();
        QBTAppData::DestroyInstance();
        CalendarSettings::DestroyInstance();
        clock.reset();
    }
    // Puts the clock and the model's reference at a local time.
    void At(int64_t t)
    {
        clock->SetWallTimeMs(t * 1000);
        QBVReserveMeeting::GetInstance()->referenceTime = Bsx::CTime(t);
    }
    void SetBookings(std::vector<MeetingItem> bookings)
    {
        QBTAppData::GetInstance()->meetingList = std::move(bookings);
        QBVReserveMeeting::GetInstance()->RefreshTodayBookings();
    }
    // Check-in on for a panel device in this room.
    static void CheckInRulesOn()
    {
        LoginInfo& login = QBTAppData::GetInstance()->loginInfo;
        login.qbcheckInStatus = true;
        login.panelOnly = true;
        login.roomAddress = kRoom;
    }
    std::unique_ptr<qbt::ManualClock> clock;
};

} // namespace panel_test
