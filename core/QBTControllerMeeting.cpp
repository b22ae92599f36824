// The controller's meeting operations: the meeting pages and the microphone and video toggles,
// the thin wrappers of the SDK's meeting requests, the call-state tests, the reconnect choice and
// the resets of the meeting and of the room connection.
#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/PageDialogTypes.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"

namespace {

// Turns page requests into calls on the SDK service and keeps the shared QBTAppData store in step
// with the call. Requests go out only while m_service is set; without it a method does nothing or
// answers kNoService. The call-state tests read the store and build on one another:
// IsMeetingActive feeds UsesSipCallPage, which in turn decides the stored flag that IsInPhoneCall
// and IsBusyInCall look at. The resets nest in the same way, ResetConnectionState running
// ResetMeetingState as one of its steps.
constexpr int kVideoBlockedTipSeconds = 3;
constexpr int kMeetingTypePhoneCall = 2;
constexpr int kMeetingStatusInMeeting = 2;
// Stands for a request that was not sent, so a caller that gets -1 must not wait for an answer.
constexpr int kNoService = -1;
constexpr int32_t kEndForEverybody = 1;
constexpr int32_t kSharingMeetingDuration = 30;
constexpr int kLoginTypeAccount = 1;

} // namespace

#define QBT_MEETING_LOG                                                                                                \
    QBT_LOG(1) << "[WinQBT]"                                                                                           \
               << "Class: " << m_className.c_str()

// The page hook is optional. Without it the request is only logged, and a caller such as
// NavigateToInMeeting has by then already changed the call state.
void QBTController::ShowPage(PageType pageType, bool hideCurrent)
{
    if (m_hooks.showPage) {
        m_hooks.showPage(pageType, hideCurrent, Bsx::CStringT());
        return;
    }
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str()
               << ", ShowPage(), no page controller, page type = " << TypeNumber(pageType) << " ";
}

void QBTController::Announce(UINT stringId)
{
    if (m_hooks.announce)
        m_hooks.announce(LoadStringFromRes(stringId));
}

// Safe to call repeatedly for the same meeting: once the state machine stands at kInMeeting, a
// further call leaves both the state and the page as they are.
void QBTController::NavigateToInMeeting(bool isWebinar, bool isViewOnly)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", NavigateToInMeeting() begin"
               << " ";
    // Without a meeting number in the store there is no meeting to show, for instance after
    // ResetMeetingState has reset the meeting info.
    if (QBTAppData::GetInstance()->GetMeetingInfo().meetingNumber.empty())
        return;
    QBTStateMachine* machine = QBTStateMachine::GetInstance();
    if (machine->GetState() == QBTCallState::kInMeeting)
        return;
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", NavigateToInMeeting(), isWebinar = " << (isWebinar ? 1 : 0)
               << ", isViewOnly = " << (isViewOnly ? 1 : 0) << " ";
    // The state changes before the page opens, so that a second call arriving while the page hook
    // runs stops at the test above instead of opening the page twice.
    machine->SetState(QBTCallState::kInMeeting);
    // Both flags must hold for the webinar page: a webinar attendee who is not view-only gets the
    // ordinary InMeeting page, and so does a view-only user outside a webinar.
    ShowPage(isWebinar && isViewOnly ? PageType::InWebinarMeeting : PageType::InMeeting, true);
}

void QBTController::NavigateToInCall()
{
    // Meeting type 2 is the phone call; for other types the request is dropped. The current page
    // is not asked to hide, unlike in NavigateToInMeeting.
    if (QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QBTMeetingType) == kMeetingTypePhoneCall)
        ShowPage(PageType::InCall, false);
}

void QBTController::ToggleAudioMute()
{
    // This is a copy, so the announcement and the request below work from the same muted value
    // even if the store changes in between.
    const MeetingAudioStatus status = QBTAppData::GetInstance()->meetingAudioStatus;
    // Leaving here, before the announcement, keeps the controller from speaking of a change that
    // is not going to be requested.
    if (status.audioState == ToInt(MeetingAudioState::NoAudio) || !m_service)
        return;
    // The text names the state being asked for, not the present one: with muted = true it says
    // unmuted, and the request that follows is MuteAudio(false).
    Announce(status.muted ? str::kMicrophoneUnmuted : str::kMicrophoneMuted);
    // The store follows the SDK's audio-status event, not this request.
    m_service->MuteAudio(!status.muted);
}

// Sets a given state where ToggleAudioMute flips the present one. It makes no announcement, does
// not test for missing audio, and writes the store itself right after the request instead of
// leaving that to the SDK's event.
void QBTController::SetAudioMuted(bool mute)
{
    if (!m_service)
        return;
    m_service->MuteAudio(mute);
    QBTAppData::GetInstance()->meetingAudioStatus.muted = mute;
}

void QBTController::ToggleVideoMute()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const bool videoOn = store->meetingVideoStatus[2] != 0;
    // The block concerns starting only. With the video off and a stored message event of 1 the
    // user gets the tip and nothing is sent; a video that already runs can still be stopped.
    if (!videoOn && store->GetIntValue(QBTKeyConstants::Key_QBTMessageEvent) == 1) {
        if (m_hooks.showNormalTipDialog)
            m_hooks.showNormalTipDialog(kVideoBlockedTipSeconds, false,
                                        LoadStringFromRes(str::kYouCannotStartYourVideoBecause));
        else
            QBT_LOG(1) << "[WinQBT]"
                       << "Class: " << m_className.c_str() << ", ToggleVideoMute(), video blocked"
                       << " ";
        return;
    }
    if (!m_service)
        return;
    // Spoken only once the service is known to be there, and worded for the coming state: a
    // running video is announced as stopped.
    Announce(videoOn ? str::kVideoStopped : str::kVideoStarted);
    // True stops the video that runs, false starts it.
    m_service->MuteVideo(videoOn);
}

// ----- Meeting requests --------------------------------------------------------------------------

void QBTController::JoinMeeting(const Bsx::CStringT& meetingNumber)
{
    QBT_MEETING_LOG << ", JoinMeeting() begin";
    if (meetingNumber.IsEmpty())
        return;
    if (m_service)
        m_service->JoinMeeting(std::wstring(meetingNumber));
    QBT_MEETING_LOG << ", JoinMeeting() end";
}

int QBTController::StartPmiMeeting(int first, int second)
{
    QBT_MEETING_LOG << ", StartPmiMeeting() begin";
    if (!m_service) {
        QBT_MEETING_LOG << ", StartPmiMeeting() end";
        return kNoService;
    }
    // Both numbers go through unchanged, and the service's own result is the answer.
    return m_service->StartPmiMeeting(first, second);
}

void QBTController::StartMeetNow(std::vector<std::wstring> invitees, int duration)
{
    if (m_service)
        m_service->StartMeetNow(invitees, duration);
}

int QBTController::inviteAttendees(std::vector<std::wstring> invitees)
{
    QBT_MEETING_LOG << ", inviteAttendees() begin";
    // The result is held in a variable so that the end line is logged on both paths, with a
    // service and without one.
    const int result = m_service ? m_service->InviteAttendees(invitees) : kNoService;
    QBT_MEETING_LOG << ", inviteAttendees() end";
    return result;
}

int QBTController::InviteLegacyRoomSystems(std::vector<std::wstring> invitees)
{
    QBT_MEETING_LOG << ", InviteLegacyRoomSystems() begin";
    const int result = m_service ? m_service->InviteLegacyRoomSystems(invitees) : kNoService;
    QBT_MEETING_LOG << ", InviteLegacyRoomSystems() end";
    return result;
}

int QBTController::InviteLegacyRoomSystemWithIpOrE164Number(const std::wstring& address, int protocolType)
{
    QBT_MEETING_LOG << ", InviteLegacyRoomSystemWithIpOrE164Number() ipOrE164NumberImp = " << address
                    << ", protocolType = " << protocolType;
    if (!m_service)
        return kNoService;
    return m_service->InviteLegacyRoomSystemWithIpOrE164Number(address, protocolType);
}

int QBTController::CancelInvitingLegacyRoomSystemWithIpOrE164Number(const std::wstring& address, int protocolType)
{
    QBT_MEETING_LOG << ", CancelInvitingLegacyRoomSystemWithIpOrE164Number() ipOrE164NumberImp = " << address
                    << ", protocolType = " << protocolType;
    if (!m_service)
        return kNoService;
    return m_service->CancelInvitingLegacyRoomSystemWithIpOrE164Number(address, protocolType);
}

int QBTController::SendDTMFImp(const std::wstring& key, int userId)
{
    // Key tones carry meeting numbers and pass codes: the log says that a key went, not which.
    QBT_MEETING_LOG << ", SendDTMFImp() one key, userId = " << userId;
    if (!m_service)
        return kNoService;
    return m_service->SendDTMFImp(key, userId);
}

int QBTController::LaunchSharingMeeting(int first, int second, const Bsx::CStringT& text)
{
    QBT_MEETING_LOG << ", LaunchSharingMeeting() begin";
    // The order changes on the way: the service takes first, the fixed duration of 30, the text,
    // and then second. Swapping first and second would still compile, since both are int.
    const int result = m_service
                           ? m_service->LaunchSharingMeeting(first, kSharingMeetingDuration, std::wstring(text), second)
                           : kNoService;
    QBT_MEETING_LOG << ", LaunchSharingMeeting() end";
    return result;
}

int QBTController::StartScheduledMeeting(MeetingItem meeting)
{
    if (!m_service)
        return kNoService;
    return m_service->StartScheduledMeeting(meeting);
}

void QBTController::EndMeeting()
{
    QBT_MEETING_LOG << ", EndMeeting begin";
    // The flag is fixed at 1, so this call ends the meeting for everybody; it offers no way for
    // the room to leave alone.
    if (m_service)
        m_service->EndMeeting(kEndForEverybody);
}

void QBTController::RefreshContactList(int firstIndex, int count, int flag, const Bsx::CStringT& searchText, int fifth)
{
    if (m_service)
        m_service->QueryContactList(firstIndex, count, flag, std::wstring(searchText), fifth);
}

void QBTController::SetCloudRecordingNotificationEmail(int64_t meetingNumber, const Bsx::CStringT& email,
                                                       const Bsx::CStringT& meetingText)
{
    // The service wants the e-mail address first and the meeting number last, the reverse of this
    // method's own order. Its result is dropped, so callers learn nothing of a failure.
    if (m_service)
        (void)m_service->SetCloudRecordingNotificationEmail(std::wstring(email), std::wstring(meetingText),
                                                            meetingNumber);
}

int QBTController::SendMeetingPassword(const std::wstring& password)
{
    // Without a service nothing was sent: answering "accepted" would leave the password dialog's
    // caller waiting behind a connecting dialog for an answer that never comes.
    if (!m_service)
        return kNoService;
    return m_service->SendMeetingPassword(password);
}

// ----- Call-state tests --------------------------------------------------------------------------

bool QBTController::IsInMeeting() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    // Both values must fit: a phone call, type 2, is not a meeting here even when the status is 2.
    return store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType) == 0 &&
           store->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus) == kMeetingStatusInMeeting;
}

// Tells whether the room's own SIP phone is the one in use, not whether a meeting runs. It needs a
// reported SIP service and the SIP phone capability, and it gives way to cloud PBX call-out.
bool QBTController::IsMeetingActive() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    if (store->GetSipServiceInfo().serviceText1.empty())
        return false;
    // Cloud PBX wins when a room has both capabilities: with both bytes set and call-out enabled
    // the answer is false, and UsesSipCallPage then becomes true through its own second test.
    if (store->meetingCapabilities[MeetingCapabilityByte::kCloudPbxCallOut] != 0 && store->IsCallOutEnabled())
        return false;
    return store->meetingCapabilities[MeetingCapabilityByte::kSipPhone] != 0;
}

// True for either kind of calling, the SIP phone or cloud PBX call-out. The second test does not
// need a reported SIP service, so a room with empty service text can still qualify.
bool QBTController::UsesSipCallPage() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    return IsMeetingActive() ||
           (store->meetingCapabilities[MeetingCapabilityByte::kCloudPbxCallOut] != 0 && store->IsCallOutEnabled());
}

bool QBTController::LeadsToSipCallPage() const
{
    // An accepted SIP call goes on in a room whose phone is no SIP phone too: its pages must lead
    // back to it and hang it up.
    return UsesSipCallPage() || qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInSipPhoneCalling);
}

// The stored SIP flag is enough by itself. The first half matters on the invite page, where
// IsBusyInCall looks at the phone flag and the call-out number instead; on other pages it reads
// the same SIP flag again.
bool QBTController::HasSipCallToReturnTo() const
{
    return (UsesSipCallPage() && IsBusyInCall()) ||
           qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInSipPhoneCalling);
}

namespace {

// The room's calls run on the SIP call page and the invite page is not the one asking.
bool AsksSipPhone(const QBTController& controller)
{
    // On the invite page the answer is false even in a SIP room, which sends IsInPhoneCall and
    // IsBusyInCall to the ordinary phone-call flag.
    return controller.UsesSipCallPage() && !qbt_meeting_ui::IsCurrentPage(PageType::InvitePage);
}

} // namespace

bool QBTController::IsInPhoneCall() const
{
    // Just one of the two flags is read. In a SIP room away from the invite page, a set
    // Key_IsInPhoneCalling does not count.
    if (AsksSipPhone(*this))
        return qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInSipPhoneCalling);
    return qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInPhoneCalling);
}

bool QBTController::IsBusyInCall() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    if (AsksSipPhone(*this))
        return qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInSipPhoneCalling);
    if (qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsInPhoneCalling))
        return true;
    // A stored call-out number counts as busy even while the phone flag is not set, which makes
    // this test wider than IsInPhoneCall.
    return !store->GetStringValue(QBTKeyConstants::Key_CalloutPhoneNumber).IsEmpty();
}

// ----- Reconnect and resets ----------------------------------------------------------------------

bool QBTController::Reconnect()
{
    QBT_MEETING_LOG << ", Reconnect()"
                    << " ";
    QBTAppData* store = QBTAppData::GetInstance();
    // Both choices are read before anything is reset or started, so the steps below cannot alter
    // the path taken.
    const bool paired = qbt_meeting_ui::StoredFlag(QBTKeyConstants::Key_IsPairedWithRoom);
    const bool viaSdk = store->GetLoginInfo().panelOnly;
    // Whatever path follows, the SIP service is reported anew once the room is back.
    store->ResetSipServiceInfo();
    // The panel-only login goes first, even for a paired room. False from this branch and the next
    // does not mean failure: they start their own way back, and true can only come from
    // ReconnectToRoom.
    if (viaSdk) {
        (void)PrepareReconnect();
        return false;
    }
    if (paired) {
        StartConnectToRoom();
        return false;
    }
    return ReconnectToRoom();
}

// Tries the refresh token first and turns to the stored account only when that login does not
// start. Other login types have no password to fall back on, so they end with false.
bool QBTController::ReconnectToRoom()
{
    if (LoginWithRefreshToken(false)) {
        QBT_MEETING_LOG << " , ReconnectToRoom, reconnect with refresh token"
                        << " ";
        return true;
    }
    if (QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_LoginType) != kLoginTypeAccount)
        return false;
    QBT_MEETING_LOG << " , ReconnectToRoom, reconnect with password"
                    << " ";
    return LoginWithEmail();
}

void QBTController::ResetMeetingState()
{
    // Covers the meeting alone: the contact list, the meeting list and the SIP service info stay,
    // and ResetConnectionState clears those when the room link goes too.
    QBTAppData* store = QBTAppData::GetInstance();
    store->ResetMeetingInfo();
    store->ResetSharingStatus();
    store->RemoveIntValue(QBTKeyConstants::Key_QBTMeetingType);
    // The call status goes with the meeting: after a lost link no event may end it any more.
    store->RemoveIntValue(QBTKeyConstants::Key_QBTMeetingStatus);
    store->RemoveBoolValue(QBTKeyConstants::Key_NewShareContentCheckFlag);
    store->RemoveBoolValue(QBTKeyConstants::Key_ChangeViewDialogShowing);
    store->RemoveStringValue(QBTKeyConstants::Key_RecordingNotificationEmail);
    store->RemoveIntValue(QBTKeyConstants::Key_InvitedH323RoomSystemDtmfUserId);
    store->RemoveIntValue(QBTKeyConstants::Key_KeypadPopupUserId);
    store->RemoveStringValue(QBTKeyConstants::Key_InvitedH323RoomSystemStatus);
    store->RemoveStringValue(QBTKeyConstants::Key_InvitedH323RoomSystemInputText);
    store->RemoveIntValue(QBTKeyConstants::Key_InvitedH323RoomSystemOperateType);
    store->RemoveBoolValue(QBTKeyConstants::Key_CallH323RoomSystemOnlyHide);
    (void)ClearCallOutKeys();
    store->meetingAudioStatus = MeetingAudioStatus{};
    store->meetingOptionFlags = MeetingOptionFlags{};
    store->sharingCounters = SharingCounters{};
    // Written as false, not removed like the keys above, so the key stays present with a definite
    // value.
    store->SetBoolValue(false, QBTKeyConstants::Key_AudioTroubleShootingSupported);

    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    participants->Reset();
    // Set after Reset(), so these four values hold whatever Reset() leaves in them. Note that the
    // first two start from -1, not 0.
    participants->showAudioParticipantsState = -1;
    participants->showAudioParticipantsValue = -1;
    participants->extraValue1 = 0;
    participants->extraValue2 = 0;

    // Emptied in place, never destroyed: pages and handlers keep the pointer they were given.
    ChatMessageManager::GetInstance()->Clear();

    store->RemoveBoolValue(QBTKeyConstants::Key_WaitingForHost);
    store->RemoveBoolValue(QBTKeyConstants::Key_WaitingForHostFreeShowing);
    qbt_meeting_ui::CloseDialog(DialogType::CallRoomSystem);

    // Drops the selection only; the contacts themselves are cleared by ResetConnectionState.
    ControllerServices::Get().clearSelectedContacts();
}

void QBTController::ResetConnectionState()
{
    QBTAppData* store = QBTAppData::GetInstance();
    ControllerServices::Get().clearAllContacts();
    if (!store->meetingList.empty())
        store->meetingList.clear();
    ResetMeetingState();
    store->ResetSipServiceInfo();
    store->sipMicrophoneMuted = false;
    store->sipCallState = 0;
    store->ClearSipCallInfo();
    // Sent after ClearSipCallInfo, so that the receiver gets the emptied call and not the one that
    // was just lost.
    ControllerServices::Get().updateSipCall(store->GetSipCallInfo());
    store->RemoveStringValue(QBTKeyConstants::Key_PhoneLastInput);
    store->RemoveStringValue(QBTKeyConstants::Key_MeetingNumberLastInput);
    store->RemoveStringValue(QBTKeyConstants::Key_SharingPageCountryId);
    store->RemoveStringValue(QBTKeyConstants::Key_MainPageCountryId);
    // Comes last, so that code acting on the signed-out state finds the store already cleared.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kSignedOut);
}
