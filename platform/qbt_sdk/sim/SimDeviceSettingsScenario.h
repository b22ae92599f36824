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

// One room screen of the display choice: whether it takes a share source, the room's count for
// it (above 1 the room asks for a confirmation in pin modes 2 and 3) and why it takes none.
struct SimDisplayScreen {
    bool takesSource{true};
    int32_t count{1};
    int32_t reason{0};
    int32_t source{-1}; // the source shown at first (-1: none)
};

// "displaySources": the room's screens for the share sources of a meeting.
struct SimDisplaySources {
    bool present{false};
    std::vector<SimDisplayScreen> screens;
    int32_t pinMode{0};
    // The participants sharing content, listed once the meeting runs (none: the meeting's own).
    std::vector<int32_t> sources;
    // Meeting capabilities the room adds with the sources (22: several sources at once).
    std::vector<int32_t> capabilities;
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
    SimDisplaySources displaySources;
};

// Reads "deviceSettings" and "displaySources" of the scenario's root object (a Json::Value, passed opaquely); fields
// of the wrong type keep their defaults and are named.
void ReadDeviceSettingsScenario(const void* jsonRoot, SimDeviceSettingsScenario& out,
                                std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
