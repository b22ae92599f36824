// Starts the controller as the program does, waits for its first presented frame, then closes the
// main window as a user would. By default it times itself from outside: it starts itself as a new
// process QBT_BENCH_RUNS times (5), each from fork to exit, and prints every run (to main, to the
// first frame, to exit, peak resident memory), the best, and where the best run's time went: each
// start-up step and each step of the window system's start with the ms since the process began.
// Every run starts on the same fresh settings and data folders (a temporary folder the first run
// fills as a first start would), never on the user's own.
// QBT_BENCH_RUNS=0 runs once in this process, for timing with other tools:
//   QBT_BENCH_RUNS=0 /usr/bin/time -v build/bench/bench_startup
// Runs on the headless window back-end unless QBT_WINDOW_BACKEND says otherwise.
// QBT_BENCH_X=1 times the real X back-end instead: an X server of its own (Xvfb, 1920x1080, started
// before the first run and not timed) and SDL's X11 driver; QBT_BENCH_X=:N uses the display :N.
// There the start is held to its targets: the first frame within 100 ms of the fork and at most
// 28 MiB resident at the peak; a figure past its target is marked OVER TARGET (the run still
// passes). QBT_BENCH_MAPS=N prints the best run's N largest mappings at the first frame.
// Other work on the machine weighs on the figures: the load average is printed with them.

#include "core/startup/QBTStartup.h"
#include "support/XvfbServer.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/StartupMarks.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A start that never presents (no resources beside the program, a broken layout) ends the run
// with a message instead of hanging whoever timed it.
constexpr int kNoFrameSeconds = 30;
constexpr int kExitNoFrame = 3;

// The targets of a start under X.
constexpr double kXFrameTargetMs = 100.0;
constexpr double kXPeakTargetMiB = 28.0;
constexpr int kXWidth = 1920;
constexpr int kXHeight = 1080;

// The process's resident memory as the kernel counts it now (VmHWM is the peak so far).
std::string MemoryNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string out;
    while (std::getline(status, line))
        for (const char* field : {"VmHWM:", "RssAnon:", "RssFile:"})
            if (line.rfind(field, 0) == 0)
                out += (out.empty() ? "" : ", ") + line.substr(0, line.find(':')) + " " +
                       line.substr(line.find_first_not_of(" \t", line.find(':') + 1));
    return out;
}

// CLOCK_MONOTONIC in ms: the same clock in the measuring process and the measured one.
double MonotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The child's report goes to the descriptor named here; its own output is left to stderr.
constexpr const char* kReportEnv = "QBT_BENCH_REPORT_FD";

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::string LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The resident memory of the process by mapping (a file's mappings together; anonymous memory by
// its kind), the `count` largest, as "map <KiB> <name>" lines.
std::string LargestMappings(int count)
{
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> byName;
    std::string line;
    std::string name;
    while (std::getline(smaps, line)) {
        if (line.empty())
            continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            // "start-end perms offset dev inode   name"
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            name.clear();
            std::getline(fields >> std::ws, name);
            if (name.empty())
                name = "[anonymous]";
        } else if (line.rfind("Rss:", 0) == 0) {
            byName[name] += std::strtol(line.c_str() + 4, nullptr, 10);
        }
    }
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [mapping, kib] : byName)
        sorted.emplace_back(kib, mapping);
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (size_t i = 0; i < sorted.size() && i < static_cast<size_t>(count); ++i)
        out += "map " + std::to_string(sorted[i].first) + " " + sorted[i].second + "\n";
    return out;
}

// One start of the program as a new process, seen from outside.
struct Run {
    double toMainMs{-1};
    double toFrameMs{-1};
    double toExitMs{-1};
    long peakKiB{0};
    long peakAtFrameKiB{0};
    // User and system time of the whole run: less swayed by other work than the clock.
    double cpuMs{-1};
    int exitCode{-1};
    std::string breakdown;
    std::string mappings;
};

Run RunOnce(char** argv)
{
    Run run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const double began = MonotonicMs();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::setenv(kReportEnv, std::to_string(fds[1]).c_str(), 1);
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        run.toExitMs = MonotonicMs() - began;
        run.peakKiB = usage.ru_maxrss;
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
        run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::istringstream lines(report);
    std::string line;
    double mainAt = -1;
    double frameAt = -1;
    while (std::getline(lines, line)) {
        if (line.rfind("main ", 0) == 0) {
            mainAt = std::strtod(line.c_str() + 5, nullptr);
        } else if (line.rfind("frame ", 0) == 0) {
            char* rest = nullptr;
            frameAt = std::strtod(line.c_str() + 6, &rest);
            run.peakAtFrameKiB = std::strtol(rest, nullptr, 10);
        } else if (line.rfind("map ", 0) == 0) {
            char* name = nullptr;
            const long kib = std::strtol(line.c_str() + 4, &name, 10);
            char text[512];
            std::snprintf(text, sizeof text, "%8ld KiB  %s\n", kib, name != nullptr ? name + 1 : "");
            run.mappings += text;
        } else if (line.rfind("step ", 0) == 0 && mainAt >= 0) {
            // "step <monotonic ms> <name>": shown from the start of the process.
            char* name = nullptr;
            const double at = std::strtod(line.c_str() + 5, &name) - began;
            char text[512];
            std::snprintf(text, sizeof text, "%8.1f ms  %s\n", at, name != nullptr ? name + 1 : "");
            run.breakdown += text;
        }
    }
    if (mainAt >= 0)
        run.toMainMs = mainAt - began;
    if (frameAt >= 0)
        run.toFrameMs = frameAt - began;
    return run;
}

// Under X, the figure against its target.
const char* Verdict(bool within)
{
    return within ? "within target" : "OVER TARGET";
}

// The runs start as on a machine the program never ran on: settings, store and key in a folder of
// their own (what an earlier run of the program left, a sealed value read at start among it,
// would load the cipher library before the first frame), and a runtime folder of their own: a
// program of the same user running meanwhile (a test, a walk) would otherwise take the run's start
// as a second instance's hand-off, and the run would end without a frame. The folder goes at the end.
class FreshProgramFolders {
public:
    FreshProgramFolders()
    {
        char pattern[] = "/tmp/qbt-bench-startup-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        m_root = pattern;
        ::setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        const std::string runtime = m_root + "/run";
        if (::mkdir(runtime.c_str(), 0700) == 0)
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~FreshProgramFolders()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    FreshProgramFolders(const FreshProgramFolders&) = delete;
    FreshProgramFolders& operator=(const FreshProgramFolders&) = delete;

private:
    std::string m_root;
};

int Measure(int runs, char** argv, bool underX)
{
    const FreshProgramFolders folders;
    std::fprintf(stderr, "load average %s (other work on the machine weighs on the figures)\n", LoadAverage().c_str());
    std::fprintf(stderr, "run  to main  to frame   to exit  peak at frame  peak        cpu\n");
    Run best;
    for (int i = 0; i < runs; ++i) {
        const Run run = RunOnce(argv);
        std::fprintf(stderr, "%3d %6.1f ms %6.1f ms %6.1f ms %9ld KiB %6ld KiB %6.1f ms%s\n", i + 1, run.toMainMs,
                     run.toFrameMs, run.toExitMs, run.peakAtFrameKiB, run.peakKiB, run.cpuMs,
                     run.exitCode == 0 ? "" : "  (failed)");
        if (run.exitCode != 0 || run.toFrameMs < 0)
            return run.exitCode == 0 ? 1 : run.exitCode;
        if (best.toFrameMs < 0 || run.toFrameMs < best.toFrameMs)
            best = run;
    }
    std::fprintf(
        stderr,
        "best: %.1f ms to main, %.1f ms to the first frame, %.1f ms to exit, peak %ld KiB (%.1f MiB), cpu %.1f ms\n",
        best.toMainMs, best.toFrameMs, best.toExitMs, best.peakKiB, static_cast<double>(best.peakKiB) / 1024.0,
        best.cpuMs);
    std::fprintf(stderr,
                 "where the best run's time went (from fork):\n%8.1f ms  main (libraries loaded and relocated, "
                 "static initialisers)\n%s",
                 best.toMainMs, best.breakdown.c_str());
    if (!best.mappings.empty())
        std::fprintf(stderr, "largest mappings at the first frame (resident):\n%s", best.mappings.c_str());
    if (underX) {
        const double peakMiB = static_cast<double>(best.peakKiB) / 1024.0;
        std::fprintf(stderr, "under X: first frame %.1f ms (target under %.0f ms): %s\n", best.toFrameMs,
                     kXFrameTargetMs, Verdict(best.toFrameMs < kXFrameTargetMs));
        std::fprintf(stderr, "under X: peak %.1f MiB (target under %.0f MiB): %s\n", peakMiB, kXPeakTargetMiB,
                     Verdict(peakMiB < kXPeakTargetMiB));
    }
    std::fprintf(stderr, "load average %s\n", LoadAverage().c_str());
    return 0;
}

// QBT_BENCH_X: the display to time the X back-end on, an X server of our own when it names none.
// False when it is asked for and there is no display.
bool PrepareDisplay(qbt_test::XServer& server, bool& underX)
{
    const char* wanted = std::getenv("QBT_BENCH_X");
    underX = wanted != nullptr && *wanted != '\0' && std::strcmp(wanted, "0") != 0;
    if (!underX)
        return true;
    if (wanted[0] == ':') {
        ::setenv("DISPLAY", wanted, 1);
    } else {
        std::string why;
        if (!server.Start(why, kXWidth, kXHeight)) {
            std::fprintf(stderr, "no X server: %s\n", why.c_str());
            return false;
        }
        ::setenv("DISPLAY", server.display.c_str(), 1);
    }
    ::setenv("QBT_WINDOW_BACKEND", "sdl", 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    std::fprintf(stderr, "under X on display %s (SDL's x11 driver)\n", std::getenv("DISPLAY"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const double mainBeganMs = MonotonicMs();
    const char* reportFd = std::getenv(kReportEnv);
    FILE* report = reportFd != nullptr ? ::fdopen(std::atoi(reportFd), "w") : nullptr;
    // The X server outlives every run; a run in this process uses it too.
    static qbt_test::XServer server;
    if (report == nullptr) {
        bool underX = false;
        if (!PrepareDisplay(server, underX))
            return 1;
        const char* runsText = std::getenv("QBT_BENCH_RUNS");
        const int runs = runsText != nullptr && *runsText != '\0' ? std::atoi(runsText) : 5;
        if (runs > 0) {
            const int result = Measure(runs, argv, underX);
            server.Stop();
            return result;
        }
    } else {
        std::fprintf(report, "main %.3f\n", mainBeganMs);
    }
    ::setenv("QBT_WINDOW_BACKEND", "headless", 0);
    // A timer, not a thread: the program's start is timed as it runs, with one thread until its
    // services start theirs.
    std::signal(SIGALRM, [](int) {
        constexpr char kMessage[] = "no frame presented in time\n";
        (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        ::_exit(kExitNoFrame);
    });
    ::alarm(kNoFrameSeconds);

    bool closing = false;
    double firstFrameMs = 0;
    win::MessageLoop::Current()->AddPump([&] {
        if (closing)
            return;
        MainWindow* window = MainWindow::GetInstance();
        win::TopLevelWindow* target = window->GetTopLevelWindow();
        if (window->GetHWND() == nullptr || target == nullptr || target->PresentCount() == 0)
            return;
        closing = true;
        firstFrameMs = MonotonicMs();
        if (report != nullptr)
            std::fprintf(report, "frame %.3f %ld\n", firstFrameMs, PeakKiB());
        else
            std::fprintf(stderr, "first frame presented (%s)\n", MemoryNow().c_str());
        // Where the memory is, mapping by mapping, for whoever asks.
        if (const char* path = std::getenv("QBT_BENCH_SMAPS"))
            std::ofstream(path) << std::ifstream("/proc/self/smaps").rdbuf();
        if (const char* count = std::getenv("QBT_BENCH_MAPS"); count != nullptr && std::atoi(count) > 0) {
            const std::string mappings = LargestMappings(std::atoi(count));
            std::fprintf(report != nullptr ? report : stderr, "%s", mappings.c_str());
        }
        win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
    });
    const double entryBeganMs = MonotonicMs();
    const int exitCode = QBTRunApplication(argc, argv);

    // Each step's end, with the time since the step before it: the program's steps, the window
    // system's and the first frame, in the order they happened.
    const std::vector<std::string>& steps = QBTStartup::GetTrace();
    const std::vector<double>& times = QBTStartup::GetTraceTimesMs();
    std::vector<std::pair<double, std::string>> moments;
    for (size_t i = 0; i < steps.size() && i < times.size(); ++i)
        moments.emplace_back(entryBeganMs + times[i], steps[i]);
    for (const win::StartupMark& mark : win::StartupMarks())
        moments.emplace_back(mark.steadyMs, "  window system: " + mark.name);
    if (closing)
        moments.emplace_back(firstFrameMs, "first frame presented");
    std::stable_sort(moments.begin(), moments.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double previous = mainBeganMs;
    const auto show = [&](double atMs, const std::string& name) {
        char line[512];
        if (report != nullptr) {
            // The measuring process counts from its fork; it prints the times since the step before.
            std::snprintf(line, sizeof line, "%+7.1f  %s", atMs - previous, name.c_str());
            std::fprintf(report, "step %.3f %s\n", atMs, line);
        } else {
            std::fprintf(stderr, "%8.1f ms %+7.1f  %s\n", atMs - mainBeganMs, atMs - previous, name.c_str());
        }
        previous = atMs;
    };
    for (const auto& [atMs, name] : moments)
        show(atMs, name);
    show(MonotonicMs(), "main returns");
    if (report != nullptr)
        std::fclose(report);
    return exitCode;
}
