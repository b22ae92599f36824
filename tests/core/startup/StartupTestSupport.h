#pragma once

// Shared pieces of the start-up suite: a private environment for every test, a receiving main
// window, and helper processes (this test program started again in a helper mode).

#include "support/ScopedEnv.h"
#include "support/TempHome.h"

#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/WinTypes.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace startup_test {

using ::ScopedEnv;

// Environment names of the helper mode.
inline constexpr const char* kChildModeVar = "QBT_STARTUP_CHILD";
inline constexpr const char* kChildUrlVar = "QBT_STARTUP_CHILD_URL";
inline constexpr const char* kChildReadyFdVar = "QBT_STARTUP_CHILD_READY_FD";
inline constexpr const char* kChildOutFdVar = "QBT_STARTUP_CHILD_OUT_FD";
inline constexpr const char* kChildDoneFdVar = "QBT_STARTUP_CHILD_DONE_FD";
inline constexpr const char* kChildTestName = "StartupChild.Run";

// A private home, runtime folder and resources; the room SDK answers with no service so the
// controller stays inert, and windows use the headless back-end.
class StartupEnvironment {
public:
    StartupEnvironment()
        : m_runtime(m_home.Root() + "/run")
        , m_runtimeEnv("XDG_RUNTIME_DIR", m_runtime)
        , m_sdk("QBT_SDK", "none")
        , m_test("QBT_TEST", "1")
        , m_video("SDL_VIDEODRIVER", "dummy")
        , m_resources("QBT_RESOURCES_DIR", std::string(QBT_TEST_SOURCE_DIR) + "/../resources")
    {
        ::mkdir(m_runtime.c_str(), 0700);
    }

    [[nodiscard]] TempHome& Home() { return m_home; }

private:
    TempHome m_home;
    std::string m_runtime;
    ScopedEnv m_runtimeEnv;
    ScopedEnv m_sdk;
    ScopedEnv m_test;
    ScopedEnv m_video;
    ScopedEnv m_resources;
};

// What a receiving window got through WM_COPYDATA.
struct CopyDataRecord {
    ULONG_PTR kind{0};
    DWORD count{0};
    std::string bytes;
};

// A stand-in for the main window: same class name, records copy-data, ends the loop when it is
// destroyed (as the main window does).
class ReceivingWindow : public win::TopLevelWindow {
public:
    ~ReceivingWindow() override { Destroy(); }

    std::vector<CopyDataRecord> received;
    std::function<void()> onCopyData;
    bool quitOnDestroy{true};

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        if (msg == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            CopyDataRecord record;
            if (data) {
                record.kind = data->dwData;
                record.count = data->cbData;
                if (data->lpData && data->cbData > 0)
                    record.bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
            }
            received.push_back(record);
            handled = true;
            if (onCopyData)
                onCopyData();
            return 1;
        }
        if (msg == WM_DESTROY && quitOnDestroy)
            win::MessageLoop::PostQuit(0);
        return win::TopLevelWindow::HandleMessage(msg, wParam, lParam, handled);
    }
};

// Starts this test program again in a helper mode; extra environment values are added to the
// current environment. fdsToKeep stay open in the child (the others are close-on-exec).
inline pid_t SpawnHelper(const std::map<std::string, std::string>& extraEnv)
{
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (extraEnv.count(name) == 0)
            envStrings.push_back(entry);
    }
    for (const auto& [name, value] : extraEnv)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = std::string("--gtest_filter=") + kChildTestName;
    std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// The helper's exit code, or -1000 when it did not exit normally.
inline int WaitForHelper(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1000;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

} // namespace startup_test
