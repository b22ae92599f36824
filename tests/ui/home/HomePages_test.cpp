// The home pages in the whole program, headless on the simulated room and the test clock, driven
// by touches: the main page and its tabs, the meeting list, the meeting alert, the invitations,
// the lost-network and cannot-connect pages and the quiet window's cover.

#include "support/app/RoomAppFixture.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/BookingActions.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/AvatarUI.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PictureWorker.h"
#include "ui/pages/home/ConnectZeradFailed.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/home/MeetingAlert.h"
#include "ui/pages/home/MeetingList.h"
#include "ui/pages/home/ReceiveRoomInvitation.h"
#include "ui/pages/home/ReceiveRoomInvitationItem.h"
#include "ui/pages/settings/SettingsMainPage.h"

#include <functional>
#include <string>
#include <vector>

namespace {

namespace K = QBTKeyConstants;

// Today's calendar of the room: one booking of every kind the list tells apart, and one that is
// due within the lead time (the alert), relative to the moment the room connects.
std::string Scenario(const std::string& home, const std::string& more = "")
{
    return R"json({
  "account": {"email": "room-admin@example.invalid", "password": "sim-test-password"},
  "displayVersion": "1.0.0",
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "bookings": [
    {"topic": "Quarterly review (ended)", "meetingNumber": "83456789012", "organizerName": "Priya Nair",
     "startOffsetMinutes": -150, "durationMinutes": 60},
    {"topic": "Morning stand-up", "meetingNumber": "81234567890", "organizerName": "Dana Reyes",
     "startOffsetMinutes": -20, "durationMinutes": 45},
    {"topic": "Vendor sync", "meetingNumber": "", "organizerName": "Alex Moreau", "startOffsetMinutes": 30,
     "provider": 4, "joinText": "https://meet.example.invalid/l/482913", "dialInNumber": "+14155550123",
     "dialInSuffix": ",,482913#"},
    {"topic": "", "meetingNumber": "", "organizerEmail": "jules.harris@example.invalid", "startOffsetMinutes": 200,
     "private": true},
    {"topic": "Office hours", "meetingNumber": "dana.reyes", "organizerName": "Dana Reyes",
     "startOffsetMinutes": 240, "durationMinutes": 60}
  ],
  "home": )json" +
           home + more + "}";
}

const char* const kHome = R"json({
    "bookings": [
      {"topic": "Facilities walk-through", "meetingNumber": "4417", "organizerName": "Chris Evans",
       "startOffsetMinutes": 6, "roomRole": "owner"},
      {"topic": "Client pitch: the new meeting rooms for the whole third floor and the lobby", "meetingNumber": "86420135790",
       "organizerName": "Sam Okafor", "startOffsetMinutes": 12, "durationMinutes": 30}
    ],
    "supportEmail": "it-help@example.invalid",
    "supportPhone": "+1 415 555 0100",
    "roomAddress": "tcp|pkg|rlb://127.0.0.1:9086"
  })json";

class HomeAppTest : public RoomAppTest {
protected:
    // Monday 15 June 2026, 09:00:10.5 UTC.
    static constexpr int64_t kMonday0900Ms = 1781514010500;

    explicit HomeAppTest(const std::string& home = kHome, const std::string& more = "")
    {
        startSignedOut = false;
        scenarioJson = Scenario(home, more);
    }

    // Bookings are placed from the clock, and the alert checks them once a minute: a fixed day,
    // hour and second keep where a check falls within a minute the same on every run (from some
    // real start seconds a check met a booking on a minute's very edge).
    void SetUp() override
    {
        RoomAppTest::SetUp();
        clock->SetTimeZone("UTC");
        clock->SetWallTimeMs(kMonday0900Ms);
    }

    void TearDown() override
    {
        RoomAppTest::TearDown();
        // The process-wide helpers the home pages use start afresh for the next test.
        ResetProgramHelpers();
        CurrentHomeTab = HomeTabNone;
    }

    // The account signs in, the room is chosen, its application connects.
    // The meeting list is opened afterwards unless asked not to (the first show lands on meet
    // now: the room's calendar arrives only after the sign-in's notification).
    void SignIn(bool openMeetingList = true, int pumps = 60)
    {
        ASSERT_TRUE(SignInWithTestAccount(pumps));
        if (openMeetingList && CurrentPage() == PageType::MainPage && Find(L"MainPage_MeetList_Button")) {
            ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
        }
    }

    [[nodiscard]] MainPage* Main() const
    {
        return dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
    }
    [[nodiscard]] MeetingList* List() const
    {
        MainPage* main = Main();
        return main ? dynamic_cast<MeetingList*>(main->GetSubPage(HomeSubPage::MeetingList)) : nullptr;
    }
    [[nodiscard]] DuiLib::CListUI* Rows() const
    {
        return dynamic_cast<DuiLib::CListUI*>(Find(L"MeetingList_MeetingList_List"));
    }
    [[nodiscard]] std::wstring TextOf(const wchar_t* name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetText() : std::wstring();
    }
    // The row whose booking has this topic, -1 when none.
    [[nodiscard]] int RowOf(const std::string& topic) const
    {
        MeetingList* list = List();
        if (!list)
            return -1;
        const auto& kept = list->GetKeptMeetings();
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i].topic == topic)
                return static_cast<int>(i);
        return -1;
    }
    void TapRow(int index)
    {
        DuiLib::CListUI* rows = Rows();
        ASSERT_NE(rows, nullptr);
        ASSERT_LT(index, rows->GetCount());
        rows->EnsureVisible(index);
        ASSERT_TRUE(TapControl(rows->GetItemAt(index)));
    }
    // Moves on minute by minute until the page is current, at most `minutes` times.
    bool WaitForPage(PageType type, int minutes)
    {
        for (int i = 0; i < minutes && CurrentPage() != type; ++i)
            AdvanceMs(60000);
        return CurrentPage() == type;
    }
};

// ----- Main page and tabs ----------------------------------------------------------------------

TEST_F(HomeAppTest, ASignedInStartShowsTodaysMeetingsOnTheMeetingListTab)
{
    SignIn(false);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    // Nothing was stored when the sign-in reported back, so the first show is meet now; the
    // calendar that comes afterwards does not move the page away from it.
    EXPECT_EQ(CurrentHomeTab, HomeTabMeetNow);
    ASSERT_FALSE(Store()->GetUpcomingMeetingList().empty());
    SavePicture("home_main_first_show");
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    EXPECT_EQ(CurrentHomeTab, HomeTabMeetingList);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->IsVisible());
    // The ended booking is not listed; every other one is, in calendar order.
    ASSERT_NE(Rows(), nullptr);
    EXPECT_EQ(Rows()->GetCount(), static_cast<int>(Store()->GetUpcomingMeetingList().size()));
    EXPECT_EQ(RowOf("Quarterly review (ended)"), -1);
    EXPECT_GE(RowOf("Office hours"), 0);
    EXPECT_FALSE(TextOf(L"MeetingList_MeetingListToday_Label").empty());
    SavePicture("home_meeting_list_full");
}

TEST_F(HomeAppTest, TabsSwitchAndTheServiceHearsWhichTabIsShown)
{
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    EXPECT_EQ(CurrentHomeTab, HomeTabJoin);
    EXPECT_FALSE(List()->IsVisible());
    ASSERT_FALSE(Room().Home().tabReports.empty());
    EXPECT_EQ(Room().Home().tabReports.back().homeTab, HomeTabJoin);
    EXPECT_TRUE(Room().Home().tabReports.back().userChose);

    // The settings tab shows the settings page itself.
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    EXPECT_EQ(CurrentHomeTab, HomeTabSettings);
    ASSERT_NE(Main()->GetVisibleSubPage(), nullptr);
    EXPECT_NE(dynamic_cast<SettingsMainPage*>(Main()->GetVisibleSubPage()), nullptr);
    EXPECT_TRUE(Room().Home().tabReports.back().userChose);
    EXPECT_EQ(Room().Home().tabReports.back().homeTab, HomeTabSettings);
    SavePicture("home_tab_settings");

    // The tab already shown: nothing recreated, nothing reported.
    const size_t reports = Room().Home().tabReports.size();
    DuiLib::CControlUI* page = Main()->GetVisibleSubPage();
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    EXPECT_EQ(Main()->GetVisibleSubPage(), page);
    EXPECT_EQ(Room().Home().tabReports.size(), reports);

    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    EXPECT_TRUE(List()->IsVisible());
}

// The default tab is chosen at the sign-in's answer, at a change of join-only mode and at the
// idle return only: the calendar arriving or changing afterwards leaves the tab shown alone, so a
// tap in the moment after a sign-in lands where the finger meant it to.
TEST_F(HomeAppTest, TheCalendarComingLaterLeavesTheShownTabAlone)
{
    SignIn(false);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_EQ(Main()->GetDisplayedTab(), HomeTabMeetNow);
    AdvanceMs(5000);
    ASSERT_FALSE(Store()->GetUpcomingMeetingList().empty()) << "the calendar is here";
    EXPECT_EQ(CurrentHomeTab, HomeTabMeetNow);
    EXPECT_EQ(Main()->GetDisplayedTab(), HomeTabMeetNow);
    EXPECT_TRUE(Main()->GetSubPage(HomeSubPage::MeetNow)->IsVisible());

    // Meet now chosen by a tap, the page covered and shown again, then the calendar changes.
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    Main()->SetVisible(false);
    Main()->SetVisible(true);
    Settle();
    ASSERT_EQ(Main()->GetDisplayedTab(), HomeTabMeetNow);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::MeetingListUpdated, 0, 0);
    Settle();
    EXPECT_EQ(CurrentHomeTab, HomeTabMeetNow);
    EXPECT_EQ(Main()->GetDisplayedTab(), HomeTabMeetNow);
}

class QuietCalendarTest : public HomeAppTest {
protected:
    QuietCalendarTest() : HomeAppTest("{}") {}
};

TEST_F(QuietCalendarTest, TenMinutesAfterTheLastTapThePageGoesBackToItsDefaultTab)
{
    SignIn();
    Store()->SetBoolValue(true, K::Key_ConnectionVerified);
    ASSERT_TRUE(Tap(L"MainPage_Phone_Button"));
    AdvanceMs(5 * 60000);
    EXPECT_EQ(CurrentHomeTab, HomeTabPhone);
    // An open dialog postpones it.
    DialogFactory::GetInstance()->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true},
                                             L"closed");
    AdvanceMs(6 * 60000);
    EXPECT_EQ(CurrentHomeTab, HomeTabPhone);
    DialogFactory::GetInstance()->CloseDialog(DialogType::ConnectionClosed);
    AdvanceMs(60000);
    EXPECT_EQ(CurrentHomeTab, HomeTabMeetingList);
    ASSERT_FALSE(Room().Home().tabReports.empty());
    EXPECT_FALSE(Room().Home().tabReports.back().userChose);
}

// Tab rules by the sign-in record's flags and join-only mode, from a page shown again.
TEST_F(HomeAppTest, TabRules)
{
    SignIn();
    ASSERT_NE(Main(), nullptr);
    struct Case {
        const char* name;
        bool hidesMeeting;
        bool hidesCalling;
        bool joinOnly;
        HomeTab start;
        HomeTab expected;
        bool meetNowShown, listShown, phoneShown;
    };
    const Case cases[] = {
        {"no flags, meeting list", false, false, false, HomeTabMeetingList, HomeTabMeetingList, true, true, true},
        {"meeting tabs hidden", true, false, false, HomeTabMeetingList, HomeTabJoin, false, false, true},
        {"calling tabs hidden", false, true, false, HomeTabPhone, HomeTabJoin, false, true, false},
        {"both hidden", true, true, false, HomeTabMeetNow, HomeTabJoin, false, false, false},
        {"join-only mode", false, false, true, HomeTabSettings, HomeTabMeetNow, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginInfo login = Store()->GetLoginInfo();
        HomeLoginFields::SetTabFlags(login, c.hidesMeeting, c.hidesCalling);
        Store()->SetLoginInfo(login);
        Store()->SetBoolValue(c.joinOnly, K::Key_IsJoinOnlyMode);
        CurrentHomeTab = c.start;
        Main()->SetVisible(false);
        Main()->SetVisible(true);
        Settle();
        EXPECT_EQ(CurrentHomeTab, c.expected);
        EXPECT_EQ(Find(L"MainPage_MeetNow_Button") != nullptr, c.meetNowShown);
        EXPECT_EQ(Find(L"MainPage_MeetList_Button") != nullptr, c.listShown);
        EXPECT_EQ(Find(L"MainPage_Phone_Button") != nullptr, c.phoneShown);
        if (c.joinOnly) {
            // The sign-in entrance stands in for the account tabs; no report in this mode.
            EXPECT_NE(Main()->GetSubPage(HomeSubPage::LoginEntrance), nullptr);
            EXPECT_TRUE(Main()->GetSubPage(HomeSubPage::LoginEntrance)->IsVisible());
        }
    }
    SavePicture("home_tabs_join_only");
}

// ----- Meeting list ----------------------------------------------------------------------------

TEST_F(HomeAppTest, ATappedRowShowsItsDetails)
{
    SignIn();
    const int row = RowOf("Office hours");
    ASSERT_GE(row, 0);
    TapRow(row);
    EXPECT_EQ(List()->GetSelectedIndex(), row);
    EXPECT_EQ(TextOf(L"MeetingList_MeetingDetialTopic_Text"), L"Office hours");
    EXPECT_NE(TextOf(L"MeetingList_MeetingDetialCreator_Text").find(L"Dana Reyes"), std::wstring::npos);
    EXPECT_NE(Find(L"MeetingList_MeetingDetialButton_Button"), nullptr);
    SavePicture("home_meeting_details_link_name");
    // By keys: Tab from the row reaches the details, spoken whole, then their button; Shift+Tab
    // goes back to the row.
    DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
    manager->SetFocus(Rows()->GetItemAt(row));
    TypeKey(VK_TAB);
    DuiLib::CControlUI* details = Find(L"MeetingList_MeetingDetialTopic_Text");
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(manager->GetFocus(), details) << Bsx::WideToUtf8(manager->GetFocus()->GetName());
    const std::wstring spoken = details->GetAccProxyObject()->GetAccName();
    EXPECT_NE(spoken.find(L"Office hours"), std::wstring::npos) << Bsx::WideToUtf8(spoken);
    EXPECT_NE(spoken.find(L"Dana Reyes"), std::wstring::npos) << Bsx::WideToUtf8(spoken);
    EXPECT_NE(details->GetAccProxyObject()->GetAccRole(), kQAccRoleGrouping);
    TypeKey(VK_TAB);
    EXPECT_EQ(manager->GetFocus(), Find(L"MeetingList_MeetingDetialButton_Button"));
    TypeKey(VK_TAB, true);
    TypeKey(VK_TAB, true);
    EXPECT_EQ(manager->GetFocus(), Rows()->GetItemAt(row)) << "the list's current row is " << Rows()->GetCurSel();

    // Another service's meeting names that service.
    TapRow(RowOf("Vendor sync"));
    EXPECT_NE(Find(L"MeetingList_MeetingDetialServerName_Text"), nullptr);
    // A drag is not a tap.
    const int before = List()->GetSelectedIndex();
    DuiLib::CControlUI* other = Rows()->GetItemAt(RowOf("Office hours"));
    const RECT r = other->GetPos();
    Drag({r.left + 100, r.top + 30}, {r.left + 100, r.top + 60});
    EXPECT_EQ(List()->GetSelectedIndex(), before);
}

TEST_F(HomeAppTest, ABookingWithNothingToStartShowsNoEmptyButton)
{
    SignIn();
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    // The private booking without a number has nothing to start, join or check in: no button, not
    // one without a caption; a booking with a number still offers Start.
    const int empty = RowOf("");
    ASSERT_GE(empty, 0);
    TapRow(empty);
    ASSERT_EQ(List()->GetSelectedIndex(), empty);
    EXPECT_EQ(Find(L"MeetingList_MeetingDetialButton_Button"), nullptr);
    TapRow(RowOf("Office hours"));
    ASSERT_NE(Find(L"MeetingList_MeetingDetialButton_Button"), nullptr);
    EXPECT_FALSE(TextOf(L"MeetingList_MeetingDetialButton_Button").empty());
}

// A day with more bookings than the screen holds: a finger dragging the rows scrolls the list
// and opens no booking.
class LongDayTest : public HomeAppTest {
protected:
    LongDayTest() : HomeAppTest(Bookings(16)) {}

    static std::string Bookings(int count)
    {
        std::string home = R"json({"bookings": [)json";
        for (int i = 0; i < count; ++i) {
            home += std::string(i ? "," : "") + R"json({"topic": "Review )json" + std::to_string(i + 1) +
                    R"json(", "meetingNumber": "8600000)json" + std::to_string(1000 + i) +
                    R"json(", "organizerName": "Sam Okafor", "startOffsetMinutes": )json" +
                    std::to_string(30 + 10 * i) + "}";
        }
        return home + "]}";
    }
};

TEST_F(LongDayTest, DraggingTheRowsScrollsTheList)
{
    SignIn();
    DuiLib::CListUI* rows = Rows();
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->GetScrollRange().cy, 0) << "the day must not fit on the screen";
    ASSERT_EQ(rows->GetScrollPos().cy, 0);
    const int selected = List()->GetSelectedIndex();
    const RECT r = rows->GetItemAt(4)->GetPos();
    Drag({r.left + 100, r.top + 40}, {r.left + 100, r.top - 260});
    AdvanceMs(2000);
    RunPumps(4);
    EXPECT_GT(rows->GetScrollPos().cy, 0);
    EXPECT_EQ(List()->GetSelectedIndex(), selected);
}

TEST_F(HomeAppTest, AMinuteWithoutATapBringsTheListBackToItsFirstRow)
{
    SignIn();
    TapRow(RowOf("Office hours"));
    AdvanceMs(30000);
    TapRow(RowOf("Office hours")); // a tap starts the minute again
    AdvanceMs(45000);
    EXPECT_EQ(List()->GetSelectedIndex(), RowOf("Office hours"));
    AdvanceMs(20000);
    EXPECT_EQ(List()->GetSelectedIndex(), 0);
}

TEST_F(HomeAppTest, AnEmptyDayShowsRefreshWhichAsksTheCalendarAgain)
{
    SignIn();
    Store()->SetMeetingList({});
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::MeetingListUpdated, 0, 0);
    Settle();
    ASSERT_NE(Find(L"MeetingList_NoMeetingRefresh_Button"), nullptr);
    EXPECT_EQ(Find(L"MeetingList_MeetingList_List"), nullptr);
    SavePicture("home_meeting_list_empty");
    ASSERT_TRUE(Tap(L"MeetingList_NoMeetingRefresh_Button"));
    RunPumps(10);
    EXPECT_NE(Find(L"MeetingList_MeetingList_List"), nullptr);
}

TEST_F(HomeAppTest, PrivateBookingsHideTheirNumberAndOrganizerWhenTheSettingsSaySo)
{
    SignIn();
    CalendarSettings::GetInstance()->forcePrivateMeeting = true;
    CalendarSettings::GetInstance()->hidePrivateOwner = true;
    List()->SetVisible(true);
    Settle();
    TapRow(RowOf("Office hours"));
    EXPECT_EQ(Find(L"MeetingList_MeetingDetialID_Text"), nullptr);
    EXPECT_EQ(Find(L"MeetingList_MeetingDetialCreator_Text"), nullptr);
    CalendarSettings::GetInstance()->hidePrivateOwner = false;
    List()->SetVisible(true);
    Settle();
    TapRow(RowOf("Office hours"));
    EXPECT_NE(Find(L"MeetingList_MeetingDetialCreator_Text"), nullptr);
    // Bookings no longer forced private: the number row shows again.
    CalendarSettings::GetInstance()->forcePrivateMeeting = false;
    List()->SetVisible(true);
    Settle();
    TapRow(RowOf("Office hours"));
    ASSERT_NE(Find(L"MeetingList_MeetingDetialID_Text"), nullptr);
    EXPECT_FALSE(TextOf(L"MeetingList_MeetingDetialID_Text").empty());
}

TEST_F(HomeAppTest, StartOneBookingAndCheckInAnother)
{
    SignIn();
    CalendarSettings::GetInstance()->checkInEnabled = true;
    List()->SetVisible(true);
    Settle();
    // A booking to check in to: its button checks the room in, and the calendar's answer shows
    // the checked-in mark.
    TapRow(RowOf("Facilities walk-through"));
    ASSERT_TRUE(Tap(L"MeetingList_MeetingDetialButton_Button"));
    RunPumps(10);
    TapRow(RowOf("Facilities walk-through"));
    EXPECT_NE(Find(L"MeetingList_CheckedIn_HorizontalLayout"), nullptr);
    SavePicture("home_meeting_checked_in");

    // A booking with a meeting number starts: the waiting dialog, then the meeting page.
    TapRow(RowOf("Morning stand-up"));
    ASSERT_TRUE(Tap(L"MeetingList_MeetingDetialButton_Button"));
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    RunPumps(30);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

TEST_F(HomeAppTest, AStartTheRoomRefusesLeavesNoWaitingDialog)
{
    SignIn();
    MeetingItem nothingToStart;
    nothingToStart.topic = "No number";
    EXPECT_FALSE(BookingActions::StartBooking(nothingToStart));
    EXPECT_NE(CurrentDialog(), DialogType::Connecting);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
}

// ----- Meeting alert ---------------------------------------------------------------------------

TEST_F(HomeAppTest, TheAlertComesIsDismissedReturnsInTheLastMinuteAndStarts)
{
    SignIn();
    ASSERT_TRUE(WaitForPage(PageType::MeetingAlert, 6));
    EXPECT_NE(TextOf(L"MeetingAlert_MeetingName_Label").find(L"Client pitch"), std::wstring::npos);
    ASSERT_FALSE(Room().Home().alertsShown.empty());
    EXPECT_EQ(Room().Home().alertsShown.back().afterStart, 0);
    DuiLib::CControlUI* start = Find(L"MeetingAlert_Start_Button");
    ASSERT_NE(start, nullptr);
    EXPECT_GE(start->GetFixedWidth(), MeetingAlert::kMinStartWidth);
    SavePicture("home_alert_before_start");

    ASSERT_TRUE(Tap(L"MeetingAlert_Dissmiss_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_GE(Room().Home().alertsDismissed, 1);

    // Back once in the last minute before the start.
    ASSERT_TRUE(WaitForPage(PageType::MeetingAlert, 12));
    EXPECT_TRUE(MeetingAlertMgr::GetInstance()->GetAlertMeeting().isLastMinute);
    ASSERT_TRUE(Tap(L"MeetingAlert_Start_Button"));
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    RunPumps(30);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

class StartedAlertTest : public HomeAppTest {
protected:
    StartedAlertTest()
        : HomeAppTest(R"json({"bookings": [{"topic": "Kick-off", "meetingNumber": "86420135790",
                      "organizerName": "Sam Okafor", "startOffsetMinutes": -2, "durationMinutes": 30}]})json")
    {}
};

TEST_F(StartedAlertTest, ABookingThatHasBegunIsAlertedInItsStartedForm)
{
    SignIn();
    ASSERT_TRUE(WaitForPage(PageType::MeetingAlert, 3));
    EXPECT_EQ(MeetingAlertMgr::GetInstance()->IsAlertMeetingStarted(), 1);
    ASSERT_FALSE(Room().Home().alertsShown.empty());
    EXPECT_EQ(Room().Home().alertsShown.back().afterStart, 1);
    SavePicture("home_alert_after_start");
}

// A booking with no meeting number and nothing to check in to: the alert offers Dismiss alone,
// never a blank button.
class NothingToStartAlertTest : public HomeAppTest {
protected:
    NothingToStartAlertTest()
        : HomeAppTest(R"json({"bookings": [{"topic": "Floor walk", "organizerName": "Sam Okafor",
                      "startOffsetMinutes": -2, "durationMinutes": 30}]})json")
    {}
};

TEST_F(NothingToStartAlertTest, TheAlertOffersOnlyDismiss)
{
    SignIn();
    ASSERT_TRUE(WaitForPage(PageType::MeetingAlert, 3));
    EXPECT_EQ(Find(L"MeetingAlert_Start_Button"), nullptr) << "a blank Start shows";
    ASSERT_NE(Find(L"MeetingAlert_Dissmiss_Button"), nullptr);
    EXPECT_EQ(Window()->GetPaintManager()->GetFocus(), Find(L"MeetingAlert_Dissmiss_Button"));
}

// ----- Invitations -----------------------------------------------------------------------------

class InvitationTest : public HomeAppTest {
protected:
    InvitationTest()
        : HomeAppTest("{}", R"json(, "callers": [
        {"kind": "room", "afterSeconds": 5, "callerJID": "huddle@example.invalid", "callerName": "Huddle Space",
         "meetingNumber": 84561237890, "remainingSeconds": 120},
        {"kind": "room", "afterSeconds": 6, "callerJID": "lobby@example.invalid", "callerName": "Lobby Screen",
         "meetingNumber": 84561237891, "remainingSeconds": 120},
        {"kind": "sip", "afterSeconds": 7, "callId": "sim-call-1", "callerId": "Reception",
         "peerNumber": "+14155550199"}
      ])json")
    {}
};

TEST_F(InvitationTest, AnInvitationOverEverythingAnsweredFromTheLargeAreaAndFromARow)
{
    SignIn();
    AdvanceMs(5500);
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Huddle Space");
    SavePicture("home_invitation_one");

    AdvanceMs(2000);
    RunPumps(6);
    auto* rows = dynamic_cast<DuiLib::CListUI*>(Find(L"ReceiveRoomInvitation_MultiRoomInvitation_List"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(rows->GetAccProxyObject()->GetAccName(), qbt_test::TableText(str::kIncomingCall)) << "the list is named";
    SavePicture("home_invitation_three");

    // Decline the one shown large: the next moves up.
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    RunPumps(2);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Lobby Screen");

    // Accept the row's call: the page goes.
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitationListItem_Accept_Button"));
    RunPumps(10);
    EXPECT_NE(MostTopPage(), PageType::ReceiveRoomInvitation);
}

// A SIP call nobody answers rings until its caller gives up; then the invitation page goes and the
// room is free again.
class UnansweredSipCallTest : public HomeAppTest {
protected:
    UnansweredSipCallTest()
        : HomeAppTest("{}", R"json(, "callers": [
        {"kind": "sip", "afterSeconds": 5, "callId": "sim-call-1", "callerId": "Reception",
         "peerNumber": "+14155550199", "ringSeconds": 60}
      ])json")
    {}
};

TEST_F(UnansweredSipCallTest, TheCallEndsWhenTheCallerGivesUp)
{
    SignIn();
    for (int i = 0; i < 10 && MostTopPage() != PageType::ReceiveRoomInvitation; ++i)
        AdvanceMs(1000);
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    AdvanceMs(45000);
    RunPumps(4);
    EXPECT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation) << "still ringing";
    AdvanceMs(20000);
    RunPumps(6);
    EXPECT_NE(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_FALSE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());
    EXPECT_FALSE(Controller()->IsInReceiveSipCallPage());
    EXPECT_TRUE(Tap(L"MainPage_JoinMeeting_Button")) << "the pages below answer touches again";
    SavePicture("home_sip_call_given_up");
}

// The caller's picture comes through the avatar downloads; a picture cut short leaves the
// default one rather than an empty circle.
class InvitationAvatarTest : public HomeAppTest {
protected:
    InvitationAvatarTest()
        : HomeAppTest("{}", R"json(, "callers": [
        {"kind": "room", "afterSeconds": 5, "callerJID": "huddle@example.invalid", "callerName": "Huddle Space",
         "callerAvatar": "https://pictures.example.invalid/huddle", "meetingNumber": 84561237890,
         "remainingSeconds": 120},
        {"kind": "room", "afterSeconds": 5, "callerJID": "lobby@example.invalid", "callerName": "Lobby Screen",
         "callerAvatar": "https://pictures.example.invalid/lobby", "meetingNumber": 84561237891,
         "remainingSeconds": 120}
      ], "services": {"pictures": [
        {"url": "https://pictures.example.invalid/huddle", "color": "#3366CC", "size": 96},
        {"url": "https://pictures.example.invalid/lobby", "color": "#CC6633", "size": 96, "truncate": 40}
      ]})json")
    {}

    bool Shown(const wchar_t* name)
    {
        DuiLib::CControlUI* control = Find(name);
        return control != nullptr && control->IsVisible();
    }
    void TearDown() override
    {
        PictureWorker::Instance().SetRunner(nullptr);
        HomeAppTest::TearDown();
    }
};

// The caller's picture is checked and decoded off the UI thread: while its check is held back (a
// decode that takes long), the ringing call is on the screen and a tap on Decline is taken.
TEST_F(InvitationAvatarTest, ARingingCallIsAnsweredWhileItsPictureIsPending)
{
    std::vector<std::function<void()>> held;
    PictureWorker::Instance().SetRunner([&held](std::function<void()> job) { held.push_back(std::move(job)); });
    SignIn();
    AdvanceMs(5500);
    RunPumps(10);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    ASSERT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Huddle Space");
    EXPECT_FALSE(held.empty()) << "the caller's picture waits for the worker";
    EXPECT_FALSE(Shown(L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI"));

    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    RunPumps(10);
    EXPECT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Lobby Screen")
        << "the tap is taken while the picture is pending";

    // The held work done at last: its answers arrive on the UI thread and change nothing of the
    // call declined; the next caller's broken picture leaves the default one.
    PictureWorker::Instance().SetRunner(nullptr);
    while (!held.empty()) {
        std::vector<std::function<void()>> jobs = std::move(held);
        held.clear();
        for (std::function<void()>& job : jobs)
            job();
        RunPumps(10);
    }
    RunPumps(10);
    EXPECT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Lobby Screen");
    EXPECT_FALSE(Shown(L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI"));
    EXPECT_TRUE(Shown(L"ReceiveRoomInvitation_CallUserDefaultAvatar_AvatarUI"));
}

TEST_F(InvitationAvatarTest, TheCallersPictureIsDownloadedAndABrokenOneLeavesTheDefault)
{
    SignIn();
    AdvanceMs(5500);
    RunPumps(10);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    ASSERT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Huddle Space");
    EXPECT_TRUE(Shown(L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI"));
    EXPECT_FALSE(Shown(L"ReceiveRoomInvitation_CallUserDefaultAvatar_AvatarUI"));
    auto* avatar = dynamic_cast<CAvatarUI*>(Find(L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->GetPicturePath().empty());
    SavePicture("home_invitation_avatar");

    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    RunPumps(10);
    ASSERT_EQ(TextOf(L"ReceiveRoomInvitation_CallUserName_Label"), L"Lobby Screen");
    EXPECT_FALSE(Shown(L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI"));
    EXPECT_TRUE(Shown(L"ReceiveRoomInvitation_CallUserDefaultAvatar_AvatarUI"));
}

// ----- Lost network and room -------------------------------------------------------------------

class NetworkTest : public HomeAppTest {
protected:
    NetworkTest() : HomeAppTest(kHome, R"json(, "login": {"signInResults": [0, 100006000]})json") {}
};

TEST_F(NetworkTest, TheNetworkFailsAndThePageRetries)
{
    SignIn();
    ASSERT_EQ(MostTopPage(), PageType::NoNetwork);
    EXPECT_FALSE(TextOf(L"NoNetwork_Title_Support").empty());
    SavePicture("home_no_network");
    // A minute later it tries again by itself; this time the sign-in goes through.
    AdvanceMs(60000);
    RunPumps(60);
    EXPECT_NE(MostTopPage(), PageType::NoNetwork);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
}

class UnreachableRoomTest : public HomeAppTest {
protected:
    UnreachableRoomTest() : HomeAppTest(kHome, R"json(, "login": {"connectFailures": 1})json") {}
};

TEST_F(UnreachableRoomTest, TheRoomIsUnreachableDetailsOpenAndSignOut)
{
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    EXPECT_EQ(Find(L"ConnectRoomFailed_Detail_Layout"), nullptr); // collapsed at every show
    SavePicture("home_cannot_connect");
    ASSERT_TRUE(Tap(L"ConnectRoomFailed_ShowDetail_Button"));
    ASSERT_NE(Find(L"ConnectRoomFailed_Detail_Layout"), nullptr);
    const std::wstring address = TextOf(L"ConnectRoomFailed_RoomIP_Label");
    EXPECT_NE(address.find(L"127.0.0.1"), std::wstring::npos);
    EXPECT_EQ(address.find(L"9086"), std::wstring::npos);
    EXPECT_EQ(address.find(L"rlb"), std::wstring::npos);
    EXPECT_NE(TextOf(L"ConnectRoomFailed_Support_Label").find(L"it-help@example.invalid"), std::wstring::npos);
    SavePicture("home_cannot_connect_details");
    ASSERT_TRUE(Tap(L"ConnectRoomFailed_SignOut_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), PageType::ConnectZeradFailed);
    // Signed out, as a controller no room application hosts: the room's sign-in forgotten and the
    // pairing-code page, where the controller starts again.
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kSignedOut);
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::RoomEmail).IsEmpty());
}

TEST_F(UnreachableRoomTest, InJoinOnlyModeItsButtonsHoldLeaveJoinOnlyMode)
{
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    // The page's texts are chosen as it is built, at each show.
    Store()->SetBoolValue(true, K::Key_IsJoinOnlyMode);
    PageController::GetInstance()->ShowPage(PageType::BlankPage, true, {});
    PageController::GetInstance()->ShowPage(PageType::ConnectZeradFailed, true, {});
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    EXPECT_EQ(TextOf(L"ConnectRoomFailed_SignOut_Button"),
              static_cast<std::wstring>(QBTAppUtils::LoadStringFromRes(str::kLeaveJoinOnlyMode)));
    // Every language's text fits its button (the picture's check).
    SavePicture("home_cannot_connect_join_only");
}

TEST_F(UnreachableRoomTest, ItRetriesByItselfAMinuteLater)
{
    // Pumped one period at a time, so the page's minute is known to have begun within the last one.
    SignIn(false, 0);
    for (int i = 0; i < 400 && CurrentPage() != PageType::ConnectZeradFailed; ++i)
        RunPumps(1);
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    auto* page =
        dynamic_cast<ConnectZeradFailed*>(PageController::GetInstance()->GetPage(PageType::ConnectZeradFailed));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsRetryTimerArmed());
    const int before = QBTStateMachine::GetInstance()->GetState();
    AdvanceMs(59000 - QBTController::kPumpPeriodMs);
    // A second early: still waiting, the same page, nothing asked of the room yet.
    EXPECT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::ConnectZeradFailed), page);
    EXPECT_TRUE(page->IsRetryTimerArmed());
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), before);
    // The controller's reconnection decides where the room goes next; this page is left.
    AdvanceMs(1000 + QBTController::kPumpPeriodMs);
    RunPumps(60);
    EXPECT_NE(CurrentPage(), PageType::ConnectZeradFailed);
}

// ----- Quiet window ----------------------------------------------------------------------------

class QuietWindowTest : public HomeAppTest {
protected:
    QuietWindowTest() : HomeAppTest(R"json({"quietAfterSeconds": 20})json") {}
};

TEST_F(QuietWindowTest, TheQuietWindowDimsThePageUntilATouch)
{
    SignIn();
    AdvanceMs(21000);
    RunPumps(4);
    DuiLib::CControlUI* cover = PageController::GetInstance()->GetPage(PageType::DimScreenBlank);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsVisible());
    SavePicture("home_quiet_window_dimmed");
    TapAt({960, 540});
    Settle();
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::DimScreenBlank), nullptr);
}

// ----- A second language -----------------------------------------------------------------------

TEST_F(HomeAppTest, PicturesInGerman)
{
    ASSERT_TRUE(LoadResXml(510));
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    SavePicture("home_meeting_list_de");
    TapRow(RowOf("Vendor sync"));
    SavePicture("home_meeting_details_de");
    // The details pane shows the booking tapped, its time and its organiser.
    EXPECT_EQ(TextOf(L"MeetingList_MeetingDetialTopic_Text"), L"Vendor sync");
    EXPECT_FALSE(TextOf(L"MeetingList_MeetingDetialTime_Text").empty());
    EXPECT_FALSE(TextOf(L"MeetingList_MeetingDetialCreator_Text").empty());
    ASSERT_TRUE(WaitForPage(PageType::MeetingAlert, 6));
    SavePicture("home_alert_before_start_de");
}

TEST_F(UnreachableRoomTest, PicturesInGerman)
{
    ASSERT_TRUE(LoadResXml(510));
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::ConnectZeradFailed);
    EXPECT_EQ(Find(L"ConnectRoomFailed_DetailContent_Layout"), nullptr) << "the details wait for their button";
    ASSERT_TRUE(Tap(L"ConnectRoomFailed_ShowDetail_Button"));
    SavePicture("home_cannot_connect_details_de");
    // The details in German: the room's and this device's addresses and the version.
    EXPECT_NE(Find(L"ConnectRoomFailed_DetailContent_Layout"), nullptr);
    for (const wchar_t* label :
         {L"ConnectRoomFailed_RoomIP_Label", L"ConnectRoomFailed_LocalIP_Label", L"ConnectRoomFailed_Version_Label"})
        EXPECT_FALSE(TextOf(label).empty()) << Bsx::WideToUtf8(label);
}

// ----- Texts and sizes -------------------------------------------------------------------------

TEST(HomeTexts, RoomAddressLosesItsChannelPrefixAndOnlyARealPort)
{
    struct Case {
        const char* address;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"tcp|pkg|rlb://127.0.0.1:9086", L"127.0.0.1"},
        {"tcp://10.0.0.1", L"10.0.0.1"},
        {"10.1.2.3:80", L"10.1.2.3"},
        {"room-pc.example.invalid", L"room-pc.example.invalid"},
        {"tcp://fe80::1:9086", L"fe80::1:9086"},
        {"tcp://[fe80::1]:9086", L"[fe80::1]"},
        {"host:name", L"host:name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectZeradFailed::RoomAddressForDisplay(c.address), c.shown) << c.address;
}

TEST(HomeTexts, StartButtonNeverNarrowsAsItsCaptionGrows)
{
    struct Case {
        int caption;
        int width;
    };
    const Case cases[] = {{0, 200}, {129, 200}, {130, 200}, {139, 200}, {140, 200}, {141, 201}, {300, 360}};
    int previous = 0;
    for (const Case& c : cases) {
        const int width = MeetingAlert::StartButtonWidth(c.caption);
        EXPECT_EQ(width, c.width) << c.caption;
        EXPECT_GE(width, previous);
        previous = width;
    }
}

TEST(HomeTexts, InvitationColumnWidths)
{
    struct Case {
        int accept;
        int width;
        bool twoLines;
    };
    // Side width 520: half 260.
    const Case rows[] = {{100, 150, false}, {150, 255, true}, {200, 210, false}, {300, 255, true}};
    for (const Case& c : rows) {
        const auto columns = ReceiveRoomInvitationItem::ColumnWidths(c.accept, 520);
        EXPECT_EQ(columns.width, c.width) << c.accept;
        EXPECT_EQ(columns.twoLines, c.twoLines) << c.accept;
    }
    EXPECT_EQ(ReceiveRoomInvitation::ColumnWidth(120), 150);
    EXPECT_EQ(ReceiveRoomInvitation::ColumnWidth(200), 210);
}

} // namespace
