/*
 * Checks a recording app service together with the injector that queues events for it and the sink
 * that receives them. A method called on the service becomes a record with a name, a slot number,
 * typed values and printed arguments, and answers with a scripted or default result. Events travel
 * the other way: the injector queues them on the service, and Pump delivers them to the interfaces
 * registered at that moment. Tests that read the record by position clear it first, because the
 * registrations made in SetUp are recorded as well.
 */
#include "RecordingEventSink.h"

#include "support/QBTEventInjector.h"
#include "support/RecordingQBTAppService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

MeetingItem Meeting(const std::string& topic, const std::string& number = {})
{
    MeetingItem item;
    item.topic = topic;
    item.meetingNumber = number;
    return item;
}

// One sink is registered for four event interfaces, so events from different interfaces land in a
// single list and their order can be compared.
class RecordingQBTAppServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.RegisterWebEvent(&sink);
        service.RegisterConnectQBEvent(&sink);
        service.RegisterPushNotificationEvent(&sink);
        service.RegisterAppEvent(&sink);
    }

    RecordingQBTAppService service;
    RecordingEventSink sink;
};

TEST_F(RecordingQBTAppServiceTest, RecordsACallWithItsArguments)
{
    service.Clear();
    EXPECT_TRUE(service.LoginWithEmail(L"a@example.invalid", L"pw", L""));
    service.JoinScheduledMeeting(Meeting("Sync", "123"));

    ASSERT_EQ(service.Calls().size(), 2u);
    const RecordedCall& login = service.Calls()[0];
    EXPECT_EQ(login.name, "LoginWithEmail");
    EXPECT_EQ(login.slot, 28);
    // Printed strings carry their quotes, so the empty third argument still shows as a pair of
    // quotes; Value gives the typed argument instead.
    EXPECT_EQ(login.args, (std::vector<std::string>{"\"a@example.invalid\"", "\"pw\"", "\"\""}));
    EXPECT_EQ(*login.Value<std::wstring>(1), L"pw");
    EXPECT_EQ(login.Value<int32_t>(1), nullptr);      // another type
    EXPECT_EQ(login.Value<std::wstring>(3), nullptr); // no such argument

    const auto calls = service.CallsNamed("JoinScheduledMeeting");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].slot, 168);
    EXPECT_EQ(calls[0].Value<MeetingItem>(0)->meetingNumber, "123");
    EXPECT_NE(calls[0].ToString().find("topic=\"Sync\""), std::string::npos);
}

TEST_F(RecordingQBTAppServiceTest, PointersToBlocksAreKeptAsCopies)
{
    auto caps = std::make_unique<ConnectCapabilityBlock>();
    caps->fill(1);
    (*caps)[14] = 0;
    service.ConnectToQB(1, L"127.0.0.1", L"Room", L"key", 1, caps.get(), {"Linux", "6.1", "A|B"});
    service.ConnectToQB(2, L"127.0.0.1", L"Room", L"key", 1, nullptr, {});
    caps.reset(); // the record outlives the caller's block

    const auto calls = service.CallsNamed("ConnectToQB");
    ASSERT_EQ(calls.size(), 2u);
    // There are two levels of absence: the outer pointer is null when type or index does not
    // match, and the optional is empty when the caller passed a null block.
    const auto* first = calls[0].Value<std::optional<ConnectCapabilityBlock>>(5);
    ASSERT_TRUE(first && first->has_value());
    EXPECT_EQ((**first)[0], 1);
    EXPECT_EQ((**first)[14], 0);
    EXPECT_EQ(calls[0].Value<ConnectDeviceRecord>(6)->deviceModel, "A|B");
    const auto* second = calls[1].Value<std::optional<ConnectCapabilityBlock>>(5);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->has_value());
    EXPECT_EQ(calls[1].args[5], "null");
}

TEST_F(RecordingQBTAppServiceTest, ScriptedAndDefaultAnswers)
{
    // Without a script, these three answer true, 0 and the empty string.
    EXPECT_TRUE(service.PrepareReconnect());
    EXPECT_EQ(service.StartPmiMeeting(30, 0), 0);
    EXPECT_EQ(service.GetVersion(), L"");

    service.SetReturn("PrepareReconnect", false);
    service.SetReturn("StartPmiMeeting", -1);
    service.SetReturn("GetVersion", L"5.0.1");
    EXPECT_FALSE(service.PrepareReconnect());
    EXPECT_EQ(service.StartPmiMeeting(30, 0), -1);
    EXPECT_EQ(service.GetVersion(), L"5.0.1");

    service.SetUltrasound({1, 2, 3}, UltrasoundFormat{0x100002, 48000});
    EXPECT_EQ(service.GetUltrasoundSampleCount(), 3);
    ASSERT_NE(service.GetUltrasoundSamples(), nullptr);
    EXPECT_EQ(service.GetUltrasoundSamples()[2], 3);
    EXPECT_EQ(service.GetUltrasoundFormat().sampleRate, 48000);
}

TEST_F(RecordingQBTAppServiceTest, OtherNamesOfASlotReachThatSlot)
{
    service.Clear();
    service.SetParticipantOption(4096, true);
    // The answer 1 is recorded as the boolean true under SetMeetingWideOption.
    service.AnswerParticipantsMenuConfirm(1);
    service.SetCoHost(4096, true); // an operation of its own, without a number
    EXPECT_EQ(service.CallNames(),
              (std::vector<std::string>{"SetParticipantOptionC", "SetMeetingWideOption", "SetCoHost"}));
    EXPECT_EQ(service.Calls()[0].slot, 180);
    EXPECT_EQ(service.Calls()[1].slot, 190);
    EXPECT_EQ(service.Calls()[1].args[0], "true");
    EXPECT_EQ(service.Calls()[2].slot, -1);
}

TEST_F(RecordingQBTAppServiceTest, RegistrationKeepsTheInterfaces)
{
    EXPECT_EQ(service.WebEvents(), &sink);
    EXPECT_EQ(service.PushEvents(), &sink);
    service.UnregisterAppEvent();
    EXPECT_EQ(service.AppEvents(), nullptr);
    EXPECT_EQ(service.CallsNamed("RegisterAppEvent")[0].slot, 10);
}

TEST_F(RecordingQBTAppServiceTest, InjectedEventsArriveOnlyAtPump)
{
    QBTEventInjector inject(service);
    inject.WebLoginFinish(1002);
    inject.RoomConnected();
    inject.MeetingListUpdated({Meeting("A"), Meeting("B")});
    EXPECT_TRUE(sink.Events().empty());

    service.Pump();
    ASSERT_EQ(sink.Names(),
              (std::vector<std::string>{"myWebLoginFinish", "myConnect", "onUpdateMeetingListNotification"}));
    EXPECT_EQ(*sink.Events()[0].Value<int32_t>(0), 1002);
    EXPECT_EQ(sink.Events()[2].Value<std::vector<MeetingItem>>(0)->size(), 2u);
    // The first Pump emptied the queue, so this one repeats nothing and the count stays at 3.
    service.Pump();
    EXPECT_EQ(sink.Events().size(), 3u);
}

TEST_F(RecordingQBTAppServiceTest, EventsQueuedDuringDeliveryWaitForTheNextPump)
{
    QBTEventInjector inject(service);
    // The callback runs inside the first Pump: its direct myCallStatus(1) reaches the sink at
    // once, while CallStatus(2) joins the queue for the next Pump. It holds inject by reference,
    // so the injector must outlive that first Pump.
    inject.App([&](qbt_sdk::IQBTAppEvent& events) {
        events.myCallStatus(1);
        inject.CallStatus(2);
    });
    service.Pump();
    EXPECT_EQ(sink.Events().size(), 1u);
    service.Pump();
    ASSERT_EQ(sink.Events().size(), 2u);
    EXPECT_EQ(*sink.Events()[1].Value<int32_t>(0), 2);
}

TEST_F(RecordingQBTAppServiceTest, EventsForAnUnregisteredInterfaceAreDropped)
{
    {
        QBTEventInjector inject(service); // gone before the pump: its events still arrive
        inject.RoomConnectionClosed(5);
        inject.CallStatus(3);
    }
    // Both events were queued while their interfaces were registered. Registration is looked at on
    // delivery, so the closing event is dropped and counted, while myCallStatus still arrives
    // through the app interface.
    service.UnregisterConnectQBEvent();
    service.Pump();
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"myCallStatus"}));
    EXPECT_EQ(service.DroppedEventCount(), 1u);
}

} // namespace
