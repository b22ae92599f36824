#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

const char* const kScenario = R"({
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

TEST(SimRoomDevicesTest, BookingsOfEveryKindAndTimedCallers)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(kScenario, scenario, error, warnings)) << error;
    EXPECT_EQ(warnings.size(), 3u); // the topic's type, the negative duration, the unknown kind
    ASSERT_EQ(scenario.devices.bookings.size(), 3u);
    ASSERT_EQ(scenario.devices.callers.size(), 3u);

    int64_t now = 1709647650000; // 2024-03-05T14:07:30Z
    SimRoomService room(scenario, [&] { return now; });
    RecordingEventSink sink;
    room.RegisterWebEvent(&sink);
    room.RegisterConnectQBEvent(&sink);
    room.RegisterPushNotificationEvent(&sink);
    room.RegisterAppEvent(&sink);
    auto pumpAll = [&] {
        for (int i = 0; i < 50; ++i)
            room.Pump();
    };

    ASSERT_TRUE(room.LoginWithEmail(L"a@example.invalid", L"pw", L""));
    pumpAll();
    ASSERT_NE(sink.Last("myReceiveRoomList"), nullptr);
    const std::wstring token = *sink.Last("myReceiveRoomList")->Value<std::wstring>(1);
    ASSERT_TRUE(room.LoginWithRefreshToken(token, L"boardroom@example.invalid"));
    pumpAll();
    ASSERT_NE(sink.Last("myWebLoginFinish"), nullptr);
    const auto* info = sink.Last("myWebLoginFinish")->Value<std::optional<LoginInfo>>(1);
    ASSERT_TRUE(info && *info);
    room.StartConnectToRoom(qbt_sdk::Utf8ToWide((*info)->roomAppAddress));
    pumpAll();
    ConnectCapabilityBlock caps{};
    room.ConnectToQB(1, qbt_sdk::Utf8ToWide((*info)->roomAppAddress), L"Boardroom",
                     qbt_sdk::Utf8ToWide((*info)->roomKey), 1, &caps, ConnectDeviceRecord{});
    pumpAll();

    const RecordedEvent* list = sink.Last("onUpdateMeetingListNotification");
    ASSERT_NE(list, nullptr);
    const auto& meetings = *list->Value<std::vector<MeetingItem>>(0);
    ASSERT_EQ(meetings.size(), 3u);
    EXPECT_EQ(meetings[0].thirdParty.provider, 4);
    ASSERT_EQ(meetings[0].thirdParty.dialIns.size(), 1u);
    EXPECT_EQ(meetings[0].thirdParty.dialIns[0].dialSuffix, ",,1#");
    EXPECT_EQ(meetings[0].thirdParty.sipAddress, "1@sip.example.invalid");
    EXPECT_EQ(meetings[0].startTime, "2024-03-05T14:37:00Z");
    EXPECT_EQ(meetings[1].checkInStatus, "1");
    EXPECT_EQ(meetings[1].permittedActions, std::vector<std::string>{"Modify"});
    EXPECT_EQ(meetings[1].seriesId, "s1");
    EXPECT_EQ(meetings[1].roomName, "Boardroom");
    EXPECT_EQ(meetings[2].endTime, meetings[2].startTime);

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

} // namespace
