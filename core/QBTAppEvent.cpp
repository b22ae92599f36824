/*
 * Turns the service's callbacks into store updates and numbered notifications, and runs the three
 * timers that restart or re-establish the connection. A handler that both stores and posts does so
 * in that order, so whoever reacts to the notification reads the new value. Several handlers
 * return early in panel mode, while the timers and the remote restart work in either mode. A
 * restart request arms a timer; when it fires, OnTimer closes the connection, stops push
 * notifications and has the controller reconnect. Each timer has a member holding its id, with 0
 * meaning not armed.
 */
#include "core/QBTAppEvent.h"
#include "core/QBTAppEventInternal.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "services/ultrasonic/IQBTUltraSonicPlayer.h"

namespace {

constexpr int kStopPushRemoteRestart = 3003;
constexpr uint32_t kMaxRestartDelaySeconds = 600;

} // namespace

using qbt_event::SetCallState;
using qbt_event::Store;

QBTAppEvent::QBTAppEvent() = default;

// Stops whichever timers are still armed; KillOwnTimer passes over a member that is 0.
QBTAppEvent::~QBTAppEvent()
{
    KillOwnTimer(m_reconnectTimerId);
    KillOwnTimer(m_pushRetryTimerId);
    KillOwnTimer(m_restartTimerId);
}

bool QBTAppEvent::InPanelMode()
{
    return Store()->GetWorkMode() == kWorkModePanel;
}

void QBTAppEvent::Post(UINT id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
}

// Zero or a negative value means "not given" and yields 3600, not the minimum. Other values are
// held between 900 and 86400: 60 becomes 900, 5000 stays 5000 and 100000 becomes 86400.
int QBTAppEvent::ClampStateTimerPeriod(int seconds)
{
    if (seconds <= 0)
        return 3600;
    if (seconds <= 900)
        return 900;
    if (seconds >= 86400)
        return 86400;
    return seconds;
}

void QBTAppEvent::ApplyStateTimerPeriod(int seconds)
{
    QBTController::GetInstance()->SetStateTimerPeriod(ClampStateTimerPeriod(seconds));
}

// ----- Timers ----------------------------------------------------------------------------------

void QBTAppEvent::KillOwnTimer(UINT_PTR& member)
{
    // Takes the member by reference so that stopping a timer and marking it as not armed cannot
    // come apart.
    if (member != 0)
        KillTimer(member);
    member = 0;
}

void QBTAppEvent::ArmRestartTimer(UINT elapseMs)
{
    // Arming again replaces the waiting timer, so the delay starts over. The member gets the id
    // only if SetTimer succeeded; after a failure it stays 0, which OnTimer does not match.
    KillOwnTimer(m_restartTimerId);
    m_restartTimerId = SetTimer(kRestartTimerId, elapseMs) != 0 ? kRestartTimerId : 0;
}

void QBTAppEvent::ArmPushRetryTimer(UINT elapseMs)
{
    KillOwnTimer(m_pushRetryTimerId);
    m_pushRetryTimerId = SetTimer(kPushRetryTimerId, elapseMs) != 0 ? kPushRetryTimerId : 0;
}

void QBTAppEvent::ArmReconnectTimer(UINT elapseMs)
{
    KillOwnTimer(m_reconnectTimerId);
    m_reconnectTimerId = SetTimer(kReconnectTimerId, elapseMs) != 0 ? kReconnectTimerId : 0;
}

UINT QBTAppEvent::NextPushRetryDelayMs()
{
    // Whole seconds from 1 to 60: a remainder of 0 gives 1000 ms, one of 59 gives 60000 ms.
    return UINT(m_random() % 60 + 1) * 1000;
}

UINT QBTAppEvent::NextReconnectDelayMs()
{
    // Between 1000 and 2000 ms, both ends included, since the remainder runs from 0 to 1000.
    return UINT(m_random() % 1001 + 1000);
}

// Each branch stops its timer first, because a window timer keeps firing until killed and the
// follow-up may arm it again. The test against 0 is needed since an unarmed member is also 0.
void QBTAppEvent::OnTimer(UINT_PTR id)
{
    QBTController* controller = QBTController::GetInstance();
    if (id != 0 && id == m_restartTimerId) {
        KillOwnTimer(m_restartTimerId);
        if (IQBTAppService* service = controller->GetService())
            service->CloseQBConnection();
        // The service is asked for anew after the close instead of reusing the pointer from before
        // it.
        if (IQBTAppService* service = controller->GetService())
            service->StopPushNotification(kStopPushRemoteRestart);
        // Set ahead of the call below, so the state already reads as reconnecting while Reconnect
        // runs.
        SetCallState(QBTCallState::kReconnecting);
        (void)controller->Reconnect();
        return;
    }
    if (id != 0 && id == m_pushRetryTimerId) {
        KillOwnTimer(m_pushRetryTimerId);
        // A failed attempt arms the timer again with a freshly drawn delay, with no limit on the
        // number of tries; a successful one leaves it off.
        if (!controller->PrepareReconnect())
            ArmPushRetryTimer(NextPushRetryDelayMs());
        return;
    }
    if (id != 0 && id == m_reconnectTimerId) {
        KillOwnTimer(m_reconnectTimerId);
        (void)controller->Reconnect();
    }
}

// ----- Web events ------------------------------------------------------------------------------

void QBTAppEvent::onSendEmailResult(uint32_t result)
{
    QBT_SINK_LOG << ", onSendEmailResult(), result = " << result << " ";
    Post(57, int(result));
}

void QBTAppEvent::onSendFeedbackResult(int32_t result)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onSetCloudRecordingNotificationEmailResult(int32_t result)
{
    QBT_SINK_LOG << ", onSetCloudRecordingNotificationEmailResult(), result = " << result << " ";
    if (InPanelMode())
        return;
    Post(22);
}

void QBTAppEvent::onWebinarRoleChangedNotification(int32_t roleState)
{
    QBT_SINK_LOG << ", onWebinarRoleChangedNotification(), role state = " << roleState << " ";
    if (InPanelMode())
        return;
}

void QBTAppEvent::myGetReleaseNote(const LoginInfo* info)
{
    QBT_SINK_LOG << ", myGetReleaseNote()"
                 << " ";
    Post(8);
}

void QBTAppEvent::onDownloadFileResult(const std::wstring& localPath, int32_t result)
{
    QBT_SINK_LOG << ", onDownloadFileResult(), path = " << localPath << ", result = " << result << " ";
}

void QBTAppEvent::onWebErrorCode(int32_t errorCode)
{
    QBT_SINK_LOG << ", onWebErrorCode(), error code = " << errorCode << " ";
}

bool QBTAppEvent::SetWebServerAddress(const std::wstring& name, const std::wstring& value)
{
    QBT_SINK_LOG << ", SetWebServerAddress(), name = " << name << " ";
    // The server address lives in the settings file and other names in the local database.
    // GetWebServerAddress makes the same split, so a name moved here has to move there too.
    if (name == QBTKeyConstants::kConfWebServer)
        (void)Store()->SetValueToLocalConfig(name, value, QBTKeyConstants::kSettingsFileName);
    else
        (void)Store()->SetValueToLocalDB(name, value);
    return true;
}

// For the server address the answer is true even if the value is empty. For other names an empty
// value gives false, so a name that was never stored and one stored as empty look alike.
bool QBTAppEvent::GetWebServerAddress(const std::wstring& name, std::wstring& value)
{
    QBT_SINK_LOG << ", GetWebServerAddress(), name = " << name << " ";
    if (name == QBTKeyConstants::kConfWebServer) {
        value = Store()->GetWebServerFromConfig();
        return true;
    }
    value = Store()->GetValueFromLocalDB(name);
    return !value.empty();
}

void QBTAppEvent::GetSSLVerifyInfo(SSLVerifyInfo* info)
{
    QBT_SINK_LOG << ", GetSSLVerifyInfo()"
                 << " ";
}

void QBTAppEvent::VTLS_NotifyCertItemVerifyFailed(const CertificateInfo* certificate)
{
    QBT_SINK_LOG << ", VTLS_NotifyCertItemVerifyFailed()"
                 << " ";
    // A null certificate leaves the one stored earlier in place.
    if (certificate)
        Store()->SetCertificateInfo(*certificate);
}

void QBTAppEvent::onUpdateUltrasoundInfo(const UltrasoundConfig* config)
{
    QBT_SINK_LOG << ", onUpdateUltrasoundInfo()"
                 << " ";
}

// ----- Room, meeting and call events -----------------------------------------------------------

void QBTAppEvent::onAudioEchoTestResultNotification(const AudioEchoTestResult& result)
{
    if (InPanelMode())
        return;
    Store()->audioEchoTestResult = result;
    Post(101);
}

void QBTAppEvent::onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* info)
{
    // Without a record the earlier one stays, yet the notification still goes out.
    if (info)
        Store()->audioTroubleShooting = *info;
    Post(104);
}

void QBTAppEvent::onVerifyConnectionFinished(int32_t result)
{
    QBT_SINK_LOG << ", onVerifyConnectionFinished(), result = " << result << " ";
    // Zero is the one result that counts as verified; other codes are stored as false.
    Store()->SetBoolValue(result == 0, QBTKeyConstants::Key_ConnectionVerified);
}

void QBTAppEvent::onRoomPromptNotification(bool show)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onDisplayTopBannerNotification(bool on)
{
    if (InPanelMode())
        return;
    Post(130);
}

void QBTAppEvent::onPasscodeVerifyResultNotification(int32_t result)
{
    QBT_SINK_LOG << ", onPasscodeVerifyResultNotification(), result = " << result << " ";
}

void QBTAppEvent::onConnectionVerifiedNotification(int32_t result)
{
    QBT_SINK_LOG << ", onConnectionVerifiedNotification(), result = " << result << " ";
}

void QBTAppEvent::onReceivedPushNotificationEvent(std::wstring eventType, std::wstring eventID)
{
    QBT_SINK_LOG << ", onReceivedPushNotificationEvent(), eventType = " << eventType << ", eventID = " << eventID
                 << " ";
}

void QBTAppEvent::onRoomDeletedOnWebNotification(const RoomDeletedInfo& info)
{
    QBT_SINK_LOG << ", onRoomDeletedOnWebNotification()"
                 << " ";
}

void QBTAppEvent::onRemoteControlRestart(bool restart, int32_t delaySeconds)
{
    QBT_SINK_LOG << ", onRemoteControlRestart(), restart = " << (restart ? 1 : 0) << ", delay = " << delaySeconds
                 << " ";
    if (!restart)
        return;
    // Compared without sign so that a negative delay is refused.
    if (uint32_t(delaySeconds) > kMaxRestartDelaySeconds) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str()
                   << ", onRemoteControlRestart(), delay out of range = " << delaySeconds << " ";
        return;
    }
    // The limit of 600 keeps the product at 600000 ms at most, well inside UINT. A delay of -1
    // became 4294967295 in the unsigned comparison and was refused above. A delay of 0 also goes
    // through the timer, so the connection is not closed from inside this callback, and a second
    // request replaces one still waiting.
    ArmRestartTimer(UINT(delaySeconds) * 1000);
}

void QBTAppEvent::onRefreshXMPPTokenResult(int32_t result, std::wstring token)
{
    QBT_SINK_LOG << ", onRefreshXMPPTokenResult(), result = " << result << " ";
    // A failed refresh, or a success without a token, leaves the refresh marked as pending.
    if (result == 0 && !token.empty())
        m_pushTokenRefreshPending = false;
}
