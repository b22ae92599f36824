#include "win/DesktopEvents.h"

#include "win/Log.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowRegistry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace win {

namespace {

constexpr char kSessionEnd = 'S';
constexpr char kStop = 'X';

// The section name of a regional-settings change.
const wchar_t kIntl[] = L"intl";

struct State {
    std::thread thread;
    int pipe[2]{-1, -1};
    struct sigaction oldTerm {};
    struct sigaction oldHup {};
    bool running{false};
};

State& Watcher()
{
    // Never destroyed: a process that ends without Stop (its display lost under it) still has the
    // watcher running, and a running thread destroyed at exit aborts the program.
    static State* state = new State();
    return *state;
}

// Written by the signal handler (async-signal-safe: a write to a pipe).
std::atomic<int> g_signalPipe{-1};

void OnSessionSignal(int)
{
    const int fd = g_signalPipe.load();
    if (fd >= 0) {
        const char c = kSessionEnd;
        [[maybe_unused]] ssize_t n = write(fd, &c, 1);
    }
}

std::vector<HWND> RealTopLevelWindows()
{
    std::vector<HWND> out;
    for (HWND hwnd : WindowRegistry::Get().TopLevelWindows()) {
        auto* window = dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
        if (window == nullptr || !window->IsPopup())
            out.push_back(hwnd);
    }
    return out;
}

// A time-zone change replaces the link; glibc re-reads the zone file only when TZ changes, so the
// process's TZ is moved away and back.
void ReloadTimeZone()
{
    const char* tz = std::getenv("TZ");
    if (tz != nullptr && *tz != '\0')
        return; // a zone named in the environment does not follow the system's
    setenv("TZ", "UTC0", 1);
    tzset();
    unsetenv("TZ");
    tzset();
}

int ArmClockSetWatch()
{
    // A timer far in the future that is cancelled whenever the wall clock is set.
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return -1;
    itimerspec spec{};
    spec.it_value.tv_sec = std::time(nullptr) + 10L * 365 * 86400;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The zone link's folder is watched from the start, before Start returns, so no change is missed.
int WatchZoneFolder(const std::string& zoneLink)
{
    const size_t slash = zoneLink.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : zoneLink.substr(0, slash);
    const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify >= 0 && inotify_add_watch(inotify, folder.c_str(),
                                          IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB) < 0)
        Log(2, "DesktopEvents: cannot watch the time-zone folder " + folder);
    return inotify;
}

void Run(MessageLoop* loop, int readFd, int inotify, int clockFd, std::string zoneLink)
{
    const size_t slash = zoneLink.rfind('/');
    const std::string name = slash == std::string::npos ? zoneLink : zoneLink.substr(slash + 1);

    for (;;) {
        pollfd fds[3] = {{readFd, POLLIN, 0}, {inotify, POLLIN, 0}, {clockFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0)
            continue;
        bool zoneChanged = false;
        bool clockSet = false;
        if (fds[0].revents & POLLIN) {
            char c = 0;
            if (read(readFd, &c, 1) == 1) {
                if (c == kStop)
                    break;
                if (c == kSessionEnd)
                    loop->PostTask([] { DesktopEvents::EndSession(); });
            }
        }
        if (inotify >= 0 && (fds[1].revents & POLLIN)) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(inotify, buffer, sizeof(buffer));
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name)
                    zoneChanged = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (clockFd >= 0 && (fds[2].revents & POLLIN)) {
            uint64_t expirations = 0;
            // ECANCELED: the clock was set; re-arm for the next time.
            if (read(clockFd, &expirations, sizeof(expirations)) < 0 && errno == ECANCELED)
                clockSet = true;
            close(clockFd);
            clockFd = ArmClockSetWatch();
        }
        if (zoneChanged || clockSet)
            loop->PostTask([] { DesktopEvents::TimeZoneChanged(); });
    }
    if (inotify >= 0)
        close(inotify);
    if (clockFd >= 0)
        close(clockFd);
}

} // namespace

bool DesktopEvents::Start(const std::string& zoneLink)
{
    State& state = Watcher();
    if (state.running)
        return false;
    if (pipe2(state.pipe, O_CLOEXEC) != 0) {
        Log(3, "DesktopEvents: no pipe for the watcher");
        return false;
    }
    g_signalPipe.store(state.pipe[1]);
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &state.oldTerm);
    sigaction(SIGHUP, &action, &state.oldHup);
    state.thread = std::thread(Run, MessageLoop::Current(), state.pipe[0], WatchZoneFolder(zoneLink),
                               ArmClockSetWatch(), zoneLink);
    state.running = true;
    return true;
}

void DesktopEvents::Stop()
{
    State& state = Watcher();
    if (!state.running)
        return;
    sigaction(SIGTERM, &state.oldTerm, nullptr);
    sigaction(SIGHUP, &state.oldHup, nullptr);
    g_signalPipe.store(-1);
    const char c = kStop;
    [[maybe_unused]] ssize_t n = write(state.pipe[1], &c, 1);
    state.thread.join();
    close(state.pipe[0]);
    close(state.pipe[1]);
    state.pipe[0] = state.pipe[1] = -1;
    state.running = false;
}

bool DesktopEvents::IsRunning()
{
    return Watcher().running;
}

void DesktopEvents::EndSession()
{
    Log(1, "DesktopEvents: the session is ending");
    const std::vector<HWND> windows = RealTopLevelWindows();
    // The session manager's signal is no question: the session ends whatever a window answers
    // (a hidden helper window that keeps the default answer must not keep the program running).
    for (HWND hwnd : windows)
        if (IsWindow(hwnd) && SendMessage(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == 0)
            Log(1, "DesktopEvents: a window asked to go on; the session ends all the same");
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_ENDSESSION, 1, ENDSESSION_LOGOFF);
}

void DesktopEvents::TimeZoneChanged()
{
    ReloadTimeZone();
    for (HWND hwnd : RealTopLevelWindows()) {
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kIntl));
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_TIMECHANGE, 0, 0);
    }
}

} // namespace win
