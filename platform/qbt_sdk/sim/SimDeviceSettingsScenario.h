#pragma once

// Scenario data of the simulated room's device settings: what it tells of each device beyond the
// plain lists (in use, combined, serial port, display name), its levels and switches, the
// capabilities of its settings, its screens and their CEC adapters, and how its echo test runs.

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

// What the room reports of one device of the "devices" lists, by its id.
struct SimDeviceDetail {
    std::string id;
    bool inUse{false};
    int32_t combined{0}; // a combined microphone of this many microphones (0: not combined)
    int32_t serialPort{0};
    bool renamable{false};
    std::string displayName; // a display name of its own (renamable)
};

struct SimEchoTest {
    int32_t waitSeconds{5};
    int32_t progress{50};
    // How the test ends: "rated", "failed" or "undetermined".
    std::string outcome{"rated"};
    int32_t level{4};
    int32_t countdownSeconds{10};
    bool restartOffered{true};
    // Seconds the testing takes before the outcome is reported.
    int32_t testSeconds{3};
};

struct SimDeviceSettingsScenario {
    bool present{false};
    // The room's lock passcode, handed over with the sign-in (a test value; never logged).
    std::string lockPasscode;
    std::vector<SimDeviceDetail> devices;
    int32_t confirmedCombined{0};
    float microphoneVolume{128.0f};
    bool softwareProcessingOff{false};
    bool reduceReverberation{false};
    std::vector<std::string> serialPorts;
    std::vector<int32_t> capabilities;
    int32_t screens{0};
    int32_t cecScreens{0};
    // The room refuses CEC commands (no adapter answers).
    bool cecRefused{false};
    bool hasEchoTest{false};
    SimEchoTest echoTest;
};

// Reads "deviceSettings" of the scenario's root object (a Json::Value, passed opaquely); fields
// of the wrong type keep their defaults and are named.
void ReadDeviceSettingsScenario(const void* jsonRoot, SimDeviceSettingsScenario& out,
                                std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
