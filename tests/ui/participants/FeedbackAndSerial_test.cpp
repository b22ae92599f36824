// After the meeting the room asks how it went (the report reaches the service), and a camera's
// serial-port dialog opens for the camera asked for, each time.
#include "PeopleFixture.h"

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DrawMenu.h"
#include "ui/pages/controls/camera/CameraAdvancedSettingDialog.h"
#include "ui/pages/controls/feedback/FeedbackMainDialog.h"
#include "ui/pages/meeting/InMeeting.h"

#include <algorithm>

namespace {

// Shared steps for the feedback tests. The question comes up a while after the room has left, so
// the helper below waits for it, and each test then answers it or leaves it alone.
class FeedbackRoad : public PeopleAppTest {
protected:
    // Leaves the meeting by touch and waits for the feedback question.
    bool LeaveAndWaitForFeedback()
    {
        // The first tap brings up the button that really leaves, and the pumps in between give
        // that button time to appear before it is tapped.
        if (!Tap(L"InMeeting_Leave_Button"))
            return false;
        RunPumps(2);
        if (!Tap(L"LeaveMeeting_Button"))
            return false;
        // Polls instead of sleeping for a fixed time: at most 20 rounds of 10 pumps, 200 in all,
        // ending early once the question is visible. If it never comes, the last line returns
        // false and the caller's ASSERT stops the test.
        for (int i = 0; i < 20 && !FeedbackShown(); ++i)
            RunPumps(10);
        return FeedbackShown();
    }
    // Returns a reference, not a copy, so calling it again after more pumps reads what the
    // simulated service has recorded by then.
    [[nodiscard]] const qbt_sdk::sim::SimRoomService::PeopleRecord& Record() { return Room().People(); }
    // Covers both ways of being gone: the factory has no such dialog (null), or it has one that is
    // hidden.
    [[nodiscard]] static bool FeedbackShown()
    {
        DuiLib::CControlUI* dialog = DialogFactory::GetInstance()->GetDialog(DialogType::Feedback);
        return dialog && dialog->IsVisible();
    }
};

TEST_F(FeedbackRoad, ThumbsDownWithTwoReasonsReachesTheRoom)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(LeaveAndWaitForFeedback());
    SavePicture("feedback_question");
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_ThumbDown_Button"));
    RunPumps(2);
    SavePicture("feedback_share_more");
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_YesShareMore_Button"));
    RunPumps(2);
    // The room's domain is offered; nothing can be sent before a reason is chosen.
    EXPECT_FALSE(Find(L"FeedbackMainDialog_Commit_Button")->IsEnabled());
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_CheckBox_2"));
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_CheckBox_5"));
    RunPumps(2);
    EXPECT_TRUE(Find(L"FeedbackMainDialog_Commit_Button")->IsEnabled());
    SavePicture("feedback_reasons");
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_Commit_Button"));
    RunPumps(10);
    // An ASSERT and not an EXPECT, because the next lines index element 0, which must exist.
    ASSERT_EQ(Record().feedback.size(), 1u);
    // The rating is the verdict, a bar, then the chosen reasons joined by a comma. The boxes
    // tapped end in 2 and 5 but the text carries 9,2, so the reason numbers can't be read off the
    // control names.
    EXPECT_EQ(Record().feedback[0].rating, "NOT GOOD|9,2");
    EXPECT_NE(Record().feedback[0].report.find("Device info: "), std::string::npos);
    // Sending takes the dialog out of the factory altogether, which is stricter than being hidden.
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::Feedback), nullptr);
}

TEST_F(FeedbackRoad, LeftAloneForThirtySecondsItSendsNoRating)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(LeaveAndWaitForFeedback());
    // Shown at most one pump round ago: still there 27 s on, gone by 31 s.
    AdvanceMs(27000);
    EXPECT_TRUE(FeedbackShown());
    // If a rating did arrive too early, the failure message prints it.
    EXPECT_TRUE(Record().feedback.empty()) << (Record().feedback.empty() ? "" : Record().feedback[0].rating);
    // 27 s plus these 4 s makes 31 s, just past the thirty-second limit. The pumps that follow let
    // the closing and the report go through before they are checked.
    AdvanceMs(4000);
    RunPumps(4);
    ASSERT_EQ(Record().feedback.size(), 1u);
    EXPECT_EQ(Record().feedback[0].rating, "NONE");
    EXPECT_NE(Record().feedback[0].report.find("Meeting Number: "), std::string::npos);
    bool autoClosed = false;
    // Both halves are needed: the return value tells that the key was found, and autoClosed, which
    // starts false, carries the stored value.
    EXPECT_TRUE(Store()->GetBoolValue(QBTKeyConstants::Key_FeedbackAutoDisapear, autoClosed) && autoClosed);
    EXPECT_FALSE(FeedbackShown());
}

TEST_F(FeedbackRoad, AThumbsUpSendsGoodOnce)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(LeaveAndWaitForFeedback());
    ASSERT_TRUE(Tap(L"FeedbackMainDialog_ThumbUp_Button"));
    RunPumps(4);
    // Runs past the thirty-second limit after the answer. Were the countdown still alive it would
    // add a second record with "NONE", and the size check below would see 2.
    AdvanceMs(31000);
    ASSERT_EQ(Record().feedback.size(), 1u);
    EXPECT_EQ(Record().feedback[0].rating, "GOOD");
}

// A room with two cameras and two serial devices, where cam-front is already assigned port 3 and
// cam-document has no port. The tests rely on exactly this setup.
class SerialPortRoad : public PeopleAppTest {
protected:
    // The scenario is put together in the constructor because GoogleTest builds the fixture before
    // it calls SetUp, so the text is complete by the time the room needs it.
    SerialPortRoad()
    {
        std::string people = DefaultPeople();
        // The last closing brace ends the outermost object, so text inserted before it becomes
        // further members of that object. It starts with a comma because members already come
        // before it: {"a": 1} would turn into {"a": 1, "serialDevices": ...}.
        people.insert(people.rfind('}'), R"J(,
  "serialDevices": [{"port": 3, "text": "USB Serial (COM3)"}, {"port": 4, "text": "Pan-tilt head (COM4)"}],
  "cameraPorts": {"cam-front": 3})J");
        // The people object must be complete before it is nested here. The "devices" insertion
        // then uses the last brace of the whole scenario, and so lands at the top level and not
        // among the people.
        scenarioJson = ScenarioWithPeople(people);
        // Two cameras in the room.
        scenarioJson.insert(scenarioJson.rfind('}'), R"J(,
"devices": {"cameras": [{"id": "cam-front", "name": "Front camera", "selected": true},
                        {"id": "cam-document", "name": "Document camera"}]}
)J");
    }
    // Shows the dialog for one camera id and returns it. The cast gives null when no dialog is
    // there or it is of another type, so callers compare the result with nullptr or with an
    // earlier pointer.
    CameraAdvancedSettingDialog* Open(const std::wstring& cameraId)
    {
        DialogFactory::GetInstance()->ShowDialog(DialogType::CameraAdvancedSetting, {.force = true}, cameraId);
        RunPumps(2);
        return dynamic_cast<CameraAdvancedSettingDialog*>(
            DialogFactory::GetInstance()->GetDialog(DialogType::CameraAdvancedSetting));
    }
    // A missing box also reads as unchecked, so a false result alone doesn't prove that the box is
    // on screen.
    [[nodiscard]] bool Checked() const
    {
        auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Find(L"CameraControl_Serialport_CheckBox"));
        return box && box->GetCheck();
    }
    // Counts port changes over the whole test, not since the last call. The const_cast lets this
    // const method call Room().
    [[nodiscard]] size_t SentPorts() const
    {
        const auto& actions = const_cast<SerialPortRoad*>(this)->Room().People().actions;
        // rfind with start position 0 can match at the very beginning only, which makes it a
        // prefix test: "SetCameraSerialPort:cam-front:4" counts, an action with that text further
        // in does not.
        return static_cast<size_t>(std::count_if(actions.begin(), actions.end(), [](const std::string& a) {
            return a.rfind("SetCameraSerialPort:", 0) == 0;
        }));
    }
};

TEST_F(SerialPortRoad, EachOpenStartsFromTheCameraAskedFor)
{
    ASSERT_TRUE(JoinMeeting());
    CameraAdvancedSettingDialog* dialog = Open(L"cam-front");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked());
    ASSERT_NE(Find(L"CameraAdvancedSettingDialog_comdevicelist"), nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_EQ(list->GetCount(), 2);
    auto* first = dynamic_cast<CameraAdvancedSettingComItem*>(list->GetItemAt(0));
    ASSERT_NE(first, nullptr);
    // Row 0 is the device with port 3, the one "cameraPorts" gives to cam-front, so it carries the
    // mark.
    EXPECT_TRUE(first->IsMarked());
    // The text is split at the opening parenthesis: "USB Serial (COM3)" becomes "USB Serial ",
    // trailing space kept, and "(COM3)".
    EXPECT_EQ(first->GetCameraText(), L"USB Serial ");
    EXPECT_EQ(first->GetPortText(), L"(COM3)");
    SavePicture("camera_serial_ports");

    // Reopened for the camera without a port: the same dialog, box clear, list hidden.
    EXPECT_EQ(Open(L"cam-document"), dialog);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Find(L"CameraAdvancedSettingDialog_comdevicelist"), nullptr);
    EXPECT_EQ(dialog->GetCamera().id, "cam-document");

    // Reopened for a camera the room does not know: nothing of the last one, and nothing sent.
    EXPECT_EQ(Open(L"cam-unknown"), dialog);
    EXPECT_FALSE(Checked());
    EXPECT_TRUE(dialog->GetCamera().id.empty());
    // Two taps turn the box on and off again. With no camera behind the dialog neither may send a
    // port, and as the count covers the whole test, it also shows that the three openings sent
    // nothing.
    ASSERT_TRUE(Tap(L"CameraControl_Serialport_CheckBox"));
    ASSERT_TRUE(Tap(L"CameraControl_Serialport_CheckBox"));
    RunPumps(4);
    EXPECT_EQ(SentPorts(), 0u);
}

TEST_F(SerialPortRoad, ChoosingAPortAndClearingTheBoxReachTheRoom)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(Open(L"cam-front"), nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_NE(list, nullptr);
    // The marked port again sends nothing; the other one is sent.
    ASSERT_TRUE(TapControl(list->GetItemAt(0)));
    // These pumps matter although nothing is expected: an unwanted send needs time to arrive, or
    // the zero below would prove little.
    RunPumps(4);
    EXPECT_EQ(SentPorts(), 0u);
    ASSERT_TRUE(TapControl(list->GetItemAt(1)));
    RunPumps(10);
    ASSERT_EQ(SentPorts(), 1u);
    // The action names the camera and then the port; row 1 is the device with port 4.
    EXPECT_EQ(Room().People().actions.back(), "SetCameraSerialPort:cam-front:4");
    // The list is looked up again so that the check doesn't rest on a pointer taken before the
    // change.
    list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(dynamic_cast<CameraAdvancedSettingComItem*>(list->GetItemAt(1))->IsMarked());
    // Clearing the box switches serial control off at once.
    ASSERT_TRUE(Tap(L"CameraControl_Serialport_CheckBox"));
    RunPumps(10);
    // Port 0 is how the room is told that the camera has no serial port.
    EXPECT_EQ(Room().People().actions.back(), "SetCameraSerialPort:cam-front:0");
    ASSERT_TRUE(Tap(L"CameraAdvancedSettingDialog_Close_Button"));
    RunPumps(2);
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::CameraAdvancedSetting), nullptr);
}

// A device whose text names no port in parentheses still shows its text and can be chosen.
class SerialPortWithoutParenthesesRoad : public SerialPortRoad {
protected:
    SerialPortWithoutParenthesesRoad()
    {
        // The base constructor has already built the scenario, so the text is there to be found.
        // The 20 is the exact length of "Pan-tilt head (COM4)"; if the base text changes, this
        // search and length must change too, as replace throws when find returns npos.
        scenarioJson.replace(scenarioJson.find("Pan-tilt head (COM4)"), 20, "Pan-tilt head on COM4");
    }
};

TEST_F(SerialPortWithoutParenthesesRoad, TheRowShowsTheWholeTextAndTakesATap)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(Open(L"cam-front"), nullptr);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"CameraAdvancedSettingDialog_comdevicelist"));
    ASSERT_NE(list, nullptr);
    auto* row = dynamic_cast<CameraAdvancedSettingComItem*>(list->GetItemAt(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCameraText(), L"Pan-tilt head on COM4");
    // Without a parenthesis there is nothing to split off, so the port part stays empty while the
    // tap below still sends port 4.
    EXPECT_EQ(row->GetPortText(), L"");
    ASSERT_TRUE(TapControl(row));
    RunPumps(10);
    EXPECT_EQ(Room().People().actions.back(), "SetCameraSerialPort:cam-front:4");
}

} // namespace

namespace {

// A room with the "switchCamera" flag and three cameras, the first selected. Their order matters,
// because the menu's item ids 0 and 2 are matched to the first and third camera.
class SwitchCameraRoad : public PeopleAppTest {
protected:
    SwitchCameraRoad()
    {
        std::string people = DefaultPeople();
        people.insert(people.rfind('}'), ",\n  \"switchCamera\": true");
        scenarioJson = ScenarioWithPeople(people);
        scenarioJson.insert(scenarioJson.rfind('}'), R"J(,
"devices": {"cameras": [{"id": "cam-front", "name": "Front camera", "selected": true},
                        {"id": "cam-document", "name": "Document camera"},
                        {"id": "cam-wide", "name": "Wide-angle camera"}]}
)J");
    }
};

// Three cameras: the page's switch-camera button opens the menu, the selected camera ticked; a
// choice switches the room's camera and the page's panel is usable again.
TEST_F(SwitchCameraRoad, ChoosesAmongThreeCamerasFromTheMenu)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_EQ(Store()->GetCameraList().size(), 3u);
    ASSERT_TRUE(Tap(L"InMeeting_SwitchCamera_Button"));
    RunPumps(2);
    CDrawMenu* menu = nullptr;
    // More than one menu can be alive, so the right one is recognised by being visible and holding
    // both items; if several matched, the last would win.
    for (CDrawMenu* live : CDrawMenu::LiveMenus()) {
        if (live->IsMenuVisible() && live->FindItem(2) && live->FindItem(1002))
            menu = live;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsItemChecked(0));
    EXPECT_FALSE(menu->IsItemChecked(2));
    EXPECT_EQ(menu->FindItem(2)->m_text, L"Wide-angle camera");
    SavePicture("camera_switch_menu");
    RECT item{};
    menu->GetItemRect(item, 2);
    RECT window{};
    menu->GetMenuWindowRect(window);
    // The item's rectangle is scaled to pixels before the window's corner is added. With a window
    // at left 100 and an item from 10 to 50 px, the tap lands at 100 + 30 = 130, the item's
    // middle.
    const RECT px = DuiLib::CHighDpi::ToPixel(item, menu->GetScalable());
    TapAt(POINT{window.left + (px.left + px.right) / 2, window.top + (px.top + px.bottom) / 2});
    RunPumps(10);
    // Kept in a local so that begin, end and the found iterator belong to one vector that lives
    // until the checks are done.
    const std::vector<DeviceItem> cameras = Store()->GetCameraList();
    const auto selected = std::find_if(cameras.begin(), cameras.end(), [](const DeviceItem& c) { return c.selected; });
    ASSERT_NE(selected, cameras.end());
    EXPECT_EQ(selected->id, "cam-wide");
    EXPECT_TRUE(PanelEnabled());
}

} // namespace
