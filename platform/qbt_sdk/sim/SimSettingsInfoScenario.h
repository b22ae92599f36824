#pragma once

// The settings pages' part of a scenario (JSON object "settingsInfo"): what the room reports for
// its information page (meeting number, its texts, the capabilities the page reads, domain-login
// mode), the PBX detail of its SIP service for the phone page, and how the service answers
// problem reports.

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimSettingsInfoScenario {
    bool present{false};
    // The room-information record's third, fourth and seventh texts.
    std::string roomMeetingNumber;
    std::string roomText;
    std::string passcodeSubtitle;
    // Room capability flags added to the calls' ones (18: the audio check-up).
    std::vector<int32_t> capabilities;
    // The SIP service's own number (its first text) and its PBX detail.
    std::string sipNumber;
    bool hasPbxDetail{false};
    std::vector<std::string> directNumbers;
    std::string companyNumber;
    std::string extension;
    std::string localDialingPrefix;
    std::string localDialing;
    std::string areaCode;
    std::string callerId;
    // Problem reports: answered (false: the service never answers); one recipient refused.
    bool answerReports{true};
    std::string refusedRecipient;
};

struct SimScenario;
// Reads "settingsInfo" and applies it to the rest of the scenario (domain-login mode, the SIP
// service's detail, the capability flags).
void ReadSettingsInfoScenario(const Json::Value& root, SimScenario& scenario, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
