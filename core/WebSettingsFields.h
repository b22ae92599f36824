#pragma once

// What the pages read of the last web settings the store keeps whole: whether they renamed the
// room, and the sharing key they carried. A field's presence mark says the event carried it, so
// an update that carries other settings leaves every shown name alone.

#include <cstddef>
#include <string>

#include "core/QBTAppData.h"
#include "qbt_sdk/QBTRecords.h"

namespace WebSettingsFields {

inline constexpr std::size_t kSecondaryRoomName = 0;
inline constexpr std::size_t kRoomName = 1;
inline constexpr std::size_t kSharingKey = 31;

// The last web settings carried the room's name or its second name.
[[nodiscard]] inline bool RenamedRoom(const WebSettingsInfo& settings)
{
    return settings.present[kSecondaryRoomName] || settings.present[kRoomName];
}
[[nodiscard]] inline bool RenamedRoom()
{
    return RenamedRoom(QBTAppData::GetInstance()->GetWebSettings());
}

// The sharing key of the last web settings (empty when they carried none).
[[nodiscard]] inline std::string SharingKey()
{
    return QBTAppData::GetInstance()->GetWebSettings().sharingKey;
}

} // namespace WebSettingsFields
