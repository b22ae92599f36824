/*
 * Checks the calendar on each timer tick and raises an alert page for a booking that is about to
 * start or has just started, at most one per check. OnTimer runs ShowAlertPage, which fixes
 * m_checkTime, asks whether the live alert can stay as it is, and otherwise walks the meeting list
 * through the skip rules to the Add functions and ShowPage. m_alerts remembers bookings already
 * raised, with isActive marking the live one, so a dismissed alert does not return on the next
 * tick. Distances to the start are in milliseconds, positive before it and negative after.
 */
#include "services/meetings/MeetingAlertMgr.h"

#include "bsx/BsxTime.h"
#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/BookingActions.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/meetings/MeetingRecords.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

std::unique_ptr<MeetingAlertMgr> g_meetingAlertMgr;

bool ParseSeconds(const std::string& text, int64_t& seconds)
{
    return !text.empty() && TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(text), seconds);
}

double BeforeMs()
{
    return static_cast<double>(CalendarSettings::GetInstance()->GetCheckInBeforeMs());
}

double AfterMs()
{
    return static_cast<double>(CalendarSettings::GetInstance()->GetCheckInAfterMs());
}

} // namespace

MeetingAlertMgr::Actions MeetingAlertMgr::DefaultActions()
{
    Actions a;
    a.isReadyForMeetingAlert = [] { return QBTController::GetInstance()->IsReadyForMeetingAlert(); };
    a.mostTopPageType = [] { return ControllerServices::Pages()->GetMostTopPageType(); };
    a.isCurrentPage = [](PageType type) { return ControllerServices::Pages()->IsCurrentPage(type); };
    a.hideCurrentPage = [] { ControllerServices::Pages()->HideCurrentPage(); };
    a.showPageOverCurrent = [](PageType type) { ControllerServices::Pages()->ShowPage(type, false, Bsx::CStringT()); };
    a.closeDialog = [](DialogType type) { ControllerServices::Dialogs()->CloseDialog(type); };
    a.dismissMeetingAlert = [] {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->DismissMeetingAlert();
    };
    a.isRoomBusy = [] {
        const QBTController* controller = QBTController::GetInstance();
        return controller->IsInPhoneCall() || controller->IsBusyInCall() || controller->IsSipCallActive() ||
               controller->IsInReceiveSipCallPage() || ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation();
    };
    a.startBooking = [](const MeetingItem& m) { (void)BookingActions::StartBooking(m); };
    a.joinScheduledMeeting = [](const MeetingItem& m) { (void)QBTController::GetInstance()->JoinScheduledMeeting(m); };
    return a;
}

MeetingAlertMgr* MeetingAlertMgr::GetInstance()
{
    if (!g_meetingAlertMgr)
        g_meetingAlertMgr.reset(new MeetingAlertMgr());
    return g_meetingAlertMgr.get();
}

void MeetingAlertMgr::DestroyInstance()
{
    g_meetingAlertMgr.reset();
}

MeetingAlertMgr::MeetingAlertMgr() : m_actions(DefaultActions()) {}

bool MeetingAlertMgr::IsSameMeeting(const MeetingItem& a, const MeetingItem& b)
{
    return MeetingRecords::IsSameMeeting(a, b);
}

// ----- Timer ---------------------------------------------------------------------------------

void MeetingAlertMgr::Start()
{
    m_alerts.clear();
    m_meetings = QBTAppData::GetInstance()->GetMeetingList();
    // A second Start without a Stop would otherwise leave the first timer running with its id
    // lost.
    if (m_timerId != 0) {
        (void)KillTimer(m_timerId);
        m_timerId = 0;
    }
    m_timerId = SetTimer(0, kTimerPeriodMs);
}

void MeetingAlertMgr::Stop()
{
    if (m_timerId != 0) {
        (void)KillTimer(m_timerId);
        m_timerId = 0;
    }
    m_alerts.clear();
    m_meetings.clear();
}

void MeetingAlertMgr::OnTimer(uintptr_t id)
{
    if (id == m_timerId)
        ShowAlertPage();
}

// ----- One check -----------------------------------------------------------------------------

void MeetingAlertMgr::LogBadTime(const std::string& start, const std::string* end) const
{
    QBT_LOG(2) << "[WinQBT]"
               << "Class: " << m_className << ", " << start << (end ? " or " : "") << (end ? *end : std::string())
               << " is not in the correct format. ";
}

// Gives the signed distance to the start: 120 s ahead is 120000, 30 s ago is -30000. If the start
// cannot be parsed, d is left untouched, so callers must test the result first.
bool MeetingAlertMgr::StartDistance(const MeetingItem& m, double& d) const
{
    int64_t start = 0;
    if (!ParseSeconds(m.startTime, start)) {
        LogBadTime(m.startTime, &m.endTime);
        return false;
    }
    d = static_cast<double>(start - m_checkTime) * 1000.0;
    return true;
}

void MeetingAlertMgr::ShowAlertPage()
{
    // One reading of the clock serves the whole check. The distance and expiry tests and the
    // alertTime stamps use it, so they cannot disagree around a limit.
    m_checkTime = Bsx::Time::Now().ToTimeT();
    if (IsAlertSettled())
        return;
    if (m_actions.isReadyForMeetingAlert && !m_actions.isReadyForMeetingAlert())
        return;

    const LoginInfo login = QBTAppData::GetInstance()->GetLoginInfo();
    if (!login.disableNextMeetingAlert || login.autoStartScheduleMeeting) {
        QBT_LOG(1) << "[WinQBT]"
                   << "class MeetingAlertMgr: ShowAlertPage() disableNextMeetingAlert:"
                   << (login.disableNextMeetingAlert ? 1 : 0)
                   << " autoStartScheduleMeeting:" << (login.autoStartScheduleMeeting ? 1 : 0) << " ";
        const double before = BeforeMs();
        const double after = AfterMs();
        for (const MeetingItem& m : QBTAppData::GetInstance()->GetMeetingList()) {
            if (ShouldSkipMeeting(m))
                continue;
            int64_t start = 0;
            int64_t end = 0;
            if (!ParseSeconds(m.startTime, start) || !ParseSeconds(m.endTime, end)) {
                LogBadTime(m.startTime, &m.endTime);
                continue;
            }
            const double d = static_cast<double>(start - m_checkTime) * 1000.0;
            bool raised = false;
            // With both windows at 600000 ms, a start 599 s ahead is upcoming and one 599 s ago is
            // started, while exactly 600 s falls outside on either side. A distance of 0 counts as
            // started.
            if ((d > 0 && d < before) || (d <= 0 && std::fabs(d) < after)) {
                if (MeetingListHelper::IsCheckedIn(*CalendarSettings::GetInstance(), m) &&
                    !MeetingListHelper::HasLongMeetingNumber(m) &&
                    !MeetingListHelper::ShowThirdPartyJoin(*CalendarSettings::GetInstance(), m.thirdParty))
                    continue; // checked in, and nothing to join: no alert
                raised = d > 0 ? AddUpcomingAlert(d, m) : AddStartedAlert(d, m);
            }
            if (d > 0 && d >= before)
                continue;
            if (d < 0 && std::fabs(d) >= after) {
                DropAlert(m);
                continue;
            }
            if (!raised)
                continue;
            if ((d >= 0 && d < before) || (d < 0 && std::fabs(d) < after))
                ShowPage();
            break;
        }
    }
    // AddStartedAlert sets the flag inside the loop above, so clearing it here limits the rebuild
    // state to this one check.
    m_refreshing = false;
}

void MeetingAlertMgr::ShowPage()
{
    if (m_actions.mostTopPageType && m_actions.mostTopPageType() == PageType::ReceiveRoomInvitation) {
        if (m_actions.showPageOverCurrent)
            m_actions.showPageOverCurrent(PageType::MeetingAlert);
        return;
    }
    if (m_actions.closeDialog)
        m_actions.closeDialog(DialogType::CallRoomSystem);
    // An alert page that is still current is hidden first, so that the call below shows it anew
    // for the present alert.
    if (m_actions.isCurrentPage && m_actions.isCurrentPage(PageType::MeetingAlert) && m_actions.hideCurrentPage)
        m_actions.hideCurrentPage();
    if (m_actions.showPageOverCurrent)
        m_actions.showPageOverCurrent(PageType::MeetingAlert);
}

// Used by both ShowAlertPage and GetPendingTransition, so the two agree on which bookings count. A
// booking that cannot be joined is still kept when it can be checked in.
bool MeetingAlertMgr::ShouldSkipMeeting(const MeetingItem& m) const
{
    const CalendarSettings& cs = *CalendarSettings::GetInstance();
    if (MeetingListHelper::IsNextDay(Bsx::Utf8ToWide(m.startTime), Bsx::Utf8ToWide(m.endTime)))
        return true;
    if (MeetingListHelper::IsInstantMeeting(Bsx::Utf8ToWide(m.topic)))
        return true;
    if (!MeetingListHelper::CanCheckIn(cs, m) && MeetingListHelper::IsUnjoinableMeeting(cs, m))
        return true;
    return IsAlertOutdated(m);
}

// True for a booking that has ended, one whose start is further away than the check-in window, and
// one whose started window passed more than a minute ago. Missing or unreadable times answer
// false, which leaves the booking to the parse test in ShowAlertPage.
bool MeetingAlertMgr::IsAlertOutdated(const MeetingItem& m) const
{
    if (m.startTime.empty() || m.endTime.empty())
        return false;
    int64_t start = 0;
    int64_t end = 0;
    if (!ParseSeconds(m.startTime, start) || !ParseSeconds(m.endTime, end)) {
        LogBadTime(m.startTime, &m.endTime);
        return false;
    }
    if (end < m_checkTime)
        return true;
    const double d = static_cast<double>(start - m_checkTime) * 1000.0;
    const double before = BeforeMs();
    if (d > before)
        return true;
    if (d >= 0)
        return false;
    // The extra minute keeps a booking in the walk long enough to be dropped. With a 600000 ms
    // window and a live started alert, a start 630 s ago is not yet outdated, GetPendingTransition
    // answers 2 and ShowAlertPage reaches DropAlert; at 661 s the booking would be skipped.
    return std::fabs(d) > kOneMinuteMs + AfterMs();
}

// True ends the check early, either because the live alert was just taken down as outdated or
// because it needs no change. Without a live alert the check goes on.
bool MeetingAlertMgr::IsAlertSettled()
{
    if (!LiveAlert())
        return false;
    return CheckLiveAlertOutdated() || GetPendingTransition() == 0;
}

bool MeetingAlertMgr::CheckLiveAlertOutdated()
{
    if (m_alerts.empty())
        return false;
    const MeetingAlertItem* live = LiveAlert();
    const MeetingItem booking = live ? live->meeting : MeetingItem{};
    if (!IsAlertOutdated(booking))
        return false;
    HideAlertPage();
    return true;
}

// Returns 1 when a live alert's booking started less than a minute ago and the alert is still in
// its upcoming form, 2 when a live started alert has used up its window, and 0 for neither. The
// cases exclude each other through isStarted, and the first booking with a change decides.
int MeetingAlertMgr::GetPendingTransition()
{
    const double after = AfterMs();
    for (const MeetingItem& m : QBTAppData::GetInstance()->GetMeetingList()) {
        if (ShouldSkipMeeting(m))
            continue;
        double d = 0;
        if (!StartDistance(m, d))
            continue;
        const MeetingAlertItem* e = FindAlert(m);
        if (!e || d > 0)
            continue;
        int pending = 0;
        if (std::fabs(d) < kOneMinuteMs && e->isActive && !e->isStarted)
            pending = 1;
        if (d < 0 && std::fabs(d) >= after && e->isActive && e->isStarted)
            pending = 2;
        if (pending != 0)
            return pending;
    }
    return 0;
}

// True means the page has to be shown. An alert raised 9 minutes ahead and dismissed at 5 returns
// on the first check less than a minute before the start; dismissed again, it is kept down by
// isLastMinute.
bool MeetingAlertMgr::AddUpcomingAlert(double d, const MeetingItem& m)
{
    MeetingAlertItem* e = FindAlert(m);
    if (!e) {
        MeetingAlertItem item;
        item.isActive = true;
        item.isUpcoming = true;
        item.isLastMinute = d < kOneMinuteMs;
        item.alertTime = m_checkTime;
        item.meeting = m;
        m_alerts.push_back(std::move(item));
        return true;
    }
    if (e->isActive || e->isLastMinute)
        return false;
    if (d < kOneMinuteMs) {
        // A dismissed alert comes back once in the last minute.
        e->isActive = true;
        e->isUpcoming = true;
        e->isLastMinute = true;
        e->alertTime = m_checkTime;
        return true;
    }
    return false;
}

bool MeetingAlertMgr::AddStartedAlert(double d, const MeetingItem& m)
{
    MeetingAlertItem* e = FindAlert(m);
    if (!e) {
        MeetingAlertItem item;
        item.isActive = true;
        item.isStarted = true;
        item.alertTime = m_checkTime;
        item.meeting = m;
        m_alerts.push_back(std::move(item));
        return true;
    }
    if (std::fabs(d) < kOneMinuteMs && e->isActive && !e->isStarted) {
        // The live upcoming alert turns into its started form: the page is built again.
        e->isStarted = true;
        // Set before the page is hidden: a HideAlertPage call during the rebuild then leaves
        // isActive alone, and the entry stays the live one.
        m_refreshing = true;
        HidePageIfCurrent();
        return true;
    }
    if (e->isStarted)
        return false;
    // An alert dismissed early comes back at the start, but one raised in the last minute does
    // not. Raised 300 s before the start, the entry becomes active and started; raised 30 s before
    // and dismissed, it stays inactive, and since alertTime is unchanged later checks decide the
    // same way.
    const bool result = e->isActive || !WasRaisedInLastMinute(e->alertTime, m.startTime);
    e->isStarted = result;
    e->isActive = result;
    return result;
}

bool MeetingAlertMgr::WasRaisedInLastMinute(int64_t time, const std::string& start) const
{
    int64_t startSeconds = 0;
    if (!ParseSeconds(start, startSeconds)) {
        LogBadTime(start, nullptr);
        return false;
    }
    const double ms = static_cast<double>(startSeconds - time) * 1000.0;
    return ms >= 0 && ms < kOneMinuteMs;
}

void MeetingAlertMgr::DropAlert(const MeetingItem& m)
{
    // Hiding has to come before the erase, because HideAlertPage works from the live entry and
    // does nothing when there is none.
    HideAlertPage();
    for (auto it = m_alerts.begin(); it != m_alerts.end(); ++it) {
        if (IsSameMeeting(it->meeting, m)) {
            m_alerts.erase(it);
            return;
        }
    }
}

// ----- Alerts --------------------------------------------------------------------------------

MeetingAlertItem* MeetingAlertMgr::LiveAlert()
{
    return const_cast<MeetingAlertItem*>(std::as_const(*this).LiveAlert());
}

const MeetingAlertItem* MeetingAlertMgr::LiveAlert() const
{
    for (const MeetingAlertItem& e : m_alerts)
        if (e.isActive)
            return &e;
    return nullptr;
}

// The pointer leads into m_alerts, so it must not be kept across a call that adds or erases
// alerts.
MeetingAlertItem* MeetingAlertMgr::FindAlert(const MeetingItem& m)
{
    for (MeetingAlertItem& e : m_alerts)
        if (IsSameMeeting(e.meeting, m))
            return &e;
    return nullptr;
}

void MeetingAlertMgr::HidePageIfCurrent()
{
    if (m_actions.isCurrentPage && m_actions.isCurrentPage(PageType::MeetingAlert) && m_actions.hideCurrentPage)
        m_actions.hideCurrentPage();
}

// Takes the page down but keeps the entry, now inactive, as the record that the booking was
// already raised. During a rebuild isActive stays set.
void MeetingAlertMgr::HideAlertPage()
{
    MeetingAlertItem* live = LiveAlert();
    if (!live)
        return;
    if (!m_refreshing)
        live->isActive = false;
    if (m_actions.dismissMeetingAlert)
        m_actions.dismissMeetingAlert();
    HidePageIfCurrent();
}

// Unlike HideAlertPage, this erases the entry, so the same booking would be raised as new if it
// turned up again inside its window.
void MeetingAlertMgr::RemoveLiveAlert()
{
    for (auto it = m_alerts.begin(); it != m_alerts.end(); ++it) {
        if (it->isActive) {
            m_alerts.erase(it);
            break;
        }
    }
    if (m_actions.dismissMeetingAlert)
        m_actions.dismissMeetingAlert();
    HidePageIfCurrent();
}

void MeetingAlertMgr::UpdateMeetingList(std::vector<MeetingItem> meetings)
{
    // Copied rather than moved, since the search below still reads meetings and match points into
    // it.
    m_meetings = meetings;
    MeetingAlertItem* live = LiveAlert();
    if (!live)
        return;
    const MeetingItem* match = nullptr;
    for (const MeetingItem& m : meetings) {
        if (IsSameMeeting(m, live->meeting)) {
            match = &m;
            break;
        }
    }
    if (!match) {
        RemoveLiveAlert();
        return;
    }
    // Only the check-in status is carried over; the rest of the live booking stays as it was when
    // the alert was raised.
    if (match->checkInStatus != live->meeting.checkInStatus)
        live->meeting.checkInStatus = match->checkInStatus;
    const CalendarSettings& cs = *CalendarSettings::GetInstance();
    if (MeetingListHelper::IsUnjoinableMeeting(cs, live->meeting) && MeetingListHelper::IsCheckedIn(cs, live->meeting))
        RemoveLiveAlert();
}

void MeetingAlertMgr::OnAirPlayStatusChanged(SharingStatus status)
{
    if (status.isAirHostClientConnected || status.isBlackMagicConnected || status.isDirectPresentationConnected)
        HideAlertPage();
}

MeetingAlertItem MeetingAlertMgr::GetAlertMeeting() const
{
    const MeetingAlertItem* live = LiveAlert();
    return live ? *live : MeetingAlertItem{};
}

int MeetingAlertMgr::IsAlertMeetingStarted() const
{
    const MeetingAlertItem* live = LiveAlert();
    return live && live->isStarted ? 1 : 0;
}

bool MeetingAlertMgr::IsRoomBusy() const
{
    return m_actions.isRoomBusy && m_actions.isRoomBusy();
}

void MeetingAlertMgr::StartAlertMeeting()
{
    // The booking is copied before HideAlertPage makes its alert inactive, because GetAlertMeeting
    // would no longer find it afterwards.
    const MeetingItem m = GetAlertMeeting().meeting;
    if (m.meetingNumber.empty())
        return;
    HideAlertPage();
    // The same bookings the meeting list starts: a meeting number or a personal link name.
    if (MeetingListHelper::HasLongMeetingNumber(m) && m_actions.startBooking)
        m_actions.startBooking(m);
}

void MeetingAlertMgr::JoinAlertMeeting()
{
    const MeetingItem m = GetAlertMeeting().meeting;
    // Without a live alert the default item arrives here with an empty number, so this test covers
    // that case too and leaves the page alone.
    if (m.meetingNumber.empty())
        return;
    HideAlertPage();
    if (m_actions.joinScheduledMeeting)
        m_actions.joinScheduledMeeting(m);
}
