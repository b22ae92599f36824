#pragma once

// Displays (monitors) and display power.

#include "win/WinTypes.h"

#include <string>
#include <vector>

namespace win {

struct DisplayInfo {
    int index{0};
    RECT bounds{};
    RECT workArea{};
    float scale{1.0f};
    std::wstring name;
    // Manufacturer id and product code from the monitor's EDID, e.g. "DEL40B7"; empty when
    // unknown.
    std::wstring modelId;
    bool primary{false};
};

// The displays in index order; the headless back-end reports its configured list (one
// 1920x1080 display at scale 1.0 by default).
[[nodiscard]] std::vector<DisplayInfo> EnumDisplays();

// Replaces the headless back-end's displays (tests). Indexes are renumbered 0..n-1; an empty
// list restores the default. Windows are told with WM_DISPLAYCHANGE.
void SetHeadlessDisplays(std::vector<DisplayInfo> displays);

// Keeps the display from blanking (screen saver / power saving) while true.
void SetKeepDisplayOn(bool keepOn);
[[nodiscard]] bool IsKeepDisplayOn();

// Model id ("DEL40B7") out of a raw EDID block; empty when the block is not a valid EDID.
[[nodiscard]] std::wstring ModelIdFromEdid(const uint8_t* data, size_t size);

// True when the headless back-end is in use (QBT_TEST set, or no video).
[[nodiscard]] bool IsHeadless();

} // namespace win
