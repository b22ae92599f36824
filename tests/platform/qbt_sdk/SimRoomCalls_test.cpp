/*
 * Drives the simulated room service through meetings, phone and SIP calls, room systems, bookings
 * and the settings pushed on connection. A JSON scenario is parsed into a SimScenario, which
 * decides the numbers that fail and the results that come back. Each operation queues its outcome
 * as events, so a test calls the service, pumps until the queue is empty and then reads the sink.
 * Clearing the sink between steps ties the events that follow to the latest operation.
 */
#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

const char* const kCallsScenario = R"({
  "account": {"email": "room-admin@example.invalid", "password": "sim-test-password"},
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "calls": {
    "failingNumbers": [{"number": "5550005", "status": 5}, {"number": "5550013", "status": 13}],
    "failingSipNumbers": ["300"],
    "failedJoins": ["81111111111"],
    "meetingParticipants": 120,
    "hostKey": "123456",
    "hostRequests": ["video", "audio", "claimHost"],
    "failingRoomSystems": ["10.0.0.9"],
    "reserveResult": 0,
    "releaseResult": 7,
    "webSettings": [
      {"roomName": "Boardroom", "sharingKey": "SHARE1", "stateTimerPeriod": 1800,
       "present": [1, 31, 33], "switches": [2, 15]},
      {"roomName": "Ignored", "present": [], "switches": [28, 29]}
    ],
    "sipService": {"serviceType": 6, "server": "sip.example.invalid", "callOutEnabled": true,
                   "callOutText": "Dial out", "callOutNumbers": ["+1"]}
  }
})";

// Each test gets a new service built from kCallsScenario and an empty sink registered for four
// event interfaces. The scenario has to parse without a warning, so a misspelt kind of value in it
// shows up here and not as a puzzling event later.
class SimRoomCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(SimScenario::Parse(kCallsScenario, scenario, error, warnings)) << error;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        // The callback returns one constant, so whatever the service derives from it is the same
        // on each run.
        service = std::make_unique<SimRoomService>(scenario, [] { return int64_t{1709647650000}; });
        service->RegisterWebEvent(&sink);
        service->RegisterConnectQBEvent(&sink);
        service->RegisterPushNotificationEvent(&sink);
        service->RegisterAppEvent(&sink);
    }
    void PumpUntilIdle()
    {
        // The limit of 200 keeps a service that goes on queueing events from hanging the test;
        // when it is reached, the rest stays queued and the caller's expectations have to notice.
        for (int i = 0; i < 200 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }
    std::vector<int32_t> CallOutStatuses() const
    {
        std::vector<int32_t> statuses;
        for (const RecordedEvent& event : sink.Events())
            if (event.name == "PSTNCallOutNotification")
                statuses.push_back(*event.Value<int32_t>(0));
        return statuses;
    }
    // Collects one argument of each event with this name, in order of arrival. That argument must
    // be an int32_t, since the result of Value is dereferenced unchecked; index 1 is used for
    // events whose status comes second.
    std::vector<int32_t> IntsOf(const std::string& name, std::size_t index = 0) const
    {
        std::vector<int32_t> values;
        for (const RecordedEvent& event : sink.Events())
            if (event.name == name)
                values.push_back(*event.Value<int32_t>(index));
        return values;
    }

    std::unique_ptr<SimRoomService> service;
    RecordingEventSink sink;
};

TEST_F(SimRoomCallsTest, CallOutMeetingWithAPhoneParticipant)
{
    EXPECT_EQ(service->LaunchCallOutMeeting(30, MeetingItem{}), 0);
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("myCallStatus"), (std::vector<int32_t>{1, 2}));
    ASSERT_NE(sink.Last("myUpdateMeetingInfo"), nullptr);
    // 120 is the scenario's meetingParticipants, and the three prompts checked next come from its
    // hostRequests.
    EXPECT_EQ(IntsOf("onParticipantCountChangedNotification"), (std::vector<int32_t>{120}));
    EXPECT_NE(sink.Last("myVideoRequestUnmuteByhostNotification"), nullptr);
    EXPECT_NE(sink.Last("onAudioRequestUnmuteByhostNotification"), nullptr);
    EXPECT_EQ(IntsOf("onClaimHostPromptNotification"), (std::vector<int32_t>{1}));

    // Pages of at most 50.
    sink.Clear();
    service->RequestParticipants(0, 50);
    // With 120 participants, a page starting at 100 has only 20 left, although 50 are asked for.
    service->RequestParticipants(100, 50);
    PumpUntilIdle();
    std::vector<std::size_t> sizes;
    for (const RecordedEvent& event : sink.Events())
        if (event.name == "onUpdateInitMeetingParticipants")
            sizes.push_back(event.Value<std::vector<ParticipantRecord>>(0)->size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 20}));

    sink.Clear();
    EXPECT_EQ(service->PhoneCallOut(L"5550100", L"5550100", false, 0, 0, 0), 0);
    PumpUntilIdle();
    // A call that succeeds runs through 1, 2, 3 and 8; the phone then joins as a participant and
    // raises the count from 120 to 121.
    EXPECT_EQ(CallOutStatuses(), (std::vector<int32_t>{1, 2, 3, 8}));
    const RecordedEvent* joined = sink.Last("onParticipantEventNotification");
    ASSERT_NE(joined, nullptr);
    const auto& events = *joined->Value<std::vector<ParticipantEvent>>(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[0].participant.audioType, 2);
    EXPECT_EQ(events[0].participant.userName, "5550100");
    EXPECT_EQ(IntsOf("onParticipantCountChangedNotification"), (std::vector<int32_t>{121}));

    // Cancelling the number takes the phone out again; ending the meeting exits and ends the call.
    sink.Clear();
    // The same call with true as its third argument cancels the number, which brings the count
    // back from 121 to 120.
    service->PhoneCallOut(L"5550100", L"5550100", true, 0, 0, 0);
    service->EndMeeting(1);
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("onParticipantCountChangedNotification"), (std::vector<int32_t>{120}));
    // The order matters here: the call status 0 has to come after the other events of leaving the
    // meeting.
    EXPECT_EQ(sink.Names().back(), "myCallStatus");
    EXPECT_EQ(IntsOf("myCallStatus"), (std::vector<int32_t>{0}));
    EXPECT_NE(sink.Last("OnMeetingExitedNotification"), nullptr);
}

TEST_F(SimRoomCallsTest, FailingNumbersAndFailedStarts)
{
    for (const auto& [number, status] : {std::pair{L"5550005", 5}, std::pair{L"5550013", 13}}) {
        sink.Clear();
        service->PhoneCallOut(number, number, false, 0, 0, 0);
        PumpUntilIdle();
        // A failing number replaces the rest of the usual sequence with its own status: 5550005
        // gives 1, 5 and 5550013 gives 1, 13, with no 3 or 8.
        EXPECT_EQ(CallOutStatuses(), (std::vector<int32_t>{1, status}));
    }
    sink.Clear();
    service->JoinMeeting(L"81111111111");
    PumpUntilIdle();
    // A failed join reports its result and nothing else, so no call status appears for a meeting
    // that did not start.
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"onJoinMeetingResult"}));
}

TEST_F(SimRoomCallsTest, SipCallsConnectOrFail)
{
    service->DialSipCall(CallOutInfo{"+1", "Dial out"}, L"200");
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("onSIPCallStatusNotification", 1), (std::vector<int32_t>{20, 26, 28}));
    EXPECT_NE(sink.Last("onSipCallAudioStatusNotification"), nullptr);
    sink.Clear();
    // An empty SipCallInfo is enough to hang up the call dialled above; the termination then
    // carries 2, while the failed call below carries 4.
    service->HangupSipCall(SipCallInfo{});
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("mySIPCallTerminatedNotification", 1), (std::vector<int32_t>{2}));

    sink.Clear();
    service->DialSipCall(CallOutInfo{}, L"300");
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("onSIPCallStatusNotification", 1), (std::vector<int32_t>{20}));
    EXPECT_EQ(IntsOf("mySIPCallTerminatedNotification", 1), (std::vector<int32_t>{4}));

    sink.Clear();
    SipCallInfo incoming;
    incoming.callId = "in-1";
    service->AcceptSipCall(incoming);
    service->MuteSipCallAudio(true);
    PumpUntilIdle();
    // An accepted call skips the 20 that a dialled one starts with, and muting adds no further
    // status.
    EXPECT_EQ(IntsOf("onSIPCallStatusNotification", 1), (std::vector<int32_t>{26, 28}));
}

TEST_F(SimRoomCallsTest, RoomSystemsHostKeyAndBookings)
{
    service->InviteLegacyRoomSystemWithIpOrE164Number(L"10.0.0.5", 1);
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("onRoomSystemCallingStatus"), (std::vector<int32_t>{1, 0})) << "ringing, answered";
    EXPECT_NE(sink.Last("onRoomSystemCallingUserInfo"), nullptr);
    EXPECT_TRUE(*sink.Last("onInviteRoomSystemManuallyResult")->Value<bool>(0));
    sink.Clear();
    service->InviteLegacyRoomSystemWithIpOrE164Number(L"10.0.0.9", 1);
    PumpUntilIdle();
    EXPECT_EQ(IntsOf("onRoomSystemCallingStatus"), (std::vector<int32_t>{1, 3})) << "ringing, failed";

    sink.Clear();
    service->ClaimHost(L"123456");
    service->ClaimHost(L"000000");
    service->ReserveMeeting(MeetingItem{});
    service->ReleaseReservationSeries(MeetingItem{});
    PumpUntilIdle();
    // Both keys were tried before pumping. A single 2 means that the matching key was answered and
    // the wrong one brought no prompt event.
    EXPECT_EQ(IntsOf("onClaimHostPromptNotification"), (std::vector<int32_t>{2}));
    EXPECT_EQ(IntsOf("onScheduleCalendarResult"), (std::vector<int32_t>{0}));
    EXPECT_EQ(IntsOf("onDeleteCalendarResult"), (std::vector<int32_t>{7}));
}

TEST_F(SimRoomCallsTest, WebSettingsAndSipServiceFollowTheConnection)
{
    ASSERT_TRUE(service->LoginWithEmail(L"room-admin@example.invalid", L"sim-test-password", L""));
    PumpUntilIdle();
    // Connecting is a chain in which each step needs the previous answer: the email sign-in yields
    // a token with the room list, the token yields the login information for one room, and its
    // roomKey is what ConnectToQB is given.
    const std::wstring token = *sink.Last("myReceiveRoomList")->Value<std::wstring>(1);
    ASSERT_TRUE(service->LoginWithRefreshToken(token, L"boardroom@example.invalid"));
    PumpUntilIdle();
    const auto info = *sink.Last("myWebLoginFinish")->Value<std::optional<LoginInfo>>(1);
    service->StartConnectToRoom(L"127.0.0.1");
    PumpUntilIdle();
    // Cleared just before the connection, so the pushes counted below were caused by ConnectToQB
    // and not by signing in.
    sink.Clear();
    service->ConnectToQB(1, L"127.0.0.1", L"Boardroom", qbt_sdk::Utf8ToWide(info->roomKey), 1, nullptr,
                         ConnectDeviceRecord{});
    PumpUntilIdle();

    std::vector<const RecordedEvent*> pushes;
    for (const RecordedEvent& event : sink.Events())
        if (event.name == "onUpdatedWebSettingsNotification")
            pushes.push_back(&event);
    // One push arrives for each webSettings entry, in scenario order. Argument 0 holds the
    // switches and argument 1 the settings with their present marks.
    ASSERT_EQ(pushes.size(), 2u);
    const auto first = *pushes[0]->Value<std::optional<WebSettingsInfo>>(1);
    EXPECT_EQ(first->roomName, "Boardroom");
    EXPECT_TRUE(first->present[1] && first->present[31] && first->present[33]);
    EXPECT_FALSE(first->present[0]);
    const auto switches = *pushes[0]->Value<std::optional<WebSettingsSwitches>>(0);
    EXPECT_EQ((*switches)[2], 1);
    EXPECT_EQ((*switches)[15], 1);
    const auto second = *pushes[1]->Value<std::optional<WebSettingsInfo>>(1);
    // Mark 1 was set by the first push, so this also shows that marks do not carry over into the
    // next one.
    EXPECT_FALSE(second->present[1]) << "a push with no marks";
    const RecordedEvent* sip = sink.Last("onUpdateSipService");
    ASSERT_NE(sip, nullptr);
    EXPECT_EQ((*sip->Value<std::optional<SipServiceInfo>>(0))->serviceType, 6);
    EXPECT_EQ(sink.Names().back(), "onUpdateSipService");
}

TEST_F(SimRoomCallsTest, MalformedCallsFieldsKeepTheirDefaults)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(R"({"calls": {"failingNumbers": 3, "meetingParticipants": "x",
        "webSettings": [{"present": [99, -1, "a"]}]}})",
                                   scenario, error, warnings));
    EXPECT_FALSE(warnings.empty());
    EXPECT_TRUE(scenario.failingNumbers.empty());
    // This 3 is the default count and has nothing to do with the 3 given for failingNumbers.
    EXPECT_EQ(scenario.meetingParticipants, 3);
    // The entry itself is kept; only its marks 99, -1 and "a" are refused, so none of its present
    // flags is set.
    ASSERT_EQ(scenario.webSettingsPushes.size(), 1u);
    for (bool present : scenario.webSettingsPushes[0].settings.present)
        EXPECT_FALSE(present);
    // Even a calls section that is not an object leaves Parse successful.
    ASSERT_TRUE(SimScenario::Parse(R"({"calls": 5})", scenario, error, warnings));
}

} // namespace
