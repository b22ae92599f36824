// The main road as a person walks it, on the simulated room, by touches and keys only: the first
// run pairs the controller on the pairing-code page (a wrong code first), the paired room's
// sign-in entrance leads to the e-mail sign-in (a refused password first), the room selection
// (signed out once with its Sign Out, then a search) signs the chosen room in, the main page's tabs
// lead to the phone and the join pages, and a meeting is joined by number on the key pad. Each
// page leaves a picture in the build tree.

#include "MainRoadFixture.h"

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "strings/StringIds.h"
#include "support/LogCapture.h"
#include "ui/framework/DialogFactory.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <filesystem>
#include <fstream>

namespace {

namespace K = QBTKeyConstants;

std::wstring Res(unsigned int id)
{
    return std::wstring(QBTAppUtils::LoadStringFromRes(id));
}

TEST_F(MainRoadTest, PairSignInChooseARoomAndJoinByNumber)
{
    LogCapture log("mainroad_e2e");
    // ----- First run: the pairing-code page with the on-screen keyboard up
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    ASSERT_TRUE(Shown(L"Keyboard_Key_q"));
    SavePicture("mainroad_e2e_01_pairing_empty");

    // A wrong code: refused on the page, the code stays in the cells, Retry offered
    TapKeys(L"abcdef");
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_EQ(TextOf(L"ParingCode_WrongCode_Label"), Res(str::kThisPairingCodeIsNotCorrect));
    EXPECT_TRUE(Shown(L"ParingCode_Retry_Button"));
    EXPECT_EQ(TextOf(L"ParingCode_SixKey_Label"), L"F");
    SavePicture("mainroad_e2e_02_pairing_refused");

    // The right code: the cells bring the keyboard back; a new letter starts a new code
    ASSERT_TRUE(Tap(L"ParingCode_ShowKeyBoard_Horizontal"));
    TapKeys(L"kqzp");
    EXPECT_FALSE(Shown(L"ParingCode_WrongCode_Label"));
    EXPECT_EQ(TextOf(L"ParingCode_OneKey_Label"), L"K");
    EXPECT_EQ(TextOf(L"ParingCode_FiveKey_Label"), L"");
    SavePicture("mainroad_e2e_03_pairing_typing");
    TapKeys(L"rm");
    RunPumps(60);
    bool joinOnly = false;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_IsJoinOnlyMode, joinOnly) && joinOnly);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);

    // ----- The paired room's main page offers the sign-in entrance on its first tab
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    Settle();
    ASSERT_TRUE(Shown(L"LoginEntrance_SignIn_Button"));
    EXPECT_FALSE(Shown(L"LoginEntrance_StartTestMeeting_Button"));
    SavePicture("mainroad_e2e_04_sign_in_entrance");
    ASSERT_TRUE(Tap(L"LoginEntrance_SignIn_Button"));
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_FALSE(EnabledOf(L"Login_SignIn_Button"));

    // A refused password: the page stays, shows why, the password is emptied
    ASSERT_TRUE(Tap(L"Login_UserName_Edit"));
    TypeText(L"room-admin@example.invalid");
    ASSERT_TRUE(Tap(L"Login_Password_Edit"));
    TypeText(L"not-the-password");
    EXPECT_TRUE(EnabledOf(L"Login_SignIn_Button"));
    SavePicture("mainroad_e2e_05_sign_in_filled");
    ASSERT_TRUE(Tap(L"Login_SignIn_Button"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_EQ(TextOf(L"Login_InvalidInfo_Label"), Res(str::kTheEMailAddressOrThe));
    EXPECT_EQ(TextOf(L"Login_Password_Edit"), L"");
    EXPECT_EQ(TextOf(L"Login_UserName_Edit"), L"room-admin@example.invalid");
    SavePicture("mainroad_e2e_06_sign_in_refused");

    // The right one, then Enter
    ASSERT_TRUE(Tap(L"Login_Password_Edit"));
    TypeText(L"sim-test-password");
    EXPECT_FALSE(Shown(L"Login_InvalidInfo_Label"));
    PressKey(VK_RETURN);
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SelectRoom);
    // The typed password stays in memory for a reconnect, and on no disk.
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_Password)), L"sim-test-password");
    SavePicture("mainroad_e2e_07_room_selection");

    // Sign Out (no lock passcode before a room is chosen) goes back to the e-mail sign-in
    ASSERT_TRUE(Tap(L"SelectRoom_SignOut_Button"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    ASSERT_NO_FATAL_FAILURE(SignInOnThePage());
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SelectRoom);

    // The room is chosen with a tap on its row
    ASSERT_NO_FATAL_FAILURE(TapFirstRoomRow());
    RunPumps(80);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), L"boardroom@example.invalid");
    EXPECT_EQ(CurrentPage(), PageType::MainPage);

    // ----- The phone tab, then join by number on the key pad of the join tab
    ASSERT_TRUE(Tap(L"MainPage_Phone_Button"));
    Settle();
    EXPECT_TRUE(Shown(L"Phone_One_Button"));
    EXPECT_FALSE(Shown(L"JoinMeeting_Join_Button"));
    SavePicture("mainroad_e2e_08_phone_tab");
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    Settle();
    EXPECT_FALSE(Shown(L"Phone_One_Button"));
    EXPECT_FALSE(EnabledOf(L"JoinMeeting_Join_Button"));
    SavePicture("mainroad_e2e_09_join_empty");
    for (const wchar_t* key :
         {L"Eight", L"One", L"Two", L"Three", L"Four", L"Five", L"Six", L"Seven", L"Eight", L"Nine", L"Zero"})
        ASSERT_TRUE(Tap(std::wstring(L"JoinMeeting_") + key + L"_Button"));
    EXPECT_EQ(TextOf(L"JoinMeeting_MeetingNumber_Label"), L"812-3456-7890");
    EXPECT_TRUE(EnabledOf(L"JoinMeeting_Join_Button"));
    EXPECT_FALSE(EnabledOf(L"JoinMeeting_One_Button"));
    SavePicture("mainroad_e2e_10_join_number");
    ASSERT_TRUE(Tap(L"JoinMeeting_Join_Button"));
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    RunPumps(80);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), 7);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);

    // The room selection asks ahead for the set-up pages' calendars: asked before a room is
    // chosen, the account's calendars come, not a failure.
    EXPECT_EQ(log.Text().find("get calendar list failed"), std::string::npos);
}

// A settings folder that takes no writes (here a file stands where the folder belongs, which no
// user, root included, can write into): the screen says so once, with the folder; the room signs
// in and stays signed in on what the program holds in memory.
TEST_F(MainRoadTest, AFolderThatTakesNoWritesIsSaidOnceAndSignsNothingOut)
{
    const std::string folder = Bsx::WideToUtf8(QBTLocalDataUtils::GetInstance()->GetDataFolder());
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    ASSERT_TRUE(Tap(L"ParingCode_SignIn_Button"));
    ASSERT_NO_FATAL_FAILURE(SignInOnThePage());
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SelectRoom);
    // The account's token could not be kept: said with the folder.
    ASSERT_TRUE(Shown(L"NormalTipsPage_Tips_Label"));
    const std::wstring tip = TextOf(L"NormalTipsPage_Tips_Label");
    EXPECT_NE(tip.find(Bsx::Utf8ToWide(folder)), std::wstring::npos) << Bsx::WideToUtf8(tip);
    SavePicture("mainroad_settings_cannot_be_saved");
    AdvanceMs(7000);
    RunPumps(4);
    EXPECT_FALSE(Shown(L"NormalTipsPage_Tips_Label"));

    // The room signs in all the same; its own writes fail too and say nothing more.
    ASSERT_NO_FATAL_FAILURE(TapFirstRoomRow());
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_FALSE(Shown(L"NormalTipsPage_Tips_Label")) << "said once";
    // The working mode set stays in memory.
    EXPECT_FALSE(Store()->SetWorkMode(1));
    Settle();
    EXPECT_FALSE(Shown(L"NormalTipsPage_Tips_Label"));
    EXPECT_EQ(Store()->GetWorkMode(), 1);

    // An hour on the room's clock (its bookings come up meanwhile): still signed in.
    for (int i = 0; i < 60; ++i) {
        AdvanceMs(60 * 1000);
        RunPumps(4);
    }
    EXPECT_GE(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kRoomConnected);
    EXPECT_NE(CurrentPage(), PageType::PairingCode);
    EXPECT_NE(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_FALSE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), L"boardroom@example.invalid");
}

} // namespace
