/*
 * Decides how a booking of the meeting list is treated: whether it is started, joined, dialled or
 * checked in to, and which title, button, id text and icon its row shows. The rules first sort a
 * booking by its number and its third-party data (short number, long number or personal link,
 * supported or unsupported provider), and the button, icon and check-in rules build on that
 * sorting. Login data, capability flags, string resources and the like are reached through a
 * replaceable set of hooks, while calendar settings are passed in. The forms near the end supply
 * the process-wide settings instance and otherwise follow the same rules.
 */
#include "services/meetings/MeetingListHelper.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/TimeFormatUtils.h"
#include "services/meetings/CalendarLoginFields.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingRecords.h"
#include "strings/StringIds.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr unsigned int kUsEnglish = 0x409;

const wchar_t* const kVexaIcon = L"res='meeting_type_vexa.png' restype='REVIRADAVAZ'";
const wchar_t* const kAudioOnlyIcon = L"res='meeting_type_audio_only.png' restype='REVIRADAVAZ'";

// Built from the defaults on first use and returned by reference, so SetEnvironment and
// ResetEnvironment assign into the same object the rules read. Nothing here locks it, so a swap
// must not run alongside a rule on another thread.
MeetingListHelper::Environment& Env()
{
    static MeetingListHelper::Environment env = MeetingListHelper::DefaultEnvironment();
    return env;
}

Bsx::CStringT MeetingListHelperWide(const std::string& text)
{
    return Bsx::Utf8ToWide(text);
}

// A missing loadString hook yields an empty text instead of calling an empty std::function, which
// would throw. The login and capability helpers below guard their hooks in the same way.
Bsx::CStringT MeetingListHelperText(unsigned int id)
{
    return Env().loadString ? Env().loadString(id) : Bsx::CStringT();
}

// The loaded resource text is itself the format string, so its placeholder has to fit the one wide
// string passed here.
Bsx::CStringT FormatOne(unsigned int id, const Bsx::CStringT& value)
{
    Bsx::CStringT result;
    result.Format(MeetingListHelperText(id).c_str(), value.c_str());
    return result;
}

LoginInfo MeetingListHelperLogin()
{
    return Env().loginInfo ? Env().loginInfo() : LoginInfo{};
}

bool MeetingListHelperCapability(size_t index)
{
    return Env().capabilityFlag && Env().capabilityFlag(index);
}

bool HasRoomSystemAddress(const ThirdPartyMeetingInfo& tp)
{
    return !tp.sipAddress.empty() || !tp.h323Address.empty();
}

// A time text the rules may parse: not empty and not the "no time" text.
bool IsTimeText(const Bsx::CStringT& time)
{
    return !time.empty() && time != MeetingListHelperText(str::kId2014);
}

// The seconds are meaningful only when this returns true; a text that cannot be parsed is logged
// and refused.
bool ParseTime(const Bsx::CStringT& time, int64_t& seconds)
{
    if (TimeFormatUtils::ParseISO8601Time(time, seconds))
        return true;
    QBT_LOG(2) << "[WinQBT]"
               << "Class: MeetingListHelper, " << Bsx::WideToUtf8(time) << " is not in the correct format. ";
    return false;
}

// Whole seconds, the unit ParseTime delivers, so the time rules can compare the two directly.
int64_t MeetingListHelperNowSeconds()
{
    return qbt::Clock::WallTimeMs() / 1000;
}

// A personal link name: a lower-case letter first, then lower-case letters, digits, ".", "-", "_".
bool IsValidLinkName(const Bsx::CStringT& text)
{
    if (text.empty() || !(text[0] >= L'a' && text[0] <= L'z'))
        return false;
    return std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'_';
    });
}

// Each character is mapped on its own, so the length stays the same.
Bsx::CStringT MeetingListHelperLower(Bsx::CStringT text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// The part of an address before its first at sign; empty without one.
Bsx::CStringT EmailPart(const Bsx::CStringT& address)
{
    const size_t at = address.find(L'@');
    return at == Bsx::CStringT::npos ? Bsx::CStringT() : Bsx::CStringT(address.substr(0, at));
}

// Ten digits become 3-3-4: the separator after the 6th, then after the 3rd character, for texts
// longer than 7 characters that begin with a digit.
Bsx::CStringT FormatPhoneNumber(const Bsx::CStringT& text, const Bsx::CStringT& separator)
{
    // The size test also guards the insert at position 6.
    if (text.size() <= 7 || !(text[0] >= L'0' && text[0] <= L'9'))
        return text;
    Bsx::CStringT result = text;
    // The later position goes first so that it does not shift the earlier one: "1234567890"
    // becomes "123456-7890", then "123-456-7890".
    result.insert(6, separator);
    result.insert(3, separator);
    return result;
}

// In a US English UI, "'s" at position `at` becomes a bare apostrophe when the character before
// it is the letter (ignoring case).
Bsx::CStringT PossessiveAt(const Bsx::CStringT& text, size_t at, const Bsx::CStringT& letter)
{
    // Position 0 has no character before it to compare. A position equal to the text's length is
    // allowed: nothing is left there to match, and the text comes back unchanged.
    if (at == Bsx::CStringT::npos || at == 0 || letter.empty() || text.compare(at, 2, L"'s") != 0)
        return text;
    // A language of 0 stands for no chosen UI language, whether the hook is missing or returned 0;
    // the user's default UI language is then used.
    unsigned int language = Env().uiLanguageId ? Env().uiLanguageId() : 0;
    if (language == 0)
        language = QBTController::GetUserDefaultUILanguage();
    if (language != kUsEnglish)
        return text;
    if (std::towlower(static_cast<wint_t>(text[at - 1])) != std::towlower(static_cast<wint_t>(letter[0])))
        return text;
    Bsx::CStringT result = text;
    // With the letter "s", "James's room" has its "'s" at 5 and an "s" at 4, so it becomes "James'
    // room"; "Anna's room" is left alone.
    result.replace(at, 2, L"'");
    return result;
}

// The default title of a name: the possessive is fixed right after the name only, so a name that
// itself holds "'s" (or a title text with more of them) keeps them.
Bsx::CStringT TitleFromName(const Bsx::CStringT& name)
{
    // The name is located in the finished title because the resource text may put words before it.
    // For "James" found at 0 the possessive is looked for at 0 + 5. An empty name has no place of
    // its own, so the first "'s" is taken instead.
    const Bsx::CStringT title = FormatOne(str::kSMeeting, name);
    const size_t at = name.empty() ? title.find(L"'s") : title.find(name);
    if (at == Bsx::CStringT::npos)
        return title;
    return PossessiveAt(title, name.empty() ? at : at + name.size(), L"s");
}

// Step 2.2/2.3 of the title rules: from the creator's name, else the e-mail's name part; empty
// when the booking has neither.
Bsx::CStringT TitleFromOwner(const MeetingItem& m)
{
    if (!m.creatorName.empty())
        return TitleFromName(MeetingListHelperWide(m.creatorName));
    if (!m.organizerEmail.empty())
        return TitleFromName(EmailPart(MeetingListHelperWide(m.organizerEmail)));
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Environment

MeetingListHelper::Environment MeetingListHelper::DefaultEnvironment()
{
    // The hooks capture nothing and ask the singletons on each call, so they follow later changes
    // of the store without being installed again.
    Environment env;
    env.loginInfo = [] { return QBTAppData::GetInstance()->GetLoginInfo(); };
    env.capabilityFlag = [](size_t index) {
        const auto& block = QBTAppData::GetInstance()->meetingCapabilities;
        // An index past the end of the block reads as a capability that is off.
        return index < block.size() && block[index] != 0;
    };
    env.isCallOutEnabled = [] {
        const SipServiceInfo& sip = QBTAppData::GetInstance()->sipServiceInfo;
        // An enabled call-out with an empty list counts as not enabled.
        return sip.callOutEnabled && !sip.callOutDetail.callOutList.empty();
    };
    env.isMeetingActive = [] {
        QBTAppData* store = QBTAppData::GetInstance();
        if (store->sipServiceInfo.serviceText1.empty())
            return false;
        // Call-out is asked through Env() and not through the lambda above, so a replaced hook is
        // honoured here too. With the cloud capability on and call-out enabled this answers false,
        // and CanJoinThirdPartyMeeting then tests that same pair itself.
        if (store->meetingCapabilities[MeetingCapabilityByte::kCloudPbxCallOut] != 0 && Env().isCallOutEnabled &&
            Env().isCallOutEnabled())
            return false;
        return store->meetingCapabilities[MeetingCapabilityByte::kSipPhone] != 0;
    };
    // The controller's rule, so that the list and the call-out agree on the numbers of a meeting.
    env.isCallInNumber = [](const std::string& number) {
        return QBTController::GetInstance()->IsSupportedDialInCountryCode(number);
    };
    env.uiLanguageId = [] { return QBTController::GetInstance()->GetUILanguageId(); };
    // ShowMeetingDetails compares this text with the number of an instant meeting.
    env.roomInfoText3 = [] { return QBTAppData::GetInstance()->GetRoomInfo().roomText2; };
    env.loadString = [](unsigned int id) { return QBTAppUtils::LoadStringFromRes(id); };
    return env;
}

// Replaces the whole set; hooks left empty are not filled from the defaults. The rules then take
// their neutral answer, such as an empty text or a flag that is off.
void MeetingListHelper::SetEnvironment(Environment environment)
{
    Env() = std::move(environment);
}

void MeetingListHelper::ResetEnvironment()
{
    Env() = DefaultEnvironment();
}

// ---------------------------------------------------------------------------------------------
// Other services' meetings

bool MeetingListHelper::IsThirdPartyMeeting(const ThirdPartyMeetingInfo& tp)
{
    return IsSupportedProvider(tp.provider) && !tp.joinText.empty();
}

// A provider from First upwards that fails IsThirdPartyMeeting, either because it is not supported
// or because the booking has no join text.
bool MeetingListHelper::IsUnsupportedThirdPartyMeeting(const ThirdPartyMeetingInfo& tp)
{
    return static_cast<ThirdPartyProvider>(tp.provider) >= ThirdPartyProvider::First && !IsThirdPartyMeeting(tp);
}

// False is the special answer: it selects the Dial In button and the audio-only icon. It takes the
// setting switched on, no active meeting service, no cloud call-out, and a first dial-in with both
// number and suffix that the call-in hook accepts. If one of these is missing, the result is true.
bool MeetingListHelper::CanJoinThirdPartyMeeting(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp)
{
    if (!cs.thirdPartyJoinEnabled)
        return true;
    if (Env().isMeetingActive && Env().isMeetingActive())
        return true;
    if (MeetingListHelperCapability(MeetingCapabilityByte::kCloudPbxCallOut) && Env().isCallOutEnabled &&
        Env().isCallOutEnabled())
        return true;
    // Only the first dial-in counts. A booking without dial-ins gives an empty record, which fails
    // the test below and ends in true.
    const DialInNumber d = GetFirstDialIn(tp);
    if (!d.number.empty() && !d.dialSuffix.empty())
        return !(Env().isCallInNumber && Env().isCallInNumber(d.number));
    return true;
}

// False only when the setting, login flag A, the room-system capability and a SIP or H.323 address
// all come together.
bool MeetingListHelper::TestRoomSettingsForMeeting(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp)
{
    return !(cs.thirdPartyJoinEnabled && CalendarLoginFields::RoomSystemJoinFlagA(MeetingListHelperLogin()) &&
             MeetingListHelperCapability(MeetingCapabilityByte::kRoomSystemRoute) && HasRoomSystemAddress(tp));
}

bool MeetingListHelper::TestRoomSettingsForThirdParty(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp)
{
    // Read once so that both flags come from the same login record.
    const LoginInfo login = MeetingListHelperLogin();
    const bool flagA = CalendarLoginFields::RoomSystemJoinFlagA(login);
    // The capability picks the rule. When it is on, flag A or flag B is enough; when it is off,
    // flag A is needed together with the room-system capability. A login with only flag B is
    // therefore routed in the first case and not in the second.
    const bool route = MeetingListHelperCapability(MeetingCapabilityByte::kEitherRoomFlag)
                           ? (flagA || CalendarLoginFields::RoomSystemJoinFlagB(login))
                           : (flagA && MeetingListHelperCapability(MeetingCapabilityByte::kRoomSystemRoute));
    return route && cs.thirdPartyJoinEnabled &&
           static_cast<ThirdPartyProvider>(tp.provider) >= ThirdPartyProvider::First && !tp.joinText.empty() &&
           HasRoomSystemAddress(tp);
}

// For a third-party meeting exactly one of this and ShowThirdPartyJoin is true under the same
// settings; for other bookings both are false.
bool MeetingListHelper::IsUnjoinableThirdPartyMeeting(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp)
{
    return IsThirdPartyMeeting(tp) && CanJoinThirdPartyMeeting(cs, tp) && TestRoomSettingsForMeeting(cs, tp);
}

bool MeetingListHelper::ShowThirdPartyJoin(const CalendarSettings& cs, const ThirdPartyMeetingInfo& tp)
{
    return IsThirdPartyMeeting(tp) && !(CanJoinThirdPartyMeeting(cs, tp) && TestRoomSettingsForMeeting(cs, tp));
}

// ---------------------------------------------------------------------------------------------
// Numbers

bool MeetingListHelper::IsUnjoinableMeeting(const CalendarSettings& cs, const MeetingItem& m)
{
    return HasShortMeetingNumber(m) || IsUnsupportedThirdPartyMeeting(m.thirdParty) ||
           IsUnjoinableThirdPartyMeeting(cs, m.thirdParty);
}

bool MeetingListHelper::HasShortMeetingNumber(const MeetingItem& m)
{
    // The length is counted in UTF-8 bytes. "12345678" is short and "123456789" is long; "room1"
    // is neither by length, as it passes as a personal link and so counts as long. An empty number
    // is neither short nor long.
    const size_t bytes = m.meetingNumber.size();
    return bytes >= 1 && bytes <= 8 && !IsPersonalLinkName(MeetingListHelperWide(m.meetingNumber)) &&
           static_cast<ThirdPartyProvider>(m.thirdParty.provider) < ThirdPartyProvider::First;
}

// A personal link counts as long whatever the provider is; a plain number needs 9 bytes or more
// and no third-party provider.
bool MeetingListHelper::HasLongMeetingNumber(const MeetingItem& m)
{
    return IsPersonalLinkName(MeetingListHelperWide(m.meetingNumber)) ||
           (m.meetingNumber.size() >= 9 &&
            static_cast<ThirdPartyProvider>(m.thirdParty.provider) < ThirdPartyProvider::First);
}

// Lower-casing comes first because the character test accepts lower-case letters only, so "Room1"
// passes like "room1". "room" is too short, and "1room" starts with a digit.
bool MeetingListHelper::IsPersonalLinkName(const Bsx::CStringT& text)
{
    return text.size() >= 5 && IsValidLinkName(MeetingListHelperLower(text));
}

// ---------------------------------------------------------------------------------------------
// Times

bool MeetingListHelper::IsInCheckInWindow(const CalendarSettings& cs, const Bsx::CStringT& time)
{
    if (!IsTimeText(time))
        return false;
    int64_t s = 0;
    if (!ParseTime(time, s))
        return false;
    const int64_t now = MeetingListHelperNowSeconds();
    // The settings are in milliseconds and the parsed time is in seconds, hence the scaling both
    // ways. For a time of 36000 s, 600000 ms before and 300000 ms after, the window runs from
    // 35400 to 36300, both ends included.
    const int64_t opens = (s * 1000 - cs.checkInBeforeMs) / 1000;
    const int64_t closes = (s * 1000 + cs.checkInAfterMs) / 1000;
    return opens <= now && now <= closes;
}

bool MeetingListHelper::IsTimeAhead(const Bsx::CStringT& time)
{
    if (!IsTimeText(time))
        return false;
    int64_t s = 0;
    if (!ParseTime(time, s))
        return false;
    // The current second still counts as ahead.
    return MeetingListHelperNowSeconds() <= s;
}

bool MeetingListHelper::IsNextDay(const Bsx::CStringT& start, const Bsx::CStringT& end)
{
    // A booking with no times at all is treated as filling the day, while one with a single time
    // is not.
    if (start.empty() && end.empty())
        return true;
    if (start.empty() || end.empty())
        return false;
    int64_t s = 0;
    int64_t e = 0;
    // Parses directly and not through ParseTime, so a bad text gives false without a log entry.
    if (!TimeFormatUtils::ParseISO8601Time(start, s) || !TimeFormatUtils::ParseISO8601Time(end, e))
        return false;
    // Only a booking that runs from one local midnight to a later one fills whole days; one that
    // merely crosses midnight, or ends at it, is an ordinary booking of the hours it takes.
    return s < e && TimeFormatUtils::IsLocalMidnight(s) && TimeFormatUtils::IsLocalMidnight(e);
}

// ---------------------------------------------------------------------------------------------
// Check-in and rights

bool MeetingListHelper::CanCheckIn(const CalendarSettings& cs, const MeetingItem& m)
{
    return cs.checkInEnabled && HasEditRights(cs, m);
}

bool MeetingListHelper::HasEditRights(const CalendarSettings& cs, const MeetingItem& m)
{
    // A booking that carries neither a role nor actions has nothing to restrict it, so rights are
    // assumed. Once one of them is present, the role must match or an action must allow modifying
    // or deleting.
    if (m.roomRole.empty() && m.permittedActions.empty())
        return true;
    if (m.roomRole == cs.ownerRole || m.roomRole == cs.writerRole)
        return true;
    return std::any_of(m.permittedActions.begin(), m.permittedActions.end(), [&](const std::string& action) {
        return action == cs.modifyAction || action == cs.deleteAction;
    });
}

bool MeetingListHelper::IsCheckedIn(const CalendarSettings& cs, const MeetingItem& m)
{
    return m.checkInStatus == cs.checkedInValue;
}

// An empty start time differs from the "no time" text and so passes that test; the check-in window
// is not looked at here and is a separate question.
bool MeetingListHelper::NeedsCheckIn(const CalendarSettings& cs, const MeetingItem& m)
{
    return !IsInstantMeeting(MeetingListHelperWide(m.topic)) &&
           MeetingListHelperWide(m.startTime) != MeetingListHelperText(str::kId2014) && CanCheckIn(cs, m) &&
           !IsCheckedIn(cs, m) && IsUnjoinableMeeting(cs, m);
}

bool MeetingListHelper::IsInstantMeeting(const Bsx::CStringT& topic)
{
    // Compared with a fixed English text, ignoring case, and not with a string resource, so a
    // translated topic does not match.
    return topic.CompareNoCase(L"Instant Meeting") == 0;
}

bool MeetingListHelper::ShowMeetingDetails(const MeetingItem& m)
{
    // An instant meeting with a number other than the room's own text is hidden at once. The rest
    // still depend on the login's setting.
    if (IsInstantMeeting(MeetingListHelperWide(m.topic))) {
        const std::string own = Env().roomInfoText3 ? Env().roomInfoText3() : std::string();
        if (m.meetingNumber != own)
            return false;
    }
    return !CalendarLoginFields::HideMeetingDetails(MeetingListHelperLogin());
}

bool MeetingListHelper::HasMeetingTypeIcon(const CalendarSettings& cs, const MeetingItem& m)
{
    // The fallback of true gives an icon to bookings that are not third-party meetings. What
    // remains without one is a third-party meeting with neither a room-system route nor dial-in.
    return HasShortMeetingNumber(m) || IsUnsupportedThirdPartyMeeting(m.thirdParty) ||
           HasThirdPartyTypeIcon(cs, m, true);
}

bool MeetingListHelper::HasThirdPartyTypeIcon(const CalendarSettings& cs, const MeetingItem& m, bool fallback)
{
    if (!IsThirdPartyMeeting(m.thirdParty))
        return fallback;
    return TestRoomSettingsForThirdParty(cs, m.thirdParty) || !CanJoinThirdPartyMeeting(cs, m.thirdParty);
}

bool MeetingListHelper::IsRecurringMeeting(const MeetingItem& m)
{
    // The calendar kind of the login decides which field marks a series; the other kinds report no
    // booking as recurring.
    switch (static_cast<CalendarKind>(CalendarLoginFields::CalendarKind(MeetingListHelperLogin()))) {
    case CalendarKind::SeriesIds:
        return !m.seriesId.empty();
    case CalendarKind::RecurrenceTypes:
        return m.recurrenceType == "Occurrence" || m.recurrenceType == "Exception" ||
               m.recurrenceType == "RecurringMaster";
    default:
        return false;
    }
}

bool MeetingListHelper::IsSameMeetingRecord(const MeetingItem& a, const MeetingItem& b)
{
    return MeetingRecords::IsSameMeetingRecord(a, b);
}

// ---------------------------------------------------------------------------------------------
// Row texts

Bsx::CStringT MeetingListHelper::GetMeetingDisplayTopic(const CalendarSettings& cs, const MeetingItem& m)
{
    // The forcePrivateMeeting setting makes every booking follow the private branch below.
    if (!m.isPrivate && !cs.forcePrivateMeeting) {
        Bsx::CStringT topic = MeetingListHelperWide(m.topic);
        // Trimmed before the test, so a topic of blanks alone falls through to the owner's title
        // and then to the untitled text.
        topic.Trim();
        if (!topic.empty())
            return topic;
        Bsx::CStringT owner = TitleFromOwner(m);
        return owner.empty() ? MeetingListHelperText(str::kUntitledMeeting) : owner;
    }
    // A private booking never shows its topic.
    if (cs.hidePrivateOwner)
        return MeetingListHelperText(str::kPrivateMeeting);
    // The owner's title replaces the hidden topic, and the private text stands in when the booking
    // names no owner.
    Bsx::CStringT owner = TitleFromOwner(m);
    return owner.empty() ? MeetingListHelperText(str::kPrivateMeeting) : owner;
}

Bsx::CStringT MeetingListHelper::GetPossessiveName(const Bsx::CStringT& text, const Bsx::CStringT& letter)
{
    // Only the first "'s" (the one after the name): the rest of the text keeps its own.
    return PossessiveAt(text, text.find(L"'s"), letter);
}

Bsx::CStringT MeetingListHelper::GetMeetingButtonText(const CalendarSettings& cs, const MeetingItem& m)
{
    if (IsThirdPartyMeeting(m.thirdParty)) {
        // The room-system route is tested before dial-in, so a booking that qualifies for both
        // shows Join. Check-in is offered only when neither applies, and without the right to
        // check in the button text is empty.
        if (TestRoomSettingsForThirdParty(cs, m.thirdParty))
            return MeetingListHelperText(str::kJoin);
        if (!CanJoinThirdPartyMeeting(cs, m.thirdParty))
            return MeetingListHelperText(str::kDialIn);
        return CanCheckIn(cs, m) ? MeetingListHelperText(str::kCheckIn) : Bsx::CStringT();
    }
    if (HasShortMeetingNumber(m) || IsUnsupportedThirdPartyMeeting(m.thirdParty))
        return CanCheckIn(cs, m) ? MeetingListHelperText(str::kCheckIn) : Bsx::CStringT();
    // Reached by bookings of the room's own service with a long number or a personal link. One
    // with no number at all gets no text.
    if (HasLongMeetingNumber(m))
        return MeetingListHelperText(str::kStart);
    return {};
}

Bsx::CStringT MeetingListHelper::GetMeetingIdText(const MeetingItem& m, const Bsx::CStringT& idText)
{
    // The booking's number picks the branch, but the first character of idText picks the wording:
    // "room1" is shown as a personal link and "123-456-7890" as a meeting ID. An empty idText
    // takes the meeting ID wording.
    if (HasLongMeetingNumber(m)) {
        if (!idText.empty() && !(idText[0] >= L'0' && idText[0] <= L'9'))
            return FormatOne(str::kPersonalLink, idText);
        return FormatOne(str::kMeetingID2298, idText);
    }
    if (!IsThirdPartyMeeting(m.thirdParty))
        return {};
    switch (static_cast<ThirdPartyProvider>(m.thirdParty.provider)) {
    case ThirdPartyProvider::GoToMeeting:
        return MeetingListHelperText(str::kGoToMeetingID) + L": " + idText;
    case ThirdPartyProvider::Partner:
    case ThirdPartyProvider::Teams:
        return MeetingListHelperText(str::kMeetingID2643) + L": " + idText;
    case ThirdPartyProvider::WebEx:
        return MeetingListHelperText(str::kMeetingNumber) + L": " + idText;
    case ThirdPartyProvider::BlueJeans:
        return FormatOne(str::kMeetingID2298, idText);
    default:
        return {};
    }
}

Bsx::CStringT MeetingListHelper::GetMeetingTypeIcon(const CalendarSettings& cs, const MeetingItem& m)
{
    // The same test that leads to the Dial In button, so icon and button agree.
    if (IsThirdPartyMeeting(m.thirdParty) && !TestRoomSettingsForThirdParty(cs, m.thirdParty) &&
        !CanJoinThirdPartyMeeting(cs, m.thirdParty))
        return kAudioOnlyIcon;
    return kVexaIcon;
}

Bsx::CStringT MeetingListHelper::GetThirdPartyProviderName(const ThirdPartyMeetingInfo& tp)
{
    // Product names are fixed texts; only the partner's name is loaded from the resources.
    switch (static_cast<ThirdPartyProvider>(tp.provider)) {
    case ThirdPartyProvider::WebEx:
        return L"WebEx";
    case ThirdPartyProvider::Partner:
        return MeetingListHelperText(str::kPartnerMeeting);
    case ThirdPartyProvider::GoToMeeting:
        return L"GoToMeeting";
    case ThirdPartyProvider::Teams:
        return L"Microsoft Teams";
    case ThirdPartyProvider::BlueJeans:
        return L"BlueJeans";
    default:
        return {};
    }
}

Bsx::CStringT MeetingListHelper::GetThirdPartyJoinText(const ThirdPartyMeetingInfo& tp)
{
    switch (static_cast<ThirdPartyProvider>(tp.provider)) {
    case ThirdPartyProvider::WebEx:
        return MeetingListHelperText(str::kJoinWebExMeeting);
    case ThirdPartyProvider::Partner:
        return MeetingListHelperText(str::kJoinPartnerMeeting);
    case ThirdPartyProvider::GoToMeeting:
        return MeetingListHelperText(str::kJoinGoToMeeting);
    case ThirdPartyProvider::Teams:
        return MeetingListHelperText(str::kJoinMicrosoftTeamsMeeting);
    case ThirdPartyProvider::BlueJeans:
        return MeetingListHelperText(str::kJoinBlueJeansMeeting);
    default:
        return {};
    }
}

Bsx::CStringT MeetingListHelper::FormatMeetingNumber(const Bsx::CStringT& text)
{
    return FormatPhoneNumber(text, L"-");
}

Bsx::CStringT MeetingListHelper::GetOrganizerName(const MeetingItem& m)
{
    // The organizer's name wins over the creator's, and the e-mail address is split only when both
    // are empty.
    if (!m.organizerName.empty())
        return MeetingListHelperWide(m.organizerName);
    if (!m.creatorName.empty())
        return MeetingListHelperWide(m.creatorName);
    Bsx::CStringT token;
    (void)GetNextToken(MeetingListHelperWide(m.organizerEmail), L"@", 0, token);
    return token;
}

DialInNumber MeetingListHelper::GetFirstDialIn(const ThirdPartyMeetingInfo& tp)
{
    // Returns a copy, with empty texts when the list is empty, so callers need no check of their
    // own before reading the fields.
    return tp.dialIns.empty() ? DialInNumber{} : tp.dialIns.front();
}

// ---------------------------------------------------------------------------------------------
// Forms on the process-wide calendar settings

bool MeetingListHelper::CanJoinThirdPartyMeeting(const ThirdPartyMeetingInfo& tp)
{
    return CanJoinThirdPartyMeeting(*CalendarSettings::GetInstance(), tp);
}

bool MeetingListHelper::TestRoomSettingsForMeeting(const ThirdPartyMeetingInfo& tp)
{
    return TestRoomSettingsForMeeting(*CalendarSettings::GetInstance(), tp);
}

bool MeetingListHelper::TestRoomSettingsForThirdParty(const ThirdPartyMeetingInfo& tp)
{
    return TestRoomSettingsForThirdParty(*CalendarSettings::GetInstance(), tp);
}

// The exact opposite of CanJoinFromList for the same booking and settings, so a row is either
// started or joined.
bool MeetingListHelper::CanStartMeeting(const MeetingItem& m)
{
    // The bookings the list treats as the room's own (check-in rules) are the ones it starts.
    return IsUnjoinableMeeting(*CalendarSettings::GetInstance(), m);
}

bool MeetingListHelper::CanJoinFromList(const MeetingItem& m)
{
    return !IsUnjoinableMeeting(*CalendarSettings::GetInstance(), m);
}

// No creator is compared: the answer is the check-in rule, meaning check-in is enabled and the
// room has edit rights.
bool MeetingListHelper::IsMeetingCreatorRoom(const MeetingItem& m)
{
    return CanCheckIn(*CalendarSettings::GetInstance(), m);
}

// No ids are compared: the answer is whether the booking's check-in status equals the settings'
// checked-in value.
bool MeetingListHelper::IsSameMeetingId(const MeetingItem& m)
{
    return IsCheckedIn(*CalendarSettings::GetInstance(), m);
}

bool MeetingListHelper::NeedsCheckIn(const MeetingItem& m)
{
    return NeedsCheckIn(*CalendarSettings::GetInstance(), m);
}

Bsx::CStringT MeetingListHelper::GetMeetingDisplayTopic(const MeetingItem& m)
{
    return GetMeetingDisplayTopic(*CalendarSettings::GetInstance(), m);
}

Bsx::CStringT MeetingListHelper::GetMeetingButtonText(const MeetingItem& m)
{
    return GetMeetingButtonText(*CalendarSettings::GetInstance(), m);
}

Bsx::CStringT MeetingListHelper::GetMeetingTypeIcon(const MeetingItem& m)
{
    return GetMeetingTypeIcon(*CalendarSettings::GetInstance(), m);
}

// Converts to wide text and back around the wide form: "1234567890" gives "123-456-7890", and ids
// of 7 characters or fewer come back as they were.
std::string MeetingListHelper::FormatMeetingNumber(std::string meetingId)
{
    return Bsx::WideToUtf8(FormatMeetingNumber(Bsx::CStringT(MeetingListHelperWide(meetingId))));
}

std::pair<std::string, std::string> MeetingListHelper::GetDialInNumbers(ThirdPartyMeetingInfo info)
{
    // Number and suffix are taken from the same first entry; both are empty when the meeting has
    // no dial-ins.
    const DialInNumber first = GetFirstDialIn(info);
    return {first.number, first.dialSuffix};
}
