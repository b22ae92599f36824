/*
 * Runs the controller against a simulated room built from a JSON scenario and checks what ends up
 * in the store, the chat and the contact list. The fixture puts the room in place of the test
 * service while the controller is uninitialised. A test then calls a controller method, lets
 * RunRoom pump the room's queued events and reads the result; a check made before RunRoom may
 * still see the old state. A derived fixture changes nothing but the scenario text.
 */
#include "core/calls/CallsTestEnv.h"

#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/chat/ChatMessageManager.h"

#include <memory>

namespace {

// SetUp expects this text to parse without a warning. The tests rely on its counts and order: two
// microphones with the first one selected, and three directory entries with presence 2 on the
// second.
const char* const kScenario = R"({
  "devices": {
    "microphones": [{"id": "mic-a", "name": "Ceiling array", "selected": true}, {"id": "mic-b", "name": "Table pod"}],
    "speakers": [{"id": "spk-a", "name": "Soundbar", "selected": true}],
    "cameras": [{"id": "cam-a", "name": "Front camera", "selected": true}, {"id": "cam-b", "name": "Document camera"}],
    "speakerVolume": 100
  },
  "directory": [
    {"id": "u1", "name": "Alice Moreau", "presence": 1},
    {"id": "u2", "name": "Bruno Alvarez", "presence": 2},
    {"id": "r1", "name": "Huddle room", "kind": 1}
  ],
  "chat": [{"sender": "Alice Moreau", "text": "Starting in a minute"}]
})";

// The controller on the simulated room instead of the recording service.
class DevicesEndToEndTest : public CallsTestEnv {
protected:
    void SetUp() override
    {
        CallsTestEnv::SetUp();
        // The controller goes down before the service changes and comes up again afterwards, so
        // Init runs with the room already in place. The sink is fetched last because it has to
        // belong to this second start.
        QBTController::GetInstance()->Uninit();
        qbt_sdk::sim::SimScenario scenario;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(qbt_sdk::sim::SimScenario::Parse(scenarioText, scenario, error, warnings)) << error;
        EXPECT_TRUE(warnings.empty());
        room = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        qbt_set_service_for_testing(room.get());
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
    }
    void TearDown() override
    {
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(&service);
        ChatMessageManager::DestroyInstance();
        CallsTestEnv::TearDown();
        // Freed last, so the room outlives the controller that used it and the pointer handed to
        // the service hook.
        room.reset();
    }
    void RunRoom()
    {
        // One pump period per turn while events are queued. The cap of 100 turns ends the loop
        // even if the room keeps queuing; RunPending then handles what the last turn left.
        for (int i = 0; i < 100 && room->PendingEventCount() > 0; ++i)
            clock.AdvanceMs(QBTController::kPumpPeriodMs);
        clock.RunPending();
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
    // SetUp reads this after construction, so the constructor of a derived fixture can still
    // replace it.
    const char* scenarioText = kScenario;
};

const char* const kMeetingExtras = R"({
  "devices": {
    "inMeeting": {
      "layoutOptions": {"flag0": true, "value0": 3, "value1": 2},
      "shareSources": [1, 4],
      "shareSourceState": 1,
      "captions": {"switch": 1, "fontSize": 2},
      "canRaiseHand": true
    }
  }
})";

class MeetingExtrasEndToEndTest : public DevicesEndToEndTest {
protected:
    MeetingExtrasEndToEndTest() { scenarioText = kMeetingExtras; }
};

TEST_F(MeetingExtrasEndToEndTest, LayoutSharingCaptionsAndRaiseHandArriveWithTheMeeting)
{
    ShowPage(PageType::MainPage);
    Settle();
    ASSERT_EQ(Controller()->StartPmiMeeting(30, 0), 0);
    RunRoom();
    ASSERT_TRUE(Controller()->IsInMeeting());

    const LayoutOptionsInfo layout = Store()->layoutStatus;
    EXPECT_TRUE(layout.flag0);
    EXPECT_EQ(layout.value0, 3);
    EXPECT_EQ(layout.value1, 2);
    EXPECT_EQ(Store()->shareSourceList, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(Store()->shareSourceState);
    EXPECT_EQ(Store()->closedCaption.captionSwitch, 1);
    EXPECT_EQ(Store()->closedCaption.fontSize, 2);
    // Starts as false and is filled by the lookup, so a missing key and a stored false both fail
    // the check.
    bool canRaiseHand = false;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_CanRaiseHand, canRaiseHand) && canRaiseHand);
}

TEST_F(DevicesEndToEndTest, DevicesPresetsChatAndDirectoryInAMeeting)
{
    ShowPage(PageType::MainPage);
    Settle();
    ASSERT_EQ(Controller()->StartPmiMeeting(30, 0), 0);
    RunRoom();
    ASSERT_TRUE(Controller()->IsInMeeting());

    // The device lists arrive with the meeting.
    const AudioDeviceInfo& devices = Store()->audioDeviceInfo;
    ASSERT_EQ(devices.microphones.size(), 2u);
    EXPECT_EQ(Store()->GetSelectedMicrophone().id, "mic-a");
    EXPECT_FLOAT_EQ(devices.speakerVolume, 100.0f);

    // A microphone is chosen.
    Controller()->SelectMicrophone(L"mic-b", L"Table pod", L"");
    RunRoom();
    EXPECT_EQ(Store()->GetSelectedMicrophone().id, "mic-b");

    // The speaker volume steps up.
    ASSERT_TRUE(Controller()->CanAdjustVolume());
    // devices refers into the store, so this passes the current volume, 100. One step up gives
    // 110: the scale does not end at 100.
    Controller()->SetSpeakerVolume(0, QBTController::SliderValueToVolume(devices.speakerVolume));
    RunRoom();
    EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, 110.0f);

    // A preset is saved, renamed and recalled.
    const DeviceItem camera = Store()->GetSelectedCamera();
    ASSERT_EQ(camera.id, "cam-a");
    // Recalling preset 1 has to fail while nothing is saved under it; the same call returns 0
    // after the save.
    EXPECT_NE(Controller()->RecallCameraPreset(1, L"cam-a", L"Front camera", L""), 0);
    EXPECT_EQ(Controller()->SaveCameraPreset(1, L"cam-a", L"Front camera", L""), 0);
    EXPECT_EQ(Controller()->RenameCameraPreset(1, L"Whiteboard"), 0);
    RunRoom();
    EXPECT_EQ(Store()->GetCameraPresetName(1), "Whiteboard");
    EXPECT_EQ(Controller()->RecallCameraPreset(1, L"cam-a", L"Front camera", L""), 0);

    // The chat message was announced.
    EXPECT_EQ(posted.Of(51), (std::vector<Posted>{{51, 1, 0}}));
    ASSERT_EQ(ChatMessageManager::GetInstance()->GetMessages().size(), 1u);

    // The directory loads and is searched.
    QBTContactList* contacts = QBTContactList::GetInstance();
    Controller()->RefreshContactList(0, 60, 0, Bsx::CStringT(), 0);
    RunRoom();
    ASSERT_EQ(contacts->GetContacts().size(), 3u);
    EXPECT_EQ(contacts->GetContacts()[1].presence, 2);
    // The lower-case fragment matches one of the three names, in the middle and regardless of
    // case. The matches go to their own list.
    contacts->LoadNextPage(0, L"alv", false);
    RunRoom();
    ASSERT_EQ(contacts->GetSearchContacts().size(), 1u);
    EXPECT_EQ(contacts->GetSearchContacts()[0].name, "Bruno Alvarez");
    EXPECT_EQ(contacts->searchTotal, 1);
    // RunRoom can also stop at its cap, so the empty queue is checked separately.
    EXPECT_EQ(room->PendingEventCount(), 0u);
}

} // namespace
