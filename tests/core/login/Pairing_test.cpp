// A paired controller keeps its pairing across restarts: the room application's address and room
// key are sealed in the encrypted store at a successful pairing, put back at start-up, and
// forgotten at sign-out or when the room refuses the key.

#include "core/login/LoginTestEnv.h"

#include "core/PageType.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/history/QBTRecentJoin.h"
#include "support/TempHome.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace K = QBTKeyConstants;

namespace {

const std::string kPairingScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class PairingTest : public LoginTestEnv {
protected:
    [[nodiscard]] std::string StoreFile() const
    {
        return TempHome::ReadFile(
            Bsx::WideToUtf8(QBTLocalDataUtils::GetInstance()->GetConfigFilePath(Bsx::CStringT(K::kLocalDBFileName))));
    }

    // The program ends and starts again: nothing of the run's memory is left but the files.
    void RestartProgram(IQBTAppService* room)
    {
        Controller()->Uninit();
        QBTRecentJoin::DestroyInstance();
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        ui = UiRecord{};
        qbt_set_service_for_testing(room);
        InstallHooks();
        Controller()->Init();
        sink = Controller()->GetEventSink();
    }
};

TEST_F(PairingTest, APairingIsSealedAndRestoredAtTheNextStart)
{
    Controller()->QueryWithPairingCode(L"KQZPRM");
    sink->myQueryWithParingCodeResult(0, L"10.0.0.9", L"room-key-0123");
    EXPECT_EQ(Store()->GetValueFromLocalDB(K::kPairedRoomAppAddressDBKey), L"10.0.0.9");
    EXPECT_EQ(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey), L"room-key-0123");
    const std::string file = StoreFile();
    EXPECT_EQ(file.find("room-key-0123"), std::string::npos) << "sealed, not in plain text";
    EXPECT_EQ(file.find("10.0.0.9"), std::string::npos);

    RestartProgram(&service);
    service.Clear();
    EXPECT_FALSE(Controller()->AutoLogin()) << "no account: nothing to sign in with";
    EXPECT_TRUE(ui.pages.empty()) << "no pairing page";
    const std::vector<RecordedCall> connects = service.CallsNamed("StartConnectToRoom");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(*connects[0].Value<std::wstring>(0), L"10.0.0.9");
    EXPECT_EQ(Store()->GetLoginInfo().roomAppAddress, "10.0.0.9");
    EXPECT_EQ(Store()->GetLoginInfo().roomKey, "room-key-0123");
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_TRUE(Flag(K::Key_IsPairedWithRoom));
    bool lock = true;
    EXPECT_TRUE(Store()->GetBoolValue(K::LockSetting, lock));
    EXPECT_FALSE(lock);

    // The link comes up: the restored key goes to the room.
    sink->myConnect(0);
    const std::vector<RecordedCall> described = service.CallsNamed("ConnectToQB");
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(*described[0].Value<std::wstring>(3), L"room-key-0123");
}

TEST_F(PairingTest, NothingSealedOrHalfSealedShowsThePairingPage)
{
    for (const bool withAddress : {false, true}) {
        SCOPED_TRACE(withAddress ? "an address without a key" : "nothing sealed");
        if (withAddress) {
            ASSERT_TRUE(Store()->SetValueToLocalDB(K::kPairedRoomAppAddressDBKey, L"10.0.0.9"));
        }
        ui = UiRecord{};
        service.Clear();
        EXPECT_FALSE(Controller()->AutoLogin());
        EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::PairingCode});
        EXPECT_EQ(service.CountOf("StartConnectToRoom"), 0u);
        EXPECT_TRUE(Store()->GetLoginInfo().roomAppAddress.empty());
    }
}

TEST_F(PairingTest, ARefusedCodeOrANewRoomsPassSealsNothing)
{
    sink->myQueryWithParingCodeResult(7, L"10.0.0.9", L"room-key-0123");
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
    // A room just created by a signed-in account: the pairing only hands the sign-in over.
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"new@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    sink->myQueryWithParingCodeResult(0, L"10.0.0.9", L"room-key-0123");
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
}

TEST_F(PairingTest, EverySignOutForgetsThePairing)
{
    const struct {
        const char* name;
        bool hosted;
        std::function<void()> signOut;
    } cases[] = {
        {"standalone sign-out", false, [] { QBTController::GetInstance()->Logout(); }},
        {"room-hosted sign-out", true, [] { QBTController::GetInstance()->Logout(); }},
        {"sign-out to join-only mode", false, [] { QBTController::GetInstance()->LogoutToJoinOnlyMode(); }},
        {"pairing keys cleared", false, [] { QBTController::GetInstance()->ClearPairingKeys(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlag(K::Key_IPC_IsSupportIPC, c.hosted);
        sink->myQueryWithParingCodeResult(0, L"10.0.0.9", L"room-key-0123");
        ASSERT_FALSE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
        c.signOut();
        EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomAppAddressDBKey).empty());
        EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
    }
}

TEST_F(PairingTest, ARefusedKeyBringsThePairingPage)
{
    sink->myQueryWithParingCodeResult(0, L"10.0.0.9", L"room-key-0123");
    RestartProgram(&service);
    (void)Controller()->AutoLogin();
    sink->myConnect(0);
    ui = UiRecord{};
    // The room closes the link before it took the key.
    sink->onCloseWithReason(3);
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::PairingCode});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(ui.waitingOpen);
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
    EXPECT_TRUE(Store()->GetLoginInfo().roomKey.empty());
    EXPECT_FALSE(Flag(K::Key_IsPairedWithRoom));

    // The next start asks for a code again.
    RestartProgram(&service);
    (void)Controller()->AutoLogin();
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::PairingCode});
}

TEST_F(PairingTest, ALinkLostAfterTheRoomTookTheKeyKeepsThePairing)
{
    sink->myQueryWithParingCodeResult(0, L"10.0.0.9", L"room-key-0123");
    sink->myConnect(0);
    Store()->SetBoolValue(true, K::Key_ConnectionVerified); // the room information came
    ui = UiRecord{};
    sink->onCloseWithReason(2);
    EXPECT_TRUE(std::find(ui.pages.begin(), ui.pages.end(), UiRecord::Page{PageType::PairingCode, true}) ==
                ui.pages.end());
    EXPECT_FALSE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
}

// On the simulated room: paired by code, then the program and the room both restart; the room
// connects with no code typed.
class PairingEndToEndTest : public PairingTest {
protected:
    PairingEndToEndTest()
    {
        room = MakeRoom(false);
        serviceOverride = room.get();
    }

    void SetUp() override
    {
        PairingTest::SetUp();
        // The state file lies in the test's own data folder, which exists from here on.
        room->UseStateFile(qbt_sdk::sim::SimRoomService::DefaultStatePath());
    }

    static std::unique_ptr<qbt_sdk::sim::SimRoomService> MakeRoom(bool keepState)
    {
        auto made = std::make_unique<qbt_sdk::sim::SimRoomService>(
            qbt_sdk::sim::SimScenario::LoadFromFile(kPairingScenarioPath));
        if (keepState)
            made->UseStateFile(qbt_sdk::sim::SimRoomService::DefaultStatePath());
        return made;
    }

    // A power cycle: the program ends, the simulated room starts afresh (with what it kept, or
    // with nothing), then the program starts again.
    void RestartProgramAndRoom(bool roomKeepsState)
    {
        Controller()->Uninit();
        qbt_set_service_for_testing(nullptr);
        room = MakeRoom(roomKeepsState);
        RestartProgram(room.get());
    }

    std::unique_ptr<qbt_sdk::sim::SimRoomService> room;
};

TEST_F(PairingEndToEndTest, APairedRoomConnectsAfterARestartWithNoCodeTyped)
{
    Controller()->QueryWithPairingCode(L"KQZPRM");
    RunPumps();
    ASSERT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    ASSERT_GE(CallState(), QBTCallState::kRoomConnected);

    RestartProgramAndRoom(true);
    EXPECT_FALSE(Controller()->AutoLogin());
    RunPumps();
    EXPECT_EQ(std::count(ui.pages.begin(), ui.pages.end(), UiRecord::Page{PageType::PairingCode, true}), 0);
    EXPECT_EQ(ui.currentPage, PageType::MainPage);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(ui.waitingOpen);
    EXPECT_EQ(Store()->GetRoomInfo().roomName, "Boardroom");
    EXPECT_GE(CallState(), QBTCallState::kRoomConnected);
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode));
}

TEST_F(PairingEndToEndTest, ARoomThatForgotItsKeysAsksForANewCode)
{
    Controller()->QueryWithPairingCode(L"KQZPRM");
    RunPumps();
    ASSERT_GE(CallState(), QBTCallState::kRoomConnected);

    // The room comes back without what it issued: the sealed key is refused.
    RestartProgramAndRoom(false);
    (void)Controller()->AutoLogin();
    RunPumps();
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::PairingCode});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(ui.waitingOpen);
    EXPECT_TRUE(Store()->GetValueFromLocalDB(K::kPairedRoomKeyDBKey).empty());
}

} // namespace
