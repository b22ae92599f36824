// What a sign-in keeps and what a sign-out forgets: the typed password stays in memory until
// sign-out, so a reconnect whose token is no longer taken signs in with it; the call-out
// histories an account owns go with it, the cloud PBX's stay.

#include "core/login/LoginTestEnv.h"

#include "core/PageType.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "support/TempHome.h"

#include <functional>

namespace K = QBTKeyConstants;

namespace {

constexpr const wchar_t* kPassword = L"typed-pass-4711";

class SignInKeysTest : public LoginTestEnv {
protected:
    void TearDown() override
    {
        LoginTestEnv::TearDown();
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
    }

    static LoginInfo Record()
    {
        LoginInfo info;
        info.roomAddress = "boardroom@example.invalid";
        info.roomAppAddress = "10.0.0.7";
        info.roomKey = "room-key";
        info.refreshToken = "token-1";
        info.roomName = "Boardroom";
        info.controllerOnly = true;
        return info;
    }

    // The account signs in by e-mail, gets its rooms, and the chosen room signs in.
    void SignInByEmail()
    {
        Store()->SetStringValue(K::Key_WorkEmail, L"admin@example.invalid");
        Store()->SetStringValue(K::Key_Password, kPassword);
        ASSERT_TRUE(Controller()->LoginWithEmail());
        sink->myReceiveRoomList({RoomListEntry{"", "boardroom@example.invalid", "Boardroom"}}, L"token-0", 0);
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        ASSERT_TRUE(Controller()->LoginWithRefreshToken(false));
        const LoginInfo info = Record();
        sink->myWebLoginFinish(0, &info);
    }

    [[nodiscard]] static std::string FilesText()
    {
        QBTLocalDataUtils* files = QBTLocalDataUtils::GetInstance();
        return TempHome::ReadFile(Bsx::WideToUtf8(files->GetConfigFilePath(Bsx::CStringT(K::kLocalDBFileName)))) +
               TempHome::ReadFile(Bsx::WideToUtf8(files->GetConfigFilePath(Bsx::CStringT(K::kSettingsFileName))));
    }
};

TEST_F(SignInKeysTest, TheTypedPasswordStaysInMemoryOnlyUntilSignOut)
{
    SignInByEmail();
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_Password)), kPassword);
    EXPECT_EQ(FilesText().find(Bsx::WideToUtf8(kPassword)), std::string::npos) << "never on disk";

    Controller()->Logout();
    EXPECT_TRUE(Store()->GetStringValue(K::Key_Password).IsEmpty());
}

TEST_F(SignInKeysTest, AReconnectWhoseTokenIsRevokedSignsInWithThePassword)
{
    SignInByEmail();
    service.Clear();
    // The service no longer takes the room's token: the SDK refuses the request.
    service.SetReturn("LoginWithRefreshToken", false);
    EXPECT_TRUE(Controller()->ReconnectToRoom());
    EXPECT_EQ(service.CountOf("LoginWithRefreshToken"), 1u);
    const std::vector<RecordedCall> signIns = service.CallsNamed("LoginWithEmail");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(*signIns[0].Value<std::wstring>(0), L"admin@example.invalid");
    EXPECT_EQ(*signIns[0].Value<std::wstring>(1), kPassword);
}

TEST_F(SignInKeysTest, AReconnectAfterSignOutHasNoPasswordToUse)
{
    SignInByEmail();
    Controller()->Logout();
    service.Clear();
    service.SetReturn("LoginWithRefreshToken", false);
    Store()->SetIntValue(1, K::Key_LoginType);
    EXPECT_FALSE(Controller()->ReconnectToRoom());
    EXPECT_EQ(service.CountOf("LoginWithEmail"), 0u);
}

// Kinds 1 (phone) and 2 (SIP) belong to the account; kind 3 (cloud PBX) to the room.
TEST_F(SignInKeysTest, SignOutsAndNoHistorySignInsKeepTheCloudPbxHistory)
{
    const struct {
        const char* name;
        std::function<void(QBTAppEvent*)> act;
    } cases[] = {
        {"standalone sign-out", [](QBTAppEvent*) { QBTController::GetInstance()->Logout(); }},
        {"room-hosted sign-out",
         [](QBTAppEvent*) {
             QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IPC_IsSupportIPC);
             QBTController::GetInstance()->Logout();
             QBTAppData::GetInstance()->RemoveBoolValue(K::Key_IPC_IsSupportIPC);
         }},
        {"sign-in with history disabled",
         [](QBTAppEvent* events) {
             LoginInfo info = Record();
             info.disableCallHistory = true;
             events->myWebLoginFinish(0, &info);
         }},
        {"sign-in of a panel-only room",
         [](QBTAppEvent* events) {
             LoginInfo info = Record();
             info.panelOnly = true;
             events->myWebLoginFinish(0, &info);
         }},
    };
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store()->SetLoginInfo(LoginInfo{}); // a signed-out record keeps no history
        for (int type : {1, 2, 3})
            ASSERT_TRUE(history->AddHistory(std::string("555010") + char('0' + type), type, 1700000000));
        c.act(sink);
        EXPECT_TRUE(history->GetHistory(1).empty());
        EXPECT_TRUE(history->GetHistory(2).empty());
        ASSERT_EQ(history->GetHistory(3).size(), 1u);
        EXPECT_EQ(std::wstring(history->GetHistory(3).front().number), L"5550103");
        history->ClearHistory(3);
    }
    // The settings page's own clearing takes every kind.
    Store()->SetLoginInfo(LoginInfo{});
    for (int type : {1, 2, 3})
        ASSERT_TRUE(history->AddHistory(std::string("555010") + char('0' + type), type, 1700000000));
    Controller()->ClearCallOutHistory();
    for (int type : {1, 2, 3})
        EXPECT_TRUE(history->GetHistory(type).empty()) << "type " << type;
}

} // namespace
