#pragma once

// The one-line summary of the room's microphone, speaker or camera that the settings home page
// and the in-meeting settings page show in their device rows: which name stands for the list and
// which warning goes with it.

#include <string>
#include <vector>

#include "bsx/BsxString.h"

struct DeviceItem;

namespace settings {

enum class DeviceKind {
    Microphone,
    Speaker,
    Camera
};

struct DeviceSummary {
    Bsx::CStringT value; // "-" for an empty list, empty when nothing is selected
    unsigned tipId{0};   // 0 when no warning is shown
};

// An empty list is "-" with the no-device tip; otherwise the first selected entry gives the name
// (a combined microphone's count appended as "(n)", a camera's own display name when it has one)
// and a missing selection or a selected device not in use brings the not-in-use tip.
[[nodiscard]] DeviceSummary SummariseDevices(DeviceKind kind, const std::vector<DeviceItem>& devices);

// The row's accessible name: "title, value", then "," and the tip when one is shown.
[[nodiscard]] Bsx::CStringT DeviceRowAccessibleName(const Bsx::CStringT& title, const Bsx::CStringT& value,
                                                    const Bsx::CStringT& tip);

} // namespace settings
