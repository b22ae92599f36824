#pragma once

// What every screen of the program must keep, checked by the explorer after each step. Each
// check returns what it found broken, empty when all is well.

#include <cstdint>
#include <string>
#include <vector>

class ExplorerApp;

namespace explorer {

// What the checks remember from one step to the next.
struct InvariantMemory {
    // Test-clock time since which no control can be used (-1: something can be).
    int64_t deadEndSinceMs = -1;
    // Texts that came from outside the string tables (typed, or the scenario's names): they may be
    // cut, the tables' texts may not.
    std::vector<std::wstring> outsideTexts;
};

// What the state folder implies for the program after a restart, read just before it.
struct RestartExpectation {
    bool connected = false; // signed in (or paired) and connected to the room
};

// The screen's invariants: one current page and nothing enabled under it, no dialog over a
// ringing call or a meeting alert, no stand-in, the tables' texts fit, no dead end.
[[nodiscard]] std::string CheckScreen(ExplorerApp& app, InvariantMemory& memory);

[[nodiscard]] RestartExpectation ExpectAfterRestart(ExplorerApp& app);
// After a restart (and its pumps): the program is where the state folder says.
[[nodiscard]] std::string CheckRestart(ExplorerApp& app, const RestartExpectation& expected);

} // namespace explorer
