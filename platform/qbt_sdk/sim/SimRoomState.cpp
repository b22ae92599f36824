// The simulated service's own state file: the refresh token it accepts, the room keys it issued,
// the rooms created and the pairing codes used, so that a restart of the program and of the
// simulated room signs back in as a real service would.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qbt_sdk::sim {

namespace {

constexpr int kStateVersion = 1;

} // namespace

std::string SimRoomService::DefaultStatePath()
{
    const std::wstring base = Bsx::CFileName::GetSpecialDirectory(Bsx::kSpecialFolderLocalAppData);
    if (base.empty())
        return {};
    return Bsx::WideToUtf8(base) + "/qbt-sim/room-state.json";
}

void SimRoomService::UseStateFile(std::string path)
{
    m_statePath = std::move(path);
    if (m_statePath.empty())
        return;
    LoadState();
    SaveState(); // the room keys of this run are kept from the start
}

void SimRoomService::LoadState()
{
    std::ifstream in(m_statePath, std::ios::binary);
    if (!in)
        return; // the first run: nothing kept yet
    std::ostringstream text;
    text << in.rdbuf();
    const std::string contents = text.str();

    Json::Value root;
    std::string error;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const bool parsed = reader->parse(contents.data(), contents.data() + contents.size(), &root, &error);
    if (!parsed || !root.isObject() || !root["version"].isInt() || root["version"].asInt() != kStateVersion) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: the state file " << m_statePath
                                      << " cannot be read, the simulated service starts with an empty state";
        return;
    }

    // Rooms created in earlier runs come back before their keys are looked up.
    for (const Json::Value& created : root["createdRooms"]) {
        if (!created.isObject() || !created["address"].isString() || !created["appAddress"].isString())
            continue;
        SimRoom room;
        room.name = created["name"].asString();
        room.address = created["address"].asString();
        room.appAddress = created["appAddress"].asString();
        if (room.address.empty() || FindRoomByAddress(room.address) != nullptr)
            continue;
        m_scenario.rooms.push_back(room);
        m_roomKeys.emplace_back();
        m_createdRooms.push_back(room.address);
        if (created["account"].isString() && created["account"].asString() == "setup")
            m_setupRooms.push_back(room.address);
    }
    const Json::Value& keys = root["roomKeys"];
    for (std::size_t i = 0; i < m_scenario.rooms.size(); ++i) {
        const Json::Value& key = keys.isObject() ? keys[m_scenario.rooms[i].appAddress] : Json::Value();
        if (key.isString() && !key.asString().empty())
            m_roomKeys[i] = key.asString();
    }
    for (std::size_t i = 0; i < m_roomKeys.size(); ++i) {
        if (m_roomKeys[i].empty())
            m_roomKeys[i] = IssueRoomKey();
    }
    if (root["refreshToken"].isString())
        m_refreshToken = root["refreshToken"].asString();
    for (const Json::Value& code : root["usedPairingCodes"]) {
        if (code.isString() && !Contains(m_usedPairingCodes, code.asString()))
            m_usedPairingCodes.push_back(code.asString());
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: state read from " << m_statePath;
}

void SimRoomService::SaveState() const
{
    if (m_statePath.empty())
        return;
    Json::Value root(Json::objectValue);
    root["version"] = kStateVersion;
    root["refreshToken"] = m_refreshToken;
    Json::Value keys(Json::objectValue);
    for (std::size_t i = 0; i < m_scenario.rooms.size() && i < m_roomKeys.size(); ++i)
        keys[m_scenario.rooms[i].appAddress] = m_roomKeys[i];
    root["roomKeys"] = keys;
    Json::Value created(Json::arrayValue);
    for (const std::string& address : m_createdRooms) {
        if (const SimRoom* room = FindRoomByAddress(address)) {
            Json::Value entry(Json::objectValue);
            entry["name"] = room->name;
            entry["address"] = room->address;
            entry["appAddress"] = room->appAddress;
            if (IsSetupRoom(address))
                entry["account"] = "setup";
            created.append(entry);
        }
    }
    root["createdRooms"] = created;
    Json::Value codes(Json::arrayValue);
    for (const std::string& code : m_usedPairingCodes)
        codes.append(code);
    root["usedPairingCodes"] = codes;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    const std::string text = Json::writeString(builder, root) + "\n";
    const std::size_t slash = m_statePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_statePath.substr(0, slash);
    if (!Bsx::CFileName::CreateDirectories(Bsx::Utf8ToWide(folder)) ||
        !Bsx::ReplaceFileAtomically(m_statePath, text, 0600)) {
        // The tokens stay valid for this run; only a restart would not know them.
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: the state file " << m_statePath
                                      << " could not be written: " << std::strerror(errno);
    }
}

} // namespace qbt_sdk::sim
