#pragma once

// The one place that decides how a calendar booking is presented and what the room may do with
// it: title, ID line, icon and action button of its row, whether it is another service's meeting
// and how that can be joined, whether it can be checked in, whether it recurs, whether a time lies
// in the check-in window. No state: each rule is a function of its arguments, of the calendar
// settings the caller passes and of a few room values read on every call (see Environment).
//
// Texts returned are wide UI texts; booking texts (UTF-8) are converted first. UI thread only.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"
#include "services/store/history/HistoryValueCodec.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

class CalendarSettings;

class MeetingListHelper {
public:
    // Room values the rules read on every call. The defaults read the store (sign-in record,
    // capability block, SIP service), the controller's UI language and the string table; tests
    // and the controller may install their own.
    struct Environment {
        std::function<LoginInfo()> loginInfo;
        std::function<bool(size_t index)> capabilityFlag;              // meeting-capability byte set
        std::function<bool()> isMeetingActive;                         // QBTController::IsMeetingActive
        std::function<bool()> isCallOutEnabled;                        // QBTAppData::IsCallOutEnabled
        std::function<bool(const std::string& number)> isCallInNumber; // QBTController::IsSupportedDialInCountryCode
        std::function<unsigned int()> uiLanguageId;                    // 0 = the user's default
        std::function<std::string()> roomInfoText3;                    // third text of RoomInfo
        std::function<Bsx::CStringT(unsigned int id)> loadString;
    };
    static Environment DefaultEnvironment();
    static void SetEnvironment(Environment environment);
    static void ResetEnvironment();

    // ----- Other services' meetings
    [[nodiscard]] static bool IsThirdPartyMeeting(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool IsUnsupportedThirdPartyMeeting(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool CanJoinThirdPartyMeeting(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool TestRoomSettingsForMeeting(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool TestRoomSettingsForThirdParty(const CalendarSettings& cs,
                                                            const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool IsUnjoinableThirdPartyMeeting(const CalendarSettings& cs,
                                                            const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool ShowThirdPartyJoin(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp);

    // ----- Meeting numbers and joinability
    [[nodiscard]] static bool IsUnjoinableMeeting(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool HasShortMeetingNumber(const MeetingItem& m);
    [[nodiscard]] static bool HasLongMeetingNumber(const MeetingItem& m);
    [[nodiscard]] static bool IsPersonalLinkName(const Bsx::CStringT& text);

    // ----- Times
    [[nodiscard]] static bool IsInCheckInWindow(const CalendarSettings& cs, const Bsx::CStringT& time);
    [[nodiscard]] static bool IsTimeAhead(const Bsx::CStringT& time);
    // Whether the booking takes whole days: both texts empty, or a start at local midnight and an
    // end at a later local midnight.
    [[nodiscard]] static bool IsNextDay(const Bsx::CStringT& start, const Bsx::CStringT& end);

    // ----- Check-in and rights
    [[nodiscard]] static bool CanCheckIn(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool HasEditRights(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool IsCheckedIn(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool NeedsCheckIn(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool IsInstantMeeting(const Bsx::CStringT& topic);
    [[nodiscard]] static bool ShowMeetingDetails(const MeetingItem& m);
    [[nodiscard]] static bool HasMeetingTypeIcon(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static bool HasThirdPartyTypeIcon(const CalendarSettings& cs, const MeetingItem& m, bool fallback);
    [[nodiscard]] static bool IsRecurringMeeting(const MeetingItem& m);
    [[nodiscard]] static bool IsSameMeetingRecord(const MeetingItem& a, const MeetingItem& b);

    // ----- Row texts
    [[nodiscard]] static Bsx::CStringT GetMeetingDisplayTopic(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingButtonText(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingIdText(const MeetingItem& m, const Bsx::CStringT& idText);
    [[nodiscard]] static Bsx::CStringT GetMeetingTypeIcon(const CalendarSettings& cs, const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetThirdPartyProviderName(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static Bsx::CStringT GetThirdPartyJoinText(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static Bsx::CStringT FormatMeetingNumber(const Bsx::CStringT& text);
    // In a US English UI, a name ending in the letter followed by "'s" keeps a bare apostrophe.
    [[nodiscard]] static Bsx::CStringT GetPossessiveName(const Bsx::CStringT& text, const Bsx::CStringT& letter);
    [[nodiscard]] static Bsx::CStringT GetOrganizerName(const MeetingItem& m);
    [[nodiscard]] static DialInNumber GetFirstDialIn(const ThirdPartyMeetingInfo& tp);

    // ----- The forms the controller, the alerts and the home pages call with the process-wide
    // calendar settings (CalendarSettings::GetInstance).
    [[nodiscard]] static bool CanJoinThirdPartyMeeting(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool TestRoomSettingsForMeeting(const ThirdPartyMeetingInfo& tp);
    [[nodiscard]] static bool TestRoomSettingsForThirdParty(const ThirdPartyMeetingInfo& tp);
    // The room can start or join the booking itself: its own meeting number, a meeting marked for
    // another service the program does not support, or another service's meeting it can join.
    [[nodiscard]] static bool CanStartMeeting(const MeetingItem& m);
    // Neither unjoinable nor a short-number booking: the list may join it directly.
    [[nodiscard]] static bool CanJoinFromList(const MeetingItem& m);
    [[nodiscard]] static bool IsVexaMeeting(const ThirdPartyMeetingInfo& tp)
    {
        return IsUnsupportedThirdPartyMeeting(tp);
    }
    [[nodiscard]] static bool IsMeetingCreatorRoom(const MeetingItem& m);
    [[nodiscard]] static bool IsSameMeetingId(const MeetingItem& m);
    [[nodiscard]] static bool IsTimeNotPassed(const Bsx::CStringT& time) { return IsTimeAhead(time); }
    [[nodiscard]] static bool NeedsCheckIn(const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingDisplayTopic(const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingButtonText(const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingTypeIcon(const MeetingItem& m);
    [[nodiscard]] static Bsx::CStringT GetMeetingNumberLine(const Bsx::CStringT& number, const MeetingItem& m)
    {
        return GetMeetingIdText(m, number);
    }
    // The id grouped with "-" for display (UTF-8 in and out).
    [[nodiscard]] static std::string FormatMeetingNumber(std::string meetingId);
    // The first dial-in entry as (number, suffix); two empty texts without one.
    [[nodiscard]] static std::pair<std::string, std::string> GetDialInNumbers(ThirdPartyMeetingInfo info);
};
