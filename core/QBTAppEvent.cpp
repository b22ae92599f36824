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

// ----- Room, meeting and call events -----------------------------------------------------------

void QBTAppEvent::onUpdatePresenceNotification(const std::vector<ContactItem>& presence)
{
    if (InPanelMode())
        return;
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
