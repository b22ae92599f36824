// The event sink's handlers for the meeting list, contacts, invitations and room-system calls, SIP
// calls and phone call-outs, the long requests' results, the web settings and the SIP service,
// and the participants and the host's requests.
#include "core/QBTAppEvent.h"
#include "core/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/history/QBTCallOutHistory.h"
#include "services/history/QBTRecentJoin.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>

namespace K = QBTKeyConstants;
using qbt_event::SetCallState;
using qbt_event::Store;

namespace {

// Values stored under Key_QBTMeetingType. onUpdateSipService also handles -1, which has no name
// here.
constexpr int kMeetingTypeOrdinary = 0;
constexpr int kMeetingTypeSharing = 1;
constexpr int kMeetingTypeCallOut = 2;
constexpr int kSipCallStateActive = 28;
constexpr int kSipServiceCallRunning = 50;
// A meeting type the SIP-service page rule does not know: no page change.
constexpr int kNoPageChange = 99;
// Serves both as the size of a follow-on page and as the cap on the first request after a count
// change.
constexpr int kParticipantPageSize = 50;
constexpr int kCallOutFailureTipSeconds = 3;
constexpr int kSipEndTipSeconds = 3;
constexpr int kJoinFailureTipSeconds = 2;
// This and the next constant are indexes into the store's meetingCapabilities bytes.
constexpr size_t kCapabilityInMeetingPageByte = 1;
constexpr size_t kCapabilityCloudPbxByte = 26;

// Web-settings switch block: switches 0 to 12, their presence marks from 13, then four pairs.
constexpr size_t kPresenceOffset = 13;
// For indexes 0 to 12 the presence mark is 13 further on, so switch 8 has its mark at byte 21 and
// switch 12 at byte 25. From 26 on, value and mark sit side by side: 26 with 27, 28 with 29, 30
// with 31.
constexpr size_t kSwitchDisableNextMeetingAlert = 0;
constexpr size_t kSwitch1 = 1;
constexpr size_t kSwitch2 = 2;
constexpr size_t kSwitchUltrasonicDisabled = 3;
constexpr size_t kSwitchForcePrivateMeeting = 6;
constexpr size_t kSwitch7 = 7;
constexpr size_t kSwitchAutoStart = 8;
constexpr size_t kSwitchAutoEnd = 9;
constexpr size_t kSwitchPanelOnly = 10;
constexpr size_t kSwitchControllerOnly = 11;
constexpr size_t kSwitch12 = 12;
constexpr size_t kSwitch26 = 26;
constexpr size_t kSwitchDisableCallHistory = 28;
constexpr size_t kSwitch30 = 30;

// Web-settings record fields.
enum WebField : size_t {
    // These index WebSettingsInfo::present. The numbering has gaps: fields 19 to 22, for example,
    // are read by the store's SetScheduleWindowSettings and so have no name here.
    kFieldSecondaryRoomName = 0,
    kFieldRoomName = 1,
    kFieldWebText2 = 2,
    kFieldRoomKey = 3,
    kFieldWebText4 = 4,
    kFieldWebText5 = 5,
    kFieldDefaultCountryId = 6,
    kFieldPhoneEntryList = 8,
    kFieldWebValue23 = 23,
    kFieldCheckInStatus = 24,
    kFieldPriorCheckIn = 25,
    kFieldCheckInAfterStart = 26,
    kFieldWebFlag28 = 28,
    kFieldWebText30 = 30,
    kFieldSharingKey = 31,
    kFieldStateTimerPeriod = 33,
};

// Kinds of notification 11 for the phone page.
constexpr int kPhoneSettingHistory = 14;
constexpr int kPhoneSettingCountry = 17;
constexpr int kPhoneSettingEntries = 18;

// The failure text of a call-out status.
UINT CallOutFailureText(int status)
{
    switch (status) {
    case 5:
        return str::kTheLineIsBusyPleaseTry;
    case 13:
        return str::kTheNumberIsNotValidPlease;
    case 14:
        return str::kCallsToThisCountryOrRegion;
    case 15:
        return str::kTheNumberCannotBeCalledFrom;
    case 16:
        return str::kTheCallOutLimitOfThis;
    // Failure statuses without a text of their own, such as 0, 4 or 9, end up here.
    default:
        return str::kTheCallCouldNotBeMade;
    }
}

// Statuses that end the call-out attempt and clear the number being dialled.
bool ClearsCallOutNumber(int status)
{
    // Not the same set as IsCallOutFailure. Statuses 8 and 11 clear the number without being
    // failures, while 5 is a failure that keeps it. Because of that, onError still finds a number
    // after a busy line.
    switch (status) {
    case 0:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

// A status in neither this set nor IsSipActiveStatus, such as 10, leaves the stored call as it is
// and is merely passed on to the managers.
bool IsSipEndedStatus(int status)
{
    return status == 5 || (status >= 21 && status <= 25);
}

bool IsSipActiveStatus(int status)
{
    return status == 15 || status == 20 || status == 26 || status == 28;
}

// Covers call types 1 to 3 and the recent joins. A new call type needs the loop's bound raised, or
// its history would outlive a ban on call history.
void ClearAllHistories()
{
    QBTCallOutHistory* histories = QBTCallOutHistory::GetInstance();
    for (int callType = 1; callType <= 3; ++callType)
        histories->ClearHistory(callType);
    QBTRecentJoin::GetInstance()->ClearRecentJoin();
}

// The SIP call is over: the store and the SIP phone forget it.
void ForgetSipCall()
{
    QBTAppData* store = Store();
    store->sipMicrophoneMuted = false;
    store->sipCallState = 0;
    Store()->ClearSipCallInfo();
    // Comes after ClearSipCallInfo, so the SIP phone receives the emptied record and not the call
    // that just ended. The call's start time is not touched here; mySIPCallTerminatedNotification
    // resets it.
    SipPhoneMgr::GetInstance()->UpdateSipCall(store->sipCallInfo);
}

} // namespace

// The call-out statuses that end a call (a failure or the end of a call that connected).
bool qbt_calls::IsCallOutFailure(int status)
{
    switch (status) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 13:
    case 14:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

// ----- Meeting list, contacts, invitations, room-system calls ----------------------------------

void QBTAppEvent::onUpdateMeetingListNotification(const std::vector<MeetingItem>& received)
{
    // The capped copy goes to both the store and the alert manager, so the two hold the same
    // texts. There is no panel gate, so a panel gets its meeting list as well.
    const std::vector<MeetingItem> meetings = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateMeetingListNotification(), count = " << meetings.size() << " ";
    Store()->SetMeetingList(meetings);
    MeetingAlertMgr::GetInstance()->UpdateMeetingList(meetings);
    Post(19);
}

void QBTAppEvent::onIncomingCallNotification(const RoomInvitationInfo& received)
{
    const RoomInvitationInfo invitation = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->myIncomingCallNotification(invitation);
}

void QBTAppEvent::onCameraControlRequestNotification(const FarEndCameraRequest& received)
{
    const FarEndCameraRequest request = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    // Stored first, so the request is already in the store when the camera manager acts on it and
    // when the notification arrives.
    Store()->SetFarEndCameraRequest(request);
    RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
    Post(83);
}

void QBTAppEvent::onRoomSystemCallingStatus(int32_t status)
{
    QBT_SINK_LOG << ", onRoomSystemCallingStatus status = " << status << " ";
    if (InPanelMode())
        return;
    // Zero stands for "no text to store": status 9999 removes the stored text and an unknown
    // status leaves it as it is. The notification below is sent in these cases too.
    UINT text = 0;
    switch (status) {
    case 0:
        text = 2056;
        break;
    case 1:
        text = 2453;
        break;
    case 2:
        text = 2454;
        break;
    case 3:
        text = 2452;
        break;
    case 114:
        text = 2796;
        break;
    case 9998:
        text = 2451;
        break;
    case 9999:
        Store()->RemoveStringValue(K::Key_InvitedH323RoomSystemStatus);
        break;
    default:
        break;
    }
    if (text != 0)
        Store()->SetStringValue(K::Key_InvitedH323RoomSystemStatus, LoadStringFromRes(text));
    Post(114, status);
}

void QBTAppEvent::onRoomSystemCallingUserInfo(int32_t userId, std::wstring userName)
{
    // Capped before the log line, so an overlong name reaches neither the log nor the store.
    userName = QBTShownText::Capped(std::move(userName), QBTShownText::kNameChars, "room system's user name");
    QBT_SINK_LOG << ", onRoomSystemCallingUserInfo userId = " << userId
                 << "userName = " << (userName.empty() ? std::wstring(L"NULL") : userName) << " ";
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->SetIntValue(userId, K::Key_InvitedH323RoomSystemDtmfUserId);
    store->SetStringValue(K::Key_InvitedH323RoomSystemDtmfUserName, userName);
    // The calling text written by onRoomSystemCallingStatus is dropped once the room system has a
    // user in the meeting.
    store->RemoveStringValue(K::Key_InvitedH323RoomSystemStatus);
    Post(116, userId);
}

void QBTAppEvent::onClearContactResultNotification(int32_t selector)
{
    QBTContactList::GetInstance()->ClearResultList(selector);
}

void QBTAppEvent::onContactsBasicInfoNotification(std::wstring text, int32_t value)
{
    if (InPanelMode())
        return;
    QBTContactList::GetInstance()->OnContactsBasicInfo(std::move(text), value);
}

void QBTAppEvent::onSortContactListsNotification(int32_t value)
{
    if (InPanelMode())
        return;
    QBTContactList::GetInstance()->SortContactLists();
}

// ----- SIP calls and the call-out number -------------------------------------------------------

void QBTAppEvent::onSipIncomingCallNotification(const SipCallInfo& received)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->OnSipIncomingCall(call);
}

// Sorts the status into ended, active or neither. Ended wipes the call from the store, active
// replaces the stored call, and neither changes no call data. In all three cases both SIP managers
// learn the status and notification 107 goes out.
void QBTAppEvent::onSIPCallStatusNotification(const SipCallInfo& received, int32_t status)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    if (IsSipEndedStatus(status)) {
        store->RemoveBoolValue(K::Key_IsInSipPhoneCalling);
        store->RemoveBoolValue(K::Key_IsInSipPhoneCallPage);
        ForgetSipCall();
    } else if (IsSipActiveStatus(status)) {
        store->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
        store->sipCallInfo = call;
        SipPhoneMgr::GetInstance()->UpdateSipCall(call);
        store->sipCallState = status;
        // Only status 26 opens the call page. It is held back if that page is already showing or
        // if an invitation is on top, which the call page would otherwise cover.
        if (status == 26) {
            PageController* pages = qbt_calls::Pages();
            if (pages && !pages->IsCurrentPage(PageSipInCall) &&
                pages->GetMostTopPageType() != PageReceiveRoomInvitation)
                pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
        }
    }
    // Statuses 15 and 20 are active too but set just the call-page mark; a call counts as running
    // from 26 or 28.
    if (status == 26 || status == 28)
        store->SetBoolValue(true, K::Key_IsInSipPhoneCalling);
    ReceiveRoomAndSIPMgr::GetInstance()->OnCallStatusChanged(call, status);
    // Written after OnCallStatusChanged, so during that call the field still holds the previous
    // status.
    SipPhoneMgr::GetInstance()->lastSipCallStatus = status;
    Post(107);
}

void QBTAppEvent::mySIPCallTerminatedNotification(const SipCallInfo& received, int32_t reason)
{
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // Has to run before ForgetSipCall, which sets sipCallState to 0 and would make this test fail.
    // Reason 2 gives the "ended" tip only if the stored state is 28; in another state it passes
    // without a tip. Reason 4 gives its tip whatever the state.
    if (reason == 2 && store->sipCallState == kSipCallStateActive)
        qbt_calls::ShowTip(str::kTheCallHasEnded, kSipEndTipSeconds);
    else if (reason == 4)
        qbt_calls::ShowTip(str::kTheCallCouldNotBeConnected, kSipEndTipSeconds);
    ForgetSipCall();
    // GetPhoneCallStartTime reads zero as "no call yet", so the next call gets its own start time
    // instead of this one's.
    store->phoneCallStartTime = 0;
    store->RemoveBoolValue(K::Key_IsInSipPhoneCalling);
    store->RemoveBoolValue(K::Key_IsInSipPhoneCallPage);
    ReceiveRoomAndSIPMgr::GetInstance()->mySIPCallTerminatedNotification(call);
    Post(108);
}

void QBTAppEvent::onSipCallAudioStatusNotification(bool muted)
{
    if (InPanelMode())
        return;
    // The mute state is held twice, in the SIP phone manager and in the store, and both must be
    // set together. ForgetSipCall puts the store's copy back to false.
    SipPhoneMgr::GetInstance()->muted = muted;
    Store()->sipMicrophoneMuted = muted;
    Post(106);
}

void QBTAppEvent::onCallOutNumberNotification(const CallOutNumberInfo& numbers)
{
    if (InPanelMode())
        return;
    if (!numbers.numbers.empty()) {
        // With several numbers the last one counts as the one being dialled. An empty list means
        // nothing is being dialled and removes the key, which UpdateCallOutStatus relies on to
        // tell dialling from idle.
        Store()->SetStringValue(K::Key_CalloutPhoneNumber, numbers.numbers.back());
        QBTController::GetInstance()->NavigateToInCall();
    } else {
        Store()->RemoveStringValue(K::Key_CalloutPhoneNumber);
    }
    Post(109);
}

// ----- Phone call-out status and the long requests' results ------------------------------------

void QBTAppEvent::PSTNCallOutNotification(int32_t status)
{
    QBT_LOG(1) << "[WinQBT]"
               << "PSTNCallOutNotification(), PSTN call out stuatus: " << status;
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // Must come before ApplyCallOutStatus, which reads the status back from the store to choose
    // the failure text.
    store->SetIntValue(status, K::Key_QBTPSTNCallOutStatus);
    // Also ahead of ApplyCallOutStatus: after status 13 the number is already gone, so onError
    // makes no StartPhoneCallOut call. After status 5 it is still there and onError does make it.
    if (ClearsCallOutNumber(status))
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
    // 8 is the status of a connected call, and its moment is stored as the start time. A status
    // that is neither 8 nor a failure, such as 11, goes no further than the notification.
    if (status == 8) {
        store->callOutStartTime = Bsx::CTime::GetCurrentTime().GetTime();
        ApplyCallOutStatus(true);
    } else if (qbt_calls::IsCallOutFailure(status)) {
        ApplyCallOutStatus(false);
    }
    Post(105, status);
}

void QBTAppEvent::ApplyCallOutStatus(bool connected)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    if (connected) {
        store->SetBoolValue(true, K::Key_IsInPhoneCalling);
        // The in-meeting page opens only for an ordinary meeting whose capability byte 1 is zero.
        // In the other cases the running-call mark is set and the page stays as it is.
        if (store->GetIntValue(K::Key_QBTMeetingType) == kMeetingTypeOrdinary &&
            store->meetingCapabilities[kCapabilityInMeetingPageByte] == 0)
            qbt_calls::ShowPage(PageInMeeting, true);
        return;
    }
    // The text is picked from the stored status, not from a parameter, so a caller has to store
    // the status first.
    onError(LoadStringFromRes(CallOutFailureText(store->GetIntValue(K::Key_QBTPSTNCallOutStatus))));
}

// Ends a phone call-out, and not just after errors: UpdateCallOutStatus also comes here when the
// last callee has hung up. It deals with the stored number, shows the text, then undoes what the
// call-out set up according to the meeting type. The call-out keys are cleared last, after the
// number and the type have been read.
void QBTAppEvent::onError(const Bsx::CStringT& text)
{
    QBTAppData* store = Store();
    QBTController* controller = QBTController::GetInstance();
    store->RemoveStringValue(K::Key_InCallLastInput);
    const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
    if (!number.IsEmpty())
        (void)controller->StartPhoneCallOut(number, true, true);
    DialogFactory* dialogs = qbt_calls::Dialogs();
    // On the in-meeting page the tip is left out; the rest of the clean-up still runs.
    if (dialogs && !qbt_calls::IsCurrentPage(PageInMeeting))
        dialogs->ShowNormalTipDialog(kCallOutFailureTipSeconds, false, text);

    IQBTAppService* service = QBTController::GetInstance()->GetService();
    switch (store->GetIntValue(K::Key_QBTMeetingType)) {
    // This meeting was started to carry the call, so it ends with it.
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
            // Goes through a vector filled beforehand, so records that leave the participant store
            // while the loop runs do not disturb it.
            for (const ParticipantRecord& participant : phoneParticipants)
                (void)service->RemoveUser(participant.userId);
            // Sends the mute request only if the microphone is still live.
            if (!store->meetingAudioStatus.muted)
                service->MuteAudio(true);
        }
        break;
    }
    default:
        // An ordinary meeting goes on without the call, so there is nothing to undo.
        QBT_SINK_LOG << ", onError, is pstn call out in meeting";
        break;
    }
    (void)controller->ClearCallOutKeys();
}

// Decides from the participants whether a phone call-out is running or has just ended. It runs
// after a completed participant list and after each batch of participant events, and reads
// userMap, so that map has to be up to date first.
void QBTAppEvent::UpdateCallOutStatus()
{
    QBTAppData* store = Store();
    const size_t phoneParticipants = QBTParticipantsUtil::GetInstance()->userMap.size();
    // Sets the mark when there are phone users but does not remove it when there are none; the end
    // of the call is dealt with further down.
    if (phoneParticipants > 0)
        store->SetBoolValue(true, K::Key_IsInPhoneCalling);
    const bool cloudPbx = store->meetingCapabilities[kCapabilityCloudPbxByte] != 0 && Store()->IsCallOutEnabled();
    // Away from the invite page, an active meeting or usable cloud calling ends the check here. On
    // the invite page the check goes on even during a meeting.
    if (!qbt_calls::IsCurrentPage(PageInvitePage) && (QBTController::GetInstance()->IsMeetingActive() || cloudPbx))
        return;
    // A number still stored means the call is being placed. Having no phone participant yet is
    // normal then and must not be taken for a hang-up.
    if (!store->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty())
        return;
    if (phoneParticipants > 0) {
        store->RemoveStringValue(K::Key_CalloutPhoneNumber);
        return;
    }
    // Reached with no phone participant and no number being dialled. If the controller still
    // counts the room as busy in a call, the last callee has left, so the call-out is ended
    // through onError.
    if (QBTController::GetInstance()->IsBusyInCall()) {
        QBT_SINK_LOG << ", UpdateCallOutStatus, callee has hangup call, no calls left.";
        onError(LoadStringFromRes(str::kTheCallHasEnded));
    }
    store->RemoveStringValue(K::Key_CalloutPhoneNumber);
}

void QBTAppEvent::myStartMeetingResult(bool result)
{
    QBT_SINK_LOG << ", myStartMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    if (!result) {
        QBTAppData* store = Store();
        store->SetStringValue(K::Key_StartMeetingResultMessage, LoadStringFromRes(str::kUnableToStartTheMeetingPlease));
        // The meeting that was to carry a phone call-out did not start, so no call will come: the
        // room must not stay busy with it, and the person must learn why nothing happened.
        const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
        // Worked out before the keys are cleared and the type is removed below, since the tip at
        // the end still depends on it.
        const bool carriedCallOut =
            store->GetIntValue(K::Key_QBTMeetingType) == kMeetingTypeCallOut && !number.IsEmpty();
        if (carriedCallOut) {
            // The request already went: it is called off, so the room places no call later.
            QBTController* controller = QBTController::GetInstance();
            (void)controller->StartPhoneCallOut(number, true, false);
            (void)controller->ClearCallOutKeys();
            store->RemoveIntValue(K::Key_QBTMeetingType);
        }
        // The page changes first and the tip follows, so the tip appears over the main page.
        qbt_calls::ShowPage(PageMainPage, true);
        if (carriedCallOut)
            qbt_calls::ShowTip(str::kTheCallCouldNotBeMade, kCallOutFailureTipSeconds);
    }
    Post(25, result ? 1 : 0);
}

// Success needs no work here. On failure the call state goes back to "no meeting" and the
// connecting dialog is closed before the tip is shown, so the two are not on screen together.
void QBTAppEvent::onJoinMeetingResult(bool result)
{
    QBT_SINK_LOG << ", onJoinMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode() || result)
        return;
    SetCallState(QBTCallState::kNoMeeting);
    if (DialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->CloseConnectingDialog();
    qbt_calls::ShowTip(str::kUnableToJoinTheMeetingPlease, kJoinFailureTipSeconds);
}

void QBTAppEvent::myStartLocalPresentation(bool result)
{
    QBT_SINK_LOG << ", myStartLocalPresentation(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Post(24, result ? 1 : 0);
}

void QBTAppEvent::onMirrorOwnVideoResult(bool result)
{
    QBT_SINK_LOG << ", onMirrorOwnVideoResult(), begin ";
    if (InPanelMode())
        return;
    // The result says only that the switch worked, not which way the picture now faces, so the
    // stored value is flipped. A failure leaves it as it was, and the notification is sent either
    // way.
    if (result)
        Store()->ownVideoMirrored = !Store()->ownVideoMirrored;
    Post(20);
}

void QBTAppEvent::onSendVexaZeradProblemReportResult(bool result)
{
    QBT_SINK_LOG << ", onSendVexaZeradProblemReportResult(), result=" << (result ? 1 : 0) << " ";
    Post(66, result ? 1 : 0);
}

void QBTAppEvent::onInviteRoomSystemManuallyResult(bool result)
{
    QBT_SINK_LOG << ", onInviteRoomSystemManuallyResult result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Post(115, result ? 1 : 0);
}

void QBTAppEvent::onUpdateScreenCountNotification(int32_t screenCount, int32_t cecScreenCount)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(screenCount, K::Key_QuantityOfScreens);
    Store()->SetIntValue(cecScreenCount, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(31);
}

void QBTAppEvent::onUpdateProxyNotification(const std::wstring& proxyHost, int32_t proxyPort, int32_t value)
{
    Store()->SetStringValue(K::Key_ProxyHost, proxyHost);
    Store()->SetIntValue(proxyPort, K::Key_ProxyPort);
    Post(70);
}

// ----- Web settings and the SIP service --------------------------------------------------------

void QBTAppEvent::onUpdatedWebSettingsNotification(const WebSettingsSwitches* switches, const WebSettingsInfo* settings)
{
    // Declared outside the block because `settings` is pointed at it and used until the end of the
    // method; inside the block the pointer would dangle.
    WebSettingsInfo capped;
    if (settings) {
        capped = QBTShownText::Capped(*settings);
        settings = &capped;
    }
    QBT_SINK_LOG << ", onUpdatedWebSettingsNotification()"
                 << " ";
    // The scheduling panel relies on the same settings: no working-mode gate here.
    bool refreshCalendar = false;
    if (switches)
        Store()->SetWebSettingsSwitches(*switches);
    if (settings) {
        // The settings record is applied before the switches, so whatever the record changed is
        // already in place when the switches are read. Either part may be missing and the other is
        // still applied.
        Store()->SetWebSettings(*settings);
        ApplyWebSettingsRecord(*settings, refreshCalendar);
    } else {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", onUpdatedWebSettingsNotification(), no settings record ";
    }
    if (switches)
        ApplyWebSettingsSwitches(*switches, refreshCalendar);
    // Several fields may ask for the calendar to be refreshed, but it happens once, after both
    // parts are in the store.
    if (refreshCalendar) {
        CalendarSettings::GetInstance()->RefreshFromWebSettings();
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() bNeedUpdateFeatureSetting update";
    }
    Post(10);
}

// Takes over only fields whose presence mark is set; an unmarked field keeps the value of an
// earlier push. `refreshCalendar` is raised here but not lowered, so a request made by one field
// is not lost to the next.
void QBTAppEvent::ApplyWebSettingsRecord(const WebSettingsInfo& w, bool& refreshCalendar)
{
    QBTAppData* store = Store();
    LoginInfo& login = store->loginInfo;
    const auto has = [&w](size_t field) { return w.present[field]; };

    if (has(kFieldSecondaryRoomName))
        store->SetSecondaryRoomName(w.secondaryRoomName);
    if (has(kFieldRoomName))
        store->SetRoomName(w.roomName);
    if (has(kFieldWebText2))
        store->SetWebText2(w.webText2);
    if (has(kFieldWebText5))
        store->SetWebText5(w.webText5);
    if (has(kFieldWebText4))
        store->SetWebText4(w.webText4);
    if (has(kFieldDefaultCountryId)) {
        // A new default country: the country choices of the pages start again from it.
        store->RemoveCountrySelections();
        login.defaultCountryId = w.defaultCountryId;
        Post(11, kPhoneSettingCountry, 1);
    }
    if (has(kFieldPhoneEntryList)) {
        // The store chooses between the sign-in record and the meeting record by the meeting type,
        // so the type has to be current at this point.
        Store()->UpdateCallInNumbers(w.phoneEntryList);
        Post(11, kPhoneSettingEntries, 1);
    }
    if (has(kFieldRoomKey))
        store->SetRoomKey(w.roomKey);
    // The check-in settings feed the calendar's own, so each of the three asks for a refresh.
    if (has(kFieldCheckInStatus)) {
        login.qbcheckInStatus = w.qbcheckInStatus;
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() qbcheckInStatus update => "
                   << (w.qbcheckInStatus ? 1 : 0);
    }
    if (has(kFieldWebFlag28))
        login.webFlag28 = w.webFlag28;
    if (has(kFieldCheckInAfterStart)) {
        login.timeForCheckInAfterStart = w.timeForCheckInAfterStart;
        refreshCalendar = true;
    }
    if (has(kFieldPriorCheckIn)) {
        login.qbtimeForPriorCheckIn = w.qbtimeForPriorCheckIn;
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() qbtimeForPriorCheckIn update => "
                   << w.qbtimeForPriorCheckIn;
    }
    if (has(kFieldSharingKey))
        login.sharingKey = w.sharingKey;
    if (has(kFieldWebValue23))
        login.webValue23 = w.webValue23;
    if (has(kFieldWebText30))
        store->SetWebText30(w.webText30);
    if (has(kFieldStateTimerPeriod))
        ApplyStateTimerPeriod(w.stateTimerPeriod);
    // Called without a presence test because the store checks the four window marks itself. It
    // must precede UpdateScheduleWindow, which would otherwise work from the old window.
    store->SetScheduleWindowSettings(w);
    QBTController::GetInstance()->UpdateScheduleWindow();
}

void QBTAppEvent::ApplyWebSettingsSwitches(const WebSettingsSwitches& s, bool& refreshCalendar)
{
    LoginInfo& login = Store()->loginInfo;
    // A byte of zero can mean "off" or "not sent". Except for the panel-only test further down and
    // the start and end pair, a value is read only behind its own mark.
    const auto on = [&s](size_t index) { return s[index] != 0; };
    // For index 8 this looks at byte 21, so the value and its mark are 13 apart.
    const auto has = [&s](size_t index) { return s[index + kPresenceOffset] != 0; };
    // The four later switches keep their presence mark in the byte after them.
    const auto hasPaired = [&s](size_t index) { return s[index + 1] != 0; };

    if (has(kSwitchForcePrivateMeeting)) {
        login.forcePrivateMeeting = on(kSwitchForcePrivateMeeting);
        refreshCalendar = true;
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() forcePrivateMeeting update => "
                   << (login.forcePrivateMeeting ? 1 : 0);
    }
    if (has(kSwitch7)) {
        login.switch7 = on(kSwitch7);
        refreshCalendar = true;
    }
    if (has(kSwitchDisableNextMeetingAlert)) {
        login.disableNextMeetingAlert = on(kSwitchDisableNextMeetingAlert);
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() disableNextMeetingAlert:"
                   << (login.disableNextMeetingAlert ? 1 : 0) << " disableNextMeetingAlertUpdate:" << 1;
    }
    // The automatic start and end are one setting on the service: either mark brings both.
    if (has(kSwitchAutoStart) || has(kSwitchAutoEnd)) {
        // The value of the unmarked one is taken as well: with only the start marked and byte 9 at
        // zero, the automatic end is switched off.
        login.autoStartScheduleMeeting = on(kSwitchAutoStart);
        login.autoEndScheduleMeeting = on(kSwitchAutoEnd);
        QBT_LOG(1) << "[WinQBT]"
                   << "class QBTAppEvent: onUpdatedWebSettingsNotification() autoStartScheduleMeeting:"
                   << (login.autoStartScheduleMeeting ? 1 : 0)
                   << " autoEndScheduleMeeting:" << (login.autoEndScheduleMeeting ? 1 : 0);
    }
    if (has(kSwitch1))
        login.switch1 = on(kSwitch1);
    if (has(kSwitch2))
        login.switch2 = on(kSwitch2);
    if (hasPaired(kSwitch26)) {
        login.switch26 = on(kSwitch26);
        refreshCalendar = true;
    }
    if (hasPaired(kSwitchDisableCallHistory)) {
        const bool disable = on(kSwitchDisableCallHistory);
        login.disableCallHistory = disable;
        // Clearing happens only on the way to disabled; switching history back on starts from
        // empty lists. The notification goes out for both directions.
        if (disable)
            ClearAllHistories();
        Post(11, kPhoneSettingHistory, disable ? 1 : 0);
    }
    // A panel-only room keeps no call history, whatever this push marks.
    if (on(kSwitchPanelOnly)) {
        // Has to stay after the history switch above, because it overrules it: if one push sends
        // history as allowed and the room as panel-only, disableCallHistory ends as true.
        login.disableCallHistory = true;
        ClearAllHistories();
    }
    if (hasPaired(kSwitch30))
        login.switch30 = on(kSwitch30);
    if (has(kSwitchUltrasonicDisabled))
        login.ultrasonicDisabled = on(kSwitchUltrasonicDisabled);
    if (has(kSwitch12))
        login.switch12 = on(kSwitch12);
    if (has(kSwitchPanelOnly))
        login.panelOnly = on(kSwitchPanelOnly);
    if (has(kSwitchControllerOnly))
        login.controllerOnly = on(kSwitchControllerOnly);
}

// Stores the SIP service and, if the record says a call is already running, brings up the call
// page to suit the meeting type. A null record changes nothing and posts nothing.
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
    // Stays 0 when no call is running, so notification 9 carries 0 both for that case and for an
    // ordinary meeting.
    int type = 0;
    if (service->serviceType == kSipServiceCallRunning) {
        store->SetBoolValue(true, K::Key_IsInSipPhoneCallPage);
        store->sipCallState = kSipCallStateActive;
        type = store->GetIntValue(K::Key_QBTMeetingType);
        QBT_LOG(1) << "[WinQBT]"
                   << "Class QBTAppEvent: onUpdateSipService nMeetingType = " << type;
        PageController* pages = qbt_calls::Pages();
        // Without a page controller the type is swapped for 99, which lands in the default branch,
        // so the cases below can use `pages` without testing it again.
        switch (pages ? type : kNoPageChange) {
        case kMeetingTypeOrdinary:
            // A call page already on top is hidden first, so ShowPage opens it afresh.
            if (pages->IsCurrentPage(PageSipInCall))
                pages->HideCurrentPage();
            pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
            break;
        case kMeetingTypeSharing:
            if (pages->IsCurrentPage(PageSipInCall))
                pages->HideCurrentPage();
            // The sharing page goes first so that the call page ends up on top of it.
            pages->ShowPage(PageSharingPage, true, Bsx::CStringT());
            pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
            break;
        case -1:
            // Follows the same rule as status 26 in onSIPCallStatusNotification: no second call
            // page, and none over an invitation.
            if (pages->GetMostTopPageType() != PageReceiveRoomInvitation && !pages->IsCurrentPage(PageSipInCall))
                pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
            break;
        default:
            break;
        }
    }
    // Stored after the pages were chosen. The store empties its record if the type is 0 and both
    // texts are empty, which a running call, with type 50, does not meet.
    Store()->SetSipServiceInfo(*service);
    CalendarSettings::GetInstance()->RefreshFromWebSettings();
    Post(9, type);
}

// ----- Participants and the host's requests ----------------------------------------------------

void QBTAppEvent::onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& received, int32_t total,
                                                  int32_t offset)
{
    const std::vector<ParticipantRecord> participants = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateInitMeetingParticipants(), begin";
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    // Pages follow on from the records received so far, counted as they came: two records of one
    // user key are two records here, so a list with such a pair still completes. A first page
    // with records while a list is kept (the room answers every count change with one) is dropped
    // like any other page out of turn; only an empty first page starts the list again.
    if (!participants.empty()) {
        // Example: with 50 records kept, a page at offset 50 is taken, while one at offset 0 or
        // 100 is dropped without a notification or a new request.
        if (offset != store->GetReceivedCount()) {
            QBT_SINK_LOG << ", onUpdateInitMeetingParticipants(), page dropped, offset = " << offset
                         << ", kept = " << store->GetReceivedCount() << " ";
            return;
        }
        store->InitParticipants(participants);
    } else if (offset == 0) {
        store->OnInitParticipantsDone();
    }
    const int kept = store->GetReceivedCount();
    // A list of 120 arrives as 50, 50 and 20: after the first page 50 < 120 asks for offset 50,
    // after the second 100 < 120 asks for offset 100, and with 120 kept the list is complete. Each
    // page thus triggers the request for the next.
    if (kept < total) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->RequestParticipants(kept, kParticipantPageSize);
    } else {
        // The order matters: UpdateCallOutStatus counts the phone users in userMap, so the list
        // and the map must be rebuilt before it runs.
        store->RefreshParticipantList();
        store->RebuildUserMap();
        UpdateCallOutStatus();
        QBTController::GetInstance()->NavigateToInCall();
    }
    // Sent for each accepted page, so listeners also hear of a list that is still incomplete.
    Post(59, offset, total);
}

void QBTAppEvent::onParticipantEventNotification(const std::vector<ParticipantEvent>& events)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    for (size_t i = 0; i < events.size(); ++i) {
        const ParticipantEvent entry = QBTShownText::Capped(events[i]);
        // Marks the final event of the batch: of three events the first two carry false and the
        // third true, which lets the store tell when the batch is over.
        const bool last = i + 1 == events.size();
        switch (entry.kind) {
        case 0:
            store->OnUserJoin(entry.participant, last);
            break;
        case 1:
            store->OnUserLeft(entry.participant, last);
            break;
        case 2:
            store->OnUserUpdate(entry.participant, last);
            break;
        case 3:
            store->OnUserStatusChanged(entry.participant, last);
            break;
        // An unknown kind is skipped, and the events after it are still applied.
        default:
            break;
        }
    }
    // Runs once for the whole batch, so a phone user who leaves and one who joins in the same
    // batch are weighed together.
    UpdateCallOutStatus();
    Post(60);
}

void QBTAppEvent::myVideoRequestUnmuteByhostNotification(int32_t userId)
{
    if (InPanelMode())
        return;
    ParticipantRecord asker;
    (void)QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(userId, asker);
    // The stored message event is removed only if the asking user is host or co-host. The
    // notification below goes out in both cases.
    if (asker.isHost || asker.isCoHost)
        Store()->RemoveIntValue(K::Key_QBTMessageEvent);
    else
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTAppEvent, myVideoRequestUnmuteByhostNotification() not host or Cohost";
    Post(87, userId);
}

void QBTAppEvent::onAudioRequestUnmuteByhostNotification(int32_t type, bool isShow)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, onAudioRequestUnmuteByhostNotification()"
               << " type = " << type << " is_show = " << (isShow ? 1 : 0);
    if (InPanelMode())
        return;
    Post(88, type, isShow ? 1 : 0);
}

void QBTAppEvent::onMuteOnEntryNotification(bool muted)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(muted, K::Key_isOnEntryMuted);
    Post(62);
}

void QBTAppEvent::onCloudRecordingEmailNotification(int32_t result)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(result, K::Key_SetCloudRecordingNotificationEmailResult);
    Post(36);
}

void QBTAppEvent::onCanRaiseHandNotification(bool canRaiseHand)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(canRaiseHand, K::Key_CanRaiseHand);
    Post(92);
}

void QBTAppEvent::onInSilentModeNotification(bool isInSilentMode)
{
    QBT_SINK_LOG << ", onInSilentModeNotification(), is_in_silent_mode =  " << (isInSilentMode ? 1 : 0);
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    // Reset comes before the mode change; the other way round it could wipe what
    // DoInSilentModeNotification has just set.
    store->Reset();
    store->DoInSilentModeNotification(isInSilentMode);
}

void QBTAppEvent::onParticipantFlagsNotification(int32_t userId, const ParticipantFlags& flags)
{
    if (InPanelMode())
        return;
    // The store posts the participant-changed notification itself.
    Store()->UpdateParticipantFlags(
        userId, ParticipantFlagBytes{flags.flag0, flags.flag1, flags.flag2, flags.flag3, flags.flag4});
}

void QBTAppEvent::onParticipantsOptionNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->participantsOption = on;
    Post(54);
}

void QBTAppEvent::onParticipantsStateNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->showAudioParticipantsState = on ? 1 : 0;
    Post(63);
}

void QBTAppEvent::onParticipantCountChangedNotification(int32_t count)
{
    if (InPanelMode())
        return;
    // Asks for the first page again with at most 50 records: a count of 12 asks for 12, a count of
    // 200 for 50. While a list is kept, a reply with records is dropped by
    // onUpdateInitMeetingParticipants, whereas a count of 0 brings the empty page that starts the
    // list again.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RequestParticipants(0, std::min(count, kParticipantPageSize));
}

void QBTAppEvent::onParticipantsSecondStateNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->showAudioParticipantsValue = on ? 1 : 0;
    Post(64);
}

void QBTAppEvent::onClaimHostPromptNotification(int32_t promptCode)
{
    // Prompt code 0 asks for no dialog. Code 2 shows the wrong-key text, and other codes show the
    // plain request for the key.
    if (InPanelMode() || promptCode == 0)
        return;
    const Bsx::CStringT text =
        LoadStringFromRes(promptCode == 2 ? str::kTheHostKeyIsIncorrectPlease : str::kEnterTheHostKeyToClaimHost);
    // Shown as the current dialog, without remembering the one before; the factory posts the
    // dialog-shown notification (89) that closes open menus.
    if (DialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->ShowDialog(DialogClaimHost, {.force = true}, text);
}

void QBTAppEvent::onVideoUnmuteRequestEndedNotification(int32_t value)
{
    if (DialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->CloseDialog(DialogHostAskStartVideo);
}

void QBTAppEvent::onAudioUnmuteRequestEndedNotification(int32_t value)
{
    if (DialogFactory* dialogs = qbt_calls::Dialogs()) {
        // Closes both unmute dialogs, so whichever of the two is open goes away when the host's
        // request ends.
        dialogs->CloseDialog(DialogHostAskUnmute);
        dialogs->CloseDialog(DialogHostAskUnmuteSecond);
    }
}
