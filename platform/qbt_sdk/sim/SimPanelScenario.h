#pragma once

// The scheduling panel's part of a scenario (JSON object "panel"): the room's calendar for the
// day, with bookings placed in minutes from the moment the room connects, and how the service
// answers bookings, check-ins, releases and the background picture.

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimPanelBooking {
    std::string topic;
    std::string meetingNumber;
    std::string creatorName;
    std::string creatorEmail;
    int startOffsetMinutes{0}; // from the connection, whole minutes
    int durationMinutes{30};
    bool checkedIn{false};
    bool isPrivate{false};
    bool wholeDay{false};
    bool roomAttends{true}; // the room is among the attendees
    bool recurring{false};
    int missedCheckIns{0};
    int reservationType{0};
};

struct SimPanelScenario {
    bool present{false};
    int calendarType{1};
    std::vector<SimPanelBooking> bookings;
    // Web settings pushed after the connection.
    bool checkIn{true};
    int checkInBeforeSeconds{600};
    int checkInAfterSeconds{600};
    bool reserveDisabled{false};
    int missedCheckInLimit{0};
    std::string backgroundUrl;
    uint32_t backgroundColor{0x1B3D5E};
    int backgroundSize{64};
    // Answers: 0 accepts; a negative booking answer is never sent.
    int reserveResult{0};
    int releaseResult{0};
    int checkInResult{0};
};

void ReadPanelScenario(const Json::Value& root, SimPanelScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
