// The whole program on the shipped demonstration scenario: what the simulated room keeps across a
// restart of the program and the room (one state folder), the presentation tab's laptop road that
// goes live by itself, and the waiting room the host admits the room from.

#include "support/TempHome.h"
#include "support/app/RoomAppFixture.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/controls/camera/CameraAdvancedSettingDialog.h"
#include "ui/pages/home/MainPage.h"

#include <filesystem>
#include <string>

namespace {

class SimRoomRoadsTest : public RoomAppTest {
protected:
    SimRoomRoadsTest()
    {
        scenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/../resources/sim/default.json";
        keepRoomState = true;
    }
    void SetUp() override
    {
        RoomAppTest::SetUp();
        clock->SetTimeZone("UTC");
        clock->SetWallTimeMs(1781514010500); // Monday 15 June 2026, 09:00:10.5 UTC
    }
    void TearDown() override
    {
        RoomAppTest::TearDown();
        ResetProgramHelpers();
        // The services' own helpers of this folder's other suites start afresh too.
        RemoteCameraControlManager::DestroyInstance();
        QBTPinUserManager::DestroyInstance();
        ChatMessageManager::DestroyInstance();
        CurrentHomeTab = HomeTabNone;
    }

    // The account signs in; the shipped room asks for its working mode first: a controller.
    void SignIn()
    {
        ASSERT_TRUE(SignInWithTestAccount(60));
        ASSERT_EQ(CurrentPage(), PageType::SelectWorkMode);
        ASSERT_TRUE(Tap(L"SelectWorkMode_HController_Button"));
        RunPumps(80);
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
    }

    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }

    // The demo's invitation and calls ring over whatever is shown; a person in the room lets them be.
    void DismissInvitation()
    {
        if (MostTopPage() == PageType::ReceiveRoomInvitation)
            PageController::GetInstance()->HideMostTopPage();
        Settle();
    }
};

TEST_F(SimRoomRoadsTest, WhatWasSetThroughTheRoomIsThereAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_EQ(Store()->GetSelectedMicrophone().id, "mic-ceiling");
    ASSERT_EQ(Store()->GetLoginInfo().roomLockPasscode, "482913");
    // What the settings pages ask of the room.
    Room().SelectMicrophone(L"mic-table", L"Table microphone", L"");
    Room().SelectCamera(L"cam-document", L"Document camera", L"");
    Room().ChangeLockPasscode(L"482913", L"246810");
    RunPumps(20);
    ASSERT_EQ(Store()->GetSelectedMicrophone().id, "mic-table");

    // A language switch restarts the program, and the room with it.
    RestartProgram();
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageType::MainPage) << "signed back in with the kept token";
    EXPECT_EQ(Store()->GetSelectedMicrophone().id, "mic-table");
    EXPECT_EQ(Store()->GetSelectedCamera().id, "cam-document");
    EXPECT_EQ(Store()->GetLoginInfo().roomLockPasscode, "246810");
}

TEST_F(SimRoomRoadsTest, AStartAfterADamagedStateFileReachesTheFirstPage)
{
    const std::string path = qbt_sdk::sim::SimRoomService::DefaultStatePath();
    for (
        const char* damaged :
        {"{ not json", "", R"({"version": 7})", R"({"version": 1, "refreshToken": 7})",
         R"({"version": 1, "createdRooms": [{"address": "x@example.invalid", "appAddress": "127.0.9.9", "name": []}]})",
         R"({"version": 1, "devices": [], "lockPasscodes": {"boardroom@example.invalid": 1}, "panelCalendar": 3})"}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(TempHome::WriteFile(path, damaged));
        RestartProgram();
        RunPumps(40);
        EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    }
}

// The room's saved sign-in that the service no longer takes (here the room forgot what it issued):
// the e-mail page says the room must be signed in again, not that someone typed a wrong password.
TEST_F(SimRoomRoadsTest, ARefusedSavedSignInAsksToSignTheRoomInAgain)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(std::filesystem::remove(qbt_sdk::sim::SimRoomService::DefaultStatePath()));
    RestartProgram();
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    DuiLib::CControlUI* error = Find(L"Login_InvalidInfo_Label");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::wstring(error->GetText()), std::wstring(LoadStringFromRes(str::kTheServiceNoLongerAcceptsThis)));
    EXPECT_TRUE(std::wstring(Find(L"Login_UserName_Edit")->GetText()).empty());
    SavePicture("sign_in_again_after_a_refused_saved_sign_in");

    // A password typed wrong afterwards is told as such.
    ASSERT_TRUE(SignInByTyping(L"room-admin@example.invalid", L"not-the-password"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_EQ(std::wstring(Find(L"Login_InvalidInfo_Label")->GetText()),
              std::wstring(LoadStringFromRes(str::kTheEMailAddressOrThe)));
}

// The demo room's serial devices reach the camera's advanced settings whole: each row shows the
// device's text with its port, the camera's own port marked, and the other port can be chosen.
TEST_F(SimRoomRoadsTest, TheDemoRoomsSerialDevicesShowTheirTextsAndPorts)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    DismissInvitation();
    DialogFactory::GetInstance()->ShowDialog(DialogType::CameraAdvancedSetting, {.force = true}, L"cam-front");
    RunPumps(2);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    const struct {
        const wchar_t* camera;
        const wchar_t* port;
        bool marked;
    } rows[] = {{L"USB Serial ", L"(COM3)", true}, {L"Pan-tilt head ", L"(COM4)", false}};
    for (int i = 0; i < 2; ++i) {
        auto* row = dynamic_cast<CameraAdvancedSettingComItem*>(list->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetCameraText(), rows[i].camera);
        EXPECT_EQ(row->GetPortText(), rows[i].port);
        EXPECT_EQ(row->IsMarked(), rows[i].marked);
    }
    SavePicture("demo_camera_serial_devices");
    ASSERT_TRUE(TapControl(list->GetItemAt(1)));
    RunPumps(10);
    list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(dynamic_cast<CameraAdvancedSettingComItem*>(list->GetItemAt(1))->IsMarked());
}

TEST_F(SimRoomRoadsTest, TheLaptopRoadGoesLiveAndEndsByTouch)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(Tap(L"MainPage_Presentation_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"Presentation_ShareLaptopButton"));
    // The key is on the screen within a few hundred milliseconds, as a room answers.
    RunPumps(4);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    ASSERT_TRUE(Shown(L"LocalShareLaptop_Share_SharingKey"));
    EXPECT_EQ(Find(L"LocalShareLaptop_Share_SharingKey")->GetText(), L"730164");
    EXPECT_FALSE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "nobody shares yet";

    // The demo's laptop types the key five seconds after it is shown.
    AdvanceMs(5000);
    RunPumps(20);
    DismissInvitation();
    EXPECT_TRUE(Room().LocalShare().isDirectPresentationConnected);
    EXPECT_TRUE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "a live source offers the room's volume";
    SavePicture("simroom_laptop_live");

    ASSERT_TRUE(Tap(L"SharingPage_StopSharing_Button"));
    RunPumps(40);
    DismissInvitation();
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_FALSE(Room().IsSharingMeeting());
    EXPECT_FALSE(Room().LocalShare().isDirectPresentationConnected);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip))
        << "no host ended the room's share";
}

TEST_F(SimRoomRoadsTest, TheWaitingRoomHoldsTheRoomUntilTheHostAdmitsIt)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(JoinOnTheKeyPad(L"87770003333"));
    RunPumps(20);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::WaitingForHost));
    EXPECT_NE(CurrentPage(), PageType::InMeeting);
    SavePicture("simroom_waiting_room");

    AdvanceMs(5000);
    RunPumps(60);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::WaitingForHost));
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

} // namespace
