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
constexpr UINT kPushTokenRetryMs = 60000;
constexpr uint32_t kMaxRestartDelaySeconds = 600;
constexpr int kMaxPushTokenRenewals = 3;
constexpr int kPagePanel = 25;
constexpr int kPageMain = 3;

// Web sign-in results after which the sign-in pages are told that the sign-in finished.
constexpr bool IsLoginFinishedResult(int32_t result)
{
    switch (result) {
    case 0:
    case 1001:
    case 1002:
    case 1006:
        return true;
    default:
        return false;
    }
}

// The call state a reported call status puts the room in; -1 leaves it as it is.
int CallStateForCallStatus(int32_t status, int meetingType)
{
    switch (status) {
    case 0:
        return QBTCallState::kNoMeeting;
    case 1:
        return QBTCallState::kJoiningMeeting;
    case 2:
        // An ordinary meeting reaches state 7 when its page is shown.
        return (meetingType == 1 || meetingType == 2) ? QBTCallState::kInMeeting : -1;
    case 3:
        return QBTCallState::kSignedOut;
    default:
        return -1;
    }
}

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

void QBTAppEvent::Post(UINT id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
}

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
    if (member != 0)
        KillTimer(member);
    member = 0;
}

void QBTAppEvent::ArmRestartTimer(UINT elapseMs)
{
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

void QBTAppEvent::myWebLoginFinish(int32_t result, const LoginInfo* info)
{
    QBT_SINK_LOG << ", myWebLoginFinish(), result = " << result << " ";
    // Whatever the result, the room starts from the signed-out state.
    SetCallState(QBTCallState::kSignedOut);
    if (result == 0 && info) {
        Store()->SetLoginInfo(*info);
        ApplyStateTimerPeriod(info->stateTimerPeriod);
    }
    if (IsLoginFinishedResult(result))
        Post(4);
}

void QBTAppEvent::myReceiveRoomList(const std::vector<RoomListEntry>& rooms, const std::wstring& refreshToken,
                                    const int32_t& accountValue)
{
    QBT_SINK_LOG << ", myReceiveRoomList(), room count = " << rooms.size() << " ";
    Store()->SetRoomList(rooms);
    Post(5);
}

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

void QBTAppEvent::myQueryWithParingCodeResult(int32_t result, const std::wstring& roomAppAddress,
                                              const std::wstring& roomKey)
{
    QBT_SINK_LOG << ", myQueryWithParingCodeResult(), result = " << result << " ";
    SetCallState(QBTCallState::kSignedOut);
    Post(43, result);
}

void QBTAppEvent::myReceivedListCalendarResult(int32_t result, const std::vector<CalendarServiceInfo>& services)
{
    QBT_SINK_LOG << ", myReceivedListCalendarResult(), result = " << result << " ";
    Store()->calendarServiceList = services;
    Post(125, result);
}

void QBTAppEvent::myReceivedListLocationResult(int32_t result, const LocationNode& root)
{
    QBT_SINK_LOG << ", myReceivedListLocationResult(), result = " << result << " ";
    Store()->locationTree = root;
}

void QBTAppEvent::myCreateRoomResult(int32_t result, const std::wstring& roomAddress, const std::wstring& lockPasscode)
{
    QBT_SINK_LOG << ", myCreateRoomResult(), result = " << result << " ";
    Post(123, result);
}

void QBTAppEvent::myUpdateRoomNameOrLockCodeResult(int32_t result)
{
    QBT_SINK_LOG << ", myUpdateRoomNameOrLockCodeResult(), result = " << result << " ";
    if (result != 0)
        Post(124, result);
}

void QBTAppEvent::myAssignRoomCalendarResult(int32_t result, const CalendarResourceInfo& resource)
{
    QBT_SINK_LOG << ", myAssignRoomCalendarResult(), result = " << result << " ";
    if (result != 0)
        Post(50, result);
}

void QBTAppEvent::myAssignRoomLocationResult(int32_t result, const std::wstring& lockPasscode)
{
    QBT_SINK_LOG << ", myAssignRoomLocationResult(), result = " << result << " ";
    if (result != 0)
        Post(49, result);
}

void QBTAppEvent::onWebErrorCode(int32_t errorCode)
{
    QBT_SINK_LOG << ", onWebErrorCode(), error code = " << errorCode << " ";
}

bool QBTAppEvent::SetWebServerAddress(const std::wstring& name, const std::wstring& value)
{
    QBT_SINK_LOG << ", SetWebServerAddress(), name = " << name << " ";
    if (name == QBTKeyConstants::kConfWebServer)
        (void)Store()->SetValueToLocalConfig(name, value, QBTKeyConstants::kSettingsFileName);
    else
        (void)Store()->SetValueToLocalDB(name, value);
    return true;
}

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
    if (certificate)
        Store()->SetCertificateInfo(*certificate);
}

void QBTAppEvent::onUpdateUltrasoundInfo(const UltrasoundConfig* config)
{
    QBT_SINK_LOG << ", onUpdateUltrasoundInfo()"
                 << " ";
}

// ----- Room-connection events ------------------------------------------------------------------

void QBTAppEvent::myConnect(int32_t reason)
{
    QBT_SINK_LOG << ", myConnect(), connect reason = " << reason << " ";
}

void QBTAppEvent::onCloseWithReason(int32_t reason)
{
    QBT_SINK_LOG << ", onCloseWithReason(), reason = " << reason << " ";
    if (!InPanelMode())
        return;
    // The panel reconnects after a short random pause so that panels of one site do not all
    // reach the service at the same moment.
    if (Store()->GetLoginInfo().panelOnly)
        Store()->ClearRoomConnectionTexts();
    ArmReconnectTimer(NextReconnectDelayMs());
}

// ----- Push-channel events ---------------------------------------------------------------------

void QBTAppEvent::onPushNotificationConnected(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationConnected reason = " << reason << " ";
    if (reason != 0 || !Store()->GetLoginInfo().panelOnly)
        return;
    SetCallState(QBTCallState::kPushChannelUp);
    QBTController::GetInstance()->ShowPage(kPagePanel, true);
}

void QBTAppEvent::onPushNotificationSendWithReason(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationSendWithReason reason = " << reason << " ";
}

void QBTAppEvent::onPushNotificationClosed(int32_t reason)
{
    QBT_SINK_LOG << " , onPushNotificationClosed reason = " << reason << " ";
    if (reason == 0)
        return;
    QBTAppData* store = Store();
    bool verified = false;
    (void)store->GetBoolValue(QBTKeyConstants::Key_ConnectionVerified, verified);

    if (reason >= 3501 && reason <= 3506) {
        if (verified)
            store->SetIntValue(101, QBTKeyConstants::Key_KickedOutBy);
    } else if (reason == 3507) {
        m_pushRetryCount = 0;
        m_otherDeviceConnected = true;
        store->SetIntValue(2, QBTKeyConstants::Key_KickedOutBy);
        store->SetIntValue(3507, QBTKeyConstants::Key_OtherDeviceLoginReason);
    } else if (reason == 3509) {
        if (m_pushRetryCount < kMaxPushTokenRenewals) {
            ++m_pushRetryCount;
            m_pushTokenRefreshPending = true;
            if (IQBTAppService* service = QBTController::GetInstance()->GetService())
                service->RenewPushToken();
            if (store->GetLoginInfo().panelOnly)
                ArmPushRetryTimer(kPushTokenRetryMs);
        } else {
            m_pushRetryCount = 0;
            if (verified)
                store->SetIntValue(102, QBTKeyConstants::Key_KickedOutBy);
        }
    }

    const int kickedOutBy = store->GetIntValue(QBTKeyConstants::Key_KickedOutBy);
    if (kickedOutBy <= -1 && QBTStateMachine::GetInstance()->GetState() == QBTCallState::kPushChannelUp) {
        SetCallState(QBTCallState::kPushChannelLost);
        return;
    }
    const bool canSignInAgain = store->GetIntValue(QBTKeyConstants::Key_LoginType) == 1 &&
                                !store->GetStringValue(QBTKeyConstants::VexaRefreshToken).empty();
    SetCallState(canSignInAgain ? QBTCallState::kReconnecting : QBTCallState::kSignedOut);
}

// ----- Room, meeting and call events -----------------------------------------------------------

void QBTAppEvent::myUpdateRoomInfo(const RoomInfo& info)
{
    QBT_SINK_LOG << ", myUpdateRoomInfo()"
                 << " ";
    m_otherDeviceConnected = false;
    Store()->SetRoomInfo(info);
    Post(16);
}

void QBTAppEvent::myUpdateVexaPresenceVersion(std::wstring version)
{
    QBT_SINK_LOG << ", myUpdateVexaPresenceVersion(), version = " << version << " ";
    Store()->SetStringValue(QBTKeyConstants::Key_VexaPresenceVersion, version);
}

void QBTAppEvent::onUpdateSettingsDeviceInfo(const AudioDeviceInfo& info)
{
    QBT_SINK_LOG << ", onUpdateSettingsDeviceInfo()"
                 << " ";
    Store()->audioDeviceInfo = info;
    Post(20);
}

void QBTAppEvent::onMeetingErrorNotification(int32_t errorCode, std::wstring errorMessage)
{
    QBT_SINK_LOG << ", onMeetingErrorNotification(), errorCode = " << errorCode << " ";
    if (InPanelMode()) {
        Post(128);
        return;
    }
}

void QBTAppEvent::onMeetingEndedNotification(int32_t errorCode, std::wstring errorMessage)
{
    QBT_SINK_LOG << ", onMeetingEndedNotification(), errorCode = " << errorCode << " ";
    if (InPanelMode()) {
        Post(128);
        return;
    }
}

void QBTAppEvent::onOtherDeviceLoginNotification(int32_t reason)
{
    QBT_SINK_LOG << ", onOtherDeviceLoginNotification(), reason = " << reason << " ";
    m_otherDeviceConnected = true;
    Store()->SetIntValue(reason, QBTKeyConstants::Key_OtherDeviceLoginReason);
    Post(47);
}

void QBTAppEvent::onSpeakerTestStatusNotification(int32_t value, bool flag)
{
    QBT_SINK_LOG << ", onSpeakerTestStatusNotification(), value = " << value << " ";
    if (InPanelMode())
        return;
    Post(67, value, flag ? 1 : 0);
}

void QBTAppEvent::onMicrophoneTestStatusNotification(int32_t level)
{
    if (InPanelMode())
        return;
    Post(68, level);
}

void QBTAppEvent::onVexaPresenceSignedOutNotification()
{
    QBT_SINK_LOG << ", onVexaPresenceSignedOutNotification()"
                 << " ";
    m_roomSignedOut = true;
}

void QBTAppEvent::onUpdateScreenSequenceNotification(int32_t currentScreen, int32_t screenCount)
{
    QBT_SINK_LOG << ", onUpdateScreenSequenceNotification(), current = " << currentScreen << ", count = " << screenCount
                 << " ";
    if (InPanelMode())
        return;
    Store()->SetIntValue(currentScreen, QBTKeyConstants::Key_CurrentScreen);
    Store()->SetIntValue(screenCount, QBTKeyConstants::Key_QuantityOfScreens);
    Post(32);
}

void QBTAppEvent::onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->participantOptionFlags = flags;
    Post(65);
}

void QBTAppEvent::onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& capabilities)
{
    QBT_SINK_LOG << ", onUpdateMeetingCapabilityNotification()"
                 << " ";
    Store()->SetMeetingCapabilities(capabilities);
    Post(33);
}

void QBTAppEvent::onSupportHideSelfVideoNotification(bool supported)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(supported, QBTKeyConstants::Key_SupportHideSelfVideoInMeeting);
}

void QBTAppEvent::myUpdateAirPlayBlackMagicStatus(const SharingStatus& status)
{
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus()"
                 << " ";
    if (InPanelMode())
        return;
    Store()->SetSharingStatus(status);
    Post(23);
}

void QBTAppEvent::onGoingToBeInMeetingNotification(int32_t meetingType, bool flag)
{
    if (InPanelMode())
        return;
    QBT_SINK_LOG << ", onGoingToBeInMeetingNotification(), meeting type = " << meetingType << " ";
    Post(27);
}

void QBTAppEvent::onUpdatePresenceNotification(const std::vector<ContactItem>& presence)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onMessageEventNotification(int32_t messageEvent)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(messageEvent, QBTKeyConstants::Key_QBTMessageEvent);
}

void QBTAppEvent::onPinUserNotification(PinUserItem item, int32_t pinLayoutState)
{
    if (InPanelMode())
        return;
    Store()->pinLayoutState = pinLayoutState;
    Post(61, item.screenIndex);
}

void QBTAppEvent::onUpdateMyUserIdNotification(bool flag, int32_t userId)
{
    if (InPanelMode())
        return;
    Store()->ownUserId = OwnUserIdState{flag, userId};
    Post(39);
}

void QBTAppEvent::myCallStatus(int32_t status)
{
    if (InPanelMode())
        return;
    QBT_SINK_LOG << ", myCallStatus(), status = " << status << " ";
    QBTAppData* store = Store();
    store->SetIntValue(status, QBTKeyConstants::Key_QBTMeetingStatus);
    const int state = CallStateForCallStatus(status, store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType));
    if (state >= 0)
        SetCallState(state);
    // The end of a meeting comes as this status and the meeting-exited event, in either order:
    // whichever comes second takes the room back to the main page.
    if (status == 0)
        QBTController::GetInstance()->OnMeetingExited();
    store->RemoveBoolValue(QBTKeyConstants::Key_IsMacQBExitMeeting);
    Post(17);
}

void QBTAppEvent::onMeetingPasswordRequiredNotification(bool passwordNeeded, bool lastPasswordWrong)
{
    if (InPanelMode())
        return;
    if (passwordNeeded)
        Post(12);
}

void QBTAppEvent::onWaitingForHostNotification(bool waiting, int32_t kind)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(waiting, QBTKeyConstants::Key_WaitingForHost);
    if (waiting)
        Post(13);
}

void QBTAppEvent::onUpdateVideoLayoutNotification(bool p1, bool p2, bool p3, bool p4, bool p5, bool p6, bool p7,
                                                  bool p8, bool p9)
{
    if (InPanelMode())
        return;
    // The fifth option is kept last: readers index the block in this order.
    Store()->SetVideoLayoutOptions(VideoLayoutOptions{p1, p2, p3, p4, p6, p7, p8, p9, p5});
    Post(28);
}

void QBTAppEvent::onUpdateLayoutStatusNotification(bool a, bool b, int32_t c, int32_t d)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->layoutExtra = LayoutExtraInfo{a, b, c, d};
    if (c != 0) {
        store->layoutStatus.flag2 = a;
        store->layoutStatus.flag3 = b;
        store->layoutStatus.value2 = c;
        store->layoutStatus.value3 = d;
        Post(29);
        return;
    }
    Post(30);
}

void QBTAppEvent::onUpdateMeetingOptionsNotification(const MeetingOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->meetingOptionFlags = flags;
    Post(21);
}

void QBTAppEvent::myUpdateMeetingInfo(const MeetingInfo& info)
{
    QBT_SINK_LOG << ", myUpdateMeetingInfo()"
                 << " ";
    Store()->SetMeetingInfo(info);
    if (InPanelMode()) {
        Post(128);
        return;
    }
    Post(18);
}

void QBTAppEvent::onMeetingLockStatusNotification(bool locked)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(locked, QBTKeyConstants::Key_MeetingLockStatus);
    Post(58);
}

void QBTAppEvent::onUpdateMeetingAudioStatus(const MeetingAudioStatus& status)
{
    QBT_SINK_LOG << ", onUpdateMeetingAudioStatus(), state = " << status.audioState
                 << ", muted = " << (status.muted ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Store()->meetingAudioStatus = status;
    Post(6);
}

void QBTAppEvent::onUpdateMeetingVideoStatus(const MeetingVideoStatus& status)
{
    if (InPanelMode())
        return;
    Store()->meetingVideoStatus = status;
    Post(7);
}

void QBTAppEvent::onUpdateMeetingSharingStatus(const SharingCounters& counters)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    const int previous = store->sharingCounters.sharingStatus;
    store->sharingCounters = counters;
    Post(26, previous, counters.sharingStatus);
}

void QBTAppEvent::onShareSettingsChangedNotification(int32_t value0, int32_t value1)
{
    if (InPanelMode())
        return;
    Post(45);
}

void QBTAppEvent::OnMeetingExitedNotification(int32_t result)
{
    QBT_SINK_LOG << ", OnMeetingExitedNotification(), result = " << result << " ";
    if (InPanelMode()) {
        Post(128);
        return;
    }
    if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kNoMeeting)
        QBTController::GetInstance()->ShowPage(kPageMain, true);
    else
        Store()->SetBoolValue(true, QBTKeyConstants::Key_IsMacQBExitMeeting);
    Post(38, result);
}

void QBTAppEvent::onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& options)
{
    if (InPanelMode())
        return;
    Store()->SetLayoutStatus(options);
    Post(29);
}

void QBTAppEvent::onUltrasoundNotification(const UltrasonicInfo& info)
{
    if (InPanelMode())
        return;
    Post(94, info.actionCode);
}

void QBTAppEvent::onMicrophoneMutedNotification(bool muted)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(muted, QBTKeyConstants::Key_CurSelectedMicMuted);
    Post(99, muted ? 1 : 0);
}

void QBTAppEvent::onSipCallAutoAnswerNotification(int32_t value, const SipCallInfo& call)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onRoomInvitationCancelledNotification(const RoomInvitationInfo& invitation, bool joined)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize)
{
    if (InPanelMode())
        return;
    Store()->closedCaption = ClosedCaptionState{captionSwitch, fontSize};
    Post(40);
}

void QBTAppEvent::onCameraControlStateNotification(bool state)
{
    if (InPanelMode())
        return;
    Post(79, state ? 1 : 0);
}

void QBTAppEvent::onCameraPresetsNotification(const CameraPresetMap& presets, int32_t presetsSupported)
{
    if (InPanelMode())
        return;
    Store()->SetCameraPresets(presets);
    Store()->SetIntValue(presetsSupported, QBTKeyConstants::Key_NumberOfPresetsSupported);
    Post(78);
}

void QBTAppEvent::onCameraControlOptionNotification(bool option)
{
    if (InPanelMode())
        return;
    Post(77, option ? 1 : 0);
}

void QBTAppEvent::onContentCameraStateNotification(bool state)
{
    if (InPanelMode())
        return;
    Post(96, state ? 1 : 0);
}

void QBTAppEvent::onContentCameraInfoNotification(const ContentCameraInfo& info)
{
    if (InPanelMode())
        return;
    Store()->contentCamera = info;
    Post(95);
}

void QBTAppEvent::onContactRecordNotification(const ContactRecordInfo& record) {}

void QBTAppEvent::onDynamicContactsBasicInfoNotification(int32_t numberOfGroups, int32_t numberOfVexaZerad,
                                                         int32_t numberOfContacts)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onDynamicContactListNotification(const std::vector<ContactItem>& contacts, std::wstring filter,
                                                   int32_t totalNumberOfContactsInSearchResult, bool listKind,
                                                   int32_t value)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onScheduleWindowNotification(bool insideWindow)
{
    QBT_SINK_LOG << ", onScheduleWindowNotification(), inside = " << (insideWindow ? 1 : 0) << " ";
}

void QBTAppEvent::myVexaPresenceLoginWithVexa(const PresenceLoginInfo& login)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onPresenceRecordNotification(const PresenceRecordInfo& record) {}

void QBTAppEvent::myVexaPresenceLoginFailed(int32_t result)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onAudioEchoTestResultNotification(const AudioEchoTestResult& result)
{
    if (InPanelMode())
        return;
    Store()->audioEchoTestResult = result;
    Post(101);
}

void QBTAppEvent::onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* info)
{
    if (info)
        Store()->audioTroubleShooting = *info;
    Post(104);
}

void QBTAppEvent::onScheduledMeetingStartNotification(const MeetingItem& meeting)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onShareSourceListNotification(const std::vector<int32_t>& sources)
{
    if (InPanelMode())
        return;
    Store()->shareSourceList = sources;
    Post(46);
}

void QBTAppEvent::onShareSourceStateNotification(const uint8_t* state)
{
    if (InPanelMode())
        return;
    Store()->shareSourceState = state && *state != 0;
    Post(44);
}

void QBTAppEvent::onMicrophoneTestStateNotification(int32_t state)
{
    if (InPanelMode())
        return;
    Post(100);
}

void QBTAppEvent::onScheduleCalendarResult(int32_t result)
{
    QBT_SINK_LOG << ", onScheduleCalendarResult(), result = " << result << " ";
    Post(127);
}

void QBTAppEvent::onDeleteCalendarResult(int32_t result)
{
    QBT_SINK_LOG << ", onDeleteCalendarResult(), result = " << result << " ";
    Post(126);
}

void QBTAppEvent::onCameraIntelligentZoomNotification(bool first, bool second)
{
    QBT_SINK_LOG << ", onCameraIntelligentZoomNotification()"
                 << " ";
    if (InPanelMode())
        return;
    Post(76);
}

void QBTAppEvent::onVerifyConnectionFinished(int32_t result)
{
    QBT_SINK_LOG << ", onVerifyConnectionFinished(), result = " << result << " ";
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

void QBTAppEvent::onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& messages)
{
    bool anyShown = false;
    for (const ChatMessageRecord& message : messages)
        anyShown = anyShown || message.messageKind == 0;
    if (anyShown)
        Post(51, int(messages.size()));
}

void QBTAppEvent::onChatSettingsNotification(bool first, bool second)
{
    Post(52, first ? 1 : 0, second ? 1 : 0);
}

void QBTAppEvent::onChatMessageCountNotification(int32_t count)
{
    Post(53, count);
}

void QBTAppEvent::onPasscodeVerifyResultNotification(int32_t result)
{
    QBT_SINK_LOG << ", onPasscodeVerifyResultNotification(), result = " << result << " ";
}

void QBTAppEvent::onSpeakerVolumeNotification(float volume)
{
    Store()->audioDeviceInfo.speakerVolume = volume;
    Post(37);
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

void QBTAppEvent::onRemoteControlRefreshCalendar(bool refresh)
{
    QBT_SINK_LOG << ", onRemoteControlRefreshCalendar(), refresh = " << (refresh ? 1 : 0) << " ";
    if (!refresh)
        return;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
}

void QBTAppEvent::onUpdateCalendarInfo(int32_t value) {}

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
    ArmRestartTimer(UINT(delaySeconds) * 1000);
}

void QBTAppEvent::onRefreshXMPPTokenResult(int32_t result, std::wstring token)
{
    QBT_SINK_LOG << ", onRefreshXMPPTokenResult(), result = " << result << " ";
    if (result == 0 && !token.empty())
        m_pushTokenRefreshPending = false;
}
