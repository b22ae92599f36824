/*
 * Keeps the bookings that still count today and answers, in minutes of one reference day, which
 * state a booking is in and where the day is free. Booking texts go through ParseTime to seconds,
 * then through MinuteOfDay to minutes; TimeFromMinuteOfDay leads back for labels and new bookings.
 * RefreshTodayBookings fills todayBookings, which ComputeFreeGaps and CanOfferCheckIn read, so it
 * has to run before them. GetBookingState takes the meeting list afresh from QBTAppData, but
 * relies on the stored one through CanOfferCheckIn.
 */
#include "ui/panel/QBVReserveMeeting.h"

#include <algorithm>
#include <memory>

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/TimeFormatUtils.h"
#include "reslib/reslib.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/panel/PanelFields.h"

namespace {

// Held by the function's static, so GetInstance can fill it again after DestroyInstance has
// emptied it; pointers handed out before that are no longer valid.
std::unique_ptr<QBVReserveMeeting>& ReserveMeetingInstance()
{
    static std::unique_ptr<QBVReserveMeeting> instance;
    return instance;
}

constexpr int kPanelReserveTipSeconds = 3;

// Local calendar date of t as one comparable number; false when t has no local time.
bool LocalDateKey(int64_t t, int64_t& key)
{
    qbt::LocalTime local;
    if (!qbt::Clock::ToLocal(t, local))
        return false;
    // The year weighs most and the day least, so the numbers compare as dates do: 31 January 2024
    // gives 20240131, below 20240201 for the day after.
    key = int64_t{local.year} * 10000 + local.month * 100 + local.day;
    return true;
}

} // namespace

QBVReserveMeeting* QBVReserveMeeting::GetInstance()
{
    auto& instance = ReserveMeetingInstance();
    if (!instance)
        instance.reset(new QBVReserveMeeting());
    return instance.get();
}

void QBVReserveMeeting::DestroyInstance()
{
    ReserveMeetingInstance().reset();
}

int64_t QBVReserveMeeting::Now()
{
    return Bsx::CTime::GetTickCount().GetTime();
}

int64_t QBVReserveMeeting::ParseTime(const std::string& iso)
{
    int64_t t = -1;
    if (!TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(iso), t))
        return -1;
    return t;
}

bool QBVReserveMeeting::IsWholeDay(const MeetingItem& booking)
{
    return MeetingListHelper::IsNextDay(Bsx::Utf8ToWide(booking.startTime), Bsx::Utf8ToWide(booking.endTime));
}

bool QBVReserveMeeting::IsCheckedIn(const MeetingItem& booking)
{
    return PanelFields::DecimalOrZero(booking.checkInStatus) > 0;
}

int64_t QBVReserveMeeting::CheckInBeforeSeconds()
{
    return CalendarSettings::GetInstance()->checkInBeforeMs / 1000;
}

int64_t QBVReserveMeeting::CheckInAfterSeconds()
{
    return CalendarSettings::GetInstance()->checkInAfterMs / 1000;
}

bool QBVReserveMeeting::CheckInRulesApply(const MeetingItem& booking)
{
    QBTAppData* store = QBTAppData::GetInstance();
    const LoginInfo login = store->GetLoginInfo();
    if (!PanelFields::CheckInStatus(login))
        return false;
    const bool checkInCapability = store->meetingCapabilities[MeetingCapabilityByte::kCheckIn] != 0;
    if (!PanelFields::PanelDevice(login) && !checkInCapability)
        return false;
    return PanelFields::IsRoomInAttendees(login, booking);
}

// Whole-day bookings are kept before their times are parsed, since their texts may be empty and
// would come out as -1. For the rest, an end equal to now already counts as over.
std::vector<MeetingItem> QBVReserveMeeting::TodayBookingsOf(const std::vector<MeetingItem>& meetings) const
{
    const int64_t now = Now();
    std::vector<MeetingItem> kept;
    for (const MeetingItem& booking : meetings) {
        if (IsWholeDay(booking)) {
            kept.push_back(booking);
            continue;
        }
        const int64_t start = ParseTime(booking.startTime);
        const int64_t end = ParseTime(booking.endTime);
        if (start != -1 && end != -1 && end > now)
            kept.push_back(booking);
    }
    return kept;
}

std::vector<MeetingItem> QBVReserveMeeting::RefreshTodayBookings()
{
    todayBookings = TodayBookingsOf(QBTAppData::GetInstance()->GetMeetingList());
    return todayBookings;
}

// The first test that fits decides, so their order is part of the result: a whole-day booking or
// the current meeting, then the clock alone if check-in does not apply, then the place of now in
// the check-in window.
BookingState QBVReserveMeeting::GetBookingState(MeetingItem booking) const
{
    if (IsWholeDay(booking))
        return BookingInProgress;
    const MeetingInfo current = QBTAppData::GetInstance()->GetMeetingInfo();
    if (MeetingListHelper::IsSameMeetingRecord(current.scheduledMeeting, booking))
        return BookingInProgress;
    const int64_t now = Now();
    const int64_t start = ParseTime(booking.startTime);
    const int64_t end = ParseTime(booking.endTime);
    const bool running = start != -1 && end != -1 && start < now && now < end;
    if (!current.meetingNumber.empty() && current.meetingNumber == booking.meetingNumber && running)
        return BookingInProgress;
    if (!CheckInRulesApply(booking))
        return running ? BookingInProgress : BookingUpcoming;
    if (start == -1)
        return BookingUpcoming;
    // Negative before the start. With 600 seconds before and 300 after, the window runs from d =
    // -600 to d = 360, grace minute included; from 361 the booking is in progress, checked in or
    // not.
    const int64_t d = now - start;
    const int64_t before = CheckInBeforeSeconds();
    const int64_t after = CheckInAfterSeconds();
    if (d > after + kCheckInGraceSeconds)
        return BookingInProgress;
    if (IsCheckedIn(booking)) {
        // The list as it stands now, without replacing the stored one while callers walk it.
        const std::vector<MeetingItem> list = TodayBookingsOf(QBTAppData::GetInstance()->GetMeetingList());
        // A checked-in booking counts as in progress here only at the head of today's list and
        // once its window has opened; otherwise it stays checked in.
        if (!list.empty() && MeetingListHelper::IsSameMeetingRecord(list.front(), booking) && d >= -before)
            return BookingInProgress;
        return BookingCheckedIn;
    }
    if (d < -before)
        return BookingUpcoming;
    return CanOfferCheckIn(booking) ? BookingCheckInOpen : BookingUpcoming;
}

// The answer holds for the whole stored list, not for the booking passed in. Bookings are counted
// by start: past the window, or inside it and either checked in or open. One must be open; after a
// past booking none may be checked in, and without a past one at most one may be. So past 0,
// checked 1, open 1 gives true, and past 1, checked 1, open 1 gives false.
bool QBVReserveMeeting::CanOfferCheckIn(MeetingItem /*booking*/) const
{
    const int64_t now = Now();
    const int64_t before = CheckInBeforeSeconds();
    const int64_t after = CheckInAfterSeconds();
    int past = 0;
    int checked = 0;
    int open = 0;
    for (const MeetingItem& booking : todayBookings) {
        const int64_t d = now - ParseTime(booking.startTime);
        if (d > after + kCheckInGraceSeconds)
            ++past;
        else if (d >= -before)
            ++(IsCheckedIn(booking) ? checked : open);
    }
    if (open == 0)
        return false;
    return past > 0 ? checked == 0 : checked < 2;
}

// Clamping cuts a booking that crosses midnight to the reference day. With a reference on 5 May,
// 14:30 that day gives 870, 23:00 on 4 May gives 0 and 01:00 on 6 May gives 1440.
int QBVReserveMeeting::MinuteOfDay(int64_t t) const
{
    if (t == -1)
        return -1;
    qbt::LocalTime local;
    int64_t day = 0;
    int64_t referenceDay = 0;
    if (!qbt::Clock::ToLocal(t, local) || !LocalDateKey(t, day))
        return -1;
    const int64_t reference = referenceTime.GetTime() == -1 ? Now() : referenceTime.GetTime();
    if (!LocalDateKey(reference, referenceDay))
        return -1;
    if (day < referenceDay)
        return 0;
    if (day > referenceDay)
        return kMinutesPerDay;
    return local.hour * 60 + local.minute;
}

// Built from calendar fields, not by adding seconds to midnight, so a day with a clock change
// still gives the wall-clock time asked for: minute 870 becomes 14:30. Values above 1440 count as
// 1440.
int64_t QBVReserveMeeting::TimeFromMinuteOfDay(int minute) const
{
    // The reference day, as every minute of the pages is measured against it: a page refreshed
    // before midnight and sent after it still books the day it showed.
    const int64_t reference = referenceTime.GetTime() == -1 ? Now() : referenceTime.GetTime();
    qbt::LocalTime day;
    if (!qbt::Clock::ToLocal(reference, day))
        return -1;
    qbt::LocalTime at;
    at.year = day.year;
    at.month = day.month;
    at.day = day.day;
    at.hour = minute / 60;
    at.minute = minute % 60;
    at.second = 0;
    if (minute >= kMinutesPerDay) {
        // Midnight at the end of the day is 00:00 of the next date, whatever its length.
        at.hour = 0;
        at.minute = 0;
        at.day += 1;
    }
    return qbt::Clock::FromLocal(at);
}

std::wstring QBVReserveMeeting::FormatMinuteOfDay(int minute) const
{
    return TimeFormatUtils::GetInstance()->FormatTimeOfDay(TimeFromMinuteOfDay(minute));
}

std::wstring QBVReserveMeeting::FormatIsoUtc(int64_t t)
{
    if (t == -1)
        return {};
    return Bsx::CTime(t).FormatGmt(L"%Y-%m-%dT%H:%M:%SZ");
}

int QBVReserveMeeting::RoundUpToStep(int value, int step)
{
    if (step <= 0 || value % step == 0)
        return value;
    // 31 with step 15 gives (2 + 1) * 15 = 45; 30 has already returned unchanged.
    return (value / step + 1) * step;
}

// Starts with one gap from now to midnight and lets the bookings cut it. From 600, a booking 660
// to 720 leaves 600-660 and 720-1440; another from 730 to 800 then leaves 800-1440 of the latter,
// as the 10 minutes before it are too short to keep. Once the clock has passed the reference day's
// midnight, now is 1440 and no gap comes back.
std::vector<MinuteRange> QBVReserveMeeting::ComputeFreeGaps() const
{
    const int nowMin = MinuteOfDay(Now());
    std::vector<MinuteRange> gaps;
    if (nowMin < 0 || kMinutesPerDay - nowMin < kMinimumDayLeftMinutes)
        return gaps;
    gaps.push_back({nowMin, kMinutesPerDay});
    for (const MeetingItem& booking : todayBookings) {
        if (IsWholeDay(booking))
            return {};
        const int64_t start = ParseTime(booking.startTime);
        const int64_t end = ParseTime(booking.endTime);
        if (start == -1 || end == -1)
            continue;
        const int bs = MinuteOfDay(start);
        int be = MinuteOfDay(end);
        if (be == 0)
            be = kMinutesPerDay;
        std::vector<MinuteRange> next;
        for (const MinuteRange& g : gaps) {
            // A booking that merely touches a gap leaves it whole.
            if (bs >= g.end || be <= g.start) {
                next.push_back(g);
                continue;
            }
            if (bs - g.start >= kMinimumGapMinutes && bs - nowMin >= kMinimumGapMinutes)
                next.push_back({g.start, bs});
            if (g.end - be >= kMinimumGapMinutes && g.end - nowMin >= kMinimumGapMinutes)
                next.push_back({be, g.end});
        }
        gaps = std::move(next);
    }
    std::sort(gaps.begin(), gaps.end(), [](const MinuteRange& a, const MinuteRange& b) { return a.start < b.start; });
    return gaps;
}

std::vector<std::wstring> QBVReserveMeeting::BuildHourLabels() const
{
    std::vector<std::wstring> labels;
    labels.reserve(25);
    for (int hour = 0; hour <= 24; ++hour)
        labels.push_back(FormatMinuteOfDay(hour * 60));
    return labels;
}

unsigned int QBVReserveMeeting::DeleteResultStringId(int code)
{
    switch (code) {
    case 1:
        return str::kTheBookingWasAlreadyEnded;
    case 2:
        return str::kThisBookingIsTheMeetingRunning;
    default:
        return str::kTheBookingCouldNotBeEnded;
    }
}

void QBVReserveMeeting::ShowDeleteCalendarResultTip(int code)
{
    DialogFactory::GetInstance()->ShowNormalTipDialog(kPanelReserveTipSeconds, false,
                                                      LoadStringFromRes(DeleteResultStringId(code)));
}
