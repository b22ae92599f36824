// On a real accessibility bus: a screen reader in another process reads a control's name,
// presses it by its action, reads a list row's place on the screen and hears an announcement (the
// alert object's name and showing changes). The test starts its own
// session bus by running itself under dbus-run-session; the bus launcher then brings up the
// accessibility bus and its registry. Every wait is bounded.

#include "AtspiReader.h"
#include "AtspiTestSupport.h"
#include "ProgramReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "msaa/QAcc.h"
#include "support/XvfbServer.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"

extern char** environ;

namespace {

constexpr const char* kTestName = "AtspiBus.AReaderReadsANameAndHearsAnAnnouncement";
constexpr const char* kAppName = "qbt-atspi-test";
constexpr const char* kButtonName = "Mute microphone";
constexpr const char* kAlertText = "Microphone muted";
constexpr const char* kRowName = "Boardroom East";

// Counts the clicks of the window's controls.
class Clicks : public DuiLib::INotifyUI {
public:
    void Notify(DuiLib::TNotifyUI& msg) override
    {
        if (std::wstring(msg.sType) == DuiLib::DUI_MSGTYPE_CLICK)
            ++count;
    }
    int count = 0;
};

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool BusLauncherInstalled()
{
    for (const char* path : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"})
        if (access(path, X_OK) == 0)
            return true;
    return false;
}

std::string SelfPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

struct Child {
    pid_t pid = -1;
    std::string outputPath;
};

// Starts argv with extra environment entries, in its own process group, its output (both
// streams) into a fresh file, or to outFd when one is given.
Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int outFd = -1,
            const std::vector<std::string>& dropEnv = {})
{
    Child child;
    int fd = outFd;
    if (fd < 0) {
        char pattern[] = "/tmp/qbt_atspi_XXXXXX";
        fd = mkstemp(pattern);
        if (fd < 0)
            return child;
        child.outputPath = pattern;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The reader and the application find the bus through the session bus only.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("AT_SPI_BUS_ADDRESS=", 0) == 0)
            continue;
        if (std::any_of(dropEnv.begin(), dropEnv.end(), [&](const std::string& d) { return entry.rfind(d, 0) == 0; }))
            continue;
        env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (posix_spawn(&child.pid, args[0], &actions, &attr, args.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (outFd < 0)
        close(fd);
    return child;
}

// Waits for the child up to timeoutMs; on time-out its whole process group is killed. Returns
// the exit status, or -1 when it had to be killed.
int WaitBounded(pid_t pid, int timeoutMs)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool exited = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        exited = poll(&p, 1, timeoutMs) == 1;
        close(pidfd);
    }
    if (!exited) {
        kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A runtime folder of the run's own: the accessibility bus launcher puts its socket there (without
// one, in the user's cache folder, where every other session's launcher puts its own and takes
// the place of the last).
struct RuntimeDir {
    RuntimeDir()
    {
        char pattern[] = "/tmp/qbt_atspi_run_XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~RuntimeDir()
    {
        if (!path.empty())
            (void)std::system(("rm -rf '" + path + "'").c_str());
    }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    std::string path;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ----- Inside the session bus: the application side --------------------------------------------

void RunApplicationSide()
{
    QAccSetApplicationName(std::wstring(kAppName, kAppName + std::strlen(kAppName)));
    atspitest::TestWindow w;
    w.button->GetAccProxyObject()->SetDisplayName(L"Mute microphone");
    w.row->GetAccProxyObject()->SetDisplayName(L"Boardroom East");
    Clicks clicks;
    w.manager->AddNotifier(&clicks);
    w.manager->UpdateLayout();
    win::MessageLoop* loop = win::MessageLoop::Current();

    // Every wait of the loop below ends at the latest here.
    const UINT_PTR deadline = win::SetThreadTimer(40000, [](UINT_PTR) { win::PostQuitMessage(2); });
    bool connected = false;
    QAccStartBridgeWhenBusReachable([&](bool c) {
        connected = c;
        win::PostQuitMessage(0);
    });
    ASSERT_EQ(loop->Run(), 0) << "the bridge never answered";
    ASSERT_TRUE(connected) << "no accessibility bus although the session bus runs";
    EXPECT_TRUE(DuiLib::IsAccSupportEnabled()) << "on the bus, accessibility support is on";
    bool registered = false;
    ASSERT_TRUE(AfterRegistration([&](bool ok) {
        registered = ok;
        win::PostQuitMessage(0);
    }));
    ASSERT_EQ(loop->Run(), 0) << "the registry never answered";
    ASSERT_TRUE(registered);

    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    const Child reader = Spawn({SelfPath()},
                               {"QBT_ATSPI_READER=1", std::string("QBT_ATSPI_APP=") + kAppName,
                                std::string("QBT_ATSPI_BUTTON=") + kButtonName,
                                std::string("QBT_ATSPI_ALERT=") + kAlertText, std::string("QBT_ATSPI_ROW=") + kRowName},
                               pipeFds[1]);
    close(pipeFds[1]);
    ASSERT_GT(reader.pid, 0);

    // The reader's lines come in on a thread and go to the UI loop in order; the loop keeps
    // serving the bus meanwhile (the reader's calls are answered by this thread).
    std::mutex lock;
    std::string heard;
    std::thread lines([&, fd = pipeFds[0]] {
        std::string pending;
        char buffer[512];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                {
                    std::lock_guard<std::mutex> guard(lock);
                    heard += line + "\n";
                }
                if (line == "ready")
                    (void)loop->PostTask([&w] { atspitest::Announce(w.alert, L"Microphone muted"); });
            }
        }
        close(fd);
        (void)loop->PostTask([] { win::PostQuitMessage(0); });
    });
    const int ended = loop->Run();
    const int status = WaitBounded(reader.pid, ended == 0 ? 5000 : 0);
    lines.join();
    win::KillThreadTimer(deadline);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(ended, 0) << "the reader did not finish in time; it said:\n" << heard;
    EXPECT_EQ(status, 0) << heard;
    EXPECT_NE(heard.find("button name=Mute microphone role=push button"), std::string::npos) << heard;
    EXPECT_NE(heard.find("heard name=1 showing=1 from a notification=1"), std::string::npos) << heard;
    EXPECT_NE(heard.find("button action=click done=1"), std::string::npos) << heard;
    EXPECT_EQ(clicks.count, 1) << "the reader's press clicks the button once";
    const RECT place = w.window.GetWindowRect();
    const RECT pos = w.row->GetPos();
    const std::string extents = "row extents=" + std::to_string(place.left + pos.left) + "," +
                                std::to_string(place.top + pos.top) + "," + std::to_string(pos.right - pos.left) + "," +
                                std::to_string(pos.bottom - pos.top);
    EXPECT_NE(heard.find(extents), std::string::npos) << "wanted " << extents << ", heard:\n" << heard;
    w.manager->RemoveNotifier(&clicks);
    QAccStopBridge();
    EXPECT_FALSE(QAccIsBridgeConnected());
}

// ----- The whole program on a screen of its own, read by a reader in this process -------------

constexpr const char* kProgramTestName = "AtspiBus.AReaderWalksThePagesOfTheRunningProgram";

void RunProgramSide()
{
    qbt_test::XServer x;
    std::string why;
    ASSERT_TRUE(x.Start(why, 1920, 1080)) << why;
    char home[] = "/tmp/qbt_atspi_home_XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    // The program as a person starts it: on the X screen, with the simulated room; a screen reader
    // of this session runs (the run's own answer to the reader check: the reader's work is this
    // process's).
    const Child program =
        Spawn({QBT_CONTROLLER_PATH},
              {"DISPLAY=" + x.display, std::string("HOME=") + home, "QBT_SDK=sim", "QBT_SCREEN_READER=1",
               std::string("XDG_CONFIG_HOME=") + home + "/.config", std::string("XDG_RUNTIME_DIR=") + home},
              -1, {"QBT_TEST=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "HOME=", "XDG_"});
    ASSERT_GT(program.pid, 0);
    const ProgramReading reading = ReadTheRunningProgram("qbt_controller");
    if (!reading.problems.empty())
        std::printf("%s\n", ReadFile(program.outputPath).substr(0, 3000).c_str());
    kill(program.pid, SIGTERM);
    const int status = WaitBounded(program.pid, 10000);
    const std::string output = ReadFile(program.outputPath);
    unlink(program.outputPath.c_str());
    x.Stop();
    std::string steps;
    for (const std::string& step : reading.steps)
        steps += "  " + step + "\n";
    for (const std::string& problem : reading.problems)
        ADD_FAILURE() << problem;
    EXPECT_TRUE(reading.problems.empty()) << "what the reader did:\n" << steps;
    std::printf("what the reader did:\n%s", steps.c_str());
    EXPECT_EQ(status, 0) << "the program did not end cleanly on SIGTERM; its output:\n" << output.substr(0, 4000);
    (void)std::system((std::string("rm -rf ") + home).c_str());
}

bool BusTestRunnable(std::string& why)
{
    if (!QAccHasBridgeSupport())
        why = "built without ATK and the AT-SPI bridge (libatk1.0-dev, libatk-bridge2.0-dev)";
    else if (!AtspiReaderBuilt())
        why = "built without the AT-SPI reader library (libatspi2.0-dev)";
    else if (FindProgram("dbus-run-session").empty())
        why = "dbus-run-session is not installed (Debian package dbus-bin)";
    else if (!BusLauncherInstalled())
        why = "the accessibility bus launcher is not installed (Debian package at-spi2-core)";
    return why.empty();
}

} // namespace

// The whole program on its own X screen and session bus: a reader's client finds it, and on the
// pairing page, the information dialog and the sign-in page checks what a blind user needs.
TEST(AtspiBus, AReaderWalksThePagesOfTheRunningProgram)
{
    if (std::getenv("QBT_ATSPI_SESSION")) {
        RunProgramSide();
        return;
    }
    std::string why;
    if (!BusTestRunnable(why))
        GTEST_SKIP() << why;
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const RuntimeDir runtime;
    ASSERT_FALSE(runtime.path.empty());
    const Child child =
        Spawn({FindProgram("dbus-run-session"), "--", SelfPath(), std::string("--gtest_filter=") + kProgramTestName},
              {"QBT_ATSPI_SESSION=1", "XDG_RUNTIME_DIR=" + runtime.path}, -1, {"XDG_RUNTIME_DIR="});
    ASSERT_GT(child.pid, 0);
    const int status = WaitBounded(child.pid, 120000);
    const std::string output = ReadFile(child.outputPath);
    unlink(child.outputPath.c_str());
    ASSERT_NE(status, -1) << "the run under its own session bus did not end in 120 s:\n" << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(AtspiBus, AReaderReadsANameAndHearsAnAnnouncement)
{
    if (std::getenv("QBT_ATSPI_SESSION")) {
        RunApplicationSide();
        return;
    }
    if (!QAccHasBridgeSupport())
        GTEST_SKIP() << "built without ATK and the AT-SPI bridge (libatk1.0-dev, libatk-bridge2.0-dev)";
    if (!AtspiReaderBuilt())
        GTEST_SKIP() << "built without the AT-SPI reader library (libatspi2.0-dev)";
    const std::string session = FindProgram("dbus-run-session");
    if (session.empty())
        GTEST_SKIP() << "dbus-run-session is not installed (Debian package dbus-bin)";
    if (!BusLauncherInstalled())
        GTEST_SKIP() << "the accessibility bus launcher is not installed (Debian package at-spi2-core)";

    const RuntimeDir runtime;
    ASSERT_FALSE(runtime.path.empty());
    const Child child = Spawn({session, "--", SelfPath(), std::string("--gtest_filter=") + kTestName},
                              {"QBT_ATSPI_SESSION=1", "XDG_RUNTIME_DIR=" + runtime.path}, -1, {"XDG_RUNTIME_DIR="});
    ASSERT_GT(child.pid, 0) << "could not start " << session;
    const int status = WaitBounded(child.pid, 90000);
    const std::string output = ReadFile(child.outputPath);
    unlink(child.outputPath.c_str());
    ASSERT_NE(status, -1) << "the run under its own session bus did not end in 90 s:\n" << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
