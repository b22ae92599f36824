// End to end on the simulated room: the controller joins by number, the meeting runs on the
// in-meeting page with its status stored, the room leaves, and the main page is back.

#include "core/meeting/MeetingTestEnv.h"

#include "qbt_sdk/sim/SimRoomService.h"

namespace K = QBTKeyConstants;

namespace {

class SimRoomMeetingEndToEnd : public MeetingTestEnv {
protected:
    void SetUp() override
    {
        // The simulated room stands in for the recording service from the start.
        room = std::make_unique<qbt_sdk::sim::SimRoomService>(qbt_sdk::sim::SimScenario::LoadFromFile(
            std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json"));
        MeetingTestEnv::SetUp();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(room.get());
        BindHooks();
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
        ui.currentPage = PageType{3};
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    }

    void TearDown() override
    {
        MeetingTestEnv::TearDown();
        room.reset();
    }

    void PumpUntilIdle()
    {
        for (int i = 0; i < 50 && room->PendingEventCount() > 0; ++i)
            Pump();
        Pump();
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
};

TEST_F(SimRoomMeetingEndToEnd, JoinByNumberRunLeaveAndBackToTheMainPage)
{
    QBTController* controller = QBTController::GetInstance();
    controller->JoinMeeting(L"81234567890");
    PumpUntilIdle();

    EXPECT_EQ(ui.currentPage, PageType{7});
    EXPECT_TRUE(controller->IsInMeeting());
    EXPECT_EQ(State(), QBTCallState::kInMeeting);
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_EQ(Store()->GetMeetingInfo().meetingNumber, "81234567890");
    EXPECT_EQ(Store()->meetingAudioStatus.audioState, 1);
    EXPECT_EQ(Store()->ownUserId.userId, 1025);
    EXPECT_EQ(Store()->meetingCapabilities[15], 1);
    bool locked = true;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_MeetingLockStatus, locked) && !locked);
    for (unsigned int id : {17u, 18u, 27u, 6u, 7u, 28u, 29u, 26u, 58u, 21u, 33u, 39u})
        EXPECT_TRUE(notifications.Saw(id)) << id;
    // The room re-reported itself while the meeting ran: the meeting kept its page and state.
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_TRUE(notifications.Saw(16));

    // The microphone button goes through the room and comes back as the audio status.
    controller->ToggleAudioMute();
    PumpUntilIdle();
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);

    // The leave dialog leaves without ending the meeting for the others.
    controller->GetService()->EndMeeting(0);
    PumpUntilIdle();
    EXPECT_EQ(ui.currentPage, PageType{3});
    EXPECT_EQ(ui.Count("page 3"), 1);
    EXPECT_EQ(ui.Count("page 7"), 1);
    EXPECT_FALSE(controller->IsInMeeting());
    EXPECT_EQ(State(), QBTCallState::kNoMeeting);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
    EXPECT_TRUE(Store()->GetMeetingInfo().meetingNumber.empty());
    EXPECT_TRUE(notifications.Saw(38));
}

TEST_F(SimRoomMeetingEndToEnd, PasswordMeetingThroughTheController)
{
    QBTController* controller = QBTController::GetInstance();
    controller->JoinMeeting(L"86660002222");
    PumpUntilIdle();
    EXPECT_EQ(ui.openDialogs.count(DialogType{7}), 1u);
    EXPECT_EQ(controller->SendMeetingPassword(L"sim-meeting-pw"), 0);
    PumpUntilIdle();
    EXPECT_EQ(ui.currentPage, PageType{7});
}

} // namespace
