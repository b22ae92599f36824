// The simulated room's local share: the sharing meeting reports the sharing key first, the
// scenario's presenters connect and leave at their times after the room showed its instructions,
// and stopping ends their shares.

#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// Runs the simulated room's local sharing against a clock the tests move by hand. ShareContent
// shows or hides the instructions, the presenters' delays count from that moment, and Wait steps
// the clock a second at a time while pumping. The tests then compare the service's own LocalShare
// with what the sink was told, both inside a sharing meeting and outside one. A last test checks
// how the presenters are read from the scenario's JSON.
const std::string kSimRoomSharingScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class SimRoomSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimScenario scenario = SimScenario::LoadFromFile(kSimRoomSharingScenarioPath);
        // The values are present, afterSeconds and forSeconds: the laptop comes after 5 s and
        // stays 60, the cable comes after 20 s and stays 10. The tests' waits are worked out from
        // these numbers, so change them together.
        scenario.sharing.laptop = {true, 5, 60};
        scenario.sharing.airPlay = {true, 3, -1};
        scenario.sharing.hdmi = {true, 20, 10};
        // The service reads nowMs through the fixture at each call, so time stands still for it
        // except when Wait moves it.
        service = std::make_unique<SimRoomService>(std::move(scenario), [this] { return nowMs; });
        service->RegisterAppEvent(&sink);
    }

    void PumpUntilIdle()
    {
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }

    // Moves the clock on by seconds, one pump a second.
    void Wait(int seconds)
    {
        // Single steps let every due moment be met on its own second; one jump of 30 s would run
        // the cable's arrival at 20 s and its departure at 30 s together.
        for (int i = 0; i < seconds; ++i) {
            nowMs += 1000;
            service->Pump();
            PumpUntilIdle();
        }
    }

    [[nodiscard]] std::size_t IndexOf(const std::string& name) const
    {
        // A name that was not reported gives the number of names, which is past every real index.
        const std::vector<std::string> names = sink.Names();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    [[nodiscard]] const SharingStatus& Reported() const
    {
        // Needs a status report since the sink was last cleared, as a missing one is not checked
        // for. The reference is into the recorded event, so read it before the next Clear.
        return *sink.Last("myUpdateAirPlayBlackMagicStatus")->Value<SharingStatus>(0);
    }

    int64_t nowMs{1709647650000};
    std::unique_ptr<SimRoomService> service;
    RecordingEventSink sink;
};

TEST_F(SimRoomSharingTest, TheSharingKeyComesBeforeTheMeetingsOwnEvents)
{
    EXPECT_EQ(service->LaunchSharingMeeting(1, 0, L"", 0), 0);
    PumpUntilIdle();
    // The page that the meeting information brings up finds the key already reported.
    EXPECT_LT(IndexOf("myUpdateAirPlayBlackMagicStatus"), IndexOf("myUpdateMeetingInfo"));
    // Index 4 at most means the meeting information is among the first five events recorded.
    EXPECT_LE(IndexOf("myUpdateMeetingInfo"), 4u) << "within the first pumps";
    EXPECT_EQ(Reported().sharingKey, service->Scenario().sharing.key);
}

TEST_F(SimRoomSharingTest, TheLaptopAndTheCableShareAtTheirTimesAfterTheKeyIsShown)
{
    EXPECT_EQ(service->LaunchSharingMeeting(1, 0, L"", 0), 0);
    PumpUntilIdle();
    // Longer than both the laptop's 5 s and the cable's 20 s, so it shows that the delays do not
    // count from the start of the meeting.
    Wait(30);
    EXPECT_FALSE(service->LocalShare().isDirectPresentationConnected) << "nobody shares before the key is shown";

    sink.Clear();
    service->ShareContent(1, 1, 0); // the laptop instructions, with the key, on the room's display
    PumpUntilIdle();
    // Four seconds are one short of the laptop's delay and the fifth brings it, which pins the
    // moment to the second.
    Wait(4);
    EXPECT_FALSE(service->LocalShare().isDirectPresentationConnected);
    Wait(1);
    EXPECT_TRUE(service->LocalShare().isDirectPresentationConnected);
    EXPECT_TRUE(Reported().isDirectPresentationConnected);
    // Inside the sharing meeting the share is the meeting's content.
    EXPECT_EQ(sink.Last("onUpdateMeetingSharingStatus")->Value<SharingCounters>(0)->sharingStatus, 2);

    // The instructions shown again bring no second laptop.
    service->ShareContent(1, 1, 0);
    // 5 s have passed since the first showing, so this reaches 20 s, when the cable comes. Had the
    // second showing restarted the delays, the cable would still be 5 s away.
    Wait(15);
    EXPECT_TRUE(service->LocalShare().isBlackMagicConnected);
    EXPECT_TRUE(service->LocalShare().isBlackMagicInputActive);
    Wait(10);
    EXPECT_FALSE(service->LocalShare().isBlackMagicConnected) << "the cable is out after 10 s";
    // Now at 30 + 34 = 64 s. The laptop came at 5 s and stays 60, so it is still there and leaves
    // with the next second, at 65.
    Wait(34);
    EXPECT_TRUE(service->LocalShare().isDirectPresentationConnected);
    Wait(1);
    EXPECT_FALSE(service->LocalShare().isDirectPresentationConnected) << "the laptop stops after 60 s";
    EXPECT_EQ(sink.Last("onUpdateMeetingSharingStatus")->Value<SharingCounters>(0)->sharingStatus, 0);
}

TEST_F(SimRoomSharingTest, AnAirPlaySenderComesOnRequestAndGoesWhenSharingStops)
{
    // The second argument chooses the instructions, 0 here against 1 for the laptop's, and so
    // which presenter is expected after 3 s. No meeting was launched, so sharing works outside one
    // too.
    service->ShareContent(1, 0, 0); // the iPhone/iPad instructions
    PumpUntilIdle();
    Wait(3);
    EXPECT_TRUE(service->LocalShare().isAirHostClientConnected);
    EXPECT_EQ(service->LocalShare().airplayStatus, 2);

    sink.Clear();
    // A first argument of 0 ends sharing. The sender has no leaving time that this test waits for;
    // stopping alone sends it away.
    service->ShareContent(0, 0, 0);
    PumpUntilIdle();
    EXPECT_FALSE(Reported().isAirHostClientConnected) << "stopping ends the sender's share";
    // A laptop due after its key is shown no longer comes once sharing stopped.
    service->ShareContent(1, 1, 0);
    service->ShareContent(0, 0, 0);
    Wait(70);
    EXPECT_FALSE(service->LocalShare().isDirectPresentationConnected);
    EXPECT_FALSE(service->LocalShare().isBlackMagicConnected);
}

TEST_F(SimRoomSharingTest, EndingTheSharingMeetingEndsItsSharesWithoutAHostsNotice)
{
    EXPECT_EQ(service->LaunchSharingMeeting(1, 0, L"", 0), 0);
    service->ShareContent(1, 1, 0);
    // One second past the laptop's delay, so there is a running share for the end of the meeting
    // to take down, while the cable is still to come.
    Wait(6);
    ASSERT_TRUE(service->LocalShare().isDirectPresentationConnected);

    sink.Clear();
    service->EndMeeting(1);
    PumpUntilIdle();
    // The sink was cleared just before, so null means that no such notice came from this ending.
    EXPECT_EQ(sink.Last("onMeetingEndedNotification"), nullptr) << "the room itself ended its share";
    EXPECT_NE(sink.Last("OnMeetingExitedNotification"), nullptr);
    EXPECT_FALSE(Reported().isDirectPresentationConnected);
    Wait(70);
    EXPECT_FALSE(service->LocalShare().isBlackMagicConnected) << "no presenter comes after the meeting";
}

TEST(SimScenarioSharingTest, SourcesAreReadAndCheckedForType)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(
        R"({"sharing": {"sources": {"laptop": {"afterSeconds": 2, "forSeconds": 9}, "airPlay": 3, "hdmi": {"afterSeconds": "soon"}}}})",
        scenario, error, warnings));
    // Each source is judged by itself. The laptop is read whole; "airPlay" is a number and not an
    // object, so it stays absent; "hdmi" is an object and counts as present although its delay is
    // text.
    EXPECT_TRUE(scenario.sharing.laptop.present);
    EXPECT_EQ(scenario.sharing.laptop.afterSeconds, 2);
    EXPECT_EQ(scenario.sharing.laptop.forSeconds, 9);
    EXPECT_FALSE(scenario.sharing.airPlay.present);
    EXPECT_TRUE(scenario.sharing.hdmi.present);
    EXPECT_EQ(scenario.sharing.hdmi.afterSeconds, 5) << "the default stays";
    // One warning for the "airPlay" number and one for the "hdmi" delay "soon"; wrong types do not
    // make Parse fail.
    EXPECT_EQ(warnings.size(), 2u);
}

} // namespace
