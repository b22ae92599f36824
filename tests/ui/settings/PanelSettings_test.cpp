// The scheduling panel's settings: its settings button opens the in-meeting settings dialog on the
// panel's own pages (room, about, lock), on the whole program in the panel working mode on the
// simulated room; the room page's two actions locked and not; a problem report sent by touch from
// the about page; pictures in English and German.
#include "../panel/PanelAppSupport.h"

#include "SettingsPagesFixture.h"
#include "browser/BrcContainer.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/ExpectInside.h"
#include "support/ScopedEnv.h"
#include "support/TestResources.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IEBrowserContainerWnd.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/meeting/NormalTipDialog.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "ui/pages/settings/QBVSettingsRoomInfoPage.h"
#include "ui/pages/settings/SendProblemReportDialog.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"

namespace {

namespace K = QBTKeyConstants;

// The room's lock passcode (a test value).
constexpr const wchar_t* kPanelSettingsPasscode = L"246810";

// One booking is enough, since no test here checks the schedule; the fixture's constructor adds
// the settings and passcode sections to the scenario made from it.
constexpr const char* kPanelSettingsDay = R"({"calendarType": 1, "bookings": [
    {"topic": "Design review", "creatorName": "Sam Okafor", "creatorEmail": "sam.okafor@example.invalid",
     "startOffsetMinutes": 60, "durationMinutes": 30}]})";

// Counts one notification id while it lives.
struct PanelSettingsListener : INotifcationHandler {
    // Only the watched id is registered, and counting starts here: a notification sent before the
    // listener was built is not in count. The tests therefore build it just before the tap they
    // watch.
    explicit PanelSettingsListener(QBTNotificationId watched) : id(watched)
    {
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    // Left empty because the constructor has already registered the one id of interest.
    void RegisterNotifications() override {}
    // The comparison is evaluated before the addition, so a matching id adds 1 and another id adds
    // 0.
    void OnNotification(QBTNotificationId got, int, int) override { count += got == id; }
    QBTNotificationId id;
    int count{0};
};

// Fixture for the panel's settings tests. A test begins with OpenSettings(), or with OpenPanel()
// and its own tap; after that the dialog is reached through Panel()->GetSettingsDialog(), and
// controls are looked up by name in the window.
class PanelSettings : public panel_test::PanelAppTest {
protected:
    // The scenario is completed in the constructor, which gtest runs before SetUp(). Both inserts
    // go right after the first opening brace, so the passcode section, inserted last, comes first
    // in the text. Each inserted piece has to end with a comma because other members follow it.
    PanelSettings()
    {
        std::string json = panel_test::PanelScenario(kPanelSettingsDay);
        json.insert(json.find('{') + 1, settings_test::kSettingsSection);
        // The passcode must stay equal to kPanelSettingsPasscode, which the unlock test types in;
        // change one without the other and the unlock is refused.
        json.insert(json.find('{') + 1, R"json("deviceSettings": {"lockPasscode": "246810"},)json");
        scenarioJson = json;
    }
    void SetUp() override
    {
        panel_test::PanelAppTest::SetUp();
        // The lock's state is reset through a static call, so it does not belong to one fixture
        // object; without the reset an earlier test in the same process could influence this one.
        SettingsLock::ResetForTests();
    }
    // Table 507 is loaded again whatever the test did, because ThePanelPagesInGerman switches the
    // process to table 510 and later tests would otherwise read German texts.
    void TearDown() override
    {
        (void)LoadResXml(507);
        panel_test::PanelAppTest::TearDown();
    }
    // The panel shown, its settings opened by touch.
    SettingsInMeetingDialog* OpenSettings()
    {
        // The checks in this method are EXPECT and not ASSERT because it returns a value, and
        // gtest's ASSERT macros need a void function. A failed tap therefore does not stop it, and
        // the caller can get null when there is no panel.
        OpenPanel();
        EXPECT_TRUE(Tap(L"VexaZeradPanel_Setting_Button"));
        Settle();
        return Panel() ? Panel()->GetSettingsDialog() : nullptr;
    }
    // Gives false for a disabled layout and also for one that is not found. A false result alone
    // does not tell the two apart; the first test also expects true after closing the dialog,
    // which proves the layout is there.
    [[nodiscard]] bool ContentEnabled() const
    {
        DuiLib::CControlUI* content = Find(L"VexaZeradPanel_MainPage_Layout");
        return content && content->IsEnabled();
    }
    // Makes no visibility check of its own: the tests on hidden rows rely on Find giving null for
    // them.
    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        // The placeholder keeps a missing control apart from an empty one. On a sub page the title
        // is expected to be L"", and a title label that had vanished would fail that check instead
        // of passing it.
        return control ? std::wstring(control->GetText()) : std::wstring(L"<not shown>");
    }
    void EnterPasscode(DialogType type, const std::wstring& passcode)
    {
        // The dialog must already be open. Tapping the box first puts the typing into it, and the
        // second button submits; the first one is the button that leaves without acting. A failed
        // ASSERT returns from this helper only, so the calling test goes on to its next check.
        CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(type);
        ASSERT_NE(dialog, nullptr) << "the passcode dialog is not open";
        ASSERT_TRUE(Tap(dialog->m_pPasswordBox->GetName()));
        TypeText(passcode);
        ASSERT_TRUE(TapControl(dialog->m_pSecondButton));
        Settle();
    }
    // Checks two things at once: the card lies wholly inside the window's root, and the panel's
    // content behind it is disabled. Call it only while the dialog is open.
    void ExpectTheCardOnScreen()
    {
        DuiLib::CControlUI* card = Find(L"SettingsInMeetingDialog_Root_VLayout");
        ASSERT_NE(card, nullptr);
        qbt_test::ExpectInside(card->GetPos(), Window()->GetPaintManager()->GetRoot()->GetPos());
        EXPECT_FALSE(ContentEnabled());
    }
    [[nodiscard]] std::wstring TipText() const
    {
        // The dialog object can exist without being on the screen, so its text counts only while
        // the factory reports it shown; otherwise the result is empty and an old tip cannot
        // satisfy a check.
        auto* tip = dynamic_cast<NormalTipDialog*>(DialogFactory::GetInstance()->GetDialog(DialogType::NormalTip));
        return tip && DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip) ? tip->GetTipText()
                                                                                         : std::wstring();
    }
};

TEST_F(PanelSettings, TheSettingsButtonOpensThePanelPagesAndDoneGivesTheContentBack)
{
    SettingsInMeetingDialog* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::PanelMain);
    EXPECT_EQ(dialog->GetSubPage(SettingsInMeetingDialog::InMeetingMain), nullptr) << "no meeting page in the panel";
    ExpectTheCardOnScreen();
    // Compared with the loaded string table and not with a literal, so the check holds in
    // whichever language the tests run.
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), QBTAppUtils::LoadStringFromRes(str::kSettings));
    EXPECT_EQ(TextOf(L"QBVSettingsMainPage_RoomName_Label"), L"Boardroom");
    // The spoken name is the resource string followed directly by the room name; the test expects
    // nothing added between them.
    EXPECT_EQ(GetAccessibleNameOfControl(Find(L"QBVSettingsMainPage_RoomName_Layout")),
              QBTAppUtils::LoadStringFromRes(str::kRoom2443) + L"Boardroom");
    SavePicture("settings_panel_main");

    struct Case {
        const wchar_t* row;
        int subPage;
    };
    // Each pass starts on the main page, where the rows are, and has to return there: without the
    // tap on Back the second row would not be found.
    for (const Case& c : {Case{L"QBVSettingsMainPage_RoomName_Layout", SettingsInMeetingDialog::PanelRoomInfo},
                          Case{L"QBVSettingsMainPage_About_Layout", SettingsInMeetingDialog::PanelAbout}}) {
        SCOPED_TRACE(c.subPage);
        ASSERT_TRUE(Tap(c.row));
        Settle();
        EXPECT_EQ(dialog->GetCurrentSubPage(), c.subPage);
        EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Title_Label"), L"");
        EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Return_Button"), QBTAppUtils::LoadStringFromRes(str::kSettings));
        EXPECT_FALSE(Shown(L"SettingsInMeetingDialog_Done_Button"));
        ExpectTheCardOnScreen();
        ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Back_ButtonLayout"));
        Settle();
        EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::PanelMain);
    }

    ASSERT_TRUE(Tap(L"QBVSettingsMainPage_About_Layout"));
    // Hidden from outside while the About page is up, without Done. This shows that hiding alone
    // gives the content back, and it sets up the next check, that reopening starts on the main
    // page and not on About.
    dialog->SetVisible(false);
    Settle();
    EXPECT_TRUE(ContentEnabled());
    EXPECT_EQ(CurrentPage(), VexaZeradPanel::kPageType);
    // A second tap shows the same dialog on its first page and takes the content again.
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Setting_Button"));
    Settle();
    EXPECT_EQ(Panel()->GetSettingsDialog(), dialog);
    EXPECT_EQ(dialog->GetCurrentSubPage(), SettingsInMeetingDialog::PanelMain);
    EXPECT_FALSE(ContentEnabled());
    ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Done_Button"));
    Settle();
    EXPECT_TRUE(ContentEnabled());
    // The pointer is still used after Done because the dialog is hidden and kept, as the reopening
    // above showed by returning the same object.
    EXPECT_FALSE(dialog->IsOwnVisible());
}

TEST_F(PanelSettings, TheRoomPageShowsTheMeetingIdInGroupsAndDimsItsButtonsWhileLocked)
{
    OpenSettings();
    ASSERT_TRUE(Tap(L"QBVSettingsMainPage_RoomName_Layout"));
    Settle();
    EXPECT_EQ(TextOf(L"QBVSettingsRoomInfoPage_RoomName_Label"), L"Boardroom");
    // Ten digits are shown in groups of 3, 3 and 4, while the accessible name below carries the
    // same number without the dashes.
    EXPECT_EQ(TextOf(L"QBVSettingsRoomInfoPage_MeetingID_Label"), L"812-345-6789");
    EXPECT_EQ(GetAccessibleNameOfControl(Find(L"QBVSettingsRoomInfoPage_MeetingID_Button")),
              QBTAppUtils::LoadStringFromRes(str::kMeeting) + L"8123456789");
    // The separator is indented by 20 while the meeting id row is there;
    // ARoomWithoutMeetingIdOrVersionHidesThoseRows expects 0 once that row is gone.
    EXPECT_EQ(Find(L"QBVSettingsRoomInfoPage_Name_Separator")->GetPadding().left, 20);

    struct Case {
        const char* what;
        int lock; // -1 absent, 0 off, 1 on
        DWORD switchColour;
        DWORD switchPushed;
        DWORD signOutColour;
        DWORD signOutPushed;
    };
    // Colours are alpha, red, green, blue. Alpha 0x40 is 64 of 255, about a quarter, for the
    // dimmed look; 0x7D is 125, about half, for a pressed button when unlocked. While locked,
    // normal and pushed colours are equal, so a press shows no change. A missing lock value must
    // look the same as a locked one.
    const Case cases[] = {
        {"no stored lock", -1, 0x40007AFF, 0x40007AFF, 0x40FF0000, 0x40FF0000},
        {"unlocked", 0, 0xFF007AFF, 0x7D007AFF, 0xFFFF0000, 0x7DFF0000},
        {"locked", 1, 0x40007AFF, 0x40007AFF, 0x40FF0000, 0x40FF0000},
    };
    auto* dialog = Panel()->GetSettingsDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lock < 0)
            Store()->RemoveBoolValue(K::LockSetting);
        else
            Store()->SetBoolValue(c.lock == 1, K::LockSetting);
        // Going to the main page and back shows the room page anew, so that it takes up the lock
        // value just stored. The buttons are looked up after this, once per case.
        dialog->ShowQBVSettingsMainPage();
        dialog->ShowQBVSettingsRoomInfoPage();
        auto* switchButton = dynamic_cast<DuiLib::CButtonUI*>(Find(L"QBVSettingsRoomInfoPage_SwitchController_Button"));
        auto* signOut = dynamic_cast<DuiLib::CButtonUI*>(Find(L"QBVSettingsRoomInfoPage_SignOut_Button"));
        ASSERT_NE(switchButton, nullptr);
        ASSERT_NE(signOut, nullptr);
        EXPECT_EQ(switchButton->GetTextColor(), c.switchColour);
        EXPECT_EQ(switchButton->GetPushedTextColor(), c.switchPushed);
        EXPECT_EQ(signOut->GetTextColor(), c.signOutColour);
        EXPECT_EQ(signOut->GetPushedTextColor(), c.signOutPushed);
    }
    // Set again although the last case was the locked one, so the picture does not depend on the
    // order of the table.
    Store()->SetBoolValue(true, K::LockSetting);
    dialog->ShowQBVSettingsMainPage();
    dialog->ShowQBVSettingsRoomInfoPage();
    SavePicture("settings_panel_room_locked");
}

// Each of the panel's pages, opened by touch, stays within the card: its fill leaves the card's
// rounded foot alone (at the very corner the scrim shows, not the page), and its rows lie inside.
TEST_F(PanelSettings, EachPanelPageStaysWithinItsCard)
{
    OpenSettings();
    struct Case {
        const wchar_t* row; // on the main page; none for the main page itself
        const wchar_t* page;
    };
    for (const Case& c : {Case{nullptr, L"QBVSettingsMainPage_Container"},
                          Case{L"QBVSettingsMainPage_RoomName_Layout", L"QBVSettingsRoomInfoPage_Container"},
                          Case{L"QBVSettingsMainPage_About_Layout", L"QBVSettingsAboutPage_Container"}}) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.page));
        if (c.row) {
            ASSERT_TRUE(Tap(c.row));
            Settle();
        }
        DuiLib::CControlUI* card = Find(L"SettingsInMeetingDialog_Root_VLayout");
        auto* page = dynamic_cast<DuiLib::CContainerUI*>(Find(c.page));
        ASSERT_NE(card, nullptr);
        ASSERT_NE(page, nullptr);
        // Layout and painting are forced here so that the positions and the pixels read below
        // belong to the page just opened.
        Window()->GetPaintManager()->NeedUpdate();
        Window()->GetPaintManager()->Paint();
        const RECT k = card->GetPos();
        for (int i = 0; i < page->GetCount(); ++i)
            if (DuiLib::CControlUI* row = page->GetItemAt(i); row && row->IsVisible())
                qbt_test::ExpectInside(row->GetPos(), k);
        // The reference colour is taken in the middle of the card, 4 pixels above its bottom edge,
        // where the rounded corners do not reach.
        const uint32_t inside = ScreenColour(POINT{(k.left + k.right) / 2, k.bottom - 4});
        // A RECT's right and bottom lie just outside it, so the last pixel is one less: for a card
        // from 100 to 500 the right corner is sampled at 499.
        for (const POINT corner : {POINT{k.left, k.bottom - 1}, POINT{k.right - 1, k.bottom - 1}})
            EXPECT_NE(ScreenColour(corner), inside) << "the card's corner at " << corner.x << "," << corner.y;
        if (c.row) {
            ASSERT_TRUE(Tap(L"SettingsInMeetingDialog_Back_ButtonLayout"));
            Settle();
        }
    }
}

TEST_F(PanelSettings, ARoomWithoutMeetingIdOrVersionHidesThoseRows)
{
    OpenSettings();
    // The room information is changed on a copy and takes effect with SetRoomInfo. The pages are
    // shown only afterwards, so they are filled from the emptied fields.
    RoomInfo info = Store()->GetRoomInfo();
    info.roomText2.clear();
    info.roomVersion.clear();
    Store()->SetRoomInfo(info);
    auto* dialog = Panel()->GetSettingsDialog();
    dialog->ShowQBVSettingsRoomInfoPage();
    EXPECT_FALSE(Shown(L"QBVSettingsRoomInfoPage_MeetingID_Layout"));
    EXPECT_EQ(Find(L"QBVSettingsRoomInfoPage_Name_Separator")->GetPadding().left, 0);
    dialog->ShowQBVSettingsAboutPage();
    EXPECT_FALSE(Shown(L"QBVSettingsAboutPage_QBVersion_Layout"));
    EXPECT_EQ(TextOf(L"QBVSettingsAboutPage_QMVersionContent_Label"),
              std::wstring(Controller()->GetQBTDisplayVersion()));
    EXPECT_TRUE(Shown(L"QBVSettingsAboutPage_SendPR_Button")) << "the panel offers the problem report";
}

TEST_F(PanelSettings, TheRoomPageActionsAskForThePasscodeWhileLocked)
{
    OpenSettings();
    ASSERT_TRUE(Tap(L"QBVSettingsMainPage_RoomName_Layout"));
    struct Case {
        const wchar_t* button;
        int action;
        QBTNotificationId notification;
        const wchar_t* title; // in English
    };
    const Case cases[] = {
        {L"QBVSettingsRoomInfoPage_SignOut_Button", 0, QBTNotificationId::SignOut,
         L"Enter the room passcode to sign out"},
        // Switching the mode unlocks nothing: the title does not say it does.
        {L"QBVSettingsRoomInfoPage_SwitchController_Button", 6, QBTNotificationId::SwitchToControllerMode,
         L"Enter the room passcode to make this change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Stored again in each pass, so that neither case depends on what the dialog of the
        // previous one left behind.
        Store()->SetBoolValue(true, K::LockSetting);
        PanelSettingsListener listener(c.notification);
        ASSERT_TRUE(Tap(c.button));
        Settle();
        EXPECT_EQ(CurrentDialog(), DialogType::ConfirmPasscode);
        // The action number is left in the store for the passcode dialog, which serves both
        // buttons: 0 stands for sign out and 6 for switching the mode. The notification must not
        // have gone out yet.
        EXPECT_EQ(Store()->GetIntValue(K::Key_DialogActionType), c.action);
        EXPECT_EQ(listener.count, 0);
        CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ConfirmPasscode);
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(confirm->m_pTitle, nullptr);
        // The expected titles are English literals, so they are compared only when the run uses
        // the English table.
        if (qbt_test::RunUiTable() == qbt_test::kEnglishTable) {
            EXPECT_EQ(std::wstring(confirm->m_pTitle->GetText()), c.title);
        }
        // The first button cancels: the dialog closes and the panel stays the current page.
        ASSERT_TRUE(TapControl(confirm->m_pFirstButton));
        Settle();
        EXPECT_EQ(CurrentDialog(), DialogType{0});
        EXPECT_EQ(CurrentPage(), VexaZeradPanel::kPageType);
    }
    // Unlocked, the main window is told at once (switching back to the controller).
    Store()->SetBoolValue(false, K::LockSetting);
    // A new listener, since those of the loop ended with their passes; its count of 1 comes from
    // this tap alone.
    PanelSettingsListener toController(QBTNotificationId::SwitchToControllerMode);
    ASSERT_TRUE(Tap(L"QBVSettingsRoomInfoPage_SwitchController_Button"));
    Settle();
    EXPECT_EQ(toController.count, 1);
    EXPECT_NE(CurrentDialog(), DialogType::ConfirmPasscode);
}

TEST_F(PanelSettings, ThePanelLockStoresWithoutTellingAndUnlocksWithThePasscode)
{
    OpenSettings();
    auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Find(L"QBVSettingsMainPage_LockSettings_CheckBox"));
    ASSERT_NE(box, nullptr);
    // The box is checked from the start although the test has stored no lock itself.
    EXPECT_TRUE(box->GetCheck());
    ASSERT_TRUE(TapControl(box));
    Settle();
    EXPECT_TRUE(box->GetCheck()) << "unchecking waits for the passcode";
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    EnterPasscode(DialogType::UnlockSettings, kPanelSettingsPasscode);
    EXPECT_FALSE(Store()->IsLockSettingOn());
    EXPECT_FALSE(box->GetCheck());

    // Built only after the unlock, so it covers locking again and nothing that unlocking may have
    // sent. Locking needs no passcode: one tap sets both the box and the stored value.
    PanelSettingsListener told(QBTNotificationId::SettingsLockChanged);
    ASSERT_TRUE(TapControl(box));
    Settle();
    EXPECT_TRUE(box->GetCheck());
    EXPECT_TRUE(Store()->IsLockSettingOn());
    EXPECT_EQ(told.count, 0) << "the panel's lock tells no other page";
}

TEST_F(PanelSettings, SettingsAboutAProblemReportSentAndItsTipByTouch)
{
    OpenSettings();
    ASSERT_TRUE(Tap(L"QBVSettingsMainPage_About_Layout"));
    Settle();
    EXPECT_EQ(TextOf(L"QBVSettingsAboutPage_QBVersionContent_Label"), L"5.17.2");
    EXPECT_EQ(GetAccessibleNameOfControl(Find(L"QBVSettingsAboutPage_QBVersion_Button")),
              QBTAppUtils::LoadStringFromRes(str::kRoomVersion2625) + L"5.17.2");
    ExpectTheCardOnScreen();
    SavePicture("settings_panel_about");

    ASSERT_TRUE(Tap(L"QBVSettingsAboutPage_SendPR_Button"));
    Settle();
    SendProblemReportDialog* form = SendProblemReportDialog::Current();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GetHWND() && form->IsWindowVisible());
    SavePicture("settings_panel_problem_report");
    ASSERT_TRUE(Tap(L"SendProblemReportDialog_Send_Button"));
    Settle();
    // A few more rounds of the message pumps let the report reach the simulated room and its
    // answer come back before the result is read.
    RunPumps(4);
    ASSERT_EQ(Room().ProblemReports().size(), 1u);
    EXPECT_EQ(Room().ProblemReports()[0][0], "problem-reports@example.invalid");
    EXPECT_FALSE(form->IsWindowVisible());
    // Read before the clock is moved on, because the tip stays only for kTipSeconds.
    EXPECT_EQ(TipText(), QBTAppUtils::LoadStringFromRes(str::kYourProblemReportWasSentThank));
    SavePicture("settings_panel_problem_report_sent");

    // The privacy policy opens from the same page (in the desktop's browser, here one that
    // starts nothing).
    AdvanceMs(SendProblemReportDialog::kTipSeconds * 1000 + 100);
    // Stays in force to the end of the test, so it also covers a launch that is still under way
    // when the policy dialog opens.
    ScopedEnv browser("BROWSER", "false");
    ASSERT_TRUE(Tap(L"QBVSettingsAboutPage_Policy_Button"));
    Settle();
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
    PrivacyPolicyDialog* policy = PrivacyPolicyDialog::Current();
    ASSERT_NE(policy, nullptr);
    // The wait lets a started launch finish before the dialog is closed and the environment
    // variable is restored. Without a browser there is nothing to wait for.
    if (policy->GetBrowser())
        policy->GetBrowser()->GetContainer()->WaitForLaunchesForTesting();
    Settle();
    ASSERT_TRUE(Tap(L"PrivacyPolicyDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
}

TEST_F(PanelSettings, ThePanelPagesInGerman)
{
    OpenPanel();
    // The table is switched after the panel is up but before its settings are opened, so the
    // settings pages read German texts. TearDown() puts table 507 back.
    ASSERT_TRUE(LoadResXml(510));
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Setting_Button"));
    Settle();
    // Literals are used here on purpose of the check: a comparison with LoadStringFromRes would
    // pass in whichever table happened to be loaded and would not prove that the page is in
    // German.
    EXPECT_EQ(TextOf(L"QBVSettingsMainPage_Name_Label"), L"Raum");
    EXPECT_EQ(TextOf(L"QBVSettingsMainPage_About_Label"), L"Info");
    EXPECT_EQ(TextOf(L"QBVSettingsMainPage_LockSettings_Label"), L"Einstellungen sperren");
    ExpectTheCardOnScreen();
    SavePicture("settings_panel_main_de");
    ASSERT_TRUE(Tap(L"QBVSettingsMainPage_RoomName_Layout"));
    Settle();
    EXPECT_EQ(TextOf(L"QBVSettingsRoomInfoPage_SwitchController_Button"), L"Zum Controller-Modus wechseln");
    EXPECT_EQ(TextOf(L"QBVSettingsRoomInfoPage_SignOut_Button"), L"Abmelden");
    EXPECT_EQ(TextOf(L"SettingsInMeetingDialog_Return_Button"), L"Einstellungen");
    SavePicture("settings_panel_room_de");
}

} // namespace
