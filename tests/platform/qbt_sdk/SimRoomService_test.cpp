/*
 * Takes a simulated room from sign-in to the day's meetings and checks what it answers on the way,
 * including refusals. Each step needs something from the one before: the e-mail sign-in brings a
 * room list with a token, the token brings a sign-in record, and the record's address and key open
 * the connection that the calendar depends on. Calls only queue their answers, and Pump delivers
 * them to a recording sink, so a test pumps before it looks. The clock is fixed, which makes
 * meeting times exact. The last tests read scenarios from text and files and check which defaults
 * remain.
 */
#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

const std::string kSimRoomServiceScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";
// The sign-in tests work only while this address and the password below match the account in the
// baseline scenario, and kRoomEmail one of its rooms.
const std::wstring kEmail = L"room-admin@example.invalid";
const std::wstring kPassword = L"sim-test-password";
const std::wstring kRoomEmail = L"boardroom@example.invalid";

// 2024-03-05T14:07:30Z
constexpr int64_t kNowMs = 1709647650000;

// Every test starts signed out, with a new room and an empty sink. The helpers below run the usual
// steps, so a test can begin at the one it is about.
class SimRoomServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<SimRoomService>(SimScenario::LoadFromFile(kSimRoomServiceScenarioPath),
                                                   [] { return kNowMs; });
        Register(*service, sink);
    }

    // Static and given both objects, so that a test can set up a second room with its own sink.
    // One sink takes all four interfaces and so keeps the order between them.
    static void Register(SimRoomService& room, RecordingEventSink& events)
    {
        room.RegisterWebEvent(&events);
        room.RegisterConnectQBEvent(&events);
        room.RegisterPushNotificationEvent(&events);
        room.RegisterAppEvent(&events);
    }

    // Pumps until nothing is pending; the number of pumps it took.
    int PumpUntilIdle(SimRoomService& room)
    {
        int pumps = 0;
        // The limit ends the loop if the room never runs dry.
        while (room.PendingEventCount() > 0 && pumps < 100) {
            room.Pump();
            ++pumps;
        }
        return pumps;
    }
    int PumpUntilIdle() { return PumpUntilIdle(*service); }

    // The web sign-in result last delivered: its code and record.
    std::pair<int32_t, LoginInfo> LastSignIn() const
    {
        const RecordedEvent* event = sink.Last("myWebLoginFinish");
        if (event == nullptr) {
            // No sign-in result yet: -1 is none of the codes the tests expect, so a missing event
            // fails the comparison.
            return {-1, {}};
        }
        // The event may come without a record, as a failed sign-in can, so the stored value is
        // optional; both levels are checked before it is read.
        const auto* info = event->Value<std::optional<LoginInfo>>(1);
        return {*event->Value<int32_t>(0), info && *info ? **info : LoginInfo{}};
    }

    std::wstring RoomListToken() const
    {
        // The token is the second value of the room list event. It is empty when no list has come,
        // and an empty token is refused at sign-in.
        const RecordedEvent* event = sink.Last("myReceiveRoomList");
        return event ? *event->Value<std::wstring>(1) : std::wstring();
    }

    // E-mail sign-in, then the refresh-token sign-in for the first room: the sign-in record.
    LoginInfo SignIn()
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(service->LoginWithEmail(kEmail, kPassword, L""));
        PumpUntilIdle();
        // Uses the token of the list just delivered; the pumps in between are what make it
        // available.
        EXPECT_TRUE(service->LoginWithRefreshToken(RoomListToken(), kRoomEmail));
        PumpUntilIdle();
        const auto [result, info] = LastSignIn();
        EXPECT_EQ(result, ToInt(WebSignInResult::SignedIn));
        return info;
    }

    std::unique_ptr<SimRoomService> service;
    RecordingEventSink sink;
};

TEST_F(SimRoomServiceTest, MainRoadFromSignInToTodaysMeetings)
{
    ASSERT_TRUE(service->LoginWithEmail(kEmail, kPassword, L""));
    PumpUntilIdle();
    const RecordedEvent* roomList = sink.Last("myReceiveRoomList");
    ASSERT_NE(roomList, nullptr);
    EXPECT_EQ(roomList->slot, 1);
    const auto& rooms = *roomList->Value<std::vector<RoomListEntry>>(0);
    // Must hold before rooms[0] is read below.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].roomAddress, "boardroom@example.invalid");
    EXPECT_EQ(rooms[0].roomName, "Boardroom");
    const std::wstring listToken = RoomListToken();
    EXPECT_EQ(listToken.size(), 64u);

    ASSERT_TRUE(service->LoginWithRefreshToken(listToken, kRoomEmail));
    PumpUntilIdle();
    const auto [result, info] = LastSignIn();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(info.roomAddress, "boardroom@example.invalid");
    EXPECT_EQ(info.roomAppAddress, "127.0.0.1");
    EXPECT_EQ(info.roomName, "Boardroom");
    EXPECT_FALSE(info.roomKey.empty());
    EXPECT_EQ(info.refreshToken.size(), 64u);
    // The sign-in hands out a new token in place of the one it was given. The record holds it as
    // UTF-8 and the list as a wide string, hence the conversion.
    EXPECT_NE(qbt_sdk::Utf8ToWide(info.refreshToken), listToken);
    EXPECT_TRUE(info.controllerOnly);
    EXPECT_EQ(info.stateTimerPeriod, 900);

    sink.Clear();
    service->StartConnectToRoom(qbt_sdk::Utf8ToWide(info.roomAppAddress));
    PumpUntilIdle();
    // Reaching the room brings myConnect alone. Room information and meetings wait until
    // ConnectToQB has shown the room's key.
    ASSERT_EQ(sink.Names(), (std::vector<std::string>{"myConnect"}));
    EXPECT_EQ(*sink.Events()[0].Value<int32_t>(0), 0);
    EXPECT_EQ(sink.Events()[0].iface, EventInterface::Connect);

    sink.Clear();
    ConnectCapabilityBlock caps{};
    caps.fill(1);
    caps[14] = 0;
    // Address, name and key are passed on from the sign-in record; a key the room does not know
    // closes the connection instead, as ConnectionFailures shows.
    service->ConnectToQB(1, qbt_sdk::Utf8ToWide(info.roomAppAddress), qbt_sdk::Utf8ToWide(info.roomName),
                         qbt_sdk::Utf8ToWide(info.roomKey), 1, &caps, ConnectDeviceRecord{"Linux", "6.1", "Sim|Box"});
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(),
              (std::vector<std::string>{"myUpdateVexaPresenceVersion", "myUpdateRoomInfo",
                                        "myUpdateAirPlayBlackMagicStatus", "onUpdateMeetingListNotification"}));
    const RecordedEvent* roomInfo = sink.Last("myUpdateRoomInfo");
    ASSERT_NE(roomInfo, nullptr);
    EXPECT_EQ(roomInfo->Value<RoomInfo>(0)->roomName, "Boardroom");
    EXPECT_EQ(roomInfo->Value<RoomInfo>(0)->roomVersion, "5.17.2");

    const RecordedEvent* list = sink.Last("onUpdateMeetingListNotification");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->slot, 17);
    const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
    // The plain meetings and the calendar's bookings of every kind, as one day in start order.
    ASSERT_EQ(meetings.size(), 3u + service->Scenario().devices.bookings.size());
    // The times are text of one fixed form in UTC, so comparing them as strings compares them as
    // times. Equal starts are allowed.
    for (std::size_t i = 1; i < meetings.size(); ++i)
        EXPECT_LE(meetings[i - 1].startTime, meetings[i].startTime) << meetings[i].topic;
    EXPECT_EQ(meetings[0].topic, "Quarterly review (ended)");
    EXPECT_EQ(meetings[1].topic, "Morning stand-up");
    EXPECT_EQ(meetings[1].meetingNumber, "81234567890");
    // Relative to now (14:07:30, whole minutes): 20 minutes ago, 45 minutes long.
    EXPECT_EQ(meetings[1].startTime, "2024-03-05T13:47:00Z");
    // 14:07 less 20 minutes is 13:47, and 45 minutes later it is 14:32; the 30 seconds of the
    // clock are dropped.
    EXPECT_EQ(meetings[1].endTime, "2024-03-05T14:32:00Z");
    EXPECT_EQ(meetings[4].topic, "Design review");
    // One hour after the whole minute 14:07.
    EXPECT_EQ(meetings[4].startTime, "2024-03-05T15:07:00Z");
    EXPECT_EQ(meetings[6].topic, "Budget planning");
    EXPECT_TRUE(meetings[6].isPrivate);
    EXPECT_EQ(meetings[0].roomName, "Boardroom");

    sink.Clear();
    // Once connected, a refresh sends the meeting list again and nothing else.
    service->RefreshCalendar();
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"onUpdateMeetingListNotification"}));
}

struct CredentialCase {
    const char* label;
    std::wstring email;
    std::wstring password;
    int32_t expected;
};

// The form of the address is judged apart from the password: those rows carry the right password,
// so only the address can be at fault. A well-formed address without an account gets the same code
// as a wrong password, and a password one character short is as wrong as any other.
TEST_F(SimRoomServiceTest, BadCredentialsGetTheFailureCode)
{
    const CredentialCase cases[] = {
        {"empty e-mail", L"", kPassword, ToInt(WebSignInResult::BadAddress)},
        {"no at sign", L"room-admin.example.invalid", kPassword, ToInt(WebSignInResult::BadAddress)},
        {"no domain dot", L"room-admin@example", kPassword, ToInt(WebSignInResult::BadAddress)},
        {"two at signs", L"room@admin@example.invalid", kPassword, ToInt(WebSignInResult::BadAddress)},
        {"space inside", L"room admin@example.invalid", kPassword, ToInt(WebSignInResult::BadAddress)},
        {"wrong password", kEmail, L"not-the-password", ToInt(WebSignInResult::BadPassword)},
        {"empty password", kEmail, L"", ToInt(WebSignInResult::BadPassword)},
        {"password prefix", kEmail, L"sim-test-passwor", ToInt(WebSignInResult::BadPassword)},
        {"unknown account", L"someone@example.invalid", kPassword, ToInt(WebSignInResult::BadPassword)},
    };
    for (const CredentialCase& c : cases) {
        SCOPED_TRACE(c.label);
        sink.Clear();
        // The call returns true for bad credentials too; the refusal comes later as the code in
        // myWebLoginFinish.
        EXPECT_TRUE(service->LoginWithEmail(c.email, c.password, L""));
        PumpUntilIdle();
        EXPECT_EQ(sink.Last("myReceiveRoomList"), nullptr);
        EXPECT_EQ(LastSignIn().first, c.expected);
    }
}

TEST_F(SimRoomServiceTest, EmailIsComparedWithoutCase)
{
    service->LoginWithEmail(L"Room-Admin@Example.INVALID", kPassword, L"");
    PumpUntilIdle();
    EXPECT_NE(sink.Last("myReceiveRoomList"), nullptr);
}

// The token in a sign-in record serves for the next sign-in without e-mail and password. Each
// sign-in gives a new token, while the room's key stays the same.
TEST_F(SimRoomServiceTest, RefreshTokenFromAnEarlierSignInIsAccepted)
{
    const LoginInfo first = SignIn();
    sink.Clear();

    ASSERT_TRUE(service->LoginWithRefreshToken(qbt_sdk::Utf8ToWide(first.refreshToken), kRoomEmail));
    PumpUntilIdle();
    const auto [result, second] = LastSignIn();
    EXPECT_EQ(result, 0);
    EXPECT_NE(second.refreshToken, first.refreshToken);
    EXPECT_EQ(second.roomKey, first.roomKey);
}

TEST_F(SimRoomServiceTest, UnknownOrStaleRefreshTokensFail)
{
    // Called on the spot, so that the first list's token can be kept in a constant before SignIn
    // replaces it.
    const std::wstring listToken = [&] {
        service->LoginWithEmail(kEmail, kPassword, L"");
        PumpUntilIdle();
        return RoomListToken();
    }();
    const LoginInfo info = SignIn(); // hands out a newer token: the room-list token is replaced
    const std::wstring current = qbt_sdk::Utf8ToWide(info.refreshToken);

    struct TokenCase {
        const char* label;
        std::wstring token;
        std::wstring room;
        int32_t expected;
    };
    // The first four rows name a real room and spoil only the token; the last has the current
    // token and spoils only the room, which gives the other code. The cut token is 63 of the 64
    // characters, so a matching beginning is not enough.
    const TokenCase cases[] = {
        {"empty token", L"", kRoomEmail, ToInt(WebSignInResult::TokenRejected)},
        {"unknown token", std::wstring(64, L'a'), kRoomEmail, ToInt(WebSignInResult::TokenRejected)},
        {"replaced token", listToken, kRoomEmail, ToInt(WebSignInResult::TokenRejected)},
        {"token cut short", current.substr(0, 63), kRoomEmail, ToInt(WebSignInResult::TokenRejected)},
        {"unknown room", current, L"nowhere@example.invalid", ToInt(WebSignInResult::BadAddress)},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.label);
        sink.Clear();
        service->LoginWithRefreshToken(c.token, c.room);
        PumpUntilIdle();
        EXPECT_EQ(LastSignIn().first, c.expected);
    }
}

TEST_F(SimRoomServiceTest, SignOutWithdrawsTheToken)
{
    const LoginInfo info = SignIn();
    service->SignOutQB(1);
    sink.Clear();
    // The same kind of token that RefreshTokenFromAnEarlierSignInIsAccepted signs in with; after
    // the sign-out it is refused.
    service->LoginWithRefreshToken(qbt_sdk::Utf8ToWide(info.refreshToken), kRoomEmail);
    PumpUntilIdle();
    EXPECT_EQ(LastSignIn().first, ToInt(WebSignInResult::TokenRejected));
}

TEST_F(SimRoomServiceTest, TokensAreRandomPerRun)
{
    // Same scenario and same fixed time as the fixture's room, so a token made from either of them
    // alone would come out equal.
    SimRoomService other(SimScenario::LoadFromFile(kSimRoomServiceScenarioPath), [] { return kNowMs; });
    RecordingEventSink otherSink;
    Register(other, otherSink);
    other.LoginWithEmail(kEmail, kPassword, L"");
    PumpUntilIdle(other);
    service->LoginWithEmail(kEmail, kPassword, L"");
    PumpUntilIdle();
    const std::wstring mine = RoomListToken();
    const std::wstring theirs = *otherSink.Last("myReceiveRoomList")->Value<std::wstring>(1);
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(std::all_of(mine.begin(), mine.end(), [](wchar_t c) { return std::iswxdigit(c); }));
}

TEST_F(SimRoomServiceTest, NothingIsDeliveredOutsidePump)
{
    service->LoginWithEmail(kEmail, kPassword, L"");
    service->LoginWithEmail(L"", L"", L"");
    service->LoginWithEmail(L"bad", L"", L"");
    service->StartConnectToRoom(L"127.0.0.1");
    EXPECT_TRUE(sink.Events().empty());
    // One answer for each of the four calls, the refused sign-ins included.
    EXPECT_EQ(service->PendingEventCount(), 4u);

    service->Pump(); // two per pump in the default scenario, in the order asked
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"myReceiveRoomList", "myWebLoginFinish"}));
    // The second pump brings the other two, the refusal of the second bad sign-in and then the
    // connection.
    service->Pump();
    EXPECT_EQ(sink.Events().size(), 4u);
    EXPECT_EQ(sink.Events()[3].name, "myConnect");
}

// A sink that asks for the connection from inside the sign-in result, as the controller does.
class ConnectingSink : public RecordingEventSink {
public:
    // Keeps a reference only: the room has to outlive this sink.
    explicit ConnectingSink(SimRoomService& room) : m_room(room) {}
    void myWebLoginFinish(int32_t result, const LoginInfo* info) override
    {
        // Recorded before the room is called again, so the sign-in result stands in the list ahead
        // of whatever that call brings.
        RecordingEventSink::myWebLoginFinish(result, info);
        if (result == 0 && info != nullptr) {
            m_room.StartConnectToRoom(qbt_sdk::Utf8ToWide(info->roomAppAddress));
        }
    }

private:
    SimRoomService& m_room;
};

TEST_F(SimRoomServiceTest, AnswersToCallsMadeDuringDeliveryWaitForALaterPump)
{
    // Takes the place of the fixture's sink for the web and connection events, so the test reads
    // its results from here.
    ConnectingSink connecting(*service);
    service->RegisterWebEvent(&connecting);
    service->RegisterConnectQBEvent(&connecting);
    service->LoginWithEmail(kEmail, kPassword, L"");
    PumpUntilIdle();
    service->LoginWithRefreshToken(*connecting.Last("myReceiveRoomList")->Value<std::wstring>(1), kRoomEmail);

    service->Pump();
    EXPECT_EQ(connecting.Events().back().name, "myWebLoginFinish");
    // The pump could have delivered two events and had only one, yet the myConnect asked for
    // during delivery was left for the next. A sink may therefore call the room from inside an
    // event without being called again before it returns.
    EXPECT_EQ(service->PendingEventCount(), 1u);
    service->Pump();
    EXPECT_EQ(connecting.Events().back().name, "myConnect");
}

TEST_F(SimRoomServiceTest, ConnectionFailures)
{
    const LoginInfo info = SignIn();
    sink.Clear();
    // Any address but the room's own is answered through myConnect with a reason, not with a
    // failing call.
    service->StartConnectToRoom(L"10.9.9.9");
    PumpUntilIdle();
    ASSERT_NE(sink.Last("myConnect"), nullptr);
    EXPECT_EQ(*sink.Last("myConnect")->Value<int32_t>(0), ToInt(RoomConnectReason::Unreachable));

    // The room has to be reached first, so that the refusal below is due to the key alone.
    service->StartConnectToRoom(L"127.0.0.1");
    PumpUntilIdle();
    sink.Clear();
    service->ConnectToQB(1, L"127.0.0.1", L"Boardroom", L"wrong-key", 1, nullptr, {});
    PumpUntilIdle();
    // A wrong key brings the closing reason and none of the room's information.
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"onCloseWithReason"}));
    EXPECT_EQ(*sink.Events()[0].Value<int32_t>(0), ToInt(RoomConnectReason::KeyRejected));

    // Without a verified room the calendar has nothing to say.
    sink.Clear();
    service->RefreshCalendar();
    PumpUntilIdle();
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(SimRoomServiceTest, EventsForAnUnregisteredInterfaceAreDropped)
{
    service->LoginWithEmail(kEmail, kPassword, L"");
    // The answer is already queued at this point. What counts is whether the interface is
    // registered when the event is delivered, not when the call was made.
    service->UnregisterWebEvent();
    PumpUntilIdle();
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(SimRoomServiceTest, OtherOperationsAreAcceptedQuietly)
{
    // Meetings have answers of their own (SimRoomMeeting_test); these do not.
    EXPECT_EQ(service->SendDTMFImp(L"1", 5), 0);
    EXPECT_EQ(service->InviteAttendees({L"a@example.invalid"}), 0);
    // The 0 returned above is the whole answer: no event follows.
    EXPECT_EQ(service->PendingEventCount(), 0u);
    EXPECT_EQ(service->GetVersion(), L"1.0.0.1");
    EXPECT_EQ(service->GetDisplayVersion(), L"1.0.0 (simulated room)");
    EXPECT_EQ(service->GetWebServer(), L"https://rooms.example.invalid");
    EXPECT_FALSE(service->IsDomainLoginMode());
}

TEST(SimScenarioTest, MalformedOrMissingScenarioGivesDefaults)
{
    SimScenario parsed;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(SimScenario::Parse("{ \"rooms\": [", parsed, error, warnings));
    EXPECT_FALSE(error.empty());
    // Sound JSON, but a list at the top where an object is needed, so it fails as the cut text
    // does.
    EXPECT_FALSE(SimScenario::Parse("[1, 2]", parsed, error, warnings));

    // A file that cannot be read gives no error to the caller, just a scenario with the built-in
    // values.
    const SimScenario missing = SimScenario::LoadFromFile("/nonexistent/scenario.json");
    const SimScenario defaults;
    EXPECT_EQ(missing.rooms.size(), defaults.rooms.size());
    EXPECT_TRUE(missing.accountPassword.empty());
    EXPECT_TRUE(missing.meetings.empty());
}

// A scenario far larger than one grows (a sparse file of 1 GiB) is refused unread, with a line.
TEST(SimScenarioTest, AScenarioFarTooLargeGivesDefaultsUnread)
{
    TempHome home;
    const std::string path = home.DataFolder() + "/huge.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // truncate makes the file longer.
    std::ofstream(path) << R"({"account": {"email": "huge@example.invalid"}})";
    // 1 << 30 is 1073741824, the number the log line below must show. Lengthening the file writes
    // no data, so the test needs hardly any disk space where sparse files are supported.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
    // Has to exist before the load, or the line about the size would not be captured.
    LogCapture log("scenario_huge");
    const SimScenario huge = SimScenario::LoadFromFile(path);
    // The file does begin with an address of its own, so the default shows that its content was
    // not used.
    EXPECT_EQ(huge.accountEmail, SimScenario{}.accountEmail);
    const std::string text = log.Text();
    EXPECT_NE(text.find(path + " holds 1073741824 bytes, far more than such a file may"), std::string::npos) << text;
}

TEST(SimScenarioTest, FieldsOfTheWrongTypeKeepTheirDefaults)
{
    SimScenario parsed;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(R"({"account": {"email": 5}, "eventsPerPump": "many",
                                      "meetings": [{"topic": "A", "durationMinutes": -4}, 7]})",
                                   parsed, error, warnings));
    EXPECT_EQ(parsed.accountEmail, SimScenario{}.accountEmail);
    EXPECT_EQ(parsed.eventsPerPump, SimScenario{}.eventsPerPump);
    ASSERT_EQ(parsed.meetings.size(), 1u);
    // A negative length does not cost the meeting its place: the entry is kept with 0 minutes.
    EXPECT_EQ(parsed.meetings[0].durationMinutes, 0);
    // One each for the numeric e-mail, the text in eventsPerPump, the negative length and the 7
    // among the meetings.
    EXPECT_EQ(warnings.size(), 4u);
}

// The built-in account password is empty, so a plain comparison would let an empty password in. It
// has to be refused like a wrong one.
TEST(SimScenarioTest, BuiltInDefaultsAcceptNoPassword)
{
    SimRoomService room(SimScenario{}, [] { return kNowMs; });
    RecordingEventSink events;
    room.RegisterWebEvent(&events);
    room.LoginWithEmail(L"room-admin@example.invalid", L"", L"");
    room.Pump();
    ASSERT_NE(events.Last("myWebLoginFinish"), nullptr);
    EXPECT_EQ(*events.Last("myWebLoginFinish")->Value<int32_t>(0), ToInt(WebSignInResult::BadPassword));
}

} // namespace
