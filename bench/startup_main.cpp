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

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point mainBegan = Clock::now();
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
        std::fprintf(stderr, "first frame presented\n");
        win::PostMessage(window->GetHWND(), WM_CLOSE, 0, 0);
    });
    const Clock::time_point entryBegan = Clock::now();
    const int exitCode = QBTRunApplication(argc, argv);

    // The steps' times count from the entry; shown here from main.
    const double entryOffset = MsBetween(mainBegan, entryBegan);
    const std::vector<std::string>& steps = QBTStartup::GetTrace();
    const std::vector<double>& times = QBTStartup::GetTraceTimesMs();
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
    return exitCode;
}
