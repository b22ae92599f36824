// From a paired room's home, an account signs in and a room is chosen: the controller hands the
// sign-in to the room application, which answers with its own sign-in; the room then signs in and
// connects as a signed-in room. A refused hand-over says why.

#include "core/login/LoginTestEnv.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/history/QBTRecentJoin.h"

#include <memory>

namespace K = QBTKeyConstants;

namespace {

const std::string kHandOverScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class HandOverTest : public LoginTestEnv {
protected:
    HandOverTest() { UseScenario({}); }

    void UseScenario(std::vector<int32_t> signInResults)
    {
        qbt_sdk::sim::SimScenario scenario = qbt_sdk::sim::SimScenario::LoadFromFile(kHandOverScenarioPath);
        scenario.login.signInResults = std::move(signInResults);
        room = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        serviceOverride = room.get();
    }

    // Paired by code, then the account's e-mail sign-in and the choice of a room.
    void PairThenSignInAndChoose()
    {
        Controller()->QueryWithPairingCode(L"KQZPRM");
        RunPumps();
        ASSERT_TRUE(Flag(K::Key_IsJoinOnlyMode));
        ASSERT_GE(CallState(), QBTCallState::kRoomConnected);

        Store()->SetStringValue(K::Key_WorkEmail, L"room-admin@example.invalid");
        Store()->SetStringValue(K::Key_Password, L"sim-test-password");
        ASSERT_TRUE(Controller()->LoginWithEmail());
        RunPumps();
        ASSERT_EQ(ui.currentPage, PageType::SelectRoom);
        ui.Clear();
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        ASSERT_TRUE(Controller()->LoginWithRefreshToken(false));
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
};

TEST_F(HandOverTest, TheRoomApplicationAnswersAndTheRoomConnectsSignedIn)
{
    PairThenSignInAndChoose();
    RunPumps(80);
    EXPECT_FALSE(ui.waitingOpen) << "no sign-in wait is left spinning";
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_FALSE(Flag(K::Key_IsPairedWithRoom));
    EXPECT_TRUE(Flag(K::LockSetting));
    EXPECT_FALSE(Flag(K::Key_LoginFromQBT));
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
    // The room's own token replaced the handed-over one, and is what a restart signs in with.
    EXPECT_FALSE(Store()->GetStringValue(K::VexaRefreshToken).empty());
    EXPECT_EQ(Store()->RestoreToken(K::kRefreshTokenDBKey), Store()->GetStringValue(K::VexaRefreshToken));
}

class RefusedHandOverTest : public HandOverTest {
protected:
    // The e-mail sign-in and the room's sign-in succeed; the room application's is refused.
    RefusedHandOverTest() { UseScenario({0, 0, 5000}); }
};

TEST_F(RefusedHandOverTest, ARefusalClosesTheWaitAndShowsItsReason)
{
    PairThenSignInAndChoose();
    RunPumps(80);
    EXPECT_FALSE(ui.waitingOpen);
    ASSERT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::SignInFailed});
    EXPECT_NE(ui.dialogs[0].text.find(L"5000"), std::wstring::npos) << std::string(Bsx::WideToUtf8(ui.dialogs[0].text));
    EXPECT_FALSE(Flag(K::Key_LoginFromQBT));
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode)) << "still the paired room";
}

} // namespace
