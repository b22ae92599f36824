// The controller's device and audio requests (choice of microphone, speaker and camera, levels,
// tests, mute), the host and camera actions of the in-meeting controls, and the sharing,
// invitation, mail and web-host requests. Each is a thin wrapper of one SDK request: the effects
// come back as events. UI thread only.
#include "core/QBTController.h"

#include "QbtBuildConfig.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/qbt_sdk.h"

#include <cwctype>
#include <string_view>

namespace K = QBTKeyConstants;

namespace {

// Volumes and slider positions are shifted by this amount against each other; see
// VolumeToSliderValue and SliderValueToVolume, which have to use the same value to stay inverse.
constexpr float kVolumeStep = 10.0f;
constexpr float kMaxVolume = 255.0f;
// The byte of the device information that says the room's volume may be set from here.
constexpr size_t kVolumeSettableFlag = 4;

// The store keeps device texts as UTF-8 while the SDK requests take wide strings, so id, name and
// text2 pass through here on their way out.
std::wstring Wide(const std::string& text)
{
    return Bsx::Utf8ToWide(text);
}

// The first device of the list whose selected flag is set; null when none is.
const DeviceItem* ControllerDeviceOpsFirstSelected(const std::vector<DeviceItem>& devices)
{
    // The result points into the list that was passed in, so that list must outlive it. Callers
    // here keep a local copy of the store's list for as long as they use the pointer.
    for (const DeviceItem& device : devices)
        if (device.selected)
            return &device;
    return nullptr;
}

// True only for a key that was found and holds true; an absent key reads as false.
bool BoolKey(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

// Changes one character at a time and so keeps the length. WithoutScheme depends on that when it
// finds the prefix in the lowered copy and cuts the same count from the original.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return text;
}

// The host without a leading "https://" or "http://" (any case); anything later stays.
std::wstring WithoutScheme(const std::wstring& host)
{
    const std::wstring lower = Lower(host);
    for (std::wstring_view scheme : {std::wstring_view(L"https://"), std::wstring_view(L"http://")})
        if (lower.starts_with(scheme))
            return host.substr(scheme.size());
    return host;
}

} // namespace

#define QBT_DEVICES_LOG(level)                                                                                         \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << m_className.c_str()

// ----- Devices and audio -----------------------------------------------------------------------

void QBTController::SelectMicrophone(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text)
{
    // Neither this nor the speaker and camera selection writes the choice to the store. Methods
    // that look up the selected device there keep using the former one until the store itself
    // changes.
    if (m_service)
        m_service->SelectMicrophone(id, name, text);
}

void QBTController::SelectSpeaker(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text)
{
    if (m_service)
        m_service->SelectSpeaker(id, name, text);
}

void QBTController::SelectCamera(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text)
{
    if (m_service)
        m_service->SelectCamera(id, name, text);
}

int QBTController::SetCameraSerialPort(const Bsx::CStringT& id, const Bsx::CStringT& name, const Bsx::CStringT& text,
                                       int serialPort)
{
    if (!m_service)
        return 0;
    return m_service->SetCameraSerialPort(id, name, text, serialPort);
}

int QBTController::SetDeviceDisplayName(const std::wstring& id, const std::wstring& name, int deviceKind,
                                        const std::wstring& displayName)
{
    if (!m_service)
        return 0;
    return m_service->SetDeviceDisplayName(id, name, deviceKind, displayName);
}

void QBTController::SetMicrophoneVolume(double level)
{
    const std::vector<DeviceItem> microphones = QBTAppData::GetInstance()->audioDeviceInfo.microphones;
    if (microphones.empty() || !m_service)
        return;
    // The pointer refers to the local copy of the list made above. There is no fallback to the
    // first device as there is for speakers: with no microphone marked as selected, nothing is
    // sent.
    const DeviceItem* selected = ControllerDeviceOpsFirstSelected(microphones);
    if (!selected)
        return;
    m_service->SetMicrophoneVolume(static_cast<float>(level), Wide(selected->id), Wide(selected->name),
                                   Wide(selected->text2));
}

DeviceItem QBTController::GetSelectedSpeaker() const
{
    const std::vector<DeviceItem> speakers = QBTAppData::GetInstance()->audioDeviceInfo.speakers;
    // Falls back in two steps: the selected speaker, else the first of the list, else an empty
    // DeviceItem. A caller that needs a real device must check for an empty list itself, as
    // SetSpeakerVolume does.
    if (const DeviceItem* selected = ControllerDeviceOpsFirstSelected(speakers))
        return *selected;
    return speakers.empty() ? DeviceItem{} : speakers.front();
}

void QBTController::SetSpeakerVolume(int origin, double level)
{
    if (QBTAppData::GetInstance()->audioDeviceInfo.speakers.empty() || !m_service)
        return;
    const DeviceItem speaker = GetSelectedSpeaker();
    m_service->SetSpeakerVolume(static_cast<float>(level), Wide(speaker.id), Wide(speaker.name), Wide(speaker.text2),
                                origin);
    // The new level is stored right after the request, without waiting for an event.
    // SetMicrophoneVolume, by contrast, leaves the store alone.
    QBTAppData::GetInstance()->SetSpeakerVolumeInRange(static_cast<float>(level));
}

void QBTController::TestSpeaker()
{
    if (!m_service)
        return;
    const DeviceItem speaker = GetSelectedSpeaker();
    m_service->TestSpeaker(Wide(speaker.id), Wide(speaker.name), Wide(speaker.text2));
}

void QBTController::StartMicrophoneTest()
{
    const DeviceItem microphone = QBTAppData::GetInstance()->GetSelectedMicrophone();
    if (microphone.id.empty() || !m_service)
        return;
    m_service->StartMicrophoneTest(Wide(microphone.id), Wide(microphone.name), Wide(microphone.text2));
    // Set only once the request has gone out. StopMicrophoneTest looks at this key, so a start
    // that was skipped for lack of a microphone or service does not lead to a stop request.
    QBTAppData::GetInstance()->SetBoolValue(true, K::Key_TestMicrophoneStarted);
}

void QBTController::StopMicrophoneTest()
{
    // The flag makes a repeated or unmatched stop harmless: after the first one it is false and
    // nothing more is sent. Without a service the flag stays set.
    if (!BoolKey(K::Key_TestMicrophoneStarted) || !m_service)
        return;
    m_service->StopMicrophoneTest();
    QBTAppData::GetInstance()->SetBoolValue(false, K::Key_TestMicrophoneStarted);
}

void QBTController::StartTestMic()
{
    const DeviceItem microphone = QBTAppData::GetInstance()->GetSelectedMicrophone();
    if (!microphone.id.empty() && m_service)
        m_service->StartTestMic(Wide(microphone.id), Wide(microphone.name), Wide(microphone.text2));
}

void QBTController::StopTestMic()
{
    // No started flag is kept for this test. The request names the microphone selected now, and it
    // is sent even if StartTestMic was never called. The self-test pair below works the same way.
    const DeviceItem microphone = QBTAppData::GetInstance()->GetSelectedMicrophone();
    if (!microphone.id.empty() && m_service)
        m_service->StopTestMic(Wide(microphone.id), Wide(microphone.name), Wide(microphone.text2));
}

void QBTController::StartMicrophoneSelfTest()
{
    const DeviceItem microphone = QBTAppData::GetInstance()->GetSelectedMicrophone();
    if (!microphone.id.empty() && m_service)
        m_service->StartMicrophoneSelfTest(Wide(microphone.id), Wide(microphone.name), Wide(microphone.text2));
}

void QBTController::StopMicrophoneSelfTest()
{
    const DeviceItem microphone = QBTAppData::GetInstance()->GetSelectedMicrophone();
    if (!microphone.id.empty() && m_service)
        m_service->StopMicrophoneSelfTest(Wide(microphone.id), Wide(microphone.name), Wide(microphone.text2));
}

void QBTController::MuteAudio(bool mute)
{
    if (m_service)
        m_service->MuteAudio(mute);
}

bool QBTController::IsMicrophoneLive() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    // The order decides which mute flag counts: an active SIP call comes first, then a meeting,
    // and only an idle room uses the stored mute of the selected microphone.
    if (IsSipCallActive())
        return !store->sipMicrophoneMuted;
    // In a meeting the mute flag counts only while the audio is connected; in any other audio
    // state the method returns true even if muted is set.
    if (IsInMeeting())
        return !(store->meetingAudioStatus.audioState == ToInt(MeetingAudioState::Connected) &&
                 store->meetingAudioStatus.muted);
    return !BoolKey(K::Key_CurSelectedMicMuted);
}

float QBTController::VolumeToSliderValue(float volume)
{
    // Anything up to 10 lands on slider position 0, and 130 becomes 120. Volumes below 10
    // therefore do not survive a round trip: 5 shows as 0 and comes back as 10.
    return volume < kVolumeStep ? 0.0f : volume - kVolumeStep;
}

float QBTController::SliderValueToVolume(float volume)
{
    // Limited at the top: 120 gives 130, while both 245 and 250 give 255. Position 0 gives 10, so
    // a slider that starts at 0 cannot ask for less than that.
    return volume + kVolumeStep < kMaxVolume ? volume + kVolumeStep : kMaxVolume;
}

bool QBTController::IsVolumeControlLocked() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    // Both conditions are needed: the settings lock alone does not lock the volume while switch1
    // is off.
    return store->IsLockSettingOn() && store->loginInfo.switch1;
}

bool QBTController::CanAdjustVolume() const
{
    // Differs from CanAdjustVolumeInSettings when the settings lock is on and switch1 is off: the
    // volume can then be changed here but not on the settings pages. In both, the flag byte must
    // be non-zero.
    return !IsVolumeControlLocked() && QBTAppData::GetInstance()->audioDeviceInfo.flags[kVolumeSettableFlag] != 0;
}

bool QBTController::CanAdjustVolumeInSettings() const
{
    // An absent lock counts as locked here, as it does for the settings pages.
    return QBTAppData::GetInstance()->audioDeviceInfo.flags[kVolumeSettableFlag] != 0 &&
           !QBTAppData::GetInstance()->IsLockSettingOn();
}

// ----- Participants and cameras ----------------------------------------------------------------

int QBTController::SetMeetingLocked(bool lock)
{
    // In this group a missing service gives 0, whereas the sharing, invitation and SIP answer
    // requests further down give -1. Keep the two apart when moving a request or testing its
    // result.
    return m_service ? m_service->SetMeetingLocked(lock) : 0;
}

int QBTController::ClaimHost(const std::wstring& hostKey)
{
    return m_service ? m_service->ClaimHost(hostKey) : 0;
}

int QBTController::RemoveUser(int userId)
{
    return m_service ? m_service->RemoveUser(userId) : 0;
}

int QBTController::MuteUserAudio(int userId, bool mute)
{
    return m_service ? m_service->MuteUserAudio(userId, mute) : 0;
}

int QBTController::MuteUserVideo(int userId, bool stop)
{
    return m_service ? m_service->MuteUserVideo(userId, stop) : 0;
}

int QBTController::RaiseUserHand(int userId, bool raise)
{
    return m_service ? m_service->RaiseUserHand(userId, raise) : 0;
}

int QBTController::PinUserToScreen(int userId, int screen)
{
    return m_service ? m_service->PinUserToScreen(userId, screen) : 0;
}

int QBTController::SetParticipantOptionA(bool on, int userId)
{
    // Takes the switch first and the user id second, while options B and C take them the other way
    // round. Swapped arguments still compile, since bool and int convert to each other, so check
    // the order at each call.
    return m_service ? m_service->SetParticipantOptionA(on, userId) : 0;
}

int QBTController::SetParticipantOptionB(int userId, bool on)
{
    return m_service ? m_service->SetParticipantOptionB(userId, on) : 0;
}

int QBTController::SetParticipantOptionC(int userId, bool on)
{
    return m_service ? m_service->SetParticipantOptionC(userId, on) : 0;
}

int QBTController::ShowHideSelf(bool show)
{
    return m_service ? m_service->ShowHideSelf(show) : 0;
}

int QBTController::ShowAudioParticipants(bool show)
{
    return m_service ? m_service->ShowAudioParticipants(show) : 0;
}

void QBTController::ChangeGalleryPage(int direction, bool flag)
{
    if (m_service)
        m_service->ChangeGalleryPage(direction, flag);
}

int QBTController::SwitchCamera(DeviceItem camera)
{
    return m_service ? m_service->SwitchCamera(camera) : 0;
}

int QBTController::SetCameraMirrorEffect(int mirror, const std::wstring& cameraId)
{
    return m_service ? m_service->SetCameraMirrorEffect(mirror, cameraId) : 0;
}

int QBTController::SaveCameraPreset(int preset, const std::wstring& id, const std::wstring& name,
                                    const std::wstring& text)
{
    return m_service ? m_service->SaveCameraPreset(preset, id, name, text) : 0;
}

int QBTController::RecallCameraPreset(int preset, const std::wstring& id, const std::wstring& name,
                                      const std::wstring& text)
{
    return m_service ? m_service->RecallCameraPreset(preset, id, name, text) : 0;
}

int QBTController::RenameCameraPreset(int preset, const std::wstring& newName)
{
    if (!m_service)
        return 0;
    // Works on the camera selected in the store, unlike SaveCameraPreset and RecallCameraPreset,
    // whose caller names the camera. To rename a preset of another camera, that camera has to be
    // the selected one.
    const DeviceItem camera = QBTAppData::GetInstance()->GetSelectedCamera();
    return m_service->RenameCameraPreset(preset, newName, Wide(camera.id), Wide(camera.name), Wide(camera.text2));
}

// The last three parameters are all int, so a mix-up compiles without complaint. A call with flag
// 1, kind 2 and value 3 reaches the SDK as 3, 2, 1.
int QBTController::SendRemoteCameraRequest(int userId, const std::wstring& request, int flag, int kind, int value)
{
    // The SDK takes the value before the kind and the flag last.
    return m_service ? m_service->SendRemoteCameraRequest(userId, request, value, kind, flag) : 0;
}

// ----- Sharing, invitations, mail and web host -------------------------------------------------

int QBTController::ShareContent(int first, int second, int third)
{
    return m_service ? m_service->ShareContent(first, second, third) : -1;
}

int QBTController::ShareContentCamera(const Bsx::CStringT& cameraId)
{
    return m_service ? m_service->ShareContentCamera(cameraId, 1) : -1;
}

int QBTController::AcceptRoomInvitation(RoomInvitationInfo invitation)
{
    return m_service ? m_service->AcceptRoomInvitation(invitation) : -1;
}

int QBTController::DeclineRoomInvitation(RoomInvitationInfo invitation)
{
    return m_service ? m_service->DeclineRoomInvitation(invitation) : -1;
}

int QBTController::AcceptSipCall(SipCallInfo call)
{
    // Returns -1 without a service, so a call that was never answered does not look like a 0
    // result; DialSipCall and HangupSipCall return 0 in that case.
    return m_service ? m_service->AcceptSipCall(call) : -1;
}

int QBTController::DeclineSipCall(SipCallInfo call)
{
    return m_service ? m_service->DeclineSipCall(call) : -1;
}

int QBTController::SendEmail(const std::wstring& recipients, const std::wstring& text, const std::wstring& subject,
                             const std::wstring& htmlBody, const std::vector<std::wstring>& attachments)
{
    if (!m_service)
        return -1;
    // The service answers with a truth value, which is turned into 1 for accepted and -1 for
    // refused. This method itself never returns 0.
    if (m_service->SendEmail(recipients, text, subject, htmlBody, attachments))
        return 1;
    // A refused mail must not read as sent: the invite page closes for 0 and 1.
    QBT_DEVICES_LOG(2) << ", SendEmail(), refused by the service ";
    return -1;
}

void QBTController::SendProblemReport(const std::wstring& recipient, const std::wstring& subject,
                                      const std::wstring& htmlBody, const std::wstring& reporter)
{
    if (m_service)
        m_service->SendProblemReport(recipient, subject, htmlBody, reporter);
}

void QBTController::SendProxyCredentials(const std::wstring& proxyHost, int port, const std::wstring& userName,
                                         const std::wstring& password, int cancelled)
{
    // The request is sent whatever value cancelled has, because the service gets it as an
    // argument; nothing is filtered out here.
    if (m_service)
        m_service->SendProxyCredentials(proxyHost, port, userName, password, cancelled);
}

bool QBTController::IsDefaultWebHostText(const std::wstring& host)
{
    const std::wstring domain = Lower(QBT_DEFAULT_WEB_DOMAIN);
    const std::wstring name = Lower(WithoutScheme(host));
    // An empty domain must stop here: the suffix test below would otherwise look for a lone "."
    // and accept any host that ends in one.
    if (domain.empty() || name.empty())
        return false;
    // A sub-domain ends in "." and the domain; a look-alike that merely ends in its letters
    // ("evilcorvane.example") or carries it in the middle is another host.
    return name == domain || name.ends_with(L"." + domain);
}

bool QBTController::IsDefaultWebHost() const
{
    // The service is tested first, so without one the answer is false and the web server is not
    // asked for.
    return m_service && IsDefaultWebHostText(GetWebServer());
}

Bsx::CStringT QBTController::GetWebHostUrl() const
{
    if (!m_service)
        return {};
    return WithoutScheme(GetWebServer());
}

Bsx::CStringT QBTController::GetShareUrl() const
{
    return WebHostAddress(L"/share");
}

Bsx::CStringT QBTController::GetJoinUrl() const
{
    return WebHostAddress(L"/join");
}

Bsx::CStringT QBTController::WebHostAddress(const wchar_t* path) const
{
    // Without a host there is no address to show (not a bare "/share").
    const Bsx::CStringT host = GetWebHostUrl();
    if (host.IsEmpty() || IsDefaultWebHost())
        return {};
    return host + path;
}
