#pragma once

// Where the meet-now page finds its switches. The sign-in record and the meeting-capability block
// have the SDK's layout, which must not change, so the room-system switches and the directory-off
// flag travel in fields those records otherwise only carry; the page, its tests and the simulated
// room go through these few functions, so the mapping is kept in this one place.

#include "core/QBTAppData.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstddef>

namespace MeetNowFields {

// Calling H.323 room systems is allowed.
[[nodiscard]] inline bool H323Enabled(const LoginInfo& info)
{
    return info.value35 != 0;
}
// Room systems may be called out to only.
[[nodiscard]] inline bool CrcCalloutOnlyEnabled(const LoginInfo& info)
{
    return info.value36 != 0;
}
// The account shows no directory: the meet-now page hides it and keeps nobody chosen.
[[nodiscard]] inline bool DirectoryOff(const LoginInfo& info)
{
    return info.value22 != 0;
}

inline void SetRoomSystemSwitches(LoginInfo& info, bool h323Enabled, bool crcCalloutOnlyEnabled)
{
    info.value35 = h323Enabled ? 1 : 0;
    info.value36 = crcCalloutOnlyEnabled ? 1 : 0;
}
inline void SetDirectoryOff(LoginInfo& info, bool off)
{
    info.value22 = off ? 1 : 0;
}

[[nodiscard]] inline bool SupportsH323Dtmf(const QBTAppData& store)
{
    return store.meetingCapabilities[MeetingCapabilityByte::kRoomSystemTones] != 0;
}
[[nodiscard]] inline bool SupportsCrcCalloutOnly(const QBTAppData& store)
{
    return store.meetingCapabilities[MeetingCapabilityByte::kCrcCallOutOnly] != 0;
}

} // namespace MeetNowFields
