// The simulated service's own state file: what a real room and its service keep across a restart
// of the program and of the room. Credentials (the refresh token, room keys, used pairing codes)
// and the rooms created, and what the controller set through the room: the devices chosen, lock
// passcodes, room names with their calendars and locations, the day's panel calendar and
// check-ins. A running meeting's state is not kept: a restart leaves the meeting.
//
// The file is outside input: every field is read with its type checked, a wrong one is skipped
// with a log line, and a file that cannot be read at all is moved aside, never overwritten.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qbt_sdk::sim {

namespace {

constexpr int kStateVersion = 1;

// The device kinds the state file names, with the list each selects in.
constexpr const char* kDeviceKinds[] = {"microphone", "speaker", "camera"};

void SimStateSkipped(const std::string& field)
{
    QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: state file field \"" << field
                                  << "\" is of the wrong type and is skipped";
}

// The text at key; false (and a log line when present with another type) otherwise.
bool SimStateText(const Json::Value& object, const char* key, std::string& out, const std::string& where)
{
    if (!object.isObject() || !object.isMember(key))
        return false;
    const Json::Value& value = object[key];
    if (!value.isString()) {
        SimStateSkipped(where + key);
        return false;
    }
    out = value.asString();
    return true;
}

// The object or list at key; null (and a log line when present with another type) otherwise.
const Json::Value* SimStateMember(const Json::Value& object, const char* key, bool list)
{
    if (!object.isObject() || !object.isMember(key))
        return nullptr;
    const Json::Value& value = object[key];
    if (list ? !value.isArray() : !value.isObject()) {
        SimStateSkipped(key);
        return nullptr;
    }
    return &value;
}

// The booking fields the panel calendar keeps, by name.
struct SimStateTextField {
    const char* name;
    std::string MeetingItem::*field;
};
constexpr SimStateTextField kBookingTexts[] = {
    {"topic", &MeetingItem::topic},
    {"meetingNumber", &MeetingItem::meetingNumber},
    {"organizerName", &MeetingItem::organizerName},
    {"startTime", &MeetingItem::startTime},
    {"endTime", &MeetingItem::endTime},
    {"organizerEmail", &MeetingItem::organizerEmail},
    {"creatorName", &MeetingItem::creatorName},
    {"auxText1", &MeetingItem::auxText1},
    {"auxText2", &MeetingItem::auxText2},
    {"checkInStatus", &MeetingItem::checkInStatus},
    {"roomRole", &MeetingItem::roomRole},
    {"roomName", &MeetingItem::roomName},
    {"recurrenceType", &MeetingItem::recurrenceType},
    {"seriesId", &MeetingItem::seriesId},
    {"auxText4", &MeetingItem::auxText4},
    {"auxText5", &MeetingItem::auxText5},
    {"auxText6", &MeetingItem::auxText6},
};

Json::Value SimStateTextList(const std::vector<std::string>& list)
{
    Json::Value out(Json::arrayValue);
    for (const std::string& text : list)
        out.append(text);
    return out;
}

void SimStateReadTextList(const Json::Value& value, const std::string& where, std::vector<std::string>& out)
{
    if (!value.isArray()) {
        SimStateSkipped(where);
        return;
    }
    for (const Json::Value& item : value) {
        if (item.isString())
            out.push_back(item.asString());
        else
            SimStateSkipped(where + "[]");
    }
}

Json::Value SimStateWriteBooking(const MeetingItem& item)
{
    Json::Value out(Json::objectValue);
    for (const SimStateTextField& text : kBookingTexts)
        out[text.name] = item.*text.field;
    out["private"] = item.isPrivate;
    out["auxFlag"] = item.auxFlag;
    out["reservationType"] = item.reservationType;
    out["permittedActions"] = SimStateTextList(item.permittedActions);
    out["auxList"] = SimStateTextList(item.auxList);
    return out;
}

// A booking of the kept calendar; false when it is not an object.
bool SimStateReadBooking(const Json::Value& in, MeetingItem& item)
{
    if (!in.isObject()) {
        SimStateSkipped("panelCalendar[]");
        return false;
    }
    for (const SimStateTextField& text : kBookingTexts)
        (void)SimStateText(in, text.name, item.*text.field, "panelCalendar[].");
    const auto flag = [&in](const char* key, bool& out) {
        if (!in.isMember(key))
            return;
        if (in[key].isBool())
            out = in[key].asBool();
        else
            SimStateSkipped(JoinText({"panelCalendar[].", key}));
    };
    flag("private", item.isPrivate);
    flag("auxFlag", item.auxFlag);
    if (in.isMember("reservationType")) {
        if (in["reservationType"].isInt())
            item.reservationType = in["reservationType"].asInt();
        else
            SimStateSkipped("panelCalendar[].reservationType");
    }
    if (in.isMember("permittedActions"))
        SimStateReadTextList(in["permittedActions"], "panelCalendar[].permittedActions", item.permittedActions);
    if (in.isMember("auxList"))
        SimStateReadTextList(in["auxList"], "panelCalendar[].auxList", item.auxList);
    return true;
}

bool SimStateForgets(const SimScenario& scenario, const char* part)
{
    return Contains(scenario.forgetKept, part);
}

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

std::string SimRoomService::LocalDay() const
{
    const std::time_t seconds = static_cast<std::time_t>(m_wallClock() / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
    return buffer;
}

bool SimRoomService::MoveStateAside(const char* why)
{
    // The UTC time of this start names the copy; a second copy within the same second gets a count.
    std::string stamp = IsoUtc(m_wallClock());
    for (char& c : stamp)
        if (c == ':')
            c = '-';
    const std::string base = m_statePath + "." + why + "-" + stamp;
    std::string target = base;
    struct stat info {};
    for (int n = 2; ::lstat(target.c_str(), &info) == 0 && n < 100; ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(m_statePath.c_str(), target.c_str()) != 0) {
        QBT_LOG(logging::LOG_ERROR) << "qbt_sdk sim: the state file " << m_statePath << " could not be moved aside ("
                                    << std::strerror(errno)
                                    << "); the simulated service keeps nothing across restarts this run";
        return false;
    }
    m_stateMovedAside = target;
    QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: the state file was moved aside to " << target;
    return true;
}

void SimRoomService::LoadState()
{
    // Opened without waiting: a FIFO in its place is refused (with a log line) and moved aside
    // like any unreadable state, instead of holding the start for good. So is a file far larger
    // than a state grows (kilobytes), which would otherwise be read whole.
    constexpr uint64_t kMaxStateBytes = 8u << 20;
    std::string contents;
    const Bsx::FileRead opened = Bsx::ReadRegularFile(m_statePath, contents, nullptr, 0, kMaxStateBytes);
    if (opened == Bsx::FileRead::Missing)
        return; // the first run: nothing kept yet
    const StateRead read = opened == Bsx::FileRead::Read ? ApplyStateText(contents) : StateRead::Unreadable;
    if (read == StateRead::Applied) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: state read from " << m_statePath;
        return;
    }
    QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: the state file " << m_statePath
                                  << (read == StateRead::OtherVersion ? " is of another version" : " cannot be read")
                                  << ", the simulated service starts with an empty state";
    // Kept as it was, for whoever wants to look at it; a file that cannot be moved is not written over.
    if (!MoveStateAside(read == StateRead::OtherVersion ? "other-version" : "unreadable"))
        m_statePath.clear();
}

SimRoomService::StateRead SimRoomService::ApplyStateText(const std::string& contents)
{
    Json::Value root;
    std::string error;
    // The JSON library throws past its nesting limit; as for scenarios, that is an unreadable text.
    try {
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        if (!reader->parse(contents.data(), contents.data() + contents.size(), &root, &error))
            return StateRead::Unreadable;
    } catch (const std::exception&) {
        return StateRead::Unreadable;
    }
    if (!root.isObject() || !root.isMember("version") || !root["version"].isInt())
        return StateRead::Unreadable;
    if (root["version"].asInt() != kStateVersion)
        return StateRead::OtherVersion;

    // Rooms created in earlier runs come back before their keys are looked up.
    if (const Json::Value* createdRooms = SimStateMember(root, "createdRooms", true)) {
        for (const Json::Value& created : *createdRooms) {
            SimRoom room;
            if (!SimStateText(created, "address", room.address, "createdRooms[].") ||
                !SimStateText(created, "appAddress", room.appAddress, "createdRooms[].")) {
                SimStateSkipped("createdRooms[]");
                continue;
            }
            (void)SimStateText(created, "name", room.name, "createdRooms[].");
            if (room.address.empty() || FindRoomByAddress(room.address) != nullptr)
                continue;
            const int connectedIndex =
                m_connectedRoom ? static_cast<int>(m_connectedRoom - m_scenario.rooms.data()) : -1;
            m_scenario.rooms.push_back(room);
            if (connectedIndex >= 0)
                m_connectedRoom = &m_scenario.rooms[static_cast<std::size_t>(connectedIndex)];
            m_roomKeys.emplace_back();
            m_createdRooms.push_back(room.address);
            std::string account;
            if (SimStateText(created, "account", account, "createdRooms[].") && account == "setup")
                m_setupRooms.push_back(room.address);
        }
    }
    const Json::Value* keys = SimStateMember(root, "roomKeys", false);
    for (std::size_t i = 0; i < m_scenario.rooms.size(); ++i) {
        std::string key;
        if (keys && SimStateText(*keys, m_scenario.rooms[i].appAddress.c_str(), key, "roomKeys.") && !key.empty())
            m_roomKeys[i] = key;
    }
    for (std::string& key : m_roomKeys) {
        if (key.empty())
            key = IssueRoomKey();
    }
    (void)SimStateText(root, "refreshToken", m_refreshToken, "");
    if (root.isMember("usedPairingCodes")) {
        std::vector<std::string> codes;
        SimStateReadTextList(root["usedPairingCodes"], "usedPairingCodes", codes);
        for (const std::string& code : codes)
            if (!Contains(m_usedPairingCodes, code))
                m_usedPairingCodes.push_back(code);
    }

    // What the controller set through the room, unless this scenario starts it afresh.
    if (const Json::Value* rooms = SimStateMember(root, "rooms", false);
        rooms && !SimStateForgets(m_scenario, "rooms")) {
        for (const std::string& address : rooms->getMemberNames()) {
            const Json::Value& entry = (*rooms)[address];
            const int index = FindRoomIndexByAddress(address);
            if (index < 0 || !entry.isObject()) {
                if (!entry.isObject())
                    SimStateSkipped("rooms." + address);
                continue;
            }
            SimRoom* room = &m_scenario.rooms[static_cast<std::size_t>(index)];
            KeptRoom kept;
            if (SimStateText(entry, "name", kept.name, "rooms[].") && !kept.name.empty())
                room->name = kept.name;
            (void)SimStateText(entry, "calendarService", kept.calendarServiceId, "rooms[].");
            if (const Json::Value* calendar = SimStateMember(entry, "calendar", false)) {
                (void)SimStateText(*calendar, "id", kept.calendar.id, "rooms[].calendar.");
                (void)SimStateText(*calendar, "name", kept.calendar.name, "rooms[].calendar.");
                (void)SimStateText(*calendar, "email", kept.calendar.email, "rooms[].calendar.");
            }
            (void)SimStateText(entry, "location", kept.locationId, "rooms[].");
            m_keptRooms[room->address] = kept;
        }
    }
    if (const Json::Value* passcodes = SimStateMember(root, "lockPasscodes", false);
        passcodes && !SimStateForgets(m_scenario, "lockPasscodes")) {
        for (const std::string& address : passcodes->getMemberNames()) {
            std::string passcode;
            const SimRoom* room = FindRoomByAddress(address);
            if (SimStateText(*passcodes, address.c_str(), passcode, "lockPasscodes.") && room && !passcode.empty())
                m_lockPasscodes[room->address] = passcode;
        }
    }
    if (const Json::Value* devices = SimStateMember(root, "devices", false);
        devices && !SimStateForgets(m_scenario, "devices")) {
        for (const char* kind : kDeviceKinds) {
            std::string id;
            if (SimStateText(*devices, kind, id, "devices.") && !id.empty())
                m_keptDevices[kind] = id;
        }
        if (m_deviceOpsLoaded)
            ApplyKeptDevices();
    }
    // The panel's calendar and the check-ins are the day's: another day starts from the scenario.
    std::string day;
    if (SimStateText(root, "day", day, "") && day == LocalDay() && !SimStateForgets(m_scenario, "panel")) {
        if (const Json::Value* calendar = SimStateMember(root, "panelCalendar", true)) {
            std::vector<MeetingItem> bookings;
            for (const Json::Value& entry : *calendar) {
                MeetingItem item;
                if (SimStateReadBooking(entry, item))
                    bookings.push_back(std::move(item));
            }
            m_panelCalendar = std::move(bookings);
            m_panelCalendarBuilt = true;
            m_panelDay = day;
        }
        if (root.isMember("checkedIn"))
            SimStateReadTextList(root["checkedIn"], "checkedIn", m_checkedInTopics);
    }
    return StateRead::Applied;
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
    root["usedPairingCodes"] = SimStateTextList(m_usedPairingCodes);

    Json::Value rooms(Json::objectValue);
    for (const auto& [address, kept] : m_keptRooms) {
        Json::Value entry(Json::objectValue);
        if (!kept.name.empty())
            entry["name"] = kept.name;
        if (!kept.calendarServiceId.empty()) {
            entry["calendarService"] = kept.calendarServiceId;
            Json::Value calendar(Json::objectValue);
            calendar["id"] = kept.calendar.id;
            calendar["name"] = kept.calendar.name;
            calendar["email"] = kept.calendar.email;
            entry["calendar"] = calendar;
        }
        if (!kept.locationId.empty())
            entry["location"] = kept.locationId;
        rooms[address] = entry;
    }
    root["rooms"] = rooms;
    Json::Value passcodes(Json::objectValue);
    for (const auto& [address, passcode] : m_lockPasscodes)
        passcodes[address] = passcode;
    root["lockPasscodes"] = passcodes;
    Json::Value devices(Json::objectValue);
    for (const auto& [kind, id] : m_keptDevices)
        devices[kind] = id;
    root["devices"] = devices;
    root["day"] = m_panelDay.empty() ? LocalDay() : m_panelDay;
    if (m_panelCalendarBuilt) {
        Json::Value calendar(Json::arrayValue);
        for (const MeetingItem& item : m_panelCalendar)
            calendar.append(SimStateWriteBooking(item));
        root["panelCalendar"] = calendar;
    }
    root["checkedIn"] = SimStateTextList(m_checkedInTopics);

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

// ----- What the controller set through the room ------------------------------------------------

std::string SimRoomService::RoomLockPasscode(const std::string& address) const
{
    const SimRoom* room = FindRoomByAddress(address);
    if (room != nullptr) {
        if (const auto it = m_lockPasscodes.find(room->address); it != m_lockPasscodes.end())
            return it->second;
    }
    return {};
}

void SimRoomService::KeepRoomLockPasscode(const std::string& address, const std::string& passcode)
{
    const SimRoom* room = FindRoomByAddress(address);
    if (room == nullptr || passcode.empty())
        return;
    m_lockPasscodes[room->address] = passcode;
    SaveState();
}

} // namespace qbt_sdk::sim
