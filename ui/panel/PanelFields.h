#pragma once

// Where the scheduling panel finds its values in the room's records. The sign-in record and the
// booking record have the SDK's layout, which must not change, so the panel's few values travel
// in fields those records otherwise only carry; every panel reader (and the simulated room) goes
// through these functions, so the mapping is kept in this one place.

#include <string>

#include "core/QBTAppData.h"
#include "qbt_sdk/QBTRecords.h"
#include "services/meetings/CalendarLoginFields.h"

namespace PanelFields {

// The room's calendar integration; 0 means the room has no calendar.
[[nodiscard]] inline int CalendarType(const LoginInfo& login)
{
    return CalendarLoginFields::CalendarKind(login);
}
// Booking from the panel switched off by the web settings.
[[nodiscard]] inline bool ReserveDisabled(const LoginInfo& login)
{
    return login.webFlag28;
}
// The device is set up as a scheduling panel.
[[nodiscard]] inline bool PanelDevice(const LoginInfo& login)
{
    return login.panelOnly;
}
// The room's check-in feature is on.
[[nodiscard]] inline bool CheckInStatus(const LoginInfo& login)
{
    return login.qbcheckInStatus;
}
// Address of the panel's background picture (UTF-8), empty for none.
[[nodiscard]] inline std::string BackgroundUrl(const WebSettingsInfo& settings)
{
    return settings.webText29;
}
// Missed check-ins after which a recurring booking is released for good; 0 for no limit.
[[nodiscard]] inline int MissedCheckInLimit(const WebSettingsInfo& settings)
{
    return settings.webValue27 < 0 ? 0 : settings.webValue27;
}

// Booking record: the creator's address (recipient of release notices), the creator's name, the
// attendees' addresses and the missed check-in count of a recurring booking.
[[nodiscard]] inline const std::string& CreatorAddress(const MeetingItem& m)
{
    return m.organizerEmail;
}
[[nodiscard]] inline const std::string& CreatorName(const MeetingItem& m)
{
    return m.creatorName;
}
[[nodiscard]] inline const std::vector<std::string>& Attendees(const MeetingItem& m)
{
    return m.auxList;
}
[[nodiscard]] inline const std::string& MissedCheckInCount(const MeetingItem& m)
{
    return m.auxText4;
}

// The room's own address in the calendar: the sign-in record's room address.
[[nodiscard]] inline const std::string& RoomAddress(const LoginInfo& login)
{
    return login.roomAddress;
}

// A decimal text as the panel reads counts and check-in marks: anything that is not a number
// counts as 0.
[[nodiscard]] int DecimalOrZero(const std::string& text);

// The room is the booking's organizer or one of its attendees (addresses compared without case).
[[nodiscard]] bool IsRoomInAttendees(const LoginInfo& login, const MeetingItem& m);

} // namespace PanelFields
