// The simulated service's room set-up: the account without rooms, names it refuses, passcodes,
// calendar resources and locations it will not give, and the rooms that account created kept
// for it (and for it only) across a restart.

#include "RecordingEventSink.h"

#include "bsx/BsxString.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// Drives a SimRoomService on the baseline scenario as the set-up pages would: sign in, create a
// room, then rename it or give it a passcode, a calendar and a location. Answers are only queued
// by a request, so SignInRooms and CreateRoom clear the sink, ask and pump until idle before they
// read the recorded event. Start puts a new service on the same state file, which is how a test
// restarts the simulated room. The clock is fixed, so nothing here depends on time passing.
const std::string kSimRoomSetupScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class SimRoomSetupTest : public ::testing::Test {
protected:
    void Start()
    {
        // The old service goes first, so it can neither report to the cleared sink nor hold the
        // state file while its successor reads it.
        service.reset();
        sink.Clear();
        service = std::make_unique<SimRoomService>(SimScenario::LoadFromFile(kSimRoomSetupScenarioPath),
                                                   [] { return int64_t{1709647650000}; });
        // The kept state is taken in before any request is made, so the first sign-in already sees
        // the rooms created before a restart.
        service->UseStateFile(SimRoomService::DefaultStatePath());
        service->RegisterWebEvent(&sink);
    }
    void SetUp() override { Start(); }

    void PumpUntilIdle()
    {
        // The limit of 100 pumps keeps a service that goes on queueing events from hanging the
        // test.
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }
    // The result code of the last answer of that name, -1 when none came.
    int32_t Answer(const char* name)
    {
        // Pumps first, so a caller may ask and call this at once. It does not clear the sink: an
        // older answer of the same name would be read if the caller had not cleared it.
        PumpUntilIdle();
        const RecordedEvent* event = sink.Last(name);
        const int32_t* result = event ? event->Value<int32_t>(0) : nullptr;
        return result ? *result : -1;
    }
    std::vector<std::string> SignInRooms(const wchar_t* email, const wchar_t* password)
    {
        // Without this a refused sign-in would return the room list of the one before it. A
        // refusal brings no list and so gives no names, just like an account without rooms;
        // "myWebLoginFinish" tells the two apart.
        sink.Clear();
        EXPECT_TRUE(service->LoginWithEmail(email, password, L""));
        PumpUntilIdle();
        std::vector<std::string> names;
        if (const RecordedEvent* list = sink.Last("myReceiveRoomList"))
            for (const RoomListEntry& room : *list->Value<std::vector<RoomListEntry>>(0))
                names.push_back(room.roomName);
        return names;
    }
    std::wstring CreateRoom(const wchar_t* name)
    {
        sink.Clear();
        service->CreateNewRoom(name, L"");
        // Any result but 0, a missing answer included, gives an empty address. On success the new
        // room's address is the event's second value.
        if (Answer("myCreateRoomResult") != 0)
            return {};
        return *sink.Last("myCreateRoomResult")->Value<std::wstring>(1);
    }

    // The order of these members matters: the temporary home exists before SetUp asks for the
    // state path, and the service, declared last, is destroyed while the sink and the home are
    // still there.
    TempHome home;
    RecordingEventSink sink;
    std::unique_ptr<SimRoomService> service;
};

TEST_F(SimRoomSetupTest, TheAccountWithoutRoomsKeepsTheRoomsItCreated)
{
    EXPECT_TRUE(SignInRooms(L"new-office@example.invalid", L"sim-setup-password").empty());
    EXPECT_EQ(SignInRooms(L"new-office@example.invalid", L"wrong"), std::vector<std::string>{});
    // Both sign-ins above gave no rooms; this result shows that the second was refused and not
    // merely empty.
    EXPECT_EQ(*sink.Last("myWebLoginFinish")->Value<int32_t>(0), ToInt(WebSignInResult::BadPassword));
    (void)SignInRooms(L"new-office@example.invalid", L"sim-setup-password");
    EXPECT_EQ(CreateRoom(L"main hall"), L""); // listed as taken, whatever the case
    EXPECT_EQ(*sink.Last("myCreateRoomResult")->Value<int32_t>(0), 4001);
    const std::wstring address = CreateRoom(L"Cedar Room");
    ASSERT_FALSE(address.empty());
    // The restart: what the next sign-in lists can only come from the state file.
    Start();
    EXPECT_EQ(SignInRooms(L"new-office@example.invalid", L"sim-setup-password"),
              std::vector<std::string>{"Cedar Room"});
    const std::vector<std::string> others = SignInRooms(L"room-admin@example.invalid", L"sim-test-password");
    EXPECT_EQ(std::find(others.begin(), others.end(), "Cedar Room"), others.end());
    // The other account does have rooms, so the missing "Cedar Room" above is not just an empty
    // list.
    EXPECT_FALSE(others.empty());
}

TEST_F(SimRoomSetupTest, RefusalsByTheScenario)
{
    (void)SignInRooms(L"new-office@example.invalid", L"sim-setup-password");
    const std::wstring address = CreateRoom(L"Birch Room");
    ASSERT_FALSE(address.empty());
    // One request and the result code expected for it: "ask" makes the call, "answer" names the
    // event that carries the code, and "what" labels a failure.
    struct Case {
        const char* what;
        std::function<void()> ask;
        const char* answer;
        int32_t result;
    } const cases[] = {
        {"taken rename", [&] { service->UpdateRoomNamerOrLockCode(address, L"Boardroom", L""); },
         "myUpdateRoomNameOrLockCodeResult", 4001},
        {"free rename", [&] { service->UpdateRoomNamerOrLockCode(address, L"Birch Hall", L""); },
         "myUpdateRoomNameOrLockCodeResult", 0},
        {"refused passcode", [&] { service->UpdateRoomNamerOrLockCode(address, L"", L"000000"); },
         "myUpdateRoomNameOrLockCodeResult", 4002},
        {"passcode", [&] { service->UpdateRoomNamerOrLockCode(address, L"", L"246813"); },
         "myUpdateRoomNameOrLockCodeResult", 0},
        {"refused resource", [&] { service->AssignRoomCalendar(address, L"cal-exchange", L"res-atrium", L""); },
         "myAssignRoomCalendarResult", 4005},
        {"resource without address", [&] { service->AssignRoomCalendar(address, L"cal-exchange", L"res-studio", L""); },
         "myAssignRoomCalendarResult", 0},
        {"typed resource", [&] { service->AssignRoomCalendar(address, L"cal-google", L"", L"typed@example.invalid"); },
         "myAssignRoomCalendarResult", 0},
        {"refused location", [&] { service->AssignRoomLocation(address, L"west-1-lobby", 80); },
         "myAssignRoomLocationResult", 4801},
        {"leaf that cannot be assigned", [&] { service->AssignRoomLocation(address, L"west-1-roof", 80); },
         "myAssignRoomLocationResult", 1},
        {"location", [&] { service->AssignRoomLocation(address, L"west-1-2", 80); }, "myAssignRoomLocationResult", 0},
    };
    // The cases run in order on the same room, so later ones meet the name, passcode and calendar
    // set by earlier ones. Several share an answer name, and clearing the sink each time keeps a
    // case from reading the previous one's result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.Clear();
        c.ask();
        EXPECT_EQ(Answer(c.answer), c.result);
    }
    // The calendars and the tree that account is offered
    sink.Clear();
    service->RequestVexaPresenceCalendarList(address);
    PumpUntilIdle();
    // The first value of both list answers is left for the result code; the list or tree itself is
    // the second.
    const auto* calendars = sink.Last("myReceivedListCalendarResult")->Value<std::vector<CalendarServiceInfo>>(1);
    ASSERT_NE(calendars, nullptr);
    EXPECT_GE(calendars->size(), 12u);
    sink.Clear();
    service->RequestLocationList();
    PumpUntilIdle();
    const auto* tree = sink.Last("myReceivedListLocationResult")->Value<LocationNode>(1);
    ASSERT_NE(tree, nullptr);
    // Follows the first branch down three levels, 60, 70 and 80. The lowest, 80, is the value the
    // location cases above pass along with the location's id.
    EXPECT_EQ(tree->children.front().value, 60);
    EXPECT_EQ(tree->children.front().children.front().value, 70);
    EXPECT_EQ(tree->children.front().children.front().children.front().value, 80);
}

} // namespace
