// Camera control in a meeting, by touch on the simulated room: hold a direction (mirrored left is
// sent as right), recall and store presets (a locked room asks for the passcode first), switch
// among three cameras, control a participant's camera and give it back; and the panel's rules
// (speed, title, size) as tables.
#include "PeopleFixture.h"
#include "support/TestResources.h"

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/QBTParticipantFlags.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/controls/camera/CameraControl.h"
#include "ui/pages/controls/camera/CameraPresetMenu.h"
#include "ui/pages/controls/camera/InMeetingSwitchCamera.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/controls/participants/ParticipantsMenus.h"
#include "ui/pages/meeting/InMeeting.h"
#include "win/TopLevelWindow.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using CameraControlRoadMove = qbt_sdk::sim::SimRoomService::PeopleRecord::CameraMove;

// Fixture for camera control in a simulated meeting. It prepares a scenario with three cameras and
// three presets, finds and operates the panels by touch, and reads back what reached the room:
// commands as text from Calls, and camera moves and actions from the People record.
class CameraControlRoad : public PeopleAppTest {
protected:
    // The scenario is put together in the constructor because GoogleTest runs that before SetUp,
    // so the text is complete by then.
    CameraControlRoad()
    {
        std::string people = DefaultPeople();
        // The last closing brace ends the outermost object, so the text goes in as its final
        // members. It begins with a comma and therefore needs a member before it. The speed of 60
        // given here is the one the slider test expects to find.
        people.insert(people.rfind('}'), R"J(,
  "switchCamera": true,
  "cameras": {"extra": [{"id": "cam-wide", "name": "Wide room camera"}], "movable": true, "moveSpeed": 60,
              "intelligentZoom": true})J");
        scenarioJson = ScenarioWithPeople(people);
        // Spliced in the same way, but into the whole scenario, so it has to come after the people
        // are built in. The selected front camera gives the first title, and with the extra camera
        // above the list has three entries.
        scenarioJson.insert(scenarioJson.rfind('}'), R"J(,
"devices": {"cameras": [{"id": "cam-front", "name": "Front camera", "selected": true},
                        {"id": "cam-document", "name": "Document camera"}], "presetsSupported": 3}
)J");
    }

    // The panel of a mode on the meeting page, when it was made.
    [[nodiscard]] CameraControl* Panel(int mode) const
    {
        InMeeting* page = Page();
        if (!page)
            return nullptr;
        // Both modes use the same control names, so a panel cannot be told apart by name; the
        // container's children are searched for the one with the wanted mode.
        auto* container = dynamic_cast<DuiLib::CContainerUI*>(page->FindSubControl(L"InMeeting_Container"));
        // The container is tested in the loop condition, so a page without one skips the loop and
        // gives null like a panel not yet made.
        for (int i = 0; container && i < container->GetCount(); ++i) {
            auto* panel = dynamic_cast<CameraControl*>(container->GetItemAt(i));
            if (panel && panel->GetMode() == mode)
                return panel;
        }
        return nullptr;
    }
    // Gives the panel only when it is really on screen: a button that cannot be tapped, a panel
    // not made and a hidden one all end in null, so callers need just one check.
    CameraControl* OpenCameraControl()
    {
        if (!Tap(L"InMeeting_CameraControl_Button"))
            return nullptr;
        RunPumps(4);
        CameraControl* panel = Panel(CameraControl::kModeNearEnd);
        return panel && panel->IsVisible() ? panel : nullptr;
    }
    // A finger held on the centre of a control for ms, then lifted.
    void Hold(const std::wstring& name, uint64_t ms)
    {
        DuiLib::CControlUI* control = Find(name);
        // A fatal assertion in a helper leaves only the helper. The calling test goes on and fails
        // at its own checks, which is why the control's name is printed here.
        ASSERT_NE(control, nullptr) << "not shown: " << std::string(name.begin(), name.end());
        const RECT rc = control->GetPos();
        const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        // The drag begins and ends on the same point, so the finger stays still while the time
        // passes. The duration is split in tenths by whole-number division: 700 becomes 70, and a
        // value below 10 would become 0.
        Drag(centre, centre, 10, ms / 10);
    }
    // The pumps run whether or not the item was found, and the result of the tap is passed on for
    // the test to assert.
    bool TapItemOf(CDrawMenu& menu, int id)
    {
        const bool tapped = TapDrawMenuItem(menu, id);
        RunPumps(2);
        return tapped;
    }
    [[nodiscard]] size_t CallsStartingWith(const std::string& prefix)
    {
        const auto& calls = Room().Calls();
        // Looking only at position 0 makes rfind a test for a prefix. The searched text may stop
        // after the first digits of an argument, so a prefix ending in "(1" would also count an
        // argument of 10.
        return static_cast<size_t>(std::count_if(
            calls.begin(), calls.end(), [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    [[nodiscard]] bool HasCameraAction(const std::string& action)
    {
        const auto& actions = Room().People().cameraActions;
        // Compares whole entries, unlike the prefix count above, so an expected action has to be
        // written with its trailing colon where it has one.
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    // The stored setting says locked, the parameter says unlocked, hence the negation.
    void Unlock(bool unlocked) { Store()->SetBoolValue(!unlocked, QBTKeyConstants::LockSetting); }
};

TEST_F(CameraControlRoad, HoldingLeftWithTheMirrorOnMovesRightUntilReleased)
{
    ASSERT_TRUE(JoinMeeting());
    CameraControl* panel = OpenCameraControl();
    ASSERT_NE(panel, nullptr);
    // The panel behind is disabled while camera control is open; the end of the test checks that
    // Done enables it again.
    EXPECT_FALSE(PanelEnabled());
    EXPECT_EQ(Find(L"CameraControl_Title_Label")->GetText(),
              LoadStringFromRes(str::kCameraControl) + L" - Front camera");
    // The card for a 1920x1080 window, the same numbers as in the table of PanelSizeFor further
    // down.
    EXPECT_EQ(Find(L"CameraControl_Width_Panel")->GetFixedWidth(), 1440);
    EXPECT_EQ(Find(L"CameraControl_Height_Panel")->GetFixedHeight(), 955);
    // The room's speed of 60 stands at 60 * 255 / 100 + 1 on the slider.
    auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Find(L"CameraControl_Speed_Slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetValue(), 154);
    EXPECT_TRUE(HasCameraAction("CameraControlShown"));

    // The mirror is switched on by touch and the room confirms it.
    ASSERT_TRUE(Tap(L"CameraControl_MirrorEffect_CheckBox"));
    // The switch takes effect by way of the room, so the pumps have to run before the stored state
    // and the box can be checked.
    RunPumps(6);
    EXPECT_TRUE(HasCameraAction("MirrorVideo:1:"));
    EXPECT_TRUE(Store()->ownVideoMirrored);
    auto* mirror = dynamic_cast<DuiLib::CCheckBoxUI*>(Find(L"CameraControl_MirrorEffect_CheckBox"));
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(mirror->GetCheck());
    SavePicture("camera_control_near_end");

    // The mirror must be on by now: it is what turns a hold on the left button into moves to the
    // right.
    Hold(L"CameraControl_MoveLeft_Button", 1000);
    // A copy, so the loop below works on the moves of this one hold; the check after the release
    // reads the live record again.
    const std::vector<CameraControlRoadMove> moves = Room().People().cameraMoves;
    // Start, a continue at 330, 660 and 990 ms, stop on release: all to the right, the room's camera.
    ASSERT_EQ(moves.size(), 5u);
    const int expected[] = {CameraControl::kStart, CameraControl::kContinue, CameraControl::kContinue,
                            CameraControl::kContinue, CameraControl::kStop};
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].direction, CameraControl::kRight) << i;
        EXPECT_EQ(moves[i].action, expected[i]) << i;
        EXPECT_EQ(moves[i].userId, 0) << i;
        EXPECT_TRUE(moves[i].cameraId.empty()) << i;
    }
    // Released, nothing more is sent.
    AdvanceMs(1000);
    EXPECT_EQ(Room().People().cameraMoves.size(), 5u);

    ASSERT_TRUE(Tap(L"CameraControl_Done_Button"));
    RunPumps(2);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(PanelEnabled());
}

// What the main window shows, every window painted first.
std::vector<uint32_t> CameraControlScreen(SIZE& size)
{
    // Each window is marked for update and painted at once, so the pixels read below show the
    // present state and not the last frame presented.
    for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers()) {
        each->NeedUpdate();
        each->Paint();
    }
    win::TopLevelWindow* screen = MainWindow::GetInstance()->GetTopLevelWindow();
    // Handed back with the pixels, because the flat list can be split into rows only with the
    // width it was read at.
    size = screen->GetClientSize();
    return screen->ReadPresentedPixels();
}

// The pixels of a rectangle of the screen, row by row.
std::vector<uint32_t> CameraControlPixelsOf(const std::vector<uint32_t>& screen, SIZE size, RECT rc)
{
    std::vector<uint32_t> out;
    // The rectangle is cut to the screen, so one that sticks out gives fewer pixels and one wholly
    // outside gives an empty list instead of reading beyond the buffer.
    for (int y = std::max<int>(0, rc.top); y < std::min<int>(size.cy, rc.bottom); ++y)
        for (int x = std::max<int>(0, rc.left); x < std::min<int>(size.cx, rc.right); ++x)
            out.push_back(screen[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(x)]);
    return out;
}

// The box round what is drawn on a button: the pixels of its rectangle far from the rectangle's
// commonest colour (its background). Empty when nothing stands out.
RECT CameraControlInkBox(const std::vector<uint32_t>& screen, SIZE size, RECT rc)
{
    const std::vector<uint32_t> pixels = CameraControlPixelsOf(screen, size, rc);
    std::map<uint32_t, int> counts;
    for (uint32_t p : pixels)
        ++counts[p];
    uint32_t background = 0;
    int most = 0;
    // The largest count wins and a tie keeps the colour met first, which in an ordered map is the
    // smaller value, so the result does not vary between runs.
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            background = colour;
        }
    // Adds up the differences of the three lower bytes and ignores the top one. The sum must
    // exceed 96: 32 in every channel is still background, 33 in every channel gives 99 and counts
    // as drawn. Faint edge pixels therefore do not widen the box.
    const auto far = [background](uint32_t p) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        return d > 96;
    };
    // Starts inside out, with left at the right edge and top at the bottom, so the first drawn
    // pixel sets all four sides. If none is found, right stays left of left and the empty
    // rectangle is returned.
    RECT box{rc.right, rc.bottom, rc.left, rc.top};
    const int w = static_cast<int>(rc.right - rc.left);
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!far(pixels[i]))
            continue;
        // Turns the index back into a position: with a width of 10, pixel 25 is column 5 of row 2.
        // This holds only for a rectangle wholly on the screen, since a clipped one has shorter
        // rows than w.
        const int x = rc.left + static_cast<int>(i % static_cast<size_t>(w));
        const int y = rc.top + static_cast<int>(i / static_cast<size_t>(w));
        // One is added on the right and at the bottom because a RECT ends just after its last
        // pixel, so right - left is the width.
        box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                   std::max<int>(box.bottom, y + 1)};
    }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

// The four arrows are drawn at one size: the drawn arrow of each button, read from the screen,
// has the same long and short side (an up arrow turned is a left arrow), and each is drawn whole
// inside its button.
TEST_F(CameraControlRoad, TheFourArrowsAreDrawnAtOneSize)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenCameraControl(), nullptr);
    SIZE size{};
    const std::vector<uint32_t> screen = CameraControlScreen(size);
    // Ends the test when the picture does not match its size, before any pixel is looked up by row
    // and column.
    ASSERT_EQ(screen.size(), static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    std::vector<std::pair<int, int>> sides;
    const RECT up = Find(L"CameraControl_MoveUp_Button")->GetPos();
    for (const wchar_t* name : {L"CameraControl_MoveUp_Button", L"CameraControl_MoveDown_Button",
                                L"CameraControl_MoveLeft_Button", L"CameraControl_MoveRight_Button"}) {
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        DuiLib::CControlUI* button = Find(name);
        ASSERT_NE(button, nullptr);
        const RECT rc = button->GetPos();
        EXPECT_EQ(rc.right - rc.left, up.right - up.left) << "buttons of one size";
        EXPECT_EQ(rc.bottom - rc.top, up.bottom - up.top) << "buttons of one size";
        const RECT ink = CameraControlInkBox(screen, size, rc);
        const int w = ink.right - ink.left;
        const int h = ink.bottom - ink.top;
        // An empty box has sides of 0. Without this lower bound four buttons with nothing drawn on
        // them would agree perfectly and pass.
        ASSERT_GT(w, 4) << "an arrow is drawn";
        ASSERT_GT(h, 4) << "an arrow is drawn";
        // The ink has to be smaller than the button in both directions; an arrow cut off by its
        // button would fill it from edge to edge.
        EXPECT_LT(w, rc.right - rc.left) << "inside its button";
        EXPECT_LT(h, rc.bottom - rc.top) << "inside its button";
        // Stored as long side and short side, so an upright arrow of 20 by 40 and a lying one of
        // 40 by 20 compare as equal.
        sides.emplace_back(std::max(w, h), std::min(w, h));
    }
    for (size_t i = 1; i < sides.size(); ++i) {
        // One pixel of difference is allowed, and every arrow is measured against the first, the
        // up arrow.
        EXPECT_LE(std::abs(sides[i].first - sides[0].first), 1) << "arrow " << i << "'s long side";
        EXPECT_LE(std::abs(sides[i].second - sides[0].second), 1) << "arrow " << i << "'s short side";
    }
}

// Every arrow, zoom and preset button shows its press while the finger is on it: the screen shows
// the button otherwise than before the finger came, and as before once it went.
TEST_F(CameraControlRoad, ArrowsZoomAndPresetsShowTheirPress)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenCameraControl(), nullptr);
    for (const wchar_t* name :
         {L"CameraControl_MoveUp_Button", L"CameraControl_MoveDown_Button", L"CameraControl_MoveLeft_Button",
          L"CameraControl_MoveRight_Button", L"CameraControl_ZoomIn_Button", L"CameraControl_ZoomOut_Button",
          L"CameraControl_Preset1_Button"}) {
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        auto* button = dynamic_cast<DuiLib::CButtonUI*>(Find(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled());
        EXPECT_NE(button->GetPushedBkColor(), 0U) << "a pressed look to show";
        const RECT rc = button->GetPos();
        SIZE size{};
        // Taken for each button just before its press, from the same rectangle as the two later
        // pictures, so the comparison covers this button alone.
        const std::vector<uint32_t> before = CameraControlPixelsOf(CameraControlScreen(size), size, rc);
        const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        // The number returned stands for this touch and has to be given to FingerUp, or the press
        // would not be ended.
        const UINT finger = FingerDown(centre);
        // The state and the pixels are checked separately: a button can know that it is pressed
        // and still look the same.
        EXPECT_NE(button->GetButtonState() & DuiLib::UISTATE_PUSHED, 0U);
        const std::vector<uint32_t> pressed = CameraControlPixelsOf(CameraControlScreen(size), size, rc);
        ASSERT_FALSE(pressed.empty());
        EXPECT_TRUE(pressed != before) << "the press shows on the screen";
        // Made into a string first, because comparing two wide literals with == would compare
        // their addresses.
        if (std::wstring(name) == L"CameraControl_MoveLeft_Button")
            SavePicture("camera_control_left_pressed");
        FingerUp(finger, centre);
        AdvanceMs(400);
        // A press can leave a dialog open; it is closed before the last picture so that it neither
        // covers this button nor takes the next one's touch.
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        Settle();
        EXPECT_EQ(button->GetButtonState() & DuiLib::UISTATE_PUSHED, 0U);
        EXPECT_TRUE(CameraControlPixelsOf(CameraControlScreen(size), size, rc) == before)
            << "the press leaves with the finger";
    }
}

TEST_F(CameraControlRoad, ATapRecallsAPresetAndASecondTapWithinTheGuardIsIgnored)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenCameraControl(), nullptr);
    EXPECT_EQ(Find(L"CameraControl_Preset1_Label")->GetText(), qbt_test::TableText(str::kPreset, 1));
    ASSERT_TRUE(Tap(L"CameraControl_Preset2_Button"));
    // Buttons are numbered from 1 and the room's presets from 0, so the second button recalls
    // preset 1.
    EXPECT_EQ(CallsStartingWith("RecallCameraPreset(1"), 1u);
    ASSERT_TRUE(Tap(L"CameraControl_Preset2_Button"));
    // No time has passed on the clock since the first tap, so the second falls within the guard.
    // The prefix without a number counts recalls of any preset.
    EXPECT_EQ(CallsStartingWith("RecallCameraPreset("), 1u);
    // Long enough for the guard to run out, so the tap on another preset goes through.
    AdvanceMs(450);
    ASSERT_TRUE(Tap(L"CameraControl_Preset3_Button"));
    EXPECT_EQ(CallsStartingWith("RecallCameraPreset(2"), 1u);
}

TEST_F(CameraControlRoad, UnlockedAHeldPresetOpensItsMenuAndStoresThePosition)
{
    ASSERT_TRUE(JoinMeeting());
    Unlock(true);
    CameraControl* panel = OpenCameraControl();
    ASSERT_NE(panel, nullptr);
    // Held long enough to count as a long press, which opens the menu in place of the recall a
    // short tap would send.
    Hold(L"CameraControl_Preset1_Button", 700);
    // The long press recalls nothing.
    EXPECT_EQ(CallsStartingWith("RecallCameraPreset("), 0u);
    ASSERT_NE(panel->GetPresetMenu(), nullptr);
    CameraPresetMenu* menu = panel->GetPresetMenu();
    // Fatal, because the following lines measure the menu and tap in it.
    ASSERT_TRUE(menu->IsShown());
    RECT rect{};
    menu->Menu().GetMenuRect(rect);
    EXPECT_GE(rect.right - rect.left, CameraPresetMenu::kMinWidth);
    SavePicture("camera_control_preset_menu");
    ASSERT_TRUE(TapItemOf(menu->Menu(), CameraPresetMenu::kStoreItem));
    // The held button is the first, which is preset 0 in the room. Choosing the item also closes
    // the menu and brings up a tip.
    EXPECT_EQ(CallsStartingWith("SaveCameraPreset(0"), 1u);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
}

TEST_F(CameraControlRoad, LockedAHeldPresetAsksForThePasscodeAndDropsAStaleAction)
{
    ASSERT_TRUE(JoinMeeting());
    Unlock(false);
    // Read, changed and written back whole, so that only the passcode differs from the login the
    // meeting was joined with.
    LoginInfo info = Store()->GetLoginInfo();
    info.roomLockPasscode = "482913";
    Store()->SetLoginInfo(info);
    CameraControl* panel = OpenCameraControl();
    ASSERT_NE(panel, nullptr);
    // A settings page's dialog that was closed another way left its action behind.
    SettingsLock::SetPendingAction(SettingsLock::kRenameCamera);
    Hold(L"CameraControl_Preset2_Button", 700);
    EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    // Either outcome is right: the menu may never have been made, or it exists and is hidden.
    EXPECT_TRUE(panel->GetPresetMenu() == nullptr || !panel->GetPresetMenu()->IsShown());
    // The held preset's own asking replaced the stale action.
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
    SavePicture("camera_control_locked_presets");
    // The right passcode now unlocks and runs nothing of that page.
    ASSERT_TRUE(EnterPasscodeInDialog(DialogType::UnlockSettings, L"482913"));
    RunPumps(10);
    // The value 0 stands for no dialog being open.
    EXPECT_EQ(CurrentDialog(), DialogType{0}) << "the right passcode closes the dialog";
    EXPECT_FALSE(Store()->IsLockSettingOn()) << "and unlocks";
    // Unlocking does not resume the long press either: no preset is stored, and the user has to
    // hold the button again.
    EXPECT_EQ(CallsStartingWith("SaveCameraPreset("), 0u);
    EXPECT_EQ(CallsStartingWith("RenameCamera"), 0u) << "the settings page's stale rename does not run";
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
    // The pending action is reached through static functions and does not belong to the fixture,
    // so it is cleared here to keep it from the next test.
    SettingsLock::ClearPendingAction();
}

TEST_F(CameraControlRoad, SwitchesAmongThreeCamerasFromItsMenu)
{
    ASSERT_TRUE(JoinMeeting());
    // Two cameras come from the device list and one from the people part of the scenario. Item 2
    // is tapped below, so the count has to be right first.
    ASSERT_EQ(Store()->GetCameraList().size(), 3u);
    CameraControl* panel = OpenCameraControl();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Tap(L"CameraControl_SwitchCamera_Image_Button"));
    RunPumps(2);
    InMeetingSwitchCamera* menu = panel->GetSwitchCameraMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsShown());
    // The menu's item numbers follow the camera list: item 0 is the selected front camera, item 2
    // the wide one added by the fixture.
    EXPECT_TRUE(menu->Menu().IsItemChecked(0));
    SavePicture("camera_control_switch_menu");
    ASSERT_TRUE(TapItemOf(menu->Menu(), 2));
    RunPumps(6);
    EXPECT_EQ(Store()->GetSelectedCamera().id, "cam-wide");
    // The store and the title are checked apart, since the choice has to reach the room and come
    // back before the open panel can name the new camera.
    EXPECT_EQ(Find(L"CameraControl_Title_Label")->GetText(),
              LoadStringFromRes(str::kCameraControl) + L" - Wide room camera");
    EXPECT_TRUE(panel->IsVisible());
}

TEST_F(CameraControlRoad, ControlsAParticipantsCameraAndGivesItBack)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kDana));
    // Control takes two steps: the first menu entry asks the participant, and only after the grant
    // has arrived is the row opened again for the entry that takes control.
    ASSERT_TRUE(TapMenuItem(false, kActRequestCamera));
    RunPumps(10);
    // Without the grant the second menu would lack what the next tap looks for, so the test stops
    // here.
    ASSERT_TRUE(qbt_sdk::participant::IsCameraControlGranted(
        QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana)));
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(TapMenuItem(false, kActControlCamera));
    RunPumps(10);
    CameraControl* panel = Panel(CameraControl::kModeFarEnd);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->GetCameraUserId(), kDana);
    // "Dana Reyes" ends in "s": in English (United States) the title reads "Dana Reyes' Camera".
    EXPECT_EQ(Find(L"CameraControl_Title_Label")->GetText(),
              CameraControl::FarEndTitle(LoadStringFromRes(str::kControllingSCamera), L"Dana Reyes",
                                         Controller()->GetUILanguageId()));
    // The expected title above is built by the same function as the shown one, so this separate
    // search makes sure that the name is really in it.
    EXPECT_NE(Find(L"CameraControl_Title_Label")->GetText().find(L"Dana Reyes"), std::wstring::npos);
    EXPECT_NE(Find(L"CameraControl_GiveUp_Button"), nullptr);
    // The far-end panel has a button to give the camera back and no presets, unlike the room's
    // own.
    EXPECT_EQ(Find(L"CameraControl_Preset_Layout"), nullptr);
    SavePicture("camera_control_far_end");

    // Shorter than the 330 ms before the first continue, so exactly two moves are sent, a start
    // and a stop.
    Hold(L"CameraControl_ZoomIn_Button", 100);
    const std::vector<CameraControlRoadMove> moves = Room().People().cameraMoves;
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].userId, kDana);
    EXPECT_EQ(moves[0].direction, CameraControl::kZoomIn);
    EXPECT_EQ(moves[1].action, CameraControl::kStop);

    ASSERT_TRUE(Tap(L"CameraControl_GiveUp_Button"));
    RunPumps(10);
    EXPECT_TRUE(HasCameraAction("FarEndCamera:4096:6"));
    EXPECT_FALSE(panel->IsVisible());
    // Back to the list the control was started from.
    EXPECT_TRUE(dialog->IsVisible());
}

TEST_F(CameraControlRoad, APanelOfAParticipantWhoTakesTheCameraBackCloses)
{
    ASSERT_TRUE(JoinMeeting());
    // The grant is set directly in the room, without the request from the participants list, since
    // this test is about the camera being taken back.
    Room().FarEndCameraGrant(kDana, true);
    RunPumps(6);
    // The notification is sent by hand here and opens the far-end panel for this participant.
    Post(QBTNotificationId::FarEndCameraChanged, kDana, 1);
    RunPumps(4);
    CameraControl* panel = Panel(CameraControl::kModeFarEnd);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisible());
    Room().FarEndCameraGrant(kDana, false);
    RunPumps(6);
    // The panel closes without a touch once the grant is gone, and the page behind it is enabled
    // as it is after Done.
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(PanelEnabled());
}

TEST_F(CameraControlRoad, PicturesInGerman)
{
    // The texts are changed before the meeting is joined, so that the page and both panels are
    // built with them.
    ASSERT_TRUE(LoadResXml(510));
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenCameraControl(), nullptr);
    EXPECT_EQ(Find(L"CameraControl_MirrorEffect_Label")->GetText(), L"Mein Video spiegeln");
    EXPECT_EQ(Find(L"CameraControl_SpeedControl_Label")->GetText(), L"Geschwindigkeit");
    SavePicture("camera_control_near_end_de");
    // The room's own panel is closed before the participant's is opened, as only one of them is
    // meant to be on screen in the second picture.
    ASSERT_TRUE(Tap(L"CameraControl_Done_Button"));
    RunPumps(2);
    Room().FarEndCameraGrant(kDana, true);
    RunPumps(6);
    Post(QBTNotificationId::FarEndCameraChanged, kDana, 1);
    RunPumps(4);
    // Each mode has its own panel with the same control names: look inside the far-end one.
    CameraControl* far = Panel(CameraControl::kModeFarEnd);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(far->IsVisible());
    // The German title puts the name inside the sentence without a possessive ending, so the name
    // appears unchanged even though it ends in s.
    EXPECT_EQ(far->FindSubControl(L"CameraControl_Title_Label")->GetText(), L"Kamera von Dana Reyes wird gesteuert");
    EXPECT_EQ(far->FindSubControl(L"CameraControl_GiveUp_Button")->GetText(), L"Steuerung abgeben");
    SavePicture("camera_control_far_end_de");
}

// ----- Rules -------------------------------------------------------------------------------------

TEST(CameraControlRules, SpeedMapsBothWays)
{
    // Both directions cut to whole numbers before adding 1, so they are not exact opposites: speed
    // 50 shows as 128 on the slider, and 128 is sent as 51. At full speed 100 * 255 / 100 + 1 =
    // 256 is held to the slider's end, 255.
    struct Case {
        int slider;
        int speed;
    };
    // Sent: value * 100 / 255 + 1 (the controller clamps 101 to 100).
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{128, 51}, Case{254, 100}, Case{255, 101}})
        EXPECT_EQ(CameraControl::SpeedFromSlider(c.slider), c.speed) << c.slider;
    // Shown: speed * 255 / 100 + 1, at most 255.
    for (const Case c : {Case{8, 3}, Case{128, 50}, Case{154, 60}, Case{255, 100}, Case{255, 101}})
        EXPECT_EQ(CameraControl::SliderFromSpeed(c.speed), c.slider) << c.speed;
}

TEST(CameraControlRules, PanelKeepsItsProportionsAtLeast700High)
{
    struct Case {
        int width, height, panelWidth, panelHeight;
    };
    // The minimum of 700 wins over the window: a 600-pixel-high window still gets a card 700 high.
    // The width there is 1012, 12 less than the window.
    for (const Case c : {Case{1920, 1080, 1440, 955}, Case{1280, 720, 1054, 700}, Case{1024, 600, 1012, 700}}) {
        const SIZE size = CameraControl::PanelSizeFor(c.width, c.height);
        EXPECT_EQ(size.cx, c.panelWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.panelHeight) << c.width << "x" << c.height;
    }
}

// The card's content keeps the layout's sizes on a card of the layout's size; a smaller card (a
// 1366x768 screen's) gets rows and columns that hold the three presets, the pad and the speed.
TEST(CameraControlRules, ContentFollowsTheCard)
{
    // The card of a 1920x1080 window is the full layout size, so nothing is compacted and the
    // sizes are those of the layout.
    const CameraControl::ContentMetrics full =
        CameraControl::ContentMetricsFor(CameraControl::PanelSizeFor(1920, 1080));
    EXPECT_FALSE(full.compact);
    EXPECT_EQ(full.presetSlotHeight, 176);
    EXPECT_EQ(full.sideWidth, 280);
    // For these windows the test checks relations and not fixed numbers, so the compact sizes may
    // be tuned as long as everything still fits on the card.
    for (const SIZE window : {SIZE{1366, 768}, SIZE{1280, 720}}) {
        const SIZE card = CameraControl::PanelSizeFor(window.cx, window.cy);
        const CameraControl::ContentMetrics m = CameraControl::ContentMetricsFor(card);
        SCOPED_TRACE(std::to_string(window.cx) + "x" + std::to_string(window.cy));
        EXPECT_TRUE(m.compact);
        // Three presets with their gaps within the middle row, the pad beside them in the width.
        const int middle =
            card.cy - CameraControl::kInsetY - 2 * m.rowHeight - m.speedHeight - CameraControl::kFixedRowsHeight;
        EXPECT_LE(3 * m.presetSlotHeight + 2 * CameraControl::kPresetGap, middle);
        EXPECT_GE(middle, 400); // the pad
        // A side column stands on either side of the pad, hence twice the width.
        EXPECT_LE(2 * m.sideWidth + CameraControl::kPadRowWidth, card.cx - CameraControl::kInsetX);
        EXPECT_LE(m.presetWidth, m.sideWidth);
        EXPECT_GE(m.presetSlotHeight - CameraControl::kPresetLabelHeight, 64); // a finger's target
        EXPECT_LE(m.sliderWidth + CameraControl::kSpeedLabelsWidth, card.cx - CameraControl::kInsetX);
    }
}

// Only the possessive after the name loses its "s"; other "'s" of the text stay as written.
TEST(CameraControlRules, FarEndTitleDropsOnlyThePossessiveAfterTheName)
{
    struct Case {
        const wchar_t* name;
        unsigned language;
        const wchar_t* title;
    };
    // The first "It's" stands before the name, where a plain search for "'s" would hit it.
    const Bsx::CStringT format = L"It's %s's camera";
    // The language is 0x409, English (United States), in the rows where the s is dropped, and a
    // capital S counts as well. Under 0x407, German, it stays. An empty name has no last letter to
    // look at and leaves the text as written.
    const Case cases[] = {
        {L"James", 0x409, L"It's James' camera"}, {L"JONAS", 0x409, L"It's JONAS' camera"},
        {L"Dana", 0x409, L"It's Dana's camera"},  {L"James", 0x407, L"It's James's camera"},
        {L"", 0x409, L"It's 's camera"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CameraControl::FarEndTitle(format, c.name, c.language), c.title) << c.name;
}

TEST(CameraControlRules, LongTitlesAreCutInTheMiddle)
{
    const Bsx::CStringT text = L"ABCDEFGHIJKLMNOPQRST";
    // Fits at once: unchanged.
    EXPECT_EQ(CameraControl::EllipsizeMiddle(text, [](const Bsx::CStringT&) { return true; }), text);
    // At most 13 characters: two more are cut from each half per step.
    const auto upTo13 = [](const Bsx::CStringT& t) { return t.size() <= 13; };
    // The 20 letters are split into halves of 10. With the three dots the candidates are 8 + 3 + 8
    // = 19, then 15, then 4 + 3 + 4 = 11, the first that fits into 13.
    EXPECT_EQ(CameraControl::EllipsizeMiddle(text, upTo13), L"ABCD...QRST");
    // Nothing fits: the last candidate tried.
    EXPECT_EQ(CameraControl::EllipsizeMiddle(text, [](const Bsx::CStringT&) { return false; }), L"AB...ST");
    // A text too short to lose two characters from each half comes back unchanged, even though it
    // does not fit.
    EXPECT_EQ(CameraControl::EllipsizeMiddle(Bsx::CStringT(L"ABC"), [](const Bsx::CStringT&) { return false; }),
              L"ABC");
}

} // namespace
