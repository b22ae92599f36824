// The simulated room's answers for the scheduling panel: a room calendar through the day whose
// bookings change as the panel books, checks in and releases, and the web settings of a panel.

#include <algorithm>

#include "bsx/Logging.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

namespace qbt_sdk::sim {

namespace {

// Web-settings fields and switches the panel's push carries.
constexpr std::size_t kFieldCheckIn = 24;
constexpr std::size_t kFieldBefore = 25;
constexpr std::size_t kFieldAfter = 26;
constexpr std::size_t kFieldMissedLimit = 27;
constexpr std::size_t kFieldReserveDisabled = 28;
constexpr std::size_t kFieldBackground = 29;
constexpr std::size_t kSwitchPanelOnly = 10;
constexpr std::size_t kSwitchPresenceOffset = 13;

bool SameBooking(const MeetingItem& a, const MeetingItem& b)
{
    return a.meetingNumber == b.meetingNumber && a.startTime == b.startTime && a.topic == b.topic;
}

} // namespace

void SimRoomService::ApplyPanelLogin(LoginInfo& info) const
{
    // Signed in before the working mode is known: the account's calendar kind goes to either.
    if (!m_scenario.panel.present)
        return;
    // The calendar kind travels in the record's carried field 19 (see CalendarLoginFields.h).
    info.value19 = m_scenario.panel.calendarType;
    // A device working as the panel is one in every record the service sends it afterwards.
    if (PanelActive())
        info.panelOnly = true;
}

void SimRoomService::QueuePanelAfterConnect()
{
    // A device of a panel's account that connects as a controller (one switched back from the
    // panel) is told it is no panel any more, as the service tells a panel that it is one.
    if (m_scenario.panel.present && !PanelActive()) {
        WebSettingsSwitches switches{};
        switches[kSwitchPanelOnly + kSwitchPresenceOffset] = 1;
        WebSettingsInfo settings;
        QueueApp("onUpdatedWebSettingsNotification", [switches, settings](IQBTAppEvent& sink) {
            sink.onUpdatedWebSettingsNotification(&switches, &settings);
        });
        return;
    }
    if (!PanelActive())
        return;
    const SimPanelScenario& panel = m_scenario.panel;
    if (!panel.backgroundUrl.empty()) {
        auto& pictures = m_scenario.services.pictures;
        const bool known = std::any_of(pictures.begin(), pictures.end(),
                                       [&panel](const SimPicture& p) { return p.url == panel.backgroundUrl; });
        if (!known)
            pictures.push_back({panel.backgroundUrl, panel.backgroundColor, panel.backgroundSize});
    }
    WebSettingsSwitches switches{};
    switches[kSwitchPanelOnly] = 1;
    switches[kSwitchPanelOnly + kSwitchPresenceOffset] = 1;
    WebSettingsInfo settings;
    settings.qbcheckInStatus = panel.checkIn;
    settings.qbtimeForPriorCheckIn = panel.checkInBeforeSeconds;
    settings.timeForCheckInAfterStart = panel.checkInAfterSeconds;
    settings.webValue27 = panel.missedCheckInLimit;
    settings.webFlag28 = panel.reserveDisabled;
    settings.webText29 = panel.backgroundUrl;
    for (std::size_t field :
         {kFieldCheckIn, kFieldBefore, kFieldAfter, kFieldMissedLimit, kFieldReserveDisabled, kFieldBackground})
        settings.present[field] = true;
    QueueApp("onUpdatedWebSettingsNotification",
             [switches, settings](IQBTAppEvent& sink) { sink.onUpdatedWebSettingsNotification(&switches, &settings); });
}

std::vector<MeetingItem> SimRoomService::PanelMeetingList()
{
    if (!m_panelCalendarBuilt) {
        m_panelCalendarBuilt = true;
        // Whole minutes from the first list, so the day keeps its bookings where they were.
        const DayTimeline day = Day();
        const std::string roomAddress = m_connectedRoom ? m_connectedRoom->address : std::string();
        const std::string roomName = m_connectedRoom ? m_connectedRoom->name : std::string();
        int number = 0;
        for (const SimPanelBooking& b : m_scenario.panel.bookings) {
            MeetingItem item;
            item.topic = b.topic;
            item.meetingNumber = b.meetingNumber.empty() ? "8300000" + std::to_string(++number) : b.meetingNumber;
            item.organizerName = b.creatorName;
            item.creatorName = b.creatorName;
            item.organizerEmail = b.creatorEmail;
            item.isPrivate = b.isPrivate;
            item.reservationType = b.reservationType;
            item.checkInStatus = b.checkedIn ? "1" : "0";
            item.roomName = roomName;
            if (!b.wholeDay) {
                item.startTime = IsoUtc(day.At(b.startOffsetMinutes));
                item.endTime = IsoUtc(day.End(b.startOffsetMinutes, b.durationMinutes));
            }
            if (b.roomAttends && !roomAddress.empty())
                item.auxList.push_back(roomAddress);
            if (b.recurring) {
                item.seriesId = "series-" + item.meetingNumber;
                item.recurrenceType = "Occurrence";
            }
            item.auxText4 = std::to_string(b.missedCheckIns);
            m_panelCalendar.push_back(item);
        }
        SortByStart(m_panelCalendar);
        m_panelDay = LocalDay();
        SaveState(); // the day's calendar stays where it was across a restart
    }
    return m_panelCalendar;
}

ServiceResult SimRoomService::PanelReserve(const ServiceCall& call)
{
    const MeetingItem* requested = call.Value<MeetingItem>(0);
    const int32_t result = requested ? m_scenario.panel.reserveResult : 1;
    if (result == 0) {
        MeetingItem item = *requested;
        item.meetingNumber = "8400000" + std::to_string(m_panelCalendar.size() + 1);
        if (m_connectedRoom)
            item.auxList.push_back(m_connectedRoom->address);
        item.creatorName = m_connectedRoom ? m_connectedRoom->name : std::string();
        m_panelCalendar.push_back(item);
        SortByStart(m_panelCalendar);
        SaveState();
    }
    if (result < 0)
        return {}; // a service that never answers
    QueueApp("onScheduleCalendarResult", [result](IQBTAppEvent& sink) { sink.onScheduleCalendarResult(result); });
    if (result == 0)
        QueueMeetingList();
    return {};
}

ServiceResult SimRoomService::PanelRelease(const ServiceCall& call)
{
    ++m_panelReleaseRequests;
    const MeetingItem* booking = call.Value<MeetingItem>(0);
    int32_t result = m_scenario.panel.releaseResult;
    const auto it = booking ? std::find_if(m_panelCalendar.begin(), m_panelCalendar.end(),
                                           [booking](const MeetingItem& m) { return SameBooking(m, *booking); })
                            : m_panelCalendar.end();
    if (it == m_panelCalendar.end() && result == 0)
        result = 1; // nothing to release: the booking has gone already
    if (result == 0) {
        m_panelCalendar.erase(it);
        ++m_panelReleases;
        SaveState();
    }
    QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: panel " << call.name << " result " << result;
    QueueApp("onDeleteCalendarResult", [result](IQBTAppEvent& sink) { sink.onDeleteCalendarResult(result); });
    if (result == 0)
        QueueMeetingList();
    return {};
}

ServiceResult SimRoomService::OnPanelJoinScheduledMeeting(const ServiceCall& call)
{
    ServiceResult answer;
    const MeetingItem* booking = call.Value<MeetingItem>(0);
    const int32_t result = booking ? m_scenario.panel.checkInResult : -1;
    answer.number = result == 0 ? 0 : -1;
    if (!PanelActive() || result != 0)
        return answer;
    for (MeetingItem& m : m_panelCalendar)
        if (SameBooking(m, *booking))
            m.checkInStatus = "1";
    SaveState();
    QueueMeetingList();
    return answer;
}

void SimRoomService::RecordPanelMail(const ServiceCall& call)
{
    m_panelMails.push_back({TextArg(call, 0), TextArg(call, 2), TextArg(call, 3)});
}

} // namespace qbt_sdk::sim
