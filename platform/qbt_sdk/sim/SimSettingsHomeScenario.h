#pragma once

// The settings home page's part of a scenario (JSON object "settingsHome"): the room's CEC and
// phone capability flags, the call-out text of its SIP service, and a rename of the room some
// time after it connected, as an administrator's change on the service reaches a running room.

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimSettingsHomeScenario {
    bool present{false};
    // Room capability flags added to the calls' ones (16: the phone service, 19: the CEC adapter).
    std::vector<int32_t> capabilities;
    // The call-out text of the room's SIP service, which call-out needs to count as offered.
    std::string callOutText;
    // The room's new name and when it arrives, in seconds after the room connected (-1 never).
    std::string renamedRoom;
    int renameAfterSeconds{-1};
};

struct SimScenario;

void ReadSettingsHomeScenario(const Json::Value& root, SimScenario& scenario, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
