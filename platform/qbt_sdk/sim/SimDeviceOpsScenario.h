#pragma once

// Scenario data of the simulated room's devices and directory: the microphones, speakers and
// cameras it reports, its speaker volume, the camera presets, the directory with presence, and
// the chat messages that arrive once a meeting runs.

#include "qbt_sdk/QBTRecords.h"
#include "qbt_sdk/sim/SimServicesScenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

struct SimDevice {
    std::string id;
    std::string name;
    std::string text;
    bool selected{false};
};

struct SimContact {
    std::string id;
    std::string name;
    int32_t presence{0};
    int32_t kind{0}; // 1 room system
    // The contact's phone numbers, the first one its extension; none leaves the contact without.
    std::vector<std::string> numbers;
};

struct SimDeviceOpsScenario {
    std::vector<SimDevice> microphones;
    std::vector<SimDevice> speakers;
    std::vector<SimDevice> cameras;
    float speakerVolume{128.0f};
    // Whether the room lets the controller set its speaker volume.
    bool volumeSettable{true};
    // The level the microphone test reports.
    int32_t microphoneTestLevel{60};
    int32_t presetsSupported{3};
    int32_t directoryGroups{1};
    std::vector<SimContact> directory;
    std::vector<SimChatMessage> chat;

    // The room application signs the room in on its own (presence sign-in) this long after the
    // room connected; -1 never. A result other than 0 reports the sign-in as failed with it.
    int64_t presenceSignInAfterMs{-1};
    int32_t presenceSignInResult{0};

    // What a running meeting reports besides its devices, each only when the scenario names it.
    bool hasLayoutOptions{false};
    LayoutOptionsInfo layoutOptions;
    std::vector<int32_t> shareSources;
    bool hasShareSourceState{false};
    uint8_t shareSourceState{0};
    bool hasCaptions{false};
    int32_t captionSwitch{0};
    int32_t captionFontSize{0};
    bool hasCanRaiseHand{false};
    bool canRaiseHand{false};
};

// Reads "devices" (microphones, speakers, cameras, speakerVolume, volumeSettable,
// microphoneTestLevel, presetsSupported, presenceSignIn {afterMs, result}, inMeeting
// {layoutOptions {flag0..flag3, value0..value3}, shareSources, shareSourceState, captions {switch,
// fontSize}, canRaiseHand}), "directory" and "chat" of the scenario's root object (a Json::Value,
// passed opaquely); fields of the wrong type keep their defaults and are named.
void ReadDeviceOpsScenario(const void* jsonRoot, SimDeviceOpsScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
