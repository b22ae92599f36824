// The simulated service's state file: the tokens it issued, the room keys and the rooms it made
// outlive a restart of the simulated room; a broken file is an empty state.

#include "RecordingEventSink.h"

#include "bsx/BsxString.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

namespace {

const std::string kSimRoomStateScenarioPath = std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json";

class SimRoomStateTest : public ::testing::Test {
protected:
    // A restart of the simulated room: a new service on the same state file.
    void Start(bool keepState = true)
    {
        service.reset();
        sink.Clear();
        SimScenario scenario = SimScenario::LoadFromFile(kSimRoomStateScenarioPath);
        scenario.login.signInResults = signInResults;
        service = std::make_unique<SimRoomService>(std::move(scenario), [] { return int64_t{1709647650000}; });
        if (keepState)
            service->UseStateFile(StatePath());
        service->RegisterWebEvent(&sink);
        service->RegisterConnectQBEvent(&sink);
        service->RegisterPushNotificationEvent(&sink);
        service->RegisterAppEvent(&sink);
    }
    void SetUp() override { Start(); }

    [[nodiscard]] static std::string StatePath() { return SimRoomService::DefaultStatePath(); }

    void PumpUntilIdle()
    {
        for (int i = 0; i < 100 && service->PendingEventCount() > 0; ++i)
            service->Pump();
    }

    [[nodiscard]] int32_t LastSignInResult() const
    {
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        return finish ? *finish->Value<int32_t>(0) : -1;
    }

    // The account signs in by e-mail, then for the first room; the room's refresh token.
    std::wstring SignIn()
    {
        EXPECT_TRUE(service->LoginWithEmail(L"room-admin@example.invalid", L"sim-test-password", L""));
        PumpUntilIdle();
        const RecordedEvent* list = sink.Last("myReceiveRoomList");
        const std::wstring token = list ? *list->Value<std::wstring>(1) : std::wstring();
        return SignInWithToken(token);
    }

    std::wstring SignInWithToken(const std::wstring& token)
    {
        sink.Clear();
        EXPECT_TRUE(service->LoginWithRefreshToken(token, L"boardroom@example.invalid"));
        PumpUntilIdle();
        const RecordedEvent* finish = sink.Last("myWebLoginFinish");
        const auto* info = finish ? finish->Value<std::optional<LoginInfo>>(1) : nullptr;
        return info && *info ? Bsx::Utf8ToWide((*info)->refreshToken) : std::wstring();
    }

    // Pairs with the code; the address and key the room gave.
    std::pair<std::wstring, std::wstring> Pair(const wchar_t* code)
    {
        sink.Clear();
        service->QueryWithPairingCode(code, L"pc", L"Windows 10+", L"1", L"1.0.46457.0903");
        PumpUntilIdle();
        const RecordedEvent* paired = sink.Last("myQueryWithParingCodeResult");
        if (paired == nullptr || *paired->Value<int32_t>(0) != 0)
            return {};
        return {*paired->Value<std::wstring>(1), *paired->Value<std::wstring>(2)};
    }

    // Whether the room application takes the key.
    bool RoomTakesKey(const std::wstring& address, const std::wstring& key)
    {
        sink.Clear();
        service->StartConnectToRoom(address);
        PumpUntilIdle();
        ConnectCapabilityBlock block{};
        service->ConnectToQB(1, address, L"Boardroom", key, 1, &block, ConnectDeviceRecord{});
        PumpUntilIdle();
        return sink.Last("myUpdateRoomInfo") != nullptr && sink.Last("onCloseWithReason") == nullptr;
    }

    TempHome home;
    std::vector<int32_t> signInResults;
    RecordingEventSink sink;
    std::unique_ptr<SimRoomService> service;
};

TEST_F(SimRoomStateTest, TheFileLivesInTheUsersDataFolderForTheOwnerOnly)
{
    EXPECT_EQ(StatePath(), home.DataHome() + "/qbt-sim/room-state.json");
    (void)SignIn();
    struct stat info {};
    ASSERT_EQ(::stat(StatePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing half-written is left beside it.
    EXPECT_NE(::stat((StatePath() + ".tmp." + std::to_string(::getpid())).c_str(), &info), 0);
}

TEST_F(SimRoomStateTest, ARestartAcceptsTheLastIssuedTokenOnly)
{
    const std::wstring token = SignIn();
    ASSERT_FALSE(token.empty());
    Start();
    const std::wstring next = SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), 0);
    ASSERT_FALSE(next.empty());

    // The token it replaced stays refused after another restart.
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), qbt_sdk::sim::kSignInTokenRejected);
    (void)SignInWithToken(next);
    EXPECT_EQ(LastSignInResult(), 0);
}

TEST_F(SimRoomStateTest, WithoutTheFileARestartForgetsEverything)
{
    const std::wstring token = SignIn();
    Start(false);
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), qbt_sdk::sim::kSignInTokenRejected);
}

TEST_F(SimRoomStateTest, ASignOutIsKeptToo)
{
    const std::wstring token = SignIn();
    service->SignOutQB(1);
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), qbt_sdk::sim::kSignInTokenRejected);
}

TEST_F(SimRoomStateTest, PairingsOutliveARestart)
{
    const auto [address, key] = Pair(L"KQZPRM");
    ASSERT_FALSE(key.empty());
    Start();
    EXPECT_TRUE(RoomTakesKey(address, key));
    // The code paired once, and stays used.
    EXPECT_TRUE(Pair(L"KQZPRM").second.empty());
    EXPECT_EQ(*sink.Last("myQueryWithParingCodeResult")->Value<int32_t>(0), 9);
}

TEST_F(SimRoomStateTest, CreatedRoomsOutliveARestart)
{
    (void)SignIn();
    sink.Clear();
    service->CreateNewRoom(L"Huddle 4", L"");
    PumpUntilIdle();
    const RecordedEvent* created = sink.Last("myCreateRoomResult");
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(*created->Value<int32_t>(0), 0);
    const std::wstring address = *created->Value<std::wstring>(1);
    Start();
    sink.Clear();
    service->UpdateRoomNamerOrLockCode(address, L"Huddle Four", L"");
    PumpUntilIdle();
    ASSERT_NE(sink.Last("myUpdateRoomNameOrLockCodeResult"), nullptr);
    EXPECT_EQ(*sink.Last("myUpdateRoomNameOrLockCodeResult")->Value<int32_t>(0), 0);
    Start();
    const auto& rooms = service->Scenario().rooms;
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(rooms.back().name, "Huddle Four");
    EXPECT_EQ(Bsx::Utf8ToWide(rooms.back().address), address);
}

TEST_F(SimRoomStateTest, AScriptedRefusalStillComesAfterARestart)
{
    const std::wstring token = SignIn();
    signInResults = {qbt_sdk::sim::kSignInTokenRejected};
    Start();
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), qbt_sdk::sim::kSignInTokenRejected);
    (void)SignInWithToken(token);
    EXPECT_EQ(LastSignInResult(), 0) << "the script's one refusal, then the kept token";
}

TEST_F(SimRoomStateTest, ABrokenFileIsAnEmptyState)
{
    const std::wstring token = SignIn();
    const auto [address, key] = Pair(L"KQZPRM");
    for (const char* contents : {"{ not json", "[]", R"({"version": 99, "refreshToken": "x"})", ""}) {
        SCOPED_TRACE(contents);
        ASSERT_TRUE(TempHome::WriteFile(StatePath(), contents));
        Start();
        (void)SignInWithToken(token);
        EXPECT_EQ(LastSignInResult(), qbt_sdk::sim::kSignInTokenRejected);
        EXPECT_FALSE(RoomTakesKey(address, key));
        // The service goes on, and keeps its new state in a whole file again.
        EXPECT_FALSE(Pair(L"KQZPRM").second.empty());
        EXPECT_EQ(TempHome::ReadFile(StatePath()).rfind("{", 0), 0u);
    }
}

} // namespace
