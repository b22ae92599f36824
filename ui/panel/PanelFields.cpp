/*
 * Reads numbers out of the records' text fields and tells whether the room takes part in a
 * booking, using the field mapping in the header.
 */
#include "ui/panel/PanelFields.h"

#include <charconv>

#include "bsx/BsxString.h"

namespace PanelFields {

int DecimalOrZero(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    int value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.size();
    // Parsing stops at the first non-digit, so "12abc" gives 12; "+5", an empty text and a number
    // too big for int give 0.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin)
        return 0;
    return value;
}

bool IsRoomInAttendees(const LoginInfo& login, const MeetingItem& m)
{
    const std::wstring room = Bsx::Utf8ToWide(RoomAddress(login));
    // Without this an empty room address would match a blank organizer or attendee.
    if (room.empty())
        return false;
    const auto same = [&room](const std::string& address) {
        return Bsx::CStringT(Bsx::Utf8ToWide(address)).CompareNoCase(room.c_str()) == 0;
    };
    if (same(m.organizerEmail))
        return true;
    for (const std::string& attendee : Attendees(m))
        if (same(attendee))
            return true;
    return false;
}

} // namespace PanelFields
