#pragma once

// The room set-up part of a scenario (JSON object "setup"): an account that has no room yet and
// may create rooms, the names and passcodes the service refuses, the calendar resources and
// locations it will not give a room, and the calendars and locations that account is offered.

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimSetupScenario {
    // The account without rooms (test values; the password is never logged). Empty: none.
    std::string accountEmail;
    std::string accountPassword;
    // A new room's name (or a rename) the service refuses, compared ignoring case.
    std::vector<std::string> takenRoomNames;
    int32_t takenNameResult{4001};
    std::vector<std::string> refusedPasscodes;
    int32_t refusedPasscodeResult{4002};
    // Calendar resources (by id or address) and locations (by id) given to another room already.
    std::vector<std::string> refusedCalendarResources;
    int32_t refusedCalendarResult{4005};
    std::vector<std::string> refusedLocations;
    int32_t refusedLocationResult{4801};
    // What the account without rooms is offered; without them it gets the login section's.
    bool hasCalendars{false};
    std::vector<CalendarServiceInfo> calendars;
    bool hasLocations{false};
    LocationNode locations;
};

void ReadSetupScenario(const Json::Value& root, SimSetupScenario& out, std::vector<std::string>& warnings);
// The calendar services and the location tree of an object's "calendars" and "locations"
// (SimScenario.cpp); each is left as it was when the object has none.
void ReadSetupChoices(const Json::Value& object, std::vector<CalendarServiceInfo>& calendars, LocationNode& locations,
                      std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
