// The simulated room's calendar of the day, and the reading of its devices scenario: the bookings and
// the callers (who ring the room from SimRoomCalls.cpp) (family: devices).

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <json/json.h>

#include <ctime>

namespace qbt_sdk::sim {

namespace {

// One field of a scenario object: where it goes and what JSON type it must have.
template <typename T>
bool Take(const Json::Value& object, const char* key, T& out, std::vector<std::string>& warnings)
{
    // A missing key is normal: it gives no warning and leaves the default that the caller's object
    // already holds in out.
    if (!object.isMember(key))
        return false;
    const Json::Value& value = object[key];
    bool ok = false;
    if constexpr (std::is_same_v<T, std::string>) {
        ok = value.isString();
        if (ok)
            out = value.asString();
    } else if constexpr (std::is_same_v<T, bool>) {
        ok = value.isBool();
        if (ok)
            out = value.asBool();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        // JsonCpp goes by the value and not only the stored type, so 30 and 30.0 both pass, while
        // 30.5 or a quoted "30" fails and is reported below.
        ok = value.isInt64();
        if (ok)
            out = value.asInt64();
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        ok = value.isArray();
        if (ok) {
            // A list in the scenario replaces the default instead of adding to it. Items that are
            // not strings are dropped without a warning, so ["a", 3, "b"] gives "a" and "b".
            out.clear();
            for (const Json::Value& item : value)
                if (item.isString())
                    out.push_back(item.asString());
        }
    } else {
        // Every other T lands here, so it must be assignable from an int. A number outside the
        // 32-bit range, such as 3000000000, fails isInt and leaves out unchanged.
        ok = value.isInt();
        if (ok)
            out = value.asInt();
    }
    // A wrong type is only reported: out keeps its earlier value and reading goes on with the next
    // field.
    if (!ok)
        warnings.push_back(JoinText({"\"", key, "\" has the wrong type"}));
    return ok;
}

// Starts from the defaults of SimBooking and lets Take overwrite the fields that are present, so
// each key is optional and a badly typed one costs only its own field. The results of Take are
// ignored here because the warnings already carry the news. The item must be a JSON object, which
// ReadList checks before calling.
SimBooking ReadBooking(const Json::Value& item, std::vector<std::string>& w)
{
    SimBooking b;
    Take(item, "topic", b.topic, w);
    Take(item, "meetingNumber", b.meetingNumber, w);
    Take(item, "organizerName", b.organizerName, w);
    Take(item, "organizerEmail", b.organizerEmail, w);
    Take(item, "creatorName", b.creatorName, w);
    Take(item, "startOffsetMinutes", b.startOffsetMinutes, w);
    Take(item, "durationMinutes", b.durationMinutes, w);
    Take(item, "private", b.isPrivate, w);
    Take(item, "checkedIn", b.checkedIn, w);
    Take(item, "reservationType", b.reservationType, w);
    Take(item, "roomRole", b.roomRole, w);
    Take(item, "permittedActions", b.permittedActions, w);
    Take(item, "recurrenceType", b.recurrenceType, w);
    Take(item, "seriesId", b.seriesId, w);
    Take(item, "provider", b.provider, w);
    Take(item, "joinText", b.joinText, w);
    Take(item, "dialInNumber", b.dialInNumber, w);
    Take(item, "dialInSuffix", b.dialInSuffix, w);
    Take(item, "sipAddress", b.sipAddress, w);
    Take(item, "h323Address", b.h323Address, w);
    // Checked after reading, so it covers whatever value the field ended up with: -15 becomes 0
    // and the booking ends up with no length. The start offset has no such limit here and passes
    // through with its sign.
    if (b.durationMinutes < 0) {
        w.emplace_back("a booking's \"durationMinutes\" is negative; 0 is used");
        b.durationMinutes = 0;
    }
    return b;
}

// Works like ReadBooking, then brings the kind and the two times into range, so code that uses a
// caller can rely on a known kind, a delay of at least 0 and a ring of at least 1 second.
SimCaller ReadCaller(const Json::Value& item, std::vector<std::string>& w)
{
    SimCaller c;
    Take(item, "kind", c.kind, w);
    Take(item, "afterSeconds", c.afterSeconds, w);
    Take(item, "callerJID", c.callerJID, w);
    Take(item, "callerName", c.callerName, w);
    Take(item, "callerAvatar", c.callerAvatar, w);
    Take(item, "meetingNumber", c.meetingNumber, w);
    Take(item, "remainingSeconds", c.remainingSeconds, w);
    Take(item, "callId", c.callId, w);
    Take(item, "callerId", c.callerId, w);
    Take(item, "peerNumber", c.peerNumber, w);
    Take(item, "ringSeconds", c.ringSeconds, w);
    // The comparison is exact, so "SIP" in capitals is also replaced by "room".
    if (c.kind != "room" && c.kind != "sip") {
        w.emplace_back("a caller's \"kind\" is neither \"room\" nor \"sip\"; \"room\" is used");
        c.kind = "room";
    }
    // The two times are corrected without a warning: a delay of -5 becomes 0, and a ring time of 0
    // becomes 1.
    if (c.afterSeconds < 0)
        c.afterSeconds = 0;
    if (c.ringSeconds < 1)
        c.ringSeconds = 1;
    return c;
}

// Reads one list of objects, passing each to read, which turns it into a T and adds its own
// warnings to w. Results are appended in scenario order; out is not cleared first, so a second
// call on the same vector adds to it.
template <typename T, typename Read>
void ReadList(const Json::Value& root, const char* key, std::vector<T>& out, Read read, std::vector<std::string>& w)
{
    // A scenario without this list is valid, so nothing is reported.
    if (!root.isMember(key))
        return;
    const Json::Value& list = root[key];
    if (!list.isArray()) {
        w.push_back(JoinText({"\"", key, "\" is not a list"}));
        return;
    }
    for (const Json::Value& item : list) {
        // The type check must come before read, because JsonCpp's isMember, which Take calls, may
        // only be used on an object or null. A bad item is skipped and the ones after it are still
        // read.
        if (item.isObject())
            out.push_back(read(item, w));
        else
            w.push_back(JoinText({"an item of \"", key, "\" is not an object"}));
    }
}

} // namespace

// The pointer must be the address of a Json::Value holding an object; the cast cannot check this.
// Besides a whole scenario it accepts a nested object with the same lists, which is how
// ReadHomeScenario uses it for "home".
void ReadDevicesScenario(const void* jsonRoot, SimDevicesScenario& out, std::vector<std::string>& warnings)
{
    const auto& root = *static_cast<const Json::Value*>(jsonRoot);
    ReadList(root, "bookings", out.bookings, ReadBooking, warnings);
    ReadList(root, "callers", out.callers, ReadCaller, warnings);
}

void SimRoomService::AppendBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day,
                                    const std::string& roomName) const
{
    AppendBookingList(m_scenario.devices.bookings, meetings, day, roomName);
}

// Turns scenario bookings into calendar items and appends them after those already in meetings. It
// works only on its arguments, so both AppendBookings and AppendHomeBookings can use it with their
// own lists.
void SimRoomService::AppendBookingList(const std::vector<SimBooking>& bookings, std::vector<MeetingItem>& meetings,
                                       const DayTimeline& day, const std::string& roomName)
{
    for (const SimBooking& b : bookings) {
        // Booking times are offsets in minutes, turned into real times through day at each call,
        // so the same scenario fits whatever day is passed in.
        const int64_t startMs = day.At(b.startOffsetMinutes);
        MeetingItem item;
        item.topic = b.topic;
        item.meetingNumber = b.meetingNumber;
        item.organizerName = b.organizerName;
        item.startTime = IsoUtc(startMs);
        item.endTime = IsoUtc(day.End(b.startOffsetMinutes, b.durationMinutes));
        item.organizerEmail = b.organizerEmail;
        item.creatorName = b.creatorName;
        item.isPrivate = b.isPrivate;
        item.reservationType = b.reservationType;
        // The status is text: "1" for checked in and empty otherwise. AppendHomeBookings writes
        // the same "1" for check-ins made while running.
        item.checkInStatus = b.checkedIn ? "1" : "";
        item.roomRole = b.roomRole;
        item.permittedActions = b.permittedActions;
        item.thirdParty.provider = b.provider;
        item.thirdParty.joinText = b.joinText;
        // The suffix only matters together with a number; a booking that has just a suffix gets no
        // dial-in entry.
        if (!b.dialInNumber.empty())
            item.thirdParty.dialIns.push_back(DialInNumber{b.dialInNumber, b.dialInSuffix});
        item.thirdParty.sipAddress = b.sipAddress;
        item.thirdParty.h323Address = b.h323Address;
        item.roomName = roomName;
        item.recurrenceType = b.recurrenceType;
        item.seriesId = b.seriesId;
        meetings.push_back(std::move(item));
    }
}

} // namespace qbt_sdk::sim
