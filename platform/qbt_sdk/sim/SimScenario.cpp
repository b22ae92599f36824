/*
 * Turns a JSON scenario into the SimScenario that the simulated SDK runs from, and works out which
 * file to read it from. DefaultPath picks a path, LoadFromFile reads and logs, and Parse converts
 * the text with one reader per family of keys. Those readers share a single list of warnings: a
 * bad entry is reported or skipped and reading goes on, while malformed JSON or a root that is no
 * object fails the parse as a whole. Order matters inside Parse, because later steps add to or
 * override what earlier ones stored.
 */
#include "qbt_sdk/sim/SimScenario.h"

#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimJson.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace qbt_sdk::sim {

namespace {

// Folder of the running executable, without a trailing slash, found through the Linux /proc link.
// A program at /opt/app/bin/prog gives /opt/app/bin. An empty result means that the link could not
// be read, or that the program sits directly in the root folder.
std::string ProgramFolder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the returned length is what bounds the string built
    // below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A regular file only: a FIFO there would hold the start for good.
bool FileExists(const std::string& path)
{
    // stat follows symbolic links, so a link that leads to a regular file counts as one; a missing
    // path or a folder gives false.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A list of whole numbers or of texts; entries of another type are left out with a warning.
template <class T>
void ReadList(const Json::Value& object, const char* key, std::vector<T>& out, std::vector<std::string>& warnings)
{
    // An absent key is no error: the list keeps what it held, and no warning is added. Entries
    // that are found are appended, not put in place of the old ones.
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& list = object[key];
    if (!list.isArray()) {
        warnings.push_back(std::string("\"") + key + "\" is not a list");
        return;
    }
    for (const Json::Value& item : list) {
        // The type test is settled at compile time, so a list of numbers never instantiates the
        // text branch. A matching entry leaves through continue; whatever reaches the end of the
        // loop body is of the wrong type.
        if constexpr (std::is_same_v<T, std::string>) {
            if (item.isString()) {
                out.push_back(item.asString());
                continue;
            }
        } else {
            // JsonCpp's isInt also tests the range: 3000000000 does not fit an int and ends in the
            // warning, where asInt would have thrown.
            if (item.isInt()) {
                out.push_back(static_cast<T>(item.asInt()));
                continue;
            }
        }
        warnings.push_back(std::string("an entry of \"") + key + "\" has the wrong type");
    }
}

// Location trees are read to this depth; deeper branches are dropped with a warning.
constexpr int kMaxLocationDepth = 16;

// Fills one node and then calls itself for its children, so the tree is built depth first and
// keeps the order of the JSON list. The item must be a JSON object, since isMember does not accept
// a text, number or list; both callers test that first.
void ReadLocation(const Json::Value& item, LocationNode& node, int depth, std::vector<std::string>& warnings)
{
    int value = 0;
    // ReadInt fills a plain int, which is then assigned to the field, so the two types need not
    // match. The local starts at 0, and that 0 replaces the node's own default if nothing is read.
    ReadInt(item, "value", value, warnings);
    node.value = value;
    ReadBool(item, "selectable", node.selectable, warnings);
    ReadString(item, "id", node.id, warnings);
    ReadString(item, "name", node.text1, warnings);
    ReadString(item, "text", node.text2, warnings);
    if (!item.isMember("children")) {
        return;
    }
    const Json::Value& children = item["children"];
    if (!children.isArray()) {
        warnings.emplace_back("a location's \"children\" is not a list");
        return;
    }
    // The test comes after the node's own fields are read, so a node at the limit is kept and only
    // its children are dropped. With the root at depth 0 and a limit of 16, nodes at depths 0 to
    // 16 survive, which makes 17 levels. This also bounds the recursion.
    if (depth >= kMaxLocationDepth) {
        warnings.emplace_back("the location tree is too deep; its deepest branches are left out");
        return;
    }
    for (const Json::Value& child : children) {
        if (!child.isObject()) {
            warnings.emplace_back("a location is not an object");
            continue;
        }
        LocationNode childNode;
        ReadLocation(child, childNode, depth + 1, warnings);
        // The finished subtree is moved, since copying it at every level on the way up would copy
        // the deepest nodes many times over.
        node.children.push_back(std::move(childNode));
    }
}

} // namespace

// Reads the calendars and the location tree from keys directly inside the given object, which must
// be a JSON object. Calendars are appended to the caller's list, and the locations are written
// into the caller's root node. It stands outside the unnamed namespace, so it can be linked from
// other source files, unlike the helpers around it.
void ReadSetupChoices(const Json::Value& object, std::vector<CalendarServiceInfo>& calendars, LocationNode& locations,
                      std::vector<std::string>& warnings)
{
    if (object.isMember("calendars")) {
        const Json::Value& list = object["calendars"];
        if (list.isArray()) {
            for (const Json::Value& item : list) {
                if (!item.isObject()) {
                    warnings.emplace_back("a calendar is not an object");
                    continue;
                }
                CalendarServiceInfo service;
                ReadString(item, "id", service.serviceId, warnings);
                ReadString(item, "name", service.name, warnings);
                ReadString(item, "type", service.serviceType, warnings);
                ReadString(item, "text", service.text3, warnings);
                // A wrong "resources" value costs only the resources: the calendar itself is still
                // added, with an empty text for any field that stays unread if that is its
                // default.
                if (item.isMember("resources") && item["resources"].isArray()) {
                    for (const Json::Value& r : item["resources"]) {
                        if (!r.isObject()) {
                            warnings.emplace_back("a calendar resource is not an object");
                            continue;
                        }
                        CalendarResourceInfo resource;
                        ReadString(r, "email", resource.email, warnings);
                        ReadString(r, "name", resource.name, warnings);
                        ReadString(r, "id", resource.id, warnings);
                        service.resources.push_back(resource);
                    }
                } else if (item.isMember("resources")) {
                    warnings.emplace_back("a calendar's \"resources\" is not a list");
                }
                calendars.push_back(std::move(service));
            }
        } else {
            warnings.emplace_back("\"calendars\" is not a list");
        }
    }
    // "locations" is a single root object whose branches hang under "children", not a list, so
    // reading starts at depth 0 with the caller's node.
    if (object.isMember("locations")) {
        if (object["locations"].isObject())
            ReadLocation(object["locations"], locations, 0, warnings);
        else
            warnings.emplace_back("\"locations\" is not an object");
    }
}

namespace {

// Fills the login part of the scenario from the "login" object. The caller must have checked that
// it is an object, because isMember is called on it directly.
void ReadLoginScenario(const Json::Value& login, SimScenario::Login& out, std::vector<std::string>& warnings)
{
    ReadList(login, "signInResults", out.signInResults, warnings);
    if (login.isMember("pairingCodes")) {
        const Json::Value& codes = login["pairingCodes"];
        if (codes.isArray()) {
            for (const Json::Value& item : codes) {
                // Two spellings are accepted: "1234" sets only the code and leaves the room at its
                // default, while {"code": "1234", "room": 2} sets both. The entry is made anew on
                // each pass, so a room number cannot carry over to the next code.
                SimScenario::PairingCode code;
                if (item.isString()) {
                    code.code = item.asString();
                } else if (item.isObject()) {
                    ReadString(item, "code", code.code, warnings);
                    ReadInt(item, "room", code.room, warnings);
                } else {
                    warnings.emplace_back("a pairing code is neither a text nor an object");
                    // Skips the push below, so an entry of another type adds no blank pairing
                    // code.
                    continue;
                }
                out.pairingCodes.push_back(code);
            }
        } else {
            warnings.emplace_back("\"pairingCodes\" is not a list");
        }
    }
    ReadList(login, "expiredPairingCodes", out.expiredPairingCodes, warnings);
    ReadList(login, "usedPairingCodes", out.usedPairingCodes, warnings);
    ReadInt(login, "wrongPairingResult", out.wrongPairingResult, warnings);
    ReadInt(login, "expiredPairingResult", out.expiredPairingResult, warnings);
    ReadInt(login, "usedPairingResult", out.usedPairingResult, warnings);
    ReadString(login, "roomLockPasscode", out.roomLockPasscode, warnings);
    ReadInt(login, "connectFailures", out.connectFailures, warnings);
    ReadList(login, "pushCloseCodes", out.pushCloseCodes, warnings);
    ReadBool(login, "domainLoginMode", out.domainLoginMode, warnings);
    // Calendars and locations are keys of "login" itself, next to the pairing codes, so the same
    // object is passed on.
    ReadSetupChoices(login, out.calendars, out.locations, warnings);
}

// ----- calls

std::vector<std::string> ReadTexts(const Json::Value& object, const char* key, std::vector<std::string>& warnings)
{
    // Starts from an empty list, so a caller that assigns the result replaces its old list, even
    // when the key is absent. ReadList on its own would append instead.
    std::vector<std::string> out;
    ReadList(object, key, out, warnings);
    return out;
}

// Indices listed under the key (for presence marks and switches), each below the limit.
std::vector<std::size_t> ReadIndices(const Json::Value& object, const char* key, std::size_t limit,
                                     std::vector<std::string>& warnings)
{
    std::vector<std::size_t> out;
    if (!object.isMember(key))
        return out;
    if (!object[key].isArray()) {
        warnings.push_back(std::string("\"") + key + "\" is not a list");
        return out;
    }
    for (const Json::Value& item : object[key]) {
        // The order of the tests matters: asInt throws on a text, so isInt must come first, and
        // the sign is checked before the cast to an unsigned type. With a limit of 4, entries 0 to
        // 3 are kept while 4 and -1 give a warning. Repeated indices are kept as they come.
        if (item.isInt() && item.asInt() >= 0 && static_cast<std::size_t>(item.asInt()) < limit)
            out.push_back(static_cast<std::size_t>(item.asInt()));
        else
            warnings.push_back(std::string("an entry of \"") + key + "\" is out of range");
    }
    return out;
}

// Builds one push from one entry of "webSettings", which the caller has found to be an object.
// Values, presence marks and switches are three separate inputs: giving a value such as "roomName"
// does not mark its field as present.
SimScenario::WebSettingsPush ReadWebSettingsPush(const Json::Value& item, std::vector<std::string>& warnings)
{
    SimScenario::WebSettingsPush push;
    WebSettingsInfo& w = push.settings;
    ReadString(item, "secondaryRoomName", w.secondaryRoomName, warnings);
    ReadString(item, "roomName", w.roomName, warnings);
    ReadString(item, "defaultCountryId", w.defaultCountryId, warnings);
    ReadString(item, "sharingKey", w.sharingKey, warnings);
    // One int serves several fields in turn. It is loaded with the field's current value before
    // each read, so the default survives when ReadInt leaves the int alone. Leaving out a reload
    // would carry the previous field's number into the next one.
    int value = w.stateTimerPeriod;
    ReadInt(item, "stateTimerPeriod", value, warnings);
    w.stateTimerPeriod = value;
    ReadBool(item, "checkIn", w.qbcheckInStatus, warnings);
    value = w.qbtimeForPriorCheckIn;
    ReadInt(item, "checkInBeforeSeconds", value, warnings);
    w.qbtimeForPriorCheckIn = value;
    value = w.timeForCheckInAfterStart;
    ReadInt(item, "checkInAfterSeconds", value, warnings);
    w.timeForCheckInAfterStart = value;
    // The schedule window starts from zeros and not from the struct's own values, so whatever the
    // JSON does not set ends up as 0.
    int start = 0;
    int end = 0;
    int flags = 0;
    ReadInt(item, "scheduleWindowStartMs", start, warnings);
    ReadInt(item, "scheduleWindowEndMs", end, warnings);
    ReadInt(item, "scheduleWindowFlags", flags, warnings);
    value = 0;
    ReadInt(item, "scheduleWindowWeekdays", value, warnings);
    w.scheduleWindowStart = start;
    w.scheduleWindowEnd = end;
    w.scheduleWindowFlags = flags;
    w.scheduleWindowWeekdays = value;
    if (item.isMember("callInNumbers") && item["callInNumbers"].isArray()) {
        for (const Json::Value& entry : item["callInNumbers"]) {
            CallInNumber number;
            // Entries that are not objects are passed over without a warning, as is a
            // "callInNumbers" value that is not a list.
            if (entry.isObject()) {
                ReadString(entry, "country", number.text0, warnings);
                ReadString(entry, "city", number.text1, warnings);
                ReadString(entry, "number", number.number, warnings);
                w.phoneEntryList.push_back(number);
            }
        }
    }
    // The limit handed to ReadIndices is the only bound applied before the subscript, so it must
    // not exceed the size of the container that is indexed. The same holds for the switches. An
    // index listed twice merely sets the same mark again.
    for (std::size_t field : ReadIndices(item, "present", kWebSettingsFieldCount, warnings))
        w.present[field] = true;
    for (std::size_t index : ReadIndices(item, "switches", kWebSettingsSwitchBytes, warnings))
        push.switches[index] = 1;
    return push;
}

// Fills the call-related fields of the scenario, which lie directly in it and not in a struct of
// their own. The argument must be a JSON object; Parse checks this before the call.
void ReadCalls(const Json::Value& calls, SimScenario& scenario, std::vector<std::string>& warnings)
{
    if (calls.isMember("failingNumbers") && calls["failingNumbers"].isArray()) {
        for (const Json::Value& item : calls["failingNumbers"]) {
            SimScenario::CallOutFailure failure;
            if (!item.isObject()) {
                warnings.emplace_back("a failing number is not an object");
                continue;
            }
            ReadString(item, "number", failure.number, warnings);
            int status = failure.status;
            ReadInt(item, "status", status, warnings);
            failure.status = status;
            scenario.failingNumbers.push_back(failure);
        }
    }
    // These four lists are assigned, not extended, so an absent key leaves them empty whatever
    // they held before.
    scenario.failingSipNumbers = ReadTexts(calls, "failingSipNumbers", warnings);
    scenario.failedJoins = ReadTexts(calls, "failedJoins", warnings);
    scenario.hostRequests = ReadTexts(calls, "hostRequests", warnings);
    scenario.failingRoomSystems = ReadTexts(calls, "failingRoomSystems", warnings);
    ReadBool(calls, "failCallOutMeetingStart", scenario.failCallOutMeetingStart, warnings);
    ReadBool(calls, "refuseCallOutMeeting", scenario.refuseCallOutMeeting, warnings);
    ReadBool(calls, "disableCallHistory", scenario.disableCallHistory, warnings);
    int value = scenario.meetingParticipants;
    ReadInt(calls, "meetingParticipants", value, warnings);
    // At least one participant is kept: 0 or -3 silently becomes 1, and 5 stays 5.
    scenario.meetingParticipants = value < 1 ? 1 : value;
    ReadString(calls, "hostKey", scenario.hostKey, warnings);
    value = scenario.reserveResult;
    ReadInt(calls, "reserveResult", value, warnings);
    scenario.reserveResult = value;
    value = scenario.releaseResult;
    ReadInt(calls, "releaseResult", value, warnings);
    scenario.releaseResult = value;
    if (calls.isMember("webSettings") && calls["webSettings"].isArray()) {
        for (const Json::Value& item : calls["webSettings"]) {
            if (item.isObject())
                scenario.webSettingsPushes.push_back(ReadWebSettingsPush(item, warnings));
            else
                warnings.emplace_back("a web-settings push is not an object");
        }
    }
    if (calls.isMember("sipService") && calls["sipService"].isObject()) {
        const Json::Value& sip = calls["sipService"];
        SipServiceInfo& service = scenario.sipService;
        // The presence of the object is what counts: an empty "sipService": {} sets this flag too
        // and leaves the service at its defaults.
        scenario.hasSipService = true;
        value = service.serviceType;
        ReadInt(sip, "serviceType", value, warnings);
        service.serviceType = value;
        ReadString(sip, "server", service.serviceText1, warnings);
        ReadBool(sip, "callOutEnabled", service.callOutEnabled, warnings);
        ReadString(sip, "callOutText", service.callOutDetail.callOutText, warnings);
        // The JSON holds plain texts, so the same number fills both fields of the CallOutInfo.
        for (const std::string& number : ReadTexts(sip, "callOutNumbers", warnings))
            service.callOutDetail.callOutList.push_back(CallOutInfo{number, number});
        // The room's own SIP number, and why a registration failed.
        ReadString(sip, "number", service.text, warnings);
        ReadString(sip, "failureText", service.serviceText0, warnings);
        value = service.value;
        ReadInt(sip, "failureCode", value, warnings);
        service.value = value;
    }
    // Stores the indices themselves, not flags, and does not look for duplicates: [3, 3] yields
    // two entries. Parse may add further indices to this list later.
    for (std::size_t index : ReadIndices(calls, "capabilities", kMeetingCapabilityEventBytes, warnings))
        scenario.roomCapabilities.push_back(static_cast<int32_t>(index));
}

} // namespace

// Returns false, with the reason in error, only when the text is not valid JSON or its root is not
// an object. Problems with single keys are appended to warnings and still give true. On failure
// the caller's scenario is left as it was.
bool SimScenario::Parse(const std::string& json, SimScenario& out, std::string& error,
                        std::vector<std::string>& warnings)
{
    Json::Value root;
    // JsonCpp reports ordinary syntax errors through the return value but throws on others, such
    // as nesting beyond its stack limit. Both ways end in false with a message. The try block
    // covers the parse alone, so the readers further down must test a value's type before they use
    // it.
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
    // Valid JSON may also be a list or a bare number, on which the isMember calls below would
    // throw.
    if (!root.isObject()) {
        error = "the scenario is not a JSON object";
        return false;
    }

    // Work is done on a local scenario that begins with the built-in defaults, so keys left out of
    // the file do not inherit what the caller's object held.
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
    ReadBool(root, "dayWithinToday", scenario.dayWithinToday, warnings);
    // Corrected here, so that the stored count is at least 1; 0 and -5 both become 1.
    if (scenario.eventsPerPump < 1) {
        warnings.emplace_back("\"eventsPerPump\" below 1; 1 is used");
        scenario.eventsPerPump = 1;
    }

    // ----- Scenario data by family
    // login
    if (root.isMember("login")) {
        if (root["login"].isObject())
            ReadLoginScenario(root["login"], scenario.login, warnings);
        else
            warnings.emplace_back("\"login\" is not an object");
    }

    // meeting
    if (root.isMember("meeting")) {
        const Json::Value& meeting = root["meeting"];
        if (meeting.isObject()) {
            ReadString(meeting, "personalMeetingNumber", scenario.personalMeetingNumber, warnings);
            // The flag is turned into its text form first, so the default order passes through the
            // same check and conversion as one from the file.
            std::string exitOrder = scenario.exitStatusFirst ? "statusFirst" : "exitedFirst";
            ReadString(meeting, "exitOrder", exitOrder, warnings);
            if (exitOrder != "statusFirst" && exitOrder != "exitedFirst")
                warnings.emplace_back(
                    "\"meeting.exitOrder\" is neither statusFirst nor exitedFirst; statusFirst is used");
            // Only the exact text "exitedFirst" clears the flag. A misspelt "exitfirst" gets the
            // warning above and then counts as statusFirst, whatever the default was.
            scenario.exitStatusFirst = exitOrder != "exitedFirst";
            ReadBool(meeting, "locked", scenario.meetingLocked, warnings);
            ReadBool(meeting, "recording", scenario.meetingRecording, warnings);
            int ownUserId = scenario.ownUserId;
            ReadInt(meeting, "ownUserId", ownUserId, warnings);
            scenario.ownUserId = ownUserId;
            ReadBool(meeting, "roomReportDuringMeeting", scenario.roomReportDuringMeeting, warnings);
            ReadBool(meeting, "recordingAllowed", scenario.recordingAllowed, warnings);
            int recordingEmailResult = scenario.recordingEmailResult;
            ReadInt(meeting, "recordingEmailResult", recordingEmailResult, warnings);
            scenario.recordingEmailResult = recordingEmailResult;
            int recordingEmailNotice = scenario.recordingEmailNotice;
            ReadInt(meeting, "recordingEmailNotice", recordingEmailNotice, warnings);
            scenario.recordingEmailNotice = recordingEmailNotice;
            int galleryPages = scenario.galleryPages;
            ReadInt(meeting, "galleryPages", galleryPages, warnings);
            // Like the participant count, this is raised to 1 without a warning.
            scenario.galleryPages = galleryPages < 1 ? 1 : galleryPages;
            if (meeting.isMember("joinable")) {
                const Json::Value& joinable = meeting["joinable"];
                if (joinable.isArray()) {
                    for (const Json::Value& item : joinable) {
                        if (!item.isObject()) {
                            warnings.emplace_back("a joinable meeting is not an object");
                            continue;
                        }
                        SimJoinableMeeting entry;
                        ReadString(item, "meetingNumber", entry.meetingNumber, warnings);
                        ReadString(item, "topic", entry.topic, warnings);
                        ReadString(item, "password", entry.password, warnings);
                        ReadBool(item, "waitingRoom", entry.waitingRoom, warnings);
                        ReadBool(item, "viewOnlyWebinar", entry.viewOnlyWebinar, warnings);
                        ReadInt(item, "admitAfterSeconds", entry.admitAfterSeconds, warnings);
                        ReadBool(item, "recordingAsksForAddress", entry.recordingAsksForAddress, warnings);
                        // The number is the one field an entry cannot do without; an entry lacking
                        // it is dropped after the warning, and the rest of the list is still read.
                        if (entry.meetingNumber.empty()) {
                            warnings.emplace_back("a joinable meeting has no \"meetingNumber\"");
                            continue;
                        }
                        scenario.joinableMeetings.push_back(entry);
                    }
                } else {
                    warnings.emplace_back("\"meeting.joinable\" is not a list");
                }
            }
        } else {
            warnings.emplace_back("\"meeting\" is not an object");
        }
    }

    // calls
    if (root.isMember("calls")) {
        if (root["calls"].isObject())
            ReadCalls(root["calls"], scenario, warnings);
        else
            warnings.emplace_back("\"calls\" is not an object");
    }

    // devices
    ReadDevicesScenario(&root, scenario.devices, warnings);
    ReadDeviceOpsScenario(&root, scenario.deviceOps, warnings);
    ReadDeviceSettingsScenario(&root, scenario.deviceSettings, warnings);
    // Takes over the passcode from the device settings if none is set yet, so it must follow their
    // reader. The top-level "lockPasscode" key is read further down into the same field and can
    // still replace it.
    if (scenario.lockPasscode.empty())
        scenario.lockPasscode = scenario.deviceSettings.lockPasscode;

    if (root.isMember("forgetKept")) {
        const Json::Value& list = root["forgetKept"];
        // Iterating over a JSON object would visit its member values, so {"a": "x"} would add "x".
        // An empty array stands in for anything that is not a list, and the loop then does
        // nothing.
        for (const Json::Value& item : list.isArray() ? list : Json::Value(Json::arrayValue)) {
            if (item.isString())
                scenario.forgetKept.push_back(item.asString());
            else
                warnings.emplace_back("an entry of \"forgetKept\" is not a text");
        }
        if (!list.isArray())
            warnings.emplace_back("\"forgetKept\" is not a list");
    }

    // hosted
    ReadBool(root, "certificateFailure", scenario.certificateFailure, warnings);
    ReadString(root, "certificateSite", scenario.certificateSite, warnings);
    ReadString(root, "lockPasscode", scenario.lockPasscode, warnings);
    ReadInt(root, "lockPasscodeChangeResult", scenario.lockPasscodeChangeResult, warnings);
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
    ReadServicesScenario(root, scenario.services, warnings);
    ReadChatScenario(root, scenario.chat, warnings);

    // home
    ReadHomeScenario(&root, scenario.home, warnings);

    // panel
    ReadPanelScenario(root, scenario.panel, warnings);

    // setup
    ReadSetupScenario(root, scenario.setup, warnings);
    // people
    ReadPeopleScenario(root, scenario.people, warnings);
    // settings pages (after calls and login, whose records it adds to)
    ReadSettingsInfoScenario(root, scenario, warnings);
    ReadSettingsInMeetingScenario(root, scenario.settingsInMeeting, warnings);
    // sharing
    ReadSharingScenario(root, scenario.sharing, warnings);
    // Joining other services' bookings by their room-system address takes the route's capability;
    // calling room systems takes the room's key tones to them.
    constexpr int32_t kRoomSystemRouteCapability = 25;
    constexpr int32_t kRoomSystemTonesCapability = 23;
    // Adds an index only if it is not there yet, because "calls" may have listed it already:
    // "capabilities": [25] together with joinByRoomSystem gives a single 25. This relies on
    // ReadCalls having run before, as that one appends without looking.
    const auto addCapability = [&scenario](int32_t index) {
        if (std::find(scenario.roomCapabilities.begin(), scenario.roomCapabilities.end(), index) ==
            scenario.roomCapabilities.end())
            scenario.roomCapabilities.push_back(index);
    };
    // Both flags belong to the sharing part, so these tests have to stay after
    // ReadSharingScenario.
    if (scenario.sharing.joinByRoomSystem)
        addCapability(kRoomSystemRouteCapability);
    if (scenario.sharing.callsRoomSystems)
        addCapability(kRoomSystemTonesCapability);
    // Receives the whole scenario with the capabilities already completed, but before the
    // top-level "rooms" and "meetings" are read.
    ReadSettingsHomeScenario(root, scenario, warnings);

    if (root.isMember("rooms")) {
        const Json::Value& rooms = root["rooms"];
        if (rooms.isArray()) {
            // A list in the file replaces the rooms held so far, so "rooms": [] leaves none. The
            // clearing waits until the type is known, which lets a wrong value keep the existing
            // rooms.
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
            // Unlike the rooms, meetings are added after whatever the list already holds.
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
                ReadBool(item, "recordingAsksForAddress", meeting.recordingAsksForAddress, warnings);
                // Only the duration is held at 0 or above. The start offset may be negative, which
                // places the start before the reference time.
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

    // The one place where the caller's scenario is written. Any new failing return has to come
    // before it to keep the promise that a failed parse changes nothing.
    out = std::move(scenario);
    return true;
}

// Reads and parses a scenario file and gives the caller a usable scenario in either case: if the
// file cannot be read or parsed, the reason is logged and a default-constructed one is returned.
// Callers can tell the difference only from the log.
SimScenario SimScenario::LoadFromFile(const std::string& path)
{
    std::string text;
    // A scenario is tens of kilobytes; one far larger is refused like one that cannot be read.
    constexpr uint64_t kMaxScenarioBytes = 16u << 20;
    // The limit is 16 shifted left by 20 bits, which is 16,777,216 bytes or 16 MiB.
    if (Bsx::ReadRegularFile(path, text, nullptr, 0, kMaxScenarioBytes) != Bsx::FileRead::Read) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: scenario file " << path
                                      << " cannot be read, built-in defaults are used";
        return {};
    }

    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    // The warnings need no logging on this path: both failing returns in Parse come before the
    // first reader runs, so the list is still empty.
    if (!Parse(text, scenario, error, warnings)) {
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

// Chooses the scenario path in a fixed order: the file named by QBT_SIM_SCENARIO, the folder in
// QBT_RESOURCES_DIR, a resources folder beside the program, and finally the shared folder of an
// installed tree. Only the third is tested for existence; the others are returned as they are, and
// LoadFromFile copes with a missing file.
std::string SimScenario::DefaultPath()
{
    // A variable that is set but empty counts as unset, here and for the resources folder below.
    if (const char* named = std::getenv("QBT_SIM_SCENARIO"); named != nullptr && *named != '\0') {
        return named;
    }
    // The leading slash joins this to folder names that have none at their end.
    const std::string relative = "/sim/default.json";
    if (const char* resources = std::getenv("QBT_RESOURCES_DIR"); resources != nullptr && *resources != '\0') {
        return resources + relative;
    }
    // If the folder comes back empty, both paths below start at the root, for example
    // /resources/sim/default.json.
    const std::string folder = ProgramFolder();
    const std::string beside = folder + "/resources" + relative;
    if (FileExists(beside)) {
        return beside;
    }
    // For a program in /usr/bin this gives
    // /usr/bin/../share/qbt_controller/resources/sim/default.json, which the system resolves to a
    // path under /usr/share.
    return folder + "/../share/qbt_controller/resources" + relative;
}

} // namespace qbt_sdk::sim
