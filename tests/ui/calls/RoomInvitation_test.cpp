// Another room's invitation on the whole program and the simulated room: answered by a tap it
// starts the meeting; left unanswered it goes when the calling room stops ringing; a tap aimed at
// what it rang over answers nothing.

#include "CallsAppFixture.h"

#include <string>

#include "core/PageType.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/home/RingingTapGuard.h"
#include "win/WindowGeometry.h"

namespace {

class RoomInvitationTest : public CallsAppTest {
protected:
    explicit RoomInvitationTest(int afterSeconds = 5)
    {
        UseCalls(R"("failedJoins": [])");
        // The huddle room rings five seconds (or the seconds given) after the room connected, for
        // thirty seconds.
        const std::string none = "\"callers\": []";
        const size_t at = scenarioJson.find(none);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            scenarioJson.replace(at, none.size(),
                                 R"("callers": [{"kind": "room", "afterSeconds": )" + std::to_string(afterSeconds) +
                                     R"(, "callerJID": "huddle@example.invalid", "callerName": "Huddle Space",
                        "meetingNumber": 84561237890, "remainingSeconds": 30}])");
    }

    void TearDown() override
    {
        CallsAppTest::TearDown();
        ReceiveRoomAndSIPMgr::DestroyInstance();
        QBTParticipantsUtil::DestroyInstance();
    }

    // Waits pump by pump for the invitation page, so that it has just shown when this returns.
    void WaitForTheRing()
    {
        for (int i = 0; i < 300 && MostTopPage() != PageType::ReceiveRoomInvitation; ++i)
            RunPumps(1);
        ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        EXPECT_EQ(Text(L"ReceiveRoomInvitation_CallUserName_Label"), L"Huddle Space");
    }

    // Signs in, waits for the invitation page and looks at it long enough to answer.
    void Ring()
    {
        SignInToRoom();
        WaitForTheRing();
        SavePicture("calls_room_invitation_ringing");
        AdvanceMs(RingingTapGuard::kSettleMs);
    }

    void ExpectTheMeeting()
    {
        for (int i = 0; i < 40 && CurrentPage() != PageType::InMeeting; ++i)
            RunPumps(2);
        EXPECT_NE(MostTopPage(), PageType::ReceiveRoomInvitation);
        EXPECT_EQ(CurrentPage(), PageType::InMeeting);
        EXPECT_TRUE(Controller()->IsInMeeting());
    }
};

TEST_F(RoomInvitationTest, ATapOnAcceptStartsTheMeeting)
{
    Ring();
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    ExpectTheMeeting();
    EXPECT_FALSE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());
}

// The invitation rings twenty seconds after the room connected, while the settings passcode
// dialog is open.
class RingOverADialogTest : public RoomInvitationTest {
protected:
    RingOverADialogTest() : RoomInvitationTest(20) {}
};

// The tap meant for the dialog's OK, and any tap in the ringing page's first second, answers
// nothing; a second later Accept works.
TEST_F(RingOverADialogTest, ATapInTheFirstSecondOfTheRingAnswersNothing)
{
    SignInToRoom();
    LoginInfo info = Store()->GetLoginInfo();
    info.roomLockPasscode = "482913";
    Store()->SetLoginInfo(info);
    Store()->SetBoolValue(true, QBTKeyConstants::LockSetting);
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    // The locked settings ask for the passcode before the lock is taken off.
    ASSERT_TRUE(Tap(L"SettingsMainPage_Lock_CheckBox"));
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    ASSERT_NE(MostTopPage(), PageType::ReceiveRoomInvitation) << "not ringing yet";
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr);
    dialog->GetManager()->Paint();
    const RECT ok = dialog->m_pSecondButton->GetPos();
    POINT okPoint{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    (void)win::ClientToScreen(dialog->GetManager()->GetPaintWindow(), &okPoint);

    WaitForTheRing();
    TapAt(okPoint);
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    RunPumps(4);
    EXPECT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation) << "still ringing";
    EXPECT_FALSE(Controller()->IsInMeeting());
    EXPECT_TRUE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());

    AdvanceMs(RingingTapGuard::kSettleMs);
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
    ExpectTheMeeting();
}

TEST_F(RoomInvitationTest, AnUnansweredInvitationGoesWhenItsTimeIsUp)
{
    Ring();
    for (int second = 0; second < 40 && MostTopPage() == PageType::ReceiveRoomInvitation; ++second) {
        AdvanceMs(1000);
        RunPumps(2);
    }
    EXPECT_NE(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_FALSE(ReceiveRoomAndSIPMgr::GetInstance()->IsReceivingRoomInvitation());
    EXPECT_FALSE(Controller()->IsInMeeting());
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
}

} // namespace
