/*
 * Runs the reservation list's model under a manual clock in Berlin time and checks its minute
 * arithmetic, free gaps, booking states, check-in offer and texts. The fixture destroys the shared
 * instances before and after a test, and At moves the clock and the model's reference time
 * together. Bookings reach the model in two ways: SetBookings sends them through the refresh that
 * filters them, while a direct write to todayBookings gives a computation exactly the list in the
 * table.
 */
#include "PanelTestSupport.h"

#include <vector>

namespace {

using namespace panel_test;

// Adds nothing to the base; the type only gives these tests a suite name of their own.
class ReservationListTest : public PanelClockTest {};

TEST_F(ReservationListTest, RoundsUpToTheStep)
{
    struct Case {
        int value, step, expected;
    } cases[] = {{600, 5, 600}, {601, 5, 605}, {604, 5, 605}, {631, 30, 660}, {630, 30, 630}, {0, 5, 0}};
    // A multiple of the step stays as it is and anything above it goes up to the next: 601 with
    // step 5 gives 605, 631 with step 30 gives 660.
    for (const Case& c : cases)
        EXPECT_EQ(QBVReserveMeeting::RoundUpToStep(c.value, c.step), c.expected) << c.value << " / " << c.step;
}

TEST_F(ReservationListTest, MinuteOfDayAgainstTheReferenceDate)
{
    // Minutes are held to the day of the reference time: 09:47:59 is 9 * 60 + 47 = 587, an earlier
    // date gives 0 and a later one 1440. The time -1 comes back as -1, so it cannot be mistaken
    // for midnight.
    At(Local(2024, 5, 31, 10, 0));
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    struct Case {
        int64_t t;
        int expected;
    } cases[] = {
        {Local(2024, 5, 31, 9, 47, 59), 587}, // seconds dropped
        {Local(2024, 5, 30, 23, 59), 0},      // earlier date
        {Local(2024, 6, 1, 0, 10), 1440},     // later date, also across the month
        {Local(2024, 5, 31, 0, 0), 0},        {-1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->MinuteOfDay(c.t), c.expected) << c.t;
}

TEST_F(ReservationListTest, FreeGapsOfTheDay)
{
    struct Case {
        const char* name;
        int hour, minute;
        std::vector<MeetingItem> bookings;
        std::vector<MinuteRange> expected;
    };
    const auto at = [](int h, int m) { return Local(2024, 5, 31, h, m); };
    // Gaps start at the current minute and are cut by the bookings. In the last row 09:00-10:00
    // and 14:00-15:00 are 540-600 and 840-900, so from 480 on there remain 480-540, 600-840 and
    // 900-1440; the booking without readable times takes up nothing.
    const std::vector<Case> cases = {
        {"25 minutes left: nothing", 23, 35, {}, {}},
        {"30 minutes left: the rest of the day", 23, 30, {}, {{1410, 1440}}},
        {"a 10-minute piece before a booking is dropped", 9, 50, {Booking("A", at(10, 0), at(11, 0))}, {{660, 1440}}},
        {"a booking that has ended leaves the day whole", 10, 40, {Booking("A", at(10, 0), at(10, 30))}, {{640, 1440}}},
        {"ten minutes after the last booking are too short",
         20,
         0,
         {Booking("A", at(21, 0), at(23, 50))},
         {{1200, 1260}}},
        {"a whole-day booking leaves nothing", 8, 0, {Booking("A", at(9, 0), at(10, 0)), WholeDay("Offsite")}, {}},
        {"unsorted bookings give sorted gaps",
         8,
         0,
         {Booking("B", at(14, 0), at(15, 0)), Booking("A", at(9, 0), at(10, 0)), Booking("X", -1, -1)},
         {{480, 540}, {600, 840}, {900, 1440}}},
    };
    for (const Case& c : cases) {
        At(at(c.hour, c.minute));
        // Written directly because SetBookings would drop ended and unparseable bookings first,
        // and the rows about them would then test an emptier list.
        QBVReserveMeeting::GetInstance()->todayBookings = c.bookings;
        EXPECT_EQ(QBVReserveMeeting::GetInstance()->ComputeFreeGaps(), c.expected) << c.name;
    }
}

TEST_F(ReservationListTest, KeepsBookingsThatHaveNotEnded)
{
    const int64_t now = Local(2024, 5, 31, 10, 0);
    At(now);
    // An end one second in the past is enough to drop a booking, and so is a start that cannot be
    // read, even with an end still ahead. A booking with no times at all counts as the whole day
    // and stays.
    SetBookings({Booking("running", now - 3600, now + 300), Booking("ended", now - 3600, now - 1),
                 Booking("unparseable", -1, now + 600), WholeDay("all day")});
    const std::vector<MeetingItem> kept = QBVReserveMeeting::GetInstance()->todayBookings;
    // Fatal on a wrong size, because the next lines index the list.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].topic, "running");
    EXPECT_EQ(kept[1].topic, "all day");
}

TEST_F(ReservationListTest, BookingStatesAndCheckInWindows)
{
    const int64_t now = Local(2024, 5, 31, 10, 0);
    struct Case {
        const char* name;
        // The rows close in on both ends of the check-in window: it opens between 11 and 9 minutes
        // before the start and closes between 10:59 and 11:01 after it.
        int64_t startOffset; // seconds from now
        bool checkedIn;
        bool rules;
        BookingState expected;
    } cases[] = {
        {"starts in 11 minutes", 11 * 60, false, true, BookingUpcoming},
        {"starts in 9 minutes", 9 * 60, false, true, BookingCheckInOpen},
        {"started 10:59 ago, not checked in", -(10 * 60 + 59), false, true, BookingCheckInOpen},
        {"started 11:01 ago", -(11 * 60 + 1), false, true, BookingInProgress},
        {"checked in and first in the list", 5 * 60, true, true, BookingInProgress},
        {"no rules, running", -60, false, false, BookingInProgress},
        {"no rules, upcoming", 60, false, false, BookingUpcoming},
    };
    for (const Case& c : cases) {
        // Both instances are made anew for each row, since the login switched by CheckInRulesOn
        // would otherwise carry over into the rows without rules. At has to follow, because it
        // sets the reference time on the new model.
        QBTAppData::DestroyInstance();
        QBVReserveMeeting::DestroyInstance();
        At(now);
        if (c.rules)
            CheckInRulesOn();
        const MeetingItem booking = Booking(c.name, now + c.startOffset, now + c.startOffset + 3600, c.checkedIn);
        // The booking is alone in the list and therefore first, which the checked-in row depends
        // on to be in progress.
        SetBookings({booking});
        EXPECT_EQ(QBVReserveMeeting::GetInstance()->GetBookingState(booking), c.expected) << c.name;
    }
}

TEST_F(ReservationListTest, CheckedInBookingNotFirstIsCheckedIn)
{
    const int64_t now = Local(2024, 5, 31, 10, 0);
    At(now);
    CheckInRulesOn();
    const MeetingItem first = Booking("first", now + 120, now + 1800);
    // Checked in like the row of the previous test, but with another booking ahead of it, so the
    // state stops at checked in.
    const MeetingItem second = Booking("second", now + 300, now + 3600, true);
    SetBookings({first, second});
    EXPECT_EQ(QBVReserveMeeting::GetInstance()->GetBookingState(second), BookingCheckedIn);
    // A whole-day booking has no start to measure a window from and counts as running, even though
    // it is not in the list set above.
    EXPECT_EQ(QBVReserveMeeting::GetInstance()->GetBookingState(WholeDay("all day")), BookingInProgress);
}

TEST_F(ReservationListTest, CheckInOfferedByTheWindowCounts)
{
    const int64_t now = Local(2024, 5, 31, 10, 0);
    struct Case {
        const char* name;
        // One checked-in booking still leaves room for an offer, two do not. In the last row a
        // booking that began an hour ago, past its window, is added beside the open and the
        // checked-in one, and that also ends the offer.
        std::vector<MeetingItem> bookings;
        bool expected;
    } cases[] = {
        {"nothing open", {Booking("later", now + 3600, now + 7200)}, false},
        {"one open", {Booking("open", now + 60, now + 1800)}, true},
        {"open beside one checked in",
         {Booking("a", now + 60, now + 1800), Booking("b", now - 60, now + 600, true)},
         true},
        {"open beside two checked in",
         {Booking("a", now + 60, now + 1800), Booking("b", now - 60, now + 600, true),
          Booking("c", now - 120, now + 600, true)},
         false},
        {"a past one and one checked in",
         {Booking("p", now - 3600, now + 60), Booking("a", now + 60, now + 900),
          Booking("b", now - 60, now + 600, true)},
         false},
    };
    for (const Case& c : cases) {
        At(now);
        QBVReserveMeeting::GetInstance()->todayBookings = c.bookings;
        EXPECT_EQ(QBVReserveMeeting::GetInstance()->CanOfferCheckIn({}), c.expected) << c.name;
    }
}

// A page refreshed before midnight and sent after it books the day it showed.
TEST_F(ReservationListTest, TimeFromMinuteUsesTheReferenceDay)
{
    QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    model->referenceTime = Bsx::CTime(Local(2024, 5, 31, 23, 50));
    // The clock alone is moved past midnight, which At could not do. If the minutes were counted
    // from the clock's day, 1430 would land on 1 June.
    clock->SetWallTimeMs(Local(2024, 6, 1, 0, 5) * 1000);
    EXPECT_EQ(model->TimeFromMinuteOfDay(1430), Local(2024, 5, 31, 23, 50));
    EXPECT_EQ(model->TimeFromMinuteOfDay(1440), Local(2024, 6, 1, 0, 0));
}

TEST_F(ReservationListTest, DaylightSavingDay)
{
    // 31 March 2024 in Berlin has 23 hours: 02:00 is followed by 03:00.
    QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    At(Local(2024, 3, 31, 1, 30));
    // Minute 180 is 03:00 on the wall, already summer time, hence 01:00 UTC. Adding 180 minutes to
    // local midnight, 23:00 UTC the day before, would give 02:00 UTC, an hour late.
    EXPECT_EQ(QBVReserveMeeting::FormatIsoUtc(model->TimeFromMinuteOfDay(180)), L"2024-03-31T01:00:00Z");
    EXPECT_EQ(QBVReserveMeeting::FormatIsoUtc(model->TimeFromMinuteOfDay(1440)), L"2024-03-31T22:00:00Z");
    // 03:30 is minute 210 by the wall clock, although only 150 minutes have passed since midnight.
    EXPECT_EQ(model->MinuteOfDay(Local(2024, 3, 31, 3, 30)), 210);
    // The gap runs to the end of the local day, whatever its length.
    EXPECT_EQ(model->ComputeFreeGaps(), (std::vector<MinuteRange>{{90, 1440}}));
}

TEST_F(ReservationListTest, IsoTextsAndResultTips)
{
    EXPECT_EQ(QBVReserveMeeting::FormatIsoUtc(1714993800), L"2024-05-06T11:10:00Z");
    EXPECT_EQ(QBVReserveMeeting::FormatIsoUtc(-1), L"");
    // Codes outside 0 to 2 fall back to the text of code 0.
    struct Case {
        int code;
        unsigned int id;
    } cases[] = {{0, 2156}, {1, 2157}, {2, 2158}, {3, 2156}, {-1, 2156}};
    for (const Case& c : cases)
        EXPECT_EQ(QBVReserveMeeting::DeleteResultStringId(c.code), c.id) << c.code;
}

TEST_F(ReservationListTest, HourLabelsEndAtMidnight)
{
    At(Local(2024, 5, 31, 10, 0));
    const std::vector<std::wstring> labels = QBVReserveMeeting::GetInstance()->BuildHourLabels();
    // Midnight stands at both ends of the day, so 24 hours need 25 labels and the first equals the
    // last.
    ASSERT_EQ(labels.size(), 25u);
    EXPECT_EQ(labels.front(), labels.back());
    EXPECT_NE(labels[0], labels[1]);
}

} // namespace
