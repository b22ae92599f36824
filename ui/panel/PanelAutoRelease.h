#pragma once

// Which unattended bookings the scheduling panel gives back, and the notice it sends their
// creators. Pure rules: the room panel page feeds in its list, the clock and the settings, sends
// the requests and the e-mails itself.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qbt_sdk/QBTRecords.h"

namespace PanelAutoRelease {

enum class ReleaseKind {
    Single,     // ReleaseReservation (also a recurring booking while no limit is set)
    Occurrence, // one occurrence of a recurring booking
    Series,     // a recurring booking whose missed check-ins reached the limit
};

struct ReleaseAction {
    MeetingItem booking;
    ReleaseKind kind{ReleaseKind::Single};
    int missedCount{0}; // the booking's count plus this miss, for the occurrence notice
};

struct Settings {
    int64_t afterSeconds{600}; // check-in window after the start
    int missedCheckInLimit{0};
};

// A booking's identity for "released once": the same record never goes twice.
[[nodiscard]] std::string BookingKey(const MeetingItem& booking);

// The bookings whose release window [start + after, start + after + 60 s) met the seconds
// (lastCheck, now] and that were not released before; skipped: checked in, whole day, unparseable,
// the room not among the attendees. isRoomAttendee and isRecurring answer for one booking.
template <class RoomAttendee, class Recurring>
[[nodiscard]] std::vector<ReleaseAction>
SelectReleases(const std::vector<MeetingItem>& bookings, int64_t now, int64_t lastCheck, const Settings& settings,
               const std::set<std::string>& released, RoomAttendee isRoomAttendee, Recurring isRecurring);

// The notice's body: every placeholder of the template filled once from values (a value is never
// read again for placeholders); values are HTML-escaped because the bodies are HTML. Unknown
// placeholders stay as they are.
[[nodiscard]] std::wstring FillTemplate(const std::wstring& templateText,
                                        const std::map<std::wstring, std::wstring>& values);
[[nodiscard]] std::wstring EscapeHtml(const std::wstring& text);
// The subject: the first "%s" of the pattern replaced by the topic (no printf on outside text).
[[nodiscard]] std::wstring FormatSubject(const std::wstring& pattern, const std::wstring& topic);

// Decides one booking; used by SelectReleases.
[[nodiscard]] bool InReleaseWindow(const MeetingItem& booking, int64_t now, int64_t lastCheck, int64_t afterSeconds);
[[nodiscard]] ReleaseAction ActionFor(const MeetingItem& booking, bool recurring, int missedCheckInLimit);

template <class RoomAttendee, class Recurring>
std::vector<ReleaseAction> SelectReleases(const std::vector<MeetingItem>& bookings, int64_t now, int64_t lastCheck,
                                          const Settings& settings, const std::set<std::string>& released,
                                          RoomAttendee isRoomAttendee, Recurring isRecurring)
{
    std::vector<ReleaseAction> actions;
    for (const MeetingItem& booking : bookings) {
        if (!InReleaseWindow(booking, now, lastCheck, settings.afterSeconds))
            continue;
        if (released.count(BookingKey(booking)) != 0)
            continue;
        if (!isRoomAttendee(booking))
            continue;
        actions.push_back(ActionFor(booking, isRecurring(booking), settings.missedCheckInLimit));
    }
    return actions;
}

} // namespace PanelAutoRelease
