#include "services/meetings/MeetingListHelper.h"

#include "core/QBTAppUtils.h"

bool MeetingListHelper::IsThirdPartyMeeting(const ThirdPartyMeetingInfo& info)
{
    return info.provider >= 1 && info.provider <= 5 && !info.joinText.empty();
}

bool MeetingListHelper::CanStartMeeting(const MeetingItem& meeting)
{
    return !meeting.meetingNumber.empty() || IsThirdPartyMeeting(meeting.thirdParty);
}

bool MeetingListHelper::CanJoinThirdPartyMeeting(const ThirdPartyMeetingInfo& info)
{
    return IsThirdPartyMeeting(info);
}

bool MeetingListHelper::TestRoomSettingsForMeeting(const ThirdPartyMeetingInfo& info)
{
    return true;
}

bool MeetingListHelper::TestRoomSettingsForThirdParty(const ThirdPartyMeetingInfo& info)
{
    return IsThirdPartyMeeting(info);
}

std::string MeetingListHelper::FormatMeetingNumber(std::string meetingId)
{
    return meetingId;
}

std::pair<std::string, std::string> MeetingListHelper::GetDialInNumbers(ThirdPartyMeetingInfo info)
{
    if (info.dialIns.empty())
        return {};
    return {info.dialIns.front().number, info.dialIns.front().dialSuffix};
}

std::wstring MeetingListHelper::GetThirdPartyJoinText(ThirdPartyMeetingInfo info)
{
    UINT id = 0;
    switch (info.provider) {
    case 1:
        id = 2659;
        break;
    case 2:
        id = 2658;
        break;
    case 3:
        id = 2657;
        break;
    case 4:
        id = 2850;
        break;
    case 5:
        id = 2849;
        break;
    default:
        return {};
    }
    return QBTAppUtils::LoadStringFromRes(id);
}
