#pragma once

// What every screen of the program must keep, checked by the explorer after each step. Each
// check returns what it found broken, empty when all is well.

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ExplorerApp;

namespace explorer {

// What the checks remember from one step to the next.
struct InvariantMemory {
    // Test-clock time since which no control can be used (-1: something can be).
    int64_t deadEndSinceMs = -1;
    // Test-clock time since which the screen offers only a wait: a spinner, or a dialog with
    // nothing to press (-1: it offers more, or nothing at all).
    int64_t waitingSinceMs = -1;
    // Test-clock time since which the home shown is the other working mode's (-1: it is not).
    int64_t wrongHomeSinceMs = -1;
    // Values that came from outside the string tables (typed, the scenario's names, a room event's):
    // a text that shows one may be cut, the tables' texts may not.
    std::vector<std::wstring> outsideTexts;
    // The texts of the walk's string table (and the English one it falls back to), and its
    // patterns (a text with %s or %d) as expressions, each group marked when it stands for a text.
    std::unordered_set<std::wstring> tableTexts;
    std::vector<std::pair<std::wregex, std::vector<bool>>> tablePatterns;
    // The log's error lines of the last step for a type asked for that has no registration (or
    // could not be built).
    std::string unregistered;
    // Whether a text that does not fit is recorded and the walk goes on (the other invariants still
    // end it), and what was recorded: each cut text's description with the step it was first seen.
    bool textsGoOn = false;
    std::map<std::string, int> cutTexts;
    int step = 0;
};

// Reads the string tables of a language into the memory.
void LoadTableTexts(const std::string& stringsFolder, unsigned int language, InvariantMemory& memory);

// What the state folder implies for the program after a restart, read just before it.
struct RestartExpectation {
    std::vector<PageType> pages; // the page types it may land on
    std::string what;            // the stored state, in words
    size_t crashReports = 0;
};

// The screen's invariants: every visible page checked (the current one takes no touch through
// what lies over it, a window dialog too, nothing under it can be used), no dialog over a ringing
// call or a meeting alert, every type asked for shown (by the page controller's and the dialog
// factory's own answer), the tables' texts fit (behind an ellipsis too), no dead end (nor a wait
// of more than five minutes), the home the working mode implies.
[[nodiscard]] std::string CheckScreen(ExplorerApp& app, InvariantMemory& memory);

[[nodiscard]] RestartExpectation ExpectAfterRestart(ExplorerApp& app);
// After a restart (and its pumps): the program is where the state folder says, and no crash
// report was written.
[[nodiscard]] std::string CheckRestart(ExplorerApp& app, const RestartExpectation& expected);

} // namespace explorer
