#pragma once

// Scenario data of the home pages: bookings added to the day's calendar (an alert due within the
// lead time among them), the account's support contacts and tab switches, the room address the
// sign-in reports, and when the room's quiet window begins. Read from the scenario's "home" object.

#include "qbt_sdk/sim/SimDevicesScenario.h"

#include <string>
#include <vector>

namespace qbt_sdk::sim {

struct SimHomeScenario {
    // Appended after the plain meetings and the devices family's bookings.
    std::vector<SimBooking> bookings;
    std::string supportEmail;
    std::string supportPhone;
    // The room address of the sign-in record; empty keeps the room's e-mail address.
    std::string roomAddress;
    bool hidesMeetingTabs{false};
    bool hidesCallingTabs{false};
    // Seconds after the room connected at which its quiet window begins; -1: never.
    int quietAfterSeconds{-1};
    // How long the quiet window lasts; -1: until the controller leaves it.
    int quietForSeconds{-1};
};

// Reads the "home" object of the scenario's root (a Json::Value, passed opaquely).
void ReadHomeScenario(const void* jsonRoot, SimHomeScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
