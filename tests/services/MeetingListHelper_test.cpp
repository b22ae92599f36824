/*
 * Checks the answers that MeetingListHelper gives for a booking's row in the meeting list, then
 * the comparison of records in MeetingRecords and the way CalendarSettings reads the login data.
 * The row tests build a MeetingItem, pass it to static helpers and compare the results. Those
 * helpers depend on more than their arguments: the CalendarSettings object is passed in, while
 * login flags, capabilities, the clock, the UI language and the meeting state come from the shared
 * test environment. Each test must therefore set that state before the call, and several tests
 * change it step by step, so their statements can't be reordered freely.
 */
#include "ServicesTestEnv.h"

#include "services/meetings/CalendarLoginFields.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingRecords.h"

#include <vector>

namespace {

// Leaves everything but topic, number and times at its default, so the provider stays -1 and there
// is no creator, organizer, role or check-in status. A case then sets only the fields it is about.
MeetingItem Booking(std::string topic, std::string number)
{
    MeetingItem m;
    m.topic = std::move(topic);
    m.meetingNumber = std::move(number);
    m.startTime = "2024-03-05T13:00:00Z";
    m.endTime = "2024-03-05T14:00:00Z";
    return m;
}

// The fixed six-digit number shows up unchanged in the ID line, as in "[2643]: 482913". An empty
// joinText is a case of its own, not a shortcut for an ordinary booking.
MeetingItem OtherService(int provider, std::string joinText)
{
    MeetingItem m = Booking("Vendor sync", "482913");
    m.thirdParty.provider = provider;
    m.thirdParty.joinText = std::move(joinText);
    return m;
}

// The cases fill this struct by position, so the field order is part of the table. Two
// neighbouring bools swapped by mistake would still compile and only change what is expected.
struct RowCase {
    const char* name;
    MeetingItem booking;
    const wchar_t* title;
    const wchar_t* idLine;
    bool audioOnlyIcon;
    // Separate from audioOnlyIcon: the provider 3 case with a dial-in expects no icon, yet
    // GetMeetingTypeIcon still returns the ordinary image text for it.
    bool hasIcon;
    const wchar_t* button;
    bool roomsOwnBooking; // IsUnjoinableMeeting: treated as the room's booking (check-in rules)
    // In this table it is true only where roomsOwnBooking is true too, but not the other way
    // round: a booking already checked in, a reader's booking and an instant meeting need no
    // check-in.
    bool needsCheckIn;
};

// Starts each test with check-in and third-party joining on and the room-system route open, so a
// test only has to switch off what it wants to see missing.
class MeetingListRowsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so the login flag and capability below are set on top of the
        // environment it prepares.
        ServicesTest::SetUp();
        cs.checkInEnabled = true;
        cs.thirdPartyJoinEnabled = true;
        CalendarLoginFields::SetRoomSystemJoinFlagA(login, true);
        capabilities[MeetingCapabilityByte::kRoomSystemRoute] = true;
    }
    // GoogleTest builds a new fixture object for each test, so changes to these settings don't
    // carry over to the next one.
    CalendarSettings cs;
};

TEST_F(MeetingListRowsTest, EveryKindOfBookingGetsItsRow)
{
    std::vector<RowCase> cases;
    // The blanks around the topic are trimmed for the title. Eleven digits are grouped 3-3-5, so
    // 81234567890 becomes 812-345-67890.
    cases.push_back({"ordinary long number", Booking("  Design review ", "81234567890"), L"Design review",
                     L"ID 812-345-67890", false, true, L"[2541]", false, false});
    {
        // The topic must not appear. The title is built from creatorName instead, and because
        // James ends in s, only an apostrophe is added.
        MeetingItem m = Booking("Board matters", "84561237890");
        m.isPrivate = true;
        m.creatorName = "James";
        cases.push_back({"private shows the owner's title", m, L"James' Meeting", L"ID 845-612-37890", false, true,
                         L"[2541]", false, false});
    }
    {
        // The SIP address, together with the login flag and capability from SetUp, gives this row
        // the room-system button [2265] and keeps it out of the check-in rules.
        MeetingItem m = OtherService(4, "https://meet.example.invalid/j/1");
        m.thirdParty.sipAddress = "482913@sip.example.invalid";
        cases.push_back({"other service through the room system", m, L"Vendor sync", L"[2643]: 482913", false, true,
                         L"[2265]", false, false});
    }
    {
        // Like the provider 3 case that follows, this has one dial-in and no SIP address, but here
        // the row gets the audio-only icon and button [2642]. A dial-in alone therefore doesn't
        // settle how a row looks.
        MeetingItem m = OtherService(1, "https://webex.example.invalid/j/2");
        m.thirdParty.dialIns.push_back({"+14155550123", ",,123#"});
        cases.push_back({"other service by dial-in only", m, L"Vendor sync", L"[2644]: 482913", true, true, L"[2642]",
                         false, false});
    }
    {
        MeetingItem m = OtherService(3, "https://goto.example.invalid/j/3");
        m.thirdParty.dialIns.push_back({"+4930123456", ",,9#"});
        cases.push_back({"other service joined as a room booking", m, L"Vendor sync", L"[2641]: 482913", false, false,
                         L"[2640]", true, true});
    }
    // Join text is present here, but provider 6 still gets no ID line and is handled as the room's
    // own booking, check-in included.
    cases.push_back(
        {"unsupported provider", OtherService(6, "x"), L"Vendor sync", L"", false, true, L"[2640]", true, true});
    cases.push_back(
        {"provider without join text", OtherService(3, ""), L"Vendor sync", L"", false, true, L"[2640]", true, true});
    {
        // The status "1" ends the need for check-in although check-in is enabled and the role is
        // owner. The booking still counts as the room's own, because 4417 is a short number.
        MeetingItem m = Booking("Facilities walk-through", "4417");
        m.checkInStatus = "1";
        m.roomRole = "owner";
        cases.push_back(
            {"short number checked in", m, L"Facilities walk-through", L"", false, true, L"[2640]", true, false});
    }
    {
        // The reader role removes both the button text and the need for check-in, while the row
        // remains the room's own booking.
        MeetingItem m = Booking("Reading only", "4417");
        m.roomRole = "reader";
        cases.push_back({"short number without edit rights", m, L"Reading only", L"", false, true, L"", true, false});
    }
    {
        MeetingItem m = Booking("Reading, may modify", "4417");
        m.roomRole = "reader";
        // "Modify" among the permitted actions outweighs the reader role: the button and the
        // check-in come back.
        m.permittedActions = {"View", "Modify"};
        cases.push_back(
            {"rights by permitted action", m, L"Reading, may modify", L"", false, true, L"[2640]", true, true});
    }
    // A link name is shown as it is after "Link", without the grouping used for digits, and gets
    // the same button as a long number.
    cases.push_back({"personal link name", Booking("Office hours", "dana.reyes"), L"Office hours", L"Link dana.reyes",
                     false, true, L"[2541]", false, false});
    // The topic is recognised whatever its letter case, and that is what lifts the check-in from
    // this short-number booking.
    cases.push_back({"instant meeting needs no check-in", Booking("instant MEETING", "4417"), L"instant MEETING", L"",
                     false, true, L"[2640]", true, false});
    {
        // Without a topic or creator, the title uses the part of the address before the at sign.
        // The empty number is neither short nor long, so there is no ID line and no button.
        MeetingItem m = Booking("", "");
        m.organizerEmail = "jules@example.invalid";
        cases.push_back({"title from the e-mail's name", m, L"jules' Meeting", L"", false, true, L"", false, false});
    }
    cases.push_back({"no topic, name or e-mail", Booking("", ""), L"[2355]", L"", false, true, L"", false, false});
    {
        MeetingItem m = Booking("", "");
        m.organizerEmail = "no-at-sign";
        cases.push_back({"e-mail without at sign: built from an empty name", m, L"'s Meeting", L"", false, true, L"",
                         false, false});
    }
    {
        MeetingItem m = Booking("", "");
        // Adding the ending gives "Mary's iPads's Meeting". The first 's follows a y and stays;
        // the second follows an s and shrinks to an apostrophe.
        m.creatorName = "Mary's iPads";
        cases.push_back({"only the name's own ending loses its s", m, L"Mary's iPads' Meeting", L"", false, true, L"",
                         false, false});
    }

    for (const RowCase& c : cases) {
        // The expectations don't stop the loop, so the trace is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        const MeetingItem& m = c.booking;
        EXPECT_EQ(MeetingListHelper::GetMeetingDisplayTopic(cs, m), c.title);
        // The ID line takes a number that is already formatted, so this also covers the grouping.
        // For 4417 the result is empty even though a number is passed.
        EXPECT_EQ(MeetingListHelper::GetMeetingIdText(
                      m, MeetingListHelper::FormatMeetingNumber(Bsx::CStringT(Bsx::Utf8ToWide(m.meetingNumber)))),
                  c.idLine);
        EXPECT_EQ(MeetingListHelper::GetMeetingTypeIcon(cs, m),
                  c.audioOnlyIcon ? L"res='meeting_type_audio_only.png' restype='REVIRADAVAZ'"
                                  : L"res='meeting_type_vexa.png' restype='REVIRADAVAZ'");
        EXPECT_EQ(MeetingListHelper::HasMeetingTypeIcon(cs, m), c.hasIcon);
        EXPECT_EQ(MeetingListHelper::GetMeetingButtonText(cs, m), c.button);
        EXPECT_EQ(MeetingListHelper::IsUnjoinableMeeting(cs, m), c.roomsOwnBooking);
        EXPECT_EQ(MeetingListHelper::NeedsCheckIn(cs, m), c.needsCheckIn);
    }
}

// A private title has two forms: the owner's name, or the neutral [2407] when the owner is hidden
// or unknown. The real topic appears in neither.
TEST_F(MeetingListRowsTest, PrivateBookingsHideTheirTopic)
{
    MeetingItem m = Booking("Secret merger", "81234567890");
    m.isPrivate = true;
    m.creatorName = "Ann";
    EXPECT_EQ(MeetingListHelper::GetMeetingDisplayTopic(cs, m), L"Ann's Meeting");
    cs.hidePrivateOwner = true;
    EXPECT_EQ(MeetingListHelper::GetMeetingDisplayTopic(cs, m), L"[2407]");
    // Switched back so that the missing name alone explains the next [2407], and so that the
    // forced-private check at the end can show Bo's name.
    cs.hidePrivateOwner = false;
    m.creatorName.clear();
    EXPECT_EQ(MeetingListHelper::GetMeetingDisplayTopic(cs, m), L"[2407]");
    // Forced private: an ordinary booking shows no topic either.
    MeetingItem open = Booking("Open topic", "81234567890");
    open.creatorName = "Bo";
    cs.forcePrivateMeeting = true;
    EXPECT_EQ(MeetingListHelper::GetMeetingDisplayTopic(cs, open), L"Bo's Meeting");
}

TEST_F(MeetingListRowsTest, PossessiveOnlyInUsEnglishAndForTheLetter)
{
    // The ending is shortened only under 0x409, US English; under 0x407, German, the same text
    // stays as it is. The letter matches in either case, so JAMES counts as well. With nothing
    // before the 's there is no letter to match and the text is unchanged.
    struct Case {
        const wchar_t* text;
        unsigned int language;
        const wchar_t* expected;
    } cases[] = {
        {L"James's Meeting", 0x409, L"James' Meeting"},  {L"JAMES's Meeting", 0x409, L"JAMES' Meeting"},
        {L"James's Meeting", 0x407, L"James's Meeting"}, {L"Jim's Meeting", 0x409, L"Jim's Meeting"},
        {L"'s Meeting", 0x409, L"'s Meeting"},           {L"James's Meeting's notes", 0x409, L"James' Meeting's notes"},
    };
    for (const Case& c : cases) {
        // The helper takes no language argument; it reads the environment's UI language, which
        // must be set before each call.
        uiLanguage = c.language;
        EXPECT_EQ(MeetingListHelper::GetPossessiveName(c.text, L"s"), c.expected) << c.text;
    }
}

TEST_F(MeetingListRowsTest, NumbersShortLongAndLinkNames)
{
    // With provider -1, eight digits are still short and nine are long, while an empty number is
    // neither. Provider 2 makes nine digits neither of the two, but a link name counts as long
    // even with provider 4. The two answers are never both true here.
    struct Case {
        const char* number;
        int provider;
        bool isShort;
        bool isLong;
    } cases[] = {
        {"12345678", -1, true, false},  {"123456789", -1, false, true}, {"", -1, false, false},
        {"dana.reyes", 4, false, true}, {"abcd", -1, true, false},      {"123456789", 2, false, false},
    };
    for (const Case& c : cases) {
        MeetingItem m = Booking("t", c.number);
        m.thirdParty.provider = c.provider;
        EXPECT_EQ(MeetingListHelper::HasShortMeetingNumber(m), c.isShort) << c.number;
        EXPECT_EQ(MeetingListHelper::HasLongMeetingNumber(m), c.isLong) << c.number;
    }
    // This agrees with the table above, where "abcd" counts as short and "dana.reyes" as long.
    // Capitals are accepted, a leading digit is not.
    EXPECT_FALSE(MeetingListHelper::IsPersonalLinkName(L"abcd"));
    EXPECT_TRUE(MeetingListHelper::IsPersonalLinkName(L"Dana.Reyes"));
    EXPECT_FALSE(MeetingListHelper::IsPersonalLinkName(L"1dana"));
}

TEST_F(MeetingListRowsTest, RecurrenceFollowsTheCalendarKind)
{
    MeetingItem m = Booking("Weekly", "81234567890");
    m.seriesId = "series-1";
    m.recurrenceType = "Occurrence";
    // Kind 1 decides by seriesId. Clearing it below makes the answer false although recurrenceType
    // still says "Occurrence".
    CalendarLoginFields::SetCalendarKind(login, 1);
    EXPECT_TRUE(MeetingListHelper::IsRecurringMeeting(m));
    m.seriesId.clear();
    EXPECT_FALSE(MeetingListHelper::IsRecurringMeeting(m));
    // Kind 2 goes by recurrenceType instead, so the same booking with its empty seriesId is
    // recurring again. The word must match exactly: lower-case "occurrence" fails.
    CalendarLoginFields::SetCalendarKind(login, 2);
    EXPECT_TRUE(MeetingListHelper::IsRecurringMeeting(m));
    m.recurrenceType = "occurrence";
    EXPECT_FALSE(MeetingListHelper::IsRecurringMeeting(m));
    CalendarLoginFields::SetCalendarKind(login, 3);
    m.recurrenceType = "RecurringMaster";
    EXPECT_FALSE(MeetingListHelper::IsRecurringMeeting(m));
}

TEST_F(MeetingListRowsTest, CheckInWindowEdgesAndLongWindows)
{
    const int64_t start = UtcSeconds(2024, 3, 5, 13, 0);
    const Bsx::CStringT startText = L"2024-03-05T13:00:00Z";
    // The settings keep their defaults here, 600 seconds to each side of the start. Both edges
    // belong to the window, so 600 seconds away is inside and 601 is outside.
    struct Case {
        int64_t now;
        bool inWindow;
    } cases[] = {{start - 600, true}, {start - 601, false}, {start + 600, true}, {start + 601, false}};
    for (const Case& c : cases) {
        clock.SetWallTimeMs(c.now * 1000);
        EXPECT_EQ(MeetingListHelper::IsInCheckInWindow(cs, startText), c.inWindow) << c.now - start;
    }
    // A window longer than 24.8 days would overflow 32-bit milliseconds and close at once.
    cs.checkInBeforeMs = 1000LL * 3'000'000;
    // The window is now 3,000,000 seconds, or 3,000,000,000 ms, which is more than a signed 32-bit
    // value can hold. The clock stands 2,999,000 seconds before the start, so it is 1,000 seconds
    // inside.
    clock.SetWallTimeMs((start - 2'999'000) * 1000);
    EXPECT_TRUE(MeetingListHelper::IsInCheckInWindow(cs, startText));
    // An empty, placeholder or unreadable start time means no window at all, however long the
    // configured one is.
    EXPECT_FALSE(MeetingListHelper::IsInCheckInWindow(cs, L""));
    EXPECT_FALSE(MeetingListHelper::IsInCheckInWindow(cs, L"--:--"));
    EXPECT_FALSE(MeetingListHelper::IsInCheckInWindow(cs, L"tomorrow"));

    // The exact start still counts as ahead; one second later it no longer does.
    clock.SetWallTimeMs(start * 1000);
    EXPECT_TRUE(MeetingListHelper::IsTimeAhead(startText));
    clock.SetWallTimeMs((start + 1) * 1000);
    EXPECT_FALSE(MeetingListHelper::IsTimeAhead(startText));
}

TEST_F(MeetingListRowsTest, WholeDayOnlyFromLocalMidnightToALaterOne)
{
    // Both ends must fall on midnight in the given zone, and the end on a later day. In Berlin,
    // 2024-03-05T23:30Z is 00:30 on the 6th, so that booking fails although its end, 23:00Z, is
    // local midnight. Comparing the length with 24 hours wouldn't do, because clock changes make
    // days of 23 and 25 hours. Two empty times count as a whole day, one empty time does not.
    struct Case {
        const char* zone;
        const wchar_t* start;
        const wchar_t* end;
        bool wholeDay;
    } cases[] = {
        {"UTC", L"", L"", true},
        {"UTC", L"2024-03-05T00:00:00Z", L"2024-03-06T00:00:00Z", true},
        {"UTC", L"2024-03-05T00:00:00Z", L"2024-03-08T00:00:00Z", true}, // several days
        // Bookings that cross midnight or end at it take their hours only.
        {"UTC", L"2024-03-05T23:00:00Z", L"2024-03-06T01:00:00Z", false},
        {"UTC", L"2024-03-05T23:00:00Z", L"2024-03-06T00:00:00Z", false},
        {"UTC", L"2024-03-05T00:00:00Z", L"2024-03-05T23:59:00Z", false},
        {"UTC", L"2024-03-05T00:00:00Z", L"2024-03-05T00:00:00Z", false},
        {"UTC", L"2024-03-06T00:00:00Z", L"2024-03-05T00:00:00Z", false}, // ends before it starts
        {"UTC", L"2024-03-05T00:30:00Z", L"2024-03-05T23:30:00Z", false},
        // Berlin: local midnights, whatever UTC's are.
        {"Europe/Berlin", L"2024-03-05T22:00:00+01:00", L"2024-03-06T01:00:00+01:00", false},
        {"Europe/Berlin", L"2024-03-05T23:00:00+01:00", L"2024-03-06T00:00:00+01:00", false},
        {"Europe/Berlin", L"2024-03-05T23:30:00Z", L"2024-03-06T23:00:00Z", false},
        {"Europe/Berlin", L"2024-03-05T00:00:00+01:00", L"2024-03-06T00:00:00+01:00", true},
        {"Europe/Berlin", L"2024-03-04T23:00:00Z", L"2024-03-05T23:00:00Z", true},
        {"Europe/Berlin", L"2024-03-05T00:00:00Z", L"2024-03-06T00:00:00Z", false}, // UTC's midnights
        // The day the clocks go forward is 23 hours long.
        {"Europe/Berlin", L"2024-03-31T00:00:00+01:00", L"2024-04-01T00:00:00+02:00", true},
        {"Europe/Berlin", L"2024-03-30T23:00:00+01:00", L"2024-03-31T03:00:00+02:00", false},
        // New York: the day the clocks go back is 25 hours long.
        {"America/New_York", L"2024-11-03T00:00:00-04:00", L"2024-11-04T00:00:00-05:00", true},
        {"America/New_York", L"2024-11-03T20:00:00-05:00", L"2024-11-04T00:15:00-05:00", false},
        {"America/New_York", L"2024-11-04T22:00:00-05:00", L"2024-11-05T01:00:00-05:00", false},
        {"America/New_York", L"2024-11-04T23:00:00-05:00", L"2024-11-05T00:00:00-05:00", false},
        {"America/New_York", L"2024-11-05T05:00:00Z", L"2024-11-06T05:00:00Z", true},
        {"UTC", L"2024-03-05T00:00:00Z", L"", false},
        {"UTC", L"garbage", L"2024-03-06T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        // The zone comes from the clock, since the helper receives only the two texts. An offset
        // inside a text fixes the moment, not the zone whose midnights count.
        clock.SetTimeZone(c.zone);
        EXPECT_EQ(MeetingListHelper::IsNextDay(c.start, c.end), c.wholeDay)
            << c.zone << " " << Bsx::WideToUtf8(c.start) << " - " << Bsx::WideToUtf8(c.end);
    }
}

TEST_F(MeetingListRowsTest, OtherServiceJoinRules)
{
    // One record is used for the whole test while settings, capabilities and meeting state change
    // around it, so each result depends on the steps before it.
    ThirdPartyMeetingInfo tp;
    tp.provider = 5;
    tp.joinText = "bj-1";
    tp.dialIns.push_back({"+14155550123", "#"});
    EXPECT_FALSE(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp)); // the dial-in is a call-in number
    EXPECT_TRUE(MeetingListHelper::ShowThirdPartyJoin(cs, tp));
    // An active meeting is enough to make the same dial-in usable; it is switched off again so
    // that the call-out route can be tested by itself.
    meetingActive = true;
    EXPECT_TRUE(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp));
    meetingActive = false;
    // The second way to use the dial-in without a meeting: this capability together with
    // callOutEnabled.
    capabilities[MeetingCapabilityByte::kCloudPbxCallOut] = true;
    callOutEnabled = true;
    EXPECT_TRUE(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp));
    cs.thirdPartyJoinEnabled = false;
    capabilities[MeetingCapabilityByte::kCloudPbxCallOut] = false;
    EXPECT_TRUE(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp));

    // Room-system route: flag B suffices only with capability 27.
    cs.thirdPartyJoinEnabled = true;
    tp.h323Address = "10.0.0.9";
    // SetUp turned flag A on, so it has to be cleared to show what flag B does alone. The route
    // capability from SetUp stays on throughout.
    CalendarLoginFields::SetRoomSystemJoinFlagA(login, false);
    CalendarLoginFields::SetRoomSystemJoinFlagB(login, true);
    EXPECT_FALSE(MeetingListHelper::TestRoomSettingsForThirdParty(cs, tp));
    capabilities[MeetingCapabilityByte::kEitherRoomFlag] = true;
    EXPECT_TRUE(MeetingListHelper::TestRoomSettingsForThirdParty(cs, tp));
    EXPECT_EQ(MeetingListHelper::GetThirdPartyProviderName(tp), L"BlueJeans");
    EXPECT_EQ(MeetingListHelper::GetThirdPartyJoinText(tp), L"[2849]");
    EXPECT_EQ(MeetingListHelper::GetFirstDialIn(tp).dialSuffix, "#");
    // Without dial-ins the helper returns an entry with an empty number, so callers need not check
    // the list first.
    EXPECT_EQ(MeetingListHelper::GetFirstDialIn(ThirdPartyMeetingInfo{}).number, "");
}

TEST_F(MeetingListRowsTest, DetailsOrganizerAndTokens)
{
    MeetingItem m = Booking("Instant Meeting", "555");
    // For an instant meeting the details depend on whether its number equals the room's own: 555
    // against 555 shows them, 555 against 556 hides them.
    roomOwnNumber = "555";
    EXPECT_TRUE(MeetingListHelper::ShowMeetingDetails(m));
    roomOwnNumber = "556";
    EXPECT_FALSE(MeetingListHelper::ShowMeetingDetails(m));
    // A different topic takes the instant-meeting rule out of play before the login's hide flag is
    // tested.
    m.topic = "Plain";
    CalendarLoginFields::SetHideMeetingDetails(login, true);
    EXPECT_FALSE(MeetingListHelper::ShowMeetingDetails(m));

    // The names are filled in from the weakest source to the strongest, and each new one wins:
    // e-mail, then creator, then organizer. An address without an at sign is returned whole here,
    // unlike in the title.
    m.organizerEmail = "no-at-sign";
    EXPECT_EQ(MeetingListHelper::GetOrganizerName(m), L"no-at-sign");
    m.creatorName = "Creator";
    EXPECT_EQ(MeetingListHelper::GetOrganizerName(m), L"Creator");
    m.organizerName = "Organizer";
    EXPECT_EQ(MeetingListHelper::GetOrganizerName(m), L"Organizer");

    // GetNextToken returns the position to continue from, and 0 once no token is left, so its
    // result both feeds the next call and ends the loop. Empty tokens at the start or between
    // separators are kept, but a separator at the end adds none.
    auto tokens = [](const wchar_t* text) {
        std::vector<Bsx::CStringT> out;
        Bsx::CStringT token;
        size_t pos = 0;
        while ((pos = GetNextToken(text, L";", pos, token)) != 0)
            out.push_back(token);
        return out;
    };
    EXPECT_EQ(tokens(L"a;b;"), (std::vector<Bsx::CStringT>{L"a", L"b"}));
    EXPECT_EQ(tokens(L"a;;b"), (std::vector<Bsx::CStringT>{L"a", L"", L"b"}));
    EXPECT_EQ(tokens(L";a"), (std::vector<Bsx::CStringT>{L"", L"a"}));
    EXPECT_TRUE(tokens(L"").empty());
    // Ten digits are grouped 3-3-4, where eleven gave 3-3-5 above; seven digits stay ungrouped.
    EXPECT_EQ(MeetingListHelper::FormatMeetingNumber(std::string("1234567890")), "123-456-7890");
    EXPECT_EQ(MeetingListHelper::FormatMeetingNumber(std::string("1234567")), "1234567");
}

// ---------------------------------------------------------------------------------------------
// Identity tests

TEST(MeetingRecordsTest, IdentityIsSymmetricAndIgnoresCheckIn)
{
    // A default record has -1 for reservation type and provider, and must equal itself under both
    // comparisons. The records below are copies of it with one thing changed, so each result can
    // be traced to that change.
    const MeetingItem plain;
    EXPECT_EQ(plain.reservationType, -1);
    EXPECT_EQ(plain.thirdParty.provider, -1);
    EXPECT_TRUE(MeetingRecords::IsSameMeeting(plain, plain));
    EXPECT_TRUE(MeetingRecords::IsSameMeetingRecord(plain, plain));

    MeetingItem checkedIn = plain;
    // Check-in status is left out of the comparison, so a booking remains the same meeting after
    // someone checks in. A changed role does make it a different one.
    checkedIn.checkInStatus = "1";
    EXPECT_TRUE(MeetingRecords::IsSameMeeting(plain, checkedIn));
    MeetingItem role = plain;
    role.roomRole = "owner";
    EXPECT_FALSE(MeetingRecords::IsSameMeeting(plain, role));
    MeetingItem actions = plain;
    // The order of permitted actions matters, unlike the order of dial-ins tested below.
    actions.permittedActions = {"Modify", "Delete"};
    MeetingItem reversed = plain;
    reversed.permittedActions = {"Delete", "Modify"};
    EXPECT_FALSE(MeetingRecords::IsSameMeeting(actions, reversed));

    const DialInNumber a{"+1", "1#"};
    const DialInNumber b{"+2", "2#"};
    // Dial-ins compare as an unordered collection in which repeats count. For {a, a} and {a, b}
    // the sizes match and everything in the first is found in the second, so looking in one
    // direction only would wrongly call them equal.
    struct Case {
        std::vector<DialInNumber> first;
        std::vector<DialInNumber> second;
        bool same;
    } cases[] = {
        {{a, b}, {b, a}, true}, {{a}, {b}, false}, {{a, a}, {a, b}, false}, {{}, {a}, false}, {{}, {}, true},
    };
    for (const Case& c : cases) {
        MeetingItem x = plain;
        MeetingItem y = plain;
        x.thirdParty.dialIns = c.first;
        y.thirdParty.dialIns = c.second;
        EXPECT_EQ(MeetingRecords::IsSameMeeting(x, y), c.same);
        EXPECT_EQ(MeetingRecords::IsSameMeeting(y, x), c.same) << "both ways";
    }
}

// ---------------------------------------------------------------------------------------------
// Calendar settings

TEST_F(ServicesTest, CalendarSettingsFollowTheWebSettings)
{
    // Inputs are in seconds and results in milliseconds: 300 becomes 300000. If the time after the
    // start is zero or negative, both values fall back to 600000, even though 300 was valid. The
    // same happens when check-in is off, which is the case unless the web setting and the
    // capability are both on.
    struct Case {
        bool checkIn;
        bool capability;
        int before;
        int after;
        bool enabled;
        int64_t beforeMs;
        int64_t afterMs;
    } cases[] = {
        {true, true, 300, 120, true, 300000, 120000},
        {true, true, 300, 0, true, 600000, 600000},
        {true, true, 300, -5, true, 600000, 600000},
        {false, true, 300, 120, false, 600000, 600000},
        {true, false, 300, 120, false, 600000, 600000},
        // A long window stays positive in 64 bits.
        {true, true, 2'147'483'647, 3'000'000, true, 2'147'483'647'000, 3'000'000'000},
    };
    // Shared by all cases on purpose: a refresh must also overwrite old values, as when the second
    // case has to replace 300000 with 600000.
    CalendarSettings cs;
    for (const Case& c : cases) {
        LoginInfo info;
        info.qbcheckInStatus = c.checkIn;
        info.qbtimeForPriorCheckIn = c.before;
        info.timeForCheckInAfterStart = c.after;
        info.forcePrivateMeeting = true;
        CalendarLoginFields::SetHidePrivateOwner(info, true);
        // RefreshFromWebSettings takes no arguments and reads the shared application data, so the
        // login info and the capability must be in place before it is called.
        QBTAppData::GetInstance()->SetLoginInfo(info);
        QBTAppData::GetInstance()->meetingCapabilities[MeetingCapabilityByte::kCheckIn] = c.capability;
        cs.RefreshFromWebSettings();
        EXPECT_EQ(cs.checkInEnabled, c.enabled);
        EXPECT_EQ(cs.checkInBeforeMs, c.beforeMs);
        EXPECT_EQ(cs.checkInAfterMs, c.afterMs);
        EXPECT_TRUE(cs.forcePrivateMeeting);
        EXPECT_TRUE(cs.hidePrivateOwner);
        // Nothing set in these cases turns third-party joining on, so it must still be off after
        // each refresh.
        EXPECT_FALSE(cs.thirdPartyJoinEnabled);
    }
}

} // namespace
