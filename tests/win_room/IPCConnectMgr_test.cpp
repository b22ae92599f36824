// The IPC connection manager on the manual clock: link states, the quit rule, the senders and the
// handling of each message of the room application.

#include "InMemoryChannel.h"
#include "core/QBTNotificationIds.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "core/controller/ControllerTestEnv.h"
#include "ui/framework/IPCConnectMgr.h"
#include "win_room/InternalQBT/InternalQBTIPCMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace internal_qbt_ipc;
namespace K = QBTKeyConstants;

// Drives the connection manager without a second process: an in-memory channel records what is
// sent, a manual clock fires the timers, and hooks write the dialogs, sign-ins and quits asked for
// into lists. Tests call the manager's message handlers directly, as if the room application had
// sent something. The link is in state 0 after Start, reaches 1 with InitInfo and goes to 2 when
// the channel then fails. The manager, the application data and the notification centre are
// singletons, so the fixture makes a new manager for each test and puts its own overrides back
// afterwards.
class Counter : public INotifcationHandler {
public:
    explicit Counter(QBTNotificationId id) { CNotificationCenter::GetInstance()->RegisterNotification(id, this); }
    void OnNotification(QBTNotificationId, int, int) override { ++count; }
    int count = 0;
};

class IPCConnectMgrTest : public ControllerTestEnv {
protected:
    void SetUp() override
    {
        ControllerTestEnv::SetUp();
        QBTController::GetInstance()->Init();
        InternalQBTIPCClient::SetProcessIdForTesting(4242);
        IPCConnectMgr::DestroyInstance();
        manager = IPCConnectMgr::GetInstance();
        IPCConnectMgr::Hooks hooks;
        hooks.logoutToJoinOnlyMode = [this] { actions.push_back("LogoutToJoinOnlyMode"); };
        hooks.startConnectToRoom = [this] { actions.push_back("StartConnectToRoom"); };
        hooks.loginWithRefreshToken = [this](bool quiet) {
            actions.push_back(quiet ? "LoginWithRefreshToken(quiet)" : "LoginWithRefreshToken");
            return true;
        };
        // The flags are written as 1 or 0, so a call with true, false, 0 is recorded as
        // Connecting(1,0,0). The text is not recorded.
        hooks.showConnectingDialog = [this](const Bsx::CStringT&, bool a, bool b, int s) {
            actions.push_back("Connecting(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(s) +
                              ")");
        };
        hooks.postQuit = [this](int code) { quits.push_back(code); };
        manager->SetHooks(hooks);
        (void)CNotificationCenter::GetInstance()->CreateNotificationWindow(nullptr);
        QBTAppData::SetTouchMonitorQuery([] { return true; }); // room-hosted
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so the manager that may call them has to go before the
        // lists do.
        IPCConnectMgr::DestroyInstance();
        InternalQBTIPCClient::SetProcessIdForTesting(0);
        QBTAppData::SetTouchMonitorQuery({});
        CNotificationCenter::GetInstance()->Destroy();
        ControllerTestEnv::TearDown();
    }
    // Starts the link with a room application that answers at once.
    void Link()
    {
        // Set before Start, so the channel can connect at once. Start alone leaves the link in
        // state 0; it takes InitInfo to bring it to 1, which the senders need.
        link.serverGood = true;
        manager->Start();
        manager->OnInitInfo(L"room-token", L"device-1", 1, 0);
        // Drops the connecting dialog that InitInfo asked for, so a test sees only the actions
        // that follow.
        actions.clear();
    }

    InMemoryLink link;
    ScopedInMemoryChannel channel{link};
    IPCConnectMgr* manager{nullptr};
    std::vector<std::string> actions;
    std::vector<int> quits;
};

TEST_F(IPCConnectMgrTest, InitInfoLinksStoresTheRoomAndShowsTheConnectingDialog)
{
    manager->Start();
    EXPECT_EQ(manager->GetLinkState(), 0);
    EXPECT_EQ(manager->GetFailedTickCount(), 1);
    // Set beforehand so that its removal shows. GetBoolValue returns whether a value is stored and
    // puts the value itself in its second argument: afterwards the login flag is absent, while the
    // IoT flag is present and false.
    QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IPC_IsLogin);
    service.Clear();
    manager->OnInitInfo(L"room-token", L"device-1", 1, 0);
    QBTAppData* store = QBTAppData::GetInstance();
    EXPECT_EQ(manager->GetLinkState(), 1);
    EXPECT_EQ(manager->GetFailedTickCount(), 0);
    bool value = false;
    EXPECT_TRUE(store->GetBoolValue(K::Key_IPC_IsSupportIPC, value) && value);
    EXPECT_EQ(store->GetStringValue(K::Key_IPC_QBToken), L"room-token");
    EXPECT_EQ(store->GetStringValue(K::Key_IPC_DeivceId), L"device-1");
    EXPECT_EQ(store->GetStringValue(K::Key_IPC_QBAddress), L"tcp|pkg|rlb://127.0.0.1:9086");
    EXPECT_TRUE(store->GetBoolValue(K::Key_IPC_IsQBLogined, value) && value);
    EXPECT_TRUE(store->GetBoolValue(K::Key_IPC_IsIoTDevice, value) && !value);
    EXPECT_FALSE(store->GetBoolValue(K::Key_IPC_IsLogin, value));
    EXPECT_EQ(service.CallNames(), (std::vector<std::string>{"SetDeviceId", "SetRoomToken"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"Connecting(1,0,0)"}));
    // A second InitInfo overwrites and shows the dialog again.
    manager->OnInitInfo(L"token-2", L"device-2", 0, 1);
    EXPECT_EQ(store->GetStringValue(K::Key_IPC_QBToken), L"token-2");
    EXPECT_EQ(service.CountOf("SetRoomToken"), 2u);
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(IPCConnectMgrTest, KeepAlivesEvery3sWhileLinkedAndNoTimeOutWithoutThem)
{
    Link();
    // Keep-alives go out at 3, 6, 9 and 12 s: exactly four, so linking itself sends none.
    clock.AdvanceMs(3000 * 4);
    std::vector<int32_t> keepAlives(4, kKeepAliveId);
    EXPECT_EQ(link.SentIds(), keepAlives);
    // The room application sends nothing for a long time: the link stays up.
    clock.AdvanceMs(600000);
    EXPECT_EQ(manager->GetLinkState(), 1);
    EXPECT_TRUE(quits.empty());
}

// The quit rule: counted only while the service answers slot 18 true and the run is not standalone.
TEST_F(IPCConnectMgrTest, WithoutTheRoomApplicationTheProgramEndsAtTheFourthCountedTick)
{
    service.SetReturn("IsDomainLoginMode", true);
    manager->Start();
    // The count is 1 at Start and grows by one at 3, 6 and 9 s, which gives 4. The next tick, at
    // 12 s, finds the limit reached and quits with code 0.
    clock.AdvanceMs(9000);
    EXPECT_EQ(manager->GetFailedTickCount(), 4);
    EXPECT_TRUE(quits.empty());
    clock.AdvanceMs(3000);
    EXPECT_EQ(quits, (std::vector<int>{0}));
}

// Counting needs both halves: the service answering true and a room-hosted run. Each case takes
// away one of them. Through 120 s, that is 40 ticks, the count stays at its starting 1 and nothing
// quits.
TEST_F(IPCConnectMgrTest, WithoutTheCountingConditionNoNumberOfTicksEndsTheProgram)
{
    struct Case {
        const char* name;
        bool domainLogin;
        bool standalone;
    };
    for (const Case& c : {Case{"slot 18 false", false, false}, Case{"standalone", true, true}}) {
        SCOPED_TRACE(c.name);
        IPCConnectMgr::DestroyInstance();
        manager = IPCConnectMgr::GetInstance();
        IPCConnectMgr::Hooks hooks;
        hooks.postQuit = [this](int code) { quits.push_back(code); };
        manager->SetHooks(hooks);
        service.SetReturn("IsDomainLoginMode", c.domainLogin);
        QBTAppData::SetTouchMonitorQuery([c] { return !c.standalone; });
        manager->Start();
        clock.AdvanceMs(120000);
        EXPECT_TRUE(quits.empty());
        EXPECT_EQ(manager->GetFailedTickCount(), 1);
    }
}

TEST_F(IPCConnectMgrTest, ALinkThatCameUpStartsCountingAfreshWhenItDrops)
{
    service.SetReturn("IsDomainLoginMode", true);
    manager->Start();
    clock.AdvanceMs(6000); // two failed ticks: count 3
    link.serverGood = true;
    clock.AdvanceMs(3000); // this tick counts too (4, one short of the exit), then the client connects
    manager->OnInitInfo(L"t", L"d", 0, 0);
    EXPECT_EQ(manager->GetFailedTickCount(), 0);
    link.serverGood = false;
    link.listener->OnChannelError();
    clock.AdvanceMs(50);
    EXPECT_EQ(manager->GetLinkState(), 2);
    // InitInfo reset the count to 0, not to the 1 that Start gives, so four failed ticks bring it
    // to 4 without ending the program and the fifth one quits. On a first start the fourth tick
    // already quits.
    clock.AdvanceMs(3000 * 4);
    EXPECT_TRUE(quits.empty()) << "a brief outage after a link does not end the program";
    clock.AdvanceMs(3000);
    EXPECT_EQ(quits.size(), 1u);
}

// The link comes back to a room that is signed in and connected: nothing is waited for. A room
// that is not signed in waits as on the first link.
TEST_F(IPCConnectMgrTest, ALinkThatComesBackToAConnectedRoomShowsNoWaitingDialog)
{
    struct Case {
        const char* name;
        int state;
        bool waits;
    };
    for (const Case& c :
         {Case{"in a meeting", QBTCallState::kInMeeting, false},
          Case{"connected, no meeting", QBTCallState::kNoMeeting, false},
          Case{"room connected", QBTCallState::kRoomConnected, false},
          Case{"signed out", QBTCallState::kSignedOut, true}, Case{"signing in", QBTCallState::kReconnecting, true}}) {
        SCOPED_TRACE(c.name);
        Link();
        // Set after the first InitInfo and before the second: the state at the time of the second
        // decides whether the connecting dialog is shown. The room token is stored in either case.
        QBTStateMachine::GetInstance()->SetState(c.state);
        link.listener->OnChannelError();
        clock.AdvanceMs(50);
        ASSERT_EQ(manager->GetLinkState(), 2);
        manager->OnInitInfo(L"room-token", L"device-1", 1, 0);
        EXPECT_EQ(manager->GetLinkState(), 1);
        EXPECT_EQ(actions, c.waits ? std::vector<std::string>{"Connecting(1,0,0)"} : std::vector<std::string>{});
        EXPECT_EQ(QBTAppData::GetInstance()->GetStringValue(K::Key_IPC_QBToken), L"room-token");
        manager->Stop();
    }
    // The state machine is a singleton, so the last case's state would otherwise reach later
    // tests.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
}

// The hand-over's sign-in is marked as such, so that its refusal is told from a typed one.
TEST_F(IPCConnectMgrTest, LoginInfoWithKeyMarksTheSignInAsTheHandOver)
{
    Link();
    manager->OnLoginInfo(L"refresh-key", L"room@example.invalid", L"room-key");
    bool value = false;
    EXPECT_TRUE(QBTAppData::GetInstance()->GetBoolValue(K::Key_IPC_HandOverSignIn, value) && value);
}

// The channel is up in the first half, so it is the missing link state and not a transport failure
// that stops the senders: each returns false and nothing is put on the channel. After InitInfo
// each message goes out in the order called, and after a channel error SendExit refuses again.
TEST_F(IPCConnectMgrTest, SendersSendNothingWhileUnlinked)
{
    link.serverGood = true;
    manager->Start(); // channel up, but no InitInfo yet: state 0
    EXPECT_FALSE(manager->SendSignOut());
    EXPECT_FALSE(manager->SendExit());
    EXPECT_FALSE(manager->SendShutdown());
    EXPECT_FALSE(manager->SendReboot());
    EXPECT_FALSE(manager->SendRestart());
    EXPECT_FALSE(manager->SendRetryLogin());
    EXPECT_FALSE(IPCConnectMgr::SendProxyCredentials(manager, L"proxy", 8080, L"user", L"secret", 0));
    EXPECT_TRUE(link.sent.empty());
    manager->OnInitInfo(L"t", L"d", 0, 0);
    EXPECT_TRUE(manager->SendSignOut());
    EXPECT_TRUE(manager->SendExit());
    EXPECT_TRUE(manager->SendShutdown());
    EXPECT_TRUE(manager->SendReboot());
    EXPECT_TRUE(manager->SendRestart());
    EXPECT_TRUE(manager->SendRetryLogin());
    EXPECT_TRUE(IPCConnectMgr::SendProxyCredentials(manager, L"proxy", 8080, L"user", L"secret", 0));
    EXPECT_EQ(link.SentIds(), (std::vector<int32_t>{kSignOutId, kExitId, kShutdownId, kRebootId, kRestartId,
                                                    kRetryLoginId, kSendProxyInfoId}));
    manager->OnIPCChannelError();
    EXPECT_FALSE(manager->SendExit());
}

TEST_F(IPCConnectMgrTest, NetworkChangesDropRepeatsExceptType4)
{
    Counter changes(QBTNotificationId::NetworkChanged);
    struct Step {
        int32_t type;
        int dispatched; // total so far
        bool isLoginKept;
    };
    // Type 1 is dispatched and its repeat dropped, total 1; 4 is dispatched both times, total 3; 0
    // brings 4 and its repeat is dropped; 2 brings 5. Only type 0 keeps the login flag when
    // dispatched.
    const Step steps[] = {{1, 1, false}, {1, 1, false}, {4, 2, false}, {4, 3, false},
                          {0, 4, true},  {0, 4, true},  {2, 5, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.type);
        QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IPC_IsLogin);
        manager->OnNetworkChanged(step.type);
        EXPECT_EQ(changes.count, step.dispatched) << "dispatched at once, not posted";
        bool value = false;
        // A step is a repeat when the total has not grown since the step before, or since 0 for
        // the first. A dropped repeat leaves the login flag alone, so the flag is kept even where
        // the table says false: the second type 1 has total 1, as the first had.
        const bool repeat = step.dispatched == (&step == steps ? 0 : (&step - 1)->dispatched);
        EXPECT_EQ(QBTAppData::GetInstance()->GetBoolValue(K::Key_IPC_IsLogin, value), step.isLoginKept || repeat);
        EXPECT_EQ(QBTAppData::GetInstance()->GetIntValue(K::Key_NetworkChangeType), step.type);
    }
}

// An empty refresh key means no account sign-in: the handler asks for join-only mode first and for
// the room connection second. The login flag is set all the same, and the stored refresh token
// stays empty.
TEST_F(IPCConnectMgrTest, LoginInfoWithoutKeyConnectsToTheRoomInJoinOnlyMode)
{
    Link();
    manager->OnLoginInfo(L"", L"room@example.invalid", L"rk");
    EXPECT_EQ(actions, (std::vector<std::string>{"LogoutToJoinOnlyMode", "StartConnectToRoom"}));
    bool value = false;
    EXPECT_TRUE(QBTAppData::GetInstance()->GetBoolValue(K::Key_IPC_IsLogin, value) && value);
    EXPECT_TRUE(QBTAppData::GetInstance()->GetStringValue(K::VexaRefreshToken).IsEmpty());
}

// With a key the handler still asks for join-only mode first, then signs in, and not quietly. By
// the end join-only mode is stored as off and the settings are locked. Key and address are written
// to the application data and to the local database as well.
TEST_F(IPCConnectMgrTest, LoginInfoWithKeyStoresItAndSignsIn)
{
    Link();
    service.Clear();
    manager->OnLoginInfo(L"refresh-key", L"room@example.invalid", L"room-key");
    EXPECT_EQ(actions, (std::vector<std::string>{"LogoutToJoinOnlyMode", "LoginWithRefreshToken"}));
    QBTAppData* store = QBTAppData::GetInstance();
    EXPECT_EQ(store->GetStringValue(K::VexaRefreshToken), L"refresh-key");
    EXPECT_EQ(store->GetStringValue(K::RoomEmail), L"room@example.invalid");
    EXPECT_EQ(store->GetLoginInfo().roomKey, "room-key");
    EXPECT_EQ(store->GetValueFromLocalDB(K::RoomEmail), L"room@example.invalid");
    EXPECT_EQ(store->GetValueFromLocalDB(K::kRefreshTokenDBKey), L"refresh-key");
    bool value = true;
    EXPECT_TRUE(store->GetBoolValue(K::Key_IsJoinOnlyMode, value) && !value);
    EXPECT_TRUE(store->GetBoolValue(K::LockSetting, value) && value);
    const auto tokens = service.CallsNamed("SetRoomToken");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].args[0], "\"\"") << "the room token is withdrawn";
}

TEST_F(IPCConnectMgrTest, LoginInfoWithKeyWhileTheNetworkTypeIs4OnlyClearsTheNoNetworkState)
{
    Link();
    // Type 4 holds back the sign-in: the handler stores the key, sets the type to 0 and sends one
    // network notification, but does not call the sign-in hook.
    manager->OnNetworkChanged(4);
    // Created after the change to type 4, so it counts only the notification that OnLoginInfo
    // causes.
    Counter changes(QBTNotificationId::NetworkChanged);
    manager->OnLoginInfo(L"refresh-key", L"room@example.invalid", L"rk");
    EXPECT_EQ(actions, (std::vector<std::string>{"LogoutToJoinOnlyMode"})) << "no sign-in";
    EXPECT_EQ(QBTAppData::GetInstance()->GetIntValue(K::Key_NetworkChangeType), 0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(QBTAppData::GetInstance()->GetStringValue(K::VexaRefreshToken), L"refresh-key");
}

TEST_F(IPCConnectMgrTest, ExitRestartSignOutProxyEmailAndDeviceId)
{
    Link();
    Counter proxy(QBTNotificationId::ProxyAuthNeeded);
    Counter signOut(QBTNotificationId::RoomAppSignedOut);
    Counter email(QBTNotificationId::UrlSchemeEmail);
    manager->OnConfirmExit();
    manager->OnConfirmRestart();
    EXPECT_EQ(quits, (std::vector<int>{0, 0}));
    manager->OnNeedProxyAuth(L"proxy.example.invalid", 3128);
    manager->OnSignOut();
    manager->OnURLActionEmail(L"");
    manager->OnURLActionEmail(L"someone@example.invalid");
    // Drops the calls made so far, so the list checked below shows that a new device id makes one
    // call to the service.
    service.Clear();
    manager->OnUpdateDeviceId(L"device-9");
    // Lets the message loop deliver what the handlers posted before the counters are read; the
    // network change needs no such step.
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(proxy.count, 1);
    EXPECT_EQ(signOut.count, 1);
    EXPECT_EQ(email.count, 1) << "an empty address is ignored";
    QBTAppData* store = QBTAppData::GetInstance();
    EXPECT_EQ(store->GetStringValue(K::Key_ProxyHost), L"proxy.example.invalid");
    EXPECT_EQ(store->GetIntValue(K::Key_ProxyPort), 3128);
    EXPECT_EQ(store->GetStringValue(K::Key_UrlScheme_Email), L"someone@example.invalid");
    EXPECT_EQ(store->GetStringValue(K::Key_IPC_DeivceId), L"device-9");
    EXPECT_EQ(service.CallNames(), (std::vector<std::string>{"SetDeviceId"}));
}

} // namespace
