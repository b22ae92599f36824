#pragma once

// What every device list of the settings remembers of the room's choice: a copy of the selected
// device and the list's length when the page last looked. The pages compare the room's next
// report with it, and mark a user's choice in a copy of the list before the room answers.

#include <vector>

#include "qbt_sdk/QBTRecords.h"

namespace settings {

struct RememberedDevice {
    DeviceItem device;
    int count = 0;

    // An empty list forgets the device; a list without a selected device changes nothing.
    void Sync(const std::vector<DeviceItem>& list);
    // The list's length differs, or its selected device is another one or changed its in-use flag.
    [[nodiscard]] bool HasChanged(const std::vector<DeviceItem>& list) const;
    // The device at the index is the remembered one, selected and in use.
    [[nodiscard]] bool IsCurrent(const std::vector<DeviceItem>& list, int index) const;
    // Marks the device at the index selected and in use (the others neither) and remembers it;
    // true when that is a change worth telling the room. An index outside the list changes nothing;
    // an empty list forgets the device.
    bool Choose(std::vector<DeviceItem>& list, int index);
};

} // namespace settings
