#pragma once

// What the room does with a calendar booking when someone taps its action: the meeting list and
// the meeting alert start the same meetings the same way. The waiting dialog is shown only for a
// request the SDK took, and it closes by itself after a while, so a start that never comes back
// leaves no screen blocked.

#include "qbt_sdk/QBTRecords.h"

namespace BookingActions {

// Seconds after which a waiting dialog of a start closes by itself.
inline constexpr int kWaitingTimeoutSeconds = 60;

// Starts the booking's own meeting (a meeting number or a personal link name). False when the
// request could not be sent or was refused; the waiting dialog is then not shown.
bool StartBooking(const MeetingItem& meeting);
// Starts a meeting that carries another service's booking and offers the call to its room
// system. False when the start was not accepted (no waiting dialog then).
bool StartThirdPartyBooking(const MeetingItem& meeting);

} // namespace BookingActions
