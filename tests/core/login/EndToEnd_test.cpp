#include "core/login/LoginTestEnv.h"

#include "core/PageType.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/history/QBTRecentJoin.h"

#include <memory>

namespace K = QBTKeyConstants;

namespace {

const std::string kScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

// The controller on the simulated room, headless, on the test clock.
class EndToEndTest : public LoginTestEnv {
protected:
    EndToEndTest()
        : room(std::make_unique<qbt_sdk::sim::SimRoomService>(qbt_sdk::sim::SimScenario::LoadFromFile(kScenarioPath)))
    {
        serviceOverride = room.get();
    }

    void TearDown() override
    {
        LoginTestEnv::TearDown();
        QBTRecentJoin::DestroyInstance();
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
};

TEST_F(EndToEndTest, SignsInWithARefreshTokenAndConnects)
{
    // The account signs in by e-mail and gets its rooms.
    Store()->SetStringValue(K::Key_WorkEmail, L"room-admin@example.invalid");
    Store()->SetStringValue(K::Key_Password, L"sim-test-password");
    ASSERT_TRUE(Controller()->LoginWithEmail());
    RunPumps();
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::SelectRoom});
    ASSERT_FALSE(Store()->GetStringValue(K::VexaRefreshToken).empty());
    EXPECT_EQ(ui.closeConnecting, 1);

    // The room is chosen: the refresh-token sign-in for it, then the link to its application.
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    ASSERT_TRUE(Controller()->LoginWithRefreshToken(false));
    RunPumps();
    EXPECT_EQ(Store()->GetWorkMode(), 1);
    EXPECT_EQ(Store()->GetLoginInfo().roomAppAddress, "127.0.0.1");
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(Store()->RestoreToken(K::kRefreshTokenDBKey), Store()->GetStringValue(K::VexaRefreshToken));

    // The program ends and starts again: it signs in with the token it saved and connects.
    Controller()->Uninit();
    QBTRecentJoin::DestroyInstance();
    ui = UiRecord{};
    qbt_set_service_for_testing(room.get());
    Controller()->Init();
    ASSERT_TRUE(Controller()->AutoLogin());
    RunPumps();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
}

TEST_F(EndToEndTest, PairingCodeConnectsAsAfterASignIn)
{
    Controller()->QueryWithPairingCode(L"999999");
    RunPumps();
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{43, 7, 0}));
    EXPECT_FALSE(ui.waitingOpen);

    Controller()->QueryWithPairingCode(L"246810");
    RunPumps();
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
}

// The room application signs the room in by itself two seconds after the room connected.
class PresenceSignInTest : public EndToEndTest {
protected:
    PresenceSignInTest()
    {
        qbt_sdk::sim::SimScenario scenario = qbt_sdk::sim::SimScenario::LoadFromFile(kScenarioPath);
        scenario.deviceOps.presenceSignInAfterMs = 2000;
        room = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        serviceOverride = room.get();
    }
};

TEST_F(PresenceSignInTest, TheRoomsOwnSignInReplacesTheTokenAndReconnects)
{
    Store()->SetStringValue(K::Key_WorkEmail, L"room-admin@example.invalid");
    Store()->SetStringValue(K::Key_Password, L"sim-test-password");
    ASSERT_TRUE(Controller()->LoginWithEmail());
    RunPumps();
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    ASSERT_TRUE(Controller()->LoginWithRefreshToken(false));
    RunPumps(10);
    ASSERT_GE(CallState(), QBTCallState::kRoomConnected);
    const Bsx::CStringT before = Store()->RestoreToken(K::kRefreshTokenDBKey);

    RunPumps(40); // past the two seconds: the presence sign-in, then the controller's own
    const Bsx::CStringT after = Store()->RestoreToken(K::kRefreshTokenDBKey);
    EXPECT_FALSE(after.IsEmpty());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Store()->GetStringValue(K::VexaRefreshToken));
    EXPECT_TRUE(Flag(K::LockSetting));
    EXPECT_FALSE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
    EXPECT_TRUE(ui.dialogs.empty());
}

} // namespace
