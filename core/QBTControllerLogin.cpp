// The controller's sign-in, room connection and sign-out, and the framework calls they and the
// sign-in and connection events share.

#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/ControllerServices.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "strings/StringIds.h"

#include <utility>

namespace K = QBTKeyConstants;

namespace {

constexpr int kControllerLoginWorkModeController = 1;
constexpr int kControllerLoginWorkModePanel = 2;
constexpr int kStopPushSignOut = 3001;

bool ControllerLoginReadFlag(const wchar_t* key)
{
    // The call's result is dropped, so the start value matters: a key that GetBoolValue() does not
    // fill in reads as false.
    bool value = false;
    (void)QBTAppData::GetInstance()->GetBoolValue(key, value);
    return value;
}

} // namespace

// Uses m_className, so it works only inside the controller's member functions. The caller streams
// the rest of the message after it.
#define QBT_LOGIN_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << m_className.c_str()

// ----- Framework calls ------------------------------------------------------------------------

void QBTController::CloseConnectingDialog()
{
    // The user interface is reached through m_hooks, and a hook may be unset. The wrappers in this
    // section test their hook before calling it, so sign-in and sign-out can run without dialogs
    // or pages.
    if (m_hooks.closeConnectingDialog)
        m_hooks.closeConnectingDialog();
    else
        QBT_LOGIN_LOG(1) << ", CloseConnectingDialog(), no dialog factory ";
}

void QBTController::ShowDialog(DialogType type, ShowDialogOptions options, const Bsx::CStringT& text)
{
    if (m_hooks.showDialog)
        m_hooks.showDialog(type, options.closeCurrent, options.rememberPrevious, options.force, text);
    else
        QBT_LOGIN_LOG(1) << ", ShowDialog(), no dialog factory, type = " << TypeNumber(type) << " ";
}

void QBTController::CloseDialog(DialogType type)
{
    if (m_hooks.closeDialog)
        m_hooks.closeDialog(type);
}

bool QBTController::IsCurrentPage(PageType type) const
{
    // Without the hook no page counts as current, so Logout() then skips its ReshowPage() call.
    return m_hooks.currentPageType ? m_hooks.currentPageType() == type : false;
}

void QBTController::HideCurrentPage()
{
    if (m_hooks.hideCurrentPage)
        m_hooks.hideCurrentPage();
}

void QBTController::ShowMostTopPage(PageType type)
{
    if (m_hooks.showMostTopPage)
        m_hooks.showMostTopPage(type);
    else
        QBT_LOGIN_LOG(1) << ", ShowMostTopPage(), no page controller, type = " << TypeNumber(type) << " ";
}

PageType QBTController::GetMostTopPageType() const
{
    // PageType::None stands for "no page controller" here, so callers need not test the hook
    // themselves.
    return m_hooks.mostTopPageType ? m_hooks.mostTopPageType() : PageType::None;
}

void QBTController::SwitchPage(PageType type, bool show)
{
    if (m_hooks.switchPage)
        m_hooks.switchPage(type, show);
}

void QBTController::ReshowPage(PageType type)
{
    if (m_hooks.reshowPage)
        m_hooks.reshowPage(type);
}

void QBTController::ShowWaitingDialog(UINT stringId, bool flag1, bool flag2, int seconds)
{
    if (!m_hooks.showConnectingDialog) {
        QBT_LOGIN_LOG(1) << ", ShowWaitingDialog(), no dialog factory, text id = " << stringId << " ";
        return;
    }
    // Zero or negative seconds select kConnectingTimeoutSeconds. The sign-in and room connection
    // calls below pass 0 and so share that default.
    m_hooks.showConnectingDialog(LoadStringFromRes(stringId), flag1, flag2,
                                 seconds > 0 ? seconds : kConnectingTimeoutSeconds);
}

// ----- Sign-in --------------------------------------------------------------------------------

bool QBTController::AutoLogin()
{
    // True means only that the request was accepted, not that the user is signed in; the answer
    // arrives later. On false, the code below must bring up some other way in, or the user would
    // be left without a page.
    const bool sent = LoginWithRefreshToken(false);
    QBT_LOGIN_LOG(1) << ", AutoLogin() Login with refresh token, result = " << (sent ? 1 : 0) << " ";
    if (!sent) {
        // The order of these tests matters: with IPC support the email page is shown and
        // RestorePairing() is not even tried. Without it, a restored pairing goes straight to the
        // room, and the code page is the last resort.
        if (ControllerLoginReadFlag(K::Key_IPC_IsSupportIPC))
            ShowPage(PageType::LoginWithEmail, true);
        else if (RestorePairing())
            StartConnectToRoom(); // paired before the restart: the room takes its key again
        else
            ShowPage(PageType::PairingCode, true);
    }
    // Runs whether or not the sign-in request was sent, so the recent joins are loaded for each of
    // the ways in above.
    QBTRecentJoin::GetInstance()->LoadFromLocalDB();
    return sent;
}

bool QBTController::LoginWithEmail()
{
    QBTAppData* store = QBTAppData::GetInstance();
    // The stored password chooses the method: without one the refresh token is tried, and the work
    // email is not looked at.
    const Bsx::CStringT password = store->GetStringValue(K::Key_Password);
    if (password.IsEmpty()) {
        // The refresh-token sign-in shows its own connecting dialog; one is enough.
        return LoginWithRefreshToken(false);
    }
    // A password without an email cannot be sent. This case returns false and does not fall back
    // to the refresh token.
    const Bsx::CStringT email = store->GetStringValue(K::Key_WorkEmail);
    if (email.IsEmpty()) {
        QBT_LOGIN_LOG(3) << ", LoginWithEmail() can not found email ";
        return false;
    }
    // Written before the request goes out, so the value stays in the store even when the service
    // is null or refuses.
    store->SetIntValue(1, K::Key_LoginType);
    QBT_LOGIN_LOG(1) << ", LoginWithEmail(), login with email and password ";
    if (!m_service)
        return false;
    const bool accepted = m_service->LoginWithEmail(std::wstring(email), std::wstring(password), std::wstring());
    // A refused request brings no answer, so nothing would ever close a dialog shown for it.
    if (accepted)
        ShowWaitingDialog(str::kSigningIn, false, true, 0);
    else
        QBT_LOGIN_LOG(3) << ", LoginWithEmail(), request refused ";
    return accepted;
}

bool QBTController::LoginWithRefreshToken(bool quiet)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // The token is sent together with the room email, so both must be stored. ClearSignInKeys()
    // removes both, which makes the next AutoLogin() fall through to its other ways in.
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    if (roomEmail.IsEmpty()) {
        QBT_LOGIN_LOG(1) << ", LoginWithRefreshToken() can not found room email ";
        return false;
    }
    const Bsx::CStringT token = store->GetStringValue(K::VexaRefreshToken);
    if (token.IsEmpty()) {
        QBT_LOGIN_LOG(1) << ", LoginWithRefreshToken() can not found refresh token ";
        return false;
    }
    store->SetIntValue(1, K::Key_LoginType);
    if (!m_service)
        return false;
    const bool accepted = m_service->LoginWithRefreshToken(std::wstring(token), std::wstring(roomEmail));
    // quiet suppresses only the waiting dialog; the request and the result are the same. A refused
    // request shows no dialog either, since no answer would come to close it.
    if (accepted && !quiet)
        ShowWaitingDialog(str::kSigningIn, false, false, 0);
    return accepted;
}

// ----- Room connection ------------------------------------------------------------------------

void QBTController::StartConnectToRoom()
{
    QBT_LOGIN_LOG(1) << ", StartConnectToRoom() begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    // The address from the login info comes first. The IPC address is used only when that one is
    // empty and IPC support is on; without IPC support a stored IPC address is ignored.
    Bsx::CStringT address(Bsx::Utf8ToWide(store->GetLoginInfo().roomAppAddress));
    if (!address.IsEmpty()) {
        QBT_LOGIN_LOG(1) << ", StartConnectToRoom(), QB address = " << address.c_str() << " ";
    } else if (ControllerLoginReadFlag(K::Key_IPC_IsSupportIPC)) {
        QBT_LOGIN_LOG(1) << ", StartConnectToRoom(), support IPC with QB ";
        address = store->GetStringValue(K::Key_IPC_QBAddress);
    }
    // A null service takes the same way out as an empty address: the failure page instead of a
    // waiting dialog that nothing would answer.
    if (m_service && !address.IsEmpty()) {
        m_service->StartConnectToRoom(std::wstring(address));
        // The passcode dialog is closed before the waiting dialog opens, so the two do not stand
        // on screen together.
        CloseDialog(DialogType::ConfirmPasscode);
        ShowWaitingDialog(str::kConnectingToTheRoom, false, false, 0);
        return;
    }
    QBT_LOGIN_LOG(3) << ", StartConnectToRoom() QB address is null ";
    ShowPage(PageType::ConnectZeradFailed, true);
}

void QBTController::ConnectToQB()
{
    QBT_LOGIN_LOG(1) << ", ConnectToQB() begin ";
    QBTAppData* store = QBTAppData::GetInstance();

    ConnectDeviceRecord device;
    device.osName = "Windows";
    device.osVersion = Bsx::WideToUtf8(QBTUtils::GetOSVersion());
    device.deviceModel = Bsx::WideToUtf8(QBTUtils::GetDeviceModel());
    ConnectCapabilityBlock capabilities;
    capabilities.fill(1);
    // Each slot is 1 except number 14, which must be cleared after fill() or it would be set
    // again.
    capabilities[14] = 0;
    // Any stored mode other than 2 is sent as 1. The 0 that Logout() stores therefore connects as
    // mode 1.
    const int workMode = store->GetWorkMode() == kControllerLoginWorkModePanel ? kControllerLoginWorkModePanel
                                                                               : kControllerLoginWorkModeController;
    // Points at the local block, which lives until this method returns; mode 2 sends no block at
    // all.
    const ConnectCapabilityBlock* block = workMode == kControllerLoginWorkModePanel ? nullptr : &capabilities;

    // Reset before the attempt, so a verified mark or SIP data from an earlier connection cannot
    // pass for this one's. Both are cleared even when there is no service to connect with.
    store->SetBoolValue(false, K::Key_ConnectionVerified);
    const Bsx::CStringT ipcAddress = store->GetStringValue(K::Key_IPC_QBAddress);
    const Bsx::CStringT ipcToken = store->GetStringValue(K::Key_IPC_QBToken);
    store->sipServiceInfo = SipServiceInfo{};
    if (!m_service)
        return;

    const LoginInfo login = store->GetLoginInfo();
    const std::wstring roomName = Bsx::Utf8ToWide(login.roomName);
    // Address and key must come from the same source. A login address with an empty key is not
    // paired with the IPC token: the code moves on to the IPC address and token, and needs both of
    // those too.
    if (!login.roomAppAddress.empty() && !login.roomKey.empty()) {
        m_service->ConnectToQB(workMode, Bsx::Utf8ToWide(login.roomAppAddress), roomName,
                               Bsx::Utf8ToWide(login.roomKey), 1, block, device);
    } else if (!ipcAddress.IsEmpty() && !ipcToken.IsEmpty()) {
        m_service->ConnectToQB(workMode, std::wstring(ipcAddress), roomName, std::wstring(ipcToken), 1, block, device);
    } else {
        QBT_LOGIN_LOG(3) << ", ConnectToQB() QB address or token is null ";
        ShowPage(PageType::ConnectZeradFailed, true);
    }
}

// ----- Sign-out -------------------------------------------------------------------------------

void QBTController::LogoutFromRoomList()
{
    // Without a room passcode the sign-out happens at once. With one, this method only opens the
    // passcode dialog and returns while the user is still signed in, so callers must not assume
    // that the account is gone.
    if (QBTAppData::GetInstance()->GetLoginInfo().roomLockPasscode.empty()) {
        Logout();
        return;
    }
    QBTAppData::GetInstance()->SetIntValue(0, K::Key_DialogActionType);
    ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .force = true}, Bsx::CStringT());
}

void QBTController::ClearSignInKeys()
{
    // The values are removed from the running store, and the refresh token and room email are also
    // overwritten with empty strings in their saved copies. Clearing only the first would leave
    // the old sign-in on disk for a later start.
    QBTAppData* store = QBTAppData::GetInstance();
    store->RemoveStringValue(K::VexaRefreshToken);
    store->RemoveStringValue(K::RoomEmail);
    store->RemoveStringValue(K::Key_WorkEmail);
    store->RemoveStringValue(K::Key_Password);
    store->RemoveBoolValue(K::Key_CanCreateRoom);
    store->RemoveBoolValue(K::Key_LoginFromQBT);
    (void)store->SaveToken(K::kRefreshTokenDBKey, Bsx::CStringT());
    (void)store->SetValueToLocalDB(K::RoomEmail, Bsx::CStringT());
}

namespace {

// What both sign-outs forget first: the typed inputs, the contacts and the meeting list.
void ForgetAccountLists(QBTAppData* store)
{
    store->RemoveStringValue(K::Key_MeetingNumberLastInput);
    store->RemoveStringValue(K::Key_SharingPageCountryId);
    store->RemoveStringValue(K::Key_MainPageCountryId);
    // This is a free function, so it reaches the controller through its singleton rather than
    // through this.
    QBTController::GetInstance()->ClearSignInKeys();
    // A sign-out ends the pairing too: the next start asks for a code.
    QBTController::GetInstance()->SealPairing(std::string(), std::string());
    ControllerServices::Get().clearAllContacts();
    if (!store->GetMeetingList().empty())
        store->SetMeetingList({});
}

void EnterJoinOnlyMode(QBTAppData* store)
{
    // Both callers run this after ResetLoginInfo(). The room counts as paired here even though the
    // pairing was just dropped, because the main page stays in use for joining meetings.
    store->SetRoomName(std::string());
    store->SetBoolValue(true, K::Key_IsJoinOnlyMode);
    store->SetBoolValue(false, K::LockSetting);
    store->SetBoolValue(true, K::Key_IsPairedWithRoom);
}

} // namespace

void QBTController::Logout()
{
    QBT_LOGIN_LOG(1) << ", Logout() begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    // The steps up to the IPC test are common to both kinds of sign-out. With IPC support the app
    // then stays on the main page in join-only mode; without it the connection is closed and the
    // app returns to pairing.
    ForgetAccountLists(store);
    QBTCallOutHistory::GetInstance()->ClearHistory(1);
    // The cloud-PBX numbers (kind 3) are the room's own and outlive the account.
    QBTCallOutHistory::GetInstance()->ClearHistory(2);
    QBTRecentJoin::GetInstance()->ClearRecentJoin();

    store->RemoveBoolValue(K::Key_IsRenameRoom);
    store->RemoveStringValue(K::Key_NewCreatedRoomName);
    store->RemoveStringValue(K::Key_NewCreatedRoomEmail);
    store->RemoveStringValue(K::RoomEmail);
    store->SetCalendarServiceInfo(CalendarServiceInfo{});
    store->SetCalendarResource(CalendarResourceInfo{});
    store->ClearLocationTrees();
    store->sipServiceInfo = SipServiceInfo{};

    // This branch returns early, so the connection closing, the state change and the
    // ClearPairingKeys() call further down do not happen with IPC support.
    if (ControllerLoginReadFlag(K::Key_IPC_IsSupportIPC)) {
        // Must be read before ResetLoginInfo(), which drops the address; afterwards SignOutQB()
        // would never be called.
        const bool hadRoomApp = !store->GetLoginInfo().roomAppAddress.empty();
        store->ResetLoginInfo();
        // The sign-out message needs all three: a hook that can tell the state, a live connection
        // and a hook to send with. The first test guards the call in the second.
        if (m_hooks.isIpcConnected && m_hooks.isIpcConnected() && m_hooks.sendIpcSignOut)
            m_hooks.sendIpcSignOut();
        EnterJoinOnlyMode(store);
        if (m_service) {
            if (hadRoomApp)
                m_service->SignOutQB(1);
            // The IPC token is handed over even when there was no room address, so the service has
            // a room token for join-only mode in place of the account's.
            m_service->SetRoomToken(std::wstring(store->GetStringValue(K::Key_IPC_QBToken)));
        }
        // Asked before ShowPage(), because afterwards the main page would be current in any case.
        // The extra ReshowPage() is meant only for a page that was already showing.
        const bool wasCurrent = IsCurrentPage(PageType::MainPage);
        ShowPage(PageType::MainPage, true);
        if (wasCurrent)
            ReshowPage(PageType::MainPage);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::RoomSignedOut, 0, 0);
        return;
    }

    QBT_LOGIN_LOG(1) << ", close connection with QB ";
    // A copy, so panelOnly and roomAppAddress stay readable below whatever the calls in between do
    // to the store.
    const LoginInfo login = store->GetLoginInfo();
    if (m_service) {
        m_service->CloseQBConnection();
        if (login.panelOnly)
            m_service->StopPushNotification(kStopPushSignOut);
    }
    // Without a room address there is no DeleteDevice() call. It comes before ResetLoginInfo(),
    // while the store still holds the login data.
    if (!login.roomAppAddress.empty())
        DeleteDevice();
    store->ResetLoginInfo();
    // Only this path sets kSignedOut; the two join-only paths leave the state machine alone.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kSignedOut);
    (void)store->SaveToken(K::kRefreshTokenDBKey, Bsx::CStringT());
    (void)store->SetValueToLocalDB(K::RoomEmail, Bsx::CStringT());
    store->RemoveStringValue(K::VexaRefreshToken);
    store->RemoveStringValue(K::RoomEmail);
    store->RemoveStringValue(K::Key_WorkEmail);
    store->RemoveStringValue(K::Key_Password);
    // Removed here, whereas EnterJoinOnlyMode() stores an explicit false for the same key.
    store->RemoveBoolValue(K::LockSetting);
    store->RemoveBoolValue(K::Key_KickedOut);
    store->RemoveIntValue(K::Key_KickedOutBy);
    store->ResetRoomInfo();
    (void)store->SetWorkMode(0);
    ClearPairingKeys();
    if (m_hooks.resetMainPage)
        m_hooks.resetMainPage();
    ShowPage(ControllerLoginReadFlag(K::Key_IPC_IsSupportIPC) ? PageType::LoginWithEmail : PageType::PairingCode, true);
}

void QBTController::LogoutToJoinOnlyMode()
{
    QBT_LOGIN_LOG(1) << ", Logout() begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    // A lighter sign-out than Logout(): account keys, pairing, contacts and meetings go, but call
    // history, recent joins, calendar and SIP data are not cleared here.
    ForgetAccountLists(store);
    // Taken before ResetLoginInfo() for the same reason as in Logout(): the address decides
    // whether SignOutQB() is called.
    const bool hadRoomApp = !store->GetLoginInfo().roomAppAddress.empty();
    store->ResetLoginInfo();
    EnterJoinOnlyMode(store);
    if (m_service && hadRoomApp)
        m_service->SignOutQB(1);
    ShowPage(PageType::MainPage, true);
}

void QBTController::PassLoginToken()
{
    QBT_LOGIN_LOG(1) << ", PassLoginToken begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT token = store->GetStringValue(K::VexaRefreshToken);
    // Only the token is required. An empty room email is passed on as it is, unlike in
    // LoginWithRefreshToken(), which refuses it.
    if (token.IsEmpty()) {
        QBT_LOGIN_LOG(2) << ", PassLoginToken() can not found refresh token ";
        return;
    }
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    // Set even when there is no service to take the token; ClearSignInKeys() removes it again at
    // sign-out.
    store->SetBoolValue(true, K::Key_LoginFromQBT);
    if (m_service)
        m_service->PassLoginToken(std::wstring(token), std::wstring(roomEmail));
}
