#pragma once

// What the simulated room knows: the account it accepts, the account's rooms and the day's
// meetings. Read from a JSON scenario file; anything missing or malformed falls back to the
// built-in defaults with a log line. The built-in defaults accept no password, so without a
// scenario only the failure paths of the e-mail sign-in can be reached.

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

struct SimRoom {
    std::string name{"Simulated Room"};
    std::string address{"sim-room@example.invalid"}; // the room's e-mail address
    std::string text;
    std::string appAddress{"127.0.0.1"}; // where the room application listens
    std::string version{"1.0.0"};
    std::string presenceVersion{"1.0.0"};
};

struct SimMeeting {
    std::string topic;
    std::string meetingNumber;
    std::string organizerName;
    std::string organizerEmail;
    int startOffsetMinutes{0}; // from now
    int durationMinutes{30};
    bool isPrivate{false};
};

struct SimScenario {
    std::string accountEmail{"room-admin@example.invalid"};
    // The password the simulated service accepts (a test value); empty accepts none. Never logged.
    std::string accountPassword;
    bool controllerOnly{true};
    bool panelOnly{false};
    int32_t stateTimerPeriod{900};
    std::string version{"1.0.0.1"};
    std::string displayVersion{"1.0.0"};
    std::string webServer{"https://rooms.example.invalid"};
    std::vector<SimRoom> rooms{SimRoom{}};
    std::vector<SimMeeting> meetings;
    int eventsPerPump{2};

    // ----- Scenario data by family (read in SimScenario.cpp under the same markers)

    // login: sign-in result codes, pairing codes, set-up calendars and locations

    // meeting: meetings the room runs, in-meeting states

    // calls: call-outs, SIP service, web settings, participants, invitations

    // devices: devices, cameras, presets, directory, chat

    // hosted: certificate failure, connection checks, room application
    // The web server's certificate fails verification at sign-in; the sign-in goes on only after
    // the controller trusts it.
    bool certificateFailure{false};
    std::string certificateSite{"rooms.example.invalid"};
    // The lock passcode ChangeLockPasscode checks (a test value; never logged).
    std::string lockPasscode;
    // Events sent after a successful sign-in, in order: "verifyConnection", "verifyConnectionFailed",
    // "connectionVerified", "releaseNote", "webError1001", "restart:<seconds>", "roomDeleted",
    // "prompt", "promptClose", "webinarRole:<state>".
    std::vector<std::string> hostedEvents;

    // services: participants pages, pins, ultrasound, schedule window

    // Parses a scenario; false with a reason when the text is not a JSON object. Fields of the
    // wrong type keep their defaults and are named in warnings.
    [[nodiscard]] static bool Parse(const std::string& json, SimScenario& out, std::string& error,
                                    std::vector<std::string>& warnings);
    // Reads a scenario file; a missing or malformed file gives the defaults and a log line.
    [[nodiscard]] static SimScenario LoadFromFile(const std::string& path);
    // The file QBT_SIM_SCENARIO names, else resources/sim/default.json beside the program
    // (QBT_RESOURCES_DIR overrides the resources folder).
    [[nodiscard]] static std::string DefaultPath();
};

} // namespace qbt_sdk::sim
