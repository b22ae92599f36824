#include "core/QBTStateMachine.h"

#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/qbt_sdk.h"

namespace {

// Reason the push channel is stopped with when the room signs out.
constexpr int kStateMachineStopPushSignOut = 3001;

} // namespace

QBTStateMachine* QBTStateMachine::GetInstance()
{
    // Lives to the end of the process: handlers consult it until the very last event.
    static QBTStateMachine* machine = new QBTStateMachine();
    return machine;
}

QBTUltrasoundAction QBTStateMachine::UltrasoundActionFor(int state)
{
    switch (state) {
    case QBTCallState::kSignedOut:
        return QBTUltrasoundAction::None;
    case QBTCallState::kNoMeeting:
    case QBTCallState::kJoiningMeeting:
    case QBTCallState::kInMeeting:
        return QBTUltrasoundAction::Check;
    default:
        return QBTUltrasoundAction::Stop;
    }
}

void QBTStateMachine::SetState(int state)
{
    m_state = state;

    if (state == QBTCallState::kSignedOut) {
        // A panel-only sign-in keeps no room link once the room is signed out.
        if (QBTAppData::GetInstance()->GetLoginInfo().panelOnly) {
            if (IQBTAppService* service = QBTController::GetInstance()->GetService())
                service->CloseQBConnection();
            if (IQBTAppService* service = QBTController::GetInstance()->GetService())
                service->StopPushNotification(kStateMachineStopPushSignOut);
        }
    }

    switch (UltrasoundActionFor(state)) {
    case QBTUltrasoundAction::Check:
        IQBTUltraSonicPlayer::GetInstance()->CheckPlayUltrasound();
        break;
    case QBTUltrasoundAction::Stop:
        IQBTUltraSonicPlayer::GetInstance()->StopUltrasound();
        break;
    case QBTUltrasoundAction::None:
        break;
    }
}
