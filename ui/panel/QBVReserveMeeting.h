#pragma once

// The scheduling panel's model of the day: the room's bookings that still matter today, the clock
// time the panel pages work from, and the arithmetic that turns booking times into minutes of the
// day (states, check-in windows, free gaps, rounding, hour and range texts). One instance for the
// process; UI thread only, no lock. Times are seconds since 1970 UTC, -1 marks an invalid time;
// minutes of the day are local wall-clock minutes 0..1440.

#include <cstdint>
#include <string>
#include <vector>

#include "bsx/BsxTime.h"
#include "qbt_sdk/QBTRecords.h"

struct MinuteRange {
    int start{0};
    int end{0};
    [[nodiscard]] bool IsValid() const { return start >= 0 && end >= 0 && end > start; }
    friend bool operator==(const MinuteRange&, const MinuteRange&) = default;
};

enum BookingState : int {
    BookingUpcoming = 0,
    BookingCheckInOpen = 1,
    BookingCheckedIn = 2,
    BookingInProgress = 3,
};

class QBVReserveMeeting {
public:
    static constexpr int kMinutesPerDay = 1440;
    static constexpr int kMinimumGapMinutes = 15;
    static constexpr int kMinimumDayLeftMinutes = 30;
    // The extra minute after the check-in window that still counts as part of it.
    static constexpr int64_t kCheckInGraceSeconds = 60;

    static QBVReserveMeeting* GetInstance();
    // Tests start each case from a fresh model.
    static void DestroyInstance();
    virtual ~QBVReserveMeeting() = default;

    // The bookings of the room's list that still matter today (whole-day ones, and those with
    // valid times that have not ended), in the list's order; stored and returned.
    std::vector<MeetingItem> RefreshTodayBookings();
    [[nodiscard]] BookingState GetBookingState(MeetingItem booking) const;
    [[nodiscard]] bool CanOfferCheckIn(MeetingItem booking) const;

    // Minute of the day of t measured against referenceTime's local date: 0 for an earlier date,
    // 1440 for a later one; -1 for an invalid time.
    [[nodiscard]] int MinuteOfDay(int64_t t) const;
    // The time at a minute of referenceTime's local day (the clock's day while no reference is
    // set), second 0; 1440 is midnight at the end of that day. -1 when it cannot be represented.
    [[nodiscard]] int64_t TimeFromMinuteOfDay(int minute) const;
    [[nodiscard]] std::wstring FormatMinuteOfDay(int minute) const;
    [[nodiscard]] static std::wstring FormatIsoUtc(int64_t t);
    [[nodiscard]] static int RoundUpToStep(int value, int step);
    // Free ranges of at least 15 minutes from now to the end of the day, sorted by start.
    [[nodiscard]] std::vector<MinuteRange> ComputeFreeGaps() const;
    // 25 texts: hours 0 to 23 of referenceTime's day, then midnight at its end.
    [[nodiscard]] std::vector<std::wstring> BuildHourLabels() const;
    // The tip after ending a booking: 1 string 2157, 2 string 2158, anything else 2156.
    void ShowDeleteCalendarResultTip(int code);
    [[nodiscard]] static unsigned int DeleteResultStringId(int code);

    // ----- Booking helpers shared by the panel pages
    // The ISO-8601 text's time, -1 when it does not parse.
    [[nodiscard]] static int64_t ParseTime(const std::string& iso);
    // Both texts empty, or a start at local midnight and an end at a later local midnight.
    [[nodiscard]] static bool IsWholeDay(const MeetingItem& booking);
    [[nodiscard]] static bool IsCheckedIn(const MeetingItem& booking);
    // The check-in rules apply: check-in on, the device a panel or the room able to check in, and
    // the room among the booking's attendees.
    [[nodiscard]] static bool CheckInRulesApply(const MeetingItem& booking);
    // The check-in window in whole seconds before and after a booking's start.
    [[nodiscard]] static int64_t CheckInBeforeSeconds();
    [[nodiscard]] static int64_t CheckInAfterSeconds();
    // The current clock time in seconds.
    [[nodiscard]] static int64_t Now();

    // Read and written directly by the panel pages and the time line.
    Bsx::CTime referenceTime{-1};
    Bsx::CTime lastTouchTime{-1};
    std::vector<MeetingItem> todayBookings;
    int lastBlockEndMinute{0};

protected:
    QBVReserveMeeting() = default;

private:
    [[nodiscard]] std::vector<MeetingItem> TodayBookingsOf(const std::vector<MeetingItem>& meetings) const;
};
