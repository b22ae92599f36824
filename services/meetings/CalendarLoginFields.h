#pragma once

// Where the calendar rules find their switches in the sign-in record. The hide-private-owner and
// join-other-services switches are the web switches 7 and 26; the calendar kind, the two
// room-system join flags and the hide-meeting-details flag travel in fields the record otherwise
// only carries (the record's layout is the SDK's and must not change). Every reader and the
// simulated room go through these few functions, so the mapping is kept in this one place.

#include "qbt_sdk/QBTRecords.h"

namespace CalendarLoginFields {

[[nodiscard]] inline bool HidePrivateOwner(const LoginInfo& info)
{
    return info.switch7;
}
[[nodiscard]] inline bool JoinOtherServices(const LoginInfo& info)
{
    return info.switch26;
}
// 1 or 2; any other value is a calendar without recurrence marks.
[[nodiscard]] inline int CalendarKind(const LoginInfo& info)
{
    return info.value19;
}
[[nodiscard]] inline bool RoomSystemJoinFlagA(const LoginInfo& info)
{
    return info.flag31;
}
[[nodiscard]] inline bool RoomSystemJoinFlagB(const LoginInfo& info)
{
    return info.flag32;
}
[[nodiscard]] inline bool HideMeetingDetails(const LoginInfo& info)
{
    return info.flag20;
}

inline void SetHidePrivateOwner(LoginInfo& info, bool value)
{
    info.switch7 = value;
}
inline void SetJoinOtherServices(LoginInfo& info, bool value)
{
    info.switch26 = value;
}
inline void SetCalendarKind(LoginInfo& info, int value)
{
    info.value19 = value;
}
inline void SetRoomSystemJoinFlagA(LoginInfo& info, bool value)
{
    info.flag31 = value;
}
inline void SetRoomSystemJoinFlagB(LoginInfo& info, bool value)
{
    info.flag32 = value;
}
inline void SetHideMeetingDetails(LoginInfo& info, bool value)
{
    info.flag20 = value;
}

} // namespace CalendarLoginFields
