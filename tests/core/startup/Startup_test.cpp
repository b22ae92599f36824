// The start-up and shutdown orders, read from the entry's step trace.

#include "StartupTestSupport.h"

#include "QbtBuildConfig.h"
#include "bsx/CommandLine.h"
#include "bsx/LogService.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/startup/QBTStartup.h"
#include "crash/CrashReporter.h"
#include "msaa/QAcc.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "win/Display.h"
#include "win_room/RoomInclude/MonitorData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using startup_test::ReceivingWindow;
using Steps = std::vector<std::string>;

const Steps kStartSteps = {
    "PrepareAppFolders", "InstallCrashHandler(0)", "SuppressCrashDialog", "CoInitialize", "QBTController::Init",
};
const Steps kMiddleSteps = {
    "GdiplusStartup",           "MessageLoop",      "InitHdpi",      "QAccInitModule",       "InitCommonControls",
    "InitWindowModule",         "KeepScreenOn(1)",  "ReslibStartup", "LoadLanguageResource", "PaintManagerSetup",
    "CreateNotificationWindow", "AddMessageFilter",
};
const Steps kShutdownTail = {
    "ClearPictureCache",
    "FreeResourceModule",
    "QBTController::Uninit",
    "CNotificationCenter::Destroy",
    "ReslibShutdown",
    "GdiplusUnhook",
    "UnInitHdpi",
    "GdiplusShutdown",
    "CoUninitialize",
    "QAccTermModule",
    "UninstallCrashHandler",
    "RestoreCrashDialog",
};

Steps Concat(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Runs the entry with the given switches.
int RunEntry(std::vector<std::string> args)
{
    args.insert(args.begin(), "qbt_controller");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return QBTRunApplication(static_cast<int>(args.size()), argv.data());
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QBTStartup::ResetMainWindowHooks();
        QBTStartup::ClearTrace();
        QBTAppData::SetTouchMonitorQuery({});
        // No reader, whatever runs on the machine.
        QBTStartup::SetScreenReaderCheck([] { return false; });
    }
    void TearDown() override
    {
        QBTStartup::SetScreenReaderCheck({});
        QBTStartup::ResetMainWindowHooks();
        QBTAppData::SetTouchMonitorQuery({});
        win::SetHeadlessDisplays({});
        // The monitor data outlives a run: the next one starts from the plain display again.
        MonitorData::GetInstance()->RefreshMonitors();
        Bsx::CommandLine::Reset();
        ASSERT_FALSE(crash::IsInstalled());
    }

    // Main-window hooks over a headless receiving window that closes itself once shown, as a
    // user closing the program would; its destruction ends the loop.
    void InstallClosingMainWindow()
    {
        QBTStartup::MainWindowHooks hooks;
        hooks.create = [this](const Bsx::CStringT& title) -> HWND {
            createdTitle = title;
            window = std::make_unique<ReceivingWindow>();
            if (!window->Create(QBTAppUtils::kMainWindowClassName, title, 0, true))
                return nullptr;
            return window->GetHWND();
        };
        hooks.show = [this] {
            window->Show(true);
            shownWhileFilterInstalled = true;
            win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
        };
        hooks.exists = [this] { return window != nullptr; };
        hooks.destroy = [this] {
            windowStillAliveAtDestroy = win::IsWindow(window->GetHWND());
            window.reset();
        };
        QBTStartup::SetMainWindowHooks(std::move(hooks));
    }

    startup_test::StartupEnvironment env;
    std::unique_ptr<ReceivingWindow> window;
    Bsx::CStringT createdTitle;
    bool shownWhileFilterInstalled{false};
    bool windowStillAliveAtDestroy{true};
};

TEST_F(StartupTest, NormalRunStartsAndStopsInOrder)
{
    InstallClosingMainWindow();

    EXPECT_EQ(RunEntry({}), 0);

    const Steps expected =
        Concat({kStartSteps,
                kMiddleSteps,
                {"HandOffUrlToRunningInstance(0)", "CreateMainWindow", "ShowMainWindow", "RegisterPolicyObserver",
                 "RunMessageLoop", "MessageLoopEnded", "KeepScreenOn(0)", "DestroyMainWindow"},
                kShutdownTail,
                {"Exit(0)"}});
    EXPECT_EQ(QBTStartup::GetTrace(), expected);

    EXPECT_FALSE(window) << "the main window object is deleted at shutdown";
    EXPECT_FALSE(windowStillAliveAtDestroy) << "the window had already gone when the loop ended";
    EXPECT_FALSE(win::IsKeepDisplayOn());
    EXPECT_EQ(CNotificationCenter::GetInstance()->GetNotificationWindow(), nullptr);
    EXPECT_EQ(QAccGetInitCount(), 0);
    EXPECT_FALSE(QBTStartup::IsCrashReporterInstalled());
}

// Start-up gives the framework the answer a test set, never the machine's process list.
TEST_F(StartupTest, TheReaderCheckIsTheOneATestGives)
{
    for (const bool reader : {true, false}) {
        QBTStartup::SetScreenReaderCheck([reader] { return reader; });
        std::vector<bool> heard;
        QBTStartup::MainWindowHooks hooks;
        hooks.create = [&](const Bsx::CStringT&) -> HWND {
            heard.push_back(FrameworkServices::IsScreenReaderRunning());
            return nullptr;
        };
        QBTStartup::SetMainWindowHooks(std::move(hooks));
        (void)RunEntry({});
        EXPECT_EQ(heard, std::vector<bool>{reader});
    }
}

TEST_F(StartupTest, MainWindowIsTitledWithTheProgramTitleString)
{
    // The title is read before the loader shuts down; compare with the loader's own text.
    Bsx::CStringT expectedTitle;
    QBTStartup::MainWindowHooks hooks;
    hooks.create = [&](const Bsx::CStringT& title) -> HWND {
        expectedTitle = ::LoadStringFromRes(str::kCorvaneRoomsController);
        createdTitle = title;
        return nullptr;
    };
    QBTStartup::SetMainWindowHooks(std::move(hooks));
    (void)RunEntry({});
    EXPECT_FALSE(expectedTitle.empty());
    EXPECT_EQ(createdTitle, expectedTitle);
}

TEST_F(StartupTest, RoomHostedRunStartsTheLinkAndUsesTheLogService)
{
    InstallClosingMainWindow();
    // A certified touch monitor of the built-in list: the controller's own monitor step (which
    // runs only with an SDK) finds it.
    startup_test::ScopedEnv sdk("QBT_SDK", "sim");
    // The tests' own scenario, so the start-up order does not follow the shipped demonstration.
    startup_test::ScopedEnv scenario("QBT_SIM_SCENARIO",
                                     std::string(QBT_TEST_SOURCE_DIR) + "/support/scenarios/baseline.json");
    win::DisplayInfo display;
    display.bounds = display.workArea = {0, 0, 1920, 1080};
    display.primary = true;
    display.name = L"DISPLAY1";
    display.modelId = L"HPN3567";
    win::SetHeadlessDisplays({display});

    EXPECT_EQ(RunEntry({}), 0);

    const Steps expected = Concat({kStartSteps,
                                   {"StartIpcLink"},
                                   kMiddleSteps,
                                   {"HandOffUrlToRunningInstance(0)", "CreateMainWindow", "ShowMainWindow",
                                    "RegisterPolicyObserver", "ConnectLogService", "RunMessageLoop", "MessageLoopEnded",
                                    "DisconnectLogService", "KeepScreenOn(0)", "DestroyMainWindow"},
                                   kShutdownTail,
                                   {"Exit(0)"}});
    EXPECT_EQ(QBTStartup::GetTrace(), expected);
    EXPECT_FALSE(Bsx::CLogService::GetInstance()->IsConnected());
}

TEST_F(StartupTest, FailedMainWindowGoesStraightToShutdownAndSaysSo)
{
    bool destroyed = false;
    QBTStartup::MainWindowHooks hooks;
    hooks.create = [](const Bsx::CStringT&) -> HWND { return nullptr; };
    hooks.show = [] { ADD_FAILURE() << "nothing to show"; };
    hooks.exists = [] { return false; };
    hooks.destroy = [&destroyed] { destroyed = true; };
    QBTStartup::SetMainWindowHooks(std::move(hooks));

    EXPECT_EQ(RunEntry({}), kQBTExitNoMainWindow);

    const Steps expected = Concat({kStartSteps,
                                   kMiddleSteps,
                                   {"HandOffUrlToRunningInstance(0)", "CreateMainWindow(failed)", "KeepScreenOn(0)"},
                                   kShutdownTail,
                                   {"Exit(1)"}});
    EXPECT_EQ(QBTStartup::GetTrace(), expected);
    EXPECT_FALSE(destroyed);
}

TEST_F(StartupTest, FrameworkMainWindowRunsUntilItIsDestroyed)
{
    // The framework's own main window; once shown, it is destroyed from the loop, which ends it.
    QBTStartup::MainWindowHooks hooks = QBTStartup::DefaultMainWindowHooks();
    HWND created = nullptr;
    auto create = hooks.create;
    hooks.create = [&created, create](const Bsx::CStringT& title) {
        created = create(title);
        return created;
    };
    auto show = hooks.show;
    hooks.show = [show] {
        show();
        win::MessageLoop::Current()->PostTask([] { MainWindow::GetInstance()->DestroyWindow(); });
    };
    QBTStartup::SetMainWindowHooks(std::move(hooks));

    EXPECT_EQ(RunEntry({}), 0);

    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(win::IsWindow(created));
    const Steps& trace = QBTStartup::GetTrace();
    const auto at = [&trace](const char* step) { return std::find(trace.begin(), trace.end(), step); };
    EXPECT_LT(at("CreateMainWindow"), at("RunMessageLoop"));
    EXPECT_LT(at("MessageLoopEnded"), at("DestroyMainWindow"));
    EXPECT_LT(at("DestroyMainWindow"), at("QBTController::Uninit"));
    EXPECT_EQ(trace.back(), "Exit(0)");
}

TEST_F(StartupTest, CrashReporterSwitchedOffLeavesItOutOfBothEnds)
{
    InstallClosingMainWindow();
    const std::string shared = env.Home().ConfigHome() + "/Vexa/data";
    std::filesystem::create_directories(shared);
    ASSERT_TRUE(TempHome::WriteFile(shared + "/" + Bsx::WideToUtf8(QBT_SHARED_SETTINGS_FILE),
                                    "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=yes\n"));

    EXPECT_EQ(RunEntry({}), 0);

    const Steps& trace = QBTStartup::GetTrace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[1], "InstallCrashHandler(-1)");
    EXPECT_EQ(trace[2], "CoInitialize");
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "UninstallCrashHandler"), trace.end());
    EXPECT_EQ(trace[trace.size() - 2], "QAccTermModule");
}

TEST_F(StartupTest, FirstRunCreatesTheApplicationFoldersBeforeTheProbe)
{
    InstallClosingMainWindow();
    std::filesystem::remove_all(env.Home().AppFolder());

    EXPECT_EQ(RunEntry({}), 0);

    EXPECT_EQ(QBTStartup::GetTrace().at(1), "InstallCrashHandler(0)");
    struct stat info {};
    for (const std::string& folder : {env.Home().DataFolder(), env.Home().LogsFolder()}) {
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

// How a program in a helper mode took the session manager's SIGTERM.
struct SignalledEnd {
    bool ready{false}; // it said 'R' before the signal
    bool ended{false};
    int exitCode{-1000};
};

// Starts the program in a helper mode, waits for it to say it is ready, sends SIGTERM and waits
// for its end (on the child's end, not on a clock of the test's: a generous bound only stops a
// hang). extraEnv is added to the child's environment.
SignalledEnd EndBySignal(const char* mode, const std::map<std::string, std::string>& extraEnv = {})
{
    SignalledEnd result;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return result;
    ::fcntl(ready[1], F_SETFD, 0);
    std::map<std::string, std::string> env = extraEnv;
    env[startup_test::kChildModeVar] = mode;
    env[startup_test::kChildReadyFdVar] = std::to_string(ready[1]);
    const pid_t pid = startup_test::SpawnHelper(env);
    ::close(ready[1]);
    if (pid <= 0) {
        ::close(ready[0]);
        return result;
    }
    char byte = 0;
    result.ready = ::read(ready[0], &byte, 1) == 1 && byte == 'R';
    ::close(ready[0]);
    const int child = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (::kill(pid, SIGTERM) == 0 && child >= 0) {
        pollfd end{child, POLLIN, 0};
        result.ended = ::poll(&end, 1, 60000) == 1;
    }
    if (child >= 0)
        ::close(child);
    if (!result.ended)
        ::kill(pid, SIGKILL);
    const int code = startup_test::WaitForHelper(pid);
    if (result.ended)
        result.exitCode = code;
    return result;
}

// The session manager's SIGTERM ends the program while a second top-level window, the screen
// reader announcer's, is alive: the session's end is not refused for it.
TEST_F(StartupTest, SessionEndSignalEndsTheProgramWithTheAnnouncersWindowAlive)
{
    const SignalledEnd end = EndBySignal("announcing");
    EXPECT_TRUE(end.ready) << "the program did not show its window with the announcer's";
    EXPECT_TRUE(end.ended) << "the program went on after SIGTERM";
    EXPECT_EQ(end.exitCode, end.ended ? 0 : -1000);
}

// The session manager's SIGTERM ends the program while a picture from outside is still inside its
// decoder (one that never returns): its end neither waits for the decode nor joins its thread.
TEST_F(StartupTest, SessionEndSignalEndsTheProgramWhileAPictureIsDecoded)
{
    int hold[2];
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    ::fcntl(hold[0], F_SETFD, 0);
    // The child's decoder waits on the read end; the write end stays here, never written.
    const SignalledEnd end = EndBySignal("decoding", {{startup_test::kChildDoneFdVar, std::to_string(hold[0])}});
    ::close(hold[0]);
    ::close(hold[1]);
    EXPECT_TRUE(end.ready) << "the program did not start the decode";
    EXPECT_TRUE(end.ended) << "the program's end waited for the decode";
    EXPECT_EQ(end.exitCode, end.ended ? 0 : -1000);
}

// A running instance in a helper process takes the URL: this process creates no window, still
// shuts its controller down and ends with 0.
TEST_F(StartupTest, HandOffRunsTheFullShutdownWithoutAWindow)
{
    bool created = false;
    QBTStartup::MainWindowHooks hooks;
    hooks.create = [&created](const Bsx::CStringT&) -> HWND {
        created = true;
        return nullptr;
    };
    hooks.exists = [] { return false; };
    QBTStartup::SetMainWindowHooks(std::move(hooks));

    int ready[2];
    int out[2];
    int done[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    // The helper's ends stay open across its start.
    ::fcntl(ready[1], F_SETFD, 0);
    ::fcntl(out[1], F_SETFD, 0);
    ::fcntl(done[0], F_SETFD, 0);
    const pid_t pid = startup_test::SpawnHelper({{startup_test::kChildModeVar, "receiver"},
                                                 {startup_test::kChildReadyFdVar, std::to_string(ready[1])},
                                                 {startup_test::kChildOutFdVar, std::to_string(out[1])},
                                                 {startup_test::kChildDoneFdVar, std::to_string(done[0])}});
    ::close(ready[1]);
    ::close(out[1]);
    ::close(done[0]);
    ASSERT_GT(pid, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the running instance did not come up";
    ::close(ready[0]);

    const std::string url = "vexarooms://signin?email=someone@example.com";
    EXPECT_EQ(RunEntry({"--url=" + url}), 0);
    ::close(done[1]);

    std::string received;
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(startup_test::WaitForHelper(pid), 0);

    EXPECT_FALSE(created);
    const Steps expected = Concat({kStartSteps,
                                   kMiddleSteps,
                                   {"HandOffUrlToRunningInstance(-1)", "KeepScreenOn(0)"},
                                   kShutdownTail,
                                   {"Exit(0)"}});
    EXPECT_EQ(QBTStartup::GetTrace(), expected);

    ASSERT_EQ(received.size(), sizeof(uint64_t) + sizeof(uint32_t) + url.size() + 1);
    uint64_t kind = 0;
    uint32_t count = 0;
    std::memcpy(&kind, received.data(), sizeof kind);
    std::memcpy(&count, received.data() + sizeof kind, sizeof count);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(count, url.size() + 1);
    EXPECT_EQ(received.substr(sizeof kind + sizeof count), url + std::string(1, '\0'));
}

TEST_F(StartupTest, UrlWithNoRunningInstanceIsIgnoredAndTheProgramStarts)
{
    InstallClosingMainWindow();
    EXPECT_EQ(RunEntry({"--url=vexarooms://signin?email=someone@example.com"}), 0);
    const Steps& trace = QBTStartup::GetTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "HandOffUrlToRunningInstance(0)"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "RunMessageLoop"), trace.end());
}

} // namespace
