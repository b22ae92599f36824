/*
 * Reduces a device list to one name and one warning, and joins title, name and warning into the
 * text a screen reader speaks. Both functions work on their arguments alone and keep no state; the
 * warning stays a string id until it is joined as text.
 */
#include "ui/pages/settings/SettingsDeviceSummary.h"

#include <algorithm>

#include "platform/qbt_sdk/QBTRecords.h"
#include "strings/StringIds.h"

namespace settings {

DeviceSummary SummariseDevices(DeviceKind kind, const std::vector<DeviceItem>& devices)
{
    DeviceSummary summary;
    if (devices.empty()) {
        summary.value = L"-";
        summary.tipId = str::kNoDeviceFound;
        return summary;
    }
    const auto selected = std::find_if(devices.begin(), devices.end(), [](const DeviceItem& d) { return d.selected; });
    if (selected == devices.end()) {
        summary.tipId = str::kSelectedButNotWorking;
        return summary;
    }
    const DeviceItem& device = *selected;
    // The rows in SettingsDeviceItem test value2 and text3 the same way, so a change here belongs
    // there too.
    const bool ownName = kind == DeviceKind::Camera && device.value2 != 0 && !device.text3.empty();
    summary.value = Bsx::Utf8ToWide(ownName ? device.text3 : device.name);
    // A value0 of 3 turns "Mic" into "Mic(3)", with no space between.
    if (kind == DeviceKind::Microphone && device.warning)
        summary.value += L"(" + std::to_wstring(device.value0) + L")";
    if (!device.flag1)
        summary.tipId = str::kSelectedButNotWorking;
    return summary;
}

Bsx::CStringT DeviceRowAccessibleName(const Bsx::CStringT& title, const Bsx::CStringT& value, const Bsx::CStringT& tip)
{
    // For example "Camera", "-" and "No device" give "Camera, -, No device".
    Bsx::CStringT name = title + L", " + value;
    if (!tip.empty())
        name += L", " + tip;
    return name;
}

} // namespace settings
