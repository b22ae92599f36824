// The settings pages on the simulated room: the room information page (its rows by how the
// controller runs, its buttons locked and unlocked), the phone settings page and the about page,
// hosted by the main page's settings tab.

#include "SettingsPagesFixture.h"
#include "core/QBTNotificationIds.h"

#include <map>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTController.h"
#include "duilib/UIAccessibility.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/history/QBTRecentJoin.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsAboutPage.h"
#include "ui/pages/settings/SettingsPhonePage.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"

namespace {

namespace K = QBTKeyConstants;

// Counts the notifications it hears.
class Heard : public INotifcationHandler {
public:
    explicit Heard(std::initializer_list<QBTNotificationId> ids)
    {
        for (QBTNotificationId id : ids)
            CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    ~Heard() override { CNotificationCenter::GetInstance()->UnRegisterNotification(this); }
    void OnNotification(QBTNotificationId id, int, int) override { ++counts[id]; }
    std::map<QBTNotificationId, int> counts;
};

class RoomInfoPageTest : public SettingsPagesTest {
protected:
    SettingsRoomInfoPage* Page() const { return SubPage<SettingsRoomInfoPage>(SettingsMainPage::SectionRoom); }
    // Hides and shows the page again, as a host does when the user comes back to it.
    void ShowAgain()
    {
        Host()->ShowSection(SettingsMainPage::SectionAbout);
        Host()->ShowSection(SettingsMainPage::SectionRoom);
        Settle();
    }
    // Taps a button of the page, scrolling it into the screen first as a finger would.
    bool TapInPage(const wchar_t* name)
    {
        if (!Page())
            return false;
        DuiLib::CControlUI* button = Page()->FindSubControl(name);
        auto* scroll =
            dynamic_cast<DuiLib::CContainerUI*>(Page()->FindSubControl(L"SettingsRoomInfoPage_Content_VerticalLayout"));
        if (button && scroll) {
            const int overflow = button->GetPos().bottom - (scroll->GetPos().bottom - 32);
            if (overflow > 0) {
                scroll->SetScrollPos(SIZE{0, scroll->GetScrollPos().cy + overflow});
                Settle();
            }
        }
        return Tap(name);
    }
    bool RowShown(const wchar_t* name) const
    {
        // The row's own flag: join-only mode also changes what the main page around it shows.
        DuiLib::CControlUI* row = Page()->FindSubControl(name);
        return row && row->IsOwnVisible();
    }
};

TEST_F(RoomInfoPageTest, TheSettingsTabShowsTheRoom)
{
    OpenSettings();
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->IsVisible());
    EXPECT_EQ(TextOf(L"SettingsRoomInfoPage_RoomName_Label"), L"Boardroom");
    // Ten digits read as three, three and four.
    EXPECT_EQ(TextOf(L"SettingsRoomInfo_MeetingID_Value_Label"), L"812-345-6789");
    EXPECT_EQ(TextOf(L"SettingsRoomInfo_SipNum_Value_Label"), L"+1 555 0100 1001");
    // The language row needs domain-login mode, which the room reports.
    EXPECT_TRUE(Shown(L"SettingsRoomInfo_SwitchLanguage_Button"));
    // The content column: trunc((1920 / 2) x 5/6) at most, and never past its page's edge.
    DuiLib::CControlUI* column = Page()->FindSubControl(L"SettingsRoomInfoPage_Content_Layout");
    EXPECT_EQ(column->GetMaxWidth(), 800);
    EXPECT_LE(column->GetPos().right, Page()->GetPos().right);
    // The rows' block is as high as its visible rows.
    int visible = 0;
    DuiLib::CContainerUI* rows = Page()->GetRowsContainer();
    for (int i = 0; i < rows->GetCount(); ++i)
        if (rows->GetItemAt(i)->IsVisible())
            visible += rows->GetItemAt(i)->GetFixedHeight();
    EXPECT_EQ(rows->GetFixedHeight(), visible);
    SavePicture("settings_room_info_standalone_locked");
}

// Rows by how the controller runs: standalone, hosted with an IPC link, on an IoT device; in and
// out of join-only mode; with and without the sign-in's sixth and the room's seventh texts and
// the room's audio check-up flag.
TEST_F(RoomInfoPageTest, RowsFollowHowTheControllerRuns)
{
    OpenSettings();
    struct Case {
        const char* name;
        bool ipc, iot, joinOnly, sixthText, seventhText, checkupFlag;
        bool shutDown, exit, signOut, checkup, changePasscode, unpair, meetingId;
    };
    const Case cases[] = {
        // name                 ipc    iot    join   6th    7th    flag   shut   exit   signOut check  passcd unpair mtgId
        {"standalone", false, false, false, true, true, true, false, false, true, true, true, false, true},
        {"standalone no 6th", false, false, false, false, false, true, false, false, false, true, false, false, true},
        {"standalone join-only", false, false, true, true, true, true, false, false, true, true, false, true, false},
        {"ipc", true, false, false, true, true, true, false, true, true, true, true, false, true},
        {"ipc no flag 18", true, false, false, true, true, false, false, true, true, false, true, false, true},
        {"ipc join-only", true, false, true, true, true, true, false, true, false, false, false, true, false},
        {"iot", true, true, false, false, false, true, true, false, true, true, false, false, true},
        {"iot no flag 18", false, true, false, true, true, false, true, false, true, false, true, false, true},
        {"iot join-only", false, true, true, true, true, false, true, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QBTAppData* store = Store();
        SetFlag(K::Key_IPC_IsSupportIPC, c.ipc);
        SetFlag(K::Key_IPC_IsIoTDevice, c.iot);
        SetFlag(K::Key_IsJoinOnlyMode, c.joinOnly);
        store->loginInfo.roomAppAddress = c.sixthText ? "127.0.0.1" : "";
        store->roomInfo.text = c.seventhText ? "Boardroom" : "";
        store->meetingCapabilities[18] = c.checkupFlag ? 1 : 0;
        // A standalone run keeps the exit and check-up rows as they are: start from a known state.
        Page()->FindSubControl(L"SettingsRoomInfo_Exit_Layout")->SetVisible(false);
        ShowAgain();
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_ShutDown_Layout"), c.shutDown);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_Reboot_Layout"), c.shutDown);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_LogOut_Layout"), c.shutDown);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_Exit_Layout"), c.exit);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_SignOut_Layout"), c.signOut);
        EXPECT_EQ(RowShown(L"SettingsRoomInfoPage_AudioCheck_Layout"), c.checkup);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_ChangePassword_Layout"), c.changePasscode);
        EXPECT_EQ(RowShown(L"SettingsRoomInfo_UnPaire_Layout"), c.unpair);
        EXPECT_EQ(RowShown(L"SettingsRoomInfoPage_MeetingIDSection_Layout"), c.meetingId);
        EXPECT_FALSE(RowShown(L"SettingsRoomInfo_RoomProfile_Layout"));
    }
}

// The check-up row follows the room's flag in hosted and IoT runs too, and a row that appears or
// goes while the page is visible keeps the rows' block fitted.
TEST_F(RoomInfoPageTest, TheCheckupFlagDecidesAndRowsRefitWhileShown)
{
    OpenSettings();
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Store()->meetingCapabilities[18] = 0;
    ShowAgain();
    EXPECT_FALSE(RowShown(L"SettingsRoomInfoPage_AudioCheck_Layout")) << "the room offers no check-up";

    DuiLib::CContainerUI* rows = Page()->GetRowsContainer();
    const int before = rows->GetFixedHeight();
    Store()->meetingCapabilities[18] = 1;
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::AudioEchoTestResult, 0, 0);
    Settle();
    EXPECT_TRUE(RowShown(L"SettingsRoomInfoPage_AudioCheck_Layout"));
    EXPECT_EQ(rows->GetFixedHeight(), before + 97);

    Store()->SetIntValue(2, K::Key_QuantityOfScreens);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ScreenCount, 0, 0);
    Settle();
    EXPECT_TRUE(RowShown(L"SettingsRoomInfoPage_ArrangeDisplay_Layout"));
    EXPECT_EQ(rows->GetFixedHeight(), before + 2 * 97);
    SavePicture("settings_room_info_hosted");
}

TEST_F(RoomInfoPageTest, MeetingNumbersAndTheLastEchoTest)
{
    OpenSettings();
    struct Case {
        const char* number;
        const wchar_t* shown;
    } cases[] = {
        {"8123456789", L"812-345-6789"},
        {"12345678", L"123-456-78"},
        {"1234567", L"1234567"},
        {"", L"1234567"}, // an empty number leaves the one shown
    };
    for (const Case& c : cases) {
        Store()->roomInfo.roomText2 = c.number;
        ShowAgain();
        EXPECT_EQ(TextOf(L"SettingsRoomInfo_MeetingID_Value_Label"), c.shown) << c.number;
    }
    AudioEchoTestResult result;
    result.value4 = 4;
    result.text = "2026-12-16T10:30:00Z";
    Store()->SetAudioEchoTestResult(result);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::AudioEchoTestResult, 0, 0);
    Settle();
    EXPECT_TRUE(Shown(L"SettingsRoomInfo_AudioCheckResult_Label"));
    EXPECT_TRUE(Shown(L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout"));
    EXPECT_FALSE(TextOf(L"SettingsRoomInfo_AudioCheckResult_Label").empty());
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheck_Label"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetTextPadding().left, 40);
}

// Each guarded button, locked and not: what it opens or sends.
TEST_F(RoomInfoPageTest, ButtonsLockedAndUnlocked)
{
    OpenSettings();
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    SetFlag(K::Key_IPC_IsIoTDevice, true);
    Store()->SetIntValue(2, K::Key_QuantityOfScreens);
    Store()->meetingCapabilities[18] = 1;
    ShowAgain();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    struct Case {
        const wchar_t* button;
        DialogType lockedDialog;
        int lockedAction, lockedPending;
    } locked[] = {
        {L"SettingsRoomInfo_SignOut_Button", DialogType::ConfirmPasscode, 0, -1},
        {L"SettingsRoomInfo_ShutDown_Button", DialogType::ConfirmPasscode, 3, -1},
        {L"SettingsRoomInfo_Reboot_Button", DialogType::ConfirmPasscode, 4, -1},
        {L"SettingsRoomInfo_LogOut_Button", DialogType::WindowsLogOff, -1, -1},
        {L"SettingsRoomInfo_ArrageDisplay_Button", DialogType::UnlockSettings, -1, 5},
        {L"SettingsRoomInfo_AudioCheckup_ButtonLayout", DialogType::UnlockSettings, -1, 6},
        {L"SettingsRoomInfo_ChangePassword_Button", DialogType::UnlockSettings, -1, 13},
    };
    // "LockSetting" absent counts as locked: the captions are dimmed.
    Store()->RemoveBoolValue(L"LockSetting");
    ShowAgain();
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_SignOut_Label"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetTextColor(), SettingsRoomInfoPage::kLockedCaptionColor);
    SavePicture("settings_room_info_iot_locked");
    for (const Case& c : locked) {
        SCOPED_TRACE(testing::PrintToString(Bsx::WideToUtf8(c.button)));
        Store()->SetIntValue(-1, K::Key_DialogActionType);
        SettingsLock::SetPendingAction(-1);
        ASSERT_TRUE(TapInPage(c.button));
        Settle();
        EXPECT_EQ(CurrentDialog(), c.lockedDialog);
        if (c.lockedAction >= 0) {
            EXPECT_EQ(Store()->GetIntValue(K::Key_DialogActionType), c.lockedAction);
        }
        EXPECT_EQ(SettingsLock::GetPendingAction(), c.lockedPending);
        dialogs->CloseAllDialogs(true);
        Settle();
    }
    // Unlocked: a cancelled passcode drops the page's pending actions only.
    SettingsLock::SetPendingAction(0);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UnlockCancelled, 0, 0);
    Settle();
    EXPECT_EQ(SettingsLock::GetPendingAction(), 0) << "another page's action stays";
    SettingsLock::SetPendingAction(13);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UnlockCancelled, 0, 0);
    Settle();
    EXPECT_EQ(SettingsLock::GetPendingAction(), -1);

    // The passcode accepted: the page runs its pending action.
    SettingsLock::SetPendingAction(5);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UnlockedForPendingAction, 0, 0);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::ScreenSequenceCalibration);
    EXPECT_EQ(SettingsLock::GetPendingAction(), -1);
}

TEST_F(RoomInfoPageTest, UnlockedButtonsActAtOnce)
{
    OpenSettings();
    Store()->SetBoolValue(false, L"LockSetting");
    SetFlag(K::Key_IsJoinOnlyMode, true);
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    ShowAgain();
    SavePicture("settings_room_info_join_only_unlocked");
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_UnPaire_Label"));
    ASSERT_NE(caption, nullptr);
    Heard heard{QBTNotificationId::SignOut, QBTNotificationId::SwitchToPanelMode};
    // While locked the unpair button does nothing at all.
    Store()->SetBoolValue(true, L"LockSetting");
    ASSERT_TRUE(TapInPage(L"SettingsRoomInfo_UnPaire_Button"));
    Settle();
    EXPECT_EQ(heard.counts[QBTNotificationId::SignOut], 0);
    EXPECT_EQ(CurrentDialog(), DialogType{0});

    Store()->SetBoolValue(false, L"LockSetting");
    ASSERT_TRUE(TapInPage(L"SettingsRoomInfo_UnPaire_Button"));
    Settle();
    EXPECT_EQ(heard.counts[QBTNotificationId::SignOut], 1) << "unpairing signs the room out";
}

// Switching this controller to the scheduling panel forgets the room's joins: the panel keeps
// no join history, neither in memory nor in the stored list.
TEST_F(RoomInfoPageTest, SwitchingToThePanelForgetsTheJoinHistory)
{
    OpenSettings();
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(std::string("81234567890"));
    ASSERT_FALSE(Store()->GetValueFromLocalDB(K::RecentJoinMeetingList).IsEmpty());
    Store()->SetBoolValue(false, L"LockSetting");
    ShowAgain();
    ASSERT_TRUE(TapInPage(L"SettingsRoomInfo_SwitchQBV_Button"));
    Settle();
    EXPECT_EQ(Store()->GetWorkMode(), 2);
    EXPECT_TRUE(QBTRecentJoin::GetInstance()->GetRecentJoinList().empty());
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::RecentJoinMeetingList).IsEmpty());
}

// A room that runs an echo test rated good.
class EchoLineTest : public RoomInfoPageTest {
protected:
    EchoLineTest()
    {
        scenarioJson.insert(scenarioJson.find('{') + 1, R"("deviceSettings": {"echoTest": {"waitSeconds": 2,
            "progress": 40, "outcome": "rated", "level": 4, "countdownSeconds": 3}},)");
    }
};

// The room runs its echo test; the room page's line then starts with its own text, gives the
// rating and the time the test ended on this run's clock.
TEST_F(EchoLineTest, TheLastEchoTestLineShowsTheTestsOwnTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-12-17 14:30:00 UTC.
    clock->SetWallTimeMs(int64_t{1797517800} * 1000);
    OpenSettings();
    ASSERT_NE(Controller()->GetService(), nullptr);
    Controller()->GetService()->SetAudioEchoTestRunning(0);
    for (int i = 0; i < 40 && Store()->GetAudioEchoTestResult().value0 != 4; ++i)
        AdvanceMs(500);
    ASSERT_EQ(Store()->GetAudioEchoTestResult().value0, 4);
    // The rated view leaves after its countdown.
    AdvanceMs(4000);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ShowAgain();
    EXPECT_EQ(TextOf(L"SettingsRoomInfo_AudioCheckResult_Label"),
              qbt_test::TableText(str::kLastCheckUp) + qbt_test::TableText(str::kGood) + L" (2026/12/17 14:30)");
}

// The check-up row with a result: the caption and the whole last result, date and time included,
// each on a line of its own; the help icon sits beside the caption, and a tap on it opens the
// ratings while a tap on the caption starts the check-up.
TEST_F(EchoLineTest, TheLastResultShowsWholeWithItsCaptionBesideTheIcon)
{
    setenv("TZ", "UTC", 1);
    tzset();
    clock->SetWallTimeMs(int64_t{1797517800} * 1000);
    OpenSettings();
    Store()->SetBoolValue(false, L"LockSetting");
    Controller()->GetService()->SetAudioEchoTestRunning(0);
    for (int i = 0; i < 40 && Store()->GetAudioEchoTestResult().value0 != 4; ++i)
        AdvanceMs(500);
    AdvanceMs(4000);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ShowAgain();
    auto* result = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheckResult_Label"));
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheck_Label"));
    auto* help = dynamic_cast<DuiLib::CContainerUI*>(Find(L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout"));
    ASSERT_NE(result, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetItemAt(0), nullptr);
    EXPECT_NE(std::wstring(result->GetText()).find(L"(2026/12/17 14:30)"), std::wstring::npos);
    const auto cut = qbt_test::FindTextOverflows(result, true);
    EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
    const auto captionCut = qbt_test::FindTextOverflows(caption, true);
    EXPECT_TRUE(captionCut.empty()) << qbt_test::DescribeOverflows(captionCut);
    // Where the caption's text starts, past the icon's right edge.
    const int icon = help->GetItemAt(0)->GetPos().right;
    const int text = caption->GetPos().left + caption->GetTextPadding().left;
    EXPECT_GE(text - icon, 8) << "the caption does not touch its icon";
    EXPECT_LE(text - icon, 24) << "the caption stands beside its icon";
    SavePicture("settings_room_info_audio_check");
    ASSERT_TRUE(Tap(L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout"));
    Settle();
    EXPECT_NE(DialogFactory::GetInstance()->GetDialog(DialogType::AudioEchoTestLevelInfo), nullptr)
        << "the icon opens the ratings";
    ASSERT_TRUE(Tap(L"AudioEchoTestLevelInfo_CloseButton"));
    Settle();
    ASSERT_TRUE(Tap(L"SettingsRoomInfo_AudioCheck_Label"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::AudioEchoTest) << "the caption starts the check-up";
}

TEST_F(RoomInfoPageTest, ATapThatMovesIsNoClick)
{
    OpenSettings();
    Store()->SetBoolValue(false, L"LockSetting");
    Store()->SetIntValue(2, K::Key_QuantityOfScreens);
    ShowAgain();
    DuiLib::CControlUI* button = Find(L"SettingsRoomInfo_ArrageDisplay_Button");
    ASSERT_NE(button, nullptr);
    const RECT rc = button->GetPos();
    const POINT from{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    Drag(from, POINT{from.x + 4, from.y}, 1);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::MainPage) << "4 pixels of movement is a drag";
    Drag(from, POINT{from.x + 3, from.y + 3}, 1);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::ScreenSequenceCalibration);
}

// ----- Phone settings page

class PhonePageTest : public SettingsPagesTest {
protected:
    SettingsPhonePage* Page() const { return SubPage<SettingsPhonePage>(SettingsMainPage::SectionPhone); }
    void SetPbx(std::vector<std::string> numbers, std::string company, std::string extension, std::string prefix,
                std::string dialing, std::string area, bool present = true)
    {
        SipServiceInfo service = Store()->GetSipServiceInfo();
        service.callOutEnabled = present;
        service.callOutDetail.list0 = std::move(numbers);
        service.callOutDetail.text1 = std::move(company);
        service.callOutDetail.text2 = std::move(extension);
        service.callOutDetail.text3 = std::move(prefix);
        service.callOutDetail.text4 = std::move(dialing);
        service.callOutDetail.text5 = std::move(area);
        Store()->sipServiceInfo = service;
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SipServiceUpdated, 0, 0);
        Settle();
    }
};

TEST(PhoneSettingsTexts, ExtensionAndLocalDialing)
{
    EXPECT_EQ(FormatExtensionText(L"123"), L"#123");
    EXPECT_EQ(FormatExtensionText(L"#9"), L"#9");
    EXPECT_EQ(FormatExtensionText(L""), L"");
    PhoneSettingsTexts texts;
    texts.localDialingPrefix = "US";
    texts.localDialing = "+1";
    EXPECT_EQ(FormatLocalDialingText(texts), L"(US) +1");
    texts.localDialingPrefix.clear();
    EXPECT_EQ(FormatLocalDialingText(texts), L"+1");
}

TEST_F(PhonePageTest, RowsOfThePbxDetail)
{
    OpenSettings();
    ASSERT_TRUE(Tap(L"SettigsMainPage_Phone_Layout"));
    ASSERT_NE(Page(), nullptr);
    // The room's detail from the scenario.
    EXPECT_EQ(TextOf(L"Settings_Phone_Company_Number_Value_Label"), L"+1 555 0100 #123");
    EXPECT_EQ(TextOf(L"Settings_Phone_Local_Dialing_Value_Label"), L"(US) +1");
    EXPECT_EQ(TextOf(L"Settings_Phone_Area_Code_Value_Label"), L"555");
    EXPECT_EQ(TextOf(L"Settings_Phone_Caller_ID_Value_Label"), L"Boardroom Level 3");
    // The row the pane puts the focus on, and each row a reader lands on, says what it shows.
    DuiLib::CControlUI* focus = Page()->GetManager()->GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->GetAccProxyObject()->GetAccName().empty()) << Bsx::WideToUtf8(focus->GetName());
    EXPECT_EQ(Page()->GetRow(SettingsPhonePage::RowCompanyNumber)->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kCompanyNumber) + L", +1 555 0100 #123");
    SavePicture("settings_phone_full");

    struct Case {
        size_t count;
        int height;
    } heights[] = {{1, 81}, {2, 81}, {3, 121}, {5, 201}};
    for (const Case& c : heights) {
        std::vector<std::string> numbers;
        for (size_t i = 0; i < c.count; ++i)
            numbers.push_back("+1 555 0100 2" + std::to_string(i));
        SetPbx(numbers, "+1 555 0100", "#9", "", "", "");
        EXPECT_EQ(Page()->GetRow(SettingsPhonePage::RowDirectNumbers)->GetFixedHeight(), c.height) << c.count;
    }
    EXPECT_EQ(TextOf(L"Settings_Phone_Company_Number_Value_Label"), L"+1 555 0100 #9");
    EXPECT_EQ(Page()->GetRow(SettingsPhonePage::RowCompanyNumber)->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kCompanyNumber) + L", +1 555 0100 #9")
        << "the name follows the value";
    EXPECT_FALSE(Page()->GetRow(SettingsPhonePage::RowLocalDialing)->IsVisible());
    EXPECT_FALSE(Page()->GetRow(SettingsPhonePage::RowAreaCode)->IsVisible());

    // A detail present with nothing in it still shows the company row.
    SetPbx({}, "", "", "", "", "");
    EXPECT_TRUE(Page()->GetRow(SettingsPhonePage::RowCompanyNumber)->IsVisible());
    EXPECT_EQ(TextOf(L"Settings_Phone_Company_Number_Value_Label"), L" ");
    EXPECT_FALSE(Page()->GetRow(SettingsPhonePage::RowDirectNumbers)->IsVisible());

    // No detail: every row goes, also while the page is hidden.
    ASSERT_TRUE(Tap(L"SettigsMainPage_RoomName_Layout"));
    SetPbx({"+1"}, "+1", "1", "", "", "", false);
    for (int row = 1; row <= 5; ++row)
        EXPECT_FALSE(Page()->GetRow(row)->IsOwnVisible()) << row;
}

// ----- About page

class AboutPageTest : public SettingsPagesTest {
protected:
    SettingsAboutPage* Page() const { return SubPage<SettingsAboutPage>(SettingsMainPage::SectionAbout); }
};

TEST_F(AboutPageTest, VersionsAndRowsStandaloneAndHosted)
{
    OpenSettings();
    ASSERT_TRUE(Tap(L"SettigsMainPage_About_Layout"));
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(TextOf(L"SettingsAboutPage_VexaRoomVersion_Label"), L"5.17.2");
    EXPECT_FALSE(TextOf(L"SettingsAboutPage_QBTVersion_Label").empty());
    EXPECT_TRUE(Shown(L"SettingsAboutPage_QBTVersion_Layout"));
    // Only the panel's about page offers the problem report.
    EXPECT_FALSE(Shown(L"SettingsAboutPage_SendProblemReport_ButtonLayout"));
    SavePicture("settings_about_standalone");
    // Both names and both versions whole, in every language.
    const auto cut = qbt_test::FindTextOverflows(Page(), true);
    EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);

    ASSERT_TRUE(Tap(L"SettingsAboutPage_PrivacyPolicy_ButtonLayout"));
    Settle();
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
    DialogFactory::GetInstance()->ClosePrivacyPolicyDialog();

    // On the room's own PC: decided when the page is built.
    SettingsAboutPage hosted(Window()->GetPaintManager(), nullptr);
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    hosted.DoInit();
    EXPECT_FALSE(hosted.FindSubControl(L"SettingsAboutPage_QBTVersion_Layout")->IsOwnVisible());
    EXPECT_EQ(hosted.FindSubControl(L"SettingsAboutPage_FirstBlank_Layout")->GetFixedHeight(), 151);
}

} // namespace
