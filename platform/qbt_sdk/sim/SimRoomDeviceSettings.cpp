// The simulated room's device settings: device details, settings capabilities, screens and CEC,
// the screen order calibration and the echo test (family: devices).

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <json/json.h>

#include <algorithm>
#include <cstddef>

namespace qbt_sdk::sim {

namespace {

// Index into m_deviceInfo.flags, as is the next one; LoadDeviceOps writes slot 4 of the same
// array.
constexpr size_t kSoftwareOffFlag = 0;
constexpr size_t kReverberationFlag = 6;
constexpr int32_t kSimRoomDeviceSettingsRefused = -1;

// Builds the answer for a refused call by setting the number and leaving the other fields of the
// result at their defaults.
ServiceResult SimRoomDeviceSettingsRefusal()
{
    ServiceResult refused;
    refused.number = kSimRoomDeviceSettingsRefused;
    return refused;
}

// Reads the details of one device, which ApplyDeviceSettings later matches to the device lists by
// id. An entry without a string id could match nothing, so it is dropped with a warning.
void ReadDetail(const Json::Value& item, std::vector<SimDeviceDetail>& out, std::vector<std::string>& w)
{
    if (!item.isObject() || !item["id"].isString()) {
        w.emplace_back("a device of \"deviceSettings\" has no id");
        return;
    }
    SimDeviceDetail d;
    d.id = item["id"].asString();
    ReadBool(item, "inUse", d.inUse, w);
    ReadInt(item, "combined", d.combined, w);
    ReadInt(item, "serialPort", d.serialPort, w);
    ReadBool(item, "renamable", d.renamable, w);
    ReadString(item, "displayName", d.displayName, w);
    // A display name implies that the device can be renamed, and this wins even over an explicit
    // "renamable" of false.
    if (!d.displayName.empty())
        d.renamable = true;
    out.push_back(std::move(d));
}

// Reads the share sources and the screens that can show them. An absent or malformed object leaves
// present unset, which keeps the display handlers from sending slots or accepting a source.
void ReadDisplaySources(const Json::Value& root, SimDisplaySources& out, std::vector<std::string>& w)
{
    if (!root.isMember("displaySources"))
        return;
    const Json::Value& d = root["displaySources"];
    if (!d.isObject()) {
        w.emplace_back("\"displaySources\" is not an object");
        return;
    }
    out.present = true;
    ReadInt(d, "pinMode", out.pinMode, w);
    if (d["sources"].isArray()) {
        for (const Json::Value& source : d["sources"]) {
            if (source.isInt())
                out.sources.push_back(source.asInt());
            else
                w.emplace_back("a source of \"displaySources\" is not a whole number");
        }
    }
    if (d["capabilities"].isArray())
        for (const Json::Value& flag : d["capabilities"])
            if (flag.isInt() && flag.asInt() >= 0 && flag.asInt() < 29)
                out.capabilities.push_back(flag.asInt());
    if (!d["screens"].isArray())
        return;
    for (const Json::Value& item : d["screens"]) {
        // At most three screens are kept. Further entries are reported and skipped, so the indexes
        // of the first three are not affected.
        if (!item.isObject() || out.screens.size() >= 3) {
            w.emplace_back("a screen of \"displaySources\" is not an object or one too many");
            continue;
        }
        SimDisplayScreen screen;
        ReadBool(item, "takesSource", screen.takesSource, w);
        ReadInt(item, "count", screen.count, w);
        ReadInt(item, "reason", screen.reason, w);
        ReadInt(item, "source", screen.source, w);
        out.screens.push_back(screen);
    }
}

} // namespace

// Reads "displaySources" and "deviceSettings", two separate objects of the state file. The pointer
// must refer to a Json::Value, since the cast cannot check it.
void ReadDeviceSettingsScenario(const void* jsonRoot, SimDeviceSettingsScenario& out, std::vector<std::string>& w)
{
    const auto& root = *static_cast<const Json::Value*>(jsonRoot);
    // Comes first because the function returns early when "deviceSettings" is absent, and the
    // display sources must be read even then.
    ReadDisplaySources(root, out.displaySources, w);
    if (!root.isMember("deviceSettings"))
        return;
    const Json::Value& s = root["deviceSettings"];
    if (!s.isObject()) {
        w.emplace_back("\"deviceSettings\" is not an object");
        return;
    }
    out.present = true;
    ReadString(s, "lockPasscode", out.lockPasscode, w);
    if (s["devices"].isArray())
        for (const Json::Value& item : s["devices"])
            ReadDetail(item, out.devices, w);
    ReadInt(s, "confirmedCombined", out.confirmedCombined, w);
    if (s.isMember("microphoneVolume")) {
        if (s["microphoneVolume"].isNumeric())
            out.microphoneVolume = s["microphoneVolume"].asFloat();
        else
            w.emplace_back("\"microphoneVolume\" is not a number");
    }
    ReadBool(s, "softwareProcessingOff", out.softwareProcessingOff, w);
    ReadBool(s, "reduceReverberation", out.reduceReverberation, w);
    if (s["serialPorts"].isArray())
        for (const Json::Value& port : s["serialPorts"])
            if (port.isString())
                out.serialPorts.push_back(port.asString());
    if (s["capabilities"].isArray()) {
        for (const Json::Value& flag : s["capabilities"]) {
            if (flag.isInt() && flag.asInt() >= 0 && flag.asInt() < 29)
                out.capabilities.push_back(flag.asInt());
            else
                w.emplace_back("a settings capability is not a flag from 0 to 28");
        }
    }
    ReadInt(s, "screens", out.screens, w);
    ReadInt(s, "cecScreens", out.cecScreens, w);
    // There cannot be more CEC screens than screens: 5 of 2 becomes 2. The inner max keeps the
    // upper limit from falling below 0, which std::clamp does not allow.
    out.cecScreens = std::clamp(out.cecScreens, 0, std::max(out.screens, 0));
    ReadBool(s, "cecRefused", out.cecRefused, w);
    // This is the last section, so the early return for a malformed echo test skips no other
    // setting.
    if (s.isMember("echoTest")) {
        const Json::Value& e = s["echoTest"];
        if (!e.isObject()) {
            w.emplace_back("\"echoTest\" is not an object");
            return;
        }
        out.hasEchoTest = true;
        SimEchoTest& t = out.echoTest;
        ReadInt(e, "waitSeconds", t.waitSeconds, w);
        ReadInt(e, "progress", t.progress, w);
        ReadString(e, "outcome", t.outcome, w);
        ReadInt(e, "level", t.level, w);
        ReadInt(e, "countdownSeconds", t.countdownSeconds, w);
        ReadBool(e, "restartOffered", t.restartOffered, w);
        ReadInt(e, "testSeconds", t.testSeconds, w);
        // RunEchoTest treats any unknown word as "rated"; replacing it here makes that visible
        // through a warning.
        if (t.outcome != "rated" && t.outcome != "failed" && t.outcome != "undetermined") {
            w.emplace_back("\"outcome\" is none of rated, failed, undetermined; rated is used");
            t.outcome = "rated";
        }
        // Negative durations would put a later step of the echo test before an earlier one, and
        // QueueDueEchoSteps relies on their order.
        t.waitSeconds = std::max(t.waitSeconds, 0);
        t.testSeconds = std::max(t.testSeconds, 0);
    }
}

// Lays the scenario's details over the devices that LoadDeviceOps has just listed, so the lists
// must be filled before this runs. Without device settings it leaves everything untouched.
void SimRoomService::ApplyDeviceSettings()
{
    const SimDeviceSettingsScenario& s = m_scenario.deviceSettings;
    if (!s.present)
        return;
    for (std::vector<DeviceItem>* list : {&m_deviceInfo.microphones, &m_deviceInfo.speakers, &m_deviceInfo.cameras})
        for (DeviceItem& device : *list)
            for (const SimDeviceDetail& d : s.devices) {
                if (d.id != device.id)
                    continue;
                device.flag1 = d.inUse;
                // A combined count above 0 is what makes the microphone ask for confirmation;
                // OnAnswerCombinedMicConfirm accepts only devices with this mark.
                device.warning = d.combined > 0;
                device.value0 = d.combined;
                device.value1 = d.serialPort;
                device.value2 = d.renamable ? 1 : 0;
                device.text3 = d.displayName;
            }
    // Copied again so that the meeting's cameras carry the details just applied.
    m_deviceInfo.meetingCameras = m_deviceInfo.cameras;
    m_deviceInfo.microphoneState = s.confirmedCombined;
    m_deviceInfo.microphoneLevel = s.microphoneVolume;
    m_deviceInfo.flags[kSoftwareOffFlag] = s.softwareProcessingOff ? 1 : 0;
    m_deviceInfo.flags[kReverberationFlag] = s.reduceReverberation ? 1 : 0;
    FillSerialDevices();
}

// Adds the passcode to the login only when the scenario has one; otherwise whatever info already
// holds stays in place.
void SimRoomService::ApplyDeviceSettingsLogin(LoginInfo& info) const
{
    const std::string& passcode = m_scenario.deviceSettings.lockPasscode;
    if (!passcode.empty())
        info.roomLockPasscode = passcode;
}

// Reports the settings capabilities and the number of screens after a connect. Each is sent only
// if the scenario gives it, so a plain room stays silent about both.
void SimRoomService::QueueDeviceSettingsAfterConnect()
{
    const SimDeviceSettingsScenario& s = m_scenario.deviceSettings;
    if (!s.present)
        return;
    if (!s.capabilities.empty()) {
        const MeetingCapabilityBlock capabilities = CapabilityBlock();
        QueueApp("onUpdateMeetingCapabilityNotification",
                 [capabilities](IQBTAppEvent& sink) { sink.onUpdateMeetingCapabilityNotification(capabilities); });
    }
    if (s.screens > 0)
        QueueApp("onUpdateScreenCountNotification", [n = s.screens, cec = s.cecScreens](IQBTAppEvent& sink) {
            sink.onUpdateScreenCountNotification(n, cec);
        });
}

// Keeps the text of recent calls, leaving out "Pump" so that it does not crowd out the others.
void SimRoomService::RecordDeviceSettingsCall(const ServiceCall& call)
{
    if (call.name == "Pump")
        return;
    // Trims in bulk instead of on every call. If kKeptCalls were 10, the log would grow to 20
    // entries, then drop to the newest 9, and the call added below would be the tenth.
    if (m_deviceSettingsCalls.size() >= 2 * kKeptCalls)
        m_deviceSettingsCalls.erase(m_deviceSettingsCalls.begin(),
                                    m_deviceSettingsCalls.end() - static_cast<std::ptrdiff_t>(kKeptCalls - 1));
    m_deviceSettingsCalls.push_back(call.ToString(true));
}

// Queues the present state of one screen. The index is used without a check, so callers must pass
// one below the number of screens in the scenario.
void SimRoomService::QueueDisplaySlot(size_t screen)
{
    const SimDisplayScreen& d = m_scenario.deviceSettings.displaySources.screens[screen];
    // The slot record's carried fields as the display choice reads them: the count at 20, the
    // screen taking a source at 24 and the reason at 28.
    PinUserItem item;
    item.screenIndex = static_cast<int32_t>(screen);
    // For a display slot, the field for the user's id carries the number of the source shown.
    item.userId = d.source;
    item.value20 = d.count;
    item.isPinned = d.takesSource;
    item.value28 = d.reason;
    QueueApp("onPinUserNotification", [item, mode = m_scenario.deviceSettings.displaySources.pinMode](
                                          IQBTAppEvent& sink) { sink.onPinUserNotification(item, mode); });
}

// Stores the mode in any case, but resends the slots only in a running meeting that has already
// had them. Each slot event carries the mode, so a first sending later picks up the new one by
// itself.
void SimRoomService::ChangeDisplayPinMode(int32_t mode)
{
    SimDisplaySources& d = m_scenario.deviceSettings.displaySources;
    d.pinMode = mode;
    if (!d.present || m_meetingPhase != SimMeetingPhase::Running || !m_displaySlotsSent)
        return;
    for (size_t i = 0; i < d.screens.size(); ++i)
        QueueDisplaySlot(i);
}

// Sends the display sources once per meeting, however often it is called while the meeting runs.
void SimRoomService::QueueDueDisplaySources()
{
    const SimDisplaySources& d = m_scenario.deviceSettings.displaySources;
    if (m_meetingPhase != SimMeetingPhase::Running) {
        // Both marks are cleared outside a running meeting, so that the next meeting gets the
        // slots and sources anew.
        m_displaySourcesSent = false;
        m_displaySlotsSent = false;
        return;
    }
    if (!d.present || m_displaySourcesSent || d.sources.empty())
        return;
    m_displaySourcesSent = true;
    if (!d.capabilities.empty()) {
        const MeetingCapabilityBlock capabilities = CapabilityBlock();
        QueueApp("onUpdateMeetingCapabilityNotification",
                 [capabilities](IQBTAppEvent& sink) { sink.onUpdateMeetingCapabilityNotification(capabilities); });
    }
    // The screens' slots first: the meeting page weighs the sources against the pinned screens.
    m_displaySlotsSent = true;
    for (size_t i = 0; i < d.screens.size(); ++i)
        QueueDisplaySlot(i);
    QueueApp("onShareSourceListNotification",
             [sources = d.sources](IQBTAppEvent& sink) { sink.onShareSourceListNotification(sources); });
}

// Lets OnPeoplePinVideo handle the pin and returns its result unchanged. If the meeting has had no
// slots yet, this first pin also sends them; afterwards it adds nothing.
ServiceResult SimRoomService::OnDisplayPinVideo(const ServiceCall& call)
{
    ServiceResult result = OnPeoplePinVideo(call);
    const SimDisplaySources& d = m_scenario.deviceSettings.displaySources;
    if (!d.present || m_meetingPhase != SimMeetingPhase::Running || m_displaySlotsSent)
        return result;
    m_displaySlotsSent = true;
    for (size_t i = 0; i < d.screens.size(); ++i)
        QueueDisplaySlot(i);
    return result;
}

// Puts a source on one screen of a running meeting. Argument 0 is the screen counted from 0,
// argument 1 the source and argument 2 the confirmation, where a missing one counts as not
// confirmed.
ServiceResult SimRoomService::OnSetScreenShareSource(const ServiceCall& call)
{
    SimDisplaySources& d = m_scenario.deviceSettings.displaySources;
    const int32_t screen = IntArg(call, 0);
    const int32_t source = IntArg(call, 1);
    const bool confirmed = call.Value<bool>(2) && *call.Value<bool>(2);
    // The test for a negative screen must precede the cast to size_t, and the range test must
    // precede the access to the screen's takesSource.
    if (!d.present || m_meetingPhase != SimMeetingPhase::Running || screen < 0 ||
        static_cast<size_t>(screen) >= d.screens.size() || !d.screens[static_cast<size_t>(screen)].takesSource)
        return SimRoomDeviceSettingsRefusal();
    SimDisplayScreen& target = d.screens[static_cast<size_t>(screen)];
    // A screen the room shares among several asks first; an unconfirmed choice changes nothing.
    if ((d.pinMode == 2 || d.pinMode == 3) && target.count > 1 && !confirmed) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: screen " << screen << " waits for a confirmed choice";
        return SimRoomDeviceSettingsRefusal();
    }
    target.source = source;
    QueueDisplaySlot(static_cast<size_t>(screen));
    return {};
}

// Switches the displays on for any value other than 0. A missing argument, a scenario that refuses
// CEC or a room without CEC screens leads to a refusal, and m_displaysOn keeps its value.
ServiceResult SimRoomService::OnSetCecOption(const ServiceCall& call)
{
    const int32_t* on = call.Value<int32_t>(0);
    const SimDeviceSettingsScenario& s = m_scenario.deviceSettings;
    if (!on || s.cecRefused || s.cecScreens <= 0) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the displays refuse the CEC command";
        return SimRoomDeviceSettingsRefusal();
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: " << s.cecScreens << " displays switched " << (*on ? "on" : "off");
    m_displaysOn = *on != 0;
    return {};
}

// Runs the calibration by command: 0 starts it, 1 gives a screen its place and 2 ends it. Another
// or a missing command does nothing and returns a default result.
ServiceResult SimRoomService::OnSetScreenOrder(const ServiceCall& call)
{
    const int32_t command = call.Value<int32_t>(0) ? *call.Value<int32_t>(0) : -1;
    const int32_t screens = m_scenario.deviceSettings.screens;
    auto answer = [this](int32_t current, int32_t count) {
        QueueApp("onUpdateScreenSequenceNotification",
                 [current, count](IQBTAppEvent& sink) { sink.onUpdateScreenSequenceNotification(current, count); });
    };
    switch (command) {
    case 0:
        // Starts over with one slot per screen, 0 meaning not placed yet; command 1 then fills
        // these slots.
        m_screenOrder.assign(static_cast<size_t>(std::max(screens, 0)), 0);
        // With a single screen there is no order to ask for, so no question is sent.
        if (screens > 1)
            answer(1, screens);
        break;
    case 1: {
        const int32_t screen = call.Value<int32_t>(1) ? *call.Value<int32_t>(1) : 0;
        const int32_t place = call.Value<int32_t>(2) ? *call.Value<int32_t>(2) : 0;
        if (screen < 1 || screen > screens || place < 1 || place > screens)
            return SimRoomDeviceSettingsRefusal();
        m_screenOrder[static_cast<size_t>(place - 1)] = screen;
        // The last screen takes the place left; the room asks for the next one until then.
        const int32_t next = screen + 1;
        // With three screens, placing screen 1 asks for screen 2, and placing screen 2 answers 0,
        // which ends the questions.
        answer(next >= screens ? 0 : next, screens);
        break;
    }
    case 2:
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the screen order is kept";
        break;
    default:
        break;
    }
    return {};
}

// Queues one report of the echo test. The fields that do not belong to the given status keep their
// defaults, so a waiting report carries no level and a result no progress.
void SimRoomService::QueueEchoReport(AudioEchoTestState status)
{
    const SimEchoTest& t = m_scenario.deviceSettings.echoTest;
    AudioEchoTestResult r;
    r.value0 = ToInt(status);
    if (status == AudioEchoTestState::Waiting)
        r.value1 = t.waitSeconds;
    if (status == AudioEchoTestState::Testing)
        r.value2 = t.progress;
    // Relies on the order of the enumeration: the outcomes have to be declared from Rated on,
    // after the states of a test still under way.
    if (status >= AudioEchoTestState::Rated) {
        r.value3 = t.countdownSeconds;
        // An undetermined test has no level to show, so it reports 0 whatever the scenario says.
        r.value4 = status == AudioEchoTestState::Undetermined ? 0 : t.level;
        r.flag = status == AudioEchoTestState::Failed && t.restartOffered;
        // The result carries the time of the test that gave it.
        r.text = IsoUtc(m_wallClock());
    }
    QueueApp("onAudioEchoTestResultNotification",
             [r](IQBTAppEvent& sink) { sink.onAudioEchoTestResultNotification(r); });
}

// Starts the echo test or, with stop set, ends it. Returns false without any event if the scenario
// has no echo test. Starting reports at once and leaves the later steps in m_echoSteps for
// QueueDueEchoSteps.
bool SimRoomService::RunEchoTest(bool stop)
{
    if (!m_scenario.deviceSettings.hasEchoTest)
        return false;
    // Drops the steps still pending from an earlier run, which would otherwise mix with the new
    // ones or arrive after a stop.
    m_echoSteps.clear();
    if (stop) {
        QueueEchoReport(AudioEchoTestState::NoTest);
        return true;
    }
    const SimEchoTest& t = m_scenario.deviceSettings.echoTest;
    const int64_t now = m_wallClock();
    QueueEchoReport(AudioEchoTestState::Starting);
    const int64_t testingAt = now + 1000;
    m_echoSteps.push_back({testingAt, AudioEchoTestState::Waiting});
    // The factors are widened to 64 bits before multiplying. Started at 0 with a wait of 3 and a
    // test of 5 seconds, the test is waiting at 1000, testing at 4000 and has its outcome at 9000.
    const int64_t outcomeAt = testingAt + int64_t{t.waitSeconds} * 1000 + int64_t{t.testSeconds} * 1000;
    m_echoSteps.push_back({testingAt + int64_t{t.waitSeconds} * 1000, AudioEchoTestState::Testing});
    const AudioEchoTestState outcome = t.outcome == "failed"         ? AudioEchoTestState::Failed
                                       : t.outcome == "undetermined" ? AudioEchoTestState::Undetermined
                                                                     : AudioEchoTestState::Rated;
    m_echoSteps.push_back({outcomeAt, outcome});
    return true;
}

// Reports the steps whose time has come. Looking at the front is enough because RunEchoTest adds
// them in rising order of time. After a long pause between calls, several steps are reported in
// one go, still in order.
void SimRoomService::QueueDueEchoSteps()
{
    const int64_t now = m_wallClock();
    while (!m_echoSteps.empty() && now >= m_echoSteps.front().first) {
        const AudioEchoTestState status = m_echoSteps.front().second;
        m_echoSteps.pop_front();
        QueueEchoReport(status);
    }
}

// Begins the whole test again from the starting report. The result of RunEchoTest is not used, so
// without an echo test in the scenario the call has no effect and still returns a default result.
ServiceResult SimRoomService::OnRestartAfterFailedAudioEchoTest(const ServiceCall&)
{
    RunEchoTest(false);
    return {};
}

} // namespace qbt_sdk::sim
