// A booking of another meeting service, joined by the room-system route on the shipped scenario,
// by touch: the sign-in lets the room join such bookings by their H.323 address, the home page's
// meeting list offers the booking's join, and the unseen call dialog dials the address once the
// meeting page shows, types the join text as key tones and closes, all on the loop's test clock.
#include "SharingFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "duilib/UILabel.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/meetings/CalendarLoginFields.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/home/MeetingList.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace {

constexpr const char* kBookingRoadTopic = "Supplier review (video system)";

class BookingRoadTest : public SharingAppTest {
protected:
    BookingRoadTest() { scenarioPath = QBT_TEST_SOURCE_DIR "/../resources/sim/default.json"; }
    void SetUp() override
    {
        SharingAppTest::SetUp();
        // The shipped room asks for its working mode first: this one is a controller.
        ASSERT_EQ(CurrentPage(), PageType::SelectWorkMode);
        ASSERT_TRUE(Tap(L"SelectWorkMode_HController_Button"));
        RunPumps(80);
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
    }

    [[nodiscard]] MeetingList* BookingRoadList() const
    {
        auto* main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
        return main ? dynamic_cast<MeetingList*>(main->GetSubPage(HomeSubPage::MeetingList)) : nullptr;
    }
    // The meeting list tab with the booking's row tapped: its details and join button show.
    bool OpenTheBooking()
    {
        if (MostTopPage() == PageType::MeetingAlert)
            PageController::GetInstance()->HideMostTopPage();
        Settle();
        if (CurrentPage() != PageType::MainPage || !Tap(L"MainPage_MeetList_Button"))
            return false;
        Settle();
        MeetingList* list = BookingRoadList();
        auto* rows = dynamic_cast<DuiLib::CListUI*>(Find(L"MeetingList_MeetingList_List"));
        if (!list || !rows)
            return false;
        const auto& kept = list->GetKeptMeetings();
        const auto it =
            std::find_if(kept.begin(), kept.end(), [](const MeetingItem& m) { return m.topic == kBookingRoadTopic; });
        if (it == kept.end())
            return false;
        const int index = static_cast<int>(it - kept.begin());
        rows->EnsureVisible(index);
        Settle();
        return TapControl(rows->GetItemAt(index)) && list->GetSelectedIndex() == index;
    }
    [[nodiscard]] CallRoomSystem* Dialog() const
    {
        return dynamic_cast<CallRoomSystem*>(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType));
    }
};

TEST_F(BookingRoadTest, TheSignInLetsTheRoomJoinOtherServicesBookingsByTheirAddress)
{
    const LoginInfo login = Store()->GetLoginInfo();
    EXPECT_TRUE(CalendarLoginFields::JoinOtherServices(login));
    EXPECT_TRUE(CalendarLoginFields::RoomSystemJoinFlagA(login));
    EXPECT_NE(Store()->meetingCapabilities[MeetingCapabilityByte::kRoomSystemRoute], 0);
    EXPECT_TRUE(CalendarSettings::GetInstance()->thirdPartyJoinEnabled);
    const auto meetings = Store()->GetUpcomingMeetingList();
    const auto it = std::find_if(meetings.begin(), meetings.end(),
                                 [](const MeetingItem& m) { return m.topic == kBookingRoadTopic; });
    ASSERT_NE(it, meetings.end());
    EXPECT_TRUE(MeetingListHelper::TestRoomSettingsForThirdParty(it->thirdParty));
}

TEST_F(BookingRoadTest, JoiningABookingOfAnotherServiceByTouchCallsTonesAndCloses)
{
    ASSERT_TRUE(OpenTheBooking());
    ASSERT_TRUE(Shown(L"MeetingList_MeetingDetialButton_Button"));
    EXPECT_EQ(TextOf(L"MeetingList_MeetingDetialButton_Button"), sharing::Text(str::kJoin));
    ASSERT_TRUE(Tap(L"MeetingList_MeetingDetialButton_Button"));
    CallRoomSystem* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsThirdPartyMode());
    EXPECT_EQ(dialog->GetDialText(), "192.0.2.60");
    EXPECT_EQ(dialog->GetProtocol(), 0);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(CallRoomSystem::kDialogType)) << "it works unseen";

    // The meeting starts; the call waits for the meeting page, then goes out on the next tick.
    for (int i = 0; i < 200 && !dialog->IsCallTimerArmed(); ++i)
        AdvanceMs(5);
    ASSERT_TRUE(dialog->IsCallTimerArmed());
    for (int i = 0; i < 400 && dialog->GetCallState() != 2; ++i)
        AdvanceMs(1);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(dialog->GetCallState(), 2);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(CallRoomSystem::kDialogType));

    // The room system answers; the join text goes out as tones, keypad characters only.
    for (int ms = 0; ms < 5000 && !dialog->IsToneTimerArmed(); ++ms)
        AdvanceMs(1);
    ASSERT_TRUE(dialog->IsToneTimerArmed());
    EXPECT_EQ(dialog->GetPanelMode(), 1);
    EXPECT_EQ(TextOf(L"RoomSystem_Title_Label"), L"192.0.2.60") << "the called room system is in";
    EXPECT_EQ(dialog->GetToneQueue(), L"26341189920#") << "the spaces are no keys";
    EXPECT_FALSE(Shown(L"RoomSystem_Close_Button")) << "no closing while tones go out";
    SavePicture("booking_road_tones");
    const size_t before = Room().SentTones().size();
    std::vector<int> toneAt;
    int goneAt = -1;
    for (int ms = 1; ms <= 12000 && goneAt < 0; ++ms) {
        AdvanceMs(1);
        while (before + toneAt.size() < Room().SentTones().size())
            toneAt.push_back(ms);
        if (!Dialog())
            goneAt = ms;
    }
    std::string sent;
    for (auto it = Room().SentTones().begin() + static_cast<std::ptrdiff_t>(before); it != Room().SentTones().end();
         ++it)
        sent += *it;
    EXPECT_EQ(sent, "26341189920##") << "the join text, then the closing pound";
    ASSERT_EQ(toneAt.size(), 13u);
    for (size_t i = 1; i < toneAt.size(); ++i)
        EXPECT_EQ(toneAt[i] - toneAt[i - 1], static_cast<int>(CallRoomSystem::kToneTimerMs)) << i;
    // Three seconds after the last tone (the loop's timers keep their own few milliseconds of slack).
    ASSERT_GT(goneAt, 0);
    EXPECT_NEAR(goneAt - toneAt.back(), static_cast<int>(CallRoomSystem::kCloseTimerMs), 16);
    // The booking's meeting goes on: closing by itself ends nothing.
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_TRUE(Room().MeetingEnds().empty());
}

// From the home page's meet-now tab the room calls a room system by touch: the dialog starts the
// room's meeting, invites the room system once the meeting is there, offers the key pad, and its
// disconnect ends the meeting it started.
TEST_F(BookingRoadTest, CallingARoomSystemFromTheMeetNowTabByTouch)
{
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"MeetNow_RoomSystem_Button"));
    Settle();
    CallRoomSystem* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsThirdPartyMode());
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(CallRoomSystem::kDialogType));
    EXPECT_EQ(dialog->GetCallState(), 0) << "nothing typed: Call rests";

    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    TypeText(L"192.0.2.77");
    Settle();
    EXPECT_EQ(dialog->GetCallState(), 1);
    ASSERT_TRUE(Tap(L"RoomSystem_Call_Button"));
    EXPECT_EQ(dialog->GetCallState(), 2);
    EXPECT_TRUE(dialog->StartedItsMeeting());
    EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), sharing::Text(str::kCalling2451));
    EXPECT_FALSE(Find(L"RoomSystem_Close_Button")->IsEnabled()) << "no closing while the call is set up";
    SavePicture("call_room_system_calling");
    for (int i = 0; i < 20 && dialog->GetPanelMode() != 1; ++i)
        RunPumps(5);
    ASSERT_EQ(dialog->GetPanelMode(), 1) << "the room system is in";
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(TextOf(L"RoomSystem_Title_Label"), L"192.0.2.77");
    EXPECT_TRUE(Shown(L"RoomSystem_Connected_Disconnect_Button")) << "the room is the host";
    auto* status = dynamic_cast<DuiLib::CLabelUI*>(Find(L"RoomSystem_Status_Label"));
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status->GetTextColor(), 0xFFFF0000u) << "a call that went through is not shown as failed";
    EXPECT_NE(TextOf(L"RoomSystem_Status_Label"), sharing::Text(str::kTheCallFailed));
    SavePicture("call_room_system_connected");

    ASSERT_TRUE(Tap(L"RoomSystem_Connected_ShowKeypad_Button"));
    EXPECT_EQ(dialog->GetPanelMode(), 2);
    SavePicture("call_room_system_keypad");
    const size_t tonesBefore = Room().SentTones().size();
    ASSERT_TRUE(Tap(L"RoomSystem_Keyboard_Seven_Button"));
    ASSERT_TRUE(Tap(L"RoomSystem_Keyboard_Pound_Button"));
    RunPumps(2);
    ASSERT_EQ(Room().SentTones().size(), tonesBefore + 2);
    EXPECT_EQ(Room().SentTones()[tonesBefore], "7");
    EXPECT_EQ(Room().SentTones()[tonesBefore + 1], "#");
    ASSERT_TRUE(Tap(L"RoomSystem_Keyboard_Hide_Button"));
    EXPECT_EQ(dialog->GetPanelMode(), 1);

    ASSERT_TRUE(Tap(L"RoomSystem_Connected_Disconnect_Button"));
    RunPumps(40);
    EXPECT_EQ(Dialog(), nullptr) << "the dialog closed";
    EXPECT_EQ(Room().MeetingEnds(), std::vector<int32_t>{1}) << "the meeting this call started ends";
    EXPECT_NE(CurrentPage(), PageType::InMeeting);
}

// In a meeting that was running before the dialog opened, neither a cancelled call nor closing
// the call panel ends it; only the room's own leave does.
TEST_F(BookingRoadTest, ARunningMeetingIsNeverEndedByTheRoomSystemDialog)
{
    ASSERT_TRUE(JoinMeeting());
    DismissInvitation();
    const auto open = [this]() {
        DialogFactory::GetInstance()->ShowDialog(CallRoomSystem::kDialogType, {.closeCurrent = true, .force = true},
                                                 Bsx::CStringT());
        Settle();
        return Dialog();
    };
    CallRoomSystem* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    TypeText(L"192.0.2.78");
    Settle();
    ASSERT_TRUE(Tap(L"RoomSystem_Call_Button"));
    ASSERT_EQ(dialog->GetCallState(), 2) << "the meeting is there: the invitation goes out at once";
    EXPECT_FALSE(dialog->StartedItsMeeting());
    ASSERT_TRUE(Tap(L"RoomSystem_Call_Button")) << "cancel";
    RunPumps(10);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Room().MeetingEnds().empty());

    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(Tap(L"RoomSystem_Close_Button"));
    RunPumps(10);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Room().MeetingEnds().empty());
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);

    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"EndMeeting_Button"));
    RunPumps(40);
    EXPECT_NE(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(Room().MeetingEnds(), std::vector<int32_t>{1});
}

} // namespace
