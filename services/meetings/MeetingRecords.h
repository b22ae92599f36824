#pragma once

// Operations on the booking records the SDK delivers (MeetingItem, ThirdPartyMeetingInfo,
// DialInNumber). The records themselves stay plain SDK structs in qbt_sdk/QBTRecords.h, in the
// SDK's field order, because the SDK fills and reads them by value; what the program does with
// them lives here as free functions so the boundary records carry no behaviour of ours.

#include "qbt_sdk/QBTRecords.h"

namespace MeetingRecords {

// The full identity test the meeting alerts use to find an alerted booking again in a new list.
// Texts, flags, the permitted actions in order, the other service and the dial-in entries take
// part; the check-in state and the fields after the other service do not, so a booking that was
// checked in stays the same meeting. Symmetric: the dial-in lists must hold the same entries
// each way, so [A, A] and [A, B] are different meetings.
[[nodiscard]] bool IsSameMeeting(const MeetingItem& a, const MeetingItem& b);

// The lighter test the meeting list and the panel use to find a booking again after a refresh:
// number, topic, flags, reservation type and times.
[[nodiscard]] bool IsSameMeetingRecord(const MeetingItem& a, const MeetingItem& b);

// Whether every dial-in entry of one list has an equal entry (number and suffix) in the other,
// both ways; two empty lists match, an empty and a non-empty one do not.
[[nodiscard]] bool SameDialIns(const std::vector<DialInNumber>& a, const std::vector<DialInNumber>& b);

} // namespace MeetingRecords
