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
constexpr int kMaxPushTokenRenewals = 3;
constexpr int kPagePanel = 25;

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

void QBTAppEvent::onUpdateMeetingListNotification(const std::vector<MeetingItem>& meetings)
{
    QBT_SINK_LOG << ", onUpdateMeetingListNotification(), count = " << meetings.size() << " ";
    Store()->SetMeetingList(meetings);
    Post(19);
}

void QBTAppEvent::onSipIncomingCallNotification(const SipCallInfo& call)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onIncomingCallNotification(const RoomInvitationInfo& invitation)
{
    if (InPanelMode())
        return;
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

void QBTAppEvent::onCameraControlRequestNotification(const FarEndCameraRequest& request)
{
    if (InPanelMode())
        return;
    Store()->SetFarEndCameraRequest(request);
    Post(83);
}

void QBTAppEvent::onRoomSystemCallingStatus(int32_t status)
{
    QBT_SINK_LOG << ", onRoomSystemCallingStatus(), status = " << status << " ";
    if (InPanelMode())
        return;
    Post(114, status);
}

void QBTAppEvent::onRoomSystemCallingUserInfo(int32_t userId, std::wstring userName)
{
    QBT_SINK_LOG << ", onRoomSystemCallingUserInfo(), user id = " << userId << " ";
    if (InPanelMode())
        return;
    Post(116, userId);
}

void QBTAppEvent::onClearContactResultNotification(int32_t selector) {}

void QBTAppEvent::onContactsBasicInfoNotification(std::wstring text, int32_t value)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onSortContactListsNotification(int32_t value)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::mySIPCallTerminatedNotification(const SipCallInfo& call, int32_t reason)
{
    if (InPanelMode())
        return;
    QBT_SINK_LOG << ", mySIPCallTerminatedNotification(), reason = " << reason << " ";
    Post(108);
}

void QBTAppEvent::onSIPCallStatusNotification(const SipCallInfo& call, int32_t status)
{
    if (InPanelMode())
        return;
    QBT_SINK_LOG << ", onSIPCallStatusNotification(), status = " << status << " ";
    Store()->sipCallInfo = call;
    Post(107);
}

void QBTAppEvent::onSipCallAudioStatusNotification(bool muted)
{
    if (InPanelMode())
        return;
    Store()->sipMicrophoneMuted = muted;
    Post(106);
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

void QBTAppEvent::onCallOutNumberNotification(const CallOutNumberInfo& numbers)
{
    if (InPanelMode())
        return;
    Post(109);
}

void QBTAppEvent::onParticipantFlagsNotification(int32_t userId, const ParticipantFlags& flags)
{
    if (InPanelMode())
        return;
    // The store posts the participant-changed notification itself.
    Store()->UpdateParticipantFlags(
        userId, ParticipantFlagBytes{flags.flag0, flags.flag1, flags.flag2, flags.flag3, flags.flag4});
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
    Post(38, result);
}

void QBTAppEvent::PSTNCallOutNotification(int32_t status)
{
    QBT_SINK_LOG << ", PSTNCallOutNotification(), status = " << status << " ";
    if (InPanelMode())
        return;
    Post(105, status);
}

void QBTAppEvent::myStartMeetingResult(bool result)
{
    QBT_SINK_LOG << ", myStartMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Post(25, result ? 1 : 0);
}

void QBTAppEvent::onJoinMeetingResult(bool result)
{
    QBT_SINK_LOG << ", onJoinMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    if (!result)
        SetCallState(QBTCallState::kNoMeeting);
}

void QBTAppEvent::myStartLocalPresentation(bool result)
{
    if (InPanelMode())
        return;
    Post(24, result ? 1 : 0);
}

void QBTAppEvent::onMirrorOwnVideoResult(bool result)
{
    if (InPanelMode())
        return;
    Post(20);
}

void QBTAppEvent::onSendVexaZeradProblemReportResult(bool result)
{
    QBT_SINK_LOG << ", onSendVexaZeradProblemReportResult(), result = " << (result ? 1 : 0) << " ";
    Post(66, result ? 1 : 0);
}

void QBTAppEvent::onInviteRoomSystemManuallyResult(bool result)
{
    if (InPanelMode())
        return;
    Post(115, result ? 1 : 0);
}

void QBTAppEvent::onUpdateScreenCountNotification(int32_t screenCount, int32_t cecScreenCount)
{
    if (InPanelMode())
        return;
    QBT_SINK_LOG << ", onUpdateScreenCountNotification(), screens = " << screenCount << ", cec = " << cecScreenCount
                 << " ";
    Post(31);
}

void QBTAppEvent::onUpdateProxyNotification(const std::wstring& proxyHost, int32_t proxyPort, int32_t value)
{
    QBT_SINK_LOG << ", onUpdateProxyNotification(), port = " << proxyPort << " ";
    Post(70);
}

void QBTAppEvent::onUpdatedWebSettingsNotification(const WebSettingsSwitches* switches, const WebSettingsInfo* settings)
{
    QBT_SINK_LOG << ", onUpdatedWebSettingsNotification()"
                 << " ";
    if (switches)
        Store()->SetWebSettingsSwitches(*switches);
    if (settings)
        Store()->SetWebSettings(*settings);
    Post(10);
}

void QBTAppEvent::onUpdateSipService(const SipServiceInfo* service)
{
    QBT_SINK_LOG << ", onUpdateSipService()"
                 << " ";
    if (InPanelMode())
        return;
    if (service)
        Store()->sipServiceInfo = *service;
    Post(9, Store()->GetIntValue(QBTKeyConstants::Key_QBTMeetingType));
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

void QBTAppEvent::myVideoRequestUnmuteByhostNotification(int32_t userId)
{
    if (InPanelMode())
        return;
    Post(87, userId);
}

void QBTAppEvent::onAudioRequestUnmuteByhostNotification(int32_t type, bool isShow)
{
    QBT_SINK_LOG << ", onAudioRequestUnmuteByhostNotification(), type = " << type << " ";
    if (InPanelMode())
        return;
    Post(88, type, isShow ? 1 : 0);
}

void QBTAppEvent::onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize)
{
    if (InPanelMode())
        return;
    Store()->closedCaption = ClosedCaptionState{captionSwitch, fontSize};
    Post(40);
}

void QBTAppEvent::onMuteOnEntryNotification(bool muted)
{
    if (InPanelMode())
        return;
    Post(62);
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

void QBTAppEvent::onCloudRecordingEmailNotification(int32_t result)
{
    if (InPanelMode())
        return;
    Post(36);
}

void QBTAppEvent::onClaimHostPromptNotification(int32_t promptCode)
{
    if (InPanelMode())
        return;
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

void QBTAppEvent::onScheduledMeetingStartNotification(const MeetingItem& meeting)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& participants, int32_t total,
                                                  int32_t offset)
{
    if (InPanelMode())
        return;
    Post(59, offset, total);
}

void QBTAppEvent::onParticipantEventNotification(const std::vector<ParticipantEvent>& events)
{
    if (InPanelMode())
        return;
    Post(60);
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

void QBTAppEvent::onCanRaiseHandNotification(bool canRaiseHand)
{
    if (InPanelMode())
        return;
    Post(92);
}

void QBTAppEvent::onInSilentModeNotification(bool isInSilentMode)
{
    if (InPanelMode())
        return;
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

void QBTAppEvent::onParticipantsOptionNotification(bool on)
{
    if (InPanelMode())
        return;
    Post(54);
}

void QBTAppEvent::onCameraIntelligentZoomNotification(bool first, bool second)
{
    QBT_SINK_LOG << ", onCameraIntelligentZoomNotification()"
                 << " ";
    if (InPanelMode())
        return;
    Post(76);
}

void QBTAppEvent::onParticipantsStateNotification(bool on)
{
    if (InPanelMode())
        return;
    Post(63);
}

void QBTAppEvent::onParticipantCountChangedNotification(int32_t count)
{
    if (InPanelMode())
        return;
}

void QBTAppEvent::onParticipantsSecondStateNotification(bool on)
{
    if (InPanelMode())
        return;
    Post(64);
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

void QBTAppEvent::onSpeakerVolumeNotification(float volume)
{
    Store()->audioDeviceInfo.speakerVolume = volume;
    Post(37);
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

void QBTAppEvent::onVideoUnmuteRequestEndedNotification(int32_t value) {}

void QBTAppEvent::onAudioUnmuteRequestEndedNotification(int32_t value) {}
