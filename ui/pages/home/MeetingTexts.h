#pragma once

// The texts a booking shows in its meeting-list row and in the detail pane, which follow the same
// rules: the time (or the all-day text of a booking that fills whole days), the meeting number
// grouped with "-", and the privacy rule that hides the number and the organizer.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

namespace MeetingTexts {

// The start time, or "start - end" when withEnd; string 2014 for a whole-day booking.
[[nodiscard]] Bsx::CStringT TimeText(const MeetingItem& m, bool withEnd);
// The booking's own or other-service number, without blanks, grouped with "-"; empty for a short
// number, a booking of the service's own kind without number, and none at all.
[[nodiscard]] Bsx::CStringT NumberText(const MeetingItem& m);
// A private booking (or every booking, when the service forces privacy) hides its number and
// organizer when the calendar settings say so.
[[nodiscard]] bool HidesPrivateDetails(const MeetingItem& m);

} // namespace MeetingTexts
