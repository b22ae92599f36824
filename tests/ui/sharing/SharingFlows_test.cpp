// End to end on the simulated room, by touch: the presentation tab's laptop share, the sharing
// page's sources and stop, and the share dialog of a running meeting.
#include "SharingFixture.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/MainWindow.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/MeetNowFields.h"
#include "ui/pages/sharing/SharingPage.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;

namespace {

class SharingFlowsTest : public SharingAppTest {
protected:
    SharingPage* Page() const
    {
        return dynamic_cast<SharingPage*>(PageController::GetInstance()->GetPage(PageType::SharingPage));
    }
    // The presentation tab's laptop choice, until the sharing page shows.
    bool ShareLaptop()
    {
        if (!OpenPresentationTab() || !Tap(L"Presentation_ShareLaptopButton"))
            return false;
        RunPumps(60);
        return CurrentPage() == PageType::SharingPage;
    }
};

TEST_F(SharingFlowsTest, LaptopShareGoesLiveAndBecomesAMeeting)
{
    ASSERT_TRUE(ShareLaptop());
    EXPECT_TRUE(Room().IsSharingMeeting());
    EXPECT_TRUE(Shown(L"LocalShareLaptop_Share_SharingKey"));
    EXPECT_EQ(TextOf(L"LocalShareLaptop_Share_SharingKey"), L"730164");
    EXPECT_FALSE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "no source is live yet";
    DismissInvitation();
    SavePicture("sharing_laptop_instructions");

    Room().LaptopSharesByKey(true);
    RunPumps(20);
    EXPECT_TRUE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "a live source offers the room's volume";
    DismissInvitation();
    SavePicture("sharing_laptop_live");

    DismissInvitation();
    ASSERT_TRUE(Tap(L"SharingPage_StartMeeting_Button"));
    RunPumps(40);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
}

// The flag that hides calling on the main page hides Start Meeting and Phone here too; the room
// systems' call-out-only switch has nothing to do with them.
TEST_F(SharingFlowsTest, StartMeetingAndPhoneFollowTheCallingFlag)
{
    ASSERT_TRUE(ShareLaptop());
    // Call-in numbers make the phone button an offer.
    MeetingInfo meeting = Store()->GetMeetingInfo();
    meeting.meetingCallInNumbers.push_back(MeetingCallInNumber{"US", "United States", 1, "+1 646 558 8656", ""});
    Store()->SetMeetingInfo(meeting);
    LoginInfo withNumbers = Store()->GetLoginInfo();
    withNumbers.callInNumbers.push_back(CallInNumber{"US", "United States", "+1", "+1 646 558 8656"});
    Store()->SetLoginInfo(withNumbers);
    PageController::GetInstance()->ReshowSharingPage();
    Settle();
    ASSERT_TRUE(Shown(L"SharingPage_StartMeeting_Button"));
    ASSERT_TRUE(Shown(L"SharingPage_Phone_Button"));
    struct Case {
        bool hidesCalling;
        bool callOutOnly;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "hides calling " << c.hidesCalling << ", call-out only " << c.callOutOnly);
        LoginInfo login = Store()->GetLoginInfo();
        HomeLoginFields::SetTabFlags(login, false, c.hidesCalling);
        MeetNowFields::SetRoomSystemSwitches(login, MeetNowFields::H323Enabled(login), c.callOutOnly);
        Store()->SetLoginInfo(login);
        PageController::GetInstance()->ReshowSharingPage();
        Settle();
        EXPECT_EQ(Shown(L"SharingPage_StartMeeting_Button"), !c.hidesCalling);
        EXPECT_EQ(Shown(L"SharingPage_Phone_Button"), !c.hidesCalling);
    }
}

TEST_F(SharingFlowsTest, IPadChoiceOpensTheAirPlayInstructionsAtOnce)
{
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"PresentationPage_SharePadButton"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    EXPECT_TRUE(Shown(L"LocalShareIPad_IphoneCell_Layout"));
    EXPECT_EQ(TextOf(L"LocalShareIPad_Server_Name_Label"), L"Boardroom-Share");
    EXPECT_EQ(TextOf(L"LocalShareIPad_Choose_WiFi_Label2"), L"Corvane-Guest");
    EXPECT_EQ(Store()->GetSharingStatus().airplayStatus, 2);
    // The selection step names no screen of its own: the one to choose is the receiver below.
    const std::wstring selection = TextOf(L"LocalShareIPad_Select_Airplay_Label") +
                                   TextOf(L"LocalShareIPad_Airplay_Label") +
                                   TextOf(L"LocalShareIPad_Select_Airplay_Label2");
    EXPECT_EQ(selection.find(L"Vexa Room"), std::wstring::npos) << selection;
    EXPECT_EQ(selection.find(L"Boardroom"), std::wstring::npos) << selection;
    EXPECT_FALSE(TextOf(L"LocalShareIPad_Airplay_Label").empty()) << "its emphasised part";
    DismissInvitation();
    SavePicture("sharing_ipad_instructions");
}

// Web settings that carry other fields leave the AirPlay receiver's and the room's names alone;
// settings that rename the room show the new name in both.
TEST_F(SharingFlowsTest, OnlyWebSettingsThatRenameTheRoomChangeTheNamesShown)
{
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"PresentationPage_SharePadButton"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    const std::wstring roomName = TextOf(L"LocalShareIPad_Sharing_RoomName_Label");
    WebSettingsInfo settings;
    settings.qbcheckInStatus = true;
    settings.present[24] = true;
    PushWebSettings(settings);
    EXPECT_EQ(TextOf(L"LocalShareIPad_Server_Name_Label"), L"Boardroom-Share");
    EXPECT_EQ(TextOf(L"LocalShareIPad_Sharing_RoomName_Label"), roomName);

    PushWebSettings(RenamingTo("Cedar Hall"));
    EXPECT_EQ(TextOf(L"LocalShareIPad_Server_Name_Label"), L"Cedar Hall");
    EXPECT_EQ(TextOf(L"LocalShareIPad_Sharing_RoomName_Label"), L"Cedar Hall");
    DismissInvitation();
    SavePicture("sharing_ipad_renamed_by_web_settings");
}

// The call page's room name follows only web settings that rename the room.
TEST_F(SharingFlowsTest, TheCallPageKeepsItsRoomNameThroughOtherWebSettings)
{
    PageController::GetInstance()->ShowPage(PageType::InCall, false, {});
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InCall);
    PushWebSettings(RenamingTo("Boardroom"));
    const std::wstring shown = TextOf(L"InCall_RoomName_Label");
    ASSERT_EQ(shown, L"Boardroom");
    // The store's name changes without the settings saying so (as a sign-in record may bring it).
    Store()->SetRoomName("Renamed elsewhere");
    WebSettingsInfo settings;
    settings.qbcheckInStatus = true;
    settings.present[24] = true;
    PushWebSettings(settings);
    EXPECT_EQ(TextOf(L"InCall_RoomName_Label"), shown);
    PushWebSettings(RenamingTo("Cedar Hall"));
    EXPECT_EQ(TextOf(L"InCall_RoomName_Label"), L"Cedar Hall");
    DismissInvitation();
    SavePicture("call_page_renamed_by_web_settings");
    PageController::GetInstance()->HideCurrentPage();
    Settle();
}

TEST_F(SharingFlowsTest, NoAirPlayShowsOnlyTheErrorCell)
{
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"PresentationPage_SharePadButton"));
    RunPumps(10);
    SharingStatus status = Store()->GetSharingStatus();
    status.airplayServerName.clear();
    Store()->SetSharingStatus(status);
    Post(QBTNotificationId::LocalSharingStatus);
    EXPECT_TRUE(Shown(L"LocalShareIPad_ErrorCell_Layout"));
    EXPECT_FALSE(Shown(L"LocalShareIPad_IphoneCell_Layout"));
    DismissInvitation();
    SavePicture("sharing_ipad_no_airplay");
}

TEST_F(SharingFlowsTest, StopOutsideACallLeavesOnALaterTurn)
{
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"PresentationPage_SharePadButton"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    SharingPage* page = Page();
    ASSERT_NE(page, nullptr);
    page->StopNow();
    // The page is still there for the rest of the handler that asked it to go.
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::SharingPage), page);
    EXPECT_TRUE(page->IsStopRequested());
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
}

TEST_F(SharingFlowsTest, CancelledSharingNoticeKeepsTheMeetingType)
{
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"PresentationPage_SharePadButton"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    // A phone call runs: stopping asks first.
    Store()->SetBoolValue(true, K::Key_IsInPhoneCalling);
    ASSERT_TRUE(Controller()->IsBusyInCall());
    ASSERT_TRUE(Tap(L"SharingPage_StopSharing_Button"));
    Settle();
    EXPECT_EQ(CurrentDialog(), DialogType::SharingNotice);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 1) << "nothing is stopped before the answer";
    DialogFactory::GetInstance()->CloseDialog(DialogType::SharingNotice);
    Settle();
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 1);
    EXPECT_EQ(CurrentPage(), PageType::SharingPage);
    // Confirmed, the stop goes ahead and only then the type goes.
    Post(QBTNotificationId::SharingNoticeAcknowledged);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
    Store()->RemoveBoolValue(K::Key_IsInPhoneCalling);
}

TEST_F(SharingFlowsTest, HdmiSourceInARealRoomsOrder)
{
    ASSERT_TRUE(ShareLaptop());
    Room().ConnectHdmiSource(true);
    RunPumps(20);
    const SharingStatus status = Store()->GetSharingStatus();
    EXPECT_TRUE(status.isBlackMagicConnected);
    EXPECT_TRUE(status.isBlackMagicInputActive);
    EXPECT_TRUE(status.isBlackMagicSharing);
    EXPECT_TRUE(Page()->IsHdmiLive());
    EXPECT_TRUE(Shown(L"LocalShareLaptop_UseHDMI_Content_Layout"));
    DismissInvitation();
    SavePicture("sharing_laptop_hdmi");
}

TEST_F(SharingFlowsTest, NullPasscodeIsNoPasscode)
{
    ASSERT_TRUE(ShareLaptop());
    MeetingInfo meeting = Store()->GetMeetingInfo();
    sharing::SetMeetingPasscode(meeting, "(null)");
    Store()->SetMeetingInfo(meeting);
    Post(QBTNotificationId::MeetingInfoUpdated);
    EXPECT_FALSE(Shown(L"LocalShareLaptop_Passcode_Layout"));
    // The label itself, hidden with its row: the service's word for none is no passcode.
    DuiLib::CControlUI* label =
        MainWindow::GetInstance()->GetPaintManager()->FindControl(L"LocalShareLaptop_Share_Passcode");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), L"");
    sharing::SetMeetingPasscode(meeting, "5521");
    Store()->SetMeetingInfo(meeting);
    Post(QBTNotificationId::MeetingInfoUpdated);
    EXPECT_TRUE(Shown(L"LocalShareLaptop_Passcode_Layout"));
    EXPECT_EQ(TextOf(L"LocalShareLaptop_Share_Passcode"), L"5521");
}

TEST_F(SharingFlowsTest, VolumeSliderOnAScaleOfItsOwnSetsTheRoomsScale)
{
    ASSERT_TRUE(ShareLaptop());
    // A room whose speaker volume may be set.
    Store()->audioDeviceInfo.speakers = {DeviceItem{"spk-1", "Room speaker"}};
    Store()->audioDeviceInfo.flags[4] = 1;
    Room().LaptopSharesByKey(true);
    RunPumps(20);
    DismissInvitation();
    auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Find(L"LocalShareLaptop_Sharing_VolumeSlider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->IsEnabled());
    // Drawn on 0..100, the slider's middle is the middle of the room's 0..255.
    slider->SetMaxValue(100);
    slider->SetValue(50);
    slider->GetManager()->SendNotify(slider, DuiLib::DUI_MSGTYPE_VALUECHANGED);
    Settle();
    EXPECT_NEAR(Store()->audioDeviceInfo.speakerVolume, 127.5f, 1.0f) << "not the slider's own 50";
}

} // namespace
