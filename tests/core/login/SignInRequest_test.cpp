/*
 * Checks what the controller sends when signing in, connecting to a room and signing out. The
 * tests put addresses, tokens and flags into the store, call the controller, then compare the
 * recorded service calls, pages and dialogs. The flag Key_IPC_IsSupportIPC switches between a
 * standalone and a hosted program, which changes the first page, the address used and where a
 * sign-out ends. A waiting dialog belongs to a request that was really sent, so several tests
 * count both together. The last test shuts the controller down and starts it again to see what was
 * saved.
 */
#include "core/login/LoginTestEnv.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "services/store/history/QBTRecentJoin.h"
#include <optional>

namespace K = QBTKeyConstants;

namespace {

class SignInRequestTest : public LoginTestEnv {};

TEST_F(SignInRequestTest, EmailSignInShowsOneBoundedDialogOnlyWhenSent)
{
    Store()->SetStringValue(K::Key_WorkEmail, L"admin@example.invalid");
    Store()->SetStringValue(K::Key_Password, L"secret");
    EXPECT_TRUE(Controller()->LoginWithEmail());
    ASSERT_EQ(ui.waiting.size(), 1u);
    EXPECT_EQ(ui.waiting[0].seconds, QBTController::kConnectingTimeoutSeconds);
    EXPECT_EQ(Store()->GetIntValue(K::Key_LoginType), 1);

    // Refused by the SDK: no answer will come, so no dialog waits for one.
    ui = UiRecord{};
    service.SetReturn("LoginWithEmail", false);
    EXPECT_FALSE(Controller()->LoginWithEmail());
    EXPECT_TRUE(ui.waiting.empty());
}

// Without a password the e-mail sign-in turns into a token sign-in for the stored room. The dialog
// count of one makes sure that the two paths don't both open a dialog.
TEST_F(SignInRequestTest, EmailSignInWithoutPasswordUsesTheTokenAndOneDialog)
{
    Store()->SetStringValue(K::Key_WorkEmail, L"admin@example.invalid");
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    EXPECT_TRUE(Controller()->LoginWithEmail());
    EXPECT_EQ(service.CountOf("LoginWithRefreshToken"), 1u);
    EXPECT_EQ(service.CountOf("LoginWithEmail"), 0u);
    EXPECT_EQ(ui.waiting.size(), 1u);
}

TEST_F(SignInRequestTest, EmailSignInWithoutAddressSendsNothing)
{
    // A password alone is not enough; without the address the call returns false before a request
    // or a dialog.
    Store()->SetStringValue(K::Key_Password, L"secret");
    EXPECT_FALSE(Controller()->LoginWithEmail());
    EXPECT_EQ(service.CountOf("LoginWithEmail"), 0u);
    EXPECT_TRUE(ui.waiting.empty());
}

TEST_F(SignInRequestTest, AutoLoginFallsBackToTheFirstPage)
{
    // Nothing is saved, so neither call can sign in. The first opens the pairing page; the second,
    // with the hosted flag set, opens the e-mail page.
    EXPECT_FALSE(Controller()->AutoLogin());
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    EXPECT_FALSE(Controller()->AutoLogin());
    EXPECT_EQ(ui.PageTypes(), (std::vector<PageType>{PageType::PairingCode, PageType::LoginWithEmail}));
}

TEST_F(SignInRequestTest, ConnectPrefersTheSignInAddress)
{
    Store()->SetStringValue(K::Key_IPC_QBAddress, L"10.0.0.9");
    Controller()->StartConnectToRoom();
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 0u) << "the IPC address counts only when hosted";
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::ConnectZeradFailed});

    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Controller()->StartConnectToRoom();
    ASSERT_EQ(service.CountOf("StartConnectToRoom"), 1u);
    EXPECT_EQ(*service.CallsNamed("StartConnectToRoom")[0].Value<std::wstring>(0), L"10.0.0.9");

    // The hosted flag and the IPC address are still set, so this shows that the room application's
    // address wins over them.
    Store()->SetRoomAppAddress("10.0.0.7");
    Controller()->StartConnectToRoom();
    EXPECT_EQ(*service.CallsNamed("StartConnectToRoom")[1].Value<std::wstring>(0), L"10.0.0.7");
    // Two entries for three attempts: the first one had no address and closed no passcode dialog.
    EXPECT_EQ(ui.closedDialogs, (std::vector<DialogType>{DialogType::ConfirmPasscode, DialogType::ConfirmPasscode}));
    for (const UiRecord::Waiting& w : ui.waiting)
        EXPECT_GT(w.seconds, 0);
}

TEST_F(SignInRequestTest, ConnectToRoomSendsKeyAndCapabilities)
{
    Store()->SetRoomAppAddress("10.0.0.7");
    Store()->SetRoomKey("room-key");
    Store()->SetRoomName("Boardroom");
    Controller()->ConnectToQB();
    ASSERT_EQ(service.CountOf("ConnectToQB"), 1u);
    const RecordedCall call = service.CallsNamed("ConnectToQB")[0];
    // No work mode is set yet and 1 is sent; after SetWorkMode(2) below the same argument is 2.
    EXPECT_EQ(*call.Value<int32_t>(0), 1);
    EXPECT_EQ(*call.Value<std::wstring>(3), L"room-key");
    // Starts as true so that the false must come from the store: a connection counts as unverified
    // when its request goes out.
    bool verified = true;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_ConnectionVerified, verified));
    EXPECT_FALSE(verified);

    // The scheduling panel passes no capability block.
    ASSERT_TRUE(Store()->SetWorkMode(2));
    Controller()->ConnectToQB();
    EXPECT_EQ(*service.CallsNamed("ConnectToQB")[1].Value<int32_t>(0), 2);
    const RecordedCall panelCall = service.CallsNamed("ConnectToQB")[1];
    const auto* block = panelCall.Value<std::optional<ConnectCapabilityBlock>>(5);
    // There are two levels to check: the pointer to the recorded argument, then the optional
    // inside it. An empty optional means that the argument was passed without a block.
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->has_value());
    const auto* controllerBlock = call.Value<std::optional<ConnectCapabilityBlock>>(5);
    ASSERT_TRUE(controllerBlock && controllerBlock->has_value());
    // One star is for the pointer and one for the optional; the index then picks an entry of the
    // block.
    EXPECT_EQ((**controllerBlock)[14], 0);
    EXPECT_EQ((**controllerBlock)[0], 1);
}

TEST_F(SignInRequestTest, StandaloneSignOutEndsOnThePairingPage)
{
    // Fills each place that the sign-out must empty: the token in memory and in storage, the room
    // address, the work mode and the kicked-out reason.
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    ASSERT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L"tok"));
    ASSERT_TRUE(Store()->SetWorkMode(1));
    Store()->SetRoomAppAddress("10.0.0.7");
    Store()->SetIntValue(2, K::Key_KickedOutBy);
    Controller()->LogoutFromRoomList(); // no lock passcode: at once
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::PairingCode});
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).empty());
    // Checked apart from the token in memory, because a saved token left behind could sign the
    // room in again at the next start.
    EXPECT_TRUE(Store()->RestoreToken(K::kRefreshTokenDBKey).empty());
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::RoomEmail).empty());
    EXPECT_EQ(Store()->GetWorkMode(), 0);
    EXPECT_EQ(Store()->GetIntValue(K::Key_KickedOutBy), -1);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 1u);
    EXPECT_EQ(service.CountOf("DeleteDevice"), 1u);
    EXPECT_EQ(CallState(), QBTCallState::kSignedOut);
}

TEST_F(SignInRequestTest, HostedSignOutEndsInJoinOnlyMode)
{
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Store()->SetStringValue(K::Key_IPC_QBToken, L"ipc-token");
    Store()->SetRoomAppAddress("10.0.0.7");
    Controller()->Logout();
    // Notification 55 is looked for below, so posted work has to run first.
    Settle();
    // A hosted program goes to the main page, still paired and limited to joining, and its device
    // is not deleted. The standalone sign-out above goes to the pairing page and does delete it.
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::MainPage});
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_TRUE(Flag(K::Key_IsPairedWithRoom));
    EXPECT_EQ(service.CountOf("SignOutQB"), 1u);
    EXPECT_EQ(service.CountOf("SetRoomToken"), 1u);
    EXPECT_EQ(service.CountOf("DeleteDevice"), 0u);
    const auto ids = notifications.Ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 55u), ids.end());
}

TEST_F(SignInRequestTest, SignOutFromRoomListAsksForTheLockPasscode)
{
    LoginInfo info;
    // With a lock passcode set, the call stops at the dialog, and no page changes until the
    // passcode has been confirmed.
    info.roomLockPasscode = "1234";
    Store()->SetLoginInfo(info);
    Controller()->LogoutFromRoomList();
    EXPECT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::ConfirmPasscode});
    EXPECT_EQ(Store()->GetIntValue(K::Key_DialogActionType), 0);
    EXPECT_TRUE(ui.pages.empty());
}

TEST_F(SignInRequestTest, PassLoginTokenNeedsAToken)
{
    // Without a token the call sends nothing; with one it passes the token on and sets the flag
    // checked below.
    Controller()->PassLoginToken();
    EXPECT_EQ(service.CountOf("PassLoginToken"), 0u);
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Controller()->PassLoginToken();
    EXPECT_EQ(service.CountOf("PassLoginToken"), 1u);
    EXPECT_TRUE(Flag(K::Key_LoginFromQBT));
}

// Sign in, end the program, start it again: it signs in with the token it saved.
TEST_F(SignInRequestTest, SignInIsKeptAcrossARestart)
{
    LoginInfo info;
    info.roomAddress = "boardroom@example.invalid";
    // This token arrives with the sign-in answer, and it is the one that must be found again after
    // the restart.
    info.refreshToken = "kept-token";
    info.controllerOnly = true;
    sink->myWebLoginFinish(0, &info);

    // The program ends: the controller's shutdown deletes the store and its helpers.
    Controller()->Uninit();
    QBTRecentJoin::DestroyInstance();
    // Cleared so that the single token sign-in counted below belongs to the second start.
    service.Clear();

    // And starts again.
    Controller()->Init();
    // The store was deleted at shutdown, so the token can only have come back from what was saved.
    EXPECT_EQ(Store()->GetStringValue(K::VexaRefreshToken), L"kept-token");
    EXPECT_TRUE(Controller()->AutoLogin());
    const auto calls = service.CallsNamed("LoginWithRefreshToken");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(*calls[0].Value<std::wstring>(0), L"kept-token");
    EXPECT_EQ(*calls[0].Value<std::wstring>(1), L"boardroom@example.invalid");
}

} // namespace
