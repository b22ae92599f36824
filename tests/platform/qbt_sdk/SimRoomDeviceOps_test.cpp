/*
 * Exercises the simulated room's device, preset, directory and host operations, and the scenario
 * fields that feed them. A scenario is parsed, a room is built from it, and operations answer at
 * once with 0 or -1 or change the room's state, while the details arrive as events once the room
 * is pumped. Fields of the wrong kind are skipped with a warning, so parsing still succeeds. The
 * last test checks that the text record of calls stays bounded over a long run.
 */
#include "RecordingEventSink.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

// Four entries are wrong on purpose: a microphone without an id, a volume given as text, a contact
// without an id and a chat line without text. The camera c2 and the microphone m2 have no name,
// only an id.
const char* const kScenario = R"({
  "devices": {
    "microphones": [{"id": "m1", "name": "Array", "selected": true}, {"id": "m2"}, {"name": "no id"}],
    "speakers": [{"id": "s1", "selected": true}],
    "cameras": [{"id": "c1", "selected": true}, {"id": "c2"}],
    "speakerVolume": "loud"
  },
  "directory": [{"id": "u1", "name": "Alice"}, {"id": "u2", "name": "Bruno", "presence": 2},
                {"id": "u3", "name": "Alina"}, {"name": "nobody"}],
  "chat": [{"sender": "Alice"}]
})";

// Keeps the parsed scenario and its warnings as members, so tests can check the parsing as well as
// the room built from it. The sink is registered for app events alone.
class SimRoomDeviceOpsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(SimScenario::Parse(kScenario, scenario, error, warnings)) << error;
        room = std::make_unique<SimRoomService>(scenario, [] { return int64_t{1709647650000}; });
        room->RegisterAppEvent(&sink);
    }
    void PumpAll()
    {
        // A fixed number of pumps gives events queued by earlier ones time to arrive; the loop
        // does not check whether anything is still pending.
        for (int i = 0; i < 20; ++i)
            room->Pump();
    }
    SimScenario scenario;
    std::vector<std::string> warnings;
    std::unique_ptr<SimRoomService> room;
    RecordingEventSink sink;
};

TEST_F(SimRoomDeviceOpsTest, ScenarioFieldsOfTheWrongKindAreNamed)
{
    // The device without an id, the volume text, the contact without an id, the chat without text.
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(scenario.deviceOps.microphones.size(), 2u);
    // The text "loud" is not taken, which leaves the default volume of 128.
    EXPECT_FLOAT_EQ(scenario.deviceOps.speakerVolume, 128.0f);
    EXPECT_EQ(scenario.deviceOps.directory.size(), 3u);
}

TEST(SimDeviceEventsScenarioTest, MeetingExtrasAndPresenceFieldsOfTheWrongKindKeepTheirDefaults)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SimScenario::Parse(R"({"devices": {"presenceSignIn": {"afterMs": "soon"},
        "inMeeting": {"layoutOptions": 3, "shareSources": [1, "two", 4], "shareSourceState": true,
                      "captions": {"switch": 1, "fontSize": "big"}, "canRaiseHand": 1}}})",
                                   scenario, error, warnings))
        << error;
    const qbt_sdk::sim::SimDeviceOpsScenario& s = scenario.deviceOps;
    // One warning each for afterMs, layoutOptions, the "two" among the share sources,
    // shareSourceState, fontSize and canRaiseHand. The captions switch is valid and gives none.
    EXPECT_EQ(warnings.size(), 6u);
    EXPECT_EQ(s.presenceSignInAfterMs, -1);
    EXPECT_FALSE(s.hasLayoutOptions);
    // A bad element is dropped by itself; its neighbours 1 and 4 are kept in order.
    EXPECT_EQ(s.shareSources, (std::vector<int32_t>{1, 4}));
    EXPECT_FALSE(s.hasShareSourceState);
    EXPECT_TRUE(s.hasCaptions);
    EXPECT_EQ(s.captionSwitch, 1);
    EXPECT_EQ(s.captionFontSize, 0);
    EXPECT_FALSE(s.hasCanRaiseHand);
}

TEST_F(SimRoomDeviceOpsTest, DeviceChoicesAnswerWithTheDeviceInformation)
{
    room->SelectMicrophone(L"nope", L"", L"");
    PumpAll();
    // An unknown id changes nothing, so no device information is sent.
    EXPECT_EQ(sink.Last("onUpdateSettingsDeviceInfo"), nullptr);

    room->SelectMicrophone(L"m2", L"", L"");
    PumpAll();
    const RecordedEvent* info = sink.Last("onUpdateSettingsDeviceInfo");
    ASSERT_NE(info, nullptr);
    const auto& devices = *info->Value<AudioDeviceInfo>(0);
    // Selecting m2 has to take the mark from m1, which the scenario had selected.
    EXPECT_FALSE(devices.microphones[0].selected);
    EXPECT_TRUE(devices.microphones[1].selected);
    EXPECT_EQ(devices.flags[4], 1);

    EXPECT_EQ(room->SetDeviceDisplayName(L"c2", L"", 2, L"Door camera"), 0);
    EXPECT_EQ(room->SetDeviceDisplayName(L"c9", L"", 2, L"x"), -1);
    EXPECT_EQ(room->SwitchCamera(DeviceItem{"c2"}), 0);
    EXPECT_EQ(room->SwitchCamera(DeviceItem{"c9"}), -1);
    PumpAll();
    // The rename and the camera switch were both made before pumping, so the latest device
    // information has to show the two together.
    const auto& after = *sink.Last("onUpdateSettingsDeviceInfo")->Value<AudioDeviceInfo>(0);
    EXPECT_EQ(after.cameras[1].name, "Door camera");
    EXPECT_TRUE(after.meetingCameras[1].selected);

    room->SetSpeakerVolume(300.0f, L"s1", L"", L"", 0);
    room->StartMicrophoneTest(L"m2", L"", L"");
    PumpAll();
    // The 300 asked for is cut to the upper limit of 255.
    EXPECT_FLOAT_EQ(*sink.Last("onSpeakerVolumeNotification")->Value<float>(0), 255.0f);
    EXPECT_EQ(*sink.Last("onMicrophoneTestStatusNotification")->Value<int32_t>(0), 60);

    EXPECT_EQ(room->ShareContentCamera(L"c9", 1), -1);
    EXPECT_EQ(room->ShareContentCamera(L"c2", 1), 0);
    PumpAll();
    // The content camera is reported as c2, the id; the display name given above does not appear
    // in this notification.
    EXPECT_EQ(sink.Last("onContentCameraInfoNotification")->Value<ContentCameraInfo>(0)->name, "c2");
}

TEST(SimCombinedMicTest, AnAnsweredCombinedMicrophoneAgreesWithTheRoom)
{
    SimScenario scenario;
    std::string error;
    std::vector<std::string> warnings;
    // The scenario holds 3 for m1 but 2 as confirmedCombined. The numbers differ so that a 3 in
    // the room's answer cannot have come from confirmedCombined.
    ASSERT_TRUE(SimScenario::Parse(R"({"devices": {"microphones": [{"id": "m1", "selected": true}, {"id": "m2"}]},
                                       "deviceSettings": {"devices": [{"id": "m1", "combined": 3}],
                                                          "confirmedCombined": 2}})",
                                   scenario, error, warnings))
        << error;
    SimRoomService room(scenario, [] { return int64_t{1709647650000}; });
    RecordingEventSink sink;
    room.RegisterAppEvent(&sink);
    // Only a combined microphone is answered for.
    EXPECT_EQ(room.AnswerCombinedMicConfirm(3, L"m2", L"", L""), -1);
    EXPECT_EQ(room.AnswerCombinedMicConfirm(3, L"m1", L"Array", L""), 0);
    for (int i = 0; i < 20; ++i)
        room.Pump();
    const RecordedEvent* info = sink.Last("onUpdateSettingsDeviceInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Value<AudioDeviceInfo>(0)->microphoneState, 3);
    // The overall state and the microphone's own entry have to hold the same number, or the
    // controller would be told two different things.
    EXPECT_EQ(info->Value<AudioDeviceInfo>(0)->microphones[0].value0, 3);
}

TEST_F(SimRoomDeviceOpsTest, PresetsAreSavedRenamedAndRecalled)
{
    // Nothing is saved at index 0 yet, so recalling and renaming it are both refused. The same
    // calls succeed after the save, which makes the order of these lines part of the test.
    EXPECT_EQ(room->RecallCameraPreset(0, L"c1", L"", L""), -1);
    EXPECT_EQ(room->RenameCameraPreset(0, L"Door", L"c1", L"", L""), -1);
    // Index 3 is refused even on a known camera, while index 0 is accepted there.
    EXPECT_EQ(room->SaveCameraPreset(3, L"c1", L"", L""), -1);
    EXPECT_EQ(room->SaveCameraPreset(0, L"c1", L"", L""), 0);
    EXPECT_EQ(room->RenameCameraPreset(0, L"Door", L"c1", L"", L""), 0);
    EXPECT_EQ(room->RecallCameraPreset(0, L"c1", L"", L""), 0);
    PumpAll();
    const RecordedEvent* presets = sink.Last("onCameraPresetsNotification");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->Value<CameraPresetMap>(0)->at(0), "Door");
    EXPECT_EQ(*presets->Value<int32_t>(1), 3);
}

TEST_F(SimRoomDeviceOpsTest, DirectoryPagesAndSearch)
{
    // Starts at row 1 and asks for one row, which is u2 of u1, u2 and u3. The total reported is 3,
    // since the contact without an id was left out in parsing.
    room->QueryContactList(1, 1, 0, L"", 0);
    PumpAll();
    const RecordedEvent* page = sink.Last("onDynamicContactListNotification");
    ASSERT_NE(page, nullptr);
    const auto& contacts = *page->Value<std::vector<ContactItem>>(0);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].id, "u2");
    EXPECT_EQ(*page->Value<int32_t>(2), 3);
    EXPECT_TRUE(*page->Value<bool>(3));
    ASSERT_NE(sink.Last("onUpdatePresenceNotification"), nullptr);

    // A refresh of listed rows brings their presence, not a second copy of the page.
    sink.Clear();
    room->QueryContactList(1, 1, 1, L"", 0);
    PumpAll();
    EXPECT_EQ(sink.Last("onDynamicContactListNotification"), nullptr);
    const RecordedEvent* presence = sink.Last("onUpdatePresenceNotification");
    ASSERT_NE(presence, nullptr);
    ASSERT_EQ(presence->Value<std::vector<ContactItem>>(0)->size(), 1u);
    EXPECT_EQ(presence->Value<std::vector<ContactItem>>(0)->at(0).id, "u2");

    sink.Clear();
    // The search ignores case: "ALI" finds Alice and Alina but not Bruno. With a search text the
    // rows are sent even though the third argument is 1, which above brought presence alone.
    room->QueryContactList(0, 60, 1, L"ALI", 0);
    PumpAll();
    const RecordedEvent* search = sink.Last("onDynamicContactListNotification");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->Value<std::vector<ContactItem>>(0)->size(), 2u);
    EXPECT_EQ(*search->Value<std::wstring>(1), L"ALI");
    EXPECT_FALSE(*search->Value<bool>(3));
    EXPECT_EQ(sink.Last("onUpdatePresenceNotification"), nullptr);
}

TEST_F(SimRoomDeviceOpsTest, HostActionsUpdateTheParticipant)
{
    // A meeting has to be running first, because the host actions below work on its participants.
    // Clearing the sink then removes the events of its start.
    ASSERT_EQ(room->LaunchCallOutMeeting(30, MeetingItem{}), 0);
    PumpAll();
    sink.Clear();
    // 99 has some of its low 10 bits set, so it cannot be one of the room's ids; the valid one
    // below is 2 << 10, or 2048.
    EXPECT_EQ(room->MuteUserAudio(99, true), -1);
    const int32_t second = 2 << 10; // the room's ids keep their low 10 bits free
    EXPECT_EQ(room->MuteUserAudio(second, true), 0);
    PumpAll();
    const RecordedEvent* update = sink.Last("onParticipantEventNotification");
    ASSERT_NE(update, nullptr);
    const auto& events = *update->Value<std::vector<ParticipantEvent>>(0);
    ASSERT_EQ(events.size(), 1u);
    // Kind 2 marks a change to a participant who is already there, and the event carries that one
    // participant rather than the whole list.
    EXPECT_EQ(events[0].kind, 2);
    EXPECT_EQ(events[0].participant.userId, second);
    EXPECT_EQ(events[0].participant.isAudioMuted, 1);

    EXPECT_EQ(room->SetMeetingLocked(true), 0);
    PumpAll();
    ASSERT_NE(sink.Last("onMeetingLockStatusNotification"), nullptr);
    EXPECT_TRUE(*sink.Last("onMeetingLockStatusNotification")->Value<bool>(0));
}

} // namespace

// The room runs for days: an hour of pumps (one every 150 ms) leaves nothing in the record of
// calls, and many operations leave the latest ones without the record growing past a bound.
TEST_F(SimRoomDeviceOpsTest, TheRecordOfCallsKeepsNoPumpsAndStaysBounded)
{
    room->ClearCalls();
    room->SelectMicrophone(L"m2", L"", L"");
    // 3600 * 1000 / 150 makes 24000 pumps. If Pump were recorded, the size check below would see
    // them.
    for (int i = 0; i < 3600 * 1000 / 150; ++i)
        room->Pump();
    ASSERT_EQ(room->Calls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // entry begins with the method's name.
    EXPECT_EQ(room->Calls()[0].rfind("SelectMicrophone(", 0), 0u);

    // Alternating the two ids makes neighbouring entries differ, so the last two can be told
    // apart. The final i is 5 * kKeptCalls, which selects m2 only while kKeptCalls is even; an odd
    // value would swap the two expectations at the end.
    for (std::size_t i = 1; i <= 5 * SimRoomService::kKeptCalls; ++i) {
        room->SelectMicrophone(i % 2 == 0 ? L"m2" : L"m1", L"", L"");
        room->Pump();
    }
    // The record may grow to twice kKeptCalls before it is cut, but a cut must leave at least
    // kKeptCalls entries, with the newest at the back.
    EXPECT_GE(room->Calls().size(), SimRoomService::kKeptCalls);
    EXPECT_LE(room->Calls().size(), 2 * SimRoomService::kKeptCalls);
    EXPECT_NE(room->Calls().back().find("m2"), std::string::npos);
    EXPECT_NE(room->Calls()[room->Calls().size() - 2].find("m1"), std::string::npos);
}
