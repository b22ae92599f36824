// A day's road at each screen size the controller is deployed on: 1366x768, 1920x1080 and
// 3840x2160 at the scale a 4K touch monitor reports (a 4K screen that reports no scale lays out
// the same: tests/ui/framework/HighDpi_test.cpp). At each size the home's tab rail and its
// settings, the on-screen keyboard, the meeting page, the participants sheet and the camera
// control are walked by touch and their pictures saved; each asserts that no control it needs is
// cut by the window's (or its card's) edge and that the page is laid out over the whole window.
#include "PeopleFixture.h"

#include "keyboard/OnScreenKeyboard.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "support/ExpectInside.h"
#include "support/TestResources.h"
#include "support/app/ScreenSize.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/controls/camera/CameraControl.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/meeting/InMeeting.h"
#include "win/TopLevelWindow.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using qbt_test::ScreenSize;
using qbt_test::ScreenSizeName;

class ScreenSizes : public PeopleAppTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    ScreenSizes()
    {
        displaySize = SIZE{GetParam().width, GetParam().height};
        displayScale = GetParam().scale;
        std::string people = DefaultPeople();
        people.insert(people.rfind('}'), R"J(,
  "switchCamera": true,
  "cameras": {"movable": true, "moveSpeed": 60, "intelligentZoom": true})J");
        scenarioJson = WithoutScheduledCallers(ScenarioWithPeople(people));
        scenarioJson.insert(scenarioJson.rfind('}'), R"J(,
"devices": {"cameras": [{"id": "cam-front", "name": "Wide angle", "selected": true},
                        {"id": "cam-document", "name": "Document camera"}], "presetsSupported": 3}
)J");
    }

    // The main window's client area in its paint manager's units (pixels).
    [[nodiscard]] RECT WindowArea() const
    {
        const SIZE client = Window()->GetPaintManager()->GetClientSize();
        return RECT{0, 0, client.cx, client.cy};
    }
    [[nodiscard]] std::string Picture(const std::string& what) const
    {
        return std::string("sizes_") + GetParam().name + "_" + what;
    }
    // Each named control shows whole inside the rectangle.
    void ExpectShownInside(std::initializer_list<const wchar_t*> names, const RECT& outer)
    {
        for (const wchar_t* name : names) {
            SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
            DuiLib::CControlUI* control = Find(name);
            ASSERT_NE(control, nullptr);
            qbt_test::ExpectInside(control->GetPos(), outer);
        }
    }
    // The label's text fits its width (nothing ends in an ellipsis).
    static void ExpectTextFits(DuiLib::CLabelUI* label)
    {
        ASSERT_NE(label, nullptr);
        const RECT pos = label->GetPos();
        const RECT padding = label->GetTextPadding();
        const int width = pos.right - pos.left - padding.left - padding.right;
        const bool wraps = (label->GetTextStyle() & DT_WORDBREAK) != 0;
        const SIZE text = label->MeasureTextPixels(wraps ? width : 0);
        const std::wstring text16 = label->GetText();
        const std::string shown(text16.begin(), text16.end());
        EXPECT_LE(text.cx, width) << shown;
        EXPECT_LE(text.cy, pos.bottom - pos.top - padding.top - padding.bottom) << shown;
    }
    // At the layout scale, one layout unit in pixels.
    [[nodiscard]] double Scale() const { return Window()->GetPaintManager()->GetScale() / 100.0; }
};

TEST_P(ScreenSizes, EveryPartOfTheDayFitsTheWindow)
{
    const RECT window = WindowArea();
    ASSERT_EQ(window.right, GetParam().width);
    ASSERT_EQ(window.bottom, GetParam().height);
    // The pages are laid out for a screen of at least the design's size in layout units: a 4K
    // screen shows them as large as a 1080p screen does, whatever scale it reports.
    if (GetParam().width >= 3840) {
        EXPECT_EQ(Window()->GetPaintManager()->GetScale(), 200);
    }

    ASSERT_TRUE(SignInWithTestAccount());
    // Home: every tab of the rail, Settings the last, stands inside the window.
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    RunPumps(4);
    SavePicture(Picture("home"));
    ExpectShownInside({L"MainPage_MeetNow_Button", L"MainPage_MeetList_Button", L"MainPage_JoinMeeting_Button",
                       L"MainPage_Phone_Button", L"MainPage_Settings_Button"},
                      window);
    // The tab's page fills the window beside the rail, down to its bottom, its start button in.
    DuiLib::CControlUI* frame = Find(L"MainPage_ContentFrame_Container");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPos().bottom, window.bottom);
    EXPECT_EQ(frame->GetPos().right, window.right);
    ExpectShownInside({L"MeetNow_Start_Button", L"MeetNow_Search_Edit"}, window);
    ExpectTextFits(dynamic_cast<DuiLib::CLabelUI*>(Find(L"MeetNow_Start_Button")));
    if (DuiLib::CControlUI* call = Find(L"MeetNow_RoomSystem_Button")) {
        qbt_test::ExpectInside(call->GetPos(), window);
        ExpectTextFits(dynamic_cast<DuiLib::CLabelUI*>(call));
    }

    // Settings: the sections take the left half of the page, the section's page the right.
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    RunPumps(4);
    SavePicture(Picture("settings"));
    DuiLib::CControlUI* sections = Find(L"SettigsMainPage_Content_VerticalLayout");
    DuiLib::CControlUI* section = Find(L"SettingsMainPage_SubPage_Container");
    ASSERT_NE(sections, nullptr);
    ASSERT_NE(section, nullptr);
    qbt_test::ExpectInside(section->GetPos(), window);
    EXPECT_EQ(section->GetPos().right, window.right);
    EXPECT_NEAR(section->GetPos().left, sections->GetPos().right, 2);
    EXPECT_NEAR(sections->GetPos().right - frame->GetPos().left, (window.right - frame->GetPos().left) / 2, 2);
    // The room's section stands on its half, its rows whole.
    ExpectShownInside({L"SettingsRoomInfoPage_Content_Layout", L"SettingsRoomInfoPage_RoomName_Label"},
                      section->GetPos());
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    RunPumps(4);

    // The keyboard of the search box: every key of its bottom row has room for a finger.
    ASSERT_TRUE(Tap(L"MeetNow_Search_Edit"));
    RunPumps(2);
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.IsShown());
    SavePicture(Picture("home_keyboard"));
    const std::vector<std::vector<std::wstring>> rows = keyboard.GetKeyLabels();
    ASSERT_FALSE(rows.empty());
    for (const std::wstring& label : rows.back()) {
        SCOPED_TRACE(std::string(label.begin(), label.end()));
        DuiLib::CControlUI* key = Find(L"Keyboard_Key_" + label);
        ASSERT_NE(key, nullptr);
        EXPECT_GE(key->GetPos().right - key->GetPos().left, static_cast<int>(64 * Scale()));
    }
    ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kHide));
    RunPumps(2);

    // The meeting page: the labels of its buttons are whole.
    ASSERT_TRUE(JoinMeeting());
    SavePicture(Picture("meeting"));
    for (const wchar_t* name : {L"InMeeting_ManageParticipants_Label", L"InMeeting_CameraControl_Label",
                                L"InMeeting_SwitchCamera_Label", L"InMeeting_StartStopVideo_Label"})
        ExpectTextFits(dynamic_cast<DuiLib::CLabelUI*>(Find(name)));
    ExpectShownInside({L"InMeeting_Leave_Button", L"InMeeting_ViewChat_Button", L"InMeeting_Setting_Button"}, window);
    // The number stands beside the title, as wide as its text at every scale.
    DuiLib::CControlUI* meetingTitle = Find(L"InMeeting_MeetingTitle_Label");
    DuiLib::CControlUI* meetingNumber = Find(L"InMeeting_MeetingNumber_Label");
    ASSERT_NE(meetingTitle, nullptr);
    ASSERT_NE(meetingNumber, nullptr);
    EXPECT_LE(meetingNumber->GetPos().left - meetingTitle->GetPos().right, static_cast<int>(40 * Scale()));

    // The participants sheet with its bottom bar.
    InMeetingParticipants* sheet = OpenParticipants();
    ASSERT_NE(sheet, nullptr);
    SavePicture(Picture("participants"));
    DuiLib::CControlUI* card = Find(L"InMeeting_Participants_Height_Panel");
    ASSERT_NE(card, nullptr);
    qbt_test::ExpectInside(card->GetPos(), window);
    ExpectShownInside({L"InMeeting_Participants_MuteAll_Button", L"InMeeting_Participants_UnmuteAll_Button",
                       L"InMeeting_Participants_More_Button", L"InMeeting_Participants_Done_Button"},
                      card->GetPos());
    // A row's role follows its name closely.
    ParticipantsItem* entry = Row(kRoom);
    ASSERT_NE(entry, nullptr);
    auto* own = dynamic_cast<DuiLib::CContainerUI*>(entry->GetControl());
    ASSERT_NE(own, nullptr);
    DuiLib::CControlUI* name = own->FindSubControl(L"InMeeting_ParticipantItem_UserName");
    DuiLib::CControlUI* role = own->FindSubControl(L"InMeeting_ParticipantItem_UserRole");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(role, nullptr);
    ExpectTextFits(dynamic_cast<DuiLib::CLabelUI*>(name));
    EXPECT_LE(role->GetPos().left - name->GetPos().right, static_cast<int>(24 * Scale()));
    ASSERT_TRUE(Tap(L"InMeeting_Participants_Done_Button"));
    RunPumps(4);

    // The camera control: the pan and tilt pad, the zoom, the three presets and the switches
    // all on the card, the switch-camera icon inside its button's border.
    ASSERT_TRUE(Tap(L"InMeeting_CameraControl_Button"));
    RunPumps(4);
    SavePicture(Picture("camera_control"));
    DuiLib::CControlUI* camera = Find(L"CameraControl_Width_Panel");
    ASSERT_NE(camera, nullptr);
    qbt_test::ExpectInside(camera->GetPos(), window);
    ExpectShownInside({L"CameraControl_MoveUp_Button", L"CameraControl_MoveDown_Button",
                       L"CameraControl_MoveLeft_Button", L"CameraControl_MoveRight_Button",
                       L"CameraControl_ZoomIn_Button", L"CameraControl_ZoomOut_Button", L"CameraControl_Preset1_Button",
                       L"CameraControl_Preset2_Button", L"CameraControl_Preset3_Button", L"CameraControl_Preset3_Label",
                       L"CameraControl_Speed_Slider", L"CameraControl_IntelligentZoom_CheckBox",
                       L"CameraControl_MirrorEffect_CheckBox", L"CameraControl_SwitchCamera_Image_Button",
                       L"CameraControl_Done_Button"},
                      camera->GetPos());
    auto* title = dynamic_cast<DuiLib::CLabelUI*>(Find(L"CameraControl_Title_Label"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), qbt_test::TableText(str::kCameraControl) + L" - Wide angle");
    ExpectTextFits(title);
    ASSERT_TRUE(Tap(L"CameraControl_Done_Button"));
    RunPumps(4);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizes,
                         ::testing::Values(ScreenSize{1366, 768, 1.0f, "1366x768"},
                                           ScreenSize{1920, 1080, 1.0f, "1920x1080"},
                                           ScreenSize{3840, 2160, 2.0f, "3840x2160_scale2"}),
                         ScreenSizeName);

} // namespace
