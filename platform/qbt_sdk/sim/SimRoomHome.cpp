// The simulated room's answers for the home pages: starting and checking in to a booking, the
// meeting alert and tab reports it records, the sign-in fields of the home pages and the quiet
// window that begins at the scenario's time.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimJson.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"
#include "qbt_sdk/HomeLoginFields.h"

#include <json/json.h>

namespace qbt_sdk::sim {

namespace {
// Put in ServiceResult::number by OnStartScheduledMeeting when it refuses; a started meeting
// leaves that field at its default.
constexpr int32_t kSimRoomHomeStartRefused = 1;
}

// Without a "home" object, out stays as the caller passed it: a missing key is silent, a wrong
// type adds a warning. As in ReadDevicesScenario, jsonRoot must point to a Json::Value.
void ReadHomeScenario(const void* jsonRoot, SimHomeScenario& out, std::vector<std::string>& warnings)
{
    const Json::Value& root = *static_cast<const Json::Value*>(jsonRoot);
    if (!root.isMember("home"))
        return;
    const Json::Value& home = root["home"];
    if (!home.isObject()) {
        warnings.emplace_back("\"home\" is not an object");
        return;
    }
    // The bookings have the devices family's form.
    SimDevicesScenario bookings;
    // Reads into a temporary because only its bookings are wanted. A "callers" list inside "home"
    // would be parsed too and then dropped, though its warnings would remain.
    ReadDevicesScenario(&home, bookings, warnings);
    out.bookings = std::move(bookings.bookings);
    ReadString(home, "supportEmail", out.supportEmail, warnings);
    ReadString(home, "supportPhone", out.supportPhone, warnings);
    ReadString(home, "roomAddress", out.roomAddress, warnings);
    ReadBool(home, "hidesMeetingTabs", out.hidesMeetingTabs, warnings);
    ReadBool(home, "hidesCallingTabs", out.hidesCallingTabs, warnings);
    ReadInt(home, "quietAfterSeconds", out.quietAfterSeconds, warnings);
    ReadInt(home, "quietForSeconds", out.quietForSeconds, warnings);
}

// Writes the scenario's home page settings into login information that the caller has already
// begun to fill.
void SimRoomService::ApplyHomeLoginFields(LoginInfo& info) const
{
    const SimHomeScenario& home = m_scenario.home;
    HomeLoginFields::SetTabFlags(info, home.hidesMeetingTabs, home.hidesCallingTabs);
    HomeLoginFields::SetSupportTexts(info, home.supportEmail, home.supportPhone);
    // An empty address in the scenario means no override, so the address already in info stays.
    if (!home.roomAddress.empty())
        info.roomAddress = home.roomAddress;
}

void SimRoomService::AppendHomeBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day,
                                        const std::string& roomName) const
{
    // The items are built in their own list so that the check-in marks below touch only home
    // bookings and not entries already in meetings.
    std::vector<MeetingItem> extra;
    AppendBookingList(m_scenario.home.bookings, extra, day, roomName);
    // Check-ins are matched by topic alone, so two home bookings with the same topic are both
    // marked once either is checked in.
    for (MeetingItem& item : extra) {
        // A booking checked in through this room stays checked in at every later refresh.
        if (Contains(m_checkedInTopics, item.topic))
            item.checkInStatus.assign(1, '1');
        meetings.push_back(std::move(item));
    }
}

// Sets the moment from which the quiet window is counted and clears both sent flags. Calling it
// again makes the window run once more from the new time.
void SimRoomService::StartHomeSchedule()
{
    m_quietDueFromMs = m_wallClock();
    m_quietSent = false;
    m_quietEndSent = false;
}

// Compares the clock with the window's begin and end and queues what has become due. It has no
// timer of its own, so it must be called repeatedly; the two flags keep each notification to one
// per StartHomeSchedule.
void SimRoomService::QueueDueHomeEvents()
{
    const SimHomeScenario& home = m_scenario.home;
    // A negative start time or a negative delay switches the window off. A delay of 0 is valid and
    // makes it due at once.
    if (m_quietDueFromMs < 0 || home.quietAfterSeconds < 0)
        return;
    const int64_t now = m_wallClock();
    // Widening to int64_t before multiplying keeps a long delay from overflowing 32 bits. With a
    // start of 1000000 ms and a delay of 90 seconds the window begins at 1090000 ms.
    const int64_t begins = m_quietDueFromMs + int64_t{home.quietAfterSeconds} * 1000;
    if (!m_quietSent && now >= begins) {
        m_quietSent = true;
        QueueApp("onScheduleWindowNotification", [](IQBTAppEvent& sink) { sink.onScheduleWindowNotification(true); });
    }
    // Deliberately a separate test after the first: if a call comes only after the whole window
    // has passed, it queues true and then false, in that order. A negative quietForSeconds leaves
    // the window open with no end notification.
    if (m_quietSent && !m_quietEndSent && home.quietForSeconds >= 0 &&
        now >= begins + int64_t{home.quietForSeconds} * 1000) {
        m_quietEndSent = true;
        QueueApp("onScheduleWindowNotification", [](IQBTAppEvent& sink) { sink.onScheduleWindowNotification(false); });
    }
}

ServiceResult SimRoomService::OnStartScheduledMeeting(const ServiceCall& call)
{
    ServiceResult result;
    const MeetingItem* booking = call.Value<MeetingItem>(0);
    // Refuses a call without a booking, a booking without a meeting number, and any start while
    // another meeting is in progress. The pointer is tested first, so the later tests may use it.
    if (!booking || booking->meetingNumber.empty() || m_meetingPhase != SimMeetingPhase::None) {
        result.number = kSimRoomHomeStartRefused;
        return result;
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: starting the booked meeting " << booking->meetingNumber;
    m_meeting = SimJoinableMeeting{booking->meetingNumber, booking->topic, {}, false, false};
    QueueMeetingAnnounced();
    QueueMeetingRuns();
    return result;
}

ServiceResult SimRoomService::OnJoinScheduledMeeting(const ServiceCall& call)
{
    // The scheduling panel checks in bookings of its own room calendar.
    if (PanelActive())
        return OnPanelJoinScheduledMeeting(call);
    // A check-in: the calendar answers with the booking marked as checked in.
    if (const MeetingItem* booking = call.Value<MeetingItem>(0)) {
        // Each topic is kept once, however often it is checked in. AppendHomeBookings looks topics
        // up in this list.
        if (!Contains(m_checkedInTopics, booking->topic))
            m_checkedInTopics.push_back(booking->topic);
        // Saved after the list has changed, so that the new check-in is already in the state being
        // written.
        SaveState();
        QueueMeetingList();
    }
    return {};
}

ServiceResult SimRoomService::OnNotifyMeetingAlert(const ServiceCall& call)
{
    m_homeRecord.alertsShown.push_back(HomeRecord::Alert{IntArg(call, 0), TextArg(call, 1), TextArg(call, 2)});
    return {};
}

ServiceResult SimRoomService::OnDismissMeetingAlert(const ServiceCall&)
{
    ++m_homeRecord.alertsDismissed;
    return {};
}

ServiceResult SimRoomService::OnNotifyScheduleWindow(const ServiceCall& call)
{
    // The second argument may be absent; that is recorded as false, meaning the user did not
    // choose the tab.
    const bool* userChose = call.Value<bool>(1);
    m_homeRecord.tabReports.push_back(HomeRecord::TabReport{IntArg(call, 0), userChose && *userChose});
    return {};
}

} // namespace qbt_sdk::sim
