// The in-meeting settings as a person in the room uses them, by touch on the simulated room, and
// pictures of the dialog and its pages in their main states, also in German.
#include "SettingsInMeetingFixture.h"

#include "core/QBTAppUtils.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/ExpectInside.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"

namespace {

// Drives the in-meeting settings dialog by touch: a test joins the meeting, taps the settings
// button, lets the window settle, and then reads labels, visibility and the stored lock. The
// shared checks here compare the dialog with the window's root rectangle and confirm that the
// meeting panel behind it is disabled. JoinMeeting comes first in the tests, and the steps that
// later ones depend on are ASSERTs, so a failed tap ends the test instead of producing misleading
// follow-up errors.
class SettingsInMeetingRoad : public SettingsInMeetingTest {
protected:
    void TearDown() override
    {
        (void)LoadResXml(507);
        // Resource 507 is loaded first because TheDialogInGerman leaves 510 loaded, and the next
        // test must not start with it. TearDown also runs after a failed ASSERT, so an aborted
        // German test is covered too.
        SettingsInMeetingTest::TearDown();
    }
    void ExpectInsideTheWindow(const std::wstring& name) const
    {
        // The trace puts the control's name into a failure message; without it, failures from the
        // loop in ExpectTheDialogOnScreen would look alike.
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        DuiLib::CControlUI* control = Find(name);
        // A failed ASSERT leaves only this helper, so the caller goes on to its next name.
        ASSERT_NE(control, nullptr) << "not shown";
        qbt_test::ExpectInside(control->GetPos(), Window()->GetPaintManager()->GetRoot()->GetPos());
    }
    // What every picture of the dialog must show: the card and its title bar inside the screen,
    // the meeting's buttons behind it disabled.
    void ExpectTheDialogOnScreen()
    {
        for (const wchar_t* name : {L"SettingsInMeetingDialog_Root_VLayout", L"SettingsInMeetingDialog_Title_Label"})
            ExpectInsideTheWindow(name);
        EXPECT_FALSE(MeetingPanelEnabled());
    }
};

TEST_F(SettingsInMeetingRoad, SettingsMicrophoneBackAndDoneByTouch)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    ExpectTheDialogOnScreen();
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_MicName_Label"), L"Ceiling array");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_SpeakerName_Label"), L"Soundbar");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_CameraName_Label"), L"Wide angle");
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout"));
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout"));
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_ClosedCaption"));
    EXPECT_TRUE(Shown(L"SettingsInMeetingDialog_Done_Button"));
    Picture("meeting_main");

    ASSERT_TRUE(Tap(L"SettingsInMeetingMainPage_Microphone_Layout"));
    Settle();
    RunPumps(4);
    // The cast gives null if the sub page is absent or of another type, and the ASSERT below stops
    // the test before the pointer is used.
    auto* microphone = dynamic_cast<SettingsMicrophonePage*>(Dialog()->GetSubPage(SettingsInMeetingDialog::Microphone));
    ASSERT_NE(microphone, nullptr);
    EXPECT_TRUE(microphone->IsVisible());
    // Compared with the resource string, not a literal, so this checks which title is chosen and
    // not its wording.
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), QBTAppUtils::LoadStringFromRes(str::kMicrophone));
    EXPECT_TRUE(Shown(L"SettingsInMeetingDialog_Return_Button"));
    // Return and Done swap places: a sub page offers only the way back, and Done reappears on the
    // main page.
    EXPECT_FALSE(Shown(L"SettingsInMeetingDialog_Done_Button"));
    ExpectTheDialogOnScreen();
    Picture("meeting_microphone");

    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Back_ButtonLayout"));
    Settle();
    // The page is read through the pointer taken earlier, so going back must hide the page, not
    // destroy it.
    EXPECT_FALSE(microphone->IsVisible());
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_Microphone_Layout"));
    EXPECT_TRUE(Shown(L"SettingsInMeetingDialog_Done_Button"));

    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(Shown(L"SettingsInMeetingDialog_Root_VLayout"));
    EXPECT_TRUE(MeetingPanelEnabled());
    EXPECT_EQ(CurrentPage(), InMeeting::kPageType);
    // The meeting's buttons take touches again.
    EXPECT_TRUE(Tap(L"InMeeting_Setting_Button"));
    // Reopening after Done lands on the main page again.
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_Microphone_Layout"));
}

TEST_F(SettingsInMeetingRoad, TheSettingsLockedAndUnlockedByTouch)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    DuiLib::CCheckBoxUI* lock = Box(L"SettingInMeetingMainPage_Lock_CheckBox");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->GetCheck()) << "a room that never stored the lock is locked";
    ASSERT_TRUE(Tap(L"SettingInMeetingMainPage_Lock_CheckBox"));
    Settle();
    // Must hold before the passcode is entered, since the digits are meant for this dialog.
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    Picture("meeting_unlock_asked");
    EnterPasscode(settings_in_meeting_test::kPasscode);
    // The check box and the store are checked separately, because a box that changes on screen
    // without being saved would pass the first check alone.
    EXPECT_FALSE(lock->GetCheck());
    EXPECT_FALSE(Store()->IsLockSettingOn());
    // Locking again takes a single tap: no passcode is entered before the lock is expected to be
    // on.
    ASSERT_TRUE(Tap(L"SettingInMeetingMainPage_Lock_CheckBox"));
    Settle();
    EXPECT_TRUE(lock->GetCheck());
    EXPECT_TRUE(Store()->IsLockSettingOn());
}

class SettingsInMeetingGerman : public SettingsInMeetingRoad {};

TEST_F(SettingsInMeetingGerman, TheDialogInGerman)
{
    ASSERT_TRUE(JoinMeeting());
    // Loaded before the tap that opens the dialog, so the test covers a dialog opened in German,
    // not one switched while on screen.
    ASSERT_TRUE(LoadResXml(510));
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    ExpectTheDialogOnScreen();
    // Literals are used here because comparing with a loaded string would also pass if the
    // translation were wrong.
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), L"Einstellungen");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_Mic_Label"), L"Mikrofon");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_LockSettings_Label"), L"Einstellungen sperren");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_TroubleShooting_Label"), L"Audio-Fehlerbehebung");
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_DisplayTopBanner_Label"), L"Oberes Banner anzeigen");
    Picture("meeting_main_de");

    ASSERT_TRUE(Tap(L"SettingsInMeetingMainPage_Camera_Layout"));
    Settle();
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), L"Kamera");
    // The return button carries the title of the page it leads back to, the same word checked as
    // the main page's title above.
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Return_Button"), L"Einstellungen");
    ExpectTheDialogOnScreen();
    Picture("meeting_camera_de");
}

} // namespace
