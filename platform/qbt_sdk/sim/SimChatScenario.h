#pragma once

// The simulated room's meeting chat and view layout ("meetingChat" of a scenario): the earlier
// messages the service holds (fetched by range), the live messages it sends as the meeting runs,
// how it answers history requests and the two chat settings, and the layout the meeting offers
// (thumbnail or content mode, the small window, the thumbnail strip's tiles and pages).

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace qbt_sdk::sim {

struct SimChatEntry {
    int32_t index{0};
    int32_t senderUserId{0};
    std::string senderName;
    std::string text;
    std::string sendTime; // ISO-8601
    bool isFile{false};
    std::string fileName;
    int32_t kind{0}; // 0 listed; anything else is stored but never shown
};

struct SimChatScenario {
    bool present{false};
    // The earlier messages; a request (start, count) is answered with those whose index lies in
    // [start, start + count), in index order.
    std::vector<SimChatEntry> history;
    // Sent as the meeting begins, after the count of earlier messages.
    std::vector<SimChatEntry> live;
    // A history answer holds at most this many records (0: all asked for), as a service that
    // answers short.
    int32_t shortAnswer{0};
    bool notification{true};
    bool fullChat{false};
    // Layout: thumbnail mode offers thumbnail view, content mode content-only view.
    bool thumbnailMode{true};
    bool swapAllowed{true};
    int32_t miniVideos{3};
    int32_t thumbnailPages{2};
    int32_t floatingCorner{6};
    int32_t floatingSize{1};
};

// Reads "meetingChat" of a scenario's root object; fields of the wrong type keep their defaults
// and are named in warnings.
void ReadChatScenario(const Json::Value& root, SimChatScenario& out, std::vector<std::string>& warnings);

} // namespace qbt_sdk::sim
