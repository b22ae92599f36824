// The simulated room's meetings: the events of a join in the order a room sends them, the
// password and the waiting room, unknown numbers, the microphone, and the exit in both orders.

#include "RecordingEventSink.h"

#include "qbt_sdk/QBTRecordText.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// The std::string around the macro is needed because two string literals cannot be joined with +.
const std::string kSimRoomMeetingScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

// What a join sends before its number is judged: password, waiting room and unknown number all
// begin with these two. The myCallStatus here carries 1.
const std::vector<std::string> kAnnounced{"onGoingToBeInMeetingNotification", "myCallStatus"};
// What follows once the room is in the meeting, beginning with the myCallStatus that carries 2.
// Tests compare the whole list in order, so an event added to or moved in the room's start has to
// be changed here too.
const std::vector<std::string> kRunning{
    "myCallStatus", "myUpdateMeetingInfo", "onUpdateMeetingCapabilityNotification", "onUpdateMyUserIdNotification",
    "onUpdateMeetingAudioStatus", "onUpdateMeetingVideoStatus", "onUpdateVideoLayoutNotification",
    "onUpdateLayoutStatusNotification", "onUpdateMeetingSharingStatus", "onMeetingLockStatusNotification",
    "onUpdateMeetingOptionsNotification", "myUpdateRoomInfo",
    // optimised video: plain, and it may be changed
    "onUpdateParticipantOptionsNotification"};

// Appends b to a. The first list is taken by value, so the shared constants stay as they are and a
// call can be nested in another.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives each test its own simulated room and one sink for all of the room's event interfaces, so
// that sink.Names() shows one order across them. Time stands still unless a test moves nowMs.
class SimRoomMeetingTest : public ::testing::Test {
protected:
    void SetUp() override { Start(SimScenario::LoadFromFile(kSimRoomMeetingScenarioPath)); }

    // Replaces the room with a new one on the given scenario. The scenario is taken by value, so a
    // test may keep its copy, change it and start again. The sink is not emptied: events of the
    // earlier room stay in it until the test clears them.
    void Start(SimScenario scenario)
    {
        // The clock reads nowMs at each call through the captured fixture, so adding to nowMs
        // moves the room's time without a new service.
        service = std::make_unique<SimRoomService>(std::move(scenario), [this] { return nowMs; });
        service->RegisterWebEvent(&sink);
        service->RegisterConnectQBEvent(&sink);
        service->RegisterPushNotificationEvent(&sink);
        service->RegisterAppEvent(&sink);
    }

    // Pumps while events are pending. One pump may deliver only part of the queue, hence the loop;
    // the limit of 100 keeps a room that goes on queueing from hanging the test. With nothing
    // pending it does not pump at all, which matters to tests that wait for a timed step.
    void PumpUntilIdle()
    {
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }

    // The first value of each myCallStatus in the order delivered. In these tests 1 comes with the
    // start of a join, 2 with the running meeting and 0 with its end, so a full join reads {1, 2}.
    std::vector<int32_t> CallStatuses() const
    {
        std::vector<int32_t> statuses;
        for (const RecordedEvent& e : sink.Events()) {
            if (e.name == "myCallStatus")
                statuses.push_back(*e.Value<int32_t>(0));
        }
        return statuses;
    }

    // Milliseconds since the Unix epoch: 2024-03-05T14:07:30Z.
    int64_t nowMs{1709647650000};
    std::unique_ptr<SimRoomService> service;
    RecordingEventSink sink;
};

TEST_F(SimRoomMeetingTest, JoinByNumberRunsTheMeetingInTheRoomsOrder)
{
    service->JoinMeeting(L"81234567890");
    EXPECT_TRUE(sink.Events().empty()) << "nothing outside the pump";
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(), Join(kAnnounced, kRunning));
    // The 1 belongs to kAnnounced and the 2 to kRunning; the names alone could not tell the two
    // events apart.
    EXPECT_EQ(CallStatuses(), (std::vector<int32_t>{1, 2}));
    const RecordedEvent* info = sink.Last("myUpdateMeetingInfo");
    // Stops the test here when the event is missing, since the next lines read through the
    // pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Value<MeetingInfo>(0)->meetingNumber, "81234567890");
    EXPECT_EQ(info->Value<MeetingInfo>(0)->text0, "Morning stand-up");
    EXPECT_EQ(info->Value<MeetingInfo>(0)->meetingType, 0);

    // A second join while the meeting runs is ignored.
    sink.Clear();
    // Another number than the running one, so the join is dropped because a meeting runs and not
    // because the numbers match.
    service->JoinMeeting(L"84561237890");
    PumpUntilIdle();
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(SimRoomMeetingTest, ViewOnlyWebinarIsMarkedInTheMeetingInformation)
{
    service->JoinMeeting(L"85550001111");
    PumpUntilIdle();
    // Both marks are read from the record that myUpdateMeetingInfo brings.
    const MeetingInfo* info = sink.Last("myUpdateMeetingInfo")->Value<MeetingInfo>(0);
    EXPECT_TRUE(info->isWebinar);
    EXPECT_TRUE(info->isViewOnly);
}

// The password question holds the join after kAnnounced. A wrong answer brings the same question
// again, and only the right one lets kRunning follow.
TEST_F(SimRoomMeetingTest, PasswordIsAskedAgainUntilRight)
{
    service->JoinMeeting(L"86660002222");
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(), Join(kAnnounced, {"onMeetingPasswordRequiredNotification"}));
    // The second value tells whether the password sent before was wrong, so it is false on the
    // first question.
    EXPECT_FALSE(*sink.Last("onMeetingPasswordRequiredNotification")->Value<bool>(1));

    sink.Clear();
    // The call returns 0 for a wrong password too: the return value says only that the password
    // was passed on, and the verdict comes as an event.
    EXPECT_EQ(service->SendMeetingPassword(L"guess"), 0);
    PumpUntilIdle();
    ASSERT_EQ(sink.Names(), (std::vector<std::string>{"onMeetingPasswordRequiredNotification"}));
    EXPECT_TRUE(*sink.Last("onMeetingPasswordRequiredNotification")->Value<bool>(1)) << "the last one was wrong";

    sink.Clear();
    service->SendMeetingPassword(L"sim-meeting-pw");
    PumpUntilIdle();
    // The join goes on from where it was held, so kAnnounced is not sent a second time.
    EXPECT_EQ(sink.Names(), kRunning);
}

// In the baseline scenario the host admits the room without the clock moving, so one run of pumps
// brings both waiting events, the one that begins the wait and the one that ends it, and then the
// meeting.
TEST_F(SimRoomMeetingTest, WaitingRoomLetsTheRoomIn)
{
    service->JoinMeeting(L"87770003333");
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(),
              Join(Join(kAnnounced, {"onWaitingForHostNotification", "onWaitingForHostNotification"}), kRunning));
}

TEST_F(SimRoomMeetingTest, AWaitingRoomHoldsTheRoomUntilTheHostAdmitsIt)
{
    SimScenario scenario = SimScenario::LoadFromFile(kSimRoomMeetingScenarioPath);
    // Only meetings with a waiting room get the delay; the rest of the scenario stays as loaded.
    for (auto& meeting : scenario.joinableMeetings)
        if (meeting.waitingRoom)
            meeting.admitAfterSeconds = 5;
    Start(scenario);
    service->JoinMeeting(L"87770003333");
    PumpUntilIdle();
    // The coming admission is not counted as a pending event, so PumpUntilIdle returns while the
    // room still waits.
    EXPECT_EQ(sink.Names(), Join(kAnnounced, {"onWaitingForHostNotification"}));
    EXPECT_TRUE(*sink.Last("onWaitingForHostNotification")->Value<bool>(0));

    sink.Clear();
    // 4900 of the 5000 ms that admitAfterSeconds = 5 asks for.
    nowMs += 4900;
    PumpUntilIdle();
    // A pump of its own is needed here: with an empty queue PumpUntilIdle does not call Pump, and
    // the due admission would never be looked at.
    service->Pump();
    EXPECT_TRUE(sink.Events().empty()) << "still waiting";
    // 4900 + 100 = 5000 ms, exactly the delay: the host admits the room at that moment and not
    // only after it.
    nowMs += 100;
    service->Pump();
    PumpUntilIdle();
    ASSERT_EQ(sink.Names(), Join({"onWaitingForHostNotification"}, kRunning));
    // The same event name ends the wait, now with false; it comes before the meeting's own events.
    EXPECT_FALSE(*sink.Events().front().Value<bool>(0));

    // Leaving while waiting ends the join, and the host's admission never comes.
    Start(scenario);
    service->JoinMeeting(L"87770003333");
    PumpUntilIdle();
    sink.Clear();
    service->LeaveJoiningMeeting();
    // Twice the delay, so an admission still waiting to happen would have to show up in the pumps
    // below.
    nowMs += 10000;
    PumpUntilIdle();
    service->Pump();
    // A join given up while waiting brings the status alone, without the
    // OnMeetingExitedNotification that leaving a running meeting brings.
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"myCallStatus"}));
    EXPECT_EQ(CallStatuses(), (std::vector<int32_t>{0}));
}

// An unknown number is announced like any other, and the refusal follows: the error first, then
// the status back to 0.
TEST_F(SimRoomMeetingTest, UnknownNumberEndsWithAnError)
{
    service->JoinMeeting(L"123");
    PumpUntilIdle();
    EXPECT_EQ(sink.Names(), Join(kAnnounced, {"onMeetingErrorNotification", "myCallStatus"}));
    EXPECT_EQ(CallStatuses(), (std::vector<int32_t>{1, 0}));
    // The second value is the error's text. Only its presence is checked, so the wording may
    // change.
    EXPECT_FALSE(sink.Last("onMeetingErrorNotification")->Value<std::wstring>(1)->empty());
}

TEST_F(SimRoomMeetingTest, MicrophoneAndVideoFollowTheRequests)
{
    service->MuteAudio(true);
    PumpUntilIdle();
    EXPECT_TRUE(sink.Events().empty()) << "no meeting, no audio";
    // StartPmiMeeting returns 0 when the meeting starts and 1 when one is running already, as the
    // last line of this test checks.
    EXPECT_EQ(service->StartPmiMeeting(30, 0), 0);
    PumpUntilIdle();
    sink.Clear();
    service->MuteAudio(true);
    service->MuteVideo(true);
    // Both requests are pumped together, and the answers keep the order of the calls: two events
    // for the audio, then one for the video.
    PumpUntilIdle();
    // The room's own microphone follows the meeting's mute.
    EXPECT_EQ(sink.Names(), (std::vector<std::string>{"onUpdateMeetingAudioStatus", "onMicrophoneMutedNotification",
                                                      "onUpdateMeetingVideoStatus"}));
    EXPECT_TRUE(sink.Last("onUpdateMeetingAudioStatus")->Value<MeetingAudioStatus>(0)->muted);
    EXPECT_TRUE(*sink.Last("onMicrophoneMutedNotification")->Value<bool>(0));
    // MeetingVideoStatus is read by position: its third element is 0 while the video is muted.
    EXPECT_EQ((*sink.Last("onUpdateMeetingVideoStatus")->Value<MeetingVideoStatus>(0))[2], 0);
    EXPECT_EQ(service->StartPmiMeeting(30, 0), 1) << "one meeting at a time";
}

// Leaving sends the status and the exit event in the order exitStatusFirst sets. Ending for
// everybody puts onMeetingEndedNotification before that pair.
TEST_F(SimRoomMeetingTest, ExitHandshakeInTheScenariosOrder)
{
    struct Case {
        const char* name;
        bool statusFirst;
        // The argument of EndMeeting: 0 leaves, 1 ends the meeting for all.
        int32_t endForAll;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"leave, status first", true, 0, {"myCallStatus", "OnMeetingExitedNotification"}},
        {"leave, exit first", false, 0, {"OnMeetingExitedNotification", "myCallStatus"}},
        {"end for all", true, 1, {"onMeetingEndedNotification", "myCallStatus", "OnMeetingExitedNotification"}},
    };
    for (const Case& c : cases) {
        SimScenario scenario = SimScenario::LoadFromFile(kSimRoomMeetingScenarioPath);
        scenario.exitStatusFirst = c.statusFirst;
        // A new room for each case, so no meeting or exit order is carried over from the case
        // before.
        Start(scenario);
        sink.Clear();
        service->JoinMeeting(L"81234567890");
        PumpUntilIdle();
        sink.Clear();
        service->EndMeeting(c.endForAll);
        PumpUntilIdle();
        EXPECT_EQ(sink.Names(), c.events) << c.name;
        // The status 0 comes once, whichever of the two events is first.
        EXPECT_EQ(CallStatuses(), (std::vector<int32_t>{0})) << c.name;
        // The room ended it for everybody itself: no host's message comes with the end, so the
        // controller says in its own words that the meeting ended.
        if (const auto* ended = sink.Last("onMeetingEndedNotification")) {
            EXPECT_EQ(*ended->Value<std::wstring>(1), L"") << c.name;
        }
        // Ended: nothing more to end.
        sink.Clear();
        service->EndMeeting(0);
        PumpUntilIdle();
        EXPECT_TRUE(sink.Events().empty()) << c.name;
    }
}

// Reads the meeting part of a scenario: a bad entry costs a warning and is passed over, while
// Parse still succeeds and keeps the good ones.
TEST(SimScenarioMeetingTest, MeetingFieldsAreReadAndCheckedForType)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(
        R"({"meeting": {"exitOrder": "exitedFirst", "locked": true, "joinable": [
              {"meetingNumber": "1", "password": "p", "waitingRoom": true}, {"topic": "no number"}, 7]}})",
        scenario, error, warnings));
    EXPECT_FALSE(scenario.exitStatusFirst);
    EXPECT_TRUE(scenario.meetingLocked);
    ASSERT_EQ(scenario.joinableMeetings.size(), 1u);
    EXPECT_EQ(scenario.joinableMeetings[0].password, "p");
    EXPECT_TRUE(scenario.joinableMeetings[0].waitingRoom);
    // One warning for the entry without a meetingNumber and one for the 7, which is no object; the
    // entry numbered "1" is the one kept.
    EXPECT_EQ(warnings.size(), 2u);

    // Emptied so that the count below belongs to the second parse alone.
    warnings.clear();
    ASSERT_TRUE(
        SimScenario::Parse(R"({"meeting": {"exitOrder": "sideways", "joinable": {}}})", scenario, error, warnings));
    // The first parse left false here. An unknown word does not keep that value: the order is back
    // at status first.
    EXPECT_TRUE(scenario.exitStatusFirst);
    // One for the unknown exit order and one for joinable, which is an object where a list is
    // expected.
    EXPECT_EQ(warnings.size(), 2u);
}

} // namespace

namespace {

// While a meeting runs the room answers the in-meeting page's requests: layouts with their
// options, gallery pages, recording, the notice address, the next camera, and the host's asks.
TEST_F(SimRoomMeetingTest, ARunningMeetingAnswersThePagesRequests)
{
    // All the cases below run in this one meeting, so each finds the room as the case before left
    // it.
    EXPECT_EQ(service->StartPmiMeeting(30, 0), 0);
    PumpUntilIdle();
    struct Case {
        const char* what;
        std::function<void(SimRoomService&)> act;
        std::vector<std::string> events;
    };
    // The order of the rows matters. The gallery has to be chosen before its pages can be turned;
    // the first step goes from page 0 to page 1, the last, and the second step is then ignored. In
    // the same way the second recording start is quiet only because the first one took effect. An
    // empty list means that the request is dropped without an event.
    const Case cases[] = {
        {"speaker layout",
         [](SimRoomService& s) { s.SetVideoLayout(2); },
         {"onUpdateVideoLayoutNotification", "onUpdateLayoutOptionsNotification"}},
        {"gallery layout",
         [](SimRoomService& s) { s.SetVideoLayout(1); },
         {"onUpdateVideoLayoutNotification", "onUpdateLayoutOptionsNotification", "onUpdateLayoutStatusNotification"}},
        {"next gallery page",
         [](SimRoomService& s) { s.ChangeGalleryPage(1, false); },
         {"onUpdateLayoutStatusNotification"}},
        {"past the last page", [](SimRoomService& s) { s.ChangeGalleryPage(1, false); }, {}},
        {"recording starts",
         [](SimRoomService& s) { s.SetCloudRecording(1, 1); },
         {"onUpdateMeetingOptionsNotification"}},
        {"recording again", [](SimRoomService& s) { s.SetCloudRecording(1, 1); }, {}},
        {"notice address",
         [](SimRoomService& s) { (void)s.SetCloudRecordingNotificationEmail(L"a@b.example", L"", 1); },
         {"onSetCloudRecordingNotificationEmailResult"}},
        {"host asks to unmute",
         [](SimRoomService& s) { s.HostAsksToUnmute(0, true); },
         {"onAudioRequestUnmuteByhostNotification"}},
        {"host asks for video",
         [](SimRoomService& s) { s.HostAsksToStartVideo(2048); },
         {"myVideoRequestUnmuteByhostNotification"}},
        {"share sources and captions",
         [](SimRoomService& s) {
             // Two requests in one case: each gives its own event, in the order asked.
             s.SetShareSources({1, 2});
             s.SetClosedCaptions(true, 1);
         },
         {"onShareSourceListNotification", "onClosedCaptionNotification"}},
    };
    for (const Case& c : cases) {
        sink.Clear();
        c.act(*service);
        PumpUntilIdle();
        EXPECT_EQ(sink.Names(), c.events) << c.what;
    }
    // The repeated requests changed nothing: the recording still runs and the gallery is still on
    // page 1.
    EXPECT_TRUE(service->IsRecording());
    EXPECT_EQ(service->GalleryPage(), 1);
}

// The room keeps whether it records: the options it reports say so (the second flag is what the
// page asks about before a stop), the start and the confirmation's stop each answer with them,
// and a meeting the scenario records from its start is reported recorded as the room comes in.
TEST_F(SimRoomMeetingTest, RecordingStartsAndStopsAndTheOptionsSaySo)
{
    // Without an event the result is all nines, which equals no expected flags, so a missing
    // report fails as a plain mismatch and no null pointer is read.
    auto lastOptions = [this] {
        const RecordedEvent* event = sink.Last("onUpdateMeetingOptionsNotification");
        return event ? *event->Value<MeetingOptionFlags>(0) : MeetingOptionFlags{9, 9, 9, 9, 9, 9};
    };
    ASSERT_TRUE(service->Scenario().recordingAllowed);
    EXPECT_EQ(service->StartPmiMeeting(30, 0), 0);
    PumpUntilIdle();
    // The flags of a meeting that is not recorded. Compared with the recorded ones further down,
    // the second, third and fifth follow the recording.
    EXPECT_EQ(lastOptions(), (MeetingOptionFlags{1, 0, 0, 0, 0, 1}));
    struct Case {
        const char* what;
        std::function<void(SimRoomService&)> act;
        bool recording;
        // Whether the request changes anything: only a change is answered with new options, a
        // repeated start or stop is not.
        bool answered;
    } cases[] = {
        {"the page's start", [](SimRoomService& s) { s.SetCloudRecording(1, 1); }, true, true},
        {"a second start", [](SimRoomService& s) { s.SetCloudRecording(1, 1); }, true, false},
        {"the confirmation's stop", [](SimRoomService& s) { s.SetMeetingRecording(1, 0); }, false, true},
        {"a second stop", [](SimRoomService& s) { s.SetMeetingRecording(1, 0); }, false, false},
        {"started again", [](SimRoomService& s) { s.SetCloudRecording(1, 1); }, true, true},
        {"stopped with the cloud operation", [](SimRoomService& s) { s.SetCloudRecording(1, 0); }, false, true},
    };
    // SetCloudRecording and SetMeetingRecording work on the same state, so a recording begun with
    // one can be stopped with the other. The rows depend on each other and must stay in this
    // order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.Clear();
        c.act(*service);
        PumpUntilIdle();
        EXPECT_EQ(service->IsRecording(), c.recording);
        ASSERT_EQ(sink.Names().size(), c.answered ? 1u : 0u);
        // The sink was cleared for this case, so there are no options to read when the request is
        // not answered.
        if (!c.answered)
            continue;
        const auto on = static_cast<uint8_t>(c.recording ? 1 : 0);
        // With a recording this is {1, 1, 1, 0, 1, 1}, without one {1, 0, 0, 0, 0, 1}.
        EXPECT_EQ(lastOptions(), (MeetingOptionFlags{1, on, on, 0, on, 1}));
    }

    // Not while no meeting runs.
    service->EndMeeting(0);
    PumpUntilIdle();
    sink.Clear();
    // The request is dropped and not kept for the next meeting's start: neither the state nor the
    // sink shows it.
    service->SetCloudRecording(1, 1);
    PumpUntilIdle();
    EXPECT_FALSE(service->IsRecording());
    EXPECT_TRUE(sink.Events().empty());
}

TEST_F(SimRoomMeetingTest, AMeetingRecordedFromItsStartIsReportedRecorded)
{
    SimScenario scenario = SimScenario::LoadFromFile(kSimRoomMeetingScenarioPath);
    scenario.meetingRecording = true;
    Start(std::move(scenario));
    EXPECT_EQ(service->StartPmiMeeting(30, 0), 0);
    PumpUntilIdle();
    EXPECT_TRUE(service->IsRecording());
    const RecordedEvent* event = sink.Last("onUpdateMeetingOptionsNotification");
    ASSERT_NE(event, nullptr);
    // The same flags that a start on request reports, here already in the options sent on joining.
    EXPECT_EQ(*event->Value<MeetingOptionFlags>(0), (MeetingOptionFlags{1, 1, 1, 0, 1, 1}));
    sink.Clear();
    // A recording that the scenario began is stopped like one begun on request, with one report of
    // the options.
    service->SetMeetingRecording(1, 0);
    PumpUntilIdle();
    EXPECT_FALSE(service->IsRecording());
    EXPECT_EQ(sink.Names(), std::vector<std::string>{"onUpdateMeetingOptionsNotification"});
}

// A meeting the scenario marks asks for a recording notice address: its record's first further
// flag is set with its options left unset. The service takes an address it can mail and refuses
// any other; the address taken hears once, when the recording starts, that its notices go there.
TEST_F(SimRoomMeetingTest, AMeetingThatAsksForARecordingAddressTakesOneItCanMail)
{
    // Two meetings can be joined by number only and one is in the calendar's list; the third
    // carries the mark as well, so both lists are checked for it.
    const std::string json = R"({"meeting": {"recordingAllowed": true, "joinable": [
        {"meetingNumber": "86660002222", "topic": "Board meeting", "recordingAsksForAddress": true},
        {"meetingNumber": "87770003333", "topic": "Partner call"}]},
      "meetings": [{"topic": "Stand-up", "meetingNumber": "81234567890", "recordingAsksForAddress": true}]})";
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(json, scenario, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty());
    Start(scenario);
    // Joins and returns the meeting's record, or an empty one if the join brought none; the check
    // on meetingNumber catches that. The sink is cleared first so that an earlier meeting's record
    // cannot be taken for this one.
    const auto joined = [this](const wchar_t* number) {
        sink.Clear();
        service->JoinMeeting(number);
        PumpUntilIdle();
        const RecordedEvent* info = sink.Last("myUpdateMeetingInfo");
        return info ? *info->Value<MeetingInfo>(0) : MeetingInfo{};
    };
    // Has to follow each join, since a room in a meeting ignores the next one.
    const auto leave = [this] {
        service->EndMeeting(0);
        PumpUntilIdle();
    };
    struct Meeting {
        const wchar_t* number;
        bool asks;
    } meetings[] = {{L"86660002222", true}, {L"87770003333", false}, {L"81234567890", true}};
    for (const Meeting& m : meetings) {
        const MeetingInfo info = joined(m.number);
        SCOPED_TRACE(info.meetingNumber);
        ASSERT_FALSE(info.meetingNumber.empty());
        EXPECT_EQ(info.meetingFlags[0], m.asks ? 1 : 0);
        EXPECT_EQ(info.meetingOptions[0], -1) << "the options stay unset";
        EXPECT_EQ(info.meetingOptions[1], -1);
        EXPECT_NE(info.value3, 3) << "not the kind that records without asking";
        leave();
    }

    (void)joined(L"86660002222");
    // Offers an address and returns the code of the answer: 0 taken, 1 refused. The -99 stands for
    // no answer at all and matches no row.
    const auto answer = [this](const wchar_t* address) {
        sink.Clear();
        (void)service->SetCloudRecordingNotificationEmail(address, L"86660002222", 86660002222);
        PumpUntilIdle();
        const RecordedEvent* result = sink.Last("onSetCloudRecordingNotificationEmailResult");
        return result ? *result->Value<int32_t>(0) : -99;
    };
    // Refused are an empty address, one without an at sign, with nothing before it or with two of
    // them, a domain without a dot, with a dot at its end or with two in a row, and the ending
    // .invalid in any case. The good address is last, so it is the one in force when the recording
    // starts below.
    struct Address {
        const wchar_t* address;
        int32_t result;
    } addresses[] = {{L"", 1},
                     {L"rec.example.com", 1},
                     {L"@example.com", 1},
                     {L"rec@two@example.com", 1},
                     {L"rec@localhost", 1},
                     {L"rec@example.", 1},
                     {L"rec@example..com", 1},
                     {L"rec@boardroom.INVALID", 1},
                     {L"rec@boardroom.example.com", 0}};
    for (const Address& a : addresses)
        EXPECT_EQ(answer(a.address), a.result) << qbt_sdk::WideToUtf8(a.address);
    // A start also reports the meeting's options, so the notices are picked out by name.
    const auto notices = [this] {
        std::vector<int32_t> results;
        for (const RecordedEvent& e : sink.Events()) {
            if (e.name == "onCloudRecordingEmailNotification")
                results.push_back(*e.Value<int32_t>(0));
        }
        return results;
    };
    // Clears first, so notices() afterwards tells only of this start or stop.
    const auto record = [this](bool on) {
        sink.Clear();
        service->SetCloudRecording(1, on ? 1 : 0);
        PumpUntilIdle();
    };
    record(true);
    EXPECT_EQ(notices(), std::vector<int32_t>{0}) << "the address taken hears of the recording";
    record(false);
    record(true);
    EXPECT_TRUE(notices().empty()) << "once";
    record(false);

    // A refused address is not told of the recording.
    EXPECT_EQ(answer(L"rec@boardroom.invalid"), 1);
    record(true);
    EXPECT_TRUE(notices().empty());
    leave();

    // The scenario's own notice comes at every start, in place of the address's.
    scenario.recordingEmailNotice = 4;
    // The running room has its own copy of the scenario, so the changed notice takes effect only
    // with a new room.
    Start(scenario);
    (void)joined(L"86660002222");
    EXPECT_EQ(answer(L"rec@boardroom.example.com"), 0);
    // Two rounds, because an address's own notice would come at the first start only. Each start
    // gives exactly one notice, the 4, with no 0 beside it.
    for (int round = 0; round < 2; ++round) {
        record(true);
        EXPECT_EQ(notices(), std::vector<int32_t>{4}) << round;
        record(false);
    }
}

} // namespace
