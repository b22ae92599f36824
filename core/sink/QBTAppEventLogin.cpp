// The sink's sign-in events: the web sign-in and the room list, the room connection and its
// failures, the push channel, the pairing code, another device taking the room and the proxy.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "core/QBTStateMachine.h"
#include "core/QBTUtils.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>

namespace K = QBTKeyConstants;
using qbt_event::SetCallState;
using qbt_event::Store;
namespace ui = qbt_meeting_ui;
using qbt_event::Controller;
using qbt_event::ReadFlag;

namespace {

// Hides the topmost page only if it is the invitation, so that an unrelated page lying on top is
// left alone. Both callers run it before they show their own dialog.
void LeaveInvitationLayer()
{
    if (ui::MostTopPageType() == PageType::ReceiveRoomInvitation)
        ui::HideMostTopPage();
}

constexpr int kWorkModeController = 1;
// Failures in a row that show the failed page. myConnect counts 1 to 15 this way; the sixteenth
// sets the count back to 0 and calls Reconnect instead.
constexpr int32_t kMaxConnectFailures = 15;
// Renewals asked for before onPushNotificationClosed gives up: the fourth TokenToRenew in a row
// resets the count and asks for none.
constexpr int kMaxPushTokenRenewals = 3;
// One minute, in milliseconds; used only for panel-only sign-ins.
constexpr UINT kPushTokenRetryMs = 60000;

// Kicked-out reasons stored in "Key_KickedOutBy".
constexpr int kKickedByService = 101;

// Not the same thing as Key_OtherDeviceLoginReason, which is written beside it and holds the close
// reason's own value.
constexpr int kKickedByOtherDevice = 2;
constexpr int kKickedByTokenRenewal = 102;

using SignIn = WebSignInResult;

// A rejected token is treated like a wrong address or password, so a saved sign-in that the
// service refuses also leads back to the sign-in page.
bool IsWrongCredentials(SignIn result)
{
    return result == SignIn::BadAddress || result == SignIn::BadPassword || result == SignIn::TokenRejected;
}

// Both ends of the range count. The test relies on the order of the enum's values: a reason placed
// between the first and the last is taken as a close by the service.
bool IsPushClosedByService(PushCloseReason reason)
{
    return reason >= PushCloseReason::ClosedByServiceFirst && reason <= PushCloseReason::ClosedByServiceLast;
}

} // namespace

// Entry point for the result of a web sign-in. It deals with the single automatic retry and the
// network errors itself, then hands over to OnWebLoginSucceeded or OnWebLoginFailed. Success
// counts only together with a record; SignedIn with a null info is logged and goes the way of a
// failure. From here on info points at the local capped copy, which is valid only until this
// method returns.
void QBTAppEvent::myWebLoginFinish(int32_t result, const LoginInfo* info)
{
    LoginInfo capped;
    if (info) {
        capped = QBTShownText::Capped(*info);
        info = &capped;
    }
    QBT_SINK_LOG << " , myWebLoginFinish result = " << uint32_t(result) << " ";
    // Closes a panel device's link and push channel with the record it signed in with before.
    SetCallState(QBTCallState::kSignedOut);

    const auto code = static_cast<SignIn>(result);
    // The flag is set before AutoLogin, so a second RetryOnce does not start another attempt but
    // falls through to the failure path.
    if (code == SignIn::RetryOnce && !m_autoLoginRetried) {
        m_autoLoginRetried = true;
        (void)Controller()->AutoLogin();
        return;
    }
    // A network error leaves the sign-in open and covers the screen with the no-network page. The
    // check of the topmost page keeps repeated errors from stacking that page.
    if (code == SignIn::NetworkError || code == SignIn::NetworkError2) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", myWebLoginFinish(), Network error ";
        if (Controller()->GetMostTopPageType() != PageType::NoNetwork)
            Controller()->ShowMostTopPage(PageType::NoNetwork);
        return;
    }
    if (code == SignIn::SignedIn && info) {
        OnWebLoginSucceeded(*info);
        return;
    }
    if (code == SignIn::SignedIn)
        QBT_SINK_LOG << ", myWebLoginFinish(), success without a sign-in record ";
    OnWebLoginFailed(result);
}

// Stores the new sign-in and chooses what to connect to. In join-only mode the token is passed on
// and the work mode is left alone. Otherwise the mode is settled first, and then either the push
// channel or the room connection is started. Record, token and room address must be stored before
// that, since the connecting steps come after them and take no sign-in data as arguments.
void QBTAppEvent::OnWebLoginSucceeded(const LoginInfo& info)
{
    QBTAppData* store = Store();
    QBTController* controller = Controller();
    SetCallState(QBTCallState::kReconnecting);
    store->RemoveBoolValue(K::Key_IPC_HandOverSignIn);
    store->SetLoginInfo(info);
    ApplyStateTimerPeriod(info.stateTimerPeriod);
    CalendarSettings::GetInstance()->RefreshFromWebSettings();

    const Bsx::CStringT token(Bsx::Utf8ToWide(info.refreshToken));
    store->SetStringValue(K::VexaRefreshToken, token);
    (void)store->SaveToken(K::kRefreshTokenDBKey, token);
    // An empty address in the record leaves the known room address as it is, both in memory and in
    // the local database.
    if (!info.roomAddress.empty()) {
        const Bsx::CStringT roomEmail(Bsx::Utf8ToWide(info.roomAddress));
        store->SetStringValue(K::RoomEmail, roomEmail);
        (void)store->SetValueToLocalDB(K::RoomEmail, roomEmail);
    }
    store->SetBoolValue(true, K::Key_CanCreateRoom);
    if (info.disableCallHistory || info.panelOnly) {
        QBTCallOutHistory::GetInstance()->ClearHistory(1);
        // The cloud-PBX numbers (kind 3) are the room's own and stay.
        QBTCallOutHistory::GetInstance()->ClearHistory(2);
        QBTRecentJoin::GetInstance()->ClearRecentJoin();
    }

    if (ReadFlag(K::Key_IsJoinOnlyMode)) {
        QBT_SINK_LOG << ", myWebLoginFinish(), is join only mode need pass token to QB ";
        controller->PassLoginToken();
    } else {
        store->SetBoolValue(false, K::Key_IsPairedWithRoom);
        controller->CloseConnectingDialog();
        // The work mode comes from the record read back out of the store. IPC support or
        // controllerOnly is tested before panelOnly and wins when both hold; with neither, a mode
        // chosen earlier is kept, and only mode 0 opens the selection page.
        const LoginInfo stored = store->GetLoginInfo();
        bool connect = true;
        if (ReadFlag(K::Key_IPC_IsSupportIPC) || stored.controllerOnly) {
            (void)store->SetWorkMode(kWorkModeController);
        } else if (stored.panelOnly) {
            (void)store->SetWorkMode(kWorkModePanel);
        } else if (store->GetWorkMode() == 0) {
            // First run: the work-mode page decides, and starts the connection itself.
            SetCallState(QBTCallState::kChoosingWorkMode);
            controller->ShowPage(PageType::SelectWorkMode, true);
            connect = false;
        }
        if (connect) {
            // A panel-only sign-in has no room connection to open and goes through
            // PrepareReconnect for the push channel. A failure there is only logged, and the
            // sign-in still counts as finished.
            if (info.panelOnly) {
                if (!controller->PrepareReconnect())
                    QBT_SINK_LOG << ", failed to connect to push notification server ";
            } else {
                controller->StartConnectToRoom();
            }
        }
    }
    // Reached on every path through this method, even when the work-mode page has put off the
    // connection. The service pointer can be null and is checked.
    if (IQBTAppService* service = controller->GetService())
        service->NotifyLoginFinished();
    Post(QBTNotificationId::WebLoginFinished);
}

// Sorts a failed sign-in into wrong credentials, a timeout, results to ignore, and the rest, which
// end in a dialog with the reason. Only wrong credentials open the sign-in page and post
// WebLoginFinished; the other paths leave the current page where it is.
void QBTAppEvent::OnWebLoginFailed(int32_t result)
{
    QBTController* controller = Controller();
    QBT_SINK_LOG << ", myWebLoginFinish(), login Web failed ";
    // Read before it is removed on the next line, because the value is still needed below.
    // Removing it at once means the mark covers this one attempt, whichever branch is taken.
    const bool handOver = ReadFlag(K::Key_IPC_HandOverSignIn);
    Store()->RemoveBoolValue(K::Key_IPC_HandOverSignIn);
    const auto code = static_cast<SignIn>(result);
    if (IsWrongCredentials(code)) {
        QBT_SINK_LOG << ", myWebLoginFinish(), wrong password or user not exist ";
        controller->CloseConnectingDialog();
        // This flag is set for each credential failure. At most one of the two below joins it to
        // tell where the refused sign-in came from, with the hand-over going first. All of them
        // must be in the store before the sign-in page is shown.
        Store()->SetBoolValue(true, K::Key_LoginFailed_Wrong);
        if (handOver)
            Store()->SetBoolValue(true, K::Key_LoginFailed_HandOver);
        // No password was typed since the start: what the service refused is the saved sign-in.
        else if (Store()->GetStringValue(K::Key_Password).IsEmpty())
            Store()->SetBoolValue(true, K::Key_LoginFailed_SavedSignIn);
        controller->ShowPage(PageType::LoginWithEmail, true);
        Post(QBTNotificationId::WebLoginFinished);
        return;
    }
    if (code == SignIn::NetworkTimeout) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", myWebLoginFinish(), Network over time ";
        if (controller->GetMostTopPageType() != PageType::NoNetwork)
            controller->ShowMostTopPage(PageType::NoNetwork);
        return;
    }
    if (code == SignIn::Ignored || code == SignIn::Ignored2)
        return;

    controller->CloseConnectingDialog();
    controller->ShowDialog(DialogType::SignInFailed, {.closeCurrent = true, .force = true},
                           qbt_event::SignInFailedMessage(result));
}

// Two results have a text of their own; all others get the general text with the code put in.
Bsx::CStringT qbt_event::SignInFailedMessage(int32_t result)
{
    if (static_cast<SignIn>(result) == SignIn::NoAccess)
        return LoadStringFromRes(str::kSignInFailedPleaseCheckThe);
    if (static_cast<SignIn>(result) == SignIn::RoomRefused)
        return LoadStringFromRes(str::kThisRoomCannotSignInPlease);
    // The code takes the place of the one number of the text; the text itself is ours.
    Bsx::CStringT message = LoadStringFromRes(str::kSignInFailedErrorCode);
    // The placeholder is replaced by hand, not by a format call: with result 42 the two characters
    // %d become 42. A text without the placeholder is returned unchanged.
    const size_t at = message.find(L"%d");
    if (at != std::wstring::npos)
        message.replace(at, 2, std::to_wstring(result));
    return message;
}

// Receives the rooms of the account and stores list and token before choosing the next step. If a
// room was just created, its address becomes the room address and the sign-in continues with the
// token, without asking. Otherwise the user gets the selection page, or the page for no rooms when
// the list is empty.
void QBTAppEvent::myReceiveRoomList(const std::vector<RoomListEntry>& received, const std::wstring& refreshToken,
                                    const int32_t& accountValue)
{
    const std::vector<RoomListEntry> rooms = QBTShownText::Capped(received);
    (void)accountValue;
    QBT_SINK_LOG << ", myReceiveRoomList(), receive room number = " << rooms.size() << " ";
    QBTAppData* store = Store();
    QBTController* controller = Controller();
    store->SetRoomList(rooms);
    // The typed password stays in memory (never on disk) until sign-out: a reconnect whose token
    // the service no longer takes signs in with it again.
    store->SetStringValue(K::VexaRefreshToken, refreshToken);
    (void)store->SaveToken(K::kRefreshTokenDBKey, refreshToken);
    store->SetBoolValue(true, K::Key_CanCreateRoom);

    const Bsx::CStringT newRoom = store->GetStringValue(K::Key_NewCreatedRoomEmail);
    if (!newRoom.IsEmpty()) {
        store->SetStringValue(K::RoomEmail, newRoom);
        (void)store->SetValueToLocalConfig(K::RoomEmail, newRoom, K::kSettingsFileName);
        (void)controller->LoginWithRefreshToken(false);
    } else {
        controller->ShowPage(rooms.empty() ? PageType::NoVexaZeradFound : PageType::SelectRoom, true);
        controller->CloseConnectingDialog();
    }
    Post(QBTNotificationId::RoomListReceived);
}

// Handles the outcome of a room connection attempt. Success clears the failure count, sends the
// device info, connects onward and starts the meeting alerts, which onCloseWithReason stops again.
// Any other reason counts as a failure and shows the failed page until the limit is reached.
void QBTAppEvent::myConnect(int32_t reason)
{
    QBT_SINK_LOG << ", myConnect(), connect reason = " << reason << " ";
    QBTController* controller = Controller();
    if (static_cast<RoomConnectReason>(reason) == RoomConnectReason::Connected) {
        m_connectFailureCount = 0;
        controller->SendDeviceInfo();
        SetCallState(QBTCallState::kRoomConnected);
        controller->ConnectToQB();
        MeetingAlertMgr::GetInstance()->Start();
        return;
    }
    SetCallState(QBTCallState::kReconnecting);
    if (m_connectFailureCount < kMaxConnectFailures) {
        ++m_connectFailureCount;
        ShowConnectFailedPage();
    } else {
        m_connectFailureCount = 0;
        (void)controller->Reconnect();
    }
}

void QBTAppEvent::ShowConnectFailedPage()
{
    QBTController* controller = Controller();
    // A wait for the link ends here whatever comes next.
    controller->CloseConnectingDialog();
    // When the page is already open it is shown afresh, so a repeated failure does not open it a
    // second time.
    if (controller->IsCurrentPage(PageType::ConnectZeradFailed))
        controller->ReshowPage(PageType::ConnectZeradFailed);
    else
        controller->ShowPage(PageType::ConnectZeradFailed, true);
}

// Decides what follows a closed room connection. The tests run from the most specific cause to the
// general one: the room signed out, another device took over, a verified connection was lost, and
// last a connection that was never verified. The first two have already been reported by their own
// handlers, so they only clear their flag and return.
void QBTAppEvent::onCloseWithReason(int32_t reason)
{
    QBT_SINK_LOG << ", onCloseWithReason(), reason = " << reason << " ";
    const bool supportsIpc = ReadFlag(K::Key_IPC_IsSupportIPC);
    MeetingAlertMgr::GetInstance()->Stop();
    // Set by onVexaPresenceSignedOutNotification. It is used up here, so the next close is judged
    // by itself again. The state does not change to kReconnecting on this path.
    if (m_roomSignedOut && !supportsIpc) {
        QBT_LOG(1) << "[WinQBT]"
                   << "onCloseWithReason(), Vexa Dozov signed out ";
        m_roomSignedOut = false;
        return;
    }
    SetCallState(QBTCallState::kReconnecting);
    // Clearing the flag without reconnecting keeps two devices from taking the room from each
    // other in turn.
    if (m_otherDeviceConnected) {
        QBT_LOG(1) << "[WinQBT]"
                   << "onCloseWithReason(), other device connect to Room ";
        m_otherDeviceConnected = false;
        return;
    }
    QBTController* controller = Controller();
    // A connection that had worked before is restored without asking: panels wait for the timer,
    // other modes reconnect at once.
    if (ReadFlag(K::Key_ConnectionVerified)) {
        if (InPanelMode()) {
            // Panels of one site wait a moment each, so they do not all reach the service at once.
            if (Store()->GetLoginInfo().panelOnly)
                Store()->ClearRoomConnectionTexts();
            ArmReconnectTimer(NextReconnectDelayMs());
        } else {
            (void)controller->Reconnect();
        }
        return;
    }
    if (!supportsIpc) {
        // Closed before the room took the paired key: the key is refused or withdrawn, and only
        // a new code pairs again.
        if (ReadFlag(K::Key_IsPairedWithRoom) && ReadFlag(K::Key_IsJoinOnlyMode) &&
            !Store()->GetLoginInfo().roomKey.empty()) {
            controller->ForgetRefusedPairing();
            return;
        }
        controller->CloseConnectingDialog();
        controller->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true}, Bsx::CStringT());
        return;
    }
    // With IPC support there is no dialog. The saved token is tried first, and the room connection
    // is started directly only if that sign-in could not begin.
    if (!controller->LoginWithRefreshToken(false))
        controller->StartConnectToRoom();
}

// Success matters only to a panel-only sign-in, for which this channel takes the place of the room
// connection: device info is sent, the state moves to kPushChannelUp and the panel page opens. For
// other sign-ins a success changes nothing, but a failure shows the failed page for all of them.
void QBTAppEvent::onPushNotificationConnected(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationConnected reason = " << reason << " ";
    QBTController* controller = Controller();
    const Bsx::CStringT ip = QBTUtils::GetLocalIPAddress();
    if (static_cast<PushConnectReason>(reason) == PushConnectReason::Connected) {
        QBT_SINK_LOG << " , succeed in connecting to VexaPresence, local IP address: : " << ip.c_str() << " ";
        if (!Store()->GetLoginInfo().panelOnly)
            return;
        controller->SendDeviceInfo();
        SetCallState(QBTCallState::kPushChannelUp);
        controller->CloseConnectingDialog();
        controller->ShowPage(PageType::VexaZeradPanel, true);
        return;
    }
    QBT_SINK_LOG << " , failed to connect to notification server, local IP address: " << ip.c_str() << " ";
    ShowConnectFailedPage();
}

void QBTAppEvent::onPushNotificationSendWithReason(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationSendWithReason reason = " << reason << " ";
}

// Works in two steps. First the reason is turned into stored marks, a dialog or a token renewal;
// then the next call state is chosen from Key_KickedOutBy and the saved sign-in. NoReason returns
// before both. Reasons not named here skip the first step but still go through the second.
void QBTAppEvent::onPushNotificationClosed(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationClosed reason = " << reason << " ";
    const auto why = static_cast<PushCloseReason>(reason);
    if (why == PushCloseReason::NoReason)
        return;
    QBTAppData* store = Store();
    const bool verified = ReadFlag(K::Key_ConnectionVerified);

    if (IsPushClosedByService(why)) {
        // The kick mark is written only for a connection that had been verified; a close before
        // that leaves the stored value alone.
        if (verified)
            store->SetIntValue(kKickedByService, K::Key_KickedOutBy);
    } else if (why == PushCloseReason::OtherDeviceSignedIn) {
        m_pushRetryCount = 0;
        // Also read by onCloseWithReason, which then leaves the closed room connection down.
        m_otherDeviceConnected = true;
        store->SetIntValue(kKickedByOtherDevice, K::Key_KickedOutBy);
        store->SetIntValue(ToInt(PushCloseReason::OtherDeviceSignedIn), K::Key_OtherDeviceLoginReason);
        Controller()->ShowDialog(DialogType::SignedInElsewhere, {.closeCurrent = true, .force = true}, Bsx::CStringT());
    } else if (why == PushCloseReason::TokenToRenew) {
        if (m_pushRetryCount < kMaxPushTokenRenewals) {
            ++m_pushRetryCount;
            // Stays set until onRefreshXMPPTokenResult reports result 0 with a token that is not
            // empty. The count is not reset there, so renewals add up until the limit or another
            // device's sign-in sets it to 0.
            m_pushTokenRefreshPending = true;
            if (IQBTAppService* service = Controller()->GetService())
                service->RenewPushToken();
            if (store->GetLoginInfo().panelOnly)
                ArmPushRetryTimer(kPushTokenRetryMs);
        } else {
            m_pushRetryCount = 0;
            if (verified)
                store->SetIntValue(kKickedByTokenRenewal, K::Key_KickedOutBy);
        }
    }

    // Read back from the store, so a mark left by an earlier event counts too. A negative value
    // while the channel was up is a plain loss and becomes kPushChannelLost.
    const int kickedOutBy = store->GetIntValue(K::Key_KickedOutBy);
    if (kickedOutBy <= -1 && QBTStateMachine::GetInstance()->GetState() == QBTCallState::kPushChannelUp) {
        SetCallState(QBTCallState::kPushChannelLost);
        return;
    }
    // Reconnecting makes sense only with login type 1 and a saved token. If either is lacking, the
    // state becomes kSignedOut.
    const bool canSignInAgain =
        store->GetIntValue(K::Key_LoginType) == 1 && !store->GetStringValue(K::VexaRefreshToken).empty();
    SetCallState(canSignInAgain ? QBTCallState::kReconnecting : QBTCallState::kSignedOut);
}

void QBTAppEvent::onReceivedPushNotificationEvent(std::wstring eventType, std::wstring eventID)
{
    QBT_SINK_LOG << " , onReceivedPushNotificationEvent eventType = " << (eventType.empty() ? L"NULL" : eventType)
                 << ", eventID=" << (eventID.empty() ? L"NULL" : eventID) << " ";
}

// A result of 0 with an empty token does not count as a renewal: the pending flag stays set, just
// as it does after an error.
void QBTAppEvent::onRefreshXMPPTokenResult(int32_t result, std::wstring token)
{
    // The new token is never logged.
    QBT_SINK_LOG << " , refresh XMPP token result = " << result << " ";
    if (result == 0 && !token.empty())
        m_pushTokenRefreshPending = false;
}

// Finishes a pairing by code. A non-zero result takes back the paired mark and posts the code. On
// success, a newly created room with a saved token gets that token passed on; in any other case
// the address and key from the answer are stored and sealed, join-only mode is turned on and the
// room connection starts.
void QBTAppEvent::myQueryWithParingCodeResult(int32_t result, const std::wstring& roomAppAddress,
                                              const std::wstring& roomKey)
{
    QBTAppData* store = Store();
    QBTController* controller = Controller();
    controller->CloseConnectingDialog();
    SetCallState(QBTCallState::kSignedOut);
    if (result != 0) {
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTAppEvent, myQueryWithParingCodeResult(), query with paring code from web failed ";
        // The query marked the room paired before it knew; a refused code pairs nothing.
        store->RemoveBoolValue(K::Key_IsPairedWithRoom);
        Post(QBTNotificationId::PairingCodeResult, result);
        return;
    }
    const Bsx::CStringT newRoom = store->GetStringValue(K::Key_NewCreatedRoomEmail);
    const Bsx::CStringT token = store->GetStringValue(K::VexaRefreshToken);
    if (!newRoom.IsEmpty() && !token.IsEmpty()) {
        controller->PassLoginToken();
    } else {
        // Replaces the kSignedOut set above. Address, key and flags all follow before
        // StartConnectToRoom, which is given no arguments and so must find them stored.
        SetCallState(QBTCallState::kReconnecting);
        store->SetRoomAppAddress(Bsx::WideToUtf8(roomAppAddress));
        store->SetRoomKey(Bsx::WideToUtf8(roomKey));
        controller->SealPairing(Bsx::WideToUtf8(roomAppAddress), Bsx::WideToUtf8(roomKey));
        store->SetBoolValue(true, K::Key_IsJoinOnlyMode);
        store->SetBoolValue(false, K::LockSetting);
        store->SetBoolValue(true, K::Key_IsPairedWithRoom);
        controller->StartConnectToRoom();
    }
    Post(QBTNotificationId::PairingCodeResult, 0);
}

void QBTAppEvent::onOtherDeviceLoginNotification(int32_t reason)
{
    LeaveInvitationLayer();
    // Set so that the close that follows is recognised in onCloseWithReason and does not start a
    // reconnect.
    m_otherDeviceConnected = true;
    Store()->SetIntValue(reason, QBTKeyConstants::Key_OtherDeviceLoginReason);
    ui::ShowDialog(DialogType::SignedInElsewhere);
    Store()->RemoveBoolValue(QBTKeyConstants::Key_WaitingForHostFreeShowing);
    Post(QBTNotificationId::OtherDeviceLogin);
}

void QBTAppEvent::onVexaPresenceSignedOutNotification()
{
    QBT_SINK_LOG << ", onVexaPresenceSignedOutNotification() ";
    // Set before the IPC check, so it is recorded even when no dialog is shown here.
    m_roomSignedOut = true;
    // A room application on this computer tells the program itself over the IPC link.
    if (ui::StoredFlag(QBTKeyConstants::Key_IPC_IsSupportIPC))
        return;
    LeaveInvitationLayer();
    ui::ShowDialog(DialogType::RoomSignedOut);
}

// Host and port are stored before the post, which carries neither of them. The third argument is
// not used.
void QBTAppEvent::onUpdateProxyNotification(const std::wstring& proxyHost, int32_t proxyPort, int32_t value)
{
    Store()->SetStringValue(K::Key_ProxyHost, proxyHost);
    Store()->SetIntValue(proxyPort, K::Key_ProxyPort);
    Post(QBTNotificationId::ProxyAuthNeeded);
}
