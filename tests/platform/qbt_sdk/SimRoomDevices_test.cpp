#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

const char* const kSimRoomDevicesScenario = R"({
  "account": {"email": "a@example.invalid", "password": "pw"},
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "bookings": [
    {"topic": "Vendor sync", "startOffsetMinutes": 30, "durationMinutes": 30, "provider": 4,
     "joinText": "https://meet.example.invalid/1", "dialInNumber": "+14155550123", "dialInSuffix": ",,1#",
     "sipAddress": "1@sip.example.invalid"},
    {"topic": "Walk-through", "meetingNumber": "4417", "startOffsetMinutes": -5, "checkedIn": true,
     "roomRole": "owner", "permittedActions": ["Modify"], "recurrenceType": "Occurrence", "seriesId": "s1"},
    {"topic": 7, "durationMinutes": -3}
  ],
  "callers": [
    {"kind": "room", "afterSeconds": 20, "callerJID": "huddle@example.invalid", "callerName": "Huddle",
     "meetingNumber": 84561237890, "remainingSeconds": 40},
    {"kind": "sip", "afterSeconds": 45, "callId": "c1", "callerId": "Reception", "peerNumber": "+14155550199"},
    {"kind": "fax"}
  ]
})";

// The simulated room of a scenario, signed in and connected to its first room, on a clock the test moves.
class ConnectedRoom {
public:
    explicit ConnectedRoom(const SimScenario& scenario) : room(scenario, [this] { return now; })
    {
        room.RegisterWebEvent(&sink);
        room.RegisterConnectQBEvent(&sink);
        room.RegisterPushNotificationEvent(&sink);
        room.RegisterAppEvent(&sink);
    }

    void PumpAll()
    {
        for (int i = 0; i < 50; ++i)
            room.Pump();
    }

    void Connect(const std::wstring& email, const std::wstring& password, int32_t workMode = 1)
    {
        ASSERT_TRUE(room.LoginWithEmail(email, password, L""));
        PumpAll();
        ASSERT_NE(sink.Last("myReceiveRoomList"), nullptr);
        const std::wstring token = *sink.Last("myReceiveRoomList")->Value<std::wstring>(1);
        ASSERT_TRUE(room.LoginWithRefreshToken(token, L"boardroom@example.invalid"));
        PumpAll();
        ASSERT_NE(sink.Last("myWebLoginFinish"), nullptr);
        const auto* info = sink.Last("myWebLoginFinish")->Value<std::optional<LoginInfo>>(1);
        ASSERT_TRUE(info && *info);
        room.StartConnectToRoom(qbt_sdk::Utf8ToWide((*info)->roomAppAddress));
        PumpAll();
        ConnectCapabilityBlock caps{};
        room.ConnectToQB(workMode, qbt_sdk::Utf8ToWide((*info)->roomAppAddress), L"Boardroom",
                         qbt_sdk::Utf8ToWide((*info)->roomKey), 1, &caps, ConnectDeviceRecord{});
        PumpAll();
    }

    int64_t now{1709647650000}; // 2024-03-05T14:07:30Z
    SimRoomService room;
    RecordingEventSink sink;
};

SimScenario ParseScenario(const char* text, std::size_t expectedWarnings)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(SimScenario::Parse(text, scenario, error, warnings)) << error;
    EXPECT_EQ(warnings.size(), expectedWarnings);
    return scenario;
}

TEST(SimRoomDevicesTest, BookingsOfEveryKindAndTimedCallers)
{
    const SimScenario scenario =
        ParseScenario(kSimRoomDevicesScenario, 3); // the topic's type, the negative duration, the unknown kind
    ASSERT_EQ(scenario.devices.bookings.size(), 3u);
    ASSERT_EQ(scenario.devices.callers.size(), 3u);

    ConnectedRoom connected(scenario);
    connected.Connect(L"a@example.invalid", L"pw");
    RecordingEventSink& sink = connected.sink;
    int64_t& now = connected.now;
    auto pumpAll = [&] { connected.PumpAll(); };

    const RecordedEvent* list = sink.Last("onUpdateMeetingListNotification");
    ASSERT_NE(list, nullptr);
    const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
    ASSERT_EQ(meetings.size(), 3u);
    // A calendar sends the day in start order, whatever the order written.
    EXPECT_EQ(meetings[0].topic, "Walk-through");
    EXPECT_EQ(meetings[0].checkInStatus, "1");
    EXPECT_EQ(meetings[0].permittedActions, std::vector<std::string>{"Modify"});
    EXPECT_EQ(meetings[0].seriesId, "s1");
    EXPECT_EQ(meetings[0].roomName, "Boardroom");
    EXPECT_EQ(meetings[1].endTime, meetings[1].startTime);
    EXPECT_EQ(meetings[2].thirdParty.provider, 4);
    ASSERT_EQ(meetings[2].thirdParty.dialIns.size(), 1u);
    EXPECT_EQ(meetings[2].thirdParty.dialIns[0].dialSuffix, ",,1#");
    EXPECT_EQ(meetings[2].thirdParty.sipAddress, "1@sip.example.invalid");
    EXPECT_EQ(meetings[2].startTime, "2024-03-05T14:37:00Z");

    // Callers ring at their times after the connection, once each.
    sink.Clear();
    now += 19'000;
    pumpAll();
    EXPECT_EQ(sink.Last("onIncomingCallNotification"), nullptr);
    now += 1'000;
    pumpAll();
    const RecordedEvent* invitation = sink.Last("onIncomingCallNotification");
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->Value<RoomInvitationInfo>(0)->callerName, "Huddle");
    EXPECT_EQ(invitation->Value<RoomInvitationInfo>(0)->meetingNumber, 84561237890);
    EXPECT_EQ(invitation->Value<RoomInvitationInfo>(0)->remainingTime, 40);
    now += 25'000;
    pumpAll();
    const RecordedEvent* call = sink.Last("onSipIncomingCallNotification");
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->Value<SipCallInfo>(0)->isIncoming);
    EXPECT_EQ(call->Value<SipCallInfo>(0)->peerNumber, "+14155550199");
    sink.Clear();
    now += 600'000;
    pumpAll();
    EXPECT_EQ(sink.Last("onIncomingCallNotification"), nullptr);
}

const char* const kInvitations = R"({
  "account": {"email": "a@example.invalid", "password": "pw"},
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "meetings": [{"topic": "Design review", "meetingNumber": "84561237890", "startOffsetMinutes": 60}],
  "meeting": {"joinable": [{"meetingNumber": "86660002222", "topic": "Board meeting", "password": "sim-meeting-pw"}]},
  "callers": [
    {"kind": "room", "afterSeconds": 5, "callerJID": "huddle@example.invalid", "callerName": "Huddle",
     "meetingNumber": 84561237890, "remainingSeconds": 30},
    {"kind": "room", "afterSeconds": 5, "callerJID": "lobby@example.invalid", "callerName": "Lobby",
     "meetingNumber": 86660002222, "remainingSeconds": 30}
  ]
})";

// The invitation the room last rang with, as the controller hands it back.
RoomInvitationInfo RungInvitation(const RecordingEventSink& sink, const std::string& callerName)
{
    for (const RecordedEvent& event : sink.Events())
        if (event.name == "onIncomingCallNotification" && event.Value<RoomInvitationInfo>(0)->callerName == callerName)
            return *event.Value<RoomInvitationInfo>(0);
    ADD_FAILURE() << "no invitation from " << callerName;
    return {};
}

// Connects the room of kInvitations and lets both of its invitations ring.
std::pair<RoomInvitationInfo, RoomInvitationInfo> ConnectAndRing(ConnectedRoom& connected)
{
    connected.Connect(L"a@example.invalid", L"pw");
    connected.now += 5'000;
    connected.PumpAll();
    return {RungInvitation(connected.sink, "Huddle"), RungInvitation(connected.sink, "Lobby")};
}

// Accepting an invitation joins its meeting at once (an invited room is not asked for the
// meeting's password); the other one, left unanswered, is withdrawn when its time is up.
TEST(SimRoomDevicesTest, AnAcceptedInvitationStartsItsMeetingAndAnUnansweredOneTimesOut)
{
    ConnectedRoom connected(ParseScenario(kInvitations, 0));
    const auto [huddle, lobby] = ConnectAndRing(connected);
    ASSERT_EQ(huddle.meetingNumber, 84561237890);

    connected.sink.Clear();
    EXPECT_EQ(connected.room.AcceptRoomInvitation(huddle), 0);
    connected.PumpAll();
    const RecordedEvent* status = connected.sink.Last("myCallStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(*status->Value<int32_t>(0), 2) << "in the meeting";
    EXPECT_EQ(connected.sink.Last("onMeetingPasswordRequiredNotification"), nullptr);
    const RecordedEvent* info = connected.sink.Last("myUpdateMeetingInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Value<MeetingInfo>(0)->meetingNumber, "84561237890");
    EXPECT_EQ(info->Value<MeetingInfo>(0)->text0, "Design review");

    // The accepted invitation is answered; the other rings on until its 30 seconds are over.
    connected.sink.Clear();
    connected.now += 29'000;
    connected.PumpAll();
    EXPECT_EQ(connected.sink.Last("onRoomInvitationCancelledNotification"), nullptr);
    connected.now += 1'000;
    connected.PumpAll();
    const RecordedEvent* withdrawn = connected.sink.Last("onRoomInvitationCancelledNotification");
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_EQ(withdrawn->Value<RoomInvitationInfo>(0)->callerJID, lobby.callerJID);
    EXPECT_FALSE(*withdrawn->Value<bool>(1)) << "not joined";
    const std::vector<std::string> names = connected.sink.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "onRoomInvitationCancelledNotification"), 1);

    // A withdrawn invitation can no longer be accepted: the room says the invitation has ended.
    connected.sink.Clear();
    EXPECT_NE(connected.room.AcceptRoomInvitation(lobby), 0);
    connected.PumpAll();
    EXPECT_NE(connected.sink.Last("onMeetingErrorNotification"), nullptr);
    EXPECT_EQ(connected.sink.Last("myUpdateMeetingInfo"), nullptr);
}

// A declined invitation is not withdrawn later, and accepting one while a meeting runs leaves
// that meeting first.
TEST(SimRoomDevicesTest, ADeclinedInvitationStaysAnsweredAndAcceptingLeavesTheRunningMeeting)
{
    ConnectedRoom connected(ParseScenario(kInvitations, 0));
    const auto [huddle, lobby] = ConnectAndRing(connected);
    EXPECT_EQ(connected.room.DeclineRoomInvitation(huddle), 0);
    connected.room.JoinMeeting(L"84561237890");
    connected.PumpAll();

    connected.sink.Clear();
    EXPECT_EQ(connected.room.AcceptRoomInvitation(lobby), 0);
    connected.PumpAll();
    std::vector<std::string> order;
    for (const RecordedEvent& event : connected.sink.Events())
        if (event.name == "OnMeetingExitedNotification" || event.name == "myUpdateMeetingInfo")
            order.push_back(event.name);
    EXPECT_EQ(order, (std::vector<std::string>{"OnMeetingExitedNotification", "myUpdateMeetingInfo"}));
    EXPECT_EQ(connected.sink.Last("onMeetingPasswordRequiredNotification"), nullptr);

    connected.sink.Clear();
    connected.now += 600'000;
    connected.PumpAll();
    EXPECT_EQ(connected.sink.Last("onRoomInvitationCancelledNotification"), nullptr);
}

const char* const kPanelAccount = R"({
  "account": {"email": "a@example.invalid", "password": "pw"},
  "controllerOnly": false,
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "meetings": [{"topic": "Stand-up", "meetingNumber": "81234567890", "startOffsetMinutes": 10}],
  "panel": {"calendarType": 1, "bookings": [{"topic": "Panel booking", "startOffsetMinutes": 30}]}
})";

// One account serves both working modes: a device connected as a controller gets the day's
// meetings and no panel settings; one connected as a scheduling panel gets the room's calendar.
// Another controller takes the room: its link to this one goes, and the callers due after that
// ring the room without reaching this controller.
TEST(SimRoomDevicesTest, CallersDueAfterTheLinkWentReachNoController)
{
    ConnectedRoom connected(ParseScenario(kInvitations, 0));
    connected.Connect(L"a@example.invalid", L"pw");
    connected.sink.Clear();
    connected.room.ClosePushChannel(3507);
    connected.now += 5'000;
    connected.PumpAll();
    EXPECT_NE(connected.sink.Last("onCloseWithReason"), nullptr);
    EXPECT_EQ(connected.sink.Last("onIncomingCallNotification"), nullptr);
}

TEST(SimRoomDevicesTest, TheWorkingModeChoosesBetweenTheDayAndThePanelCalendar)
{
    struct Case {
        int32_t workMode;
        const char* topic;
        bool panelSettings;
    };
    for (const Case& c : {Case{1, "Stand-up", false}, Case{2, "Panel booking", true}}) {
        ConnectedRoom connected(ParseScenario(kPanelAccount, 0));
        connected.Connect(L"a@example.invalid", L"pw", c.workMode);
        const RecordedEvent* list = connected.sink.Last("onUpdateMeetingListNotification");
        ASSERT_NE(list, nullptr) << c.workMode;
        const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
        ASSERT_EQ(meetings.size(), 1u) << c.workMode;
        EXPECT_EQ(meetings[0].topic, c.topic);
        // The service's switches say which the device is: a panel only as the panel (switch 10,
        // its presence mark 13 places on); the panel's own settings (its check-in, field 24) come
        // with it only then.
        const RecordedEvent* web = connected.sink.Last("onUpdatedWebSettingsNotification");
        ASSERT_NE(web, nullptr) << c.workMode;
        const auto switches = *web->Value<std::optional<WebSettingsSwitches>>(0);
        ASSERT_TRUE(switches.has_value());
        EXPECT_EQ((*switches)[10] != 0, c.panelSettings) << c.workMode;
        EXPECT_EQ((*switches)[23], 1) << c.workMode;
        const auto settings = *web->Value<std::optional<WebSettingsInfo>>(1);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->present[24], c.panelSettings) << c.workMode;
    }
}

} // namespace

namespace {

// Late in the evening the demo's day, placed in minutes from now, would spill into tomorrow; the
// scenario's switch keeps it on today's date: what lies ahead is drawn closer to end in the day's
// last minute (still ahead, so it can be joined), and just after midnight the day moves on.
TEST(SimRoomDevicesTest, TheDayStaysOnTodaysDateLateInTheEvening)
{
    // The day is the local one: the test's zone is UTC, put back afterwards.
    const char* oldZone = std::getenv("TZ");
    const std::string savedZone = oldZone ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const char* const text = R"({
      "account": {"email": "a@example.invalid", "password": "pw"},
      "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
      "dayWithinToday": %s,
      "meetings": [
        {"topic": "Earlier", "meetingNumber": "1", "startOffsetMinutes": -60, "durationMinutes": 30},
        {"topic": "Late", "meetingNumber": "2", "startOffsetMinutes": 240, "durationMinutes": 60}
      ],
      "bookings": [{"topic": "Booked", "startOffsetMinutes": 120, "durationMinutes": 30}]
    })";
    struct Case {
        const char* what;
        bool within;
        int64_t nowMs;
        const char* earlierStart;
        const char* lateEnd;
    };
    const Case cases[] = {
        // 23:30 UTC: what lies ahead is drawn into the half hour left; the past stays.
        {"late evening", true, 1709681400000, "2024-03-05T22:30:00Z", "2024-03-05T23:59:00Z"},
        // 23:59:30 UTC: into the day's last second.
        {"last minute", true, 1709683170000, "2024-03-05T22:59:00Z", "2024-03-05T23:59:59Z"},
        // 00:20 UTC: moved on so that the first entry starts at midnight.
        {"just after midnight", true, 1709598000000, "2024-03-05T00:00:00Z", "2024-03-05T06:00:00Z"},
        {"midday stays as it is", true, 1709647650000, "2024-03-05T13:07:00Z", "2024-03-05T19:07:00Z"},
        {"without the switch", false, 1709681400000, "2024-03-05T22:30:00Z", "2024-03-06T04:30:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char json[2048];
        std::snprintf(json, sizeof json, text, c.within ? "true" : "false");
        ConnectedRoom connected(ParseScenario(json, 0));
        connected.now = c.nowMs;
        connected.Connect(L"a@example.invalid", L"pw");
        const RecordedEvent* list = connected.sink.Last("onUpdateMeetingListNotification");
        ASSERT_NE(list, nullptr);
        const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
        ASSERT_EQ(meetings.size(), 3u);
        EXPECT_EQ(meetings.front().startTime, c.earlierStart);
        EXPECT_EQ(meetings.back().endTime, c.lateEnd);
        EXPECT_EQ(meetings[1].topic, "Booked");
        EXPECT_LT(meetings[1].startTime, meetings[1].endTime);
        EXPECT_LT(meetings[1].startTime, meetings[2].startTime) << "the starts keep their order";
    }
    if (oldZone)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
