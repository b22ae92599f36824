// The store's records of the room's devices, its SIP and phone calls and the audio tests.

#include "core/QBTAppData.h"

#include "core/QBTKeyConstants.h"

#include <algorithm>

namespace {

// Hands back a copy, so the caller can keep the item while the list changes. If two entries are
// marked selected, the first in list order wins; if none is, or the list is empty, the caller gets
// a default-constructed item and must recognise that case itself.
DeviceItem FirstSelected(const std::vector<DeviceItem>& devices)
{
    const auto it = std::find_if(devices.begin(), devices.end(), [](const DeviceItem& d) { return d.selected; });
    return it != devices.end() ? *it : DeviceItem{};
}

} // namespace

DeviceItem QBTAppData::GetSelectedCamera() const
{
    return FirstSelected(audioDeviceInfo.cameras);
}

DeviceItem QBTAppData::GetSelectedMicrophone() const
{
    return FirstSelected(audioDeviceInfo.microphones);
}

// Looks for a flagged microphone with this id whose own value0 differs from the room-wide
// microphoneState. With a room state of 2, a flagged entry holding 3 matches and fills `out` with
// 3 and 2, while one holding 2 is passed over. On false `out` is left as it came, so test the
// result before reading it.
bool QBTAppData::GetCombinedMicConfirmInfo(const std::string& microphoneId, CombinedMicConfirmInfo& out) const
{
    const int32_t roomState = audioDeviceInfo.microphoneState;
    for (const DeviceItem& mic : audioDeviceInfo.microphones) {
        if (!mic.warning || mic.id != microphoneId || mic.value0 == roomState)
            continue;
        out.microphoneValue = mic.value0;
        out.microphoneState = roomState;
        out.id = Bsx::Utf8ToWide(mic.id);
        out.name = Bsx::Utf8ToWide(mic.name);
        out.text2 = Bsx::Utf8ToWide(mic.text2);
        return true;
    }
    return false;
}

bool QBTAppData::HasFlaggedMicrophone() const
{
    const auto& mics = audioDeviceInfo.microphones;
    return std::any_of(mics.begin(), mics.end(), [](const DeviceItem& d) { return d.warning; });
}

// Asks for a selected microphone, unlike GetCombinedMicConfirmInfo, which takes the id it is given
// whether or not that device is selected.
bool QBTAppData::HasMicrophoneWarning() const
{
    const int32_t roomState = audioDeviceInfo.microphoneState;
    const auto& mics = audioDeviceInfo.microphones;
    return std::any_of(mics.begin(), mics.end(),
                       [roomState](const DeviceItem& d) { return d.selected && d.warning && d.value0 != roomState; });
}

void QBTAppData::ClearSipCallInfo()
{
    sipCallInfo.callId.clear();
    sipCallInfo.callerId.clear();
    sipCallInfo.peerNumber.clear();
    sipCallInfo.peerNumberCopy.clear();
    sipCallInfo.isIncoming = false;
}

void QBTAppData::SetSipServiceInfo(const SipServiceInfo& service)
{
    // "No service" resets every field, a call-out switch that came with it included.
    if (service.serviceType == 0 && service.serviceText0.empty() && service.serviceText1.empty()) {
        ResetSipServiceInfo();
        return;
    }
    sipServiceInfo = service;
}

// On failure both strings are emptied, so nothing the caller had in them survives. On success they
// describe the first list entry; later entries are not looked at.
bool QBTAppData::GetCallOutInfo(std::string& first, std::string& second) const
{
    const SipServiceDetail& detail = sipServiceInfo.callOutDetail;
    if (!sipServiceInfo.callOutEnabled || detail.callOutList.empty()) {
        first.clear();
        second.clear();
        return false;
    }
    first = detail.callOutList.front().number;
    second = detail.callOutList.front().name;
    return true;
}

// Needs the switch, a default text and at least one list entry. The two strings are thrown away;
// GetCallOutInfo is called for its result.
bool QBTAppData::IsCallOutEnabled() const
{
    std::string first;
    std::string second;
    return sipServiceInfo.callOutEnabled && !sipServiceInfo.callOutDetail.callOutText.empty() &&
           GetCallOutInfo(first, second);
}

Bsx::CStringT QBTAppData::GetCallOutDefaultText() const
{
    if (!sipServiceInfo.callOutEnabled)
        return {};
    return Bsx::Utf8ToWide(sipServiceInfo.callOutDetail.callOutText);
}

// The first call after the stored time was zero stamps the current moment, and later calls return
// that same moment. That is why the method is not const. The end of a SIP call puts the zero back.
Bsx::Time QBTAppData::GetPhoneCallStartTime()
{
    if (phoneCallStartTime == 0)
        phoneCallStartTime = Bsx::Time::Now().ToTimeT();
    return Bsx::Time::FromTimeT(phoneCallStartTime);
}

bool QBTAppData::IsAudioTroubleShootingSupported() const
{
    bool supported = false;
    return GetBoolValue(QBTKeyConstants::Key_AudioTroubleShootingSupported, supported) && supported;
}

// Same condition as HasMicrophoneWarning, so a change to the rule has to be made in both.
bool QBTAppData::HasCombinedCountMismatch() const
{
    const int32_t confirmed = audioDeviceInfo.microphoneState;
    return std::any_of(audioDeviceInfo.microphones.begin(), audioDeviceInfo.microphones.end(),
                       [confirmed](const DeviceItem& m) { return m.selected && m.warning && m.value0 != confirmed; });
}

bool QBTAppData::HasCombinedMicrophone() const
{
    return std::any_of(audioDeviceInfo.microphones.begin(), audioDeviceInfo.microphones.end(),
                       [](const DeviceItem& m) { return m.warning; });
}
