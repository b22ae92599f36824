// The sink's device events: the room's devices and device settings, the speaker and microphone
// tests, mute and volume, the cameras (control, presets, zoom, far-end requests, own mirror), the
// screens' count and order, the ultrasound, the echo test and audio troubleshooting.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "clock/Clock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>

namespace K = QBTKeyConstants;
using qbt_event::Store;

// Handlers in this family mostly follow one pattern: leave early in panel mode, write the store,
// then post. This one has no panel check and keeps a capped copy of the device record. It shares
// the notification DeviceSettingsUpdated with onMirrorOwnVideoResult, so a listener cannot tell
// from the id alone which of the two changed.
void QBTAppEvent::onUpdateSettingsDeviceInfo(const AudioDeviceInfo& received)
{
    const AudioDeviceInfo info = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateSettingsDeviceInfo(), begin ";
    Store()->audioDeviceInfo = info;
    Post(QBTNotificationId::DeviceSettingsUpdated);
}

void QBTAppEvent::onSpeakerTestStatusNotification(int32_t value, bool flag)
{
    if (InPanelMode())
        return;
    Post(QBTNotificationId::SpeakerTestStatus, value, flag ? 1 : 0);
}

// The level travels in the post and is not stored, whereas the test state in the next handler is
// stored and its post carries no value.
void QBTAppEvent::onMicrophoneTestStatusNotification(int32_t level)
{
    if (InPanelMode())
        return;
    Post(QBTNotificationId::MicrophoneTestStatus, level);
}

void QBTAppEvent::onMicrophoneTestStateNotification(int32_t state)
{
    if (InPanelMode())
        return;
    Store()->microphoneOption = state;
    Post(QBTNotificationId::MicrophoneData);
}

void QBTAppEvent::onMicrophoneMutedNotification(bool muted)
{
    if (InPanelMode())
        return;
    // The store's bool and int setters take the value first and the key second, the reverse of
    // SetStringValue.
    Store()->SetBoolValue(muted, K::Key_CurSelectedMicMuted);
    Post(QBTNotificationId::MicrophoneMuted, muted ? 1 : 0);
}

// The range test is written as a negated "inside" check on purpose of NaN: comparisons with NaN
// are false, so it is dropped as well, while a test for "below 0 or above 255" would let it
// through. Both ends are kept: 0 and 255 pass, 255.5 does not.
void QBTAppEvent::onSpeakerVolumeNotification(float volume)
{
    // A volume off the SDK's 0..255 scale would put the sliders out of range: it is dropped. The
    // store's range setter posts the one notification SpeakerVolume for a kept value.
    if (!(volume >= 0.0f && volume <= 255.0f)) {
        QBT_SINK_LOG << ", onSpeakerVolumeNotification(), volume out of range dropped = " << volume << " ";
        return;
    }
    Store()->SetSpeakerVolumeInRange(volume);
}

// The capped request goes to the store and to RemoteCameraControlManager before the post, which
// carries no data of its own, so both are up to date when listeners are told.
void QBTAppEvent::onCameraControlRequestNotification(const FarEndCameraRequest& received)
{
    const FarEndCameraRequest request = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    Store()->SetFarEndCameraRequest(request);
    RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
    Post(QBTNotificationId::FarEndCameraRequest);
}

// This state is posted as CameraControlMode, while onCameraControlOptionNotification posts its
// option as CameraControlState. Go by the ids when looking for a listener, not by the handlers'
// names.
void QBTAppEvent::onCameraControlStateNotification(bool state)
{
    if (InPanelMode())
        return;
    Post(QBTNotificationId::CameraControlMode, state ? 1 : 0);
}

void QBTAppEvent::onCameraPresetsNotification(const CameraPresetMap& presets, int32_t presetsSupported)
{
    if (InPanelMode())
        return;
    // The whole map is replaced: presets the event leaves out disappear.
    Store()->SetCameraPresets(presets);
    Store()->SetIntValue(presetsSupported, K::Key_NumberOfPresetsSupported);
    Post(QBTNotificationId::CameraPresets);
}

void QBTAppEvent::onCameraControlOptionNotification(bool option)
{
    if (InPanelMode())
        return;
    Post(QBTNotificationId::CameraControlState, option ? 1 : 0);
}

void QBTAppEvent::onCameraIntelligentZoomNotification(bool first, bool second)
{
    QBT_SINK_LOG << ", onCameraIntelligentZoomNotification(), begin ";
    if (InPanelMode())
        return;
    Store()->intelligentZoomFirst = first;
    Store()->intelligentZoomSecond = second;
    Post(QBTNotificationId::CameraIntelligentZoom);
}

// The event tells whether the mirror request succeeded, not which way the picture now faces, so a
// success flips the stored value: false becomes true, and the next success makes it false again. A
// failure leaves the value alone but is still posted, so that views can return to what is stored.
void QBTAppEvent::onMirrorOwnVideoResult(bool result)
{
    QBT_SINK_LOG << ", onMirrorOwnVideoResult(), begin ";
    if (InPanelMode())
        return;
    if (result)
        Store()->ownVideoMirrored = !Store()->ownVideoMirrored;
    Post(QBTNotificationId::DeviceSettingsUpdated);
}

void QBTAppEvent::onUpdateScreenCountNotification(int32_t screenCount, int32_t cecScreenCount)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(screenCount, K::Key_QuantityOfScreens);
    Store()->SetIntValue(cecScreenCount, K::Key_QuantityOfCecAdapterAttachedScreens);
    Post(QBTNotificationId::ScreenCount);
}

// Writes the same screen count key as onUpdateScreenCountNotification, so whichever event came
// last decides the count. The number of CEC screens is left as it was.
void QBTAppEvent::onUpdateScreenSequenceNotification(int32_t currentScreen, int32_t screenCount)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(currentScreen, QBTKeyConstants::Key_CurrentScreen);
    Store()->SetIntValue(screenCount, QBTKeyConstants::Key_QuantityOfScreens);
    Post(QBTNotificationId::ScreenSequence);
}

void QBTAppEvent::onUltrasoundNotification(const UltrasonicInfo& info)
{
    if (InPanelMode())
        return;
    // Only the action code travels: the player must not rely on the rest of the record.
    Post(QBTNotificationId::UltrasoundState, info.actionCode);
}

// A null config is ignored and leaves the player's current settings in place. There is no
// panel-mode check here.
void QBTAppEvent::onUpdateUltrasoundInfo(const UltrasoundConfig* config)
{
    if (config)
        IQBTUltraSonicPlayer::GetInstance()->ApplyWhitelistConfig(*config);
}

// Stores the result first, then decides how to present it. If the test page is already open, it is
// only notified. If it is not, any state but NoTest opens the page and then posts. A NoTest result
// away from the page is posted only when value4 is above zero and there is a text, so value4 = 0
// stays silent.
void QBTAppEvent::onAudioEchoTestResultNotification(const AudioEchoTestResult& result)
{
    if (InPanelMode())
        return;
    Store()->audioEchoTestResult = result;
    const auto state = static_cast<AudioEchoTestState>(result.value0);
    // Only these three states take a new time stamp; any other state keeps the time of the last
    // one that did.
    if (state == AudioEchoTestState::Waiting || state == AudioEchoTestState::Rated ||
        state == AudioEchoTestState::Failed)
        Store()->audioEchoTestTimeMs = qbt::Clock::NowMs();
    PageController* pages = PageController::GetInstance();
    if (pages->IsCurrentPage(PageType::AudioEchoTest)) {
        Post(QBTNotificationId::AudioEchoTestResult);
        return;
    }
    if (state != AudioEchoTestState::NoTest) {
        pages->ShowPage(PageType::AudioEchoTest, false, {});
        Post(QBTNotificationId::AudioEchoTestResult);
        return;
    }
    if (result.value4 > 0 && !result.text.empty())
        Post(QBTNotificationId::AudioEchoTestResult);
}

// The arrival of the event is itself the sign of support, so the flag is set even when info is
// null. In that case the record kept from an earlier event stays.
void QBTAppEvent::onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* info)
{
    Store()->SetBoolValue(true, QBTKeyConstants::Key_AudioTroubleShootingSupported);
    if (info)
        Store()->audioTroubleShooting = *info;
    Post(QBTNotificationId::AudioTroubleshooting);
}
