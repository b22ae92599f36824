/*
 * Runs three one-shot timers for restart and reconnect, with small helpers to post notifications,
 * test the work mode and limit the state-timer period. Each Arm method keeps its timer's id in a
 * member; OnTimer matches the fired id against these members, clears the match and then acts
 * through the controller. A member of 0 means that timer is not armed.
 */
#include "core/sink/QBTAppEvent.h"
#include "core/QBTNotificationIds.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"

namespace {

constexpr int kStopPushRemoteRestart = 3003;

} // namespace

using qbt_event::SetCallState;
using qbt_event::Store;

QBTAppEvent::QBTAppEvent() = default;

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

void QBTAppEvent::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
}

int QBTAppEvent::ClampStateTimerPeriod(int seconds)
{
    // This test must come first: the next one would turn 0 into 900 instead of 3600.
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
    if (member != 0)
        KillTimer(member);
    member = 0;
}

void QBTAppEvent::ArmRestartTimer(UINT elapseMs)
{
    KillOwnTimer(m_restartTimerId);
    // When SetTimer fails the member stays 0, so it does not name a timer that was never started.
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
    // The remainder 0 to 59 becomes 1 to 60 before scaling, so 59 gives 60000 ms and the delay is
    // never zero.
    return UINT(m_random() % 60 + 1) * 1000;
}

UINT QBTAppEvent::NextReconnectDelayMs()
{
    return UINT(m_random() % 1001 + 1000);
}

void QBTAppEvent::OnTimer(UINT_PTR id)
{
    QBTController* controller = QBTController::GetInstance();
    if (id != 0 && id == m_restartTimerId) {
        // Cleared before the work below, so a timer armed again during that work keeps its new id.
        KillOwnTimer(m_restartTimerId);
        if (IQBTAppService* service = controller->GetService())
            service->CloseQBConnection();
        if (IQBTAppService* service = controller->GetService())
            service->StopPushNotification(kStopPushRemoteRestart);
        SetCallState(QBTCallState::kReconnecting);
        (void)controller->Reconnect();
        return;
    }
    if (id != 0 && id == m_pushRetryTimerId) {
        KillOwnTimer(m_pushRetryTimerId);
        // A failure arms the timer again with a fresh random delay, so the retry repeats while
        // PrepareReconnect returns false.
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

// ----- Room, meeting and call events -----------------------------------------------------------
