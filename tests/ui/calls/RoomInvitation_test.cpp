// Another room's invitation on the whole program and the simulated room: answered by a tap it
// starts the meeting; left unanswered it goes when the calling room stops ringing.

#include "CallsAppFixture.h"

#include <string>

#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "ui/framework/PageType.h"

namespace {

class RoomInvitationTest : public CallsAppTest {
protected:
    RoomInvitationTest()
    {
        UseCalls(R"("failedJoins": [])");
        // The huddle room rings five seconds after the room connected, for thirty seconds.
        const std::string none = "\"callers\": []";
        const size_t at = scenarioJson.find(none);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            scenarioJson.replace(
                at, none.size(),
                R"("callers": [{"kind": "room", "afterSeconds": 5, "callerJID": "huddle@example.invalid",
                                                 "callerName": "Huddle Space", "meetingNumber": 84561237890,
                                                 "remainingSeconds": 30}])");
    }

    void TearDown() override
    {
        CallsAppTest::TearDown();
        ReceiveRoomAndSIPMgr::DestroyInstance();
        QBTParticipantsUtil::DestroyInstance();
    }

    // Signs in and waits for the invitation page.
    void Ring()
    {
        SignInToRoom();
        for (int i = 0; i < 60 && MostTopPage() != PageReceiveRoomInvitation; ++i) {
            AdvanceMs(500);
            RunPumps(2);
        }
        ASSERT_EQ(MostTopPage(), PageReceiveRoomInvitation);
        EXPECT_EQ(Text(L"ReceiveRoomInvitation_CallUserName_Label"), L"Huddle Space");
        SavePicture("calls_room_invitation_ringing");
    }
};

TEST_F(RoomInvitationTest, ATapOnAcceptStartsTheMeeting)
{
    Ring();
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    for (int i = 0; i < 40 && CurrentPage() != PageInMeeting; ++i)
        RunPumps(2);
    EXPECT_NE(MostTopPage(), PageReceiveRoomInvitation);
    EXPECT_EQ(CurrentPage(), PageInMeeting);
    EXPECT_TRUE(Controller()->IsInMeeting());
    EXPECT_FALSE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());
}

TEST_F(RoomInvitationTest, AnUnansweredInvitationGoesWhenItsTimeIsUp)
{
    Ring();
    for (int second = 0; second < 40 && MostTopPage() == PageReceiveRoomInvitation; ++second) {
        AdvanceMs(1000);
        RunPumps(2);
    }
    EXPECT_NE(MostTopPage(), PageReceiveRoomInvitation);
    EXPECT_FALSE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());
    EXPECT_FALSE(Controller()->IsInMeeting());
    EXPECT_EQ(CurrentPage(), PageMainPage);
}

} // namespace
