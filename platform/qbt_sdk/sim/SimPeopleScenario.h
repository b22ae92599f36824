#pragma once

// The simulated room's meeting people: who is in the meeting with every state the participant
// list and its menus read (roles, waiting room, room systems, raised hands, camera grants), the
// room's screens and what each can show, the meeting-wide options, and whether the service asks
// for feedback after a meeting. A scenario without the section leaves the meeting as the
// services section makes it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimPerson {
    int32_t userId{0};
    std::string name;
    bool myself{false};
    bool host{false};
    bool coHost{false};
    bool waiting{false};
    int32_t kind{0}; // 0 app or room, 1 room system, 2 phone
    int32_t audioType{1};
    bool muted{false};
    bool video{false};
    bool videoOn{false};
    bool canRaiseHand{true};
    bool handRaised{false};
    bool canBeCoHost{true};
    bool canMoveToWaitingRoom{true};
    bool canStopVideo{true};
    bool canAskStartVideo{true};
    bool canRequestCamera{false};
    bool cameraGranted{false};
};

struct SimScreen {
    bool canPin{true};
    int32_t contentType{0};
};

// A serial (COM) device the room can move a camera through.
struct SimSerialDevice {
    int32_t port{0};
    std::string text;
};

// The room's own cameras as the camera control reads them, and cameras the room has beyond those of
// the devices section (so that a meeting can offer three).
struct SimPeopleCameras {
    std::vector<std::pair<std::string, std::string>> extra; // id, name
    bool movable{false};
    int32_t moveSpeed{0}; // 0: the room reports no speed
    bool intelligentZoom{false};
    bool intelligentZoomOn{false};
    int32_t presets{-1}; // -1: the devices section's count
};

struct SimPeopleScenario {
    bool present{false};
    std::vector<SimPerson> people;
    std::vector<SimScreen> screens;
    // Meeting-capability bytes the meeting reports set (7 mute on entry, 8 claim host, 9 pin and
    // spotlight, 27 key tones to room systems).
    std::vector<int32_t> capabilities;
    bool waitingRoom{false}; // the meeting's first waiting-room flag
    bool muteOnEntry{false};
    int32_t optionB{-1};
    bool optionC{false};
    int32_t audioParticipants{-1};
    bool hideSelfSupported{false};
    // The service asks for feedback once a meeting ended.
    bool feedback{false};
    // The room's serial devices, and the serial port of each camera by id (none: no port).
    std::vector<SimSerialDevice> serialDevices;
    std::vector<std::pair<std::string, int32_t>> cameraPorts;
    // The room can switch its camera from the controller (its device record says so).
    bool switchCamera{false};
    // The room may send key tones to the room systems in the meeting.
    bool roomSystemKeys{true};
    SimPeopleCameras cameras;
    bool camerasPresent{false};
};

void ReadPeopleScenario(const Json::Value& root, SimPeopleScenario& people, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
