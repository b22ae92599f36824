#pragma once

// What the simulated room knows: the account it accepts, the account's rooms and the day's
// meetings. Read from a JSON scenario file; anything missing or malformed falls back to the
// built-in defaults with a log line. The built-in defaults accept no password, so without a
// scenario only the failure paths of the e-mail sign-in can be reached.

#include "qbt_sdk/QBTRecords.h"
#include "qbt_sdk/sim/SimChatScenario.h"
#include "qbt_sdk/sim/SimDeviceOpsScenario.h"
#include "qbt_sdk/sim/SimDeviceSettingsScenario.h"
#include "qbt_sdk/sim/SimDevicesScenario.h"
#include "qbt_sdk/sim/SimHomeScenario.h"
#include "qbt_sdk/sim/SimPanelScenario.h"
#include "qbt_sdk/sim/SimPeopleScenario.h"
#include "qbt_sdk/sim/SimServicesScenario.h"
#include "qbt_sdk/sim/SimSettingsHomeScenario.h"
#include "qbt_sdk/sim/SimSettingsInMeetingScenario.h"
#include "qbt_sdk/sim/SimSettingsInfoScenario.h"
#include "qbt_sdk/sim/SimSetupScenario.h"
#include "qbt_sdk/sim/SimSharingScenario.h"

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
    // The meeting wants an address for its cloud-recording notice: the recording button asks for
    // one first (the meeting record's first further flag).
    bool recordingAsksForAddress{false};
};

// A meeting the room can join by number (the day's meetings can be joined too, without password).
struct SimJoinableMeeting {
    std::string meetingNumber;
    std::string topic;
    std::string password; // empty: none asked; a test value, never logged
    bool waitingRoom{false};
    bool viewOnlyWebinar{false};
    // With a waiting room: the host admits the room this long after it came in (0: at once).
    int admitAfterSeconds{0};
    // As for the day's meetings.
    bool recordingAsksForAddress{false};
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
    // "loopback": the room's own web server on 127.0.0.1 (SimWebServer.h).
    std::string webServer{"https://rooms.example.invalid"};
    std::vector<SimRoom> rooms{SimRoom{}};
    std::vector<SimMeeting> meetings;
    int eventsPerPump{2};
    // What a start with this scenario takes afresh from the scenario instead of the state file:
    // "devices", "lockPasscodes", "rooms" (names, calendars, locations), "panel" (the day's
    // bookings and check-ins).
    std::vector<std::string> forgetKept;
    // The day's meetings and bookings, placed in minutes from now, are moved as a whole so that
    // they all fall on today's local date (late in the evening they would spill into tomorrow).
    bool dayWithinToday{false};

    // ----- Scenario data by family (read in SimScenario.cpp under the same markers)

    // login: sign-in result codes, pairing codes, set-up calendars and locations
    struct PairingCode {
        std::string code;
        int room{0}; // index into rooms
    };
    struct Login {
        // The next sign-ins (e-mail or refresh token) answer these codes, in order, before the
        // account's usual answer; 0 in the list means "answer as usual".
        std::vector<int32_t> signInResults;
        // Codes accepted once each (then used), and codes known to be expired or used already.
        std::vector<PairingCode> pairingCodes;
        std::vector<std::string> expiredPairingCodes;
        std::vector<std::string> usedPairingCodes;
        int32_t wrongPairingResult{7};
        int32_t expiredPairingResult{8};
        int32_t usedPairingResult{9};
        std::vector<CalendarServiceInfo> calendars;
        LocationNode locations;
        // The lock passcode the room gets when it is created or given a location (a test value).
        std::string roomLockPasscode{"000000"};
        // The first connections to a room application fail with the unreachable reason.
        int connectFailures{0};
        // After each push-channel connection the channel closes with the next of these codes.
        std::vector<int32_t> pushCloseCodes;
        // Whether the sign-in page offers its field for another service domain.
        bool domainLoginMode{false};
    };
    Login login;

    // meeting: meetings the room runs, in-meeting states
    std::vector<SimJoinableMeeting> joinableMeetings;
    std::string personalMeetingNumber{"8000000001"};
    // The exit handshake: the call status 0 before the exit event, or after it.
    bool exitStatusFirst{true};
    bool meetingLocked{false};
    bool meetingRecording{false};
    int32_t ownUserId{1025};
    // The room application reports itself again once the meeting runs, as real rooms do.
    bool roomReportDuringMeeting{true};
    // Cloud recording may be started (the first recording flag); the answer to setting the
    // recording notice address (0 accepted; an address the service cannot mail is refused
    // whatever this says); the notice result sent once recording starts (-1: none is sent, but
    // for a meeting that took an address, which hears 0 once its recording starts).
    bool recordingAllowed{false};
    int32_t recordingEmailResult{0};
    int32_t recordingEmailNotice{-1};
    // Gallery pages of the meeting's video; the page arrows move between them (the meeting opens
    // on the first of two).
    int32_t galleryPages{2};

    // calls: call-outs, SIP service, web settings, participants, invitations
    // Read from the object "calls"; every field is optional.
    struct CallOutFailure {
        std::string number;
        int32_t status{5}; // 5 busy, 13 to 16 refused
    };
    struct WebSettingsPush {
        WebSettingsInfo settings; // with the presence marks the scenario names
        WebSettingsSwitches switches{};
    };
    // Numbers whose call-out fails with the given status; every other number connects.
    std::vector<CallOutFailure> failingNumbers;
    // SIP numbers whose call fails (ended with reason 4); every other one connects.
    std::vector<std::string> failingSipNumbers;
    // Meeting numbers whose join fails; a call-out meeting that fails to start.
    std::vector<std::string> failedJoins;
    bool failCallOutMeetingStart{false};
    // The room refuses to launch a call-out meeting at once (an error code, no event).
    bool refuseCallOutMeeting{false};
    // The account keeps no call history: its sign-in tells the controller to forget it.
    bool disableCallHistory{false};
    // People in a meeting the room starts (the room included), sent in pages of 50.
    int32_t meetingParticipants{3};
    // Web settings sent after the room connected, in order (the first is the full set).
    std::vector<WebSettingsPush> webSettingsPushes;
    bool hasSipService{false};
    SipServiceInfo sipService;
    // Meeting-capability flags the room reports once connected (6 SIP phone, 26 cloud PBX); none
    // sends no capability event.
    std::vector<int32_t> roomCapabilities;
    // The host key that claims host; a wrong key prompts again (code 2).
    std::string hostKey;
    // The host's requests sent once a call-out meeting runs: "video", "audio".
    std::vector<std::string> hostRequests;
    // Room-system addresses that do not answer (status 9998); every other one connects.
    std::vector<std::string> failingRoomSystems;
    int32_t reserveResult{0};
    int32_t releaseResult{0};

    // devices: devices, cameras, presets, directory, chat
    SimDevicesScenario devices;               // today's bookings of every kind, room invitations and SIP calls
    SimDeviceOpsScenario deviceOps;           // devices, presets, directory and chat
    SimDeviceSettingsScenario deviceSettings; // device details, screens, CEC, echo test

    // hosted: certificate failure, connection checks, room application
    // The web server's certificate fails verification at sign-in; the sign-in goes on only after
    // the controller trusts it.
    bool certificateFailure{false};
    std::string certificateSite{"rooms.example.invalid"};
    // The lock passcode ChangeLockPasscode checks (a test value; never logged).
    std::string lockPasscode;
    // A scripted answer to every passcode change (0: the room decides by the passcodes).
    int32_t lockPasscodeChangeResult{0};
    // Events sent after a successful sign-in, in order: "verifyConnection", "verifyConnectionFailed",
    // "connectionVerified", "releaseNote", "webError1001", "restart:<seconds>", "roomDeleted",
    // "prompt", "promptClose", "webinarRole:<state>".
    std::vector<std::string> hostedEvents;

    // services: participants pages, pins, ultrasound, schedule window
    SimServicesScenario services;

    // meetingChat: the meeting's chat history, live messages, settings and view layout
    SimChatScenario chat;

    // home: bookings of every kind, alerts, network and room failures, support texts, tab flags
    SimHomeScenario home;

    // panel: the room calendar of the scheduling panel
    SimPanelScenario panel;

    // setup: the account without rooms and the set-up refusals
    SimSetupScenario setup;
    // people: the meeting's participants in full, the room's screens, meeting options, feedback
    SimPeopleScenario people;
    // settings pages: room information, PBX detail, problem reports
    SimSettingsInfoScenario settingsInfo;
    // in-meeting settings: troubleshooting, captions, top banner
    SimSettingsInMeetingScenario settingsInMeeting;
    // sharing: share instructions, call-in numbers, room systems, other services' bookings
    SimSharingScenario sharing;
    // settings home: CEC and phone flags, the call-out text, a renamed room
    SimSettingsHomeScenario settingsHome;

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
