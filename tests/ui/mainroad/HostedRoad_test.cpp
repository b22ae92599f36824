// The whole program room-hosted on the simulated room and the manual clock: the room application's
// link is an in-memory channel that the test serves as the room application does (its start-up
// message, its sign-in hand-over, a drop and the link coming back).

#include "MainRoadFixture.h"

#include "bsx/InternalQBTIPCFieldMessages.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/sim/SimRoomApp.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "win_room/InMemoryChannel.h"

namespace {

constexpr const char* kHandedOverKey = "5f0c1e2d3b4a69788796a5b4c3d2e1f0";

class HostedRoadTest : public MainRoadTest {
protected:
    // No invitation or call comes to cover the pages these tests read.
    HostedRoadTest() { scenarioJson = WithoutScheduledCallers(BaselineScenarioText()); }
    void SetUp() override
    {
        QBTAppData::SetTouchMonitorQuery([] { return true; });
        qbt_sdk::sim::SetHostedRefreshKey(kHandedOverKey);
        MainRoadTest::SetUp();
        IPCConnectMgr::DestroyInstance();
        link.serverGood = true;
        IPCConnectMgr::GetInstance()->Start();
        RunPumps(4);
    }
    void TearDown() override
    {
        IPCConnectMgr::DestroyInstance();
        MainRoadTest::TearDown();
        qbt_sdk::sim::SetHostedRefreshKey("");
        QBTAppData::SetTouchMonitorQuery({});
    }

    // The room application's opening message on a link.
    void SendInitInfo()
    {
        InternalQBTIPCMessage_InitInfo message;
        message.Set_Guid(L"room-token");
        message.Set_DeviceId(L"sim-device-1");
        message.Set_IsQBLogined(1);
        message.Set_IsIoTDevice(0);
        link.Deliver(message);
        RunPumps(10);
    }
    // The room application's sign-in hand-over.
    void SendLoginInfo(const std::wstring& roomEmail)
    {
        InternalQBTIPCMessage_LoginInfo message;
        message.Set_RefreshKey(Bsx::Utf8ToWide(kHandedOverKey));
        message.Set_RoomEmail(roomEmail);
        message.Set_RoomKey(L"room-key");
        link.Deliver(message);
        RunPumps(80);
    }
    static bool Waiting() { return DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting); }

    InMemoryLink link;
    ScopedInMemoryChannel channel{link};
};

// A drop of a second: the meeting goes on, the room stays signed in, and nothing waits over the
// meeting's page once the link is back.
TEST_F(HostedRoadTest, ALinkThatDropsAndComesBackLeavesTheMeetingAsItWas)
{
    SendInitInfo();
    SendLoginInfo(L"boardroom@example.invalid");
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_FALSE(Waiting());
    QBTController::GetInstance()->JoinMeeting(L"87770003333");
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    ASSERT_FALSE(Waiting());

    link.listener->OnChannelError();
    RunPumps(4);
    ASSERT_EQ(IPCConnectMgr::GetInstance()->GetLinkState(), 2);
    AdvanceMs(1000);
    RunPumps(4);
    // The next link tick connects again, and the room application opens the link as always.
    AdvanceMs(3000);
    RunPumps(4);
    SendInitInfo();
    ASSERT_EQ(IPCConnectMgr::GetInstance()->GetLinkState(), 1);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kInMeeting);
    EXPECT_FALSE(Waiting()) << "nothing is waited for over the meeting";
    SavePicture("hosted_meeting_after_the_link_came_back");
    AdvanceMs(60 * 1000);
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(std::wstring(Store()->GetStringValue(QBTKeyConstants::RoomEmail)), L"boardroom@example.invalid");
}

// A hand-over the service refuses says so on the sign-in page, not as a wrong typed password.
TEST_F(HostedRoadTest, ARefusedHandOverSaysWhyOnTheSignInPage)
{
    SendInitInfo();
    SendLoginInfo(L"no-such-room@example.invalid");
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    EXPECT_FALSE(Waiting());
    ASSERT_TRUE(Shown(L"Login_InvalidInfo_Label")) << "the refusal is said";
    EXPECT_EQ(TextOf(L"Login_InvalidInfo_Label"),
              std::wstring(QBTAppUtils::LoadStringFromRes(str::kTheServiceRefusedTheRoomApplications)));
    SavePicture("hosted_hand_over_refused");
    // A typed sign-in refused next is the wrong password's own line again.
    ASSERT_TRUE(SignInByTyping(L"room-admin@example.invalid", L"not-the-password"));
    RunPumps(40);
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    ASSERT_TRUE(Shown(L"Login_InvalidInfo_Label"));
    EXPECT_EQ(TextOf(L"Login_InvalidInfo_Label"),
              std::wstring(QBTAppUtils::LoadStringFromRes(str::kTheEMailAddressOrThe)));
}

} // namespace
