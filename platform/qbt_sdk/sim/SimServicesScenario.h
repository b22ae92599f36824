#pragma once

// The simulated room's meeting services: who is in the meeting, the chat history, the pictures
// the participants' avatar addresses stand for (drawn by the simulated service, never fetched),
// the proximity code, the speaker white list and a script of live events that a test or the
// meeting simulation plays.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimParticipant {
    int32_t userId{0};
    std::string name;
    bool host{false};
    bool myself{false};
    bool coHost{false};
    bool waiting{false};
    bool handRaised{false};
    bool video{false};
    bool videoOn{false};
    bool cameraControl{false};
    int32_t audioType{1};
    std::string avatarUrl;
};

struct SimChatMessage {
    int32_t index{0};
    int32_t senderUserId{0};
    std::string senderName;
    std::string text;
    int32_t kind{0};
};

// A picture the simulated service "downloads": a square of one colour. "size" may go up to 4096
// pixels (files over the avatar limits); "truncate" keeps only that many bytes (a download cut
// short), 0 keeps the whole file.
struct SimPicture {
    std::string url;
    uint32_t color{0x2E8CFF};
    int32_t size{64};
    int32_t truncate{0};
};

// One live event: "join", "leave", "update" (participant), "request" (kind 3 or 5, userId),
// "pin" (userId, screen, flag = camera control), "unpin" (screen), "silentMode" (flag), "chat"
// (messages), "ultrasound" (action), "scheduleWindow" (flag = inside).
struct SimServicesStep {
    std::string event;
    SimParticipant participant;
    int32_t userId{0};
    int32_t kind{0};
    int32_t screen{0};
    int32_t action{0};
    bool flag{false};
    std::vector<SimChatMessage> messages;
};

struct SimServicesScenario {
    std::vector<SimParticipant> participants;
    std::vector<SimChatMessage> chatHistory;
    std::vector<SimPicture> pictures;
    std::string proximityCode{"123456"};
    std::vector<std::map<std::string, std::string>> speakerWhitelist;
    std::vector<SimServicesStep> script;
};

// Reads the "services" object of a scenario; fields of the wrong type keep their defaults and
// are named in warnings.
void ReadServicesScenario(const Json::Value& root, SimServicesScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
