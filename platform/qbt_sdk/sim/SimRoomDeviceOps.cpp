// The simulated room's devices, camera presets, content camera, directory and meeting chat
// (family: devices).

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

#include <json/json.h>

#include <algorithm>
#include <cwctype>

namespace qbt_sdk::sim {

namespace {

// Index into m_deviceInfo.flags. ApplyDeviceSettings writes slots 0 and 6 of the same array, so a
// new index must not collide with those.
constexpr size_t kVolumeSettableFlag = 4;
// Goes into the ServiceResult of a refused call; a call that goes through returns a
// default-constructed result instead.
constexpr int32_t kRefused = -1;
// The kind OnParticipantAction gives its event when it has changed a participant that is already
// in the meeting.
constexpr int32_t kParticipantUpdated = 2;

// Reads one device list. A missing key or a value that is not a list leaves the contents of out as
// they were, while a list, even an empty one, replaces them. An entry without a string id is
// skipped with a warning and the rest are still read.
void ReadDevices(const Json::Value& object, const char* key, std::vector<SimDevice>& out,
                 std::vector<std::string>& warnings)
{
    if (!object.isMember(key))
        return;
    if (!object[key].isArray()) {
        warnings.emplace_back(std::string("\"") + key + "\" is not a list");
        return;
    }
    // Cleared only once the value is known to be a list, so that a malformed entry does not wipe
    // devices that out already holds.
    out.clear();
    for (const Json::Value& item : object[key]) {
        // The object test has to come first, because JsonCpp does not allow a lookup by name on a
        // number, string or list. A missing id reads as null and so fails the string test too.
        if (!item.isObject() || !item["id"].isString()) {
            warnings.emplace_back(std::string("a device of \"") + key + "\" has no id");
            continue;
        }
        SimDevice device;
        device.id = item["id"].asString();
        // The id doubles as the name when none is given, so the device still has something to
        // show.
        device.name = item.get("name", device.id).asString();
        device.text = item.get("text", "").asString();
        device.selected = item.get("selected", false).asBool();
        out.push_back(std::move(device));
    }
}

// Carries over the four basic fields. The in-use flag, the warning, the numbered values and text3
// keep their defaults here, and ApplyDeviceSettings fills them for devices that have details.
DeviceItem ToDeviceItem(const SimDevice& device)
{
    DeviceItem item;
    item.id = device.id;
    item.name = device.name;
    item.text2 = device.text;
    item.selected = device.selected;
    return item;
}

// Lowers one wchar_t at a time with the C library's current locale, so the length never changes.
// OnQueryContactList applies it to both the name and the search text, which makes their comparison
// ignore case.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return text;
}

// The device list an operation names, by its name.
std::vector<DeviceItem>* ListOf(std::string_view name, AudioDeviceInfo& info)
{
    if (name == "SelectMicrophone")
        return &info.microphones;
    if (name == "SelectSpeaker")
        return &info.speakers;
    // Any other name falls through to the cameras, so a new kind of selection call needs its own
    // branch here and in DeviceKindOf; the two must agree on the mapping.
    return &info.cameras;
}

// The state file's name of the kind a selection call chooses.
const char* DeviceKindOf(std::string_view name)
{
    // These strings are the keys of m_keptDevices. Changing one would stop ApplyKeptDevices from
    // finding a choice that was stored under the old key.
    if (name == "SelectMicrophone")
        return "microphone";
    if (name == "SelectSpeaker")
        return "speaker";
    return "camera";
}

// Marks the device of that id as the selected one; false (nothing changed) for an unknown id.
bool SelectById(std::vector<DeviceItem>& devices, const std::string& id)
{
    // Looks for the id before touching anything, because the loop below would otherwise clear the
    // current selection when the id is unknown.
    if (std::none_of(devices.begin(), devices.end(), [&](const DeviceItem& d) { return d.id == id; }))
        return false;
    // Rewrites the mark on the whole list, which drops the previous selection in the same pass.
    // Entries that share the id would all be marked.
    for (DeviceItem& device : devices)
        device.selected = device.id == id;
    return true;
}

// "presenceSignIn" and "inMeeting" of the "devices" object.
void ReadDeviceEvents(const Json::Value& devices, SimDeviceOpsScenario& out, std::vector<std::string>& warnings)
{
    if (devices.isMember("presenceSignIn")) {
        const Json::Value& presence = devices["presenceSignIn"];
        if (presence.isObject()) {
            ReadInt64(presence, "afterMs", out.presenceSignInAfterMs, warnings);
            ReadInt(presence, "result", out.presenceSignInResult, warnings);
        } else {
            warnings.emplace_back("\"presenceSignIn\" is not an object");
        }
    }
    if (!devices.isMember("inMeeting"))
        return;
    // The parts of this object are independent: a malformed one adds a warning and the next is
    // still read. The has... fields record that a part was given, so that QueueMeetingExtras can
    // tell an absent value from a zero or false one.
    const Json::Value& meeting = devices["inMeeting"];
    if (!meeting.isObject()) {
        warnings.emplace_back("\"inMeeting\" is not an object");
        return;
    }
    if (meeting.isMember("layoutOptions")) {
        const Json::Value& layout = meeting["layoutOptions"];
        if (layout.isObject()) {
            LayoutOptionsInfo& o = out.layoutOptions;
            ReadBool(layout, "flag0", o.flag0, warnings);
            ReadBool(layout, "flag1", o.flag1, warnings);
            ReadBool(layout, "flag2", o.flag2, warnings);
            ReadBool(layout, "flag3", o.flag3, warnings);
            ReadInt(layout, "value0", o.value0, warnings);
            ReadInt(layout, "value1", o.value1, warnings);
            ReadInt(layout, "value2", o.value2, warnings);
            ReadInt(layout, "value3", o.value3, warnings);
            // Set for any object, even an empty one; options it leaves out are then reported with
            // the values out already had.
            out.hasLayoutOptions = true;
        } else {
            warnings.emplace_back("\"layoutOptions\" is not an object");
        }
    }
    if (meeting.isMember("shareSources")) {
        const Json::Value& sources = meeting["shareSources"];
        if (sources.isArray()) {
            // Appends to the list and drops entries that are not whole numbers, so one bad entry
            // does not cost the others.
            for (const Json::Value& item : sources) {
                if (item.isInt())
                    out.shareSources.push_back(item.asInt());
                else
                    warnings.emplace_back("a share source is not a whole number");
            }
        } else {
            warnings.emplace_back("\"shareSources\" is not a list");
        }
    }
    if (meeting.isMember("shareSourceState")) {
        int state = 0;
        ReadInt(meeting, "shareSourceState", state, warnings);
        // The event carries a single byte, so the number is limited before the cast: 300 becomes
        // 255 and -4 becomes 0, where a bare cast would wrap them to 44 and 252.
        out.shareSourceState = static_cast<uint8_t>(std::clamp(state, 0, 255));
        // Depends on the type and not just on the key, so a value of the wrong type sends no state
        // event in the meeting.
        out.hasShareSourceState = meeting["shareSourceState"].isInt();
    }
    if (meeting.isMember("captions")) {
        const Json::Value& captions = meeting["captions"];
        if (captions.isObject()) {
            ReadInt(captions, "switch", out.captionSwitch, warnings);
            ReadInt(captions, "fontSize", out.captionFontSize, warnings);
            out.hasCaptions = true;
        } else {
            warnings.emplace_back("\"captions\" is not an object");
        }
    }
    if (meeting.isMember("canRaiseHand")) {
        ReadBool(meeting, "canRaiseHand", out.canRaiseHand, warnings);
        // As with the share source state, a value that is not a boolean leaves the event out.
        out.hasCanRaiseHand = meeting["canRaiseHand"].isBool();
    }
}

} // namespace

// Fills the scenario from the parsed state file. The pointer must refer to a Json::Value, since
// the cast cannot check it. Problems end up in warnings and reading goes on, so one malformed
// section does not affect the others. Device lists replace what out holds, while directory
// contacts and chat messages are appended to it.
void ReadDeviceOpsScenario(const void* jsonRoot, SimDeviceOpsScenario& out, std::vector<std::string>& warnings)
{
    const auto& root = *static_cast<const Json::Value*>(jsonRoot);
    if (root.isMember("devices")) {
        const Json::Value& devices = root["devices"];
        if (devices.isObject()) {
            ReadDevices(devices, "microphones", out.microphones, warnings);
            ReadDevices(devices, "speakers", out.speakers, warnings);
            ReadDevices(devices, "cameras", out.cameras, warnings);
            if (devices.isMember("speakerVolume")) {
                if (devices["speakerVolume"].isNumeric())
                    out.speakerVolume = devices["speakerVolume"].asFloat();
                else
                    warnings.emplace_back("\"speakerVolume\" is not a number");
            }
            // Here and in the next two lines the current value serves as the fallback, so a key
            // that is absent keeps the scenario's default.
            out.volumeSettable = devices.get("volumeSettable", out.volumeSettable).asBool();
            out.microphoneTestLevel = devices.get("microphoneTestLevel", out.microphoneTestLevel).asInt();
            out.presetsSupported = devices.get("presetsSupported", out.presetsSupported).asInt();
            ReadDeviceEvents(devices, out, warnings);
        } else {
            warnings.emplace_back("\"devices\" is not an object");
        }
    }
    if (root.isMember("directory")) {
        const Json::Value& directory = root["directory"];
        if (directory.isArray()) {
            for (const Json::Value& item : directory) {
                if (!item.isObject() || !item["id"].isString()) {
                    warnings.emplace_back("a directory contact has no id");
                    continue;
                }
                // The numbers start out empty and are filled by the loop below. A missing
                // "numbers" reads as null, which has no elements, so such a contact simply has
                // none.
                SimContact contact{item["id"].asString(),
                                   item.get("name", "").asString(),
                                   item.get("presence", 0).asInt(),
                                   item.get("kind", 0).asInt(),
                                   {}};
                for (const Json::Value& number : item["numbers"])
                    if (number.isString())
                        contact.numbers.push_back(number.asString());
                out.directory.push_back(std::move(contact));
            }
        } else {
            warnings.emplace_back("\"directory\" is not a list");
        }
    }
    if (root.isMember("chat")) {
        const Json::Value& chat = root["chat"];
        if (chat.isArray()) {
            // A message needs a text to be kept; the sender and the kind fall back to an empty
            // string and 0.
            for (const Json::Value& item : chat)
                if (item.isObject() && item["text"].isString()) {
                    SimChatMessage message;
                    message.senderName = item.get("sender", "").asString();
                    message.text = item["text"].asString();
                    message.kind = item.get("kind", 0).asInt();
                    out.chat.push_back(message);
                } else
                    warnings.emplace_back("a chat message has no text");
        } else {
            warnings.emplace_back("\"chat\" is not a list");
        }
    }
}

// Builds m_deviceInfo from the scenario on first use. Handlers call it before they read or change
// the device lists, and later calls return at once, so changes made through the room are not
// overwritten by the scenario.
void SimRoomService::LoadDeviceOps()
{
    if (m_deviceOpsLoaded)
        return;
    // Set before the work starts, so a nested call made while loading would return instead of
    // appending the devices a second time.
    m_deviceOpsLoaded = true;
    const SimDeviceOpsScenario& s = m_scenario.deviceOps;
    for (const SimDevice& d : s.microphones)
        m_deviceInfo.microphones.push_back(ToDeviceItem(d));
    for (const SimDevice& d : s.speakers)
        m_deviceInfo.speakers.push_back(ToDeviceItem(d));
    for (const SimDevice& d : s.cameras)
        m_deviceInfo.cameras.push_back(ToDeviceItem(d));
    // The meeting has its own copy of the cameras, so that OnSwitchCamera can change the meeting's
    // selection alone. ApplyDeviceSettings copies again, but returns early when the scenario has
    // no device settings, so this copy is needed too.
    m_deviceInfo.meetingCameras = m_deviceInfo.cameras;
    m_deviceInfo.speakerVolume = s.speakerVolume;
    m_deviceInfo.flags[kVolumeSettableFlag] = s.volumeSettable ? 1 : 0;
    // The order matters: the details are matched against the lists filled above, and the kept
    // choices come last because SelectDevice adjusts the in-use flag that the details set.
    ApplyDeviceSettings();
    ApplyKeptDevices();
}

void SimRoomService::ApplyKeptDevices()
{
    // The devices chosen through the room before a restart are the room's choice again.
    for (const char* call : {"SelectMicrophone", "SelectSpeaker", "SelectCamera"}) {
        const auto kept = m_keptDevices.find(DeviceKindOf(call));
        // A kind without a kept choice retains the scenario's selection. So does one whose kept id
        // is no longer in the list, as SelectDevice then changes nothing; that result is ignored
        // on purpose.
        if (kept != m_keptDevices.end())
            (void)SelectDevice(call, kept->second);
    }
}

// Makes the device the selected one of its kind and returns false, with nothing changed, for an
// unknown id. It neither saves nor queues an event, so LoadDeviceOps can use it through
// ApplyKeptDevices while OnSelectDevice adds those steps itself.
bool SimRoomService::SelectDevice(std::string_view call, const std::string& id)
{
    std::vector<DeviceItem>* devices = ListOf(call, m_deviceInfo);
    if (!SelectById(*devices, id))
        return false;
    // A device the room switches to works (the scenario's details may say otherwise until then).
    for (DeviceItem& device : *devices)
        device.flag1 = device.flag1 ? device.selected : device.selected && m_scenario.deviceSettings.present;
    // A new default camera also becomes the meeting's camera, replacing whatever OnSwitchCamera
    // had selected there.
    if (devices == &m_deviceInfo.cameras)
        m_deviceInfo.meetingCameras = m_deviceInfo.cameras;
    return true;
}

void SimRoomService::QueueDeviceInfo()
{
    LoadDeviceOps();
    // The lambda holds its own copy, so a change made to m_deviceInfo after this call does not
    // show up in an event that is already queued.
    const AudioDeviceInfo info = m_deviceInfo;
    QueueApp("onUpdateSettingsDeviceInfo", [info](IQBTAppEvent& sink) { sink.onUpdateSettingsDeviceInfo(info); });
}

// A room without devices or directory in its scenario reports neither.
static bool HasDevices(const SimDeviceOpsScenario& s)
{
    return !s.microphones.empty() || !s.speakers.empty() || !s.cameras.empty();
}

// Queues what the room reports once a controller is connected: its devices and the size of its
// directory. It also schedules the sign-in by presence that QueueDuePresenceSignIn later carries
// out.
void SimRoomService::QueueDeviceOpsAfterConnect()
{
    const SimDeviceOpsScenario& s = m_scenario.deviceOps;
    // A negative delay means that no sign-in is planned, and a negative due time that none is
    // pending. Connecting again therefore does not postpone a pending one. With the clock at 10000
    // and a delay of 500 it falls due at 10500.
    if (s.presenceSignInAfterMs >= 0 && m_presenceSignInDueMs < 0)
        m_presenceSignInDueMs = m_wallClock() + s.presenceSignInAfterMs;
    if (HasDevices(s))
        QueueDeviceInfo();
    if (s.directory.empty())
        return;
    int32_t rooms = 0;
    // Entries of kind 1 are counted as rooms and the remainder as contacts: five entries with two
    // of kind 1 give 2 rooms and 3 contacts. The number of groups is taken from the scenario and
    // not counted here.
    for (const SimContact& c : s.directory)
        rooms += c.kind == 1 ? 1 : 0;
    const int32_t groups = s.directoryGroups;
    const int32_t contacts = static_cast<int32_t>(s.directory.size()) - rooms;
    QueueApp("onDynamicContactsBasicInfoNotification", [groups, rooms, contacts](IQBTAppEvent& sink) {
        sink.onDynamicContactsBasicInfoNotification(groups, rooms, contacts);
    });
}

// Queues the state a controller needs on entering a meeting: devices, speaker volume and camera
// presets if the room has devices, then the scenario's chat, the optional extras and finally the
// start of the live chat.
void SimRoomService::QueueDeviceOpsInMeeting()
{
    if (HasDevices(m_scenario.deviceOps)) {
        QueueDeviceInfo();
        // Read after QueueDeviceInfo, which loads the devices on first use; before that the volume
        // would not yet be the scenario's.
        const float volume = m_deviceInfo.speakerVolume;
        QueueApp("onSpeakerVolumeNotification",
                 [volume](IQBTAppEvent& sink) { sink.onSpeakerVolumeNotification(volume); });
        QueueApp("onCameraPresetsNotification",
                 [presets = m_presets, n = m_scenario.deviceOps.presetsSupported](IQBTAppEvent& sink) {
                     sink.onCameraPresetsNotification(presets, n);
                 });
    }
    std::vector<ChatMessageRecord> messages;
    int32_t index = 0;
    for (const SimChatMessage& m : m_scenario.deviceOps.chat) {
        ChatMessageRecord record;
        // Numbering starts at 1 and follows the order of the state file.
        record.messageIndex = ++index;
        record.senderName = m.senderName;
        record.messageText = m.text;
        record.messageKind = m.kind;
        messages.push_back(std::move(record));
    }
    // The messages travel together in one event, and an empty chat sends none.
    if (!messages.empty())
        QueueApp("onReceiveChatMessageNotification",
                 [messages](IQBTAppEvent& sink) { sink.onReceiveChatMessageNotification(messages); });
    QueueMeetingExtras();
    BeginMeetingChat();
}

// Sends the meeting reports that the scenario asks for. Whatever it leaves out produces no event
// at all, so a controller sees no invented default.
void SimRoomService::QueueMeetingExtras()
{
    const SimDeviceOpsScenario& s = m_scenario.deviceOps;
    if (s.hasLayoutOptions)
        QueueApp("onUpdateLayoutOptionsNotification",
                 [options = s.layoutOptions](IQBTAppEvent& sink) { sink.onUpdateLayoutOptionsNotification(options); });
    if (!s.shareSources.empty())
        QueueApp("onShareSourceListNotification",
                 [sources = s.shareSources](IQBTAppEvent& sink) { sink.onShareSourceListNotification(sources); });
    if (s.hasShareSourceState)
        QueueApp("onShareSourceStateNotification",
                 [state = s.shareSourceState](IQBTAppEvent& sink) { sink.onShareSourceStateNotification(&state); });
    if (s.hasCaptions)
        QueueApp("onClosedCaptionNotification", [on = s.captionSwitch, size = s.captionFontSize](IQBTAppEvent& sink) {
            sink.onClosedCaptionNotification(on, size);
        });
    if (s.hasCanRaiseHand)
        QueueApp("onCanRaiseHandNotification",
                 [can = s.canRaiseHand](IQBTAppEvent& sink) { sink.onCanRaiseHandNotification(can); });
}

// Carries out the sign-in scheduled by QueueDeviceOpsAfterConnect once the clock reaches its due
// time. Before that, or with nothing scheduled, it returns without effect, so it can be called
// repeatedly.
void SimRoomService::QueueDuePresenceSignIn()
{
    if (m_presenceSignInDueMs < 0 || m_wallClock() < m_presenceSignInDueMs)
        return;
    // Cleared before the outcome is decided, so one schedule gives one outcome, even on the paths
    // that return early. A later connect can then schedule the next.
    m_presenceSignInDueMs = -1;
    const int32_t result = m_scenario.deviceOps.presenceSignInResult;
    // Any result other than 0 is reported as a failure with that number, and no token is issued.
    if (result != 0) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the room's presence sign-in failed, result = " << result;
        QueueApp("myVexaPresenceLoginFailed", [result](IQBTAppEvent& sink) { sink.myVexaPresenceLoginFailed(result); });
        return;
    }
    if (m_scenario.rooms.empty()) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: no room to sign in by presence";
        return;
    }
    // The room application signed the room in itself and hands the controller a token of its own,
    // which the service then accepts like any other (and never logs).
    const SimRoom& room = m_scenario.rooms.front();
    PresenceLoginInfo login;
    login.refreshToken = Bsx::Utf8ToWide(IssueRefreshToken());
    login.roomEmail = Bsx::Utf8ToWide(room.address);
    // The first key goes with the first room; without any keys the login carries an empty one.
    login.roomKey = m_roomKeys.empty() ? std::wstring() : Bsx::Utf8ToWide(m_roomKeys.front());
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the room signed in by presence";
    QueueApp("myVexaPresenceLoginWithVexa", [login](IQBTAppEvent& sink) { sink.myVexaPresenceLoginWithVexa(login); });
}

// Selects a microphone, speaker or camera for the room, depending on the call's name, and
// remembers it across restarts. An unknown id is logged without its text and still answered with a
// default result; nothing is kept and no event follows.
ServiceResult SimRoomService::OnSelectDevice(const ServiceCall& call)
{
    LoadDeviceOps();
    const std::string id = TextArg(call, 0);
    if (!SelectDevice(call.name, id)) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: " << call.name << " of an unknown device";
        return {};
    }
    // Stored under the kind, so a new choice replaces the earlier one of that kind. This has to
    // precede SaveState for the choice to be part of what is saved.
    m_keptDevices[DeviceKindOf(call.name)] = id;
    SaveState();
    QueueDeviceInfo();
    return {};
}

// Argument 0 is the device's id and argument 3 its new name. The search covers the meeting's
// cameras as well and does not stop at the first match, because a camera is in two lists and both
// must show the same name.
ServiceResult SimRoomService::OnSetDeviceDisplayName(const ServiceCall& call)
{
    LoadDeviceOps();
    const std::string id = TextArg(call, 0);
    const std::string name = TextArg(call, 3);
    bool renamed = false;
    for (std::vector<DeviceItem>* list :
         {&m_deviceInfo.microphones, &m_deviceInfo.speakers, &m_deviceInfo.cameras, &m_deviceInfo.meetingCameras})
        for (DeviceItem& device : *list)
            if (device.id == id) {
                device.name = name;
                // The room keeps the name as the device's display name of its own.
                device.text3 = name;
                // The same mark that ApplyDeviceSettings sets for a renamable device.
                device.value2 = 1;
                renamed = true;
            }
    // An id found in none of the lists is refused, and no event is queued.
    if (!renamed)
        return ServiceResult{kRefused};
    QueueDeviceInfo();
    return {};
}

ServiceResult SimRoomService::OnAnswerCombinedMicConfirm(const ServiceCall& call)
{
    LoadDeviceOps();
    // The room takes the combined microphone's count as the one it expects from now on, so the
    // two agree and the microphone asks no more.
    const std::string id = TextArg(call, 1);
    const auto& mics = m_deviceInfo.microphones;
    // The id must belong to a microphone that carries the warning, which ApplyDeviceSettings sets
    // when its combined count is above 0. Anything else is refused.
    if (std::none_of(mics.begin(), mics.end(), [&id](const DeviceItem& mic) { return mic.warning && mic.id == id; }))
        return ServiceResult{kRefused};
    // For a microphone with a combined count of 3, the answer 3 makes this equal to the count in
    // the device's value0.
    m_deviceInfo.microphoneState = IntArg(call, 0);
    QueueDeviceInfo();
    return {};
}

ServiceResult SimRoomService::OnSetMicrophoneVolume(const ServiceCall& call)
{
    LoadDeviceOps();
    // A call without a level leaves the old one in place, yet the device information is still
    // reported.
    if (const float* level = call.Value<float>(0))
        m_deviceInfo.microphoneLevel = *level;
    QueueDeviceInfo();
    return {};
}

// Changes the volume if the scenario lets it be set. Otherwise, or without a level, the call
// returns a default result and no event, so the controller's view of the volume stays as it was.
ServiceResult SimRoomService::OnSetSpeakerVolume(const ServiceCall& call)
{
    LoadDeviceOps();
    const float* level = call.Value<float>(0);
    if (!level || !m_scenario.deviceOps.volumeSettable)
        return {};
    // Keeps the volume within 0 to 255: a request for 300 is stored and reported as 255.
    m_deviceInfo.speakerVolume = std::clamp(*level, 0.0f, 255.0f);
    const float volume = m_deviceInfo.speakerVolume;
    QueueApp("onSpeakerVolumeNotification", [volume](IQBTAppEvent& sink) { sink.onSpeakerVolumeNotification(volume); });
    return {};
}

// Answers with a single report of the scenario's fixed level. It reads the scenario and not
// m_deviceInfo, so the devices need not be loaded first.
ServiceResult SimRoomService::OnStartMicrophoneTest(const ServiceCall&)
{
    const int32_t level = m_scenario.deviceOps.microphoneTestLevel;
    QueueApp("onMicrophoneTestStatusNotification",
             [level](IQBTAppEvent& sink) { sink.onMicrophoneTestStatusNotification(level); });
    return {};
}

// Selects a camera for the meeting alone. The room's own camera list keeps its selection and
// nothing is saved, unlike with OnSelectDevice. A missing camera or an id the meeting does not
// list is refused.
ServiceResult SimRoomService::OnSwitchCamera(const ServiceCall& call)
{
    LoadDeviceOps();
    const DeviceItem* camera = call.Value<DeviceItem>(0);
    if (!camera || !SelectById(m_deviceInfo.meetingCameras, camera->id))
        return ServiceResult{kRefused};
    QueueDeviceInfo();
    return {};
}

// Presets are numbered from 0, so with three supported the valid ones are 0 to 2. Everything
// outside that range is refused, which means that a room supporting none refuses every save.
ServiceResult SimRoomService::OnSaveCameraPreset(const ServiceCall& call)
{
    const int32_t* preset = call.Value<int32_t>(0);
    if (!preset || *preset < 0 || *preset >= m_scenario.deviceOps.presetsSupported)
        return ServiceResult{kRefused};
    // The default name counts from 1, so preset 0 becomes "Preset 1". Saving over an existing
    // preset keeps its name, which may have been changed by OnRenameCameraPreset.
    if (!m_presets.contains(*preset))
        m_presets[*preset] = "Preset " + std::to_string(*preset + 1);
    QueueApp("onCameraPresetsNotification", [presets = m_presets, n = m_scenario.deviceOps.presetsSupported](
                                                IQBTAppEvent& sink) { sink.onCameraPresetsNotification(presets, n); });
    return {};
}

ServiceResult SimRoomService::OnRecallCameraPreset(const ServiceCall& call)
{
    // Only a saved preset can be recalled; the camera moves without an event.
    const int32_t* preset = call.Value<int32_t>(0);
    return preset && m_presets.contains(*preset) ? ServiceResult{} : ServiceResult{kRefused};
}

ServiceResult SimRoomService::OnRenameCameraPreset(const ServiceCall& call)
{
    const int32_t* preset = call.Value<int32_t>(0);
    // Checked before the assignment below, since indexing the map with an unknown number would
    // create a preset that was never saved.
    if (!preset || !m_presets.contains(*preset))
        return ServiceResult{kRefused};
    m_presets[*preset] = TextArg(call, 1);
    QueueApp("onCameraPresetsNotification", [presets = m_presets, n = m_scenario.deviceOps.presetsSupported](
                                                IQBTAppEvent& sink) { sink.onCameraPresetsNotification(presets, n); });
    return {};
}

ServiceResult SimRoomService::OnShareContentCamera(const ServiceCall& call)
{
    LoadDeviceOps();
    ContentCameraInfo info;
    // Argument 0 is compared with the device ids, so despite the field's name the event carries
    // the camera's id.
    info.name = TextArg(call, 0);
    const auto& cameras = m_deviceInfo.cameras;
    if (std::none_of(cameras.begin(), cameras.end(), [&](const DeviceItem& d) { return d.id == info.name; }))
        return ServiceResult{kRefused};
    info.flag0 = true;
    QueueApp("onContentCameraInfoNotification",
             [info](IQBTAppEvent& sink) { sink.onContentCameraInfoNotification(info); });
    return {};
}

// Answers a directory query with the rows from argument 0 on, at most argument 1 of them, filtered
// by the search text in argument 3. The filter runs over the whole directory before the page is
// cut, so the total counts the matches and not the rows sent.
ServiceResult SimRoomService::OnQueryContactList(const ServiceCall& call)
{
    // A missing or negative start or count is taken as 0; a count of 0 gives an empty page that
    // still reports the total.
    const int32_t first = std::max(0, call.Value<int32_t>(0) ? *call.Value<int32_t>(0) : 0);
    const int32_t count = std::max(0, call.Value<int32_t>(1) ? *call.Value<int32_t>(1) : 0);
    const std::wstring* searchArg = call.Value<std::wstring>(3);
    const std::wstring search = searchArg ? *searchArg : std::wstring();
    std::vector<ContactItem> matches;
    for (const SimContact& c : m_scenario.deviceOps.directory) {
        // An empty search matches every contact; otherwise the text may stand anywhere in the
        // name, in any case.
        if (!search.empty() && Lower(Utf8ToWide(c.name)).find(Lower(search)) == std::wstring::npos)
            continue;
        ContactItem item;
        item.id = c.id;
        item.name = c.name;
        item.presence = c.presence;
        item.kind = c.kind;
        // The first number has a field of its own and the rest follow in a list. The test also
        // guards begin() + 1, which is invalid on an empty vector.
        if (!c.numbers.empty()) {
            item.hasPhoneNumbers = true;
            item.phoneNumbers.firstNumber = c.numbers.front();
            item.phoneNumbers.furtherNumbers.assign(c.numbers.begin() + 1, c.numbers.end());
        }
        matches.push_back(std::move(item));
    }
    const auto total = static_cast<int32_t>(matches.size());
    std::vector<ContactItem> page;
    // With five matches, a start of 2 and a count of 2, this takes rows 2 and 3 while total stays
    // 5. A start beyond the last match gives an empty page.
    for (int32_t i = first; i < total && i < first + count; ++i)
        page.push_back(matches[static_cast<size_t>(i)]);
    // A refresh of the directory's rows (query kind 1) answers with their presence only: the rows
    // are already listed, and a page would list them twice.
    if (IntArg(call, 2) == 1 && search.empty()) {
        QueueApp("onUpdatePresenceNotification",
                 [page](IQBTAppEvent& sink) { sink.onUpdatePresenceNotification(page); });
        return {};
    }
    // A page of the whole directory, or the search results (not the full list's kind).
    QueueApp("onDynamicContactListNotification", [page, search, total](IQBTAppEvent& sink) {
        sink.onDynamicContactListNotification(page, search, total, search.empty(), 0);
    });
    // An unfiltered page is followed by the presence of the same rows; search results come without
    // that second event.
    if (search.empty())
        QueueApp("onUpdatePresenceNotification",
                 [page](IQBTAppEvent& sink) { sink.onUpdatePresenceNotification(page); });
    return {};
}

// Changes a participant's audio or video and reports the updated record. The change is made in
// m_participants itself, so later reports see it. A missing user id counts as 0 and an id that is
// not in the meeting is refused.
ServiceResult SimRoomService::OnParticipantAction(const ServiceCall& call)
{
    const int32_t userId = call.Value<int32_t>(0) ? *call.Value<int32_t>(0) : 0;
    const bool on = call.Value<bool>(1) && *call.Value<bool>(1);
    const auto it = std::find_if(m_participants.begin(), m_participants.end(),
                                 [userId](const ParticipantRecord& p) { return p.userId == userId; });
    if (it == m_participants.end())
        return ServiceResult{kRefused};
    // The flag means "mute" for audio and "stop" for video, so true sets isAudioMuted to 1 in the
    // first case and isVideoOn to false in the other.
    if (call.name == "MuteUserAudio")
        it->isAudioMuted = on ? 1 : 0;
    else
        it->isVideoOn = !on;
    const ParticipantRecord updated = *it;
    QueueApp("onParticipantEventNotification", [updated](IQBTAppEvent& sink) {
        sink.onParticipantEventNotification({ParticipantEvent{kParticipantUpdated, 0, "", updated}});
    });
    return {};
}

ServiceResult SimRoomService::OnSetMeetingLocked(const ServiceCall& call)
{
    // A missing argument counts as false and is reported as unlocked. The handler echoes the
    // request in the event and stores nothing.
    const bool locked = call.Value<bool>(0) && *call.Value<bool>(0);
    QueueApp("onMeetingLockStatusNotification",
             [locked](IQBTAppEvent& sink) { sink.onMeetingLockStatusNotification(locked); });
    return {};
}

} // namespace qbt_sdk::sim
