/*
 * Drives the simulated room service through sign-in, pairing, room set-up, room connection and the
 * push channel, and checks the events it reports. The fixture starts a service on a baseline
 * scenario with a clock that stands still, and one recording sink hears its events. Answers are
 * queued, so a test makes its calls, pumps until nothing is pending and then reads the sink. Tests
 * that need scripted results change a loaded scenario and start the service again with it. The
 * last test needs no service: it parses faulty login settings and checks what is kept.
 */
#include "RecordingEventSink.h"

#include "bsx/BsxString.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// The codes, list sizes and room addresses that the fixture's tests expect depend on this
// scenario, so a change to it can break them.
const std::string kSimRoomLoginScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class SimRoomLoginTest : public ::testing::Test {
protected:
    // Replaces any running service, so a test can call it again after SetUp with a changed
    // scenario. The service gets its own copy, which is why changes have to be made before the
    // call. The sink is kept, along with what it has recorded.
    void Start(SimScenario scenario)
    {
        service = std::make_unique<SimRoomService>(std::move(scenario), [] { return int64_t{1709647650000}; });
        service->RegisterWebEvent(&sink);
        service->RegisterConnectQBEvent(&sink);
        service->RegisterPushNotificationEvent(&sink);
        service->RegisterAppEvent(&sink);
    }
    void SetUp() override { Start(SimScenario::LoadFromFile(kSimRoomLoginScenarioPath)); }

    // Stops as soon as nothing is pending. The limit of 100 rounds keeps a service that goes on
    // queuing from hanging the test.
    void PumpUntilIdle()
    {
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }

    // The account signs in by e-mail and then for the first room; the refresh token.
    std::wstring SignIn()
    {
        EXPECT_TRUE(service->LoginWithEmail(L"room-admin@example.invalid", L"sim-test-password", L""));
        PumpUntilIdle();
        const RecordedEvent* list = sink.Last("myReceiveRoomList");
        // The room list carries the token that the second sign-in step needs. Without a list the
        // token is empty, and the test goes on to report the failure instead of dereferencing
        // null.
        const std::wstring token = list ? *list->Value<std::wstring>(1) : std::wstring();
        EXPECT_TRUE(service->LoginWithRefreshToken(token, L"boardroom@example.invalid"));
        PumpUntilIdle();
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        const auto* info = finish ? finish->Value<std::optional<LoginInfo>>(1) : nullptr;
        // Two separate checks: the pointer is null when no finish event came, and the optional is
        // empty when the event carried no login info. Either way the caller gets an empty string.
        return info && *info ? Bsx::Utf8ToWide((*info)->refreshToken) : std::wstring();
    }

    // Gives -1 when no event of that name was recorded, so comparing with an expected code fails
    // cleanly instead of crashing.
    int32_t LastInt(const char* name, std::size_t index = 0) const
    {
        const RecordedEvent* event = sink.Last(name);
        return event ? *event->Value<int32_t>(index) : -1;
    }

    // Declared before the service so that it is destroyed after it; the service is given its
    // address.
    RecordingEventSink sink;
    std::unique_ptr<SimRoomService> service;
};

TEST_F(SimRoomLoginTest, PairingCodesFromTheScenario)
{
    // All cases run against one service, so their order counts: 246810 pairs with 0 the first time
    // and answers 9 the second time, the same result as 222222.
    const struct {
        const wchar_t* code;
        int32_t result;
    } cases[] = {{L"999999", 7}, {L"111111", 8}, {L"222222", 9}, {L"", 7}, {L"246810", 0}, {L"246810", 9}};
    for (const auto& c : cases) {
        // Without this, a query that got no answer would be judged by the previous case's result.
        sink.Clear();
        service->QueryWithPairingCode(c.code, L"pc", L"Windows 10+", L"1", L"1.0.46457.0903");
        PumpUntilIdle();
        EXPECT_EQ(LastInt("myQueryWithParingCodeResult"), c.result) << Bsx::WideToUtf8(c.code);
    }
}

TEST_F(SimRoomLoginTest, APairedControllerConnectsWithTheKeyItWasGiven)
{
    service->QueryWithPairingCode(L"246810", L"pc", L"Windows 10+", L"1", L"1.0.46457.0903");
    PumpUntilIdle();
    const RecordedEvent* paired = sink.Last("myQueryWithParingCodeResult");
    ASSERT_NE(paired, nullptr);
    // The pairing result holds the code at 0, the room's address at 1 and the connection key at 2.
    // Both strings are handed back unchanged in the two connection steps below.
    const std::wstring address = *paired->Value<std::wstring>(1);
    const std::wstring key = *paired->Value<std::wstring>(2);
    EXPECT_EQ(address, L"127.0.0.1");

    // The link is opened first and must report 0 before ConnectToQB presents the key over it.
    service->StartConnectToRoom(address);
    PumpUntilIdle();
    EXPECT_EQ(LastInt("myConnect"), 0);
    ConnectCapabilityBlock block{};
    service->ConnectToQB(1, address, L"Boardroom", key, 1, &block, ConnectDeviceRecord{});
    PumpUntilIdle();
    EXPECT_NE(sink.Last("myUpdateRoomInfo"), nullptr);
    // Room info together with no close event shows that the key was accepted.
    EXPECT_EQ(sink.Last("onCloseWithReason"), nullptr);
}

TEST_F(SimRoomLoginTest, SetUpRequestsAnsweredFromTheScenario)
{
    (void)SignIn();
    service->RequestVexaPresenceCalendarList(L"boardroom@example.invalid");
    service->RequestLocationList();
    PumpUntilIdle();
    const RecordedEvent* calendars = sink.Last("myReceivedListCalendarResult");
    ASSERT_NE(calendars, nullptr);
    EXPECT_EQ(*calendars->Value<int32_t>(0), 0);
    const auto* services = calendars->Value<std::vector<CalendarServiceInfo>>(1);
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->size(), 2u);
    const RecordedEvent* locations = sink.Last("myReceivedListLocationResult");
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->Value<LocationNode>(1)->children.size(), 2u);

    service->AssignRoomCalendar(L"boardroom@example.invalid", L"cal-exchange", L"res-boardroom", L"");
    // The calendar exists but the resource does not, which gives the 1 in the expected results.
    service->AssignRoomCalendar(L"boardroom@example.invalid", L"cal-exchange", L"no-such", L"");
    service->AssignRoomLocation(L"boardroom@example.invalid", L"hq-3", 0);
    service->AssignRoomLocation(L"boardroom@example.invalid", L"annex", 0); // cannot be chosen
    service->CreateNewRoom(L"Focus Room", L"");
    PumpUntilIdle();
    // Each kind of request was made twice and Last would show only the later answer, so the
    // results are gathered from the whole record in order.
    std::vector<int32_t> calendarResults;
    std::vector<int32_t> locationResults;
    for (const RecordedEvent& event : sink.Events()) {
        if (event.name == "myAssignRoomCalendarResult")
            calendarResults.push_back(*event.Value<int32_t>(0));
        if (event.name == "myAssignRoomLocationResult")
            locationResults.push_back(*event.Value<int32_t>(0));
    }
    EXPECT_EQ(calendarResults, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(locationResults, (std::vector<int32_t>{0, 1}));
    const RecordedEvent* created = sink.Last("myCreateRoomResult");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(*created->Value<int32_t>(0), 0);
    const std::wstring newRoom = *created->Value<std::wstring>(1);
    // The address is made from the name: "Focus Room" loses its space and its capitals and becomes
    // focusroom.
    EXPECT_EQ(newRoom, L"focusroom@rooms.example.invalid");

    // The new room can be renamed and signed in for.
    service->UpdateRoomNamerOrLockCode(newRoom, L"Focus", L"1234");
    PumpUntilIdle();
    EXPECT_EQ(LastInt("myUpdateRoomNameOrLockCodeResult"), 0);
}

TEST_F(SimRoomLoginTest, ScriptedSignInResultsAndConnectionFailures)
{
    SimScenario scenario = SimScenario::LoadFromFile(kSimRoomLoginScenarioPath);
    // One entry is used up per sign-in. The final 0 scripts no failure, so that attempt gets the
    // normal answer, a room list without a finish event.
    scenario.login.signInResults = {5003, 100, 0};
    scenario.login.connectFailures = 2;
    Start(scenario);
    std::vector<int32_t> results;
    for (int i = 0; i < 3; ++i) {
        service->LoginWithEmail(L"room-admin@example.invalid", L"sim-test-password", L"");
        PumpUntilIdle();
        if (const RecordedEvent* finish = sink.Last("myWebLoginFinish"))
            results.push_back(*finish->Value<int32_t>(0));
        // Needed for the third round: it brings no finish event, and a leftover one would add a
        // second 100 to the results.
        sink.Clear();
    }
    EXPECT_EQ(results, (std::vector<int32_t>{5003, 100})) << "the third answers as usual: the room list";

    std::vector<int32_t> reasons;
    for (int i = 0; i < 3; ++i) {
        service->StartConnectToRoom(L"127.0.0.1");
        PumpUntilIdle();
        reasons.push_back(LastInt("myConnect"));
    }
    // The scripted 2 is a number of attempts, while the 2 seen here is the reason each failed
    // attempt reports. The third attempt gets through with 0.
    EXPECT_EQ(reasons, (std::vector<int32_t>{2, 2, 0}));
    service->CloseRoomConnection(7);
    PumpUntilIdle();
    EXPECT_EQ(LastInt("onCloseWithReason"), 7);
}

TEST_F(SimRoomLoginTest, PushChannelConnectsAndClosesWithTheScenarioCodes)
{
    SimScenario scenario = SimScenario::LoadFromFile(kSimRoomLoginScenarioPath);
    // Each successful reconnect takes the next code and is closed with it right after connecting.
    scenario.login.pushCloseCodes = {3509, 3501};
    Start(scenario);
    // A refused attempt uses up no close code: 3509 is still the first one seen after the sign-in.
    EXPECT_FALSE(service->PrepareReconnect()) << "nobody signed in";
    PumpUntilIdle();
    EXPECT_NE(LastInt("onPushNotificationConnected"), 0);

    (void)SignIn();
    // The names are compared as a complete list next, so the events of the sign-in and the refused
    // attempt have to go.
    sink.Clear();
    EXPECT_TRUE(service->PrepareReconnect());
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"onPushNotificationConnected", "onPushNotificationClosed"}));
    EXPECT_EQ(LastInt("onPushNotificationClosed"), 3509);
    service->RenewPushToken();
    EXPECT_TRUE(service->PrepareReconnect());
    PumpUntilIdle();
    EXPECT_EQ(LastInt("onPushNotificationClosed"), 3501);
    EXPECT_NE(sink.Last("onRefreshXMPPTokenResult"), nullptr);

    // Another device takes the room: the push channel and then the room link close.
    sink.Clear();
    // Both scripted codes are spent, so this channel closes only because of the call that follows.
    EXPECT_TRUE(service->PrepareReconnect());
    service->ClosePushChannel(3507);
    PumpUntilIdle();
    EXPECT_EQ(LastInt("onPushNotificationClosed"), 3507);
    EXPECT_EQ(LastInt("onCloseWithReason"), 3507);
    EXPECT_FALSE(service->IsPushChannelUp());
}

// A bad value costs only itself: the wrong entry is dropped from a list, and a field of the wrong
// type keeps its default, while valid neighbours survive.
TEST(SimScenarioLoginTest, MalformedLoginFieldsKeepDefaults)
{
    SimScenario parsed;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(R"({"login": {"signInResults": [1, "x"], "pairingCodes": [3, {"code": "1"}],
        "calendars": "none", "locations": {"id": "r", "children": [{"id": "a", "selectable": true}]},
        "connectFailures": "many"}})",
                                   parsed, error, warnings));
    EXPECT_EQ(parsed.login.signInResults, std::vector<int32_t>{1});
    ASSERT_EQ(parsed.login.pairingCodes.size(), 1u);
    EXPECT_EQ(parsed.login.pairingCodes[0].code, "1");
    EXPECT_TRUE(parsed.login.calendars.empty());
    EXPECT_EQ(parsed.login.locations.children.size(), 1u);
    EXPECT_EQ(parsed.login.connectFailures, 0);
    // At least one warning for each of the four bad values: "x", 3, "none" and "many".
    EXPECT_GE(warnings.size(), 4u);
    // Even a login section that is not an object does not make parsing fail.
    EXPECT_TRUE(SimScenario::Parse(R"({"login": 5})", parsed, error, warnings));
}

} // namespace
