// The settings home page on the simulated room: its sections and their sub pages, the device
// values it summarises, the CEC and phone rows, what it does while hidden, the lock row and its
// keyboard toggle, the microphone badge, and the road a person takes by touch from the settings
// tab to an unlocked room.

#include "SettingsPagesFixture.h"
#include "support/TestResources.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "platform/qbt_sdk/QBTRecords.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsAboutPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsPhonePage.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"
#include "ui/pages/settings/SwitchLanguageDialog.h"

namespace {

namespace K = QBTKeyConstants;

// Has to hold the same digits as the lockPasscode that SettingsHomeScenario writes into the room's
// settings. If one changes without the other, EnterPasscode with this value no longer closes the
// unlock dialog.
constexpr const wchar_t* kSettingsHomePasscode = L"482913";

// The id is derived from the name, so "Desk" gets "id-Desk", and two devices of one test need
// different names to have different ids. inUse goes into flag1: a selected device with flag1 false
// is the one the home page marks as not working. The remaining fields keep their defaults, and a
// test that needs a combined count or a display name sets them afterwards.
DeviceItem SettingsHomeDevice(const std::string& name, bool selected, bool inUse)
{
    DeviceItem item;
    item.id = "id-" + name;
    item.name = name;
    item.selected = selected;
    item.flag1 = inUse;
    return item;
}

// The settings pages' scenario with the room's lock passcode.
inline std::string SettingsHomeScenario(const std::string& extra = {})
{
    // The pieces are joined as plain JSON text. The passcode member therefore ends with its own
    // comma, and whatever comes in through extra follows straight after it and has to fit there as
    // further members.
    return settings_test::ScenarioWithSettings(std::string(settings_test::kSettingsSection) +
                                               settings_test::kSettingsHomeSection +
                                               R"json("deviceSettings": {"lockPasscode": "482913"},)json" + extra);
}

// Tests work on the real page in three steps: write to Store(), post the matching notification or
// show the page again, then read the controls back by name through Host(). Writing to the store
// alone is not expected to change what the page shows.
class SettingsHomeTest : public SettingsPagesTest {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the scenario text is in
    // place when the base class sets up. A derived fixture can still replace it in its own
    // constructor, which runs after this one.
    SettingsHomeTest() { scenarioJson = SettingsHomeScenario(); }
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        // The lock's pending action is reached through static calls and not through the fixture,
        // so it is reset for each test and does not carry over from the one before.
        SettingsLock::ResetForTests();
    }
    void TearDown() override
    {
        // Empties the hook that the keyboard test of the lock row fills with its own answer, so
        // that answer does not reach the next test in the same process.
        FrameworkServices::GetHooks().isScreenReaderRunning = {};
        SettingsPagesTest::TearDown();
        // The two reader tests switch accessibility support on for the whole library. Switching it
        // off here covers them even when an assertion ends the test early.
        DuiLib::SetAccSupportEnabled(false);
    }
    // Sends the notification with both parameters 0 and then settles, so a caller can check the
    // page on its next line.
    void Post(QBTNotificationId id)
    {
        CNotificationCenter::GetInstance()->PostNotification(id, 0, 0);
        Settle();
    }
    [[nodiscard]] DuiLib::CLabelUI* Label(const wchar_t* name) const
    {
        // Gives null in three cases that look alike to the caller: there is no settings page, no
        // control has that name, or the control is not a label.
        return Host() ? dynamic_cast<DuiLib::CLabelUI*>(Host()->FindSubControl(name)) : nullptr;
    }
    [[nodiscard]] std::wstring LabelText(const wchar_t* name) const
    {
        DuiLib::CLabelUI* label = Label(name);
        // A missing label gives a text of its own, so a comparison fails with a readable message
        // and not on a null pointer. It also keeps a missing label apart from an empty one, which
        // matters because the device table expects L"" in one case.
        return label ? std::wstring(label->GetText()) : std::wstring(L"<missing>");
    }
    [[nodiscard]] bool LabelShown(const wchar_t* name) const
    {
        // IsVisible also depends on the parents, so a label on the settings page counts as not
        // shown while another tab covers the page. A label that is not found counts as not shown
        // too.
        DuiLib::CLabelUI* label = Label(name);
        return label && label->IsVisible();
    }
    [[nodiscard]] DuiLib::CControlUI* Control(const wchar_t* name) const
    {
        return Host() ? Host()->FindSubControl(name) : nullptr;
    }
    [[nodiscard]] DuiLib::CCheckBoxUI* LockBox() const
    {
        // Looked up on each call and not kept, so the result belongs to the settings page that
        // Host() returns at that moment.
        return dynamic_cast<DuiLib::CCheckBoxUI*>(Control(L"SettingsMainPage_Lock_CheckBox"));
    }
    // Replaces all three lists at once, in the order microphones, speakers, cameras; an empty list
    // means the room has no device of that kind. microphoneState is left as it is, so a test of
    // the badge has to set it before calling this.
    void SetDevices(std::vector<DeviceItem> microphones, std::vector<DeviceItem> speakers,
                    std::vector<DeviceItem> cameras)
    {
        AudioDeviceInfo& info = Store()->audioDeviceInfo;
        info.microphones = std::move(microphones);
        info.speakers = std::move(speakers);
        info.cameras = std::move(cameras);
        Post(QBTNotificationId::DeviceSettingsUpdated);
    }
    // Only writes the store, as 1 or 0. The caller still has to post a notification that makes the
    // page read the capability again.
    void SetCapability(size_t index, bool on) { Store()->meetingCapabilities[index] = on ? 1 : 0; }
    // Hides the settings tab behind another tab of the main page.
    void LeaveSettings()
    {
        // A failing ASSERT in a helper like this one ends only the helper. The failure is
        // recorded, but the calling test goes on with its next line.
        ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
        Settle();
        ASSERT_FALSE(Host()->IsVisible());
    }
    // Showing the page is itself what makes it read the store again. Several tests therefore
    // change values between LeaveSettings and this call and post nothing.
    void ReturnToSettings()
    {
        ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
        Settle();
        ASSERT_TRUE(Host()->IsVisible());
    }
    // Needs the unlock dialog to be open already. The tap on the password box comes first so that
    // the typed text goes there, and the dialog's second button then confirms it. Whether the
    // passcode was right is left for the caller to check.
    void EnterPasscode(const std::wstring& passcode)
    {
        CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
        ASSERT_NE(dialog, nullptr) << "the unlock dialog is not open";
        ASSERT_TRUE(Tap(dialog->m_pPasswordBox->GetName()));
        TypeText(passcode);
        ASSERT_TRUE(TapControl(dialog->m_pSecondButton));
        Settle();
    }
    std::string Picture(const std::string& name) { return SavePicture("settings_home_" + name); }
    // The room page's language menu, opened over the home page.
    void OpenLanguageMenu()
    {
        // The button belongs to the room's sub page, so the room has to be the section on show.
        // That holds straight after the first show, which chooses it.
        ASSERT_TRUE(Tap(L"SettingsRoomInfo_SwitchLanguage_Button"));
        Settle();
        auto* room = SubPage<SettingsRoomInfoPage>(SettingsMainPage::SectionRoom);
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->GetLanguageMenu(), nullptr);
        EXPECT_TRUE(room->GetLanguageMenu()->Menu().IsMenuVisible());
    }
};

// ----- Sections and their pages

TEST_F(SettingsHomeTest, TheFirstShowChoosesTheRoomAndEverySectionShowsItsOwnPage)
{
    OpenSettings();
    SettingsMainPage* home = Host();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetTag(), static_cast<UINT_PTR>(PageType::SettingsMainPage));
    EXPECT_EQ(home->GetCurrentSection(), SettingsMainPage::SectionRoom);
    ASSERT_NE(SubPage<SettingsRoomInfoPage>(SettingsMainPage::SectionRoom), nullptr);
    EXPECT_TRUE(home->GetSubPage(SettingsMainPage::SectionRoom)->IsVisible());
    EXPECT_EQ(home->GetSectionRow(SettingsMainPage::SectionRoom)->GetBkColor(), SettingsMainPage::kChosenRowColor);
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom");
    // The spoken name of a row is its caption, a comma and a space, then its value; here the text
    // of kRoom2443 followed by "Boardroom".
    EXPECT_EQ(home->GetSectionRow(SettingsMainPage::SectionRoom)->GetAccessibleName(),
              qbt_test::TableText(str::kRoom2443) + L", Boardroom");
    // Sub pages are built when they are first chosen. Only the room has been chosen so far, so the
    // loop begins after it and expects null for the others.
    for (int section = 1; section < SettingsMainPage::SectionCount; ++section)
        EXPECT_EQ(home->GetSubPage(section), nullptr) << "built before it was chosen: " << section;

    // The room stands last on purpose. At the start it is the section already open, and as first
    // entry it would be both the new and the previous section, which the loop expects to be
    // visible and hidden at once. As last entry it is also the one sub page that exists before its
    // tap.
    struct Case {
        int section;
        const wchar_t* row;
    } cases[] = {
        {SettingsMainPage::SectionMicrophone, L"SettigsMainPage_Microphone_Layout"},
        {SettingsMainPage::SectionSpeaker, L"SettigsMainPage_Speaker_Layout"},
        {SettingsMainPage::SectionCamera, L"SettigsMainPage_Camera_Layout"},
        {SettingsMainPage::SectionPhone, L"SettigsMainPage_Phone_Layout"},
        {SettingsMainPage::SectionCec, L"SettigsMainPage_CEC_Layout"},
        {SettingsMainPage::SectionAbout, L"SettigsMainPage_About_Layout"},
        {SettingsMainPage::SectionRoom, L"SettigsMainPage_RoomName_Layout"},
    };
    // The room's screens reach the CEC row only once they are known.
    Store()->SetIntValue(3, K::Key_QuantityOfScreens);
    // Any count above 0 would do here: with 0 screens on the adapter the CEC row is hidden and the
    // tap on it would fail.
    Store()->SetIntValue(2, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::DeviceSettingsUpdated);
    int previous = SettingsMainPage::SectionRoom;
    for (const Case& c : cases) {
        // Read before the tap. Null means this tap has to build the sub page; otherwise the same
        // object has to come back, so a sub page keeps its state when the user moves between
        // sections.
        DuiLib::CControlUI* before = home->GetSubPage(c.section);
        ASSERT_TRUE(Tap(c.row)) << c.section;
        EXPECT_EQ(home->GetCurrentSection(), c.section);
        ASSERT_NE(home->GetSubPage(c.section), nullptr) << c.section;
        if (before) {
            EXPECT_EQ(home->GetSubPage(c.section), before) << "a sub page is built once";
        }
        EXPECT_TRUE(home->GetSubPage(c.section)->IsVisible()) << c.section;
        EXPECT_FALSE(home->GetSubPage(previous)->IsVisible()) << previous;
        // A row that is not chosen has background colour 0, so leaving a section has to clear the
        // colour and not just paint the new row.
        EXPECT_EQ(home->GetSectionRow(previous)->GetBkColor(), 0u) << previous;
        EXPECT_EQ(home->GetSectionRow(c.section)->GetBkColor(), SettingsMainPage::kChosenRowColor);
        previous = c.section;
    }
    // The device pages were sized by the home page's width.
    ASSERT_NE(SubPage<SettingsMicrophonePage>(SettingsMainPage::SectionMicrophone), nullptr);
    // Tapping the current section again changes nothing.
    DuiLib::CControlUI* room = home->GetSubPage(SettingsMainPage::SectionRoom);
    // The loop ended on the room, so this tap hits the section that is already open. It must
    // neither build the sub page again nor hide it.
    ASSERT_TRUE(Tap(L"SettigsMainPage_RoomName_Layout"));
    EXPECT_EQ(home->GetSubPage(SettingsMainPage::SectionRoom), room);
    EXPECT_TRUE(room->IsVisible());
    // The chosen section stays chosen across a hide.
    ASSERT_TRUE(Tap(L"SettigsMainPage_About_Layout"));
    // About was chosen just before because it differs from the room, the section of a first show.
    // A page that fell back to its default when shown again would be noticed here.
    LeaveSettings();
    ReturnToSettings();
    EXPECT_EQ(home->GetCurrentSection(), SettingsMainPage::SectionAbout);
    EXPECT_TRUE(home->GetSubPage(SettingsMainPage::SectionAbout)->IsVisible());
}

// Opens the page through the page controller and not through the main page's tab. OpenSettings
// runs first so that the tab's page exists as well and the two objects can be compared. The new
// page begins with the room as its section.
TEST_F(SettingsHomeTest, PageTypeTwelveIsTheSettingsHome)
{
    OpenSettings();
    PageController::GetInstance()->ShowPage(PageType::SettingsMainPage, true, {});
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::SettingsMainPage);
    auto* page = dynamic_cast<SettingsMainPage*>(PageController::GetInstance()->GetPage(PageType::SettingsMainPage));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, Host()) << "the page and the tab are two pages";
    EXPECT_TRUE(page->IsVisible());
    EXPECT_EQ(page->GetCurrentSection(), SettingsMainPage::SectionRoom);
}

// ----- Device values

TEST_F(SettingsHomeTest, DeviceRowsTakeTheSharedSummary)
{
    OpenSettings();
    // Input for the third case below: warning together with value0 = 4 turns the name "Desk" into
    // "Desk(4)" on the microphone row.
    DeviceItem desk = SettingsHomeDevice("Desk", true, true);
    desk.warning = true;
    desk.value0 = 4;
    // With value2 = 1 the camera row shows text3 in place of the name, so this one reads "Wide
    // angle". The camera named unnamed also has value2 = 1 but an empty text3, and its row falls
    // back to "Document camera".
    DeviceItem wide = SettingsHomeDevice("Front camera", true, true);
    wide.value2 = 1;
    wide.text3 = "Wide angle";
    DeviceItem unnamed = SettingsHomeDevice("Document camera", true, true);
    unnamed.value2 = 1;
    // The cases keep plain pointers into this string and the next one, so both have to outlive the
    // table and must not be changed after it is built.
    const std::wstring noDevice = QBTAppUtils::LoadStringFromRes(str::kNoDeviceFound);
    const std::wstring notWorking = QBTAppUtils::LoadStringFromRes(str::kSelectedButNotWorking);
    ASSERT_FALSE(noDevice.empty());

    // A null tip means the tip label has to be hidden. The three values are never null; an empty
    // string stands for a row that shows no name.
    struct Case {
        const char* what;
        std::vector<DeviceItem> mics, speakers, cameras;
        const wchar_t* micValue;
        const wchar_t* micTip; // null: no tip
        const wchar_t* speakerValue;
        const wchar_t* speakerTip;
        const wchar_t* cameraValue;
        const wchar_t* cameraTip;
    };
    // The rules behind the table: an empty list gives "-" and the no-device tip. A list without a
    // selected device gives an empty value and the not-working tip. Otherwise the first selected
    // device gives the name, and the tip shows if its flag1 is false. So "First" (selected, not in
    // use) keeps its tip although "Second" is selected and in use.
    const std::vector<Case> cases = {
        {"no devices at all", {}, {}, {}, L"-", noDevice.c_str(), L"-", noDevice.c_str(), L"-", noDevice.c_str()},
        {"selected and working",
         {SettingsHomeDevice("Ceiling array", true, true)},
         {SettingsHomeDevice("Soundbar", true, true)},
         {SettingsHomeDevice("Front camera", true, true)},
         L"Ceiling array",
         nullptr,
         L"Soundbar",
         nullptr,
         L"Front camera",
         nullptr},
        {"combined microphone, display names",
         {desk},
         {SettingsHomeDevice("Soundbar", false, true), SettingsHomeDevice("Display", true, false)},
         {wide},
         L"Desk(4)",
         nullptr,
         L"Display",
         notWorking.c_str(),
         L"Wide angle",
         nullptr},
        {"nothing selected, an empty display name",
         {SettingsHomeDevice("Table", false, true)},
         {SettingsHomeDevice("Soundbar", false, false)},
         {unnamed},
         L"",
         notWorking.c_str(),
         L"",
         notWorking.c_str(),
         L"Document camera",
         nullptr},
        {"two selected: the first counts",
         {SettingsHomeDevice("First", true, false), SettingsHomeDevice("Second", true, true)},
         {SettingsHomeDevice("Left", true, true), SettingsHomeDevice("Right", true, false)},
         {SettingsHomeDevice("One", true, true), SettingsHomeDevice("Two", true, true)},
         L"First",
         notWorking.c_str(),
         L"Left",
         nullptr,
         L"One",
         nullptr},
    };
    const std::wstring micTitle = QBTAppUtils::LoadStringFromRes(str::kMicrophone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces all three lists, so no device is left over from the case before.
        SetDevices(c.mics, c.speakers, c.cameras);
        EXPECT_EQ(LabelText(L"SettingsMainPage_MicName_Label"), c.micValue);
        EXPECT_EQ(LabelShown(L"SettingsMainPage_MicSystemTips_Label"), c.micTip != nullptr);
        if (c.micTip) {
            EXPECT_EQ(LabelText(L"SettingsMainPage_MicSystemTips_Label"), c.micTip);
        }
        EXPECT_EQ(LabelText(L"SettingsMainPage_SpeakerName_Label"), c.speakerValue);
        EXPECT_EQ(LabelShown(L"SettingsMainPage_SpeakerSystemTips_Label"), c.speakerTip != nullptr);
        EXPECT_EQ(LabelText(L"SettingsMainPage_CameraName_Label"), c.cameraValue);
        EXPECT_EQ(LabelShown(L"SettingsMainPage_CameraSystemTips_Label"), c.cameraTip != nullptr);
        // Builds the expected speech the way the row does: title, value, then the tip if there is
        // one. "Desk(4)" gives "<title>, Desk(4)". When nothing is selected the value is empty but
        // its separator stays, giving "<title>, , <tip>".
        std::wstring spoken = micTitle + L", " + c.micValue;
        if (c.micTip)
            spoken += std::wstring(L", ") + c.micTip;
        EXPECT_EQ(Host()->GetSectionRow(SettingsMainPage::SectionMicrophone)->GetAccessibleName(), spoken);
    }
}

// The badge warns that the device's own count and the one in microphoneState differ, and its
// picture depends on whether the microphone row is the chosen one.
TEST_F(SettingsHomeTest, TheMicrophoneBadgeFollowsTheCombinedCountAndTheChosenSection)
{
    OpenSettings();
    DuiLib::CControlUI* badge = Control(L"SettingMainPage_Mic_Combined_Image_Label");
    ASSERT_NE(badge, nullptr);
    DeviceItem array = SettingsHomeDevice("Array", true, true);
    array.warning = true;
    array.value0 = 3;
    // The array reports 3 and the room's state says 3 as well, so there is nothing to warn about
    // and the badge stays hidden.
    Store()->audioDeviceInfo.microphoneState = 3;
    SetDevices({array}, {}, {});
    EXPECT_FALSE(badge->IsVisible()) << "the count the room confirmed";

    // Now 2 against the array's 3, so the badge appears. The row still reads "Array(3)": the
    // number in the name comes from the device and not from this state.
    Store()->audioDeviceInfo.microphoneState = 2;
    SetDevices({array}, {}, {});
    ASSERT_TRUE(badge->IsVisible());
    // Searches for the picture's name inside the image string and does not compare the whole
    // string, so other attributes in it do not matter.
    EXPECT_NE(std::wstring(badge->GetBkImage()).find(L"res='warningbadge.png'"), std::wstring::npos);
    EXPECT_EQ(LabelText(L"SettingsMainPage_MicName_Label"), L"Array(3)");
    Picture("badge");

    // No notification is posted between these taps, so choosing or leaving the section has to swap
    // the badge's picture by itself.
    ASSERT_TRUE(Tap(L"SettigsMainPage_Microphone_Layout"));
    EXPECT_NE(std::wstring(badge->GetBkImage()).find(L"res='warningbadgeselected.png'"), std::wstring::npos);
    ASSERT_TRUE(Tap(L"SettigsMainPage_Speaker_Layout"));
    EXPECT_NE(std::wstring(badge->GetBkImage()).find(L"res='warningbadge.png'"), std::wstring::npos);
}

// ----- CEC and phone rows

TEST_F(SettingsHomeTest, TheCecRowNeedsTheFlagAndScreensOnTheAdapter)
{
    OpenSettings();
    DuiLib::CControlUI* block = Control(L"SettigsMainPage_CEC_Section");
    ASSERT_NE(block, nullptr);
    // The row in the block is what a reader lands on and hears.
    DuiLib::CControlUI* row = Control(L"SettigsMainPage_CEC_Layout");
    ASSERT_NE(row, nullptr);
    // The row shows only when the flag is set and at least one screen is on the adapter. A count
    // of 0 and a count that was never reported both hide it.
    struct Case {
        bool flag;
        int cecScreens; // -1: never reported
        bool shown;
    } cases[] = {{true, 2, true}, {true, 0, false}, {true, -1, false}, {false, 2, false}, {true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.cecScreens));
        SetCapability(MeetingCapabilityByte::kCec, c.flag);
        Store()->SetIntValue(3, K::Key_QuantityOfScreens);
        // Removing the value differs from storing 0: it puts the store back to the state before
        // the room has reported a count.
        if (c.cecScreens < 0)
            Store()->RemoveIntValue(K::Key_QuantityOfCecAdapterAttachedScreens);
        else
            Store()->SetIntValue(c.cecScreens, K::Key_QuantityOfCecAdapterAttachedScreens);
        Post(QBTNotificationId::DeviceSettingsUpdated);
        EXPECT_EQ(block->IsVisible(), c.shown);
        // While the row is hidden its texts are not part of the rule, so they are checked only for
        // the cases that show it.
        if (!c.shown)
            continue;
        // The argument order matters: all screens first, then those on the adapter. The first case
        // passes 3 and 2, the last one 3 and 1.
        const std::wstring value = qbt_test::TableText(str::kDisplaysWithCEC, 3, c.cecScreens);
        EXPECT_EQ(LabelText(L"SettingsMainPage_CECName_Label"), value);
        EXPECT_EQ(LabelText(L"SettingsMainPage_CEC_Label"), qbt_test::TableText(str::kHDMICEC));
        EXPECT_EQ(row->GetAccessibleName(), qbt_test::TableText(str::kHDMICEC) + L", " + value);
    }
    // A screen-count report updates the row alone and leaves its spoken name.
    SetCapability(MeetingCapabilityByte::kCec, true);
    Store()->SetIntValue(2, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::DeviceSettingsUpdated);
    // Kept from a full update with 3 screens, 2 of them on the adapter. After the screen count
    // alone changes to 4, the label has to say 4 and 2 while the spoken name is still this one.
    const std::wstring spoken = row->GetAccessibleName();
    Store()->SetIntValue(4, K::Key_QuantityOfScreens);
    Post(QBTNotificationId::ScreenCount);
    EXPECT_EQ(LabelText(L"SettingsMainPage_CECName_Label"), qbt_test::TableText(str::kDisplaysWithCEC, 4, 2));
    EXPECT_EQ(row->GetAccessibleName(), spoken);
    // A ScreenCount report is enough to hide the row as well; no DeviceSettingsUpdated is needed
    // for that.
    Store()->SetIntValue(0, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::ScreenCount);
    EXPECT_FALSE(block->IsVisible());
}

TEST_F(SettingsHomeTest, ThePhoneRowNeedsTheFlagAndCallOutAlsoWhileHidden)
{
    OpenSettings();
    DuiLib::CControlUI* row = Host()->GetSectionRow(SettingsMainPage::SectionPhone);
    ASSERT_NE(row, nullptr);
    // The page shows and hides the block around the row, so visibility is checked on the parent
    // and not on the row itself.
    DuiLib::CControlUI* section = row->GetParent();
    // Checked first because the expectation that the row is visible at the start rests on it.
    ASSERT_TRUE(Store()->IsCallOutEnabled()) << "the scenario's SIP service offers call-out";
    EXPECT_TRUE(section->IsVisible());
    EXPECT_EQ(row->GetAccessibleName(), QBTAppUtils::LoadStringFromRes(str::kPhone));

    // Both variants come from the scenario's own SIP data and differ in callOutEnabled alone, so a
    // change of the row can come from nothing else.
    const SipServiceInfo withCallOut = Store()->GetSipServiceInfo();
    SipServiceInfo withoutCallOut = withCallOut;
    withoutCallOut.callOutEnabled = false;
    // The expected result is flag and callOut together; hidden only says where the page is when
    // the notification arrives. The last three cases, all hidden, go from off to on and back to
    // off, so both directions are covered behind another tab.
    struct Case {
        bool flag;
        bool callOut;
        bool hidden; // the settings tab behind another tab
        bool shown;
    } cases[] = {{true, true, false, true},   {false, true, false, false}, {true, false, false, false},
                 {false, false, true, false}, {true, true, true, true},    {true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.callOut) + " " + std::to_string(c.hidden));
        // The tab is left before the store changes, so the notification really reaches a hidden
        // page.
        if (c.hidden)
            LeaveSettings();
        SetCapability(MeetingCapabilityByte::kPhone, c.flag);
        Store()->SetSipServiceInfo(c.callOut ? withCallOut : withoutCallOut);
        Post(QBTNotificationId::SipServiceUpdated);
        // IsOwnVisible is the block's own setting and can be read while the whole tab is hidden.
        // IsVisible is checked only after the page is back, when the parents no longer decide the
        // answer.
        EXPECT_EQ(section->IsOwnVisible(), c.shown);
        if (c.hidden)
            ReturnToSettings();
        EXPECT_EQ(section->IsVisible(), c.shown);
    }
}

// ----- While hidden

TEST_F(SettingsHomeTest, NotificationsWhileHiddenWaitForTheNextShow)
{
    OpenSettings();
    // Sets a known starting state in which each value is the opposite of, or differs from, what is
    // stored after leaving: another microphone, no CEC row, a checked lock. Without that
    // difference the checks below could not tell an old value from a new one.
    SetDevices({SettingsHomeDevice("Ceiling array", true, true)}, {}, {});
    SetCapability(MeetingCapabilityByte::kCec, true);
    Store()->SetIntValue(3, K::Key_QuantityOfScreens);
    Store()->SetIntValue(0, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::DeviceSettingsUpdated);
    Store()->SetBoolValue(true, K::LockSetting);
    Post(QBTNotificationId::SettingsLockChanged);
    ASSERT_TRUE(LockBox()->GetCheck());
    LeaveSettings();

    // 8 and 10: the room's name; 20: the devices; 31: the CEC row; 71: the lock.
    LoginInfo login = Store()->GetLoginInfo();
    login.roomName = "Boardroom East";
    Store()->SetLoginInfo(login);
    // Written straight into the store, because SetDevices would also post; the loop below does the
    // posting for all the values together.
    Store()->audioDeviceInfo.microphones = {SettingsHomeDevice("Table", true, true)};
    Store()->SetIntValue(2, K::Key_QuantityOfCecAdapterAttachedScreens);
    Store()->SetBoolValue(false, K::LockSetting);
    for (QBTNotificationId id : {QBTNotificationId::ReleaseNote, QBTNotificationId::WebSettingsUpdated,
                                 QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::ScreenCount,
                                 QBTNotificationId::SettingsLockChanged})
        Post(id);
    // The store already holds the new values and the notifications have been handled, yet the
    // controls still show the old ones. The CEC block is read through its own setting because the
    // tab is hidden.
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom");
    EXPECT_EQ(LabelText(L"SettingsMainPage_MicName_Label"), L"Ceiling array");
    EXPECT_FALSE(Control(L"SettigsMainPage_CEC_Section")->IsOwnVisible());
    EXPECT_TRUE(LockBox()->GetCheck());

    // Nothing is posted from here on, so the new values can only come from the page reading the
    // store as it is shown.
    ReturnToSettings();
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom East");
    EXPECT_EQ(LabelText(L"SettingsMainPage_MicName_Label"), L"Table");
    EXPECT_TRUE(Control(L"SettigsMainPage_CEC_Section")->IsVisible());
    EXPECT_FALSE(LockBox()->GetCheck());

    // Shown, each of them acts at once.
    login.roomName = "Boardroom West";
    Store()->SetLoginInfo(login);
    // Both notifications refresh the room's name. Each gets a new name of its own, West and then
    // North, so the second check cannot pass on the work of the first.
    Post(QBTNotificationId::ReleaseNote);
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom West");
    login.roomName = "Boardroom North";
    Store()->SetLoginInfo(login);
    Post(QBTNotificationId::WebSettingsUpdated);
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom North");
    EXPECT_EQ(Host()->GetSectionRow(SettingsMainPage::SectionRoom)->GetAccessibleName(),
              qbt_test::TableText(str::kRoom2443) + L", Boardroom North");
}

// The room page behind a hidden home page still follows its check-up result (101, 129).
TEST_F(SettingsHomeTest, WhileHiddenTheRoomPageFollowsItsCheckUp)
{
    // The counterpart to the test above: the home page's own rows wait for the next show, while
    // this label on the room's sub page has to change behind the hidden tab.
    OpenSettings();
    auto* room = SubPage<SettingsRoomInfoPage>(SettingsMainPage::SectionRoom);
    ASSERT_NE(room, nullptr);
    DuiLib::CControlUI* result = room->FindSubControl(L"SettingsRoomInfo_AudioCheckResult_Label");
    ASSERT_NE(result, nullptr);
    // Without a stored result the label is hidden. The later check that it appears depends on this
    // start.
    ASSERT_FALSE(result->IsOwnVisible());
    LeaveSettings();
    AudioEchoTestResult rated;
    rated.value4 = 4;
    rated.text = "2026-12-16T09:30:00Z";
    Store()->SetAudioEchoTestResult(rated);
    Post(QBTNotificationId::AudioEchoTestResult);
    EXPECT_TRUE(result->IsOwnVisible());
    EXPECT_FALSE(std::wstring(result->GetText()).empty());
    // An empty result hides the label again. It is announced with RegionalFormatsChanged and not
    // with AudioEchoTestResult, which shows that this notification too makes the room page read
    // the stored result again.
    Store()->SetAudioEchoTestResult({});
    Post(QBTNotificationId::RegionalFormatsChanged);
    EXPECT_FALSE(result->IsOwnVisible());
}

// A room paired by code offers the check-up without a last result: no help button, and the
// caption starts at the row's own inset, clear of where the help button would sit.
TEST_F(SettingsHomeTest, APairedRoomsCheckUpRowShowsItsCaptionWhole)
{
    // Signs in through the pairing page and the on-screen keyboard and does not use OpenSettings,
    // so the room is a paired one when the settings open.
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    for (wchar_t c : std::wstring(L"kqzprm"))
        ASSERT_TRUE(Tap(L"Keyboard_Key_" + std::wstring(1, c)));
    // The last letter completes the code and no further key is pressed; the pumps give the program
    // time to reach the main page.
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    Settle();
    ASSERT_TRUE(Shown(L"SettingsRoomInfo_AudioCheck_Label"));
    EXPECT_FALSE(Shown(L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout"));
    EXPECT_FALSE(Shown(L"SettingsRoomInfo_AudioCheckResult_Label"));
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheck_Label"));
    ASSERT_NE(caption, nullptr);
    // A left padding of 0 means the caption leaves no room for the help button, which is not shown
    // for this room.
    EXPECT_EQ(caption->GetTextPadding().left, 0);
    SavePicture("settings_room_paired_check_up_row");
}

// ----- The lock row

TEST_F(SettingsHomeTest, TheLockRowFollowsJoinOnlyModeAndTheStoredLock)
{
    OpenSettings();
    DuiLib::CControlUI* row = Control(L"SettingsMainPage_LockSetting_VLayout");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(LockBox(), nullptr);
    // The switch is a Tab stop, named, so that the keyboard alone reaches it.
    EXPECT_TRUE(LockBox()->GetControlFlags() & DuiLib::UIFLAG_TABSTOP);
    EXPECT_FALSE(LockBox()->GetAccProxyObject()->GetAccName().empty());
    // The row is shown unless join-only mode is on, and the box is checked unless the lock is
    // stored as off. Absent values therefore count as not join-only and as locked: {-1, -1} gives
    // a visible row with a checked box.
    struct Case {
        int joinOnly; // -1 absent
        int lock;     // -1 absent
        bool rowShown;
        bool checked;
    } cases[] = {
        {-1, -1, true, true}, {0, 0, true, false}, {1, 1, false, true}, {1, 0, false, false}, {0, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.joinOnly) + " " + std::to_string(c.lock));
        // The values change while the page is hidden and no notification is posted, so it is the
        // next show that has to apply them. The box follows the stored lock even when join-only
        // mode hides its row.
        LeaveSettings();
        if (c.joinOnly < 0)
            Store()->RemoveBoolValue(K::Key_IsJoinOnlyMode);
        else
            SetFlag(K::Key_IsJoinOnlyMode, c.joinOnly == 1);
        if (c.lock < 0)
            Store()->RemoveBoolValue(K::LockSetting);
        else
            SetFlag(K::LockSetting, c.lock == 1);
        ReturnToSettings();
        EXPECT_EQ(row->IsVisible(), c.rowShown);
        EXPECT_EQ(LockBox()->GetCheck(), c.checked);
        if (c.joinOnly == 1 && c.lock == 1)
            Picture("join_only");
    }
}

// Every control of the home page, locked and not: the section rows open their pages without a
// passcode; the lock box locks at once, and unlocking asks for the passcode.
TEST_F(SettingsHomeTest, EachControlLockedAndNot)
{
    OpenSettings();
    // The room is last here too. Both passes then begin with the room open, so each tap moves to
    // another section.
    const char* rows[] = {"SettigsMainPage_Microphone_Layout", "SettigsMainPage_Speaker_Layout",
                          "SettigsMainPage_Camera_Layout",     "SettigsMainPage_Phone_Layout",
                          "SettigsMainPage_About_Layout",      "SettigsMainPage_RoomName_Layout"};
    // Locked comes first, so the loop ends with the lock off. The part below depends on that when
    // it checks the box.
    for (bool locked : {true, false}) {
        SetFlag(K::LockSetting, locked);
        Post(QBTNotificationId::SettingsLockChanged);
        for (const char* name : rows) {
            SCOPED_TRACE(std::string(name) + (locked ? " locked" : " unlocked"));
            const std::wstring row = Bsx::Utf8ToWide(name);
            ASSERT_TRUE(Tap(row));
            // DialogType{0} stands for no open dialog: even with the lock on, going to a section
            // does not ask for the passcode.
            EXPECT_EQ(CurrentDialog(), DialogType{0});
            EXPECT_EQ(Host()->GetSectionRow(Host()->GetCurrentSection())->GetName(), row);
        }
    }
    // Unlocked: checking the box locks at once and tells the other pages.
    int lockNotices = 0;
    // Counts the lock notices as another page would receive them. It signs off in its destructor
    // because the notification centre would otherwise be left with a pointer to a local object
    // that is gone. lockNotices is declared first, so it outlives the counter that writes to it.
    struct Counter : INotifcationHandler {
        int* count;
        explicit Counter(int* c) : count(c) { RegisterNotifications(); }
        ~Counter() { CNotificationCenter::GetInstance()->UnRegisterNotification(this); }
        void RegisterNotifications() override
        {
            CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::SettingsLockChanged, this);
        }
        void OnNotification(QBTNotificationId, int, int) override { ++*count; }
    } counter(&lockNotices);
    ASSERT_FALSE(LockBox()->GetCheck());
    ASSERT_TRUE(TapControl(LockBox()));
    Settle();
    EXPECT_TRUE(LockBox()->GetCheck());
    EXPECT_TRUE(Store()->IsLockSettingOn());
    // Exactly one: a second notice would mean that the page answers its own notification by
    // setting the lock again.
    EXPECT_EQ(lockNotices, 1);
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    Picture("locked");

    // Locked: unchecking springs back and asks for the passcode, without an action.
    SettingsLock::SetPendingAction(SettingsLock::kSelectMicrophone);
    // An action is left pending just before this tap. Unlocking from the box has to replace it
    // with none, or the right passcode would also run the microphone action that somebody started
    // earlier.
    ASSERT_TRUE(TapControl(LockBox()));
    Settle();
    EXPECT_TRUE(LockBox()->GetCheck());
    EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone) << "a stale action is not run by this unlock";
    // Still 1, because asking for the passcode is not yet a change of the lock.
    EXPECT_EQ(lockNotices, 1);
}

TEST_F(SettingsHomeTest, TheLockRowTakesSpaceAndEnterWhileAScreenReaderRuns)
{
    OpenSettings();
    DuiLib::CControlUI* row = Control(L"SettingsMainPage_LockSetting_VLayout");
    ASSERT_NE(row, nullptr);
    // Starts unlocked so that the two toggling cases meet different states: Space finds the lock
    // off, Enter finds it on.
    SetFlag(K::LockSetting, false);
    Post(QBTNotificationId::SettingsLockChanged);
    // Hands the event straight to the row, so the test covers the row's own handling and does not
    // depend on where the focus is.
    auto key = [row](int type, wchar_t code) {
        DuiLib::TEventUI event;
        event.Type = type;
        event.chKey = code;
        event.pSender = row;
        row->Event(event);
    };
    // The row reacts only when a reader runs, the key is released and it is Space or Enter; the
    // first three cases each break one of these. Order matters in the last two: Space locks at
    // once, and Enter then finds the lock on and opens the unlock dialog.
    struct Case {
        bool reader;
        int type;
        wchar_t key;
        bool toggles;
    } cases[] = {{false, DuiLib::UIEVENT_KEYUP, VK_SPACE, false},
                 {true, DuiLib::UIEVENT_KEYDOWN, VK_SPACE, false},
                 {true, DuiLib::UIEVENT_KEYUP, L'a', false},
                 {true, DuiLib::UIEVENT_KEYUP, VK_SPACE, true},
                 {true, DuiLib::UIEVENT_KEYUP, VK_RETURN, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reader) + " " + std::to_string(c.type) + " " + std::to_string(c.key));
        const bool reader = c.reader;
        // The hook stays installed after this round of the loop, so the lambda holds its own copy
        // of the flag and no reference to the loop's case.
        FrameworkServices::GetHooks().isScreenReaderRunning = [reader] { return reader; };
        const bool lockedBefore = Store()->IsLockSettingOn();
        key(c.type, c.key);
        Settle();
        if (!c.toggles) {
            EXPECT_EQ(Store()->IsLockSettingOn(), lockedBefore);
            EXPECT_EQ(CurrentDialog(), DialogType{0});
            continue;
        }
        if (!lockedBefore) {
            // Unlocked: the key locks at once.
            EXPECT_TRUE(Store()->IsLockSettingOn());
            EXPECT_TRUE(LockBox()->GetCheck());
        } else {
            // Locked: it asks for the passcode and the box stays checked.
            EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings);
            EXPECT_TRUE(LockBox()->GetCheck());
        }
    }
}

// ----- End to end by touch

TEST_F(SettingsHomeTest, LockUncheckPasscodeUnlocked)
{
    // The whole path through the lock box on one page: lock by a tap, try to unlock, fail with a
    // wrong passcode, succeed with the right one. Each step starts from the state that the step
    // before left.
    OpenSettings();
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom");
    SetFlag(K::LockSetting, false);
    Post(QBTNotificationId::SettingsLockChanged);
    Picture("standalone");
    ASSERT_FALSE(LockBox()->GetCheck());
    ASSERT_TRUE(Tap(L"SettingsMainPage_Lock_CheckBox"));
    Settle();
    ASSERT_TRUE(Store()->IsLockSettingOn());
    // The second tap on the same box is a request to unlock, so it opens the dialog and the box
    // stays checked until the passcode is accepted.
    ASSERT_TRUE(Tap(L"SettingsMainPage_Lock_CheckBox"));
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    EXPECT_TRUE(LockBox()->GetCheck());
    // Under the dialog a reader's press of a page tab or a system button is refused, and told so.
    for (const wchar_t* name :
         {L"MainPage_JoinMeeting_Button", L"MainPage_Settings_Button", L"SettingsRoomInfo_SignOut_Button",
          L"SettingsRoomInfo_Exit_Button", L"SettingsRoomInfo_SwitchQBV_Button"}) {
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        DuiLib::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        // A false result is how the refusal is told to the reader. The dialog is checked after
        // each press because a press that got through could switch the tab or end the program
        // behind it.
        EXPECT_FALSE(QAccDoAtkAction(control->GetAccProxyObject()));
        Settle();
        EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    }
    EnterPasscode(L"000000");
    EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings) << "a wrong passcode keeps the dialog";
    EXPECT_TRUE(Store()->IsLockSettingOn());
    // The box has to be empty after a wrong passcode: EnterPasscode only types and deletes
    // nothing, so the right passcode would otherwise be added to the wrong one.
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(std::wstring(dialog->m_pPasswordBox->GetText()).empty()) << "a wrong passcode is cleared";
    EnterPasscode(kSettingsHomePasscode);
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    EXPECT_FALSE(Store()->IsLockSettingOn());
    EXPECT_FALSE(LockBox()->GetCheck());
}

// Enter on a settings row opens its pane on a control that says what it is (never a nameless
// panel), inside that pane.
TEST_F(SettingsHomeTest, EnterOnARowPutsAReaderOnItsPanesFirstControl)
{
    // Accessibility and the running reader are both switched on before the settings open, so the
    // page is built and shown with them already in force.
    DuiLib::SetAccSupportEnabled(true);
    SetScreenReaderRunning(true);
    OpenSettings();
    SetDevices({SettingsHomeDevice("Ceiling array", true, true)}, {SettingsHomeDevice("Soundbar", true, true)},
               {SettingsHomeDevice("Wide angle", true, true), SettingsHomeDevice("Document camera", false, true)});
    Store()->SetIntValue(3, K::Key_QuantityOfScreens);
    Store()->SetIntValue(2, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::DeviceSettingsUpdated);
    AdvanceMs(300);
    DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
    // The room comes last because it is open at the start; each Enter in the loop therefore opens
    // another section, and the check after the loop finds the room already chosen.
    for (int section :
         {SettingsMainPage::SectionMicrophone, SettingsMainPage::SectionSpeaker, SettingsMainPage::SectionCamera,
          SettingsMainPage::SectionPhone, SettingsMainPage::SectionAbout, SettingsMainPage::SectionRoom}) {
        SCOPED_TRACE(section);
        DuiLib::CControlUI* row = Host()->GetSectionRow(section);
        ASSERT_NE(row, nullptr);
        // Puts the focus on the row directly, so this test is about Enter alone; reaching a row by
        // Tab is left to the speaker test below.
        manager->SetFocus(row);
        TypeKey(VK_RETURN);
        AdvanceMs(300);
        DuiLib::CControlUI* pane = Host()->GetSubPage(section);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->IsVisible());
        DuiLib::CControlUI* focus = manager->GetFocus();
        ASSERT_NE(focus, nullptr);
        const std::string name = Bsx::WideToUtf8(focus->GetAccProxyObject()->GetAccName());
        // Walks from the focused control up through its parents. The focus is inside the pane if
        // the pane itself turns up on the way.
        bool inPane = false;
        for (DuiLib::CControlUI* c = focus; c; c = c->GetParent())
            inPane = inPane || c == pane;
        EXPECT_TRUE(inPane) << name << " (" << Bsx::WideToUtf8(focus->GetName()) << ")";
        EXPECT_FALSE(name.empty()) << Bsx::WideToUtf8(focus->GetName());
        EXPECT_NE(focus->GetAccProxyObject()->GetAccRole(), kQAccRoleGrouping)
            << "spoken as a panel: " << name << " (" << Bsx::WideToUtf8(focus->GetName()) << ")";
        // Nor is any other Tab stop of the pane (a list among them) left without a name.
        pane->FindControl(
            [](DuiLib::CControlUI* c) {
                // Only controls a keyboard user can stop on are checked: enabled, open to the
                // keyboard, and marked as a Tab stop in either of the two ways.
                if (c->IsEnabled() && c->IsKeyboardEnabled() &&
                    (c->IsTabStop() || (c->GetControlFlags() & DuiLib::UIFLAG_TABSTOP))) {
                    EXPECT_FALSE(c->GetAccProxyObject()->GetAccName().empty())
                        << "a nameless Tab stop: " << Bsx::WideToUtf8(c->GetName());
                }
                // Returning false tells FindControl that this is not the control it looks for, so
                // it goes on through all the visible controls of the pane.
                return false;
            },
            DuiLib::UIFIND_VISIBLE);
    }
    // Enter on the row already chosen goes into its pane too.
    DuiLib::CControlUI* room = Host()->GetSectionRow(SettingsMainPage::SectionRoom);
    manager->SetFocus(room);
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    bool inPane = false;
    for (DuiLib::CControlUI* c = manager->GetFocus(); c; c = c->GetParent())
        inPane = inPane || c == Host()->GetSubPage(SettingsMainPage::SectionRoom);
    EXPECT_TRUE(inPane) << "Enter on the chosen row left the focus on "
                        << (manager->GetFocus() ? Bsx::WideToUtf8(manager->GetFocus()->GetName()) : "nothing");
    // The CEC row says its caption and value apart, and its block says nothing of its own.
    EXPECT_EQ(Host()->GetSectionRow(SettingsMainPage::SectionCec)->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kHDMICEC) + L", " + LabelText(L"SettingsMainPage_CECName_Label"));
    // If the block carried the caption as well, a reader would hear it twice, once for the block
    // and once for the row inside it.
    EXPECT_EQ(Control(L"SettigsMainPage_CEC_Section")->GetAccProxyObject()->GetAccName().find(L"HDMI"),
              std::wstring::npos);
}

// A blind person changes the speaker by keys alone: Tab reaches the speaker row, Enter opens its
// page on a control that says what it is, Tab reaches the speaker list, Down chooses the other
// speaker and tells it, Enter asks for the passcode, and after OK the focus is back on the list,
// on the speaker now chosen.
TEST_F(SettingsHomeTest, AReaderChangesTheSpeakerByKeysThroughThePasscode)
{
    DuiLib::SetAccSupportEnabled(true);
    SetScreenReaderRunning(true);
    OpenSettings();
    // The speaker in use is row 0 and the other one row 1; the steps below rely on this order.
    SetDevices({SettingsHomeDevice("Ceiling array", true, true)},
               {SettingsHomeDevice("Soundbar", true, true), SettingsHomeDevice("Ceiling speakers", false, true)},
               {SettingsHomeDevice("Room camera", true, true)});
    // The lock has to be on, otherwise Enter on the other speaker would not lead through the
    // passcode.
    SetFlag(K::LockSetting, true);
    Post(QBTNotificationId::SettingsLockChanged);
    AdvanceMs(300);
    DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
    const auto focused = [manager] { return manager->GetFocus(); };
    const auto nameOf = [](DuiLib::CControlUI* c) {
        return c ? Bsx::WideToUtf8(c->GetAccProxyObject()->GetAccName()) + " (" + Bsx::WideToUtf8(c->GetName()) + ")"
                 : std::string("nothing");
    };
    // Checks before each key, so it presses nothing if the focus is already right. It stops after
    // 30 Tabs and returns false, so a control that cannot be reached fails the test and does not
    // hang it. The test passed in may be given null when nothing has the focus.
    const auto tabTo = [&](const std::function<bool(DuiLib::CControlUI*)>& found) {
        for (int i = 0; i < 30 && !found(focused()); ++i)
            TypeKey(VK_TAB);
        return found(focused());
    };
    DuiLib::CControlUI* speakerRow = Host()->GetSectionRow(SettingsMainPage::SectionSpeaker);
    ASSERT_TRUE(tabTo([speakerRow](DuiLib::CControlUI* c) { return c == speakerRow; })) << nameOf(focused());
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    auto* page = SubPage<SettingsSpeakerPage>(SettingsMainPage::SectionSpeaker);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsVisible());
    DuiLib::CControlUI* first = focused();
    ASSERT_NE(first, nullptr);
    bool inPage = false;
    for (DuiLib::CControlUI* c = first; c; c = c->GetParent())
        inPage = inPage || c == page;
    EXPECT_TRUE(inPage) << "the speaker page opened and the focus is on " << nameOf(first);
    EXPECT_NE(first->GetAccProxyObject()->GetAccRole(), kQAccRoleGrouping) << "spoken as a panel: " << nameOf(first);
    EXPECT_FALSE(first->GetAccProxyObject()->GetAccName().empty()) << nameOf(first);
    DuiLib::CControlUI* slider = Control(L"SettingsSpeakerPage_Volume_Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetAccProxyObject()->GetAccName(), std::wstring(QBTAppUtils::LoadStringFromRes(str::kVolume)));

    // Gives the position of a control among the speaker rows, or -1 for any other control and for
    // null. It compares the row itself, so focus on something inside a row does not count.
    const auto row = [page](DuiLib::CControlUI* c) -> int {
        const auto& rows = page->GetRows();
        const auto at = std::find(rows.begin(), rows.end(), c);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    };
    ASSERT_TRUE(tabTo([&row](DuiLib::CControlUI* c) { return row(c) >= 0; }))
        << "Tab never reached the speaker list; the focus is on " << nameOf(focused());
    EXPECT_EQ(row(focused()), 0) << "Tab lands on the speaker chosen";
    // The list is one stop: Shift+Tab passes it, Tab comes back to its row.
    TypeKey(VK_TAB, true);
    // Leaving backwards has to skip both the rows and the list around them; if the list were a
    // stop of its own, a reader would need two keys to pass it.
    EXPECT_EQ(row(focused()), -1);
    EXPECT_NE(focused(), Control(L"SettingsSpeakerPage_Speaker_List")) << "Shift+Tab stopped on the list itself";
    TypeKey(VK_TAB);
    ASSERT_EQ(row(focused()), 0) << nameOf(focused());
    // The speaker in use is the checked row, the others are not checked.
    const auto checked = [page](size_t i) {
        // Two things are read from one state: the row has to present itself as a choice at all,
        // and the result says whether it is the chosen one.
        const uint32_t state = page->GetRows().at(i)->GetAccProxyObject()->GetAccState();
        EXPECT_TRUE(state & kQAccStateCheckable) << "row " << i << " is not a choice to a reader";
        return (state & kQAccStateChecked) != 0;
    };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    // Drops the events of the earlier steps, so the focus event found below was caused by the Down
    // key. If there are several, the loop keeps the last.
    QAccClearLastEvents();
    TypeKey(VK_DOWN);
    ASSERT_EQ(row(focused()), 1) << nameOf(focused());
    std::wstring told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::Focus)
            told = e.name;
    EXPECT_EQ(Bsx::WideToUtf8(told), "Ceiling speakers");

    // Forgets the calls made so far, so the count at the end covers only this choice.
    Room().ClearCalls();
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr);
    // The dialog is worked by keys alone too, so its box and its button both have to be reachable
    // with Tab.
    ASSERT_TRUE(tabTo([dialog](DuiLib::CControlUI* c) { return c == dialog->m_pPasswordBox; })) << nameOf(focused());
    TypeText(kSettingsHomePasscode);
    ASSERT_TRUE(tabTo([dialog](DuiLib::CControlUI* c) { return c == dialog->m_pSecondButton; })) << nameOf(focused());
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    ASSERT_EQ(CurrentDialog(), DialogType::None);
    // rfind with position 0 matches only at the start, so this counts the calls that begin with
    // "SelectSpeaker". Exactly one means the choice was carried out after the passcode and was not
    // sent twice.
    EXPECT_EQ(std::count_if(Room().Calls().begin(), Room().Calls().end(),
                            [](const std::string& call) { return call.rfind("SelectSpeaker", 0) == 0; }),
              1);
    // The dialog took the focus away, so closing it has to give the focus back to the row where
    // Enter was pressed.
    EXPECT_EQ(row(focused()), 1) << "after the passcode the focus is on " << nameOf(focused());
    EXPECT_FALSE(checked(0));
    EXPECT_TRUE(checked(1)) << "the speaker chosen is not the checked row";
}

TEST_F(SettingsHomeTest, HostedAndMenuOpenPictures)
{
    // Set before the settings open, because the flag decides which rows the room page has.
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    OpenSettings();
    EXPECT_TRUE(Host()->IsVisible());
    // Hosted by the room application on its own PC: the program exits instead of switching to
    // the panel, and the PC's own power rows belong to an IoT device only.
    EXPECT_NE(Find(L"SettingsRoomInfo_Exit_Layout"), nullptr);
    // Null means that these rows are not there at all, which is more than being hidden.
    for (const wchar_t* hidden : {L"SettingsRoomInfo_SwitchQBV_Layout", L"SettingsRoomInfo_ShutDown_Layout",
                                  L"SettingsRoomInfo_Reboot_Layout", L"SettingsRoomInfo_LogOut_Layout"})
        EXPECT_EQ(Find(hidden), nullptr) << Bsx::WideToUtf8(hidden);
    Picture("hosted");
    OpenLanguageMenu();
    Picture("menu_open");
}

// ----- In German

TEST_F(SettingsHomeTest, PicturesInGerman)
{
    // Loaded before the settings open so that the page takes its texts from this table; the German
    // captions checked below confirm which one it is.
    ASSERT_TRUE(LoadResXml(510));
    OpenSettings();
    SetFlag(K::LockSetting, false);
    Post(QBTNotificationId::SettingsLockChanged);
    EXPECT_EQ(LabelText(L"SettingsMainPage_Mic_Label"), L"Mikrofon");
    EXPECT_EQ(LabelText(L"SettingsMainPage_Speaker_Label"), L"Lautsprecher");
    EXPECT_EQ(LabelText(L"SettingsMainPage_LockSettings_Label"), L"Einstellungen sperren");
    // The longest section label fits its place.
    DuiLib::CLabelUI* speaker = Label(L"SettingsMainPage_Speaker_Label");
    ASSERT_NE(speaker, nullptr);
    // Compares the width the text needs with the width of the label. A longer translation or a
    // narrower label would cut the caption and fails here.
    EXPECT_LE(speaker->MeasureText(0).cx, speaker->GetPos().right - speaker->GetPos().left);
    Picture("standalone_de");
    ASSERT_TRUE(Tap(L"SettingsMainPage_Lock_CheckBox"));
    Settle();
    EXPECT_TRUE(LockBox()->GetCheck());
    Picture("locked_de");
    LeaveSettings();
    // Changed while the settings are hidden, so the lock row disappears with the next show and no
    // notification is needed.
    SetFlag(K::Key_IsJoinOnlyMode, true);
    ReturnToSettings();
    EXPECT_FALSE(Control(L"SettingsMainPage_LockSetting_VLayout")->IsVisible());
    Picture("join_only_de");
    // Works without choosing a section first, because the room has been the open section since the
    // start of this test.
    OpenLanguageMenu();
    Picture("menu_open_de");
}

// ----- A room renamed on the service

class SettingsHomeRenameTest : public SettingsHomeTest {
protected:
    // Runs after the base constructor and replaces its whole scenario. This one names no lock
    // passcode, so EnterPasscode with the usual value has nothing to rely on in tests of this
    // fixture.
    SettingsHomeRenameTest()
    {
        scenarioJson = settings_test::ScenarioWithSettings(
            std::string(settings_test::kSettingsSection) +
            R"json("settingsHome": {"capabilities": [16, 19], "callOutText": "Call out",
                  "renamedRoom": {"name": "Boardroom East", "afterSeconds": 15}},)json");
    }
};

// The test writes no name and posts no notification. It only lets time pass, so the new name has
// to come from the simulated room and reach the open page by the program's own path.
TEST_F(SettingsHomeRenameTest, TheRenamedRoomReachesTheOpenPage)
{
    OpenSettings();
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom");
    AdvanceMs(8000);
    RunPumps(10);
    EXPECT_EQ(LabelText(L"SettingsMainPage_RoomName_Label"), L"Boardroom East");
    // The spoken name has to change together with the label, or a reader would still hear the old
    // name of the room.
    EXPECT_EQ(Host()->GetSectionRow(SettingsMainPage::SectionRoom)->GetAccessibleName(),
              qbt_test::TableText(str::kRoom2443) + L", Boardroom East");
}

} // namespace
