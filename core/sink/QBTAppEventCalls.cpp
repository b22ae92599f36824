// The sink's call events: incoming calls and invitations, room-system calls, SIP calls and the
// SIP service, and the phone call-out with its number, status and failures.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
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
using qbt_event::kCallOutFailureTipSeconds;
using qbt_event::kMeetingTypeCallOut;
using qbt_event::Store;
using str::kTheCallCouldNotBeMade;

namespace {

constexpr int kMeetingTypeOrdinary = 0;
constexpr int kMeetingTypeSharing = 1;
// Written by onUpdateSipService for a running call and compared in
// mySIPCallTerminatedNotification, where it tells a call that was in progress from one that was
// not.
constexpr int kSipCallStateActive = ToInt(SipCallStatus::InProgress);
constexpr int kSipServiceCallRunning = 50;

// A meeting type the SIP-service page rule does not know: no page change.
constexpr int kNoPageChange = 99;

constexpr int kSipEndTipSeconds = 3;

// The failure text of a call-out status.
UINT CallOutFailureText(int status)
{
    // Five statuses have a text of their own. The rest, such as Failed4 or Failed9, share the
    // general one.
    switch (static_cast<CallOutStatus>(status)) {
    case CallOutStatus::Busy:
        return str::kTheLineIsBusyPleaseTry;
    case CallOutStatus::InvalidNumber:
        return str::kTheNumberIsNotValidPlease;
    case CallOutStatus::RegionNotAllowed:
        return str::kCallsToThisCountryOrRegion;
    case CallOutStatus::NotCallableFromRoom:
        return str::kTheNumberCannotBeCalledFrom;
    case CallOutStatus::LimitReached:
        return str::kTheCallOutLimitOfThis;
    default:
        return str::kTheCallCouldNotBeMade;
    }
}

// Statuses that end the call-out attempt and clear the number being dialled.
bool ClearsCallOutNumber(int status)
{
    // Differs from IsCallOutFailure in three statuses: Connected and Ended clear the number
    // without being failures, and Busy is a failure that keeps it. onError depends on that
    // difference.
    switch (static_cast<CallOutStatus>(status)) {
    case CallOutStatus::Failed:
    case CallOutStatus::Failed4:
    case CallOutStatus::Failed6:
    case CallOutStatus::Failed7:
    case CallOutStatus::Connected:
    case CallOutStatus::Failed9:
    case CallOutStatus::Ended:
    case CallOutStatus::InvalidNumber:
    case CallOutStatus::RegionNotAllowed:
    case CallOutStatus::NotCallableFromRoom:
    case CallOutStatus::LimitReached:
        return true;
    default:
        return false;
    }
}

bool IsSipActiveStatus(int status)
{
    const auto s = static_cast<SipCallStatus>(status);
    return s == SipCallStatus::Calling || s == SipCallStatus::Dialling || s == SipCallStatus::Connecting ||
           s == SipCallStatus::InProgress;
}

// The SIP call is over: the store and the SIP phone forget it.
void ForgetSipCall()
{
    // The order matters: the SIP phone is handed the store's call record, so the record must be
    // cleared first or the phone would be given the finished call again.
    QBTAppData* store = Store();
    store->sipMicrophoneMuted = false;
    store->sipCallState = 0;
    Store()->ClearSipCallInfo();
    SipPhoneMgr::GetInstance()->UpdateSipCall(store->sipCallInfo);
}

} // namespace

// The call-out statuses that end a call (a failure or the end of a call that connected).
bool qbt_calls::IsCallOutFailure(int status)
{
    // Connected and Ended give false, so PSTNCallOutNotification does not run the failure path for
    // them.
    switch (static_cast<CallOutStatus>(status)) {
    case CallOutStatus::Failed:
    case CallOutStatus::Failed4:
    case CallOutStatus::Busy:
    case CallOutStatus::Failed6:
    case CallOutStatus::Failed7:
    case CallOutStatus::Failed9:
    case CallOutStatus::InvalidNumber:
    case CallOutStatus::RegionNotAllowed:
    case CallOutStatus::NotCallableFromRoom:
    case CallOutStatus::LimitReached:
        return true;
    default:
        return false;
    }
}

void QBTAppEvent::onIncomingCallNotification(const RoomInvitationInfo& received)
{
    const RoomInvitationInfo invitation = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->myIncomingCallNotification(invitation);
}

void QBTAppEvent::onRoomInvitationCancelledNotification(const RoomInvitationInfo& received, bool joined)
{
    const RoomInvitationInfo invitation = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->OnRoomInvitationCancelled(invitation, joined);
}

void QBTAppEvent::onSipCallAutoAnswerNotification(int32_t value, const SipCallInfo& received)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->AutoAcceptSipCall(value, call);
}

void QBTAppEvent::onRoomSystemCallingStatus(int32_t status)
{
    QBT_SINK_LOG << ", onRoomSystemCallingStatus status = " << status << " ";
    if (InPanelMode())
        return;
    // Stays 0 for Cleared and for unknown statuses, and then no text is written: Cleared removes
    // the stored text, an unknown status leaves the previous one. The raw status is posted in
    // every case.
    UINT text = 0;
    switch (static_cast<RoomSystemCallingStatus>(status)) {
    case RoomSystemCallingStatus::Connected:
        text = str::kConnected;
        break;
    case RoomSystemCallingStatus::Ringing:
        text = str::kRinging2453;
        break;
    case RoomSystemCallingStatus::Connecting:
        text = str::kConnecting;
        break;
    case RoomSystemCallingStatus::Failed:
        text = str::kTheCallFailed;
        break;
    case RoomSystemCallingStatus::Busy:
        text = str::kTheRoomSystemIsBusy;
        break;
    case RoomSystemCallingStatus::Calling:
        text = str::kCalling2451;
        break;
    case RoomSystemCallingStatus::Cleared:
        Store()->RemoveStringValue(K::Key_InvitedH323RoomSystemStatus);
        break;
    default:
        break;
    }
    if (text != 0)
        Store()->SetStringValue(K::Key_InvitedH323RoomSystemStatus, LoadStringFromRes(text));
    Post(QBTNotificationId::RoomSystemCallingStatus, status);
}

void QBTAppEvent::onRoomSystemCallingUserInfo(int32_t userId, std::wstring userName)
{
    // Capped before the log line, so that neither the log nor the store receives a name of
    // unbounded length.
    userName = QBTShownText::Capped(std::move(userName), QBTShownText::kNameChars, "room system's user name");
    QBT_SINK_LOG << ", onRoomSystemCallingUserInfo userId = " << userId
                 << "userName = " << (userName.empty() ? std::wstring(L"NULL") : userName) << " ";
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->SetIntValue(userId, K::Key_InvitedH323RoomSystemDtmfUserId);
    store->SetStringValue(K::Key_InvitedH323RoomSystemDtmfUserName, userName);
    // The status text left by onRoomSystemCallingStatus is dropped once the user's details are
    // stored.
    store->RemoveStringValue(K::Key_InvitedH323RoomSystemStatus);
    Post(QBTNotificationId::RoomSystemCallingUser, userId);
}

void QBTAppEvent::onInviteRoomSystemManuallyResult(bool result)
{
    QBT_SINK_LOG << ", onInviteRoomSystemManuallyResult result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Post(QBTNotificationId::InviteRoomSystemResult, result ? 1 : 0);
}

void QBTAppEvent::onSipIncomingCallNotification(const SipCallInfo& received)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->OnSipIncomingCall(call);
}

// Sorts the status into ended, active or neither. An ended call is forgotten and an active one
// recorded, while any other status leaves the call record alone. The invitation manager, the last
// status and the notification are served in all three cases.
void QBTAppEvent::onSIPCallStatusNotification(const SipCallInfo& received, int32_t status)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    if (EndsSipCall(status)) {
        store->RemoveBoolValue(K::Key_IsInSipPhoneCalling);
        store->RemoveBoolValue(K::Key_IsInSipPhoneCallPage);
        ForgetSipCall();
    } else if (IsSipActiveStatus(status)) {
        // Set from the first active status on, while Key_IsInSipPhoneCalling waits for Connecting
        // or InProgress. A call that is still Dialling therefore has this flag set by this method
        // but not the other.
        store->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
        store->sipCallInfo = call;
        SipPhoneMgr::GetInstance()->UpdateSipCall(call);
        store->sipCallState = status;
        // The page is opened at Connecting only, so a later InProgress does not bring it back over
        // whatever is showing by then. An invitation on top is not covered.
        if (static_cast<SipCallStatus>(status) == SipCallStatus::Connecting) {
            IPageController* pages = qbt_calls::Pages();
            if (pages && !pages->IsCurrentPage(PageType::SipInCall) &&
                pages->GetMostTopPageType() != PageType::ReceiveRoomInvitation)
                pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
        }
    }
    if (static_cast<SipCallStatus>(status) == SipCallStatus::Connecting ||
        static_cast<SipCallStatus>(status) == SipCallStatus::InProgress)
        store->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
    ReceiveRoomAndSIPMgr::GetInstance()->OnCallStatusChanged(call, status);
    // The notification carries no status, so the last one is recorded before it is posted.
    SipPhoneMgr::GetInstance()->lastSipCallStatus = status;
    Post(QBTNotificationId::SipCallStatus);
}

void QBTAppEvent::mySIPCallTerminatedNotification(const SipCallInfo& received, int32_t reason)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // The stored state must be read before ForgetSipCall sets it to 0. A call that the peer ends
    // before it was in progress gives no tip, while a failed one gives its tip whatever the state.
    if (static_cast<SipCallEndReason>(reason) == SipCallEndReason::EndedByPeer &&
        store->sipCallState == kSipCallStateActive)
        qbt_calls::ShowTip(str::kTheCallHasEnded, kSipEndTipSeconds);
    else if (static_cast<SipCallEndReason>(reason) == SipCallEndReason::Failed)
        qbt_calls::ShowTip(str::kTheCallCouldNotBeConnected, kSipEndTipSeconds);
    ForgetSipCall();
    store->phoneCallStartTime = 0;
    store->RemoveBoolValue(K::Key_IsInSipPhoneCalling);
    store->RemoveBoolValue(K::Key_IsInSipPhoneCallPage);
    ReceiveRoomAndSIPMgr::GetInstance()->mySIPCallTerminatedNotification(call);
    Post(QBTNotificationId::SipCallTerminated);
}

void QBTAppEvent::onSipCallAudioStatusNotification(bool muted)
{
    if (InPanelMode())
        return;
    // The mute state is held twice, by the SIP phone and by the store, and both are written before
    // the notification so that its receivers see the same value in either.
    SipPhoneMgr::GetInstance()->muted = muted;
    Store()->sipMicrophoneMuted = muted;
    Post(QBTNotificationId::SipCallAudioStatus);
}

void QBTAppEvent::onUpdateSipService(const SipServiceInfo* service)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class QBTAppEvent: onUpdateSipService ";
    if (InPanelMode())
        return;
    if (!service) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class QBTAppEvent: onUpdateSipService, no service record ";
        return;
    }
    QBTAppData* store = Store();
    // Posted at the end as the notification's value. It stays 0 unless a running call reads the
    // real meeting type below.
    int type = 0;
    if (service->serviceType == kSipServiceCallRunning) {
        store->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
        store->sipCallState = kSipCallStateActive;
        type = store->GetIntValue(K::Key_QBTMeetingType);
        QBT_LOG(1) << "[WinQBT]"
                   << "Class QBTAppEvent: onUpdateSipService nMeetingType = " << type;
        IPageController* pages = qbt_calls::Pages();
        // Without a page controller the switch gets 99 and falls to the default, which is why the
        // cases use pages without a null test.
        switch (pages ? type : kNoPageChange) {
        case kMeetingTypeOrdinary:
            // An in-call page that is already current is hidden and then shown again, so it is
            // opened afresh.
            if (pages->IsCurrentPage(PageType::SipInCall))
                pages->HideCurrentPage();
            pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
            break;
        case kMeetingTypeSharing:
            if (pages->IsCurrentPage(PageType::SipInCall))
                pages->HideCurrentPage();
            // The sharing page goes first so that the in-call page is opened after it.
            pages->ShowPage(PageType::SharingPage, true, Bsx::CStringT());
            pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
            break;
        case -1:
            // Here an open in-call page is kept rather than reopened, and an invitation on top is
            // left in front.
            if (pages->GetMostTopPageType() != PageType::ReceiveRoomInvitation &&
                !pages->IsCurrentPage(PageType::SipInCall))
                pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
            break;
        default:
            break;
        }
    }
    // Done for every service type, not just a running call, and before the settings refresh and
    // the notification.
    Store()->SetSipServiceInfo(*service);
    CalendarSettings::GetInstance()->RefreshFromWebSettings();
    Post(QBTNotificationId::SipServiceUpdated, type);
}

// The last number in the list wins: for two numbers the second is stored. The number is written
// before the page changes; an empty list removes it and does not navigate.
void QBTAppEvent::onCallOutNumberNotification(const CallOutNumberInfo& numbers)
{
    if (InPanelMode())
        return;
    if (!numbers.numbers.empty()) {
        Store()->SetStringValue(K::Key_CalloutPhoneNumber, numbers.numbers.back());
        QBTController::GetInstance()->NavigateToInCall();
    } else {
        Store()->RemoveStringValue(K::Key_CalloutPhoneNumber);
    }
    Post(QBTNotificationId::CallOutNumber);
}

void QBTAppEvent::PSTNCallOutNotification(int32_t status)
{
    QBT_LOG(1) << "[WinQBT]"
               << "PSTNCallOutNotification(), PSTN call out stuatus: " << status;
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // ApplyCallOutStatus takes only a bool and reads the status back from here to choose the
    // failure text, so this write must come before it.
    store->SetIntValue(status, K::Key_QBTPSTNCallOutStatus);
    // Also has to precede ApplyCallOutStatus, because onError acts on a number that is still
    // stored. After Busy the number is still there; after the other failures it has gone.
    if (ClearsCallOutNumber(status))
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
    if (static_cast<CallOutStatus>(status) == CallOutStatus::Connected) {
        store->callOutStartTime = Bsx::CTime::GetCurrentTime().GetTime();
        ApplyCallOutStatus(true);
    } else if (qbt_calls::IsCallOutFailure(status)) {
        ApplyCallOutStatus(false);
    }
    Post(QBTNotificationId::PstnCallOutStatus, status);
}

void QBTAppEvent::ApplyCallOutStatus(bool connected)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    if (connected) {
        store->SetBoolValue(true, K::Key_IsInPhoneCalling);
        // The page is opened only for an ordinary meeting whose keypad byte is 0. The calling flag
        // above is set regardless.
        if (store->GetIntValue(K::Key_QBTMeetingType) == kMeetingTypeOrdinary &&
            store->meetingCapabilities[MeetingCapabilityByte::kCallKeypad] == 0)
            qbt_calls::ShowPage(PageType::InMeeting, true);
        return;
    }
    onError(LoadStringFromRes(CallOutFailureText(store->GetIntValue(K::Key_QBTPSTNCallOutStatus))));
}

// Common end of a failed or finished call-out: handles a number still stored, shows the tip, then
// undoes the call according to the meeting type and clears the call-out keys. The text is shown as
// given, so the caller chooses it.
void QBTAppEvent::onError(const Bsx::CStringT& text)
{
    QBTAppData* store = Store();
    QBTController* controller = QBTController::GetInstance();
    store->RemoveStringValue(K::Key_InCallLastInput);
    const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
    // When reached from PSTNCallOutNotification this runs for Busy alone, since each other failure
    // has already cleared the number.
    if (!number.IsEmpty())
        (void)controller->StartPhoneCallOut(number, true, true);
    IDialogFactory* dialogs = qbt_calls::Dialogs();
    // No tip appears over the in-meeting page, but the clean-up below runs all the same.
    if (dialogs && !qbt_calls::IsCurrentPage(PageType::InMeeting))
        dialogs->ShowNormalTipDialog(kCallOutFailureTipSeconds, false, text);

    IQBTAppService* service = QBTController::GetInstance()->GetService();
    // A meeting that exists for the call-out is ended. In sharing, the listed participants are
    // removed and the audio is muted. With any other type the meeting goes on untouched.
    switch (store->GetIntValue(K::Key_QBTMeetingType)) {
    case kMeetingTypeCallOut:
        QBT_SINK_LOG << ", onError, is pstn call out";
        if (service)
            service->EndMeeting(1);
        break;
    case kMeetingTypeSharing: {
        QBT_SINK_LOG << ", onError, is pstn call out in sharing";
        std::vector<ParticipantRecord> phoneParticipants;
        QBTParticipantsUtil::GetInstance()->GetParticipantList(phoneParticipants);
        if (service) {
            // The loop walks a local list, so removing users cannot disturb it.
            for (const ParticipantRecord& participant : phoneParticipants)
                (void)service->RemoveUser(participant.userId);
            // Mutes only when the audio is still on, to avoid a needless request.
            if (!store->meetingAudioStatus.muted)
                service->MuteAudio(true);
        }
        break;
    }
    default:
        QBT_SINK_LOG << ", onError, is pstn call out in meeting";
        break;
    }
    (void)controller->ClearCallOutKeys();
}

// Works out from the participants whether a phone call has ended without a status event saying so.
// Each early return is a case in which the call still stands or the question does not apply.
void QBTAppEvent::UpdateCallOutStatus()
{
    QBTAppData* store = Store();
    const size_t phoneParticipants = QBTParticipantsUtil::GetInstance()->userMap.size();
    // Set before the early returns, so it holds even when the rest is skipped. This method does
    // not clear it.
    if (phoneParticipants > 0)
        store->SetBoolValue(true, K::Key_IsInPhoneCalling);
    const bool cloudPbx =
        store->meetingCapabilities[MeetingCapabilityByte::kCloudPbxCallOut] != 0 && Store()->IsCallOutEnabled();
    // The invite page is always examined further. On any other page an active meeting or an
    // available cloud PBX call-out ends the check; the latter needs both the capability byte and
    // the call-out setting.
    if (!qbt_calls::IsCurrentPage(PageType::InvitePage) &&
        (QBTController::GetInstance()->IsMeetingActive() || cloudPbx))
        return;
    // A stored number means that an attempt is still under way, so it is not taken for a hang-up.
    if (!store->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty())
        return;
    if (phoneParticipants > 0) {
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
        return;
    }
    // Reached with no phone participant and no stored number: if the controller still counts
    // itself busy, the other side has hung up. Since the number is empty, onError skips its
    // StartPhoneCallOut step and goes on to the tip and the clean-up.
    if (QBTController::GetInstance()->IsBusyInCall()) {
        QBT_SINK_LOG << ", UpdateCallOutStatus, callee has hangup call, no calls left.";
        onError(LoadStringFromRes(str::kTheCallHasEnded));
    }
    store->RemoveStringValue(K::Key_CalloutPhoneNumber);
}
