// The in-meeting settings on the whole program in a running meeting: the dialog's way between its
// sub pages, the device rows, the settings lock, audio troubleshooting, the top banner (reported
// before and after the page was built), the closed captions, and what the page does while hidden.
#include "SettingsInMeetingFixture.h"

#include <utility>

#include "core/QBTAppUtils.h"
#include "core/QBTNotificationIds.h"
#include "duilib/render/UIRender.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/sharing/InWebinarMeeting.h"

namespace {

namespace K = QBTKeyConstants;
using settings_in_meeting_test::kPasscode;

// The id is built from the name, so "A" becomes "id-A" and two devices of one name would share an
// id. Fields not set here keep DeviceItem's defaults; tests that need a count, a warning or a
// second name set those themselves.
DeviceItem SettingsInMeetingDevice(const char* name, bool selected, bool inUse)
{
    DeviceItem item;
    item.id = std::string("id-") + name;
    item.name = name;
    item.selected = selected;
    item.flag1 = inUse;
    return item;
}

std::wstring SettingsInMeetingText(UINT id)
{
    return QBTAppUtils::LoadStringFromRes(id);
}

// Base of the suites below. A derived suite changes the room by filling extraScenario in its
// constructor, because SetUp turns that text into the scenario before the test body runs.
class SettingsInMeetingPage : public SettingsInMeetingTest {
protected:
    // Joined, the settings opened by touch on their first page.
    void Open()
    {
        // The order is fixed: the settings button belongs to the in-meeting page, and the main
        // page is reached through the dialog. ASSERT macros return without a value, so this helper
        // has to be void.
        ASSERT_TRUE(JoinMeeting());
        ASSERT_NE(OpenSettings(), nullptr);
        ASSERT_NE(MainPage(), nullptr);
    }
    // Looks inside the main page itself rather than in the window, so it also reaches controls
    // while the dialog is closed or a row is hidden. Shown() and TextOf() cannot tell a hidden
    // control from a missing one.
    [[nodiscard]] DuiLib::CControlUI* PageControl(const wchar_t* name) const
    {
        return MainPage() ? MainPage()->FindSubControl(name) : nullptr;
    }
    // A control that does not exist and one that is not visible both give false.
    [[nodiscard]] bool PageShows(const wchar_t* name) const
    {
        DuiLib::CControlUI* control = PageControl(name);
        return control && control->IsVisible();
    }
};

TEST_F(SettingsInMeetingPage, TheDialogLeadsToTheDevicePagesAndBackAndStartsAtItsFirstPageAgain)
{
    Open();
    SettingsInMeetingDialog* dialog = Dialog();
    // While the settings are open the meeting's main panel is disabled, so the meeting beneath
    // takes no input; closing the dialog has to enable it again.
    EXPECT_FALSE(MeetingPanelEnabled());
    EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::InMeetingMain);
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), SettingsInMeetingText(str::kSettings));
    EXPECT_TRUE(Shown(L"SettingsInMeetingDialog_Done_Button"));
    EXPECT_FALSE(Shown(L"SettingsInMeetingDialog_Return_Button"));
    // On the first page the back row is still found but disabled; only the return button inside it
    // is gone.
    EXPECT_FALSE(Find(L"SettingsInMeetingDialog_Back_ButtonLayout")->IsEnabled());

    // One way into a sub page: the row to tap, the page it must open and the string id of that
    // page's title.
    struct Case {
        const wchar_t* row;
        int subPage;
        UINT title;
    };
    const Case cases[] = {
        {L"SettingsInMeetingMainPage_Microphone_Layout", SettingsInMeetingDialog::Microphone, 2309},
        {L"SettingsInMeetingMainPage_Speaker_Layout", SettingsInMeetingDialog::Speaker, 2530},
        {L"SettingsInMeetingMainPage_Camera_Layout", SettingsInMeetingDialog::Camera, 2061},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subPage);
        ASSERT_TRUE(Tap(c.row));
        Settle();
        EXPECT_EQ(dialog->GetCurrentSubPage(), c.subPage);
        EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), SettingsInMeetingText(c.title));
        EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Return_Button"), SettingsInMeetingText(str::kSettings));
        EXPECT_FALSE(Shown(L"SettingsInMeetingDialog_Done_Button"));
        EXPECT_FALSE(Shown(L"SettingsInMeetingMainPage_Microphone_Layout"));
        DuiLib::CControlUI* back = Find(L"SettingsInMeetingDialog_Back_ButtonLayout");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsEnabled());
        // The row is read out by where it leads, the settings page, and not by the title of the
        // page now open.
        EXPECT_EQ(std::wstring(back->GetAccessibleName()), SettingsInMeetingText(str::kSettings));
        // As wide as its text in the return button's font, and the arrow's 30 more.
        auto* ret = static_cast<DuiLib::CButtonUI*>(Find(L"SettingsInMeetingDialog_Return_Button"));
        // The width is measured with the button's own font and text style, since any other would
        // give a different number. If the text measured 60, the row would have to be 90 wide.
        const SIZE text = DuiLib::CRenderEngine::MeasureText(SettingsInMeetingText(str::kSettings),
                                                             Window()->GetPaintManager()->GetFont(ret->GetFont()),
                                                             ret->GetTextStyle() | DT_CALCRECT, 0, 1.0);
        EXPECT_EQ(back->GetFixedWidth(), text.cx + SettingsInMeetingDialog::kBackRowExtraWidth);
        // Going back is also what lets the next case run: the device rows are not shown while a
        // sub page is open.
        ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Back_ButtonLayout"));
        Settle();
        EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::InMeetingMain);
        EXPECT_TRUE(Shown(L"SettingsInMeetingDialog_Done_Button"));
        EXPECT_FALSE(Find(L"SettingsInMeetingDialog_Back_ButtonLayout")->IsEnabled());
    }

    // The sub pages are built once and kept.
    DuiLib::CControlUI* microphone = dialog->GetSubPage(SettingsInMeetingDialog::Microphone);
    ASSERT_TRUE(Tap(L"SettingsInMeetingMainPage_Microphone_Layout"));
    EXPECT_EQ(dialog->GetSubPage(SettingsInMeetingDialog::Microphone), microphone);
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Back_ButtonLayout"));

    // Done closes; the next opening starts at the first page, not at the one left last.
    ASSERT_TRUE(Tap(L"SettingsInMeetingMainPage_Speaker_Layout"));
    // The speaker page offers no Done button, so the dialog is hidden directly here to leave it
    // closed on a page other than the first.
    dialog->SetVisible(false);
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::InMeetingMain);
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(dialog->IsOwnVisible());
    EXPECT_TRUE(MeetingPanelEnabled());
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    // Closing only hides the dialog, which is why the pointer taken at the start of the test can
    // still be used here.
    EXPECT_EQ(Dialog(), dialog) << "the same dialog is shown again";
    EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::InMeetingMain);
    EXPECT_FALSE(MeetingPanelEnabled());
}

TEST_F(SettingsInMeetingPage, TheRoomProfilesPageIsTitledTheSameInEveryLanguage)
{
    Open();
    // The title is compared with a fixed text, not with a string looked up by id, so it has to
    // stay the same whichever of the three tables is loaded.
    for (unsigned int table : {507u, 510u, 513u}) {
        ASSERT_TRUE(LoadResXml(table));
        Dialog()->ShowRoomProfilesPage();
        Settle();
        EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), L"Device Profile") << table;
        // Leaving the page makes the next round enter it anew, after its table has been loaded.
        Dialog()->ShowMainPage();
    }
    // Loads the first table again, so that the last one of the loop does not stay in use.
    ASSERT_TRUE(LoadResXml(507));
    // The page offers no profile row of its own.
    EXPECT_FALSE(PageShows(L"SettingsInMeetingMainPage_RoomProfile_Layout"));
}

TEST_F(SettingsInMeetingPage, DeviceRowsShowTheSelectedDeviceAndItsWarning)
{
    Open();
    DeviceItem combined = SettingsInMeetingDevice("Desk", true, true);
    combined.warning = true;
    // The count is put behind the name of a combined device: "Desk" with 4 is shown as "Desk(4)".
    combined.value0 = 4;
    DeviceItem renamedEmpty = SettingsInMeetingDevice("USB cam", true, true);
    // With value2 at 1 the row takes its name from text3. Here text3 is empty, so the row falls
    // back to "USB cam"; the copy below fills it and shows "Front".
    renamedEmpty.value2 = 1;
    DeviceItem renamed = renamedEmpty;
    renamed.text3 = "Front";
    // A device list with the texts its row must show. The kind picks both the list in the store
    // and the entries of the name arrays below; a tip of 0 means that no tip is shown.
    struct Case {
        const char* what;
        std::vector<DeviceItem> devices;
        int kind; // 0 microphone, 1 speaker, 2 camera
        const wchar_t* name;
        UINT tip;
    };
    // An empty list shows "-" with tip 2350. A list with nothing selected shows an empty name with
    // tip 2015, and a selected device not in use keeps its name but gets the same tip. In the
    // UTF-8 case the literal is split before "d" because "d" is a hex digit and would otherwise be
    // read as part of the escape \xbc.
    const Case cases[] = {
        {"no microphone", {}, 0, L"-", 2350},
        {"no speaker", {}, 1, L"-", 2350},
        {"no camera", {}, 2, L"-", 2350},
        {"none selected", {SettingsInMeetingDevice("A", false, true)}, 1, L"", 2015},
        {"selected, not in use", {SettingsInMeetingDevice("A", true, false)}, 1, L"A", 2015},
        {"first selected wins",
         {SettingsInMeetingDevice("A", false, true), SettingsInMeetingDevice("B", true, true),
          SettingsInMeetingDevice("C", true, true)},
         1,
         L"B",
         0},
        {"combined microphone", {combined}, 0, L"Desk(4)", 0},
        {"camera with its own name", {renamed}, 2, L"Front", 0},
        {"camera flagged, name empty", {renamedEmpty}, 2, L"USB cam", 0},
        {"UTF-8 name",
         {SettingsInMeetingDevice("Mikrofon S\xc3\xbc"
                                  "d",
                                  true, true)},
         0,
         L"Mikrofon S\u00fcd",
         0},
    };
    // These four arrays are indexed by Case::kind, so each must keep the order microphone,
    // speaker, camera.
    const wchar_t* rows[] = {L"SettingsInMeetingMainPage_Microphone_Layout",
                             L"SettingsInMeetingMainPage_Speaker_Layout", L"SettingsInMeetingMainPage_Camera_Layout"};
    const wchar_t* titles[] = {L"SettingsInMeetingMainPage_Mic_Label", L"SettingsInMeetingMainPage_Speaker_Label",
                               L"SettingsInMeetingMainPage_Camera_Label"};
    const wchar_t* names[] = {L"SettingsInMeetingMainPage_MicName_Label",
                              L"SettingsInMeetingMainPage_SpeakerName_Label",
                              L"SettingsInMeetingMainPage_CameraName_Label"};
    const wchar_t* tips[] = {L"SettingsInMeetingMainPage_MicSystemTips_Label",
                             L"SettingsInMeetingMainPage_SpeakerSystemTips_Label",
                             L"SettingsInMeetingMainPage_CameraSystemTips_Label"};
    // A copy, put back before each case so that no list leaks into the next one: "no microphone"
    // empties the microphones, and "no speaker" starts with them filled again.
    const AudioDeviceInfo room = Store()->audioDeviceInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store()->audioDeviceInfo = room;
        // A reference into the store, so the assignment below changes what the page reads. The
        // page redraws only on the notification posted after it.
        std::vector<DeviceItem>& list = c.kind == 0   ? Store()->audioDeviceInfo.microphones
                                        : c.kind == 1 ? Store()->audioDeviceInfo.speakers
                                                      : Store()->audioDeviceInfo.cameras;
        list = c.devices;
        Post(QBTNotificationId::DeviceSettingsUpdated);
        EXPECT_EQ(std::wstring(PageControl(names[c.kind])->GetText()), c.name);
        EXPECT_EQ(PageShows(tips[c.kind]), c.tip != 0);
        const std::wstring title = PageControl(titles[c.kind])->GetText();
        // A reader hears title, name and tip joined by commas. An empty name keeps its place, so
        // "none selected" gives the title, two commas with nothing but a space between them, and
        // then the tip.
        std::wstring spoken = title + L", " + c.name;
        if (c.tip != 0) {
            EXPECT_EQ(std::wstring(PageControl(tips[c.kind])->GetText()), SettingsInMeetingText(c.tip));
            spoken += L", " + SettingsInMeetingText(c.tip);
        }
        EXPECT_EQ(GetAccessibleNameOfControl(PageControl(rows[c.kind])), spoken);
    }
}

TEST_F(SettingsInMeetingPage, TheMicrophoneImageWarnsOfAnUnconfirmedCombinedCount)
{
    Open();
    DuiLib::CControlUI* image = PageControl(L"SettingsInMeetingMainPage_MicImage_Label");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBkImage(), SettingsInMeetingMainPage::kMicArrowImage);
    DeviceItem combined = SettingsInMeetingDevice("Array", true, true);
    combined.warning = true;
    combined.value0 = 3;
    Store()->audioDeviceInfo.microphones = {combined};
    // The device stays the same through the test and only this state differs: 2 brings the warning
    // image, 3 further down brings the arrow back. The count in the name does not depend on it.
    Store()->audioDeviceInfo.microphoneState = 2;
    Post(QBTNotificationId::DeviceSettingsUpdated);
    EXPECT_EQ(image->GetBkImage(), SettingsInMeetingMainPage::kMicWarningImage);
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_MicName_Label"), L"Array(3)");
    // An empty list leaves the image as it was.
    Store()->audioDeviceInfo.microphones.clear();
    Post(QBTNotificationId::DeviceSettingsUpdated);
    EXPECT_EQ(image->GetBkImage(), SettingsInMeetingMainPage::kMicWarningImage);
    // The device has to be in the list again before state 3 can show, because an empty list leaves
    // the image untouched.
    Store()->audioDeviceInfo.microphones = {combined};
    Store()->audioDeviceInfo.microphoneState = 3;
    Post(QBTNotificationId::DeviceSettingsUpdated);
    EXPECT_EQ(image->GetBkImage(), SettingsInMeetingMainPage::kMicArrowImage);
}

TEST_F(SettingsInMeetingPage, NotificationsWhileHiddenWaitForTheNextShow)
{
    Open();
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    Settle();
    // The store is changed behind the closed dialog, one value for each of the three notifications
    // posted next.
    Store()->audioDeviceInfo.speakers = {SettingsInMeetingDevice("Ceiling speaker", true, true)};
    Store()->SetBoolValue(false, K::LockSetting);
    Store()->SetBoolValue(false, K::Key_AudioTroubleShootingSupported);
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::AudioTroubleshooting})
        Post(id);
    // Still the speaker of the scenario, although the store already holds another one and its
    // notification has been sent.
    EXPECT_EQ(std::wstring(PageControl(L"SettingsInMeetingMainPage_SpeakerName_Label")->GetText()), L"Soundbar");
    EXPECT_TRUE(Box(L"SettingInMeetingMainPage_Lock_CheckBox")->GetCheck());
    // The control's own flag is asked for, because it can be true while the dialog around it is
    // hidden.
    EXPECT_TRUE(PageControl(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout")->IsOwnVisible());
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    // Nothing is posted after the reopening, so these values can only come from the page reading
    // the store as it is shown.
    EXPECT_EQ(TextOf(L"SettingsInMeetingMainPage_SpeakerName_Label"), L"Ceiling speaker");
    EXPECT_FALSE(Box(L"SettingInMeetingMainPage_Lock_CheckBox")->GetCheck());
    EXPECT_FALSE(Shown(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout"));
}

TEST_F(SettingsInMeetingPage, TheLockBoxLocksAtOnceAndUnlocksOnlyWithThePasscode)
{
    Open();
    DuiLib::CCheckBoxUI* box = Box(L"SettingInMeetingMainPage_Lock_CheckBox");
    ASSERT_NE(box, nullptr);
    // No stored lock counts as locked.
    Store()->RemoveBoolValue(K::LockSetting);
    Post(QBTNotificationId::SettingsLockChanged);
    EXPECT_TRUE(box->GetCheck());

    // Unchecking springs back and asks; a wrong passcode leaves the lock on.
    ASSERT_TRUE(TapControl(box));
    Settle();
    // The box shows the stored lock, not the tap: it stays checked until the right passcode has
    // changed the store.
    EXPECT_TRUE(box->GetCheck());
    EXPECT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
    // A wrong passcode has to leave the dialog open, since the next EnterPasscode asserts that it
    // finds it.
    EnterPasscode(L"000000");
    EXPECT_TRUE(Store()->IsLockSettingOn());
    EXPECT_TRUE(box->GetCheck());
    EnterPasscode(kPasscode);
    EXPECT_FALSE(Store()->IsLockSettingOn());
    EXPECT_FALSE(box->GetCheck());
    // Type 0 is what CurrentDialog() gives when no dialog is open.
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    Picture("unlocked");

    // Checking locks at once and tells the other pages (71).
    int told = 0;
    // Counts the lock notification only; the comparison adds 1 or 0. A local class cannot use the
    // variables of the function around it, so the counter is handed in as a pointer.
    struct Listener : INotifcationHandler {
        int* count;
        explicit Listener(int* c) : count(c) {}
        void RegisterNotifications() override {}
        void OnNotification(QBTNotificationId id, int, int) override
        {
            *count += id == QBTNotificationId::SettingsLockChanged;
        }
    } listener(&told);
    // Registered only after the unlocking above, so that notifications from that part are not
    // counted.
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::SettingsLockChanged, &listener);
    ASSERT_TRUE(TapControl(box));
    Settle();
    EXPECT_TRUE(box->GetCheck());
    EXPECT_TRUE(Store()->IsLockSettingOn());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(CurrentDialog(), DialogType{0});
}

TEST_F(SettingsInMeetingPage, JoinOnlyHidesTheLockRowOnTheNextShow)
{
    Open();
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_LockSetting_Layout"));
    Store()->SetBoolValue(true, K::Key_IsJoinOnlyMode);
    Store()->SetBoolValue(true, K::LockSetting);
    // No notification is posted for the join-only mode. Going to a sub page and back makes the
    // main page show again, and that is when it decides about the lock row.
    Dialog()->ShowMicrophonePage();
    Dialog()->ShowMainPage();
    Settle();
    EXPECT_FALSE(PageShows(L"SettingsInMeetingMainPage_LockSetting_Layout"));
    Store()->SetBoolValue(false, K::Key_IsJoinOnlyMode);
    Dialog()->ShowMicrophonePage();
    Dialog()->ShowMainPage();
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_LockSetting_Layout"));
}

TEST_F(SettingsInMeetingPage, TroubleshootingFollowsTheRoomAndShapesTheSeparators)
{
    Open();
    // The room offers it with the meeting, off.
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout"));
    DuiLib::CCheckBoxUI* box = Box(L"SettingInMeetingMainPage_TroubleShooting_CheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetCheck());

    ASSERT_TRUE(TapControl(box));
    // The tap sends a request to the room, and the pumps give its answer time to arrive. The room,
    // the box and the store's record must then agree.
    RunPumps(4);
    EXPECT_TRUE(Room().IsTroubleShootingOn());
    EXPECT_TRUE(box->GetCheck());
    EXPECT_EQ(Store()->audioTroubleShooting.values[0], 1);

    // What the page must look like with and without the troubleshooting row: the left inset and
    // colour of both separators, and whether the blank bar is shown.
    struct Case {
        bool supported;
        int inset;
        DWORD colour;
        bool blankBar;
    };
    // The last case repeats the first, to prove that the separators and the blank bar also change
    // back.
    const Case cases[] = {
        {true, 20, 0xFFF3F3F4, false},
        {false, 0, 0xFFCECDD2, true},
        {true, 20, 0xFFF3F3F4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supported);
        Store()->SetBoolValue(c.supported, K::Key_AudioTroubleShootingSupported);
        Post(QBTNotificationId::AudioTroubleshooting);
        EXPECT_EQ(PageShows(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout"), c.supported);
        for (const wchar_t* name :
             {L"SettingsInMeetingMainPage_Camera_Sperator", L"SettingsInMeetingMainPage_Profile_Sperator"}) {
            DuiLib::CControlUI* separator = PageControl(name);
            ASSERT_NE(separator, nullptr);
            EXPECT_EQ(separator->GetPadding().left, c.inset);
            EXPECT_EQ(separator->GetBkColor(), c.colour);
        }
        EXPECT_EQ(PageShows(L"SettingsInMeetingMainPage_BlankBar_Layout"), c.blankBar);
    }
}

TEST_F(SettingsInMeetingPage, ATopBannerReportedBeforeTheBuildIsDrawnWithoutBeingSentBack)
{
    Open();
    bool on = false;
    // The return value tells whether the room has reported a banner state at all; the state itself
    // comes back in the second argument. Both are needed, because "not reported" hides the row
    // while "off" does not.
    ASSERT_TRUE(Store()->GetBoolValue(K::Key_DisplayTopBanner, on));
    ASSERT_TRUE(on);
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout"));
    EXPECT_TRUE(Box(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox")->GetCheck());
    EXPECT_EQ(Room().TopBannerCallCount(), 0) << "the room's own state echoed back to it";

    // A change by touch goes to the room once; its answer redraws without another request.
    ASSERT_TRUE(TapControl(Box(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox")));
    RunPumps(4);
    // If the room's answer were sent back as a new request, this would be 2.
    EXPECT_EQ(Room().TopBannerCallCount(), 1);
    EXPECT_FALSE(Box(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox")->GetCheck());
    ASSERT_TRUE(Store()->GetBoolValue(K::Key_DisplayTopBanner, on));
    EXPECT_FALSE(on);
}

TEST_F(SettingsInMeetingPage, CaptionsAreDrawnFromTheRoomsRecordOnShow)
{
    Open();
    // The captions are a control of their own with inner parts, so the switch and the slider are
    // looked up through it.
    auto* captions = dynamic_cast<ClosedCaptionItem*>(PageControl(L"SettingsInMeetingMainPage_ClosedCaption"));
    ASSERT_NE(captions, nullptr);
    // Each switch of the page (and the captions' size) is a Tab stop a reader hears by its row's caption.
    for (const auto& [box, caption] :
         {std::pair{PageControl(L"SettingInMeetingMainPage_TroubleShooting_CheckBox"), str::kAudioTroubleshooting},
          std::pair{PageControl(L"SettingInMeetingMainPage_Lock_CheckBox"), str::kLockSettings},
          std::pair{PageControl(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox"), str::kShowTopBanner},
          std::pair{captions->FindSubControl(L"ClosedCaption_CheckBox"), str::kClosedCaptions},
          std::pair{captions->FindSubControl(L"ClosedCaption_Font_Slider"), str::kClosedCaptions}}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(GetAccessibleNameOfControl(box), SettingsInMeetingText(caption));
    }
    EXPECT_TRUE(captions->IsVisible());
    const int callsAtShow = Room().CaptionSettingsCallCount();
    EXPECT_EQ(callsAtShow, 0) << "drawing the room's record sends nothing back";

    // The captions switched on by touch go to the room.
    auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(captions->FindSubControl(L"ClosedCaption_CheckBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(TapControl(box));
    RunPumps(4);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), 1);
    EXPECT_EQ(Store()->closedCaption.captionSwitch, 1);

    // A meeting without captions hides the control on the next show.
    Store()->closedCaption = ClosedCaptionState{-1, 0};
    Dialog()->ShowSpeakerPage();
    Dialog()->ShowMainPage();
    EXPECT_FALSE(captions->IsVisible());
    Store()->closedCaption = ClosedCaptionState{0, 2};
    Dialog()->ShowSpeakerPage();
    Dialog()->ShowMainPage();
    EXPECT_TRUE(captions->IsVisible());
    // The tap had left the box checked, so this proves that the show redraws it from the record.
    EXPECT_FALSE(box->GetCheck());
}

// The room reports the top banner only some time after the meeting started.
class SettingsInMeetingLateBanner : public SettingsInMeetingPage {
protected:
    SettingsInMeetingLateBanner()
    {
        // Merged key by key over the fixture's room part: only the banner's delay changes, from 0
        // to 60000 ms, while troubleshooting and captions stay as they were.
        extraScenario = R"({"settingsInMeeting": {"topBanner": {"on": true, "afterMs": 60000}}})";
    }
};

TEST_F(SettingsInMeetingLateBanner, ABannerReportedAfterTheFirstBuildGetsItsRow)
{
    Open();
    bool on = false;
    // False here means that nothing has been stored yet, not that the banner is off.
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_DisplayTopBanner, on));
    EXPECT_FALSE(PageShows(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout"));
    Picture("meeting_before_banner");

    // Moves the time on by exactly the scenario's delay. The settings stay open, so the row has to
    // appear without the page being shown again.
    AdvanceMs(60000);
    RunPumps(4);
    ASSERT_TRUE(Store()->GetBoolValue(K::Key_DisplayTopBanner, on));
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout"));
    EXPECT_TRUE(Box(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox")->GetCheck());
    EXPECT_EQ(Room().TopBannerCallCount(), 0);
}

TEST_F(SettingsInMeetingLateBanner, ABannerReportedWhileTheSettingsAreClosedShowsAtTheirNextOpening)
{
    Open();
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    AdvanceMs(60000);
    RunPumps(4);
    // The page was built before the report and is hidden now, so its row must stay off until the
    // next opening.
    EXPECT_FALSE(PageControl(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout")->IsOwnVisible());
    ASSERT_TRUE(Tap(L"InMeeting_Setting_Button"));
    Settle();
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout"));
    EXPECT_TRUE(Box(L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox")->GetCheck());
    EXPECT_EQ(Room().TopBannerCallCount(), 0);
}

// A room with no troubleshooting and a meeting without captions.
class SettingsInMeetingPlainRoom : public SettingsInMeetingPage {
protected:
    SettingsInMeetingPlainRoom()
    {
        // Only the named keys are replaced. The top banner keeps the fixture's values, and the
        // switch of -1 stands for a meeting without captions.
        extraScenario = R"({"settingsInMeeting": {"troubleShooting": {"supported": false},
                                                  "captions": {"switch": -1, "fontSize": 0}}})";
    }
};

TEST_F(SettingsInMeetingPlainRoom, OnlyWhatTheRoomOffersIsShown)
{
    Open();
    EXPECT_FALSE(PageShows(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout"));
    EXPECT_FALSE(PageShows(L"SettingsInMeetingMainPage_ClosedCaption"));
    // With no troubleshooting row the blank bar takes its place, and the separator has its plain
    // colour.
    EXPECT_TRUE(PageShows(L"SettingsInMeetingMainPage_BlankBar_Layout"));
    EXPECT_EQ(PageControl(L"SettingsInMeetingMainPage_Camera_Sperator")->GetBkColor(),
              SettingsInMeetingMainPage::kSeparatorColor);
    Picture("meeting_plain_room");
}

TEST_F(SettingsInMeetingPage, TheWebinarPageHostsTheSameSettings)
{
    ASSERT_TRUE(SignInWithTestAccount());
    // Open() cannot be used here, because the fixture's JoinMeeting waits for the ordinary meeting
    // page. Dialog() goes through that page too, so the dialog is looked up by name below.
    Controller()->JoinMeeting(L"85550001111");
    // Waits for at most ten rounds of 20 pumps, 200 in all, and leaves it to the assertion to
    // report a page that did not come.
    for (int i = 0; i < 10 && CurrentPage() != InWebinarMeeting::kPageType; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), InWebinarMeeting::kPageType);
    ASSERT_TRUE(Tap(L"InWebinarMeeting_Setting_Button"));
    Settle();
    auto* dialog = dynamic_cast<SettingsInMeetingDialog*>(Find(L"SettingsInMeetingDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* webinar =
        dynamic_cast<InWebinarMeeting*>(PageController::GetInstance()->GetPage(InWebinarMeeting::kPageType));
    ASSERT_NE(webinar, nullptr);
    EXPECT_FALSE(webinar->GetMainPanel()->IsEnabled());
    EXPECT_TRUE(Shown(L"SettingsInMeetingMainPage_Microphone_Layout"));
    Picture("webinar");
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(dialog->IsOwnVisible());
    EXPECT_TRUE(webinar->GetMainPanel()->IsEnabled());
}

} // namespace

namespace {

// A scenario's in-meeting part of the wrong shape keeps the room's defaults and names each fault.
TEST(SettingsInMeetingScenarioTest, WrongFieldsKeepTheDefaultsAndAreNamed)
{
    // A scenario text with the number of warnings it must raise, whether the in-meeting part
    // counts as present, and the banner delay left after parsing.
    struct Case {
        const char* what;
        const char* json;
        size_t warnings;
        bool present;
        int64_t afterMs;
    };
    // A part that is not an object is absent altogether. If only its members have the wrong shape
    // it is present, with one warning for each, three in the second case. A delay of -5 is dropped
    // for the default 0, while 2500 is taken over.
    const Case cases[] = {
        {"not an object", R"({"settingsInMeeting": 3})", 1, false, 0},
        {"parts not objects", R"({"settingsInMeeting": {"troubleShooting": true, "captions": [], "topBanner": "on"}})",
         3, true, 0},
        {"a negative delay", R"({"settingsInMeeting": {"topBanner": {"on": true, "afterMs": -5}}})", 1, true, 0},
        {"well formed", R"({"settingsInMeeting": {"topBanner": {"on": true, "afterMs": 2500}}})", 0, true, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scenario and warnings are new for each case, so the counts do not add up across cases.
        qbt_sdk::sim::SimScenario scenario;
        std::string error;
        std::vector<std::string> warnings;
        // Wrong shapes do not make Parse fail; they are reported as warnings, and the error text
        // is for a parse that returns false.
        ASSERT_TRUE(qbt_sdk::sim::SimScenario::Parse(c.json, scenario, error, warnings)) << error;
        EXPECT_EQ(warnings.size(), c.warnings);
        for (const std::string& warning : warnings)
            EXPECT_NE(warning.find("settingsInMeeting"), std::string::npos) << warning;
        EXPECT_EQ(scenario.settingsInMeeting.present, c.present);
        // False in all four cases, since none of them gives a valid troubleshooting part.
        EXPECT_FALSE(scenario.settingsInMeeting.troubleShootingSupported);
        EXPECT_EQ(scenario.settingsInMeeting.topBannerAfterMs, c.afterMs);
    }
}

} // namespace
