/*
 * Builds the time and number texts of a booking and decides whether its private details are
 * hidden, so that the row and the detail pane agree. The functions keep no state; formats and
 * privacy settings are read afresh on each call.
 */
#include "ui/pages/home/MeetingTexts.h"

#include "core/QBTUtils.h"
#include "core/TimeFormatUtils.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/pages/home/HomePageParts.h"

#include <algorithm>

namespace MeetingTexts {

namespace {}

Bsx::CStringT TimeText(const MeetingItem& m, bool withEnd)
{
    const std::wstring start = Bsx::Utf8ToWide(m.startTime);
    const std::wstring end = Bsx::Utf8ToWide(m.endTime);
    // Checked before any formatting, so a whole-day booking gets its fixed text even when withEnd
    // is set.
    if (MeetingListHelper::IsNextDay(start, end))
        return home_ui::Text(str::kId2014);
    const TimeFormatUtils* time = TimeFormatUtils::GetInstance();
    std::wstring text = time->FormatISOTimeOfDay(start);
    if (withEnd)
        text += L" - " + time->FormatISOTimeOfDay(end);
    return Bsx::CStringT(text);
}

Bsx::CStringT NumberText(const MeetingItem& m)
{
    if (MeetingListHelper::HasShortMeetingNumber(m) || MeetingListHelper::IsVexaMeeting(m.thirdParty))
        return {};
    std::wstring raw;
    if (MeetingListHelper::HasLongMeetingNumber(m))
        raw = Bsx::Utf8ToWide(m.meetingNumber);
    else if (MeetingListHelper::IsThirdPartyMeeting(m.thirdParty))
        raw = Bsx::Utf8ToWide(m.thirdParty.joinText);
    // Blanks go first so that the grouping starts from the bare number: "123 456" reaches
    // FormatPhoneNumber as "123456", with "-" as the separator.
    raw.erase(std::remove(raw.begin(), raw.end(), L' '), raw.end());
    return QBTUtils::FormatPhoneNumber(Bsx::CStringT(raw), Bsx::CStringT(L"-"));
}

bool HidesPrivateDetails(const MeetingItem& m)
{
    const CalendarSettings* cs = CalendarSettings::GetInstance();
    // With hidePrivateOwner off nothing is hidden, not even for a private booking; with it on,
    // forcePrivateMeeting hides the details of every booking.
    return (m.isPrivate || cs->forcePrivateMeeting) && cs->hidePrivateOwner;
}

} // namespace MeetingTexts
