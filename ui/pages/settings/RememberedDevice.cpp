/*
 * Keeps one snapshot of a device list, against which later reports are compared. Sync takes it
 * from a report, HasChanged and IsCurrent read it, and Choose writes the user's pick into both the
 * list and the snapshot.
 */
#include "ui/pages/settings/RememberedDevice.h"

#include <algorithm>

namespace settings {

void RememberedDevice::Sync(const std::vector<DeviceItem>& list)
{
    if (list.empty()) {
        device.id.clear();
        count = 0;
        return;
    }
    const auto it = std::find_if(list.begin(), list.end(), [](const DeviceItem& d) { return d.selected; });
    // The count stays old here too: with 2 remembered, a list of 3 without a selection keeps
    // HasChanged true.
    if (it == list.end())
        return;
    device = *it;
    count = static_cast<int>(list.size());
}

bool RememberedDevice::HasChanged(const std::vector<DeviceItem>& list) const
{
    if (list.empty())
        return count != 0;
    if (static_cast<int>(list.size()) != count)
        return true;
    return std::any_of(list.begin(), list.end(), [this](const DeviceItem& d) {
        return d.selected && (device.id.empty() || d.id != device.id || d.flag1 != device.flag1);
    });
}

bool RememberedDevice::IsCurrent(const std::vector<DeviceItem>& list, int index) const
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    const DeviceItem& d = list[static_cast<size_t>(index)];
    return !d.id.empty() && d.id == device.id && d.selected && d.flag1;
}

bool RememberedDevice::Choose(std::vector<DeviceItem>& list, int index)
{
    if (list.empty())
        device.id.clear();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    DeviceItem& chosen = list[static_cast<size_t>(index)];
    // Read before the flags below are overwritten. Picking the remembered device while it is
    // selected and in use gives false; selected but not in use gives true.
    const bool changed = (chosen.selected && !chosen.flag1) || chosen.id != device.id;
    chosen.selected = true;
    chosen.flag1 = true;
    device = chosen;
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != index) {
            list[i].selected = false;
            list[i].flag1 = false;
        }
    return changed;
}

} // namespace settings
