#pragma once

// Moments of the window system's start (SDL loaded, video started, the first window, its surface,
// the first picture shown), on the steady clock, for whoever times the program's start. Each is
// kept once, the first time it happens; the list stays small and costs nothing after the start.

#include <string>
#include <vector>

namespace win {

struct StartupMark {
    std::string name;
    // std::chrono::steady_clock (CLOCK_MONOTONIC), in ms.
    double steadyMs{0};
};

// Keeps `name` with the time now, unless a mark of that name is kept already. UI thread.
void MarkStartup(const char* name);
[[nodiscard]] const std::vector<StartupMark>& StartupMarks();

} // namespace win
