#include "qbt_sdk/sim/SimScenario.h"

#include "bsx/Logging.h"

#include <json/json.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace qbt_sdk::sim {

namespace {

void ReadString(const Json::Value& object, const char* key, std::string& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isString()) {
        warnings.push_back(std::string("\"") + key + "\" is not a text");
        return;
    }
    out = value.asString();
}

void ReadInt(const Json::Value& object, const char* key, int& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isInt()) {
        warnings.push_back(std::string("\"") + key + "\" is not a whole number");
        return;
    }
    out = value.asInt();
}

void ReadBool(const Json::Value& object, const char* key, bool& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isBool()) {
        warnings.push_back(std::string("\"") + key + "\" is not true or false");
        return;
    }
    out = value.asBool();
}

std::string ProgramFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
    std::ifstream file(path);
    return file.good();
}

} // namespace

bool SimScenario::Parse(const std::string& json, SimScenario& out, std::string& error,
                        std::vector<std::string>& warnings)
{
    Json::Value root;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &error)) {
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!root.isObject()) {
        error = "the scenario is not a JSON object";
        return false;
    }

    SimScenario scenario;
    if (root.isMember("account")) {
        const Json::Value& account = root["account"];
        if (account.isObject()) {
            ReadString(account, "email", scenario.accountEmail, warnings);
            ReadString(account, "password", scenario.accountPassword, warnings);
        } else {
            warnings.emplace_back("\"account\" is not an object");
        }
    }
    ReadBool(root, "controllerOnly", scenario.controllerOnly, warnings);
    ReadBool(root, "panelOnly", scenario.panelOnly, warnings);
    int period = scenario.stateTimerPeriod;
    ReadInt(root, "stateTimerPeriod", period, warnings);
    scenario.stateTimerPeriod = period;
    ReadString(root, "version", scenario.version, warnings);
    ReadString(root, "displayVersion", scenario.displayVersion, warnings);
    ReadString(root, "webServer", scenario.webServer, warnings);
    ReadInt(root, "eventsPerPump", scenario.eventsPerPump, warnings);
    if (scenario.eventsPerPump < 1) {
        warnings.emplace_back("\"eventsPerPump\" below 1; 1 is used");
        scenario.eventsPerPump = 1;
    }

    // ----- Scenario data by family
    // login

    // meeting

    // calls

    // devices

    // hosted
    ReadBool(root, "certificateFailure", scenario.certificateFailure, warnings);
    ReadString(root, "certificateSite", scenario.certificateSite, warnings);
    ReadString(root, "lockPasscode", scenario.lockPasscode, warnings);
    if (root.isMember("hostedEvents")) {
        const Json::Value& events = root["hostedEvents"];
        if (events.isArray()) {
            for (const Json::Value& item : events) {
                if (item.isString())
                    scenario.hostedEvents.push_back(item.asString());
                else
                    warnings.emplace_back("a hosted event is not a text");
            }
        } else {
            warnings.emplace_back("\"hostedEvents\" is not an array");
        }
    }

    // services

    if (root.isMember("rooms")) {
        const Json::Value& rooms = root["rooms"];
        if (rooms.isArray()) {
            scenario.rooms.clear();
            for (const Json::Value& item : rooms) {
                if (!item.isObject()) {
                    warnings.emplace_back("a room is not an object");
                    continue;
                }
                SimRoom room;
                ReadString(item, "name", room.name, warnings);
                ReadString(item, "address", room.address, warnings);
                ReadString(item, "text", room.text, warnings);
                ReadString(item, "appAddress", room.appAddress, warnings);
                ReadString(item, "version", room.version, warnings);
                ReadString(item, "presenceVersion", room.presenceVersion, warnings);
                scenario.rooms.push_back(room);
            }
        } else {
            warnings.emplace_back("\"rooms\" is not a list");
        }
    }

    if (root.isMember("meetings")) {
        const Json::Value& meetings = root["meetings"];
        if (meetings.isArray()) {
            for (const Json::Value& item : meetings) {
                if (!item.isObject()) {
                    warnings.emplace_back("a meeting is not an object");
                    continue;
                }
                SimMeeting meeting;
                ReadString(item, "topic", meeting.topic, warnings);
                ReadString(item, "meetingNumber", meeting.meetingNumber, warnings);
                ReadString(item, "organizerName", meeting.organizerName, warnings);
                ReadString(item, "organizerEmail", meeting.organizerEmail, warnings);
                ReadInt(item, "startOffsetMinutes", meeting.startOffsetMinutes, warnings);
                ReadInt(item, "durationMinutes", meeting.durationMinutes, warnings);
                ReadBool(item, "private", meeting.isPrivate, warnings);
                if (meeting.durationMinutes < 0) {
                    warnings.emplace_back("a meeting's \"durationMinutes\" is negative; 0 is used");
                    meeting.durationMinutes = 0;
                }
                scenario.meetings.push_back(meeting);
            }
        } else {
            warnings.emplace_back("\"meetings\" is not a list");
        }
    }

    out = std::move(scenario);
    return true;
}

SimScenario SimScenario::LoadFromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: scenario file " << path
                                      << " cannot be read, built-in defaults are used";
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();

    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    if (!Parse(text.str(), scenario, error, warnings)) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: scenario file " << path << " is malformed (" << error
                                      << "), built-in defaults are used";
        return {};
    }
    for (const std::string& warning : warnings) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: scenario " << path << ": " << warning;
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: scenario " << path << " read, rooms = " << scenario.rooms.size()
                               << ", meetings = " << scenario.meetings.size();
    return scenario;
}

std::string SimScenario::DefaultPath()
{
    if (const char* named = std::getenv("QBT_SIM_SCENARIO"); named != nullptr && *named != '\0') {
        return named;
    }
    const std::string relative = "/sim/default.json";
    if (const char* resources = std::getenv("QBT_RESOURCES_DIR"); resources != nullptr && *resources != '\0') {
        return resources + relative;
    }
    const std::string folder = ProgramFolder();
    const std::string beside = folder + "/resources" + relative;
    if (FileExists(beside)) {
        return beside;
    }
    return folder + "/../share/qbt_controller/resources" + relative;
}

} // namespace qbt_sdk::sim
