// The sharing and inviting pages and dialogs in their main states with the German texts, on the
// simulated room: the presentation tab and the share instructions, the share dialog's source
// tabs, inviting by e-mail and by room system, meeting information with its more-numbers window,
// calling a room system and the webinar page. Each picture is asserted on what it must show.
#include "SharingFixture.h"
#include "core/QBTNotificationIds.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/InviteByRoomSystem.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/MoreCallInNumberDialog.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;

namespace {

constexpr unsigned int kSharingPicturesGermanTable = 510;

// Loads the German table on top of the signed-in fixture and gives the tests one way to save a
// picture.
class SharingPicturesGermanTest : public SharingAppTest {
protected:
    void SetUp() override
    {
        SharingAppTest::SetUp();
        // Loaded after the base has started the program and signed in, and before a test opens its
        // pages, so those pages take their texts from this table.
        ASSERT_TRUE(LoadResXml(kSharingPicturesGermanTable));
    }
    void Picture(const std::string& name)
    {
        // A ringing invitation would cover the page, so it goes first. The suffix keeps these
        // files apart from those of other tests: "sharing_laptop_live" is saved as
        // "sharing_laptop_live_de".
        DismissInvitation();
        SavePicture(name + "_de");
    }
};

// Walks one sharing session through its states in order, each starting from the one before: the
// tab, the laptop instructions, a live laptop, then the iPad instructions with and without a
// receiver.
TEST_F(SharingPicturesGermanTest, ShareInstructions)
{
    ASSERT_TRUE(OpenPresentationTab());
    EXPECT_TRUE(Shown(L"Presentation_ShareLaptopButton"));
    EXPECT_TRUE(Shown(L"PresentationPage_SharePadButton"));
    Picture("presentation_tab");

    ASSERT_TRUE(Tap(L"Presentation_ShareLaptopButton"));
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    EXPECT_EQ(TextOf(L"LocalShareLaptop_Share_SharingKey"), L"730164");
    EXPECT_FALSE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "no source yet";
    Picture("sharing_laptop_instructions");

    // The volume row is the sign of a live source: absent just above, present once the laptop
    // shares.
    Room().LaptopSharesByKey(true);
    RunPumps(20);
    EXPECT_TRUE(Shown(L"LocalShareLaptop_VolumeDown_Layout"));
    // Compared with the string table instead of a literal, so the check holds for whichever table
    // is loaded.
    EXPECT_EQ(TextOf(L"SharingPage_StopSharing_Button"), sharing::Text(str::kStopSharing2554));
    Picture("sharing_laptop_live");

    ASSERT_TRUE(Tap(L"SharingPage_Iphone_Button"));
    RunPumps(10);
    EXPECT_TRUE(Shown(L"LocalShareIPad_IphoneCell_Layout"));
    EXPECT_EQ(TextOf(L"LocalShareIPad_Server_Name_Label"), L"Boardroom-Share");
    Picture("sharing_ipad_instructions");

    // The status is a local copy, so clearing the name has no effect until it is stored, and the
    // page is told only by the notification posted after that. An empty receiver name swaps the
    // iPhone cell for the error cell.
    SharingStatus status = Store()->GetSharingStatus();
    status.airplayServerName.clear();
    Store()->SetSharingStatus(status);
    Post(QBTNotificationId::LocalSharingStatus);
    EXPECT_TRUE(Shown(L"LocalShareIPad_ErrorCell_Layout"));
    EXPECT_FALSE(Shown(L"LocalShareIPad_IphoneCell_Layout"));
    Picture("sharing_ipad_no_airplay");
}

// Starts each test inside a running meeting whose record and capabilities are already filled in.
class SharingPicturesGermanMeetingTest : public SharingPicturesGermanTest {
protected:
    void SetUp() override
    {
        SharingPicturesGermanTest::SetUp();
        ASSERT_TRUE(JoinMeeting());
        DismissInvitation();
        // Joining comes first, so these edits are made to the record of the joined meeting and not
        // overwritten by the join. The record is changed as a copy and stored back whole.
        MeetingInfo meeting = Store()->GetMeetingInfo();
        meeting.meetingFlags[2] = 1;
        meeting.text4 = "Partner call";
        meeting.text5 = "Please join: https://rooms.example.invalid/j/87770003333";
        Store()->SetMeetingInfo(meeting);
        Store()->meetingCapabilities[25] = 1;
        Room().BeginMeetingServices();
        RunPumps(20);
        // The invitation may ring again during the pumps above, and the tests begin by tapping the
        // meeting page.
        DismissInvitation();
    }
};

// Opens the dialog twice: first with sources to choose from, visiting the laptop, iPad and camera
// tabs, then with local sharing hidden and capability 17 cleared.
TEST_F(SharingPicturesGermanMeetingTest, ShareDialogTabs)
{
    Store()->meetingCapabilities[17] = 1;
    // Two cameras are put in the store before the dialog opens, which is why the list must hold at
    // least two entries.
    Store()->audioDeviceInfo.meetingCameras = {DeviceItem{"cam-1", "Front camera"},
                                               DeviceItem{"cam-2", "Whiteboard camera"}};
    ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
    RunPumps(5);
    EXPECT_TRUE(Shown(L"ShareInMeeting_ShareContent_Layout"));
    EXPECT_EQ(TextOf(L"ShareInMeeting_Share_SharingKey"), L"730164");
    Picture("share_dialog_laptop");
    ASSERT_TRUE(Tap(L"ShareInMeeting_Iphone_Button"));
    EXPECT_TRUE(Shown(L"ShareInMeeting_IPad_ShareContent_Layout"));
    Picture("share_dialog_ipad");
    ASSERT_TRUE(Tap(L"ShareInMeeting_Camera_Button"));
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"ShareInMeeting_Camera_List"));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->GetCount(), 2);
    Picture("share_dialog_camera");
    // The dialog is closed here so that the next tap opens it anew with the changed login and
    // capability.
    ASSERT_TRUE(Tap(L"ShareInMeeting_Done_Button"));
    Settle();

    // No source the room can share from.
    LoginInfo login = Store()->GetLoginInfo();
    sharing::SetHidesLocalSharing(login, true);
    Store()->SetLoginInfo(login);
    Store()->meetingCapabilities[17] = 0;
    ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
    Settle();
    EXPECT_TRUE(Shown(L"ShareInMeeting_Sharecontent_Label"));
    EXPECT_FALSE(Shown(L"ShareInMeeting_Laptop_Button"));
    Picture("share_dialog_no_sources");
}

// Follows one room system call through the invite page: typed address, calling, connected, keypad.
// The same tab object is asked for its state throughout.
TEST_F(SharingPicturesGermanMeetingTest, InvitingByEmailAndByRoomSystem)
{
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"InvitePage_Email_Option"));
    Settle();
    EXPECT_FALSE(Find(L"InviteByEmail_Send_Button")->IsEnabled()) << "no address yet";
    Picture("invite_email");

    ASSERT_TRUE(Tap(L"InvitePage_RoomSystem_Option"));
    Settle();
    auto* tab = dynamic_cast<InviteByRoomSystem*>(Find(L"InviteByRoomSystem"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    TypeText(L"192.0.2.44");
    // An open keyboard could lie over the call button, so it is closed before the tap.
    FrameworkServices::CloseVirtualKeyboard();
    Settle();
    ASSERT_TRUE(Tap(L"RoomSystem_Call_Button"));
    // Checked straight after the tap, before the answer below is delivered, as that moves the
    // status on from calling.
    EXPECT_EQ(tab->GetCallState(), 2);
    EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), sharing::Text(str::kCalling2451));
    Picture("invite_room_system_calling");
    // The room answers (a German text the table has).
    Controller()->GetEventSink()->onRoomSystemCallingStatus(0);
    Settle();
    EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), sharing::Text(str::kConnected));
    // The status text changes first; the panel is checked after these further pumps. Mode 1 is the
    // connected panel, titled with the address that was dialled, and mode 2 adds the keypad.
    RunPumps(10);
    EXPECT_EQ(tab->GetPanelMode(), 1);
    EXPECT_EQ(TextOf(L"RoomSystem_Title_Label"), L"192.0.2.44");
    Picture("invite_room_system_connected");
    ASSERT_TRUE(Tap(L"RoomSystem_Connected_ShowKeypad_Button"));
    EXPECT_EQ(tab->GetPanelMode(), 2);
    EXPECT_TRUE(Shown(L"RoomSystem_Keyboard_Pound_Button"));
    Picture("invite_room_system_keypad");
}

// Nine numbers are stored and the country is US, which leaves out the German one. The eight others
// split into six dial numbers, one toll-free number and one left for the more window: 6 + 1 + 1 =
// 8.
TEST_F(SharingPicturesGermanMeetingTest, MeetingInformationWithEightNumbers)
{
    MeetingInfo meeting = Store()->GetMeetingInfo();
    // Numbers the joined meeting already carries would upset the exact counts below.
    meeting.meetingCallInNumbers.clear();
    for (const char* number :
         {"+1 646 558 8656", "+1 669 900 6833", "+1 253 215 8782", "+1 301 715 8592", "+1 312 626 6799",
          "+1 346 248 7799", "+1 888 475 4499 (toll-free)", "+1 877 853 5247 (toll-free)"})
        meeting.meetingCallInNumbers.push_back(MeetingCallInNumber{"US", "United States", 1, number, ""});
    meeting.meetingCallInNumbers.push_back(MeetingCallInNumber{"DE", "Germany", 49, "+49 69 7104 9922", ""});
    meeting.callInCountryId = "US";
    sharing::SetMeetingPasscode(meeting, "");
    // Gives the participant row a value; that row is the one later checked to lie inside the card.
    sharing::SetMeetingParticipantId(meeting, 4711);
    Store()->SetMeetingInfo(meeting);
    ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
    Settle();
    auto* info = dynamic_cast<MeetingInformation*>(Find(L"MeetingInformation"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDialNumbers().size(), 6u);
    EXPECT_EQ(info->GetTollFreeNumbers().size(), 1u) << "the eighth number is the more window's";
    EXPECT_EQ(info->GetMoreNumbers().size(), 1u);
    EXPECT_TRUE(Shown(L"MeetingInfo_JoinByPhone_More_Button"));
    Picture("meeting_information_us");
    // This check may scroll the body to reach the row, so the second picture is taken after it and
    // the first before it.
    EXPECT_TRUE(InsideMeetingInformationCard(L"MeetingInfo_JoinByPhone_ParticipantId_Value_Label"));
    Picture("meeting_information_us_scrolled");
    bool opened = false;
    // Set before the tap that opens the window. The lambda checks and pictures the window while it
    // is open, then closes it itself so that the tap can return.
    MoreCallInNumberDialog::SetLoopForTesting([&](MoreCallInNumberDialog& window) {
        opened = true;
        ASSERT_NE(window.GetList(), nullptr);
        EXPECT_EQ(window.GetList()->GetCount(), 1);
        Picture("meeting_information_more_numbers");
        window.Close();
    });
    ASSERT_TRUE(Tap(L"MeetingInfo_JoinByPhone_More_Button"));
    // Without this the test would pass even if the window never opened, because the checks inside
    // the lambda would simply not run.
    EXPECT_TRUE(opened);
}

// Opens the dialog and the webinar page directly through the factory and the page controller, with
// no taps leading there.
TEST_F(SharingPicturesGermanMeetingTest, CallingARoomSystemAndTheWebinarPage)
{
    DialogFactory::GetInstance()->ShowDialog(CallRoomSystem::kDialogType, {.closeCurrent = true, .force = true},
                                             Bsx::CStringT());
    Settle();
    auto* dialog = dynamic_cast<CallRoomSystem*>(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType));
    ASSERT_NE(dialog, nullptr);
    // Mode 0 is the panel before a call, where the call button is offered.
    EXPECT_EQ(dialog->GetPanelMode(), 0);
    EXPECT_TRUE(Shown(L"RoomSystem_Call_Button"));
    Picture("call_room_system");
    ASSERT_TRUE(Tap(L"RoomSystem_Close_Button"));
    Settle();

    // Captions and hand raising are switched on before the page is shown, so that it comes up with
    // the two controls checked below.
    Store()->closedCaption.captionSwitch = 1;
    Store()->SetBoolValue(true, K::Key_CanRaiseHand);
    PageController::GetInstance()->ShowPage(PageType::InWebinarMeeting, true, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InWebinarMeeting);
    EXPECT_TRUE(Shown(L"InWebinarMeeting_Hand_Button"));
    EXPECT_TRUE(Shown(L"InWebinarMeeting_CC_Image"));
    Picture("webinar_page");
}

} // namespace
