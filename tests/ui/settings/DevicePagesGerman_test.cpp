// The device pages in the second language (German): each page in its main states, dark and in a
// meeting, and the echo test and screen order pages; every text on them is the German table's.

#include "DeviceSettingsFixture.h"

#include <vector>

#include "bsx/BsxString.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "support/TextFit.h"
#include "ui/framework/PageController.h"
#include "ui/pages/settings/AudioEchoTestPage.h"
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"
#include "ui/pages/settings/SettingsCECPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

// The pages are shown with the German string table loaded, and the texts expected of them are read
// from that same table by id. Each test sets the store, the lock or the meeting state, hosts a
// page or sends a notification, and then checks named controls. The helpers carry the checks the
// pages share: text, visibility, background colour and the chosen row.
class DevicePagesGermanTest : public DeviceSettingsTest {
protected:
    // The German table goes in after the base set-up, so it is the one in force when a test builds
    // its pages. If it does not load, the assertion fails the set-up and the test body is not run.
    void SetUp() override
    {
        DeviceSettingsTest::SetUp();
        ASSERT_TRUE(LoadResXml(510));
    }
    // Table 507 is loaded before the base clean-up, so that German does not stay in force for
    // tests that follow in the same process.
    void TearDown() override
    {
        (void)LoadResXml(507);
        DeviceSettingsTest::TearDown();
    }
    // The label shows the current table's text of the id.
    void ExpectText(DuiLib::CControlUI* page, const wchar_t* name, UINT id)
    {
        // A page that is no container is treated like a missing label, and both end in the
        // assertion below. That ends only this helper, not the calling test.
        auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
        DuiLib::CControlUI* label = container ? container->FindSubControl(name) : nullptr;
        ASSERT_NE(label, nullptr) << Bsx::WideToUtf8(name);
        EXPECT_EQ(label->GetText(), LoadStringFromRes(id)) << Bsx::WideToUtf8(name);
    }
    // The named control of the page, shown on screen (a failure when it is not).
    DuiLib::CControlUI* Shown(DuiLib::CControlUI* page, const wchar_t* name)
    {
        auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
        DuiLib::CControlUI* control = container ? container->FindSubControl(name) : nullptr;
        // GoogleTest's ASSERT macros need a function returning void, so a missing control is only
        // recorded here and null is returned. Callers that use the result must check it.
        EXPECT_NE(control, nullptr) << Bsx::WideToUtf8(name);
        if (control) {
            // A control can be marked visible and still get no room from the layout, so its size
            // is checked too.
            EXPECT_TRUE(control->IsVisible() && control->GetWidth() > 0 && control->GetHeight() > 0)
                << Bsx::WideToUtf8(name);
        }
        return control;
    }
    // The page's background is the scheme's: dark outside a meeting, light in one.
    void ExpectBackground(DuiLib::CControlUI* page, const wchar_t* root, DWORD colour)
    {
        if (DuiLib::CControlUI* control = Shown(page, root)) {
            EXPECT_EQ(control->GetBkColor(), colour) << Bsx::WideToUtf8(root);
        }
    }
    // A device row's name in the chosen row's font exactly when the row is the chosen one.
    template <typename Row>
    void ExpectChosenRowFont(const std::vector<Row*>& rows, const wchar_t* nameLabel)
    {
        // Counts the rows in the chosen font: for three microphones 1 + 0 + 0 passes, while none
        // or two fail. Which row it is does not matter here.
        int chosen = 0;
        for (Row* row : rows) {
            auto* name = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(nameLabel));
            ASSERT_NE(name, nullptr);
            chosen += name->GetFont() == settings::kSelectedFont ? 1 : 0;
        }
        EXPECT_EQ(chosen, 1) << "one chosen row";
    }
};

// Both colours are ARGB with full alpha, the first for pages outside a meeting and the second for
// pages in one.
constexpr DWORD kDarkPage = 0xFF113754;
constexpr DWORD kLightPage = 0xFFEFEFF4;

TEST_F(DevicePagesGermanTest, DarkPagesAndTheirStates)
{
    // The lock is off first because it dims row names and button text, which would change the
    // looks checked below.
    SetLocked(false);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    ExpectText(mic, L"SettingsMicrophonePage_Source_Label", 2529);
    ExpectText(mic, L"SettingsMicrophonePage_Volume_Label", 2617);
    ASSERT_EQ(mic->GetRows().size(), 3u);
    Picture("microphone_dark_de");
    ExpectBackground(mic, L"SettingsMicrophone_Root_Container", kDarkPage);
    ExpectChosenRowFont(mic->GetRows(), L"SettingsMicrophoneItem_MicName_Label");
    // The value goes into the store before the notification, because the notification carries no
    // value and the page has to find the new state when it is told.
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CurSelectedMicMuted);
    Post(QBTNotificationId::MicrophoneMuted);
    ExpectText(mic, L"SettingsMicrophone_Unmute_Label", 2591);
    Picture("microphone_muted_de");
    Shown(mic, L"SettingsMicrophone_Unmute_Label");
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    ExpectText(speaker, L"SettingsSpeakerPage_Source_Label", 2529);
    EXPECT_EQ(speaker->GetRows().size(), 2u);
    Picture("speaker_dark_de");
    ExpectBackground(speaker, L"SettingsSpeakerPage_Root_Container", kDarkPage);
    ExpectChosenRowFont(speaker->GetRows(), L"SettingsDeviceItem_DeviceName_Label");
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    EXPECT_EQ(camera->GetRows().size(), 2u);
    Picture("camera_dark_de");
    ExpectBackground(camera, L"SettingsCameraPage_Root_Container", kDarkPage);
    ExpectChosenRowFont(camera->GetRows(), L"SettingsDeviceItem_DeviceName_Label");
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    ExpectText(cec, L"SettingsCECPage_Cec_Screen_Hint_Label", 2071);
    Picture("cec_dark_de");
    auto* powerOn = dynamic_cast<DuiLib::CButtonUI*>(Shown(cec, L"SettingsCECPage_CEC_PowerOn_Button"));
    ASSERT_NE(powerOn, nullptr);
    EXPECT_EQ(powerOn->GetTextColor(), 0xFFFFFFFFu) << "unlocked: the button's text is white";
    // The CEC page stays on screen while the lock changes, so the same button pointer, checked
    // white above, must now read dimmed.
    SetLocked(true);
    Picture("cec_locked_de");
    EXPECT_EQ(powerOn->GetTextColor(), 0xFFA7A6AAu) << "locked: the button's text is dimmed";
    // The microphone page was hosted while unlocked, so it is shown again to take up the lock.
    ShowHosted(mic);
    Picture("microphone_locked_de");
    for (MicrophoneListItem* row : mic->GetRows()) {
        auto* name = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"SettingsMicrophoneItem_MicName_Label"));
        ASSERT_NE(name, nullptr);
        // The alpha byte 0x7F is 127 of 255, so the names are white at about half strength.
        EXPECT_EQ(name->GetTextColor(), 0x7FFFFFFFu) << "locked rows are dimmed";
    }
    // No notification is posted for the emptied list, so it is the new showing that has to rebuild
    // the rows and hide the list.
    Store()->audioDeviceInfo.microphones.clear();
    ShowHosted(mic);
    EXPECT_FALSE(mic->FindSubControl(L"SettingsMicrophone_MicList_VLayout")->IsVisible());
    Picture("microphone_empty_de");
    EXPECT_TRUE(mic->GetRows().empty());
}

TEST_F(DevicePagesGermanTest, TheMutedMicrophonesLineFitsTheSettingsDialog)
{
    // The settings dialog (the panel's and the meeting's) is narrower than the home's column.
    constexpr int kSettingsDialogWidth = 1040;
    SetLocked(false);
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CurSelectedMicMuted);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    // The width is set before the page is shown again, so that the muted line is laid out in the
    // dialog's narrower space.
    mic->SetHostWidth(kSettingsDialogWidth);
    ShowHosted(mic);
    Post(QBTNotificationId::MicrophoneMuted);
    ExpectText(mic, L"SettingsMicrophone_Unmute_Label", 2591);
    Shown(mic, L"SettingsMicrophone_Unmute_Label");
    Picture("microphone_muted_dialog_de");
    // The search covers more than this line, and overflows of other controls do not fail this
    // test.
    for (const qbt_test::TextOverflow& overflow : qbt_test::FindTextOverflowsEverywhere(true)) {
        EXPECT_NE(overflow.control, L"SettingsMicrophone_Unmute_Label")
            << "\"" << Bsx::WideToUtf8(overflow.text) << "\" needs " << overflow.needed << " px of "
            << overflow.available;
    }
}

TEST_F(DevicePagesGermanTest, LightPagesInAMeeting)
{
    Store()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
    Store()->SetIntValue(2, QBTKeyConstants::Key_QBTMeetingStatus);
    // The two values above must add up to a meeting for the controller. Without this check a wrong
    // pair would only show later as wrong colours.
    ASSERT_TRUE(Controller()->IsInMeeting());
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    EXPECT_EQ(mic->FindSubControl(L"SettingsMicrophone_Root_Container")->GetBkColor(), 0xFFEFEFF4u);
    Picture("microphone_light_de");
    ExpectChosenRowFont(mic->GetRows(), L"SettingsMicrophoneItem_MicName_Label");
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    Picture("speaker_light_de");
    ExpectBackground(speaker, L"SettingsSpeakerPage_Root_Container", kLightPage);
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    Picture("camera_light_de");
    ExpectBackground(camera, L"SettingsCameraPage_Root_Container", kLightPage);
    auto* profiles = Host(new SettingsRoomProfilesPage());
    Picture("room_profiles_light_de");
    ExpectBackground(profiles, L"SettingsRoomProfilesPage_Root_Container", kLightPage);
}

TEST_F(DevicePagesGermanTest, EchoTestAndScreenOrderPages)
{
    Controller()->GetService()->SetAudioEchoTestRunning(0);
    AdvanceMs(300);
    ASSERT_EQ(CurrentPage(), AudioEchoTestPage::kPageType);
    Picture("echo_starting_de");
    auto* echo = dynamic_cast<AudioEchoTestPage*>(PageController::GetInstance()->GetPage(AudioEchoTestPage::kPageType));
    ASSERT_NE(echo, nullptr);
    ExpectText(echo, L"AudioEchoTest_Ruuning_Title", 2538);
    Shown(echo, L"AudioEchoTest_Ruuning_Title");
    // The echo test has not been stopped at this point, so the calibration page has to become the
    // current one over it.
    PageController::GetInstance()->ShowPage(ScreenSequenceCalibrationPage::kPageType, false, L"");
    Settle();
    AdvanceMs(500);
    ASSERT_EQ(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    Picture("screen_order_three_de");
    DuiLib::CControlUI* order = PageController::GetInstance()->GetPage(ScreenSequenceCalibrationPage::kPageType);
    ExpectText(order, L"ScreenSequencePage_Left_Label", 2282);
    ExpectText(order, L"ScreenSequencePage_Center_Label", 2073);
    ExpectText(order, L"ScreenSequencePage_Right_Label", 2441);
    Shown(order, L"ScreenSequencePage_Title_Text");
    Shown(order, L"ScreenSequencePage_SuggestedAction_Text");
    // Nothing is numbered yet: the screens show no index.
    for (const wchar_t* index :
         {L"ScreenSequencePage_1Index_Label", L"ScreenSequencePage_2Index_Label", L"ScreenSequencePage_3Index_Label"}) {
        auto* label = dynamic_cast<DuiLib::CContainerUI*>(order)->FindSubControl(index);
        ASSERT_NE(label, nullptr);
        // A hidden label and a visible but empty one both pass, as neither shows a number.
        EXPECT_FALSE(label->IsVisible() && !label->GetText().empty()) << Bsx::WideToUtf8(index);
    }
}

} // namespace
