#pragma once

// The simulated room's sharing and inviting data: what its share instructions show, the call-in
// numbers and telephony-provider items of the meetings it runs, whether called room systems wait
// in the waiting room, the capability bytes the sharing and inviting pages read, bookings of other
// services that the room joins by calling their room-system address, and whether a view-only
// webinar lets the room raise its hand. Read from the scenario's "sharing" object; every field is
// optional and keeps the value below.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qbt_sdk/QBTRecords.h"
#include "qbt_sdk/sim/SimDevicesScenario.h"

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

// A presenter that shares to the room by itself once the room shows how: it connects afterSeconds
// after the room showed its instructions and stops forSeconds later (-1: it stays until sharing
// stops).
struct SimShareSource {
    bool present{false};
    int afterSeconds{5};
    int forSeconds{-1};
};

struct SimSharingScenario {
    // The room's local-share status, reported after the room information.
    std::string networkName{"Corvane-Guest"};
    std::string serverName{"Boardroom-Share"};
    bool airPlayClientConnected{false};
    // What the room's share instructions show (test values).
    std::string key{"730164"};
    std::string proximityCode{"PX4821"};
    std::string airPlayPassword{"7349"};
    // A called room system waits in the meeting's waiting room when the meeting has one.
    bool roomSystemsWait{false};
    // Call-in numbers of every meeting the room runs, and the country the service proposes.
    std::vector<MeetingCallInNumber> callInNumbers;
    std::string callInCountry;
    // Telephony-provider items (title, value) of every meeting the room runs.
    std::vector<std::pair<std::string, std::string>> telephonyItems;
    // The e-mail invitation's subject and text the service gives every meeting the room runs;
    // "{meetingNumber}" in either stands for the running meeting's number, "{webServer}" for the
    // web server the room reports (the address its join links begin with).
    std::string invitationSubject;
    std::string invitationText;
    // Room systems may be invited into the meetings the room runs.
    bool roomSystemInvites{false};
    // Bytes of the meeting-capability block set while a meeting runs (17 content camera, 22
    // multi-share, 25 room systems stay on the invite page).
    std::vector<int32_t> meetingCapabilities;
    // Bookings of other services, added to the calendar; with joinByRoomSystem the sign-in lets
    // the room join them by calling their SIP or H.323 address.
    std::vector<SimBooking> bookings;
    bool joinByRoomSystem{false};
    // The sign-in lets the room call H.323 room systems itself (the meet-now page and the invite
    // page's contacts tab offer the call), and the room sends key tones to them.
    bool callsRoomSystems{false};
    // A view-only webinar lets the room raise its hand.
    bool webinarHands{false};
    // The meetings' host keeps multi-share and optimised video as they are: the room answers a
    // change with its unchanged state.
    bool shareOptionsLocked{false};
    // Presenters in the room ("sources"): a laptop that types the sharing key and an HDMI cable
    // plugged in, both counted from the laptop instructions (the key shown), and an AirPlay
    // sender, counted from the iPhone/iPad instructions.
    SimShareSource laptop;
    SimShareSource airPlay;
    SimShareSource hdmi;
};

// Reads root["sharing"]; the legacy fields of root["meeting"] (share status names) are read first
// so an older scenario keeps working.
void ReadSharingScenario(const Json::Value& root, SimSharingScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
