// The room panel's automatic release of bookings nobody checked in to, and the notices to their
// creators.

#include "ui/panel/VexaZeradPanel.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/TimeFormatUtils.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/panel/PanelFields.h"
#include "ui/panel/QBVReserveMeeting.h"

namespace {} // namespace

// Runs one release pass: SelectReleases picks the bookings whose window closed since the last
// pass, and each one is then asked back from the service. The return at the gate comes before
// m_lastReleaseCheck is touched, so the first pass after the gate opens covers every second since
// the last pass that ran.
void VexaZeradPanel::CheckAutoRelease()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const LoginInfo login = store->GetLoginInfo();
    if (!PanelFields::PanelDevice(login) || !PanelFields::CheckInStatus(login))
        return;
    // Every tick covers the seconds since the previous one, so a late or skipped tick still finds
    // a window that closed meanwhile; the first tick after the timer started covers its own second.
    const int64_t now = Bsx::CTime::GetCurrentGmtTime().GetTime();
    // The pass covers the span from lastCheck to now. With now = 1000, a last pass at 997 gives
    // 997, so three seconds are covered. A first pass (-1) or a clock set back (say 1005) gives
    // 999, so a backward jump never yields an empty or reversed span.
    const int64_t lastCheck = m_lastReleaseCheck < 0 || m_lastReleaseCheck >= now ? now - 1 : m_lastReleaseCheck;
    // Stored even when nothing is selected, and also after a clock change, so the next pass
    // continues from the new time.
    m_lastReleaseCheck = now;
    PanelAutoRelease::Settings settings;
    settings.afterSeconds = QBVReserveMeeting::CheckInAfterSeconds();
    settings.missedCheckInLimit = PanelFields::MissedCheckInLimit(store->GetWebSettings());
    const std::vector<MeetingItem> bookings = QBVReserveMeeting::GetInstance()->RefreshTodayBookings();
    const auto actions = PanelAutoRelease::SelectReleases(
        bookings, now, lastCheck, settings, m_released,
        [&login](const MeetingItem& m) { return PanelFields::IsRoomInAttendees(login, m); },
        [](const MeetingItem& m) { return MeetingListHelper::IsRecurringMeeting(m); });
    QBTController* controller = QBTController::GetInstance();
    for (const PanelAutoRelease::ReleaseAction& action : actions) {
        // The key is recorded before the request and whatever its result, so a refused release
        // stays in the set that the next pass hands to SelectReleases.
        m_released.insert(PanelAutoRelease::BookingKey(action.booking));
        int result = 0;
        switch (action.kind) {
        case PanelAutoRelease::ReleaseKind::Single:
            result = controller->ReleaseReservation(action.booking);
            break;
        case PanelAutoRelease::ReleaseKind::Occurrence:
            result = controller->ReleaseReservationOccurrence(action.booking);
            break;
        case PanelAutoRelease::ReleaseKind::Series:
            result = controller->ReleaseReservationSeries(action.booking);
            break;
        }
        QBT_LOG(1) << "[WinQBT]Class: VexaZeradPanel, CheckAutoRelease(), release requested, result = " << result;
        if (result < 0 || !controller->GetService())
            continue; // refused at once, or nobody to ask: no answer will come, no notice goes
        // Appending keeps the oldest request at the front, which CheckReleaseAnswers relies on.
        m_pendingReleases.push_back({action, 0});
    }
}

// Ages every awaited release by one per call and drops those that waited too long. All counters
// rise together and new entries join at the back with 0, so the front always has the highest count
// and checking it alone is enough.
void VexaZeradPanel::CheckReleaseAnswers()
{
    // A release the service never answers is forgotten; its notice is not sent.
    for (PendingRelease& pending : m_pendingReleases)
        ++pending.ticks;
    // The comparison is strict: with a limit of 60 an entry survives its 60th call and is dropped
    // on the 61st, about a minute at one call per second.
    while (!m_pendingReleases.empty() && m_pendingReleases.front().ticks > kReleaseAnswerTicks) {
        QBT_LOG(1) << "[WinQBT]Class: VexaZeradPanel, CheckReleaseAnswers(), no answer to a release, no notice sent";
        m_pendingReleases.pop_front();
    }
}

// Joins the start and end times of day with a hyphen. A missing time becomes empty text but the
// hyphen stays, so a booking without an end reads as the start followed by "-".
std::wstring VexaZeradPanel::FormatTimeScope(const MeetingItem& booking)
{
    const TimeFormatUtils* time = TimeFormatUtils::GetInstance();
    const auto part = [time](const std::string& iso) {
        return iso.empty() ? std::wstring() : time->FormatISOTimeOfDay(Bsx::Utf8ToWide(iso));
    };
    return part(booking.startTime) + L"-" + part(booking.endTime);
}

// Needs no extra placeholders: SendReleaseNotice supplies the values common to all three notices.
void VexaZeradPanel::SendReleasedNotice(const MeetingItem& booking)
{
    SendReleaseNotice(booking,
                      PanelAutoRelease::FormatSubject(LoadStringFromRes(str::kYourBookingWasReleased),
                                                      Bsx::Utf8ToWide(booking.topic)),
                      LoadStringFromRes(str::kPHelloCreatorPPNobody), {});
}

void VexaZeradPanel::SendOccurrenceReleasedNotice(const MeetingItem& booking, int currentCount)
{
    // The limit is read when the notice is built, not when the release was requested, so a setting
    // changed in between shows its new value beside the caller's currentCount.
    const int limit = PanelFields::MissedCheckInLimit(QBTAppData::GetInstance()->GetWebSettings());
    SendReleaseNotice(
        booking,
        PanelAutoRelease::FormatSubject(LoadStringFromRes(str::kYourBookingWasReleased),
                                        Bsx::Utf8ToWide(booking.topic)),
        LoadStringFromRes(str::kPHelloCreatorPPNobodyChecked),
        {{L"{current_count}", std::to_wstring(currentCount)}, {L"{total_count}", std::to_wstring(limit)}});
}

// Differs from the occurrence notice in its subject and in giving only the limit, as no current
// count is passed in.
void VexaZeradPanel::SendSeriesReleasedNotice(const MeetingItem& booking)
{
    const int limit = PanelFields::MissedCheckInLimit(QBTAppData::GetInstance()->GetWebSettings());
    SendReleaseNotice(booking,
                      PanelAutoRelease::FormatSubject(LoadStringFromRes(str::kYourRecurringBookingWasReleased),
                                                      Bsx::Utf8ToWide(booking.topic)),
                      LoadStringFromRes(str::kPHelloCreatorPPYour), {{L"{total_count}", std::to_wstring(limit)}});
}

bool VexaZeradPanel::SendReleaseNotice(const MeetingItem& booking, const std::wstring& subject,
                                       const std::wstring& body, const std::map<std::wstring, std::wstring>& extra)
{
    const std::string& name = PanelFields::CreatorName(booking);
    // Starts from the caller's values and then assigns the common ones, so a common placeholder
    // wins if extra holds the same key.
    std::map<std::wstring, std::wstring> values = extra;
    // A creator without a name is greeted by address instead.
    values[L"{creator}"] = Bsx::Utf8ToWide(name.empty() ? PanelFields::CreatorAddress(booking) : name);
    values[L"{room}"] = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName());
    values[L"{meeting_name}"] = Bsx::Utf8ToWide(booking.topic);
    values[L"{time_scope}"] = FormatTimeScope(booking);
    // Whole minutes by integer division: 600 seconds gives 10, and 90 seconds gives 1.
    values[L"{release_time}"] = std::to_wstring(QBVReserveMeeting::CheckInAfterSeconds() / 60);
    values[L"{vexa_help_center_checkin_url}"] = std::wstring();
    const std::wstring filled = PanelAutoRelease::FillTemplate(body, values);
    // Only a positive result counts as sent; zero and negative values are both logged as failures.
    // Nothing is queued for another try, and the three callers above ignore the returned value.
    const bool sent = QBTController::GetInstance()->SendEmail(Bsx::Utf8ToWide(PanelFields::CreatorAddress(booking)),
                                                              std::wstring(), subject, filled, {}) > 0;
    if (!sent)
        QBT_LOG(1) << "[WinQBT]Class: VexaZeradPanel, SendReleaseNotice(), the notice was not sent";
    return sent;
}
