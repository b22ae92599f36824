// The simulated room's answers for the settings home page: its CEC and phone flags, the call-out
// text its phone row needs, and a room renamed on the service while it runs.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimScenario.h"

#include "bsx/Logging.h"

#include <json/json.h>

namespace qbt_sdk::sim {

namespace {

// The web-settings field that carries the room's name.
constexpr std::size_t kWebSettingsFieldRoomName = 1;

} // namespace

void ReadSettingsHomeScenario(const Json::Value& root, SimScenario& scenario, std::vector<std::string>& warnings)
{
    if (!root.isMember("settingsHome"))
        return;
    const Json::Value& section = root["settingsHome"];
    if (!section.isObject()) {
        warnings.emplace_back("\"settingsHome\" is not an object");
        return;
    }
    SimSettingsHomeScenario& out = scenario.settingsHome;
    out.present = true;
    if (section.isMember("capabilities")) {
        const Json::Value& flags = section["capabilities"];
        if (!flags.isArray()) {
            warnings.emplace_back("settingsHome: \"capabilities\" is not an array");
        } else {
            for (const Json::Value& flag : flags) {
                if (flag.isInt() && flag.asInt() >= 0 &&
                    flag.asInt() < static_cast<int>(kMeetingCapabilityEventBytes)) {
                    out.capabilities.push_back(flag.asInt());
                    scenario.roomCapabilities.push_back(flag.asInt());
                } else {
                    warnings.emplace_back("settingsHome: a capability is not a flag number");
                }
            }
        }
    }
    ReadString(section, "callOutText", out.callOutText, warnings);
    if (scenario.hasSipService && !out.callOutText.empty()) {
        SipServiceDetail& detail = scenario.sipService.callOutDetail;
        if (detail.callOutText.empty())
            detail.callOutText = out.callOutText;
    }
    if (section.isMember("renamedRoom")) {
        const Json::Value& rename = section["renamedRoom"];
        if (!rename.isObject()) {
            warnings.emplace_back("settingsHome: \"renamedRoom\" is not an object");
        } else {
            ReadString(rename, "name", out.renamedRoom, warnings);
            ReadInt(rename, "afterSeconds", out.renameAfterSeconds, warnings);
        }
    }
}

void SimRoomService::QueueSettingsHomeAfterConnect()
{
    const SimSettingsHomeScenario& home = m_scenario.settingsHome;
    m_renameDueMs = -1;
    if (!home.present)
        return;
    if (!home.renamedRoom.empty() && home.renameAfterSeconds >= 0)
        m_renameDueMs = m_wallClock() + int64_t{home.renameAfterSeconds} * 1000;
}

void SimRoomService::QueueDueSettingsHomeEvents()
{
    if (m_renameDueMs < 0 || m_wallClock() < m_renameDueMs)
        return;
    m_renameDueMs = -1;
    const int index = m_connectedRoom ? FindRoomIndexByAddress(m_connectedRoom->address) : -1;
    if (index < 0)
        return;
    // The room keeps its new name, across a restart too.
    SimRoom& room = m_scenario.rooms[static_cast<std::size_t>(index)];
    room.name = m_scenario.settingsHome.renamedRoom;
    m_keptRooms[room.address].name = room.name;
    SaveState();
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the room is renamed to " << room.name;
    // The service pushes the new name alone in the web settings: nothing else of the sign-in
    // record (the panel switch, the calendar) changes with it.
    WebSettingsSwitches switches{};
    WebSettingsInfo settings;
    settings.roomName = room.name;
    settings.present[kWebSettingsFieldRoomName] = true;
    QueueApp("onUpdatedWebSettingsNotification",
             [switches, settings](IQBTAppEvent& sink) { sink.onUpdatedWebSettingsNotification(&switches, &settings); });
}

} // namespace qbt_sdk::sim
