// Least forms of operations that the meeting events and operations call and that the call-out
// area of the controller owns: the SIP-call test, the call-out keys, the after-meeting step and the
// feedback check. Each does what its owner documents for it, so the meeting road runs end to end;
// the owners' full forms replace this file.

#include "core/QBTAppData.h"
#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/history/QBTRecentJoin.h"

namespace {

constexpr int kSipCallStateInCall = 28;
constexpr UINT kFeedbackDelayMs = 300;
constexpr UINT kFeedbackDelayAfterErrorMs = 400;

} // namespace

bool QBTController::IsSipCallActive() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    if (store->sipCallState == kSipCallStateInCall)
        return true;
    const SipCallInfo call = store->GetSipCallInfo();
    return !call.isIncoming && !call.peerNumber.empty();
}

bool QBTController::ClearCallOutKeys()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (!store->GetStringValue(QBTKeyConstants::Key_CalloutPhoneNumber).IsEmpty())
        store->RemoveStringValue(QBTKeyConstants::Key_CalloutPhoneNumber);
    store->RemoveBoolValue(QBTKeyConstants::Key_IsInPhoneCalling);
    store->RemoveStringValue(QBTKeyConstants::Key_InCallLastInput);
    store->RemoveIntValue(QBTKeyConstants::Key_QBTPSTNCallOutStatus);
    store->callOutStartTime = 0;
    return true;
}

void QBTController::OnMeetingExited()
{
    if (!qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsMacQBExitMeeting))
        return;
    if (qbt_meeting_ui::IsCurrentPage(qbt_meeting_ui::kPageMainPage))
        return;
    qbt_meeting_ui::ShowPage(qbt_meeting_ui::kPageMainPage, true);
    CheckShowFeedback();
}

void QBTController::CheckShowFeedback()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const bool earned = !qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsJoinOnlyMode) &&
                        store->GetLoginInfo().switch2 &&
                        qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_NeedShowFeedback) &&
                        QBTStateMachine::GetInstance()->GetState() == QBTCallState::kNoMeeting;
    if (earned) {
        const bool afterError = store->GetIntValue(QBTKeyConstants::Key_WaitingTimeBeforeShowFeedback) > 0;
        store->RemoveIntValue(QBTKeyConstants::Key_WaitingTimeBeforeShowFeedback);
        ArmFeedbackTimer(afterError ? kFeedbackDelayAfterErrorMs : kFeedbackDelayMs);
    }
    store->RemoveBoolValue(QBTKeyConstants::Key_NeedShowFeedback);
}
