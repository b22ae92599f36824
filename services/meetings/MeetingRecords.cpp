/*
 * Compares booking records field by field and keeps no state. The full test leaves the dial-in
 * lists until last, so their nested searches run only once all the other compared fields agree.
 */
#include "services/meetings/MeetingRecords.h"

#include <algorithm>

namespace MeetingRecords {
namespace {

bool Contains(const std::vector<DialInNumber>& list, const DialInNumber& entry)
{
    return std::any_of(list.begin(), list.end(), [&](const DialInNumber& other) {
        return other.number == entry.number && other.dialSuffix == entry.dialSuffix;
    });
}

bool AllFoundIn(const std::vector<DialInNumber>& from, const std::vector<DialInNumber>& in)
{
    // An empty `from` gives true, and extra entries in `in` go unnoticed, so one call alone does
    // not show that the lists match.
    return std::all_of(from.begin(), from.end(), [&](const DialInNumber& entry) { return Contains(in, entry); });
}

} // namespace

bool SameDialIns(const std::vector<DialInNumber>& a, const std::vector<DialInNumber>& b)
{
    // The searches ignore position and repeats: [A, B] matches [B, A], and without this length
    // test [A] would match [A, A].
    if (a.size() != b.size())
        return false;
    // Checked both ways: one way only would make [A, A] equal to [A, B] but not the reverse.
    return AllFoundIn(a, b) && AllFoundIn(b, a);
}

bool IsSameMeeting(const MeetingItem& a, const MeetingItem& b)
{
    return a.topic == b.topic && a.meetingNumber == b.meetingNumber && a.organizerName == b.organizerName &&
           a.startTime == b.startTime && a.endTime == b.endTime && a.organizerEmail == b.organizerEmail &&
           a.creatorName == b.creatorName && a.auxText1 == b.auxText1 && a.auxText2 == b.auxText2 &&
           a.roomRole == b.roomRole && a.isPrivate == b.isPrivate && a.auxFlag == b.auxFlag &&
           a.reservationType == b.reservationType && a.permittedActions == b.permittedActions &&
           a.thirdParty.provider == b.thirdParty.provider && a.thirdParty.joinText == b.thirdParty.joinText &&
           SameDialIns(a.thirdParty.dialIns, b.thirdParty.dialIns);
}

bool IsSameMeetingRecord(const MeetingItem& a, const MeetingItem& b)
{
    // Every field here is also compared in IsSameMeeting, so a full match implies this one. The
    // reverse fails: records differing only in organizer, permitted actions or dial-ins match here
    // but not there.
    return a.meetingNumber == b.meetingNumber && a.topic == b.topic && a.auxFlag == b.auxFlag &&
           a.reservationType == b.reservationType && a.startTime == b.startTime && a.endTime == b.endTime &&
           a.isPrivate == b.isPrivate;
}

} // namespace MeetingRecords
