// Least forms of operations that the meeting events and operations call and that other areas of
// the controller own: the store's join-history completion, the e-mail sign-in and the connection
// to the room application, the SIP-call test, the call-out keys, the after-meeting step and the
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

constexpr UINT kSigningInStringId = 2432;
constexpr UINT kConnectingStringId = 2089;
constexpr int kPageConnectFailed = 9;
constexpr int kDialogConfirmPasscode = 20;
constexpr int kSipCallStateInCall = 28;
constexpr UINT kFeedbackDelayMs = 300;
constexpr UINT kFeedbackDelayAfterErrorMs = 400;

} // namespace

void QBTAppData::CompleteJoinHistory(const Bsx::CStringT& meetingNumber, bool success)
{
    if (pendingJoinText.IsEmpty())
        return;
    if (success) {
        const bool startsWithDigit = pendingJoinText[0] >= L'0' && pendingJoinText[0] <= L'9';
        if (meetingNumber.IsEmpty() || !startsWithDigit || pendingJoinText == meetingNumber)
            QBTRecentJoin::GetInstance()->UpdateRecentJoin(Bsx::WideToUtf8(pendingJoinText));
    }
    pendingJoinText.clear();
}

bool QBTController::LoginWithEmail()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT email = store->GetStringValue(QBTKeyConstants::Key_WorkEmail);
    if (email.IsEmpty()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", LoginWithEmail() can not found email ";
        return false;
    }
    store->SetIntValue(1, QBTKeyConstants::Key_LoginType);
    if (!m_service)
        return false;
    const Bsx::CStringT password = store->GetStringValue(QBTKeyConstants::Key_Password);
    const bool accepted = m_service->LoginWithEmail(std::wstring(email), std::wstring(password), std::wstring());
    // Only an accepted request has an answer coming that closes the dialog.
    if (accepted)
        qbt_meeting_ui::ShowConnectingDialog(LoadStringFromRes(kSigningInStringId), false, true, 0);
    return accepted;
}

void QBTController::StartConnectToRoom()
{
    QBTAppData* store = QBTAppData::GetInstance();
    Bsx::CStringT address = Bsx::Utf8ToWide(store->GetLoginInfo().roomAppAddress);
    if (address.IsEmpty() && qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IPC_IsSupportIPC))
        address = store->GetStringValue(QBTKeyConstants::Key_IPC_QBAddress);
    if (!m_service || address.IsEmpty()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", StartConnectToRoom() QB address is null ";
        qbt_meeting_ui::ShowPage(kPageConnectFailed, true);
        return;
    }
    m_service->StartConnectToRoom(std::wstring(address));
    qbt_meeting_ui::CloseDialog(kDialogConfirmPasscode);
    qbt_meeting_ui::ShowConnectingDialog(LoadStringFromRes(kConnectingStringId), false, false, 0);
}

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
