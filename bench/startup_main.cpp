// Starts the controller as the program does, waits for its first presented frame, then closes the
// main window as a user would, so the whole process can be timed from outside:
//   /usr/bin/time -v build/bench/bench_startup
// Runs on the headless window back-end unless QBT_WINDOW_BACKEND says otherwise. Afterwards it
// prints where the time went: each start-up step with the ms since main began, and the first
// frame among them.

#include "core/QBTStartup.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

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

// How long the process ran before main: loading and relocating its libraries, static
// initialisers. The kernel keeps the start in clock ticks since boot (10 ms steps).
double MsBeforeMain()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    // Field 22 of the line is the start time; the text after the name begins at field 3.
    for (int index = 3; index <= 22 && fields >> field; ++index) {}
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = std::strtod(field.c_str(), nullptr);
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
            ticks / static_cast<double>(::sysconf(_SC_CLK_TCK))) *
           1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point mainBegan = Clock::now();
    const double beforeMain = MsBeforeMain();
    ::setenv("QBT_WINDOW_BACKEND", "headless", 0);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(kNoFrameSeconds));
        std::fprintf(stderr, "no frame presented within %d s\n", kNoFrameSeconds);
        ::_exit(kExitNoFrame);
    }).detach();

    bool closing = false;
    Clock::time_point firstFrame{};
    size_t stepsBeforeFrame = 0;
    win::MessageLoop::Current()->AddPump([&] {
        if (closing)
            return;
        MainWindow* window = MainWindow::GetInstance();
        win::TopLevelWindow* target = window->GetTopLevelWindow();
        if (window->GetHWND() == nullptr || target == nullptr || target->PresentCount() == 0)
            return;
        closing = true;
        firstFrame = Clock::now();
        stepsBeforeFrame = QBTStartup::GetTrace().size();
        std::fprintf(stderr, "first frame presented (%s)\n", MemoryNow().c_str());
        // Where the memory is, mapping by mapping, for whoever asks.
        if (const char* path = std::getenv("QBT_BENCH_SMAPS"))
            std::ofstream(path) << std::ifstream("/proc/self/smaps").rdbuf();
        win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
    });
    const Clock::time_point entryBegan = Clock::now();
    const int exitCode = QBTRunApplication(argc, argv);

    // The steps' times count from the entry; shown here from main.
    const double entryOffset = MsBetween(mainBegan, entryBegan);
    const std::vector<std::string>& steps = QBTStartup::GetTrace();
    const std::vector<double>& times = QBTStartup::GetTraceTimesMs();
    std::fprintf(stderr, "%8.1f ms before main (libraries loaded and relocated, static initialisers)\n", beforeMain);
    double previous = 0;
    for (size_t i = 0; i < steps.size() && i < times.size(); ++i) {
        if (i == stepsBeforeFrame && closing) {
            const double at = MsBetween(mainBegan, firstFrame);
            std::fprintf(stderr, "%8.1f ms %+7.1f  first frame presented\n", at, at - previous);
            previous = at;
        }
        const double at = entryOffset + times[i];
        std::fprintf(stderr, "%8.1f ms %+7.1f  %s\n", at, at - previous, steps[i].c_str());
        previous = at;
    }
    std::fprintf(stderr, "%8.1f ms main returns\n", MsBetween(mainBegan, Clock::now()));
    return exitCode;
}
