// The device pages in the second language (German): each page in its main states, dark and in a
// meeting, and the echo test and screen order pages; every text on them is the German table's.

#include "DeviceSettingsFixture.h"

#include "bsx/BsxString.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "ui/framework/PageController.h"
#include "ui/pages/settings/AudioEchoTestPage.h"
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"
#include "ui/pages/settings/SettingsCECPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

namespace {

class DevicePagesGermanTest : public DeviceSettingsTest {
protected:
    void SetUp() override
    {
        DeviceSettingsTest::SetUp();
        ASSERT_TRUE(LoadResXml(510));
    }
    void TearDown() override
    {
        (void)LoadResXml(507);
        DeviceSettingsTest::TearDown();
    }
    // The label shows the current table's text of the id.
    void ExpectText(DuiLib::CControlUI* page, const wchar_t* name, UINT id)
    {
        auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
        DuiLib::CControlUI* label = container ? container->FindSubControl(name) : nullptr;
        ASSERT_NE(label, nullptr) << Bsx::WideToUtf8(name);
        EXPECT_EQ(label->GetText(), LoadStringFromRes(id)) << Bsx::WideToUtf8(name);
    }
};

TEST_F(DevicePagesGermanTest, DarkPagesAndTheirStates)
{
    SetLocked(false);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    ExpectText(mic, L"SettingsMicrophonePage_Source_Label", 2529);
    ExpectText(mic, L"SettingsMicrophonePage_Volume_Label", 2617);
    ASSERT_EQ(mic->GetRows().size(), 3u);
    EXPECT_FALSE(Picture("microphone_dark_de").empty());
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CurSelectedMicMuted);
    Post(kNotifyMicrophoneMuted);
    ExpectText(mic, L"SettingsMicrophone_Unmute_Label", 2591);
    EXPECT_FALSE(Picture("microphone_muted_de").empty());
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    ExpectText(speaker, L"SettingsSpeakerPage_Source_Label", 2529);
    EXPECT_EQ(speaker->GetRows().size(), 2u);
    EXPECT_FALSE(Picture("speaker_dark_de").empty());
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    EXPECT_EQ(camera->GetRows().size(), 2u);
    EXPECT_FALSE(Picture("camera_dark_de").empty());
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    ExpectText(cec, L"SettingsCECPage_Cec_Screen_Hint_Label", 2071);
    EXPECT_FALSE(Picture("cec_dark_de").empty());
    SetLocked(true);
    EXPECT_FALSE(Picture("cec_locked_de").empty());
    ShowHosted(mic);
    EXPECT_FALSE(Picture("microphone_locked_de").empty());
    Store()->audioDeviceInfo.microphones.clear();
    ShowHosted(mic);
    EXPECT_FALSE(mic->FindSubControl(L"SettingsMicrophone_MicList_VLayout")->IsVisible());
    EXPECT_FALSE(Picture("microphone_empty_de").empty());
}

TEST_F(DevicePagesGermanTest, LightPagesInAMeeting)
{
    Store()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
    Store()->SetIntValue(2, QBTKeyConstants::Key_QBTMeetingStatus);
    ASSERT_TRUE(Controller()->IsInMeeting());
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    EXPECT_EQ(mic->FindSubControl(L"SettingsMicrophone_Root_Container")->GetBkColor(), 0xFFEFEFF4u);
    EXPECT_FALSE(Picture("microphone_light_de").empty());
    Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_FALSE(Picture("speaker_light_de").empty());
    Host(new SettingsCameraPage(PaintManager(), Callback()));
    EXPECT_FALSE(Picture("camera_light_de").empty());
    Host(new SettingsRoomProfilesPage());
    EXPECT_FALSE(Picture("room_profiles_light_de").empty());
}

TEST_F(DevicePagesGermanTest, EchoTestAndScreenOrderPages)
{
    Controller()->GetService()->SetAudioEchoTestRunning(0);
    AdvanceMs(300);
    ASSERT_EQ(CurrentPage(), AudioEchoTestPage::kPageType);
    EXPECT_FALSE(Picture("echo_starting_de").empty());
    PageController::GetInstance()->ShowPage(ScreenSequenceCalibrationPage::kPageType, false, L"");
    Settle();
    AdvanceMs(500);
    ASSERT_EQ(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    EXPECT_FALSE(Picture("screen_order_three_de").empty());
}

} // namespace
