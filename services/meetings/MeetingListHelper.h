#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <string>
#include <utility>

// Rules of the meeting list: which bookings the room can start or join, and their display texts.
class MeetingListHelper {
public:
    // Another service's meeting: type 1 to 5 with a join link.
    [[nodiscard]] static bool IsThirdPartyMeeting(const ThirdPartyMeetingInfo& info);
    [[nodiscard]] static bool CanStartMeeting(const MeetingItem& meeting);
    [[nodiscard]] static bool CanJoinThirdPartyMeeting(const ThirdPartyMeetingInfo& info);
    [[nodiscard]] static bool TestRoomSettingsForMeeting(const ThirdPartyMeetingInfo& info);
    [[nodiscard]] static bool TestRoomSettingsForThirdParty(const ThirdPartyMeetingInfo& info);
    // The id grouped with "-" for display.
    [[nodiscard]] static std::string FormatMeetingNumber(std::string meetingId);
    // The first dial-in entry (country code, number); two empty texts without one.
    [[nodiscard]] static std::pair<std::string, std::string> GetDialInNumbers(ThirdPartyMeetingInfo info);
    // The join text of the service type; empty for other types.
    [[nodiscard]] static std::wstring GetThirdPartyJoinText(ThirdPartyMeetingInfo info);
};
