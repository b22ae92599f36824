// The microphone, speaker, camera, CEC and room-profile pages on the simulated room: levels and
// their labels, the room's answers, the lock's look, and pictures of each page.

#include "DeviceSettingsFixture.h"
#include "support/app/FirstShown.h"

#include <algorithm>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/meeting/NormalTipDialog.h"
#include "ui/pages/settings/SettingsCECPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

namespace {

// The tests here share one course: set device data or the lock in the store, put a page on the
// window with Host, act by a tap, a posted notification or another ShowHosted, then read controls
// by name or the room's recorded calls. A change written to the store does not show on a hosted
// page until one of those steps makes the page read it again.
class DevicePagesTest : public DeviceSettingsTest {
protected:
    // Looks a control up by its layout name and casts it to the wanted type. The page must be a
    // container. The result is null both for a name the page lacks and for a control of another
    // type, and most callers use it unchecked, so the name has to match the layout letter for
    // letter.
    template <typename T = DuiLib::CControlUI>
    T* In(DuiLib::CControlUI* page, const wchar_t* name)
    {
        return dynamic_cast<T*>(static_cast<DuiLib::CContainerUI*>(page)->FindSubControl(name));
    }
    // Counts the room's recorded calls that begin with the prefix; rfind with position 0 can match
    // nowhere but at the start. A bare call name therefore counts that call with any arguments,
    // while "SetMicrophoneVolume(255" also fixes the first one. Clear the calls first, or compare
    // with an earlier count.
    int Count(const std::string& prefix)
    {
        const auto& calls = Room().Calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Gives an empty string when no tip dialog exists, so a comparison with the expected text
    // fails in the ordinary way instead of reading through a null pointer.
    std::wstring TipText()
    {
        auto* tip = dynamic_cast<NormalTipDialog*>(DialogFactory::GetInstance()->GetDialog(DialogType::NormalTip));
        return tip ? tip->GetTipText() : L"";
    }
};

// The second case tells the two pages apart: 1.3 of 255 is 0.51 %, which the microphone page cuts
// to 0% and the speaker page shows as 1%. 127.5 is exactly half, so both agree there, and the
// slider drops the fraction to stand at 127.
TEST_F(DevicePagesTest, VolumeLabelsRoundAsEachPageDoes)
{
    struct Case {
        float volume;
        std::wstring microphone;
        std::wstring speaker;
        // Expected position of the speaker page's slider; the microphone page is checked by its
        // label alone.
        int slider;
    };
    // The slider goes to its minimum below 1 % and to its maximum at 100 %.
    const Case cases[] = {{127.5f, L"50%", L"50%", 127},
                          {1.3f, L"0%", L"1%", 0},
                          {255.0f, L"100%", L"100%", 255},
                          {0.0f, L"0%", L"0%", 0}};
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        Store()->audioDeviceInfo.microphoneLevel = c.volume;
        Store()->audioDeviceInfo.speakerVolume = c.volume;
        // Showing the page again is what brings the new level to it; no notification is posted, so
        // without this call the label would still belong to the previous case.
        ShowHosted(mic);
        EXPECT_EQ(In<DuiLib::CLabelUI>(mic, L"SettingsMicrophonePage_VolumeValue_Label")->GetText(), c.microphone);
        ShowHosted(speaker);
        EXPECT_EQ(In<DuiLib::CLabelUI>(speaker, L"SettingsSpeakerPage_VolumeValue_Label")->GetText(), c.speaker);
        EXPECT_EQ(In<DuiLib::CSliderUI>(speaker, L"SettingsSpeakerPage_Volume_Slider")->GetValue(), c.slider);
    }
}

// A microphone volume above 255 was shown but never sent: both sliders run 0 to 255, so every
// value a user can set reaches the room.
TEST_F(DevicePagesTest, BothVolumeSlidersRunToTheRoomsTopLevel)
{
    // With the lock on, a change would wait for the passcode and the tap below would send nothing
    // to the room.
    SetLocked(false);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    auto* slider = In<DuiLib::CSliderUI>(mic, L"SettingsMicrophonePage_Volume_Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMinValue(), 0);
    EXPECT_EQ(slider->GetMaxValue(), 255);
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_EQ(In<DuiLib::CSliderUI>(speaker, L"SettingsSpeakerPage_Volume_Slider")->GetMaxValue(), 255);

    // The speaker page was hosted after this one, so the microphone page is shown again before its
    // slider is touched. Clearing the calls comes after that, which leaves only what the tap
    // itself sends.
    ShowHosted(mic);
    Room().ClearCalls();
    // Positions are worked out during painting, so the slider's rectangle is read only after a
    // paint.
    PaintManager()->Paint();
    const RECT rc = slider->GetPos();
    // The right edge of a RECT lies outside it, so right - 1 is the last column that still hits
    // the slider. A tap there has to give the full 255, not 254.
    TapAt(POINT{rc.right - 1, (rc.top + rc.bottom) / 2});
    RunPumps(5);
    EXPECT_EQ(Count("SetMicrophoneVolume(255"), 1) << "the top of the slider is sent";
}

TEST_F(DevicePagesTest, TheMeterFollowsTheLevelOnlyWhileTheMicrophoneIsLive)
{
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    auto* meter = In<DuiLib::CProgressUI>(mic, L"SettingsMicrophonePage_MicProgressbar");
    // A reported level of 9 puts the meter at 255. The later report is 3, a different level, so an
    // update that wrongly got through while muted would move the bar and be noticed.
    Post(QBTNotificationId::MicrophoneTestStatus, 9);
    EXPECT_EQ(meter->GetValue(), 255);
    // Only the stored flag changes here and no mute notification follows, so the page has to look
    // at the flag at the moment a level arrives.
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CurSelectedMicMuted);
    Post(QBTNotificationId::MicrophoneTestStatus, 3);
    EXPECT_EQ(meter->GetValue(), 255) << "muted: unchanged";
}

// The area shows when the microphone is muted or the room offers a test, and the unmute part only
// when it is muted. So an offer without muting gives the area without that part, and neither
// condition hides the area.
TEST_F(DevicePagesTest, TheTestAreaFollowsMutingAndTheRoomsOffer)
{
    struct Case {
        bool muted;
        bool offered;
        bool area;
        bool unmute;
    };
    const Case cases[] = {{true, false, true, true}, {false, false, false, false}, {false, true, true, false}};
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "muted " << c.muted << " offered " << c.offered);
        Store()->SetBoolValue(c.muted, QBTKeyConstants::Key_CurSelectedMicMuted);
        // Entry 23 of the capabilities carries the room's offer. It is written before the
        // notification below, because that one message makes the page work out both conditions
        // anew.
        Store()->meetingCapabilities[23] = c.offered ? 1 : 0;
        Post(QBTNotificationId::MicrophoneMuted);
        EXPECT_EQ(In(mic, L"SettingsMicrophone_TestMic_RootLayout")->IsOwnVisible(), c.area);
        // The unmute part lies in the test area's concern, so its own state is compared only in
        // the cases where the area is shown.
        if (c.area) {
            EXPECT_EQ(In(mic, L"SettingsMicrophone_Unmute_VLayout")->IsOwnVisible(), c.unmute);
        }
    }
}

// Entry 12 rules the whole software section and entry 14 the excessive-noise part alone. They are
// cleared in that narrow-to-wide order: with 14 off and 12 still on, the section must stay while
// its part goes, which could not be seen once the section itself is hidden.
TEST_F(DevicePagesTest, ProcessingSectionsFollowTheRoomsCapabilities)
{
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    EXPECT_TRUE(In(mic, L"SettingsMicrophonePage_Software_VLayout")->IsOwnVisible());
    EXPECT_TRUE(In(mic, L"SettingsMicrophonePage_ReduceExcessive_VLayout")->IsOwnVisible());
    Store()->meetingCapabilities[14] = 0;
    ShowHosted(mic);
    EXPECT_TRUE(In(mic, L"SettingsMicrophonePage_Software_VLayout")->IsOwnVisible());
    EXPECT_FALSE(In(mic, L"SettingsMicrophonePage_ReduceExcessive_VLayout")->IsOwnVisible());
    Store()->meetingCapabilities[12] = 0;
    ShowHosted(mic);
    EXPECT_FALSE(In(mic, L"SettingsMicrophonePage_Software_VLayout")->IsOwnVisible());
}

// Goes through the lock twice, first with a cancel and then with the right passcode. The box must
// not flip early in either round, since the tap is only remembered until the passcode releases it.
TEST_F(DevicePagesTest, ALockedToggleWaitsForThePasscode)
{
    SetLocked(true);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    auto* toggle = In<DuiLib::CCheckBoxUI>(mic, L"SettingMicroohonePage_ReduceReverber_CheckBox");
    ASSERT_TRUE(TapControl(toggle));
    Settle();
    EXPECT_FALSE(toggle->GetCheck()) << "unchanged until the passcode";
    CancelPasscode();
    EXPECT_FALSE(toggle->GetCheck());
    // Cleared between the two rounds, so the single request counted at the end can only come from
    // the second one.
    Room().ClearCalls();
    ASSERT_TRUE(TapControl(toggle));
    Settle();
    EnterPasscode(kPasscode);
    // The box is not tapped again after the passcode: entering it carries out the waiting change,
    // both on the page and in the room.
    EXPECT_TRUE(toggle->GetCheck());
    EXPECT_EQ(Count("SetReduceReverberation(true"), 1);
}

TEST_F(DevicePagesTest, DraggingTheSpeakerVolumeSendsOneLevelOnRelease)
{
    SetLocked(false);
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    auto* slider = In<DuiLib::CSliderUI>(speaker, L"SettingsSpeakerPage_Volume_Slider");
    // A disabled slider would ignore the drag and make the later count fail for a misleading
    // reason.
    ASSERT_TRUE(slider->IsEnabled());
    Room().ClearCalls();
    PaintManager()->Paint();
    // The drag has to start on the thumb, whose rectangle is asked for separately; the slider's
    // own position serves as the track for working out the target.
    const RECT rc = slider->GetThumbRect();
    const RECT track = slider->GetPos();
    const POINT from{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // Aims at level 200 of 255, about 78 % along the track. The multiplication comes first because
    // the sum is in whole numbers: 200 / 255 on its own would be 0 and the target would be the
    // left end.
    const POINT to{track.left + (track.right - track.left) * 200 / 255, from.y};
    Drag(from, to, 8, 16);
    RunPumps(5);
    // The prefix carries no level, so a request sent on the way during the drag would be counted
    // too and raise the number above one.
    EXPECT_EQ(Count("SetSpeakerVolume"), 1) << "one request, on release";
    // The bound is well below the 200 aimed at, which leaves room for the thumb's width and
    // rounding. Any level above 150 is more than 58 %, so a label still at 39% would not have
    // followed the answer.
    EXPECT_GT(Store()->audioDeviceInfo.speakerVolume, 150.0f) << "the room's answer arrived";
    EXPECT_NE(In<DuiLib::CLabelUI>(speaker, L"SettingsSpeakerPage_VolumeValue_Label")->GetText(), L"39%");
}

TEST_F(DevicePagesTest, WithTheLockAbsentTheSpeakerSliderIsDisabled)
{
    // An absent lock is a third state beside locked and unlocked: with SetLocked(false) the same
    // slider is enabled. The button that plays the test sound stays usable all the same.
    RemoveLock();
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_FALSE(In(speaker, L"SettingsSpeakerPage_Volume_Slider")->IsEnabled());
    EXPECT_TRUE(In(speaker, L"SettingsSpeakerPage_TestSpeaker_Button")->IsEnabled());
}

// The room records its calls in order, so the places of the first stop and the first choice in
// that list show which came first.
TEST_F(DevicePagesTest, TheSpeakerTestStopsBeforeAnotherSpeakerIsChosen)
{
    SetLocked(false);
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    Room().ClearCalls();
    ASSERT_TRUE(Tap(L"SettingsSpeakerPage_TestSpeaker_Button"));
    Settle();
    ASSERT_TRUE(TapControl(speaker->GetRows()[1]));
    Settle();
    const auto& calls = Room().Calls();
    const auto stop = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("StopTestSpeaker", 0) == 0; });
    const auto select =
        std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("SelectSpeaker", 0) == 0; });
    // Both calls must be found before their places are compared. A missing choice would leave its
    // iterator at the end of the list, and the stop would then count as earlier without any
    // speaker having been chosen.
    ASSERT_NE(stop, calls.end()) << ::testing::PrintToString(calls);
    ASSERT_NE(select, calls.end());
    EXPECT_LT(stop, select);
}

TEST_F(DevicePagesTest, RenamingACameraByLongPressReachesTheRoom)
{
    SetLocked(false);
    // With no serial port to choose, renaming is the only thing a long press can offer, so it
    // opens the rename dialog directly instead of a menu.
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    // The heading the pane puts the focus on is spoken.
    EXPECT_EQ(camera->FindSubControl(L"SettingsCameraPage_Layout")->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kSource));
    // The second camera is the document camera, the one in the simulated room that may be renamed.
    SettingsDeviceItem* row = camera->GetRows()[1];
    // A finger held on the row for 600 ms through the window's touch input.
    ASSERT_TRUE(HoldOn(row, 600));
    CommonDialog* rename = DialogFactory::GetInstance()->GetCommonDialog(DialogType::DeviceRename);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->GetInputText(), L"Document camera");
    // Typed as a person types: the old name cleared, the new one keyed in.
    ASSERT_TRUE(TapControl(rename->m_pInputBox));
    // Typed characters go to the focused box, which the tap above takes care of. Without clearing
    // it here, the new letters would join the old name.
    rename->m_pInputBox->SetText(L"");
    TypeText(L"Lectern");
    EXPECT_EQ(rename->GetInputText(), L"Lectern");
    // Texts too long for two buttons side by side (German, for one) stack them.
    DuiLib::CControlUI* save = qbt_test::FirstShown({rename->m_pSecondButton, rename->m_pVerSecondButton});
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(TapControl(save));
    // The new name travels to the room and back, so the message loop runs before the store and the
    // row are read.
    RunPumps(20);
    const auto& cams = Store()->audioDeviceInfo.cameras;
    // Asserted because the next line indexes the second camera.
    ASSERT_EQ(cams.size(), 2u);
    // A new name is kept in text3, the display name, and not in the device's own name.
    EXPECT_EQ(cams[1].text3, "Lectern");
    // The row is fetched again instead of using the pointer from above, since a report from the
    // room can rebuild the rows.
    EXPECT_EQ(camera->GetRows()[1]->GetDeviceName(), "Lectern");
}

// A finger held on a page that covers the camera page (the echo test over it, an invitation on
// the top layer) presses no camera row; once the page is uncovered the same hold renames.
TEST_F(DevicePagesTest, AHoldOnACoveringPageReachesNoCameraRow)
{
    SetLocked(false);
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    SettingsDeviceItem* row = camera->GetRows()[1];
    PageController* pages = PageController::GetInstance();
    // The first pass covers the camera page with an ordinary page, the second with one on the top
    // layer, because the two are shown and hidden by different calls.
    for (const bool mostTop : {false, true}) {
        SCOPED_TRACE(mostTop ? "invitation" : "echo test");
        if (mostTop)
            pages->ShowMostTopPage(PageType::ReceiveRoomInvitation);
        else
            pages->ShowPage(PageType::AudioEchoTest, false, {});
        Settle();
        // Guards the meaning of the check: if the camera page were hidden, the hold could not
        // reach its rows anyway and the pass would prove nothing.
        ASSERT_TRUE(camera->IsVisible()) << "the camera page lies beneath, still visible";
        (void)HoldOn(row, 600);
        RunPumps(5);
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::DeviceRename));
        // A dialog opened by mistake is closed here, so that it cannot spoil the next pass or the
        // final hold.
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        // Each cover is removed by the counterpart of the call that showed it; otherwise it would
        // still lie over the row in the next step.
        if (mostTop)
            pages->HideMostTopPage();
        else
            pages->HideCurrentPage();
        Settle();
    }
    // The counter-check: the same row and the same 600 ms do open the rename once nothing lies
    // above, so the earlier silence was due to the covering page.
    ASSERT_TRUE(HoldOn(row, 600));
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::DeviceRename));
}

// Saving an empty name (or blanks) keeps the camera's name and asks the room for nothing.
TEST_F(DevicePagesTest, AnEmptyCameraNameKeepsTheOldOne)
{
    SetLocked(false);
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    // The two inputs differ in what reaches the box: the empty string types nothing and leaves it
    // cleared, while the blanks leave a text that is not empty yet holds no name.
    for (const wchar_t* typed : {L"", L"   "}) {
        SCOPED_TRACE(Bsx::WideToUtf8(typed));
        // The count is taken before the attempt and compared afterwards, so calls from the earlier
        // pass do not matter.
        const int renames = Count("SetDeviceDisplayName");
        ASSERT_TRUE(HoldOn(camera->GetRows()[1], 600));
        CommonDialog* rename = DialogFactory::GetInstance()->GetCommonDialog(DialogType::DeviceRename);
        ASSERT_NE(rename, nullptr);
        ASSERT_TRUE(TapControl(rename->m_pInputBox));
        rename->m_pInputBox->SetText(L"");
        TypeText(typed);
        DuiLib::CControlUI* save = qbt_test::FirstShown({rename->m_pSecondButton, rename->m_pVerSecondButton});
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(TapControl(save));
        // Run before counting, so that a request sent late would still be seen.
        RunPumps(20);
        EXPECT_EQ(Count("SetDeviceDisplayName"), renames);
        EXPECT_EQ(camera->GetRows()[1]->GetDeviceName(), "Document camera");
    }
}

// After the passcode the rename does not open at once but is armed with a short delay. The first
// pass lets the delay run out and expects the dialog; the second hides the page in between, which
// must drop the rename for good.
TEST_F(DevicePagesTest, ALockedRenameOpensAfterThePasscodeAndHidingCancelsIt)
{
    SetLocked(true);
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        ShowHosted(camera);
        // Calls the page's long-press handler with the row's index, so no finger or hold time
        // plays a part here.
        camera->OnDeviceItemLongPressed(1);
        Settle();
        // The pending action is how the lock remembers what to carry out after the passcode. That
        // it is set again in the second pass shows that one passcode does not leave the settings
        // open.
        ASSERT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kRenameCamera);
        EnterPasscode(kPasscode);
        EXPECT_TRUE(camera->IsDelayedRenameArmed());
        // The page is hidden while the rename is armed and before the clock moves on; any later
        // and the dialog would already be open.
        if (hide) {
            camera->SetVisible(false);
            Settle();
        }
        // Moves the test clock past the delay in both passes, so a missing dialog means cancelled
        // and not merely late.
        AdvanceMs(300);
        EXPECT_EQ(DialogFactory::GetInstance()->IsDialogShown(DialogType::DeviceRename), !hide);
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        Settle();
    }
}

TEST_F(DevicePagesTest, ALongPressWithNothingToOfferDoesNothing)
{
    SetLocked(false);
    Store()->audioDeviceInfo.controlCameras.clear();
    // Taking the rename flag from each camera, with the serial ports already cleared, leaves a
    // long press with neither a rename nor a menu to show.
    for (DeviceItem& d : Store()->audioDeviceInfo.cameras)
        d.value2 = 0;
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    camera->OnDeviceItemLongPressed(0);
    Settle();
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    EXPECT_EQ(camera->GetPopupMenu(), nullptr);
    EXPECT_FALSE(In(camera, L"SettingsCameraPage_Footer_Label")->IsOwnVisible());
}

// The warning appears when there are fewer adapters than screens, and the buttons work as soon as
// one screen has an adapter. With 3 and 2, one display is missing, so both hold; with 2 and 0
// there is a warning but nothing to switch. Counts of -1 give neither.
TEST_F(DevicePagesTest, CecWarningNamesTheDisplaysWithoutAnAdapter)
{
    struct Case {
        int screens;
        int cec;
        bool warning;
        bool enabled;
    };
    const Case cases[] = {{3, 2, true, true}, {2, 2, false, true}, {2, 0, true, false}, {-1, -1, false, false}};
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screens << " / " << c.cec);
        Store()->SetIntValue(c.screens, QBTKeyConstants::Key_QuantityOfScreens);
        Store()->SetIntValue(c.cec, QBTKeyConstants::Key_QuantityOfCecAdapterAttachedScreens);
        // Sent after both counts are stored, as the page reads the two together; sent between
        // them, it would show a mixed pair.
        Post(QBTNotificationId::ScreenCount);
        EXPECT_EQ(In(cec, L"SettingsCECPage_Warn_Label")->IsOwnVisible(), c.warning);
        EXPECT_EQ(In(cec, L"SettingsCECPage_Warn_Image")->IsOwnVisible(), c.warning);
        EXPECT_EQ(In(cec, L"SettingsCECPage_CEC_PowerOn_Button")->IsEnabled(), c.enabled);
        if (c.warning) {
            // Looks only for the number of displays without an adapter, for example 1 for 3
            // screens and 2 adapters, so the wording around it is free to change.
            const std::wstring text = In(cec, L"SettingsCECPage_Warn_Label")->GetText();
            EXPECT_NE(text.find(std::to_wstring(c.screens - c.cec)), std::wstring::npos) << text;
        }
    }
}

// A refused command showed nothing and an accepted one a success tip: an accepted one now says it
// was sent, a refused one that the displays could not be switched.
TEST_F(DevicePagesTest, CecCommandsTellSentOrRefused)
{
    SetLocked(false);
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    ASSERT_TRUE(Tap(L"SettingsCECPage_CEC_PowerOn_Button"));
    Settle();
    EXPECT_TRUE(Room().DisplaysOn());
    // Compared with the text resource and not a literal, so the check does not depend on the
    // language.
    EXPECT_EQ(TipText(), QBTAppUtils::LoadStringFromRes(str::kTheCommandWasSentToThe));
    DialogFactory::GetInstance()->CloseAllDialogs(true);
    (void)cec;
}

class RefusingCecTest : public DevicePagesTest {
protected:
    // Set in the constructor, which runs before SetUp, so the refusal is already part of the
    // scenario when the fixture prepares the room.
    RefusingCecTest() { extraScenario = R"({"deviceSettings": {"cecRefused": true}})"; }
};

TEST_F(RefusingCecTest, ARefusedCommandSaysTheDisplaysWereNotSwitched)
{
    SetLocked(false);
    Host(new SettingsCECPage(PaintManager(), Callback()));
    ASSERT_TRUE(Tap(L"SettingsCECPage_CEC_PowerOff_Button"));
    Settle();
    EXPECT_EQ(TipText(), QBTAppUtils::LoadStringFromRes(str::kTheDisplaysCouldNotBeSwitched));
}

TEST_F(DevicePagesTest, ALockedCecCommandGoesOutAfterThePasscodeAndNotAfterACancel)
{
    SetLocked(true);
    Host(new SettingsCECPage(PaintManager(), Callback()));
    ASSERT_TRUE(Tap(L"SettingsCECPage_CEC_PowerOn_Button"));
    Settle();
    CancelPasscode();
    EXPECT_FALSE(Room().DisplaysOn());
    // A cancel has to clear the pending action as well; a command left waiting would go out with
    // the next passcode entered for something else.
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
    ASSERT_TRUE(Tap(L"SettingsCECPage_CEC_PowerOn_Button"));
    Settle();
    EnterPasscode(kPasscode);
    EXPECT_TRUE(Room().DisplaysOn());
}

TEST_F(DevicePagesTest, TheRoomProfilesDialogShowsOnlyItsTitleAndDoneCloses)
{
    // Opened through the factory as a dialog and not hosted as a page, which is why it has a title
    // and a Done button here.
    DialogFactory::GetInstance()->ShowRoomProfilesDialog();
    Settle();
    RunPumps(5);
    auto* page =
        dynamic_cast<SettingsRoomProfilesPage*>(DialogFactory::GetInstance()->GetDialog(DialogType::RoomProfiles));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(In(page, L"SettingsRoomProfilesPage_TitlePanel_Layout")->IsVisible());
    EXPECT_EQ(In(page, L"SettingsRoomProfilesPage_Title_Label")->GetText(), L"Device Profile");
    EXPECT_FALSE(In(page, L"SettingsRoomProfilesPage_RoomProfilesSource_Label_Layout")->IsOwnVisible());
    // Two thirds of the 1080 high window, which is 720.
    EXPECT_EQ(In(page, L"SettingsRoomProfilesPage_Cotent_VLayout")->GetFixedHeight(), static_cast<int>(1080 / 1.5));
    Picture("room_profiles_dialog");
    // Acts out an unlock for a profile choice although no profile was tapped. The page must then
    // choose nothing, yet still reset the action so that it does not stay pending.
    SettingsLock::SetPendingAction(SettingsLock::kRoomProfile);
    Post(QBTNotificationId::UnlockedForPendingAction);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone) << "an index of -1 only clears the code";
    ASSERT_TRUE(Tap(L"SettingsRoomProfilesPage_Title_Done_Button"));
    Settle();
    // The factory no longer knows the dialog, so it is gone and not just hidden; the page pointer
    // must not be used from here on.
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::RoomProfiles), nullptr);
}

TEST_F(DevicePagesTest, EndToEndLockedMicrophoneChoiceReachesTheRoom)
{
    SetLocked(true);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    Picture("microphone_locked");
    ASSERT_TRUE(TapControl(mic->GetRows()[1]));
    Settle();
    Picture("microphone_passcode");
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::UnlockSettings));
    EnterPasscode(kPasscode);
    // Gives the room time to answer, since the selected flag checked next is read from the store.
    RunPumps(20);
    EXPECT_TRUE(Store()->audioDeviceInfo.microphones[1].selected);
    // The passcode released this one choice; the lock itself stays on.
    EXPECT_TRUE(Store()->IsLockSettingOn());
    ASSERT_EQ(mic->GetRows().size(), 3u);
}

// The steps build on each other: the muted flag stays set, and the lock is turned on only after
// the unlocked pictures. Emptying the microphone list comes last because it takes away what the
// earlier pictures show.
TEST_F(DevicePagesTest, PicturesOfTheDevicePages)
{
    SetLocked(false);
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    EXPECT_TRUE(mic->GetRows()[0]->FindSubControl(L"SettingsMicrophoneItem_Selected_Image")->IsVisible());
    Picture("microphone_dark");
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CurSelectedMicMuted);
    Post(QBTNotificationId::MicrophoneMuted);
    EXPECT_TRUE(In(mic, L"SettingsMicrophone_Unmute_VLayout")->IsVisible());
    Picture("microphone_muted");
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_TRUE(In(speaker, L"SettingsSpeakerPage_Volume_Slider")->IsEnabled());
    Picture("speaker_dark");
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    EXPECT_EQ(camera->GetRows()[0]->FindSubControl(L"SettingsDeviceItem_DeviceName_Label_2")->GetText(), L" - COM3");
    Picture("camera_dark");
    Host(new SettingsCECPage(PaintManager(), Callback()));
    // Only asks that the label exists; whether it shows depends on the screen counts and is
    // covered by the warning cases.
    EXPECT_TRUE(Find(L"SettingsCECPage_Warn_Label") != nullptr);
    Picture("cec_dark");
    SetLocked(true);
    Picture("cec_locked");
    Store()->audioDeviceInfo.microphones.clear();
    // The emptied list reaches the page only when it is shown again, and the whole list block must
    // then disappear.
    ShowHosted(mic);
    EXPECT_FALSE(In(mic, L"SettingsMicrophone_MicList_VLayout")->IsVisible());
    Picture("microphone_empty");
}

} // namespace

namespace {

class DevicePagesInAMeetingTest : public DevicePagesTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that it cannot overwrite the meeting values written after
        // it.
        DevicePagesTest::SetUp();
        // An ordinary meeting runs: the in-meeting settings show the pages on a light background.
        Store()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
        Store()->SetIntValue(2, QBTKeyConstants::Key_QBTMeetingStatus);
    }
};

TEST_F(DevicePagesInAMeetingTest, PicturesOfTheLightPages)
{
    // Without a running meeting the pages would take their dark look, and the pictures would be
    // saved under the wrong names.
    ASSERT_TRUE(Controller()->IsInMeeting());
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    EXPECT_FALSE(In(mic, L"SettingsMicrophonePage_Left_Control")->IsOwnVisible()) << "one column in a meeting";
    EXPECT_EQ(In(mic, L"SettingsMicrophone_Root_Container")->GetBkColor(), 0xFFEFEFF4u);
    Picture("microphone_light");
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    // A fixed limit applies in a meeting; outside one it follows the window's height.
    EXPECT_EQ(SettingsSpeakerPage::GetListHeightLimit(), 365);
    EXPECT_EQ(In(speaker, L"SettingsSpeakerPage_Volume_Min_Image")->GetFixedWidth(), 12);
    Picture("speaker_light");
    Host(new SettingsCameraPage(PaintManager(), Callback()));
    Picture("camera_light");
    auto* profiles = Host(new SettingsRoomProfilesPage());
    EXPECT_FALSE(In(profiles, L"SettingsRoomProfilesPage_TitlePanel_Layout")->IsOwnVisible())
        << "no title in a meeting";
    Picture("room_profiles_light");
}

} // namespace

namespace {

TEST_F(DevicePagesTest, APressBegunBeforeARebuildGoesOnOnTheNewRow)
{
    SetLocked(false);
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    SettingsDeviceItem* row = camera->GetRows()[1];
    PaintManager()->Paint();
    const RECT rc = row->GetPos();
    // The press is built by hand and no release follows, so the finger stays down while the rows
    // are replaced.
    DuiLib::TEventUI down{};
    down.Type = DuiLib::UIEVENT_BUTTONDOWN;
    down.pSender = row;
    down.ptMouse = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    row->Event(down);
    // Half of the 600 ms hold, so the press is under way but not yet a long press when the room's
    // report comes in.
    AdvanceMs(300);
    // The room reports its cameras again (another camera now in use): the rows are rebuilt.
    Store()->audioDeviceInfo.cameras[0].flag1 = false;
    Post(QBTNotificationId::DeviceSettingsUpdated);
    // From here on the row is fetched from the page, because the pointer taken before the rebuild
    // may belong to a row that no longer exists.
    ASSERT_NE(camera->GetRows()[1], nullptr);
    EXPECT_TRUE(camera->GetRows()[1]->GetPressDetector().IsHoldTimerArmed()) << "the press goes on";
    // Brings the press to 900 ms in all. That is enough whether the new row carries on the old
    // time or counts its 600 ms afresh.
    AdvanceMs(600);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::DeviceRename));
}

} // namespace
