#pragma once

// The in-meeting settings' part of a scenario (JSON object "settingsInMeeting"): what the room
// reports once a meeting runs: audio troubleshooting (offered, and whether it is on), the closed
// captions and the top-banner option, the last possibly some time after the meeting started.

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimSettingsInMeetingScenario {
    bool present{false};
    bool troubleShootingSupported{false};
    bool troubleShootingOn{false};
    bool hasCaptions{false};
    int32_t captionSwitch{0}; // below 0: the meeting offers no captions
    int32_t captionFontSize{1};
    bool hasTopBanner{false};
    bool topBannerOn{false};
    // How long after the meeting started the room reports the top-banner option (0: at once).
    int64_t topBannerAfterMs{0};
};

// Reads "settingsInMeeting" {troubleShooting {supported, on}, captions {switch, fontSize},
// topBanner {on, afterMs}}; fields of the wrong type keep their defaults and are named.
void ReadSettingsInMeetingScenario(const Json::Value& root, SimSettingsInMeetingScenario& out,
                                   std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
