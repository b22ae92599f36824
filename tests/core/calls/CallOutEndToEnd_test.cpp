#include "core/calls/CallsTestEnv.h"

#include "qbt_sdk/sim/SimRoomService.h"

#include <memory>

namespace {

// The controller on the simulated room instead of the recording service.
class CallOutEndToEndTest : public CallsTestEnv {
protected:
    void SetUp() override
    {
        CallsTestEnv::SetUp();
        QBTController::GetInstance()->Uninit();
        qbt_sdk::sim::SimScenario scenario;
        scenario.meetingParticipants = 4;
        room = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        qbt_set_service_for_testing(room.get());
        QBTController::GetInstance()->Init();
        sink = QBTController::GetInstance()->GetEventSink();
    }
    void TearDown() override
    {
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(&service);
        CallsTestEnv::TearDown();
        room.reset();
    }
    // Lets the controller pump the room until it has nothing more to say.
    void RunRoom()
    {
        for (int i = 0; i < 100 && room->PendingEventCount() > 0; ++i)
            clock.AdvanceMs(QBTController::kPumpPeriodMs);
        clock.RunPending();
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
};

TEST_F(CallOutEndToEndTest, CallIntoAnotherServicesMeetingFromTheMainPage)
{
    ShowPage(PageType::MainPage);
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    Settle();

    MeetingItem booking;
    booking.topic = "Partner review";
    booking.thirdParty.provider = 2;
    booking.thirdParty.joinText = "5551234567";
    booking.thirdParty.dialIns = {DialInNumber{"+1", "6465550100"}};
    Controller()->CallOut(booking);

    // The call-out meeting comes up under the in-call page.
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 2);
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InCall));
    EXPECT_EQ(Store()->inCallInfo.first, L"5551234567");
    RunRoom();
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingStatus), 2);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kInMeeting);
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::InCall));

    // The call connects: the phone is a participant and the number is no longer being dialled.
    EXPECT_TRUE(BoolKey(K::Key_IsInPhoneCalling));
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), 8);
    EXPECT_NE(Store()->callOutStartTime, 0);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_EQ(QBTParticipantsUtil::GetInstance()->participantMap.size(), 5u);
    EXPECT_EQ(QBTParticipantsUtil::GetInstance()->userMap.size(), 1u);
    EXPECT_TRUE(tips.empty());

    // Hanging up ends the meeting for everybody and the main page returns.
    Controller()->EndPhoneCall();
    RunRoom();
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingStatus), 0);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kNoMeeting);
    EXPECT_TRUE(Pages()->IsCurrentPage(PageType::MainPage));
    EXPECT_FALSE(HasBoolKey(K::Key_IsInPhoneCalling));
    EXPECT_FALSE(HasBoolKey(K::Key_IsMacQBExitMeeting));
    EXPECT_EQ(room->PendingEventCount(), 0u);
}

} // namespace
