/*
 * Decides whether an unattended booking is given back and builds the texts of the notice about it.
 * SelectReleases in the header asks InReleaseWindow first, drops bookings whose BookingKey was
 * already released, and hands the rest to ActionFor for the kind of release. FillTemplate and
 * FormatSubject then make the notice's body and subject. Nothing here keeps state, so the caller
 * has to remember the last check time and the released keys.
 */
#include "ui/panel/PanelAutoRelease.h"

#include "ui/panel/PanelFields.h"
#include "ui/panel/QBVReserveMeeting.h"

namespace PanelAutoRelease {

// The line breaks keep neighbouring fields apart. A booking whose time or topic changes gets a new
// key and counts as not yet released.
std::string BookingKey(const MeetingItem& booking)
{
    return booking.meetingNumber + '\n' + booking.startTime + '\n' + booking.endTime + '\n' + booking.topic;
}

bool InReleaseWindow(const MeetingItem& booking, int64_t now, int64_t lastCheck, int64_t afterSeconds)
{
    if (QBVReserveMeeting::IsCheckedIn(booking) || QBVReserveMeeting::IsWholeDay(booking))
        return false;
    const int64_t start = QBVReserveMeeting::ParseTime(booking.startTime);
    const int64_t end = QBVReserveMeeting::ParseTime(booking.endTime);
    if (start == -1 || end == -1)
        return false;
    // Whole seconds: the window's seconds [from, until - 1] and the ticks' seconds
    // [lastCheck + 1, now] must meet, so a late tick still finds a window it skipped over.
    const int64_t from = start + afterSeconds;
    const int64_t until = from + QBVReserveMeeting::kCheckInGraceSeconds;
    // With start 1000, afterSeconds 600 and a grace of 60 the window is 1600 to 1659. A tick at
    // 1700 after one at 1650 still hits (1660 > 1651); after one at 1659 it misses.
    return from <= now && until > lastCheck + 1;
}

ReleaseAction ActionFor(const MeetingItem& booking, bool recurring, int missedCheckInLimit)
{
    ReleaseAction action;
    action.booking = booking;
    if (!recurring || missedCheckInLimit == 0)
        return action;
    // An empty count reads as 0, so this miss is the first. With a limit of 3, "1" becomes 2 and
    // releases the occurrence, "2" becomes 3 and releases the series.
    action.missedCount = PanelFields::DecimalOrZero(PanelFields::MissedCheckInCount(booking)) + 1;
    action.kind = action.missedCount >= missedCheckInLimit ? ReleaseKind::Series : ReleaseKind::Occurrence;
    return action;
}

std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::wstring FillTemplate(const std::wstring& templateText, const std::map<std::wstring, std::wstring>& values)
{
    std::wstring out;
    size_t i = 0;
    while (i < templateText.size()) {
        if (templateText[i] == L'{') {
            const size_t close = templateText.find(L'}', i);
            if (close != std::wstring::npos) {
                const auto it = values.find(templateText.substr(i, close - i + 1));
                if (it != values.end()) {
                    out += EscapeHtml(it->second);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied when no key matches, so in "{{x}" the key "{x}" is
        // still found on the next step.
        out += templateText[i++];
    }
    return out;
}

std::wstring FormatSubject(const std::wstring& pattern, const std::wstring& topic)
{
    const size_t at = pattern.find(L"%s");
    if (at == std::wstring::npos)
        return pattern;
    return pattern.substr(0, at) + topic + pattern.substr(at + 2);
}

} // namespace PanelAutoRelease
