// The device rows and the microphone row: what each shows of its device, their sizes, and the
// presses that choose (a tap within the slop) or hold (600 ms) a device.

#include "DeviceSettingsFixture.h"

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIFontTable.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/settings/MicrophoneListItem.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsDeviceItem.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

#include <algorithm>

namespace {

// Builds a device from the three things the rows differ in; inUse is stored in flag1. The id is
// made from the name, so devices in one list need different names to have different ids. The
// remaining fields keep their defaults, and callers set the port, the count or the display name
// themselves.
DeviceItem Device(const char* name, bool selected, bool inUse)
{
    DeviceItem d;
    d.id = std::string("id-") + name;
    d.name = name;
    d.selected = selected;
    d.flag1 = inUse;
    return d;
}

class DeviceRowsTest : public DeviceSettingsTest {
protected:
    std::wstring Text(DuiLib::CControlUI* row, const wchar_t* name)
    {
        auto* c = static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
        return c ? c->GetText() : L"<none>";
    }
    bool Visible(DuiLib::CControlUI* row, const wchar_t* name)
    {
        auto* c = static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
        return c && c->IsVisible();
    }
    // Null when the row has no control of that name. Callers use the result directly, so the names
    // must match the row's layout exactly.
    DuiLib::CControlUI* Sub(DuiLib::CControlUI* row, const wchar_t* name)
    {
        return static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
    }
};

// The tick belongs to a device that is both selected and in use, the tip to one that is selected
// but not in use, as the soundbar is. A row that is not selected has neither.
TEST_F(DeviceRowsTest, ADeviceRowShowsNameSuffixTickAndTip)
{
    struct Case {
        const char* what;
        DeviceItem device;
        int kind;
        std::wstring name;
        std::wstring suffix;
        bool tick;
        bool tip;
    };
    // Has all the camera extras at once: value2 allows the rename, text3 is the name to show
    // instead of "Front camera", and port 3 in value1 becomes the suffix " - COM3".
    DeviceItem renamed = Device("Front camera", true, true);
    renamed.value2 = 1;
    renamed.text3 = "Wide angle";
    renamed.value1 = 3;
    // The rename flag is set but text3 is left empty, so the row must fall back to the device's
    // own name.
    DeviceItem renamedEmpty = Device("Door camera", false, false);
    renamedEmpty.value2 = 1;
    // Has the same port number as the first camera, so only the row's kind can be the reason that
    // no suffix appears.
    DeviceItem speakerWithPort = Device("Soundbar", true, false);
    speakerWithPort.value1 = 3;
    DeviceItem portZero = Device("Rear camera", false, false);
    const Case cases[] = {
        {"display name and port", renamed, SettingsDeviceItem::kCameraRow, L"Wide angle", L" - COM3", true, false},
        {"rename flag without a name", renamedEmpty, SettingsDeviceItem::kCameraRow, L"Door camera", L"", false, false},
        {"camera port 0", portZero, SettingsDeviceItem::kCameraRow, L"Rear camera", L"", false, false},
        {"speaker never shows a port", speakerWithPort, 0, L"Soundbar", L"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* row = new SettingsDeviceItem(PaintManager(), Callback());
        AddToHost(row);
        // The kind is set before the device, as it decides whether the port is shown when the row
        // is filled.
        row->SetRowKind(c.kind);
        row->SetDeviceItem(c.device, false);
        EXPECT_EQ(Text(row, L"SettingsDeviceItem_DeviceName_Label"), c.name);
        EXPECT_EQ(Text(row, L"SettingsDeviceItem_DeviceName_Label_2"), c.suffix);
        EXPECT_EQ(Sub(row, L"SettingsDeviceItem_Selected_Image")->IsOwnVisible(), c.tick);
        EXPECT_EQ(Sub(row, L"SettingsDeviceItem_DeviceSystemTips_Label")->IsOwnVisible(), c.tip);
        const std::wstring tip = Text(row, L"SettingsDeviceItem_DeviceSystemTips_Label");
        // The spoken name adds the tip after a comma but leaves out the port: the first camera is
        // read as "Wide angle", without " - COM3".
        EXPECT_EQ(GetAccessibleNameOfControl(row), c.tip ? c.name + L", " + tip : c.name);
        // Font 15 follows the selection alone. The soundbar is selected without being in use, so
        // it has the font but no tick.
        EXPECT_EQ(Sub(row, L"SettingsDeviceItem_DeviceName_Label")->GetFont() == 15, c.device.selected);
        EXPECT_TRUE(Sub(row, L"SettingDeviceItem_Sperator_Control")->IsOwnVisible());
    }
}

// The name gets what is left of the row's width. With tick and port that is 500 - 39 - 80 - 20 =
// 361; without either, 500 - 10 - 20 = 470. A width of 0 sets no limit, and the layout's own
// maximum stays.
TEST_F(DeviceRowsTest, TheNameLeavesRoomForTickAndSuffixAndTheLastRowHasNoLine)
{
    struct Case {
        bool selected;
        int port;
        int available;
        int expected; // maximum width of the name; -1 the layout's
    };
    const Case cases[] = {{true, 3, 500, 500 - 39 - 80 - 20}, {false, 0, 500, 500 - 10 - 20}, {true, 0, 0, -1}};
    for (const Case& c : cases) {
        auto* row = new SettingsDeviceItem(PaintManager(), Callback());
        AddToHost(row);
        // Read before the row is given a width or a device, since those steps replace the value
        // that the last case compares with.
        const int layoutMax = Sub(row, L"SettingsDeviceItem_DeviceName_Label")->GetMaxWidth();
        row->SetRowKind(SettingsDeviceItem::kCameraRow);
        row->SetAvailableWidth(c.available);
        DeviceItem d = Device("Camera", c.selected, true);
        d.value1 = c.port;
        // The second argument marks the last row of a list, which is why the separator is expected
        // to be hidden below.
        row->SetDeviceItem(d, true);
        EXPECT_EQ(Sub(row, L"SettingsDeviceItem_DeviceName_Label")->GetMaxWidth(),
                  c.expected < 0 ? layoutMax : c.expected);
        EXPECT_FALSE(Sub(row, L"SettingDeviceItem_Sperator_Control")->IsOwnVisible());
    }
}

TEST_F(DeviceRowsTest, AMicrophoneRowShowsTheCombinedCountAndItsDetailsButton)
{
    // The count the room has confirmed. The details button is for a selected combined microphone
    // whose own count differs from it: 3 against 2 shows the button, 2 against 2 does not.
    Store()->audioDeviceInfo.microphoneState = 2;
    struct Case {
        const char* what;
        int combined;
        bool selected;
        bool inUse;
        // True while the row is filled directly after the user's choice; the button is then held
        // back even though the counts differ.
        bool afterChoice;
        std::wstring name;
        bool seeMore;
    };
    const Case cases[] = {
        {"unconfirmed combined", 3, true, true, false, L"Array(3)", true},
        {"right after a choice", 3, true, true, true, L"Array(3)", false},
        {"confirmed count", 2, true, true, false, L"Array(2)", false},
        {"not selected", 3, false, false, false, L"Array(3)", false},
        {"plain", 0, true, false, false, L"Array", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* row = new MicrophoneListItem(PaintManager(), Callback());
        AddToHost(row);
        DeviceItem d = Device("Array", c.selected, c.inUse);
        // The combined mark and the count go together: with a count of 0 the mark is off and the
        // name stays "Array", without brackets.
        d.warning = c.combined > 0;
        d.value0 = c.combined;
        row->SetMicItem(d, false, c.afterChoice);
        EXPECT_EQ(Text(row, L"SettingsMicrophoneItem_MicName_Label"), c.name);
        EXPECT_EQ(Sub(row, L"SettingMicrophoneItem_SeeMore_Button")->IsOwnVisible(), c.seeMore);
        // The same rule as for the device rows: selected, but not yet in use.
        const bool tip = c.selected && !c.inUse;
        EXPECT_EQ(Sub(row, L"SettingsMicrophoneItem_MicSystemTips_Label")->IsOwnVisible(), tip);
        EXPECT_EQ(GetAccessibleNameOfControl(row),
                  tip ? c.name + L", " + Text(row, L"SettingsMicrophoneItem_MicSystemTips_Label") : c.name);
    }
}

TEST_F(DeviceRowsTest, AMicrophoneTapCountsWithinTenPixels)
{
    SetLocked(false);
    auto* page = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    for (int offset : {10, 11}) {
        SCOPED_TRACE(offset);
        Room().ClearCalls();
        // The second pass uses another row, because the first one has already chosen row 1.
        MicrophoneListItem* row = page->GetRows()[offset == 10 ? 1 : 2];
        PaintManager()->Paint();
        const RECT rc = row->GetPos();
        // Starts 20 pixels left of the middle, so both movements end well inside the row. Only the
        // distance, 10 or 11 pixels, can decide between a tap and no tap.
        const POINT from{(rc.left + rc.right) / 2 - 20, (rc.top + rc.bottom) / 2};
        Drag(from, POINT{from.x + offset, from.y}, 2, 16);
        RunPumps(10);
        const auto& calls = Room().Calls();
        const bool selected = std::any_of(calls.begin(), calls.end(),
                                          [](const std::string& s) { return s.rfind("SelectMicrophone", 0) == 0; });
        EXPECT_EQ(selected, offset == 10);
    }
}

TEST_F(DeviceRowsTest, ADeviceRowHeldSixHundredMillisecondsIsALongPress)
{
    SetLocked(false);
    // Renaming alone applies (no serial port to choose): a long press opens the rename at once.
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* page = Host(new SettingsCameraPage(PaintManager(), Callback()));
    ASSERT_EQ(page->GetRows().size(), 2u);
    // One millisecond apart on either side of the limit. Each pass checks both outcomes, so a long
    // press must not choose the camera as well, and a short one must not open the rename.
    for (uint64_t held : {600u, 599u}) {
        SCOPED_TRACE(held);
        // The dialog opened by the 600 ms pass would otherwise still be shown in the next one and
        // be taken for its result.
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        Settle();
        Room().ClearCalls();
        // Fetched in each pass, as the room's answer to a choice can rebuild the rows.
        SettingsDeviceItem* row = page->GetRows()[1];
        // A finger on the glass, through the window's touch input, on the test clock.
        ASSERT_TRUE(HoldOn(row, held));
        const bool longPressed = DialogFactory::GetInstance()->IsDialogShown(DialogType::DeviceRename);
        EXPECT_EQ(longPressed, held == 600) << "only the document camera may be renamed: the rename opens directly";
        const auto& calls = Room().Calls();
        const bool chosen = std::any_of(calls.begin(), calls.end(),
                                        [](const std::string& s) { return s.rfind("SelectCamera", 0) == 0; });
        EXPECT_EQ(chosen, held == 599) << "a release before the hold is a tap";
        // Lets the room's answer to the choice arrive before the page is used again or the test
        // ends.
        RunPumps(10);
    }
}

TEST_F(DeviceRowsTest, ListHeightsFollowTheCountAndTheWindow)
{
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    ASSERT_EQ(mic->GetRows().size(), 3u);
    // Two rows of 81 and a last one of 80, which has no separator line, make 242.
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(mic)
                  ->FindSubControl(L"SettingsMicrophone_MicList_VLayout")
                  ->GetFixedHeight(),
              242);
    EXPECT_EQ(mic->GetRows()[2]->GetFixedHeight(), 80);
    EXPECT_EQ(mic->GetRows()[0]->GetFixedHeight(), 81);
    // Outside a meeting: half the host's width, five sixths of it.
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(mic)
                  ->FindSubControl(L"SettingsMicrophonePage_Content_Layout")
                  ->GetFixedWidth(),
              static_cast<int>((HostWidth() / 2) * 0.8333333333333334));
    // The speaker list stops at the window's height less 284 (1080 here).
    for (int i = 0; i < 10; ++i) {
        DeviceItem d = Device(("Speaker " + std::to_string(i)).c_str(), i == 0, i == 0);
        Store()->audioDeviceInfo.speakers.push_back(d);
    }
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_EQ(SettingsSpeakerPage::GetListHeightLimit(), 1080 - 284);
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(speaker)
                  ->FindSubControl(L"SettingsSpeakerPage_SpeakerList_VLayout")
                  ->GetFixedHeight(),
              std::min(12 * 81, 1080 - 284));
    // Cameras: count times 81 up to the window height less 107.
    for (int i = 0; i < 3; ++i)
        Store()->audioDeviceInfo.cameras.push_back(Device(("Camera " + std::to_string(i)).c_str(), false, false));
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    EXPECT_EQ(camera->GetRows().size(), 5u);
    // Five rows of 81 make 405, far below the 973 the window would allow, so here the count
    // decides. Unlike the microphone list, the last row counts in full.
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(camera)
                  ->FindSubControl(L"SettingsCameraPage_Camera_Layout")
                  ->GetFixedHeight(),
              405);
}

// A main window 900 high: ten speakers stop at 900 less 284, not at ten rows (810).
class DeviceRowsLowWindowTest : public DeviceRowsTest {
protected:
    // Set in the constructor so that the size is in place before SetUp begins.
    DeviceRowsLowWindowTest() { displaySize = SIZE{1920, 900}; }
};

TEST_F(DeviceRowsLowWindowTest, TenSpeakersInAWindow900HighGetAListOf616)
{
    // The room's own speakers are removed first, so that there are exactly ten.
    Store()->audioDeviceInfo.speakers.clear();
    for (int i = 0; i < 10; ++i)
        Store()->audioDeviceInfo.speakers.push_back(Device(("Speaker " + std::to_string(i)).c_str(), i == 0, i == 0));
    auto* speaker = Host(new SettingsSpeakerPage(PaintManager(), Callback()));
    EXPECT_EQ(SettingsSpeakerPage::GetListHeightLimit(), 616);
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(speaker)
                  ->FindSubControl(L"SettingsSpeakerPage_SpeakerList_VLayout")
                  ->GetFixedHeight(),
              616);
    SavePicture("settings_devices_speakers_window_900");
}

// In a meeting the camera block stops at 542 however high the window: eight cameras are not 648.
TEST_F(DeviceRowsTest, EightCamerasInAMeetingStopAt542)
{
    Store()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
    Store()->SetIntValue(2, QBTKeyConstants::Key_QBTMeetingStatus);
    // Checked first, because outside a meeting the height would follow the window and the fixed
    // limit would not apply.
    ASSERT_TRUE(Controller()->IsInMeeting());
    // Fills the list up to eight, however many cameras the room started with. The current size
    // goes into the name, which keeps names and ids apart.
    while (Store()->audioDeviceInfo.cameras.size() < 8)
        Store()->audioDeviceInfo.cameras.push_back(
            Device(("Camera " + std::to_string(Store()->audioDeviceInfo.cameras.size())).c_str(), false, false));
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    ASSERT_EQ(camera->GetRows().size(), 8u);
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(camera)
                  ->FindSubControl(L"SettingsCameraPage_Camera_Layout")
                  ->GetFixedHeight(),
              542);
    SavePicture("settings_devices_eight_cameras_in_meeting");
}

// The chosen row is drawn in the table's font 15: the size of the rows beside it, in bold, never
// smaller.
TEST_F(DeviceRowsTest, TheChosenRowIsNotSmallerThanTheRowsBesideIt)
{
    auto* mic = Host(new SettingsMicrophonePage(PaintManager(), Callback()));
    ASSERT_EQ(mic->GetRows().size(), 3u);
    // Zero means that no such row has been seen; the checks after the loop rely on it.
    int chosen = 0;
    int others = 0;
    for (MicrophoneListItem* row : mic->GetRows()) {
        auto* name = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"SettingsMicrophoneItem_MicName_Label"));
        ASSERT_NE(name, nullptr);
        // A label holds only an index, so the real size and weight are looked up in the window's
        // font table.
        const DuiLib::TFontInfo& font = PaintManager()->GetFont(name->GetFont());
        if (name->GetFont() == 15) {
            chosen = font.size;
            EXPECT_TRUE(font.bold);
        } else {
            // Keeps the size of the last row that is not chosen; the others are not compared with
            // one another.
            others = font.size;
        }
    }
    // Without these two checks, a list with no row of either kind would compare 0 with 0 and pass.
    ASSERT_GT(chosen, 0);
    ASSERT_GT(others, 0);
    EXPECT_EQ(chosen, others);
    EXPECT_GE(chosen, 24) << "row text is 24 px";
}

} // namespace
