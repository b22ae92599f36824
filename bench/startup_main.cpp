// Starts the controller as the program does, waits for its first presented frame, then closes the
// main window as a user would. By default it times itself from outside: it starts itself as a new
// process QBT_BENCH_RUNS times (5), each from fork to exit, and prints every run (to main, to the
// first frame, to exit, peak resident memory), the best, and where the best run's time went: each
// start-up step with the ms since the process began. QBT_BENCH_RUNS=0 runs once in this process,
// for timing with other tools:
//   QBT_BENCH_RUNS=0 /usr/bin/time -v build/bench/bench_startup
// Runs on the headless window back-end unless QBT_WINDOW_BACKEND says otherwise. Other work on the
// machine weighs on the figures: the load average is printed with them.

#include "core/QBTStartup.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A start that never presents (no resources beside the program, a broken layout) ends the run
// with a message instead of hanging whoever timed it.
constexpr int kNoFrameSeconds = 30;
constexpr int kExitNoFrame = 3;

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

// One start of the program as a new process, seen from outside.
struct Run {
    double toMainMs{-1};
    double toFrameMs{-1};
    double toExitMs{-1};
    long peakKiB{0};
    long peakAtFrameKiB{0};
    int exitCode{-1};
    std::string breakdown;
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

int Measure(int runs, char** argv)
{
    std::fprintf(stderr, "load average %s (other work on the machine weighs on the figures)\n", LoadAverage().c_str());
    std::fprintf(stderr, "run  to main  to frame   to exit  peak at frame  peak\n");
    Run best;
    for (int i = 0; i < runs; ++i) {
        const Run run = RunOnce(argv);
        std::fprintf(stderr, "%3d %6.1f ms %6.1f ms %6.1f ms %9ld KiB %6ld KiB%s\n", i + 1, run.toMainMs, run.toFrameMs,
                     run.toExitMs, run.peakAtFrameKiB, run.peakKiB, run.exitCode == 0 ? "" : "  (failed)");
        if (run.exitCode != 0 || run.toFrameMs < 0)
            return run.exitCode == 0 ? 1 : run.exitCode;
        if (best.toFrameMs < 0 || run.toFrameMs < best.toFrameMs)
            best = run;
    }
    std::fprintf(
        stderr, "best: %.1f ms to main, %.1f ms to the first frame, %.1f ms to exit, peak %ld KiB (%.1f MiB)\n",
        best.toMainMs, best.toFrameMs, best.toExitMs, best.peakKiB, static_cast<double>(best.peakKiB) / 1024.0);
    std::fprintf(stderr,
                 "where the best run's time went (from fork):\n%8.1f ms  main (libraries loaded and relocated, "
                 "static initialisers)\n%s",
                 best.toMainMs, best.breakdown.c_str());
    std::fprintf(stderr, "load average %s\n", LoadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const double mainBeganMs = MonotonicMs();
    const char* reportFd = std::getenv(kReportEnv);
    FILE* report = reportFd != nullptr ? ::fdopen(std::atoi(reportFd), "w") : nullptr;
    if (report == nullptr) {
        const char* runsText = std::getenv("QBT_BENCH_RUNS");
        const int runs = runsText != nullptr && *runsText != '\0' ? std::atoi(runsText) : 5;
        if (runs > 0)
            return Measure(runs, argv);
    } else {
        std::fprintf(report, "main %.3f\n", mainBeganMs);
    }
    ::setenv("QBT_WINDOW_BACKEND", "headless", 0);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(kNoFrameSeconds));
        std::fprintf(stderr, "no frame presented within %d s\n", kNoFrameSeconds);
        ::_exit(kExitNoFrame);
    }).detach();

    bool closing = false;
    double firstFrameMs = 0;
    size_t stepsBeforeFrame = 0;
    win::MessageLoop::Current()->AddPump([&] {
        if (closing)
            return;
        MainWindow* window = MainWindow::GetInstance();
        win::TopLevelWindow* target = window->GetTopLevelWindow();
        if (window->GetHWND() == nullptr || target == nullptr || target->PresentCount() == 0)
            return;
        closing = true;
        firstFrameMs = MonotonicMs();
        stepsBeforeFrame = QBTStartup::GetTrace().size();
        if (report != nullptr)
            std::fprintf(report, "frame %.3f %ld\n", firstFrameMs, PeakKiB());
        else
            std::fprintf(stderr, "first frame presented (%s)\n", MemoryNow().c_str());
        // Where the memory is, mapping by mapping, for whoever asks.
        if (const char* path = std::getenv("QBT_BENCH_SMAPS"))
            std::ofstream(path) << std::ifstream("/proc/self/smaps").rdbuf();
        win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
    });
    const double entryBeganMs = MonotonicMs();
    const int exitCode = QBTRunApplication(argc, argv);

    // Each step's end, with the time since the step before it; the first frame among them.
    const std::vector<std::string>& steps = QBTStartup::GetTrace();
    const std::vector<double>& times = QBTStartup::GetTraceTimesMs();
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
    for (size_t i = 0; i < steps.size() && i < times.size(); ++i) {
        if (i == stepsBeforeFrame && closing)
            show(firstFrameMs, "first frame presented");
        show(entryBeganMs + times[i], steps[i]);
    }
    show(MonotonicMs(), "main returns");
    if (report != nullptr)
        std::fclose(report);
    return exitCode;
}
