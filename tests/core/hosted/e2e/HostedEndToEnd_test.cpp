// Its own program: the whole run on real time leaves the UI thread's timers of that run behind,
// which must not meet the suites on the manual clock.

// The whole program room-hosted against the simulated room application over the real socket: the
// link comes up, keep-alives flow, the handed-over refresh key signs the room in, a sign-out from
// the room application brings the sign-in page, the link drops and comes back, and Exit ends the
// program on its confirmation. Real time; every wait is bounded by the script's deadline.

#include "bsx/InternalQBTIPCFieldMessages.h"
#include "bsx/TimerProc.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/startup/QBTStartup.h"
#include "qbt_sdk/qbt_sdk.h"
#include "qbt_sdk/sim/SimRoomApp.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/TempHome.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace internal_qbt_ipc;

// The simulated service, recording the refresh keys it is asked to sign in with.
class WatchedSimService final : public qbt_sdk::sim::SimRoomService {
public:
    WatchedSimService() : SimRoomService(qbt_sdk::sim::SimScenario{}) {}
    std::vector<std::string> signInKeys;

protected:
    qbt_sdk::ServiceResult Dispatch(const qbt_sdk::ServiceCall& call) override
    {
        if (call.name == "LoginWithRefreshToken") {
            const std::wstring* key = call.Value<std::wstring>(0);
            signInKeys.push_back(key ? Bsx::WideToUtf8(*key) : std::string());
        }
        return SimRoomService::Dispatch(call);
    }
};

// Steps run on the UI thread from a 50 ms timer: each waits for its condition, then acts once.
class Script final : public Bsx::CTimerProc {
public:
    struct Step {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps, int64_t deadlineMs) : m_steps(std::move(steps)), m_leftMs(deadlineMs)
    {
        SetTimer(0, 50);
    }
    ~Script() override { KillAllTimers(); }
    size_t done{0};
    std::string stuckAt;

protected:
    void OnTimer(uintptr_t) override
    {
        m_leftMs -= 50;
        while (done < m_steps.size() && m_steps[done].ready()) {
            if (m_steps[done].act)
                m_steps[done].act();
            ++done;
        }
        if (done < m_steps.size() && m_leftMs <= 0) {
            stuckAt = m_steps[done].name;
            KillAllTimers();
            win::MessageLoop::PostQuit(0);
        }
    }

private:
    std::vector<Step> m_steps;
    int64_t m_leftMs;
};

void SetEnv(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

TEST(HostedEndToEnd, TheRoomApplicationLinksSignsInSignsOutDropsAndEndsTheProgram)
{
    TempHome home;
    const std::string runtime = home.Root() + "/run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    SetEnv("XDG_RUNTIME_DIR", runtime);
    SetEnv("QBT_TEST", "1");
    SetEnv("SDL_VIDEODRIVER", "dummy");
    SetEnv("QBT_RESOURCES_DIR", std::string(QBT_TEST_SOURCE_DIR) + "/../resources");
    SetEnv("QBT_POLICY_DIR", home.Root() + "/policies");

    // Room-hosted: the settings name the one display as the touch monitor.
    win::DisplayInfo display;
    display.bounds = {0, 0, 1920, 1080};
    display.workArea = display.bounds;
    display.primary = true;
    display.name = L"display-0";
    win::SetHeadlessDisplays({display});
    MonitorData::GetInstance()->SetSources([display] { return std::vector<win::DisplayInfo>{display}; },
                                           [] { return Bsx::CStringT(L"0"); }, [] { return Bsx::CStringT(); });
    MonitorData::InstallTouchMonitorQuery();

    WatchedSimService sim;
    qbt_set_service_for_testing(&sim);
    qbt_sdk::sim::SimRoomApp::Options options;
    options.controllerPid = static_cast<uint32_t>(::getpid());
    options.keepAliveMs = 1000;
    qbt_sdk::sim::SimRoomApp room(options);
    qbt_sdk::sim::SetHostedRefreshKey(room.RefreshKey());
    ASSERT_TRUE(room.Start());

    auto linkState = [] { return IPCConnectMgr::HasInstance() ? IPCConnectMgr::GetInstance()->GetLinkState() : -1; };
    std::unique_ptr<Script> script;
    bool exitSent = false;
    QBTStartup::ResetMainWindowHooks();
    QBTStartup::MainWindowHooks hooks = QBTStartup::DefaultMainWindowHooks();
    auto create = hooks.create;
    hooks.create = [&](const Bsx::CStringT& title) {
        const HWND window = create(title);
        script = std::make_unique<Script>(
            std::vector<Script::Step>{
                {"link up", [&] { return linkState() == 1 && room.ConnectionCount() == 1; }, nullptr},
                {"signed in with the handed-over key",
                 [&] { return QBTAppData::GetInstance()->GetLoginInfo().roomName == "Simulated Room"; }, nullptr},
                {"keep-alive from the controller", [&] { return room.CountReceived(kKeepAliveId) >= 1; },
                 [&] { (void)room.SendSignOut(); }},
                {"sign-in page after the room's sign-out",
                 [] { return PageController::GetInstance()->IsCurrentPage(PageType::LoginWithEmail); },
                 [&] { room.DropLink(); }},
                {"link dropped", [&] { return linkState() == 2; }, nullptr},
                {"link back", [&] { return linkState() == 1 && room.ConnectionCount() == 2; },
                 [&] { exitSent = IPCConnectMgr::GetInstance()->SendExit(); }},
            },
            40000);
        return window;
    };
    QBTStartup::SetMainWindowHooks(hooks);
    // No reader, whatever runs on the machine.
    QBTStartup::SetScreenReaderCheck([] { return false; });

    std::string program = "qbt_controller";
    std::vector<char*> argv = {program.data(), nullptr};
    const int exitCode = QBTRunApplication(1, argv.data());

    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->stuckAt, "");
    EXPECT_EQ(script->done, 6u);
    EXPECT_TRUE(exitSent);
    EXPECT_GE(room.CountReceived(kExitId), 1) << "the program ended on the room application's confirmation";
    ASSERT_FALSE(sim.signInKeys.empty());
    EXPECT_EQ(sim.signInKeys.front(), room.RefreshKey());
    EXPECT_GE(room.CountReceived(kKeepAliveId), 1);

    script.reset();
    QBTStartup::SetScreenReaderCheck({});
    room.Stop();
    IPCConnectMgr::DestroyInstance();
    qbt_sdk::sim::SetHostedRefreshKey("");
    qbt_set_service_for_testing(nullptr);
    QBTStartup::ResetMainWindowHooks();
    MonitorData::GetInstance()->SetSources({}, {}, {});
    win::SetHeadlessDisplays({});
    QBTAppData::SetTouchMonitorQuery({});
}

} // namespace
