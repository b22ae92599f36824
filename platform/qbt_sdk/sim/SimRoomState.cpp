// The simulated service's own state file: the refresh token it accepts, the room keys it issued,
// the rooms created and the pairing codes used, so that a restart of the program and of the
// simulated room signs back in as a real service would.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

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

// Creates every missing folder of the path (owner only); true when the last one exists.
bool MakeFolders(const std::string& folder)
{
    std::string partial;
    std::size_t from = 0;
    while (from <= folder.size()) {
        const std::size_t slash = folder.find('/', from);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        partial = folder.substr(0, end);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes the whole text to a file beside the path, then renames it over the path, so a crash
// leaves the old state or the new one. Owner read and write only: the file holds secrets.
bool WriteAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        (void)::unlink(temporary.c_str());
    return ok;
}

} // namespace

std::string SimRoomService::DefaultStatePath()
{
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return base + "/qbt-sim/room-state.json";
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
    if (!MakeFolders(folder) || !WriteAtomically(m_statePath, text)) {
        // The tokens stay valid for this run; only a restart would not know them.
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: the state file " << m_statePath
                                      << " could not be written: " << std::strerror(errno);
    }
}

} // namespace qbt_sdk::sim
