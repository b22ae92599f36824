/*
 * Shows the page for a lost connection and keeps trying to get the room back. Showing it starts a
 * retry timer; that timer, the retry button and a network change of type 0 all run RetryConnect.
 * From there it either reconnects and hides the page, or puts a connecting dialog over hidden
 * content until the restore timer brings the content back and starts the retry timer again. The
 * stored network change type decides which way is taken.
 */
#include "ui/pages/home/NoNetwork.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"

namespace {

// Limits the connecting dialog that outlives this page. The other waits pass 0 and are ended by
// the restore timer instead.
constexpr int kWaitSeconds = 60;

// One link for the whole program, built on first use. Both functions ask HasInstance first, so
// without a connection manager the link counts as down and a retry request does nothing.
NoNetwork::IpcLink& NoNetworkLink()
{
    static NoNetwork::IpcLink link{
        [] { return IPCConnectMgr::HasInstance() && IPCConnectMgr::GetInstance()->IsLinked(); },
        [] {
            if (IPCConnectMgr::HasInstance())
                (void)IPCConnectMgr::GetInstance()->SendRetryLogin();
        }};
    return link;
}

// During a meeting the in-meeting dialogs stay open; otherwise every dialog type that is shown
// gets closed. The connecting dialog has its own call and goes in both cases.
void CloseDialogsForLostRoom()
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    if (QBTController::GetInstance()->IsInMeeting()) {
        dialogs->CloseDialogsExceptInMeeting();
    } else {
        for (DialogType type : kDialogTypes) {
            if (dialogs->IsDialogShown(type))
                dialogs->CloseDialog(type);
        }
    }
    dialogs->CloseConnectingDialog();
}

} // namespace

NoNetwork::NoNetwork(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

NoNetwork::~NoNetwork()
{
    KillAllTimers();
}

void NoNetwork::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::NetworkChanged, this);
}

void NoNetwork::DoInit()
{
    m_content = page_kit::Find(this, L"NoNetwork_Container");
    m_title = page_kit::Find(this, L"NoNetwork_Title_Label");
    m_tips = page_kit::Find(this, L"NoNetwork_Tips_Label");
    m_retry = page_kit::Find(this, L"NoNetwork_Retry_Button");
    m_support = page_kit::Find(this, L"NoNetwork_Title_Support");
    home_ui::SetTextAndName(m_title, home_ui::Text(str::kNoNetworkConnection));
    home_ui::SetTextAndName(m_tips, home_ui::Text(str::kCheckTheNetworkCableOrWi));
    home_ui::SetTextAndName(m_retry, home_ui::Text(str::kRetry));
    if (m_retry)
        m_retry->OnNotify += DuiLib::MakeDelegate(this, &NoNetwork::OnRetryNotify);
}

// The retry timer is stopped on showing and hiding alike, so a hidden page does not go on
// reconnecting. Showing it registers again for network changes, starts a full retry interval, and
// clears dialogs and connection state left from the lost room.
void NoNetwork::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    StopRetryTimer();
    if (!visible) {
        CNotificationCenter::GetInstance()->UnRegisterNotification(this);
        return;
    }
    EnsureRegistered();
    StartRetryTimer();
    CloseDialogsForLostRoom();
    QBTController::GetInstance()->ResetConnectionState();
    UpdateSupportText();
    if (m_retry)
        m_retry->SetFocus();
}

// Appends e-mail and phone separately, each after three blanks, so a login with just one of them
// shows no gap or empty caption for the other.
void NoNetwork::UpdateSupportText()
{
    const LoginInfo login = QBTAppData::GetInstance()->GetLoginInfo();
    std::wstring text = home_ui::Text(str::kStillNoLuckContactYourIT);
    const std::string& email = HomeLoginFields::SupportEmail(login);
    const std::string& phone = HomeLoginFields::SupportPhone(login);
    if (!email.empty())
        text += L"   " + home_ui::Format(str::kEMail2261, Bsx::Utf8ToWide(email));
    if (!phone.empty())
        text += L"   " + home_ui::Format(str::kPhone2260, Bsx::Utf8ToWide(phone));
    home_ui::SetTextAndName(m_support, text);
}

void NoNetwork::StopRetryTimer()
{
    if (m_retryTimer != 0) {
        (void)KillTimer(m_retryTimer);
        m_retryTimer = 0;
    }
}

// Stops the old timer first, so that there is never more than one and each start gives a full
// interval.
void NoNetwork::StartRetryTimer()
{
    StopRetryTimer();
    m_retryTimer = SetTimer(0, kRetryMs);
}

void NoNetwork::StopRestoreTimer()
{
    if (m_restoreTimer != 0) {
        (void)KillTimer(m_restoreTimer);
        m_restoreTimer = 0;
    }
}

void NoNetwork::ShowContent(bool show)
{
    if (m_content)
        m_content->SetVisible(show);
}

bool NoNetwork::OnRetryNotify(DuiLib::TNotifyUI* msg)
{
    if (home_ui::IsClick(msg))
        RetryConnect();
    return true;
}

// The restore timer firing means the wait brought no result: content back, dialog closed, and the
// retry timer started so that the cycle goes on. A due retry is handed to RunInDispatch instead of
// being run inside the timer call.
void NoNetwork::OnTimer(uintptr_t id)
{
    if (id == m_restoreTimer) {
        ShowContent(true);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        StopRestoreTimer();
        StartRetryTimer();
        return;
    }
    if (id == m_retryTimer)
        home_ui::RunInDispatch(m_paintManager, [this] { RetryConnect(); });
}

void NoNetwork::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::NetworkChanged)
        home_ui::RunInDispatch(m_paintManager, [this] { OnNetworkChanged(); });
}

// Stops the retry timer first, so that a retry by button or network change is not followed at once
// by a timed one. Paths that stay on this page start a timer again where they have to wait.
void NoNetwork::RetryConnect()
{
    QBT_LOG(1) << "[WinQBT]"
               << "NoNetwork page try to reconnect room ... ";
    StopRetryTimer();
    QBTAppData* store = QBTAppData::GetInstance();
    // Stays false when the key was never stored, which leads to the plain reconnect.
    bool supportsIpc = false;
    (void)store->GetBoolValue(QBTKeyConstants::Key_IPC_IsSupportIPC, supportsIpc);
    if (!supportsIpc) {
        (void)QBTController::GetInstance()->Reconnect();
        PageController::GetInstance()->HideMostTopPage();
        return;
    }
    StopRestoreTimer();
    // Just a stored "not signed in" leads on to the waits below. An unknown state counts as signed
    // in and reconnects directly.
    bool signedIn = true;
    const bool known = store->GetBoolValue(QBTKeyConstants::Key_IPC_IsLogin, signedIn);
    if (!known || signedIn) {
        (void)QBTController::GetInstance()->Reconnect();
        PageController::GetInstance()->HideMostTopPage();
        return;
    }
    DialogFactory* dialogs = DialogFactory::GetInstance();
    switch (store->GetIntValue(QBTKeyConstants::Key_NetworkChangeType)) {
    case 0:
        // The room application signs in by itself; the wait closes by itself should it not.
        dialogs->ShowConnectingDialog(home_ui::Text(str::kSigningIn), {}, kWaitSeconds);
        PageController::GetInstance()->HideMostTopPage();
        return;
    case 4: {
        // Only a request that went out is waited for, and not for ever: the restore timer brings
        // the content back when no answer came.
        const bool linked =
            NoNetworkLink().isConnected && NoNetworkLink().isConnected() && NoNetworkLink().sendRetryLogin;
        // With no link there is nobody to ask, so the page stays as it is and tries again after
        // the next interval.
        if (!linked) {
            StartRetryTimer();
            return;
        }
        if (m_content) {
            dialogs->ShowConnectingDialog(home_ui::Text(str::kSigningIn), {}, 0);
            ShowContent(false);
            // Armed before the request is sent, so the way back to the content exists however the
            // request turns out.
            m_restoreTimer = SetTimer(0, kRetryMs);
        }
        NoNetworkLink().sendRetryLogin();
        return;
    }
    default:
        if (m_content) {
            dialogs->ShowConnectingDialog(home_ui::Text(str::kSigningIn), {}, 0);
            ShowContent(false);
            // No request is sent here; the page waits up to kRestoreMs before the restore timer
            // shows the content again.
            m_restoreTimer = SetTimer(0, kRestoreMs);
        }
        return;
    }
}

// Type 0 retries at once instead of waiting for the timer. Type 4 ends a wait in progress: the
// content returns, the dialog closes and a fresh retry interval begins. Other types change
// nothing, so a running wait goes on.
void NoNetwork::OnNetworkChanged()
{
    switch (QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_NetworkChangeType)) {
    case 0:
        RetryConnect();
        return;
    case 4:
        ShowContent(true);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        StopRestoreTimer();
        StartRetryTimer();
        return;
    default:
        return;
    }
}
