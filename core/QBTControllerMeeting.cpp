// The controller's operations that take the room into the meeting pages and toggle its
// microphone and video.
#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"

namespace {

constexpr UINT kStringMutedAnnouncement = 2806;
constexpr UINT kStringUnmutedAnnouncement = 2805;
constexpr UINT kStringVideoOnAnnouncement = 2807;
constexpr UINT kStringVideoOffAnnouncement = 2808;
constexpr UINT kStringVideoBlockedTip = 2542;
constexpr int kVideoBlockedTipSeconds = 3;
constexpr int kMeetingTypePhoneCall = 2;

} // namespace

void QBTController::ShowPage(int pageType, bool hideCurrent)
{
    if (m_hooks.showPage) {
        m_hooks.showPage(pageType, hideCurrent, Bsx::CStringT());
        return;
    }
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", ShowPage(), no page controller, page type = " << pageType
               << " ";
}

void QBTController::Announce(UINT stringId)
{
    if (m_hooks.announce)
        m_hooks.announce(LoadStringFromRes(stringId));
}

void QBTController::NavigateToInMeeting(bool isWebinar, bool isViewOnly)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", NavigateToInMeeting() begin"
               << " ";
    if (QBTAppData::GetInstance()->GetMeetingInfo().meetingNumber.empty())
        return;
    QBTStateMachine* machine = QBTStateMachine::GetInstance();
    if (machine->GetState() == QBTCallState::kInMeeting)
        return;
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", NavigateToInMeeting(), isWebinar = " << (isWebinar ? 1 : 0)
               << ", isViewOnly = " << (isViewOnly ? 1 : 0) << " ";
    machine->SetState(QBTCallState::kInMeeting);
    ShowPage(isWebinar && isViewOnly ? kPageInWebinarMeeting : kPageInMeeting, true);
}

void QBTController::NavigateToInCall()
{
    if (QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QBTMeetingType) == kMeetingTypePhoneCall)
        ShowPage(kPageInCall, false);
}

void QBTController::ToggleAudioMute()
{
    const MeetingAudioStatus status = QBTAppData::GetInstance()->meetingAudioStatus;
    if (status.audioState == 0 || !m_service)
        return;
    Announce(status.muted ? kStringMutedAnnouncement : kStringUnmutedAnnouncement);
    // The store follows the SDK's audio-status event, not this request.
    m_service->MuteAudio(!status.muted);
}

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
    if (!videoOn && store->GetIntValue(QBTKeyConstants::Key_QBTMessageEvent) == 1) {
        if (m_hooks.showNormalTipDialog)
            m_hooks.showNormalTipDialog(kVideoBlockedTipSeconds, false, LoadStringFromRes(kStringVideoBlockedTip));
        else
            QBT_LOG(1) << "[WinQBT]"
                       << "Class: " << m_className.c_str() << ", ToggleVideoMute(), video blocked"
                       << " ";
        return;
    }
    if (!m_service)
        return;
    Announce(videoOn ? kStringVideoOnAnnouncement : kStringVideoOffAnnouncement);
    // True stops the video that runs, false starts it.
    m_service->MuteVideo(videoOn);
}
