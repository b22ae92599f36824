// Each page of the main road on its own, in the whole program on the simulated room: the states
// a person sees (empty, full, refused, long texts) with a picture of each, and the rules that the
// pages own (results of a pairing, the dialog's closing, the sign-in page's checks and keyboard
// room, the room list's search and Sign Out behind the lock passcode, the join page's keys, its
// history pop-up and its waiting dialog).

#include "MainRoadFixture.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/history/QBTRecentJoin.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/history/QBTRecentHistoryListView.h"
#include "ui/pages/home/JoinMeeting.h"
#include "ui/pages/home/LoginWithEmail.h"
#include "ui/pages/home/PairingCode.h"
#include "ui/pages/home/SelectRoom.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

namespace {

namespace K = QBTKeyConstants;

// Expected texts are loaded by id, so a comparison follows the string table the program is running
// with instead of fixed English words. The copy into a std::wstring lets the result be compared
// directly with what TextOf returns.
std::wstring MainRoadPagesRes(unsigned int id)
{
    return std::wstring(QBTAppUtils::LoadStringFromRes(id));
}

// Sends the notification straight through the notification center, standing in for the service
// that would normally send it. The tests check the page right after this call, mostly without a
// pump in between, so they rely on the observers having run before it returns.
void Dispatch(QBTNotificationId id, int a = 0, int b = 0)
{
    CNotificationCenter::GetInstance()->DispatchNotification(id, a, b);
}

// ----- Pairing code -----------------------------------------------------------------------------

class PairingCodePageTest : public MainRoadTest {
protected:
    // Looked up anew at each call, because the controller drops the page when another one replaces
    // it and later builds a fresh one. A kept pointer would outlive its page. The result is null
    // while no pairing page exists.
    PairingCode* Page() const
    {
        return dynamic_cast<PairingCode*>(PageController::GetInstance()->GetPage(PageType::PairingCode));
    }
    void SetUp() override
    {
        MainRoadTest::SetUp();
        // The start-up work needs some pumps before the pairing page is up. If it is not, the
        // fatal check below keeps the test body from running on a null Page().
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    }
};

// Feeds the page one refusal after another and then carries on from the last one, so the order of
// the rows matters: the part after the loop needs the state that result 7 leaves behind.
TEST_F(PairingCodePageTest, RefusalsShowTheirMessageAndRetryOnlyWhereItHelps)
{
    struct Case {
        int result;
        unsigned int message;
        bool retry;
        const wchar_t* firstCell;
        const char* picture;
    } const cases[] = {
        {300, 2376, false, L"Q", "mainroad_pairing_used"},
        {4011, 2372, false, L"", "mainroad_pairing_expired"},
        {7, 2377, true, L"Q", nullptr},
    };
    // Nothing is typed in this loop, so the Q in the first cell comes from the stored code. It is
    // stored again for each row because the row for 4011 expects the cells to be emptied, while
    // the row for 7 expects the Q to be back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Store()->SetStringValue(K::Key_PairingCode, L"QWERTY");
        Dispatch(QBTNotificationId::PairingCodeResult, c.result);
        const std::wstring message = TextOf(L"ParingCode_WrongCode_Label");
        EXPECT_EQ(message, MainRoadPagesRes(c.message));
        // Each says what to do next: where a new code comes from, and that the boxes take it.
        if (qbt_test::RunUiTable() == qbt_test::kEnglishTable) {
            EXPECT_NE(message.find(L"tap the boxes"), std::wstring::npos);
            // Compares two truths: the sentence about a new code must be there for 300 and 4011
            // and must be missing for 7, where the same code may be sent again. The phrases are
            // English, hence the check of the table first.
            EXPECT_EQ(message.find(L"Get a new one on the room's screen") != std::wstring::npos, !c.retry);
        }
        EXPECT_EQ(Shown(L"ParingCode_Retry_Button"), c.retry);
        EXPECT_EQ(TextOf(L"ParingCode_OneKey_Label"), c.firstCell);
        // A refusal has to end the wait. While the page is pending, a further letter is kept
        // behind the six instead of starting a new code, and the typing after the loop would give
        // another result.
        EXPECT_FALSE(Page()->IsPending());
        if (c.picture)
            SavePicture(c.picture);
    }
    // As the message says, a tap on the boxes brings the keyboard back.
    ASSERT_TRUE(Tap(L"ParingCode_ShowKeyBoard_Horizontal"));
    Settle();
    EXPECT_TRUE(Shown(L"Keyboard_Key_q"));
    // A letter hides the message again and begins a new code
    TypeText(L"z");
    EXPECT_FALSE(Shown(L"ParingCode_WrongCode_Label"));
    EXPECT_FALSE(Shown(L"ParingCode_Retry_Button"));
    // Result 7 left the complete QWERTY in place with no wait pending. A letter typed then
    // replaces the whole code instead of being added to it, so z gives Z, in upper case.
    EXPECT_EQ(Page()->GetCode(), L"Z");
    // Result 0 is the one that is no refusal: it clears the cells, so the Z just typed is gone.
    Dispatch(QBTNotificationId::PairingCodeResult, 0);
    EXPECT_EQ(TextOf(L"ParingCode_OneKey_Label"), L"");
}

// The stored pairing code serves as the sign of a send: it stays empty until the page sends, then
// holds exactly what was sent.
TEST_F(PairingCodePageTest, SixthLetterSendsOnceAndASeventhWaitsUnseen)
{
    TypeText(L"abcde");
    EXPECT_TRUE(Store()->GetStringValue(K::Key_PairingCode).IsEmpty());
    // Neither character is a letter, so the five letters stay as they are and the code does not
    // become complete.
    TypeText(L"1!");
    EXPECT_EQ(Page()->GetCode(), L"ABCDE");
    // Enter sends nothing while a letter is missing; with five letters the stored code must stay
    // empty.
    PressKey(VK_RETURN);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_PairingCode).IsEmpty());
    TypeText(L"f");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_PairingCode)), L"ABCDEF");
    EXPECT_TRUE(Page()->IsPending());
    // The keyboard goes away once the code is sent and the page waits for the answer.
    EXPECT_FALSE(Shown(L"Keyboard_Key_q"));
    // During the wait g is kept as a seventh letter and h is dropped. There are only six cells, so
    // the last one still shows F and the G can be seen through GetCode() alone.
    TypeText(L"gh");
    EXPECT_EQ(Page()->GetCode(), L"ABCDEFG");
    EXPECT_EQ(TextOf(L"ParingCode_SixKey_Label"), L"F");
    // The stored code is emptied so that another send can be noticed. Backspace takes away the
    // unseen G, which leaves six letters again, and ABCDEF is back in the store.
    Store()->SetStringValue(K::Key_PairingCode, L"");
    TypeText(L"\b");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_PairingCode)), L"ABCDEF");
    SavePicture("mainroad_pairing_full");
}

TEST_F(PairingCodePageTest, ExplanationClosesOnTheBackgroundNotOnItsCard)
{
    ASSERT_TRUE(Tap(L"ParingCode_Info_Button"));
    ASSERT_EQ(CurrentDialog(), DialogType::PairingCodeInfo);
    EXPECT_NE(TextOf(L"PaireCodeInfoDialog_Content_Text").find(L"https://rooms.example.invalid"), std::wstring::npos);
    SavePicture("mainroad_pairing_info_dialog");
    // The card lies on top of the background that closes the dialog, so a tap on it must not reach
    // the background.
    ASSERT_TRUE(Tap(L"ParingCodeInfoDialog_Content_Layout"));
    EXPECT_EQ(CurrentDialog(), DialogType::PairingCodeInfo);
    // The background around the card: its top left corner.
    TapAt(POINT{20, 20});
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    // The background takes a finger only: the keyboard's way out is Close, not a nameless stop.
    ASSERT_TRUE(Tap(L"ParingCode_Info_Button"));
    DuiLib::CControlUI* background = Find(L"ParingCodeInfoDialog_Background_ButtonLayout");
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->IsKeyboardEnabled());
    // Closes the dialog through the background once more, so that the next opening can be closed
    // with its Close button.
    TapAt(POINT{20, 20});
    ASSERT_TRUE(Tap(L"ParingCode_Info_Button"));
    ASSERT_TRUE(Tap(L"PaireCodeInfoDialog_Close_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
}

// Leaving for the sign-in page destroys the pairing page, which is why GetPage gives null for it.
// Coming back builds another one, so a half-typed code does not survive the trip.
TEST_F(PairingCodePageTest, SignInWithEmailInsteadReplacesThePage)
{
    ASSERT_TRUE(Tap(L"ParingCode_SignIn_Button"));
    EXPECT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::PairingCode), nullptr);
    // Back returns to a fresh pairing page on a standalone controller.
    ASSERT_TRUE(Tap(L"Login_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_EQ(Page()->GetCode(), L"");
}

// ----- E-mail sign-in ---------------------------------------------------------------------------

class SignInPageTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        RunPumps(20);
        // The page is opened through the controller, so these tests do not depend on the pairing
        // page's own way to it.
        PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, {});
        Settle();
        ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    }
    // Each tap moves the focus so that the typed characters reach the right field. Nothing is
    // cleared here: a caller that uses the fields a second time must empty them first, as the
    // table test below does.
    void Fill(const std::wstring& address, const std::wstring& password)
    {
        Tap(L"Login_UserName_Edit");
        TypeText(address);
        Tap(L"Login_Password_Edit");
        TypeText(password);
    }
};

TEST_F(SignInPageTest, SignInOnlyForAPlausibleAddressAndAPassword)
{
    SavePicture("mainroad_sign_in_empty");
    struct Case {
        const wchar_t* address;
        const wchar_t* password;
        bool enabled;
    } const cases[] = {
        {L"  room-admin@example.invalid  ", L"x", true},
        {L"_a@b.co", L"x", true},
        {L"room-admin@example.invalid", L"   ", false},
        {L"a@b.c", L"x", true},
        {L"a@bc", L"x", false},
        {L".a@b.co", L"x", false},
        {L"a b@c.de", L"x", false},
        {L"a@@b.co", L"x", false},
        {L"a@b.co.", L"x", false},
        {L"a.@b.co", L"x", false},
        {L"a@.b.co", L"x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.address));
        auto* user = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"Login_UserName_Edit"));
        auto* password = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"Login_Password_Edit"));
        ASSERT_TRUE(user && password);
        // The texts of the previous row are removed, since Fill types into whatever the fields
        // hold.
        user->SetText(L"");
        password->SetText(L"");
        Fill(c.address, c.password);
        EXPECT_EQ(EnabledOf(L"Login_SignIn_Button"), c.enabled);
    }
    // Enter in the password with Sign In disabled sends nothing
    PressKey(VK_RETURN);
    RunPumps(5);
    EXPECT_EQ(CurrentDialog(), DialogType{0});
}

TEST_F(SignInPageTest, PasswordGoesAsTypedAndStaysInMemoryUntilSignOut)
{
    // The simulated account's password with blanks at both ends is another password.
    Fill(L"  room-admin@example.invalid ", L" sim-test-password ");
    ASSERT_TRUE(Tap(L"Login_SignIn_Button"));
    // The address is stored without its outer blanks while the field goes on showing them, as the
    // check after the refusal confirms. The password is stored with its blanks, because they are
    // part of it, and that is why the account refuses it.
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_WorkEmail)), L"room-admin@example.invalid");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_Password)), L" sim-test-password ");
    RunPumps(20);
    EXPECT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_TRUE(Shown(L"Login_InvalidInfo_Label"));
    EXPECT_EQ(TextOf(L"Login_UserName_Edit"), L"  room-admin@example.invalid ");

    // The right password is typed without emptying the field first. The store then holds only the
    // new text, so nothing of the refused password may be left in the field at this point.
    Tap(L"Login_Password_Edit");
    TypeText(L"sim-test-password");
    PressKey(VK_RETURN);
    RunPumps(20);
    EXPECT_EQ(CurrentPage(), PageType::SelectRoom);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_Password)), L"sim-test-password");
}

// Pins the limit between two keyboard positions: with the keyboard's top 20 below the button the
// lower controls stay, with 10 they give way to the placeholder.
TEST_F(SignInPageTest, LowerControlsMakeWayForTheKeyboard)
{
    DuiLib::CControlUI* signIn = Find(L"Login_SignIn_Button");
    ASSERT_NE(signIn, nullptr);
    // Without a finished layout the button's position would not be up to date, and every number
    // below is derived from its bottom edge.
    Window()->GetPaintManager()->UpdateLayout();
    const int bottom = signIn->GetPos().bottom;
    // The top edge goes into the store first, since the notification itself only says shown (1) or
    // hidden (0). Note the order of arguments: SetIntValue and SetBoolValue take the value before
    // the key, SetStringValue the key before the value.
    Store()->SetIntValue(bottom + 20, K::Key_VirtualKeyboard_Top);
    Dispatch(QBTNotificationId::VirtualKeyboard, 1);
    EXPECT_TRUE(Shown(L"Login_Bottom_Control_4"));
    Dispatch(QBTNotificationId::VirtualKeyboard, 0);
    Store()->SetIntValue(bottom + 10, K::Key_VirtualKeyboard_Top);
    Dispatch(QBTNotificationId::VirtualKeyboard, 1);
    EXPECT_FALSE(Shown(L"Login_Bottom_Control_4"));
    EXPECT_TRUE(Shown(L"Login_Placeholder_For_Keyboard"));
    // The placeholder takes the height from the keyboard's top down to the window's bottom, less
    // 165. With a button bottom of 700, for example, the top is 710 and the height 1080 - 710 -
    // 165 = 205.
    EXPECT_EQ(Find(L"Login_Placeholder_For_Keyboard")->GetFixedHeight(), 1080 - (bottom + 10) - 165);
    Dispatch(QBTNotificationId::VirtualKeyboard, 0);
    EXPECT_TRUE(Shown(L"Login_Bottom_Control_4"));
}

// The notification carries no text; the page takes the address from the store, so it has to be
// stored before the dispatch. A text that is no address leaves the field empty instead of being
// shown for correction.
TEST_F(SignInPageTest, LaunchAddressFillsTheUserNameOnlyWhenPlausible)
{
    Store()->SetStringValue(K::Key_UrlScheme_Email, L"not an address");
    Dispatch(QBTNotificationId::UrlSchemeEmail);
    EXPECT_EQ(TextOf(L"Login_UserName_Edit"), L"");
    Store()->SetStringValue(K::Key_UrlScheme_Email, L"dana.reyes@example.invalid");
    Dispatch(QBTNotificationId::UrlSchemeEmail);
    EXPECT_EQ(TextOf(L"Login_UserName_Edit"), L"dana.reyes@example.invalid");
}

TEST_F(SignInPageTest, ErrorParameterAndBackTarget)
{
    // The sign-in page is already current after SetUp, so another page is shown in between to make
    // the next call a real change of page, with its message.
    PageController::GetInstance()->ShowPage(PageType::SelectRoom, true, {});
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, L"A message handed over with the show");
    Settle();
    EXPECT_EQ(TextOf(L"Login_InvalidInfo_Label"), L"A message handed over with the show");
    SavePicture("mainroad_sign_in_message");
    // Set only after the page is up, so Back must look at the flag when it is tapped. Without the
    // flag Back leads to the pairing page, as the pairing test above shows.
    Store()->SetBoolValue(true, K::Key_IsJoinOnlyMode);
    ASSERT_TRUE(Tap(L"Login_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
}

class DomainSignInTest : public SignInPageTest {
protected:
    // The scenario is changed in the constructor because googletest runs it before SetUp, which
    // brings up the program.
    DomainSignInTest()
    {
        // Puts the new member in front of the ones the login object already has. The comma at the
        // end is valid JSON only because other members follow it.
        scenarioJson = DefaultScenarioWith("\"login\": {", "\"login\": {\n    \"domainLoginMode\": true,");
    }
};

TEST_F(DomainSignInTest, HiddenDomainFieldTakesOnlyHostsOrHttpsAddresses)
{
    // Fresh page: the domain field is looked up in domain mode.
    PageController::GetInstance()->ShowPage(PageType::SelectRoom, true, {});
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, {});
    Settle();
    EXPECT_FALSE(Shown(L"Login_Domain_Edit"));
    DuiLib::CControlUI* title = Find(L"Login_SignIn_Title");
    ASSERT_NE(title, nullptr);
    DuiLib::TEventUI event;
    // The event is handed directly to the title, with no mouse message through the window. The
    // double click is what reveals the domain field.
    event.Type = DuiLib::UIEVENT_DBLCLICK;
    event.pSender = title;
    title->Event(event);
    ASSERT_TRUE(Shown(L"Login_Domain_Edit"));
    auto* domain = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"Login_Domain_Edit"));
    const Bsx::CStringT before = Store()->GetStringValue(K::kConfWebServer);
    // Tries a file address, plain http and a text with a semicolon and a blank. Each must leave
    // the configured server untouched and the field open for another attempt.
    for (const wchar_t* refused : {L"file:///etc/passwd", L"http://rooms.example.com", L"x; reboot"}) {
        domain->SetText(refused);
        // Gives the field the focus, so that Enter is handled by it and not by another control.
        Tap(L"Login_Domain_Edit");
        PressKey(VK_RETURN);
        EXPECT_EQ(Store()->GetStringValue(K::kConfWebServer), before) << Bsx::WideToUtf8(refused);
        EXPECT_TRUE(Shown(L"Login_Domain_Edit"));
    }
    // The field still has the focus from the last pass, so Enter follows at once. An accepted
    // address is stored, the field hides again and a tip dialog tells the person.
    domain->SetText(L"https://eu.rooms.example.com");
    PressKey(VK_RETURN);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::kConfWebServer)), L"https://eu.rooms.example.com");
    EXPECT_FALSE(Shown(L"Login_Domain_Edit"));
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
}

// ----- Room selection ---------------------------------------------------------------------------

std::vector<RoomListEntry> ManyRooms(int count)
{
    // Rooms count from 1, and the first field runs through four levels as i % 4 + 1: rooms 1, 5
    // and 9 are on Level 2, room 4 is on Level 1. The search test relies on this pattern. Room 3
    // alone has a name too long for its row.
    std::vector<RoomListEntry> rooms;
    for (int i = 1; i <= count; ++i)
        rooms.push_back({"Level " + std::to_string(i % 4 + 1), "room" + std::to_string(i) + "@example.invalid",
                         (i == 3 ? "Executive Boardroom with the Very Long Name of the East Wing, Floor Twelve"
                                 : "Room " + std::to_string(i))});
    return rooms;
}

class RoomSelectionTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        RunPumps(20);
    }
    // The list must be in the store before the page is shown, since the page takes its rows from
    // there. A failed check in here leaves only this helper, and the calling test goes on.
    void ShowRooms(const std::vector<RoomListEntry>& rooms)
    {
        Store()->SetRoomList(rooms);
        PageController::GetInstance()->ShowPage(PageType::SelectRoom, true, {});
        Settle();
        ASSERT_EQ(CurrentPage(), PageType::SelectRoom);
    }
    SelectRoom* Page() const
    {
        return dynamic_cast<SelectRoom*>(PageController::GetInstance()->GetPage(PageType::SelectRoom));
    }
};

TEST_F(RoomSelectionTest, SearchAppearsOnlyWhenTheRowsDoNotFit)
{
    ShowRooms(ManyRooms(9)); // 9 x 96 = 864 < 1080 - 165
    EXPECT_FALSE(Shown(L"SelectRoom_Search_Edit"));
    EXPECT_FALSE(Shown(L"SelectRoom_AddRoom_Button"));
    // Leaves the room page, so that the next ShowRooms shows it anew with the longer list.
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, {});
    ShowRooms(ManyRooms(10)); // 960 >= 915
    ASSERT_TRUE(Shown(L"SelectRoom_Search_Edit"));
    EXPECT_FALSE(Shown(L"SelectRoom_Clear_Button"));
    SavePicture("mainroad_room_selection_full");

    Tap(L"SelectRoom_Search_Edit");
    // Both the capitals and the outer blanks must be disregarded for this to match Level 2.
    TypeText(L" LEVEL 2 ");
    ASSERT_EQ(Page()->GetShownRooms().size(), 3u); // rooms 1, 5, 9
    EXPECT_EQ(Page()->GetShownRooms()[1].roomName, "Room 5");
    EXPECT_TRUE(Shown(L"SelectRoom_Clear_Button"));
    SavePicture("mainroad_room_selection_search");

    // A tap chooses among the filtered rows
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"SelectRoom_Zerad_List"));
    ASSERT_NE(list, nullptr);
    // A reader Tabbing onto the list hears what it is for, not only "list with 3 items".
    EXPECT_EQ(list->GetAccProxyObject()->GetAccName(), std::wstring(LoadStringFromRes(str::kChooseARoom)));
    // Row 1 of the filtered list is Room 5, while row 1 of the whole list would be Room 2. The
    // stored address therefore tells whether the tap was matched against the rows on screen.
    ASSERT_TRUE(TapControl(list->GetItemAt(1)));
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), L"room5@example.invalid");

    ASSERT_TRUE(Tap(L"SelectRoom_Clear_Button"));
    EXPECT_EQ(Page()->GetShownRooms().size(), 10u);
    EXPECT_FALSE(Shown(L"SelectRoom_Clear_Button"));
}

TEST_F(RoomSelectionTest, ADragOnARowDoesNotChooseIt)
{
    ShowRooms(ManyRooms(3));
    SavePicture("mainroad_room_selection_long_name");
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"SelectRoom_Zerad_List"));
    ASSERT_NE(list, nullptr);
    // A paint lays out the list, so that the row has a real position to aim the drag at.
    Window()->GetPaintManager()->Paint();
    const RECT r = list->GetItemAt(0)->GetPos();
    // The finger moves 40 to the right and stays within the same row, so only the distance can
    // tell this drag from a tap.
    Drag(POINT{r.left + 40, r.top + 40}, POINT{r.left + 80, r.top + 40});
    EXPECT_TRUE(Store()->GetStringValue(K::RoomEmail).IsEmpty());
}

TEST_F(RoomSelectionTest, SignOutWaitsForTheLockPasscode)
{
    LoginInfo info = Store()->GetLoginInfo();
    info.roomLockPasscode = "482913";
    Store()->SetLoginInfo(info);
    // The token is the mark of a signed-in room here: it must survive both the request and the
    // cancel, and be gone only after the right passcode.
    Store()->SetStringValue(K::VexaRefreshToken, L"token");
    ShowRooms(ManyRooms(2));
    ASSERT_TRUE(Tap(L"SelectRoom_SignOut_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType::ConfirmPasscode);
    EXPECT_EQ(CurrentPage(), PageType::SelectRoom);
    EXPECT_TRUE(Page()->IsSignOutPending());
    EXPECT_FALSE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    SavePicture("mainroad_room_selection_sign_out_passcode");

    // Cancelled: everything stays as it was.
    DialogFactory::GetInstance()->CloseDialog(DialogType::ConfirmPasscode);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::SelectRoom);
    EXPECT_FALSE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());

    // The right code typed into the dialog: the room signs out and the pairing page shows.
    ASSERT_TRUE(Tap(L"SelectRoom_SignOut_Button"));
    ASSERT_TRUE(EnterPasscodeInDialog(DialogType::ConfirmPasscode, L"482913"));
    RunPumps(4);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ConfirmPasscode));
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::SelectRoom), nullptr) << "the room list is gone";
}

// Leftovers of an earlier set-up, a room name and a room address, are planted first. Both must be
// empty once the page for a new room opens, or the old room would be carried into it.
TEST_F(RoomSelectionTest, AddRoomClearsTheSetUpState)
{
    // The Add Room button depends on this flag; the search test above does not set it and finds no
    // button. It has to be set before the page is shown.
    Store()->SetBoolValue(true, K::Key_CanCreateRoom);
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Old");
    Store()->SetStringValue(K::RoomEmail, L"old@example.invalid");
    ShowRooms(ManyRooms(2));
    ASSERT_TRUE(Tap(L"SelectRoom_AddRoom_Button"));
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomName).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::RoomEmail).IsEmpty());
}

// ----- Join a meeting ---------------------------------------------------------------------------

class JoinPageTest : public MainRoadTest {
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        RunPumps(20);
        m_page = dynamic_cast<JoinMeeting*>(HostSubPage(HomeSubPage::JoinMeeting));
        ASSERT_NE(m_page, nullptr);
    }
    // Borrowed from the main page, so it is never deleted here. It stays null if the sub-page
    // could not be hosted, and SetUp then stops the test.
    JoinMeeting* m_page = nullptr;
};

TEST_F(JoinPageTest, TypedNumbersAndLinkNames)
{
    EXPECT_FALSE(Shown(L"JoinMeeting_JoinHistory_Button"));
    EXPECT_FALSE(Shown(L"JoinMeeting_PlaceHolder_Control"));
    TypeText(L"1234567890");
    EXPECT_EQ(TextOf(L"JoinMeeting_MeetingNumber_Label"), L"123-456-7890");
    // The 1 makes eleven digits, which is the limit, and the 2 is dropped. The digit buttons are
    // disabled from then on.
    TypeText(L"12");
    EXPECT_EQ(m_page->GetJoinText(), L"12345678901");
    EXPECT_FALSE(EnabledOf(L"JoinMeeting_Zero_Button"));
    // Eleven backspaces remove exactly the eleven digits, and with nothing left Delete is
    // disabled.
    TypeText(std::wstring(11, L'\b'));
    EXPECT_FALSE(EnabledOf(L"JoinMeeting_Delete_Button"));
    // The leading dot is refused because a link name has to begin with a letter. The capitals are
    // stored as small letters.
    TypeText(L".Dana.Reyes7");
    EXPECT_EQ(m_page->GetJoinText(), L"dana.reyes7");
    EXPECT_TRUE(m_page->IsJoinEnabled());
    // These are 42 letters after the 11 characters already there. Only 29 of them fit before the
    // limit of 40.
    TypeText(L"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop");
    EXPECT_EQ(m_page->GetJoinText().size(), 40u);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the label begins with the dots.
    EXPECT_EQ(TextOf(L"JoinMeeting_MeetingNumber_Label").rfind(L"...", 0), 0u);
    EXPECT_FALSE(EnabledOf(L"JoinMeeting_One_Button"));
    SavePicture("mainroad_join_long_link_name");

    // Nothing is typed while the meeting-password dialog is open
    DialogFactory::GetInstance()->ShowDialog(DialogType::MeetingPassword, {.closeCurrent = true, .force = true}, {});
    Settle();
    TypeText(L"\b");
    EXPECT_EQ(m_page->GetJoinText().size(), 40u);
    DialogFactory::GetInstance()->CloseDialog(DialogType::MeetingPassword);
}

TEST_F(JoinPageTest, EnterJoinsALinkNameUnformatted)
{
    TypeText(L"Dana.Reyes");
    // Enter arrives both as a key press and as a character, the pair a real keyboard produces.
    PressKey(VK_RETURN);
    TypeText(L"\r");
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_MeetingNumberLastInput)), L"dana.reyes");
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
}

TEST_F(JoinPageTest, SignedOutRoomEmptiesTheNumber)
{
    Tap(L"JoinMeeting_Four_Button");
    Tap(L"JoinMeeting_Two_Button");
    // Each button writes the number to the store at once, so the value follows the taps without
    // any join.
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_MeetingNumberLastInput)), L"42");
    Tap(L"JoinMeeting_Delete_Button");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_MeetingNumberLastInput)), L"4");
    Dispatch(QBTNotificationId::RoomSignedOut);
    EXPECT_EQ(TextOf(L"JoinMeeting_MeetingNumber_Label"), L"");
}

TEST_F(JoinPageTest, HistoryPopUpOnItsOwnWindowJoinsTheChosenMeeting)
{
    Store()->SetBoolValue(false, K::Key_IsPairedWithRoom);
    // The latest entry comes first in the list: dana.reyes takes row 0 and the number added before
    // it row 1, which is the row chosen below.
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(std::string("81234567890"));
    QBTRecentJoin::GetInstance()->UpdateRecentJoin(std::string("dana.reyes"));
    // This notification makes the page look at its history again, and the button appears now that
    // there are entries.
    Dispatch(QBTNotificationId::WaitingForHost);
    ASSERT_TRUE(Shown(L"JoinMeeting_JoinHistory_Button"));
    SavePicture("mainroad_join_with_history");

    // The pop-up runs its own loop: a task posted before the tap runs inside that loop, looks at
    // the pop-up and chooses its second row (a pop-up still open then is closed, so the loop ends).
    bool sawPopup = false;
    DuiLib::CControlUI* button = Find(L"JoinMeeting_JoinHistory_Button");
    ASSERT_NE(button, nullptr);
    win::MessageLoop::Current()->PostTask([&] {
        QBTRecentHistoryListView* popup = m_page->GetHistoryPopup();
        // With no pop-up to look at, sawPopup stays false and the check after the loop reports it.
        if (!popup || !popup->IsTracking())
            return;
        if (popup->GetList() && popup->GetList()->GetCount() == 2) {
            sawPopup = true;
            // A paint manager of its own shows that the pop-up is a separate window and not a part
            // of the main one.
            EXPECT_NE(popup->GetList()->GetManager(), Window()->GetPaintManager());
            SavePicture("mainroad_join_history_popup");
            // The row's own tap (tested with the pop-up itself): its selection and "itemclick".
            DuiLib::CListUI* list = popup->GetList();
            list->SelectItem(1, false, false);
            list->GetManager()->SendNotify(list->GetItemAt(1), DuiLib::DUI_MSGTYPE_ITEMCLICK);
        }
        if (popup->IsTracking())
            popup->Hide();
    });
    // This call returns only when the pop-up's loop has ended. The task may therefore refer to the
    // locals of this test.
    Window()->GetPaintManager()->SendNotify(button, DuiLib::DUI_MSGTYPE_CLICK);
    Settle();
    EXPECT_TRUE(sawPopup);
    EXPECT_EQ(m_page->GetJoinText(), L"81234567890");
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
}

// ----- Sign-in entrance -------------------------------------------------------------------------

TEST_F(MainRoadTest, SignInEntranceHidesTheTestMeetingAndOpensTheSignInPage)
{
    RunPumps(20);
    ASSERT_NE(HostSubPage(HomeSubPage::LoginEntrance), nullptr);
    EXPECT_EQ(TextOf(L"LoginEntrance_Welcome_Label"), MainRoadPagesRes(str::kWelcomeSignInToUseThis));
    EXPECT_FALSE(Shown(L"LoginEntrance_StartTestMeeting_Button"));
    ASSERT_TRUE(Tap(L"LoginEntrance_SignIn_Button"));
    EXPECT_EQ(CurrentPage(), PageType::LoginWithEmail);
    // The page was opened without a message to show, unlike in the test of the error parameter.
    EXPECT_FALSE(Shown(L"Login_InvalidInfo_Label"));
}

} // namespace
