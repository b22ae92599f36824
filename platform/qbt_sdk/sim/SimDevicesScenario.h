#pragma once

// Scenario data of the simulated room's calendar and callers: today's bookings of every kind the
// meeting list tells apart, and the room invitations and SIP calls that ring the room at set
// times after it connected.

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

// One booking of the room's calendar, times relative to now.
struct SimBooking {
    std::string topic;
    std::string meetingNumber;
    std::string organizerName;
    std::string organizerEmail;
    std::string creatorName;
    int startOffsetMinutes{0};
    int durationMinutes{30};
    bool isPrivate{false};
    bool checkedIn{false};
    int reservationType{-1};
    std::string roomRole;
    std::vector<std::string> permittedActions;
    std::string recurrenceType; // calendars of kind 2
    std::string seriesId;       // calendars of kind 1
    // Another service's meeting: provider 1 to 5 with its join text.
    int provider{-1};
    std::string joinText;
    std::string dialInNumber;
    std::string dialInSuffix;
    std::string sipAddress;
    std::string h323Address;
};

// A room invitation ("room") or an incoming SIP call ("sip"), some seconds after the connection.
struct SimCaller {
    std::string kind{"room"};
    int afterSeconds{0};
    // room
    std::string callerJID;
    std::string callerName;
    std::string callerAvatar;
    int64_t meetingNumber{0};
    int remainingSeconds{30};
    // sip
    std::string callId;
    std::string callerId;
    std::string peerNumber;
    // How long the caller lets the room ring before it gives up.
    int ringSeconds{45};
};

struct SimDevicesScenario {
    std::vector<SimBooking> bookings;
    std::vector<SimCaller> callers;
};

// Reads "bookings" and "callers" of the scenario's root object (a Json::Value, passed opaquely so
// this header needs no JSON library); fields of the wrong type keep their defaults and are named.
void ReadDevicesScenario(const void* jsonRoot, SimDevicesScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
