// The next-meeting alert on the test clock: when it is raised, re-raised, started, dropped and
// cleared, and what its start and join do. The page, dialog and service steps are recorded fakes.

#include <gtest/gtest.h>

#include "clock/ManualClock.h"
#include "core/QBTAppData.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"

#include <string>
#include <vector>

namespace {

constexpr int64_t kNowMs = 1'767'261'600'000; // a whole minute, in the middle of a UTC day

using qbt_sdk::sim::IsoUtc;

class MeetingAlertMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.SetWallTimeMs(kNowMs);
        clock.SetTimeZone("UTC");
        MeetingAlertMgr::Actions a;
        a.isReadyForMeetingAlert = [this] { return ready; };
        a.mostTopPageType = [this] { return mostTop; };
        a.isCurrentPage = [this](PageType type) { return currentPage == type; };
        a.hideCurrentPage = [this] {
            ++hides;
            currentPage = PageType{3};
        };
        a.showPageOverCurrent = [this](PageType type) {
            ++shows;
            currentPage = type;
        };
        a.closeDialog = [this](DialogType type) { closedDialogs.push_back(type); };
        a.dismissMeetingAlert = [this] { ++dismissed; };
        a.isRoomBusy = [this] { return busy; };
        a.startBooking = [this](const MeetingItem& m) { started.push_back(m.meetingNumber); };
        a.joinScheduledMeeting = [this](const MeetingItem& m) { joined.push_back(m.meetingNumber); };
        Alerts()->SetActions(a);
    }
    void TearDown() override
    {
        MeetingAlertMgr::DestroyInstance();
        CalendarSettings::DestroyInstance();
        QBTAppData::DestroyInstance();
    }

    static MeetingAlertMgr* Alerts() { return MeetingAlertMgr::GetInstance(); }

    // A booking starting `startSeconds` from the first check (negative: already begun).
    static MeetingItem Booking(int64_t startSeconds, std::string number = "81234567890", int minutes = 30)
    {
        MeetingItem m;
        m.topic = "Design review";
        m.meetingNumber = std::move(number);
        m.startTime = IsoUtc(kNowMs + startSeconds * 1000);
        m.endTime = IsoUtc(kNowMs + startSeconds * 1000 + int64_t{minutes} * 60000);
        return m;
    }
    static void SetList(std::vector<MeetingItem> list) { QBTAppData::GetInstance()->SetMeetingList(list); }
    // Moves the wall clock to `seconds` after the first check and checks once.
    void CheckAt(int64_t seconds)
    {
        clock.SetWallTimeMs(kNowMs + seconds * 1000);
        Alerts()->ShowAlertPage();
    }
    [[nodiscard]] bool Live() const { return Alerts()->GetAlertMeeting().isActive; }
    // The user dismisses the page.
    void Dismiss()
    {
        if (currentPage == PageType{10})
            currentPage = PageType{3};
        Alerts()->HideAlertPage();
    }

    qbt::ManualClock clock;
    bool ready = true;
    bool busy = false;
    PageType mostTop = PageType::None;
    PageType currentPage = PageType::MainPage;
    int hides = 0;
    int shows = 0;
    int dismissed = 0;
    std::vector<DialogType> closedDialogs;
    std::vector<std::string> started;
    std::vector<std::string> joined;
};

TEST_F(MeetingAlertMgrTest, RaisedOnceTheStartIsWithinTheLeadTime)
{
    SetList({Booking(630)});
    CheckAt(0); // 10 min 30 s ahead: not yet
    EXPECT_FALSE(Live());
    EXPECT_EQ(shows, 0);
    CheckAt(60); // 9 min 30 s ahead
    EXPECT_TRUE(Live());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(currentPage, PageType{10});
    EXPECT_EQ(closedDialogs, std::vector<DialogType>{DialogType{30}});
    // A live alert that needs no change stops the next check early.
    CheckAt(120);
    EXPECT_EQ(shows, 1);
}

TEST_F(MeetingAlertMgrTest, DismissedAlertReturnsInTheLastMinuteOnlyOnce)
{
    SetList({Booking(300)});
    CheckAt(0);
    ASSERT_TRUE(Live());
    Dismiss();
    EXPECT_FALSE(Live());
    EXPECT_EQ(dismissed, 1);
    CheckAt(120); // 3 minutes ahead: stays dismissed
    EXPECT_FALSE(Live());
    CheckAt(250); // 50 s ahead: back, in its last-minute form
    ASSERT_TRUE(Live());
    EXPECT_TRUE(Alerts()->GetAlertMeeting().isLastMinute);
    EXPECT_EQ(shows, 2);
    Dismiss();
    CheckAt(310); // started 10 s ago: dismissed after its last-minute return, so it stays away
    EXPECT_FALSE(Live());
    EXPECT_EQ(shows, 2);
}

TEST_F(MeetingAlertMgrTest, LiveAlertTurnsIntoItsStartedFormWithoutBeingDismissed)
{
    SetList({Booking(120)});
    CheckAt(0);
    ASSERT_TRUE(Live());
    EXPECT_EQ(Alerts()->IsAlertMeetingStarted(), 0);
    CheckAt(150); // 30 s after the start
    EXPECT_TRUE(Live());
    EXPECT_EQ(Alerts()->IsAlertMeetingStarted(), 1);
    EXPECT_EQ(Alerts()->IsAlertAfterStart(), 1);
    EXPECT_EQ(shows, 2); // shown again in its started state
}

TEST_F(MeetingAlertMgrTest, EdgesOfTheStartAndTheTail)
{
    // First seen three minutes after its start (tail ten minutes): a started alert at once.
    SetList({Booking(-180)});
    CheckAt(0);
    EXPECT_TRUE(Live());
    EXPECT_EQ(Alerts()->IsAlertMeetingStarted(), 1);

    // Between the tail and the tail plus a minute: the live alert is cleared and the entry goes.
    CheckAt(440); // 620 s after the start
    EXPECT_FALSE(Live());
    EXPECT_GE(dismissed, 1);
    EXPECT_TRUE(Alerts()->GetAlerts().empty());

    // Further in the past: skipped, nothing new.
    const int showsBefore = shows;
    CheckAt(1000);
    EXPECT_EQ(shows, showsBefore);
}

TEST_F(MeetingAlertMgrTest, WhichBookingsNeverAlert)
{
    struct Case {
        const char* name;
        MeetingItem booking;
        bool disableAlert;
        bool autoStart;
        bool alerts;
    };
    MeetingItem instant = Booking(120);
    instant.topic = "Instant Meeting";
    MeetingItem overnight = Booking(120, "81234567890", 60 * 24); // ends on a later day, not from midnight
    MeetingItem unjoinable = Booking(120, "4417");                // nothing to join, and check-in is off
    MeetingItem checkedIn = Booking(120);
    checkedIn.checkInStatus = "1"; // checked in, yet it has a number to start: still alerted
    MeetingItem checkedInUnjoinable = Booking(120, "4417");
    checkedInUnjoinable.checkInStatus = "1";
    const Case cases[] = {
        {"plain", Booking(120), false, false, true},
        {"alerts off", Booking(120), true, false, false},
        {"alerts off, auto start on", Booking(120), true, true, true},
        {"instant meeting", instant, false, false, false},
        {"ends on a later day", overnight, false, false, true},
        {"nothing to join", unjoinable, false, false, false},
        {"checked in with a number", checkedIn, false, false, true},
        {"checked in, nothing to join", checkedInUnjoinable, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingAlertMgr::DestroyInstance();
        SetUp();
        LoginInfo login;
        login.disableNextMeetingAlert = c.disableAlert;
        login.autoStartScheduleMeeting = c.autoStart;
        QBTAppData::GetInstance()->SetLoginInfo(login);
        SetList({c.booking});
        CheckAt(0);
        EXPECT_EQ(Live(), c.alerts);
    }
}

// Late bookings that cross or end at the room's midnight are alerted as any other; only one from
// local midnight to local midnight counts as the whole day and is passed over.
TEST_F(MeetingAlertMgrTest, BookingsAtMidnightAreAlertedUnlessTheyFillTheDay)
{
    constexpr int64_t kHourMs = 3'600'000;
    constexpr int64_t kUtcMidnightMs = 1'767'312'000'000; // 2 January 2026, 00:00 UTC
    struct Case {
        const char* zone;
        int64_t utcOffsetMs; // local = UTC + offset, in January
        const char* name;
        int64_t startFromMidnightMs, endFromMidnightMs;
        bool alerts;
    } cases[] = {
        {"UTC", 0, "23:00-24:00", -kHourMs, 0, true},
        {"UTC", 0, "22:00-01:00", -2 * kHourMs, kHourMs, true},
        {"UTC", 0, "00:00-24:00", 0, 24 * kHourMs, false},
        {"America/New_York", -5 * kHourMs, "23:00-24:00", -kHourMs, 0, true},
        {"America/New_York", -5 * kHourMs, "22:00-01:00", -2 * kHourMs, kHourMs, true},
        {"America/New_York", -5 * kHourMs, "00:00-24:00", 0, 24 * kHourMs, false},
        // UTC's midnights are 19:00 in New York: an ordinary booking there.
        {"America/New_York", 0, "UTC's 00:00-24:00", 0, 24 * kHourMs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.name);
        MeetingAlertMgr::DestroyInstance();
        SetUp();
        clock.SetTimeZone(c.zone);
        const int64_t midnight = kUtcMidnightMs - c.utcOffsetMs;
        MeetingItem m;
        m.topic = "Late call";
        m.meetingNumber = "81234567890";
        m.startTime = IsoUtc(midnight + c.startFromMidnightMs);
        m.endTime = IsoUtc(midnight + c.endFromMidnightMs);
        SetList({m});
        clock.SetWallTimeMs(midnight + c.startFromMidnightMs - 120'000); // two minutes before the start
        Alerts()->ShowAlertPage();
        EXPECT_EQ(Live(), c.alerts);
    }
}

TEST_F(MeetingAlertMgrTest, NothingWhileTheRoomIsNotReady)
{
    ready = false;
    SetList({Booking(120)});
    CheckAt(0);
    EXPECT_FALSE(Live());
}

TEST_F(MeetingAlertMgrTest, OverAnInvitationThePageIsShownWithoutClosingDialogs)
{
    mostTop = PageType{16};
    SetList({Booking(120)});
    CheckAt(0);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(closedDialogs.empty());
}

TEST_F(MeetingAlertMgrTest, ANewListDropsTheAlertOfABookingThatVanishedOrGotCheckedIn)
{
    CalendarSettings::GetInstance()->checkInEnabled = true;
    MeetingItem checkIn = Booking(120, "4417");
    SetList({checkIn});
    CheckAt(0);
    ASSERT_TRUE(Live()); // a booking to check in to
    MeetingItem after = checkIn;
    after.checkInStatus = "1";
    currentPage = PageType{10};
    Alerts()->UpdateMeetingList({after});
    EXPECT_FALSE(Live());
    EXPECT_EQ(currentPage, PageType{3});
    EXPECT_EQ(dismissed, 1);

    SetList({Booking(120)});
    CheckAt(10);
    ASSERT_TRUE(Live());
    Alerts()->UpdateMeetingList({});
    EXPECT_FALSE(Live());
    EXPECT_TRUE(Alerts()->GetAlerts().empty() || !Alerts()->GetAlerts().front().isActive);
}

TEST_F(MeetingAlertMgrTest, StartStartsWhatTheListStartsAlsoForALinkName)
{
    struct Case {
        const char* number;
        bool starts;
    };
    const Case cases[] = {{"81234567890", true}, {"dana.reyes", true}, {"4417", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        started.clear();
        MeetingAlertMgr::DestroyInstance();
        SetUp();
        CalendarSettings::GetInstance()->checkInEnabled = true; // so a short number is alerted
        SetList({Booking(120, c.number)});
        CheckAt(0);
        ASSERT_TRUE(Live());
        Alerts()->StartAlertMeeting();
        EXPECT_FALSE(Live());
        EXPECT_EQ(started.size(), c.starts ? 1u : 0u);
    }
}

TEST_F(MeetingAlertMgrTest, JoinChecksTheRoomInAndSharingClearsTheAlert)
{
    SetList({Booking(120)});
    CheckAt(0);
    Alerts()->JoinAlertMeeting();
    EXPECT_EQ(joined, std::vector<std::string>{"81234567890"});
    EXPECT_FALSE(Live());

    MeetingAlertMgr::DestroyInstance();
    SetUp();
    SetList({Booking(120)});
    CheckAt(0);
    SharingStatus sharing;
    sharing.isAirHostClientConnected = true;
    Alerts()->OnAirPlayStatusChanged(sharing);
    EXPECT_FALSE(Live());
}

TEST_F(MeetingAlertMgrTest, ABookingWithAnUnreadableTimeIsPassedOver)
{
    MeetingItem bad = Booking(120);
    bad.startTime = "tomorrow-ish";
    SetList({bad, Booking(200)});
    CheckAt(0);
    ASSERT_TRUE(Live());
    EXPECT_EQ(Alerts()->GetAlertMeeting().meeting.startTime, Booking(200).startTime);
}

TEST_F(MeetingAlertMgrTest, StartAndStopArmAndClear)
{
    SetList({Booking(120)});
    Alerts()->Start();
    EXPECT_TRUE(Alerts()->IsStarted());
    CheckAt(0);
    EXPECT_TRUE(Live());
    Alerts()->Stop();
    EXPECT_FALSE(Alerts()->IsStarted());
    EXPECT_FALSE(Live());
}

} // namespace
