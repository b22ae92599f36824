#pragma once

// Monitor identity from EDID blocks (internal).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct EdidMonitor {
    std::string connector; // "card0-HDMI-A-1"
    std::wstring modelId;  // "DEL40B7"
    std::string name;      // monitor name descriptor, "DELL U2415"
};

// Model id and name from one EDID block; false when it is not a valid EDID.
bool ParseEdid(const uint8_t* data, size_t size, EdidMonitor& out);

// Connected monitors under /sys/class/drm (in connector-name order); empty where unavailable.
std::vector<EdidMonitor> ReadConnectedMonitors(const std::string& drmRoot = "/sys/class/drm");

} // namespace win
