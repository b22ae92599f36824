// The simulated room's answers for the in-meeting settings: once a meeting runs it reports audio
// troubleshooting, the closed captions and (possibly later) the top-banner option, and it answers
// the troubleshooting and top-banner switches with their events.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimScenario.h"

#include "bsx/Logging.h"

#include <json/json.h>

namespace qbt_sdk::sim {

namespace {

// Returns a pointer into the parsed document, not a copy, so the result is usable only while the
// root value lives. Null covers both an absent key, which passes silently, and a value of the
// wrong kind, which leaves a warning, so a caller needs just one test.
const Json::Value* SimSettingsInMeetingObject(const Json::Value& section, const char* key,
                                              std::vector<std::string>& warnings)
{
    if (!section.isMember(key))
        return nullptr;
    const Json::Value& value = section[key];
    if (!value.isObject()) {
        warnings.emplace_back(std::string("settingsInMeeting: \"") + key + "\" is not an object");
        return nullptr;
    }
    return &value;
}

} // namespace

// A wrongly typed nested object costs only its own part: the helper warns, returns null and the
// remaining parts are still read. Fields whose keys are absent keep the defaults they had in
// "out".
void ReadSettingsInMeetingScenario(const Json::Value& root, SimSettingsInMeetingScenario& out,
                                   std::vector<std::string>& warnings)
{
    if (!root.isMember("settingsInMeeting"))
        return;
    const Json::Value& section = root["settingsInMeeting"];
    if (!section.isObject()) {
        warnings.emplace_back("\"settingsInMeeting\" is not an object");
        return;
    }
    // Set as soon as the section is an object, even an empty one. QueueDueSettingsInMeeting does
    // nothing at all without it.
    out.present = true;
    if (const Json::Value* trouble = SimSettingsInMeetingObject(section, "troubleShooting", warnings)) {
        ReadBool(*trouble, "supported", out.troubleShootingSupported, warnings);
        ReadBool(*trouble, "on", out.troubleShootingOn, warnings);
    }
    if (const Json::Value* captions = SimSettingsInMeetingObject(section, "captions", warnings)) {
        out.hasCaptions = true;
        // The value passes through a local that starts from the field's present value, so a key
        // that ReadInt leaves alone writes the default back unchanged. The same local is loaded
        // again for the font size.
        int value = out.captionSwitch;
        ReadInt(*captions, "switch", value, warnings);
        out.captionSwitch = value;
        value = out.captionFontSize;
        ReadInt(*captions, "fontSize", value, warnings);
        out.captionFontSize = value;
    }
    if (const Json::Value* banner = SimSettingsInMeetingObject(section, "topBanner", warnings)) {
        out.hasTopBanner = true;
        ReadBool(*banner, "on", out.topBannerOn, warnings);
        ReadInt64(*banner, "afterMs", out.topBannerAfterMs, warnings);
        // A negative delay could put the due time below zero, which QueueDueSettingsInMeeting
        // reads as "nothing due", and the banner would never be reported. Zero means at once.
        if (out.topBannerAfterMs < 0) {
            warnings.emplace_back("settingsInMeeting: \"topBanner.afterMs\" is negative");
            out.topBannerAfterMs = 0;
        }
    }
}

// Reports the present value of m_troubleShootingOn, so callers set that member first. The sink
// receives a pointer to the copy held by the lambda, because the local is gone by the time the
// queued event runs.
void SimRoomService::QueueTroubleShootingState()
{
    AudioTroubleShootingInfo info;
    info.values[0] = m_troubleShootingOn ? 1 : 0;
    QueueApp("onAudioTroubleShootingSupportNotification",
             [info](IQBTAppEvent& sink) { sink.onAudioTroubleShootingSupportNotification(&info); });
}

// The flag is captured when the event is queued, so two quick switches yield two events with their
// own values, not the last value twice.
void SimRoomService::QueueTopBannerState()
{
    QueueApp("onDisplayTopBannerNotification",
             [on = m_topBannerOn](IQBTAppEvent& sink) { sink.onDisplayTopBannerNotification(on); });
}

// Meant to be called again and again. It finds the start of a meeting by comparing the phase with
// m_settingsInMeetingSince, where -1 stands for "no running meeting seen yet", so the start
// reports are queued once per meeting however often it is called.
void SimRoomService::QueueDueSettingsInMeeting()
{
    const SimSettingsInMeetingScenario& settings = m_scenario.settingsInMeeting;
    if (!settings.present)
        return;
    if (m_meetingPhase != SimMeetingPhase::Running) {
        // Forgetting both times lets the next meeting report afresh, and drops a banner still
        // pending from a meeting that ended before it was due.
        m_settingsInMeetingSince = -1;
        m_topBannerDueMs = -1;
        return;
    }
    const int64_t now = m_wallClock();
    if (m_settingsInMeetingSince < 0) {
        // A meeting has just started: the room tells what it offers in it.
        m_settingsInMeetingSince = now;
        m_troubleShootingOn = settings.troubleShootingOn;
        // A banner choice made through OnSetDisplayTopBanner outranks the scenario's value while
        // m_topBannerSwitched is set. Troubleshooting has no such memory and starts each meeting
        // from the scenario.
        if (!m_topBannerSwitched)
            m_topBannerOn = settings.topBannerOn;
        if (settings.troubleShootingSupported)
            QueueTroubleShootingState();
        if (settings.hasCaptions)
            SetClosedCaptionsRecord(settings.captionSwitch, settings.captionFontSize);
        if (settings.hasTopBanner)
            m_topBannerDueMs = now + settings.topBannerAfterMs;
    }
    // Placed after the start block so that a delay of 0 is answered in the same call: the due time
    // then equals now. With afterMs 5000 the event waits for the first call at least 5000 ms
    // later.
    if (m_topBannerDueMs >= 0 && now >= m_topBannerDueMs) {
        m_topBannerDueMs = -1;
        QueueTopBannerState();
    }
}

// Changes no member: the two values go straight into the queued event.
void SimRoomService::SetClosedCaptionsRecord(int32_t captionSwitch, int32_t fontSize)
{
    QueueApp("onClosedCaptionNotification", [captionSwitch, fontSize](IQBTAppEvent& sink) {
        sink.onClosedCaptionNotification(captionSwitch, fontSize);
    });
}

// The returned result is the same empty one whether the switch is taken or not, so the queued
// event is the only sign that it took effect. A missing flag, a meeting that is not running, or a
// scenario without support leaves the state as it was.
ServiceResult SimRoomService::OnSetAudioTroubleShootingEnabled(const ServiceCall& call)
{
    const bool* on = call.Value<bool>(0);
    if (!on || m_meetingPhase != SimMeetingPhase::Running || !m_scenario.settingsInMeeting.troubleShootingSupported) {
        QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: audio troubleshooting is not offered now";
        return {};
    }
    m_troubleShootingOn = *on;
    QueueTroubleShootingState();
    return {};
}

// Needs no running meeting, unlike the troubleshooting switch. A choice made beforehand is
// reported at once and, through m_topBannerSwitched, carried into the next meeting's start.
ServiceResult SimRoomService::OnSetDisplayTopBanner(const ServiceCall& call)
{
    const bool* on = call.Value<bool>(0);
    if (!on)
        return {};
    ++m_topBannerCalls;
    m_topBannerSwitched = true;
    m_topBannerOn = *on;
    QueueTopBannerState();
    return {};
}

} // namespace qbt_sdk::sim
