/*
 * Keeps the link to the room application and turns its messages into program state. The client
 * reports to the manager as its sink; the handlers write what arrives into the QBTAppData store,
 * then notify the rest of the program or call a hook. m_linkState steers the timer: in state 1 a
 * tick sends a keep-alive, in states 0 and 2 it starts the client again. OnInitInfo sets state 1
 * and OnIPCChannelError sets state 2. Outgoing requests go to the client only while IsLinked
 * holds.
 */
#include "ui/framework/IPCConnectMgr.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/store/history/QBTRecentJoin.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"

#include <memory>

namespace {

// The one type OnNetworkChanged lets through twice in a row. Found in the store by OnLoginInfo, it
// leads to a network-change notice in place of a sign-in.
constexpr int32_t kNetworkTypeRepeated = 4;

std::unique_ptr<IPCConnectMgr>& Instance()
{
    static std::unique_ptr<IPCConnectMgr> instance;
    return instance;
}

void Log(int level, const char* text)
{
    QBT_LOG(level) << "[WinQBT]" << text;
}

} // namespace

IPCConnectMgr* IPCConnectMgr::GetInstance()
{
    // Made on demand, so a call after DestroyInstance builds a fresh manager with default hooks.
    // Code that must not create one asks HasInstance first.
    if (!Instance())
        Instance().reset(new IPCConnectMgr());
    return Instance().get();
}

void IPCConnectMgr::DestroyInstance()
{
    // Runs the destructor, which ends the timer and stops the client. Pointers taken from
    // GetInstance before this are no longer valid.
    Instance().reset();
}

bool IPCConnectMgr::HasInstance()
{
    return Instance() != nullptr;
}

IPCConnectMgr::IPCConnectMgr() : m_hooks(DefaultHooks())
{
    m_client.SetSink(this);
}

IPCConnectMgr::~IPCConnectMgr()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_client.Stop();
}

IPCConnectMgr::Hooks IPCConnectMgr::DefaultHooks()
{
    Hooks hooks;
    hooks.logoutToJoinOnlyMode = [] { QBTController::GetInstance()->LogoutToJoinOnlyMode(); };
    hooks.startConnectToRoom = [] { FrameworkServices::StartConnectToRoom(); };
    hooks.loginWithRefreshToken = [](bool quiet) { return QBTController::GetInstance()->LoginWithRefreshToken(quiet); };
    hooks.showConnectingDialog = [](const Bsx::CStringT& text, bool flag1, bool flag2, int seconds) {
        DialogFactory::GetInstance()->ShowConnectingDialog(text, {.animationOnly = flag1, .transparent = flag2},
                                                           seconds);
    };
    hooks.postQuit = [](int code) { FrameworkServices::PostQuit(code); };
    return hooks;
}

// Empty hooks are filled from the defaults, so the handlers can call any hook without testing it.
// A caller that sets only postQuit keeps the default for the other four.
void IPCConnectMgr::SetHooks(Hooks hooks)
{
    const Hooks defaults = DefaultHooks();
    m_hooks = std::move(hooks);
    if (!m_hooks.logoutToJoinOnlyMode)
        m_hooks.logoutToJoinOnlyMode = defaults.logoutToJoinOnlyMode;
    if (!m_hooks.startConnectToRoom)
        m_hooks.startConnectToRoom = defaults.startConnectToRoom;
    if (!m_hooks.loginWithRefreshToken)
        m_hooks.loginWithRefreshToken = defaults.loginWithRefreshToken;
    if (!m_hooks.showConnectingDialog)
        m_hooks.showConnectingDialog = defaults.showConnectingDialog;
    if (!m_hooks.postQuit)
        m_hooks.postQuit = defaults.postQuit;
}

void IPCConnectMgr::Post(QBTNotificationId id)
{
    CNotificationCenter::GetInstance()->PostNotification(id, 0, 0);
}

void IPCConnectMgr::Start()
{
    m_client.Start();
    // A second Start replaces the running timer; otherwise the old one would keep ticking with an
    // id nobody remembers.
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = SetTimer(0, kLinkTimerMs);
    // The attempt just made counts as the first, whatever the login mode. Ticks add to the counter
    // only in domain login mode.
    ++m_failedTickCount;
}

void IPCConnectMgr::Stop()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    // With the id at zero, OnTimer drops a tick that still arrives, and the destructor does not
    // kill the timer again.
    m_timerId = 0;
    m_client.Stop();
}

void IPCConnectMgr::OnTimer(uintptr_t id)
{
    if (id == 0 || id != m_timerId)
        return;
    if (m_linkState == 1) {
        (void)m_client.SendKeepAlive();
        return;
    }
    if (m_linkState != 0 && m_linkState != 2)
        return;
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    if (service && service->IsDomainLoginMode() && !QBTAppData::GetInstance()->IsStandaloneRun()) {
        // The test comes before the increment. If the limit were 3 and Start had raised the
        // counter from 0 to 1, the ticks would compare 1, 2, 3 and 4, and the fourth would ask to
        // quit. The tick does not end there: it still counts and starts the client.
        if (m_failedTickCount > kMaxFailedTicks) {
            Log(1, "IPCConnectMgr: PostQuitMessage ipc connect qb more time exit qbt");
            m_hooks.postQuit(0);
        }
        ++m_failedTickCount;
    }
    m_client.Start();
}

// ----- Messages of the room application -----------------------------------------------------------

void IPCConnectMgr::OnInitInfo(const Bsx::CStringT& guid, const Bsx::CStringT& deviceId, int32_t isQBLogined,
                               int32_t isIoTDevice)
{
    Log(1, "IPCConnectMgr::OnInitInfo()");
    // Must be read before the state is overwritten: 2 is what OnIPCChannelError leaves behind, and
    // it tells a returning link from a first one.
    const bool cameBack = m_linkState == 2;
    m_linkState = 1;
    // Only a link that came up again counts from zero: short outages over a day must not add up
    // to an exit.
    m_failedTickCount = 0;
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetBoolValue(true, QBTKeyConstants::Key_IPC_IsSupportIPC);
    store->SetStringValue(QBTKeyConstants::Key_IPC_QBToken, guid);
    store->SetStringValue(QBTKeyConstants::Key_IPC_DeivceId, deviceId);
    store->SetStringValue(QBTKeyConstants::Key_IPC_QBAddress, kRoomAddress);
    // The service may be absent. The store has the id and the token by then in either case.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService()) {
        service->SetDeviceId(deviceId);
        service->SetRoomToken(guid);
    }
    store->SetBoolValue(isQBLogined != 0, QBTKeyConstants::Key_IPC_IsQBLogined);
    store->SetBoolValue(isIoTDevice != 0, QBTKeyConstants::Key_IPC_IsIoTDevice);
    // OnLoginInfo sets this mark again once the room application hands over a login.
    store->RemoveBoolValue(QBTKeyConstants::Key_IPC_IsLogin);
    // A link that comes back to a connected room finds it as it was: nothing is waited for, and
    // a waiting dialog would stay over the room's pages (a meeting's too). A new sign-in of the
    // room application shows its own.
    if (cameBack && RoomIsConnected()) {
        Log(1, "IPCConnectMgr: the link came back to a connected room");
        return;
    }
    // No text, animation only, not transparent, and 0 for the seconds.
    m_hooks.showConnectingDialog(Bsx::CStringT(), true, false, 0);
}

bool IPCConnectMgr::RoomIsConnected()
{
    // A lost push channel still counts as connected, so a link that returns during such a loss
    // brings up no waiting dialog. States not listed count as not connected.
    switch (QBTStateMachine::GetInstance()->GetState()) {
    case QBTCallState::kRoomConnected:
    case QBTCallState::kNoMeeting:
    case QBTCallState::kJoiningMeeting:
    case QBTCallState::kInMeeting:
    case QBTCallState::kPushChannelLost:
    case QBTCallState::kPushChannelUp:
        return true;
    default:
        return false;
    }
}

void IPCConnectMgr::OnIPCChannelError()
{
    Log(2, "IPCConnectMgr::OnIPCChannelError()");
    // Only marks the loss. The next timer tick sees state 2 and starts the client again.
    m_linkState = 2;
}

void IPCConnectMgr::OnNeedProxyAuth(const Bsx::CStringT& proxyHost, int32_t port)
{
    QBT_LOG(1) << "[WinQBT]"
               << "IPCConnectMgr: OnNeedProxyAuth strProxyHost=" << proxyHost << ", port=" << port;
    // Host and port go into the store before the notification, which carries only zeros; a
    // receiver has to read them from there.
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_ProxyHost, proxyHost);
    QBTAppData::GetInstance()->SetIntValue(port, QBTKeyConstants::Key_ProxyPort);
    Post(QBTNotificationId::ProxyAuthNeeded);
}

void IPCConnectMgr::OnConfirmExit()
{
    Log(1, "IPCConnectMgr: OnConfirmExit");
    m_hooks.postQuit(0);
}

void IPCConnectMgr::OnConfirmRestart()
{
    Log(1, "IPCConnectMgr: OnConfirmRestart");
    // Ends this process exactly as OnConfirmExit does, with exit code 0; nothing is started again
    // here.
    m_hooks.postQuit(0);
}

void IPCConnectMgr::OnURLActionEmail(const Bsx::CStringT& email)
{
    Log(1, "IPCConnectMgr: OnURLActionEmail");
    // An empty address leaves the stored one untouched and notifies nobody.
    if (email.IsEmpty())
        return;
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_UrlScheme_Email, email);
    Post(QBTNotificationId::UrlSchemeEmail);
}

void IPCConnectMgr::OnNetworkChanged(int32_t type)
{
    QBT_LOG(1) << "[WinQBT]"
               << "IPCConnectMgr: OnNetworkChanged networkChangeType=" << type;
    // Repeats are dropped except for type 4: after 1, another 1 stops here, while 4 followed by 4
    // is handled both times.
    if (type == m_lastNetworkChangeType && type != kNetworkTypeRepeated)
        return;
    m_lastNetworkChangeType = type;
    if (type != 0)
        QBTAppData::GetInstance()->RemoveBoolValue(QBTKeyConstants::Key_IPC_IsLogin);
    // Stored before the dispatch, so that a receiver reading the key finds the new type.
    QBTAppData::GetInstance()->SetIntValue(type, QBTKeyConstants::Key_NetworkChangeType);
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::NetworkChanged, 0, 0);
}

void IPCConnectMgr::OnLoginInfo(const Bsx::CStringT& refreshKey, const Bsx::CStringT& roomEmail,
                                const Bsx::CStringT& roomKey)
{
    // The refresh key and the room key are never logged.
    QBT_LOG(1) << "[WinQBT]"
               << "IPCConnectMgr: OnLoginInfo, with refresh key = " << !refreshKey.IsEmpty();
    // Signing out comes before the writes below, so the values of the new hand-over are set after
    // the old session has been left.
    m_hooks.logoutToJoinOnlyMode();
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetBoolValue(true, QBTKeyConstants::Key_IPC_IsLogin);
    // Without a refresh key there is no account to sign in with: the room is connected directly
    // and the recent joins are cleared. The login mark set above stays.
    if (refreshKey.IsEmpty()) {
        m_hooks.startConnectToRoom();
        QBTRecentJoin::GetInstance()->ClearRecentJoin();
        return;
    }
    const int previousType = store->GetIntValue(QBTKeyConstants::Key_NetworkChangeType);
    // Empties the room token that OnInitInfo gave the service. The copy under Key_IPC_QBToken is
    // not touched here.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetRoomToken(std::wstring());
    store->RemoveBoolValue(QBTKeyConstants::Key_LoginFromQBT);
    store->SetBoolValue(false, QBTKeyConstants::Key_IsJoinOnlyMode);
    store->SetBoolValue(false, QBTKeyConstants::Key_IsPairedWithRoom);
    store->SetBoolValue(true, QBTKeyConstants::LockSetting);
    store->SetStringValue(QBTKeyConstants::VexaRefreshToken, refreshKey);
    store->SetStringValue(QBTKeyConstants::RoomEmail, roomEmail);
    // Read, changed and written back as a whole, so the other fields of the login info keep their
    // values.
    LoginInfo info = store->GetLoginInfo();
    info.roomKey = Bsx::WideToUtf8(roomKey);
    store->SetLoginInfo(info);
    (void)store->SetValueToLocalDB(QBTKeyConstants::RoomEmail, roomEmail);
    (void)store->SaveToken(QBTKeyConstants::kRefreshTokenDBKey, refreshKey);
    QBTRecentJoin::GetInstance()->LoadFromLocalDB();
    // With type 4 stored, the type is reset to 0 and announced, and the method returns without
    // calling loginWithRefreshToken or setting the hand-over mark. With any other type, sign-in
    // follows at once.
    if (previousType == kNetworkTypeRepeated) {
        store->SetIntValue(0, QBTKeyConstants::Key_NetworkChangeType);
        CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::NetworkChanged, 0, 0);
        return;
    }
    // The sign-in result tells a refusal of this hand-over from one of a typed address.
    store->SetBoolValue(true, QBTKeyConstants::Key_IPC_HandOverSignIn);
    (void)m_hooks.loginWithRefreshToken(false);
}

void IPCConnectMgr::OnSignOut()
{
    Log(1, "IPCConnectMgr: OnSignOut");
    Post(QBTNotificationId::RoomAppSignedOut);
}

void IPCConnectMgr::OnUpdateDeviceId(const Bsx::CStringT& deviceId)
{
    Log(1, "IPCConnectMgr: OnUpdateDeviceId");
    // Keeps the store and the service on the same id, as OnInitInfo does for the first one.
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_IPC_DeivceId, deviceId);
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetDeviceId(deviceId);
}

// ----- Senders ------------------------------------------------------------------------------------

bool IPCConnectMgr::SendSignOut()
{
    // Without a link the client is not called and the answer is false. The senders below follow
    // the same pattern, so false can mean either no link or a failed send.
    return IsLinked() && m_client.SendSignOut();
}

bool IPCConnectMgr::SendExit()
{
    return IsLinked() && m_client.SendExit();
}

bool IPCConnectMgr::SendRestart()
{
    return IsLinked() && m_client.SendRestart();
}

bool IPCConnectMgr::SendShutdown()
{
    return IsLinked() && m_client.SendShutdown();
}

bool IPCConnectMgr::SendReboot()
{
    return IsLinked() && m_client.SendReboot();
}

bool IPCConnectMgr::SendRetryLogin()
{
    return IsLinked() && m_client.SendRetryLogin();
}

bool IPCConnectMgr::SendProxyCredentials(IPCConnectMgr* manager, const Bsx::CStringT& proxyHost, int32_t port,
                                         const Bsx::CStringT& userName, const Bsx::CStringT& password, int32_t isCancel)
{
    // The password is never written to the log.
    QBT_LOG(1) << "[WinQBT]"
               << "IPCConnectMgr: OnNeedProxyAuth strProxyHost=" << proxyHost << ", port=" << port
               << ", strUserName=" << userName << ", isCancel=" << isCancel;
    // A null manager is allowed and answers false, as a missing link does. The log line above has
    // been written by then.
    if (!manager || !manager->IsLinked())
        return false;
    // The client takes the two numbers first and the three strings after them, unlike this method.
    // Arguments of the same type would swap without a compile error.
    return manager->m_client.SendProxyInfo(port, isCancel, proxyHost, userName, password);
}
