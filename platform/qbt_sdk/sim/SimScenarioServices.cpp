/*
 * Turns the scenario's "services" object into a SimServicesScenario. ReadServicesScenario takes
 * the sections in a fixed order and builds a fresh record for each list entry, filling it through
 * Read, so absent or mistyped fields keep the record's defaults. ReadParticipant and ReadMessages
 * serve both the top-level lists and the steps of the script. Entries that are not objects are
 * passed over without a warning, while mistyped fields add one to the caller's list.
 */
#include "qbt_sdk/sim/SimServicesScenario.h"

#include <json/json.h>

#include <cstdlib>

namespace qbt_sdk::sim {

namespace {

// Returns true only when out was written: a missing key gives false silently, a wrong kind gives
// false with a warning. T picks the check at compile time; whatever is neither bool nor string is
// read as an int, so a number beyond the int range counts as the wrong type.
template <typename T>
bool Read(const Json::Value& object, const char* key, T& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key))
        return false;
    const Json::Value& value = object[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool()) {
            out = value.asBool();
            return true;
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.isString()) {
            out = value.asString();
            return true;
        }
    } else {
        if (value.isInt()) {
            out = static_cast<T>(value.asInt());
            return true;
        }
    }
    warnings.emplace_back(std::string("services: \"") + key + "\" has the wrong type");
    return false;
}

SimParticipant ReadParticipant(const Json::Value& item, std::vector<std::string>& warnings)
{
    SimParticipant p;
    Read(item, "userId", p.userId, warnings);
    Read(item, "name", p.name, warnings);
    Read(item, "host", p.host, warnings);
    Read(item, "myself", p.myself, warnings);
    Read(item, "coHost", p.coHost, warnings);
    Read(item, "waiting", p.waiting, warnings);
    Read(item, "handRaised", p.handRaised, warnings);
    Read(item, "video", p.video, warnings);
    Read(item, "videoOn", p.videoOn, warnings);
    Read(item, "cameraControl", p.cameraControl, warnings);
    Read(item, "audioType", p.audioType, warnings);
    Read(item, "avatarUrl", p.avatarUrl, warnings);
    return p;
}

// Keeps the order of the list; a value that is not a list gives an empty result and a warning.
std::vector<SimChatMessage> ReadMessages(const Json::Value& list, std::vector<std::string>& warnings)
{
    std::vector<SimChatMessage> messages;
    if (!list.isArray()) {
        warnings.emplace_back("services: chat messages are not a list");
        return messages;
    }
    for (const Json::Value& item : list) {
        if (!item.isObject())
            continue;
        SimChatMessage m;
        Read(item, "index", m.index, warnings);
        Read(item, "senderUserId", m.senderUserId, warnings);
        Read(item, "senderName", m.senderName, warnings);
        Read(item, "text", m.text, warnings);
        Read(item, "kind", m.kind, warnings);
        messages.push_back(m);
    }
    return messages;
}

} // namespace

void ReadServicesScenario(const Json::Value& root, SimServicesScenario& out, std::vector<std::string>& warnings)
{
    if (!root.isMember("services"))
        return;
    const Json::Value& services = root["services"];
    if (!services.isObject()) {
        warnings.emplace_back("\"services\" is not an object");
        return;
    }
    if (services.isMember("participants") && services["participants"].isArray()) {
        for (const Json::Value& item : services["participants"]) {
            if (item.isObject())
                out.participants.push_back(ReadParticipant(item, warnings));
        }
    }
    // A generated crowd on top of the named participants: "crowd": n adds n plain participants.
    int32_t crowd = 0;
    if (Read(services, "crowd", crowd, warnings)) {
        // The cap also keeps the ids within int32_t: the last one, (1000 + 99999) << 10, is
        // 103422976. Zero or a negative number adds nobody.
        for (int32_t i = 0; i < crowd && i < 100000; ++i) {
            SimParticipant p;
            // Ids start at 1024000 and rise in steps of 1024; they are not compared with the ids
            // of the named participants.
            p.userId = (1000 + i) << 10;
            p.name = "Guest " + std::to_string(i + 1);
            out.participants.push_back(p);
        }
    }
    // Replaces the whole history, where the other lists are appended to.
    if (services.isMember("chatHistory"))
        out.chatHistory = ReadMessages(services["chatHistory"], warnings);
    if (services.isMember("pictures") && services["pictures"].isArray()) {
        for (const Json::Value& item : services["pictures"]) {
            if (!item.isObject())
                continue;
            SimPicture picture;
            Read(item, "url", picture.url, warnings);
            std::string color;
            if (Read(item, "color", color, warnings)) {
                char* end = nullptr;
                // end stays null when the length or the '#' is wrong; otherwise it points to where
                // the hex number stopped, so the test below passes only if the text was read to
                // its end. "#2E8CFF" gives 3050751, while "#12345G" stops at the G, warns and
                // keeps the default colour.
                const unsigned long value =
                    color.size() == 7 && color[0] == '#' ? std::strtoul(color.c_str() + 1, &end, 16) : 0;
                if (end && *end == '\0')
                    picture.color = static_cast<uint32_t>(value);
                else
                    warnings.emplace_back("services: a picture's \"color\" is not #RRGGBB");
            }
            Read(item, "size", picture.size, warnings);
            // An out-of-range size returns to the default and is not clamped: 5000 becomes 64, not
            // 4096.
            if (picture.size < 1 || picture.size > 4096)
                picture.size = 64;
            Read(item, "truncate", picture.truncate, warnings);
            // Zero stands for the whole file, so a negative count cuts nothing.
            if (picture.truncate < 0)
                picture.truncate = 0;
            out.pictures.push_back(picture);
        }
    }
    Read(services, "proximityCode", out.proximityCode, warnings);
    if (services.isMember("speakerWhitelist") && services["speakerWhitelist"].isArray()) {
        for (const Json::Value& item : services["speakerWhitelist"]) {
            if (!item.isObject())
                continue;
            std::map<std::string, std::string> values;
            for (const std::string& key : item.getMemberNames()) {
                // Members that are not strings are dropped silently; an entry with none left still
                // adds an empty map.
                if (item[key].isString())
                    values[key] = item[key].asString();
            }
            out.speakerWhitelist.push_back(values);
        }
    }
    if (services.isMember("script") && services["script"].isArray()) {
        for (const Json::Value& item : services["script"]) {
            if (!item.isObject())
                continue;
            // One record serves every kind of event, so fields a step leaves out keep their
            // defaults. The event name is not checked here, and steps stay in file order.
            SimServicesStep step;
            Read(item, "event", step.event, warnings);
            if (item.isMember("participant") && item["participant"].isObject())
                step.participant = ReadParticipant(item["participant"], warnings);
            Read(item, "userId", step.userId, warnings);
            Read(item, "kind", step.kind, warnings);
            Read(item, "screen", step.screen, warnings);
            Read(item, "action", step.action, warnings);
            Read(item, "flag", step.flag, warnings);
            if (item.isMember("messages"))
                step.messages = ReadMessages(item["messages"], warnings);
            out.script.push_back(step);
        }
    }
}

} // namespace qbt_sdk::sim
